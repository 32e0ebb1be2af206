/*
 * Turns the modules' refund figures into two displays: a pair of button texts and a small HTML
 * page. ReadModules takes one snapshot of the host into a Readings record, and RefundBox::Update
 * and RefundMeter::Refresh work from that record without asking the host again. Both filter
 * modules through Listed, count states through ListedStates and format through AmountText, so a
 * change there moves both displays. Each object remembers the amounts and names it last wrote and
 * compares the next pass with them, so a caller must keep the same object between passes.
 * ReadingGate can tell a caller beforehand whether a new snapshot is due.
 */
#include "app/frame/RefundDisplay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"

namespace Refund {

namespace {

// The size must match the number of codes: with too few, the remaining entries would be empty
// strings and IsPlannerState would accept an empty code. AK is absent because its answer depends
// on the caller.
constexpr std::array<std::string_view, 44> kPlannerStates = {
    "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "GA", "HI", "IA", "ID", "IL", "IN", "KS",
    "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ",
    "NM", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "UT", "VA", "VT", "WI", "WV"};

// The state modules a display lists: active, and on a business return other
// than a 1041 only those whose module lets the refund show.
bool Listed(const Readings& in, const ModuleReading& m)
{
    if (!m.active) return false;
    // Only states can be dropped here. An active federal module passes even when its refund is
    // hidden, because both displays must still reach it to blank its text.
    return !(m.state && in.IsBusiness() && !in.Is1041() && !m.showStateRefund);
}

// The displays write a state total only when their running count reaches this number, so it must
// use the same Listed test as their loops.
int ListedStates(const Readings& in)
{
    return static_cast<int>(std::count_if(in.modules.begin(), in.modules.end(),
                                          [&](const ModuleReading& m) { return m.state && Listed(in, m); }));
}

}  // namespace

std::string ModuleName(const CTaxModule& module)
{
    IFormManager* manager = module.GetFormManager();
    if (manager == nullptr) return {};
    // Zeroed, so a manager that writes nothing gives an empty name.
    char buffer[64] = {};
    manager->GetModuleName(buffer, sizeof buffer);
    return buffer;
}

bool Readings::IsBusiness() const
{
    return returnType != Tax::ReturnType::None && returnType != Tax::ReturnType::Form1040;
}
bool Readings::Is1041() const { return returnType == Tax::ReturnType::Form1041; }
bool Readings::Is1040() const { return returnType == Tax::ReturnType::Form1040; }

bool IsPlannerState(const std::string& code, bool includeAlaska)
{
    // Codes match in capitals only: "CA" is found, "ca" is not.
    if (code == "AK") return includeAlaska;
    return std::find(kPlannerStates.begin(), kPlannerStates.end(), code) != kPlannerStates.end();
}

bool ReadingGate::Due(const ReadingKey& key)
{
    if (last_ == key) return false;
    // The key is stored before the caller has read anything, so a caller told true must do the
    // reading; asking again with the same key gives false.
    last_ = key;
    ++count_;
    return true;
}

Readings ReadModules(CTaxModuleManager& host, int returnType, const std::string& currentModule)
{
    Readings in;
    in.returnType = returnType;
    in.currentModule = currentModule;
    in.activeModuleCount = host.GetActiveModuleCount();
    // Host positions start at 1. Empty ones are skipped, so an index into in.modules can differ
    // from the host's position.
    for (int k = 1; k <= host.GetModuleCount(); ++k) {
        const CTaxModule* module = host.GetModuleAt(k);
        if (module == nullptr) continue;
        ModuleReading m;
        m.federal = module->IsFederal() != 0;
        m.state = module->IsStateModule() != 0;
        m.active = module->IsActive() != 0;
        m.name = ModuleName(*module);
        // Inactive modules are still recorded, with amount 0; Listed leaves them out later.
        if (m.active) {
            m.amount = module->GetNamedAmount("RefundOwe");
            if (m.state && in.IsBusiness()) m.showStateRefund = module->GetNamedInt("ShowStateRefund") != 0;
        }
        in.modules.push_back(std::move(m));
    }
    if (const CTaxModule* federal = host.GetFederalModule(); federal != nullptr) {
        in.federalLoaded = true;
        if (in.IsBusiness()) in.showFederalRefund = federal->GetNamedInt("ShowFedRefund") != 0;
        in.addStateDisabled = host.GetDisabledFeatures()->isFeatureDisabled("ADDSTATE");
        if (in.addStateDisabled && in.Is1040()) {
            in.prevState = federal->GetNamedTextString("PrevState").c_str();
            in.planAmount = federal->GetNamedAmount("stPlanRefOwe");
            in.planShowRefund = federal->GetNamedInt("ShowRef");
        }
    }
    return in;
}

std::string AmountText(std::int64_t cents)
{
    std::string text;
    Misc::FormatCents(Misc::kCentsDropCents, cents, text);
    return "$" + text;
}

// ---- the interview view's box ----

bool RefundBox::Update(const Readings& in)
{
    if (!in.preferenceOn) {
        // The preparer wants no indicator: both buttons empty, and the next
        // pass with it wanted again writes both anew.
        const bool wasShown = federal_.enabled || state_.enabled || !federal_.caption.empty();
        *this = RefundBox{};
        // The reset leaves both buttons enabled by default, so they are disabled explicitly.
        // wasShown had to be taken before it, since the reset wipes the texts it tests.
        federal_ = state_ = ButtonText{{}, {}, false};
        return wasShown;
    }
    const bool business = in.IsBusiness();
    // The federal line shows unless the client manager is current or the
    // business return's module says it has no federal refund to show; while
    // it does not, the button stays blank whatever the amount.
    bool shown = in.preferenceOn && !in.clientManagerCurrent;
    if (business && !in.showFederalRefund && !in.Is1041()) shown = false;
    // Both buttons start each pass enabled; blank() is what disables one, for a hidden federal
    // line or when no state line was found.
    federal_.enabled = state_.enabled = true;

    const int states = ListedStates(in);
    // Forgetting the name makes a state that comes back compare as new, so its button is written
    // even when the amount is the same as before.
    if (!in.addStateDisabled && states == 0) stateName_.clear();

    bool changed = false, stateShown = false, shownAlone = false;
    std::int64_t sum = 0;
    int seen = 0;
    const auto blank = [](ButtonText& b) { b = ButtonText{{}, {}, false}; };
    for (const ModuleReading& m : in.modules) {
        if (!Listed(in, m)) continue;
        const std::int64_t a = m.amount;
        if (m.federal && !shown) {
            if (!federal_.caption.empty() || !federal_.value.empty()) changed = true;
            blank(federal_);
            // Makes the federal line be written once it shows again, even if the amount still
            // equals lastFederal_.
            federalWritten_ = false;
        } else if (m.federal && (!federalWritten_ || a != lastFederal_ || in.activeModuleCount != flag_)) {
            changed = true;
            federalWritten_ = true;
            lastFederal_ = a;
            flag_ = in.activeModuleCount;
            // The caption carries the sign and the value the magnitude: -150000 gives "Federal
            // Owed:" and "$1,500". Zero counts as owed on a business return other than a 1041, and
            // as a refund otherwise.
            const bool owed = a < 0 || (a == 0 && business && !in.Is1041());
            federal_.caption = owed ? "Federal Owed:" : "Federal Refund:";
            federal_.value = AmountText(owed ? -a : a);
        } else if (m.state && (states < 2 || m.name == in.currentModule)) {
            // A lone state, or the state of the form on screen, gets its own line. With three
            // states and the second one current, the first has already been added to sum, but the
            // third is passed over, so seen stops at 1 and no total replaces this line.
            stateShown = shownAlone = true;
            if (a != lastState_ || m.name != stateName_) {
                changed = true;
                stateName_ = m.name;
                lastState_ = a;
                // Only the caption is shortened; stateName_ keeps the module's full name, which
                // the next pass compares.
                const std::string name = m.name == "District of Columbia" ? "D.C." : m.name;
                // Unlike the federal line, a zero state amount counts as owed on a 1041 too.
                const bool owed = a < 0 || (a == 0 && business);
                state_.caption = name + (owed ? " Owed:" : " Refund:");
                state_.value = AmountText(owed ? -a : a);
            }
        } else if (m.state && !shownAlone) {
            stateShown = true;
            sum += a;
            // The total is written at the last listed state only, when sum is complete: 50000 and
            // -20000 give "Total State Refund:" and "$300". The name "total" forces a rewrite when
            // a single state's line held the same amount.
            if (++seen == states && (sum != lastState_ || stateName_ != "total")) {
                changed = true;
                lastState_ = sum;
                stateName_ = "total";
                const bool owed = sum < 0 || (sum == 0 && business);
                state_.caption = owed ? "Total State Owed:" : "Total State Refund:";
                state_.value = AmountText(owed ? -sum : sum);
            }
        } else if (!shown) {
            blank(federal_);
            if (!in.preferenceOn) blank(state_);
        }
    }

    if (in.addStateDisabled && in.federalLoaded && in.Is1040()) {
        std::string code = AsciiUpper(in.prevState);
        std::string value;
        int showRefund = 0;
        if (IsPlannerState(code, true)) {
            stateShown = shownAlone = true;
            showRefund = in.planShowRefund;
            // The planner amount gets its sign from the ShowRef flag, so a changed flag on the
            // same nonzero amount also counts as a change.
            const std::int64_t b = showRefund == 0 ? -in.planAmount : in.planAmount;
            value = AmountText(b);
            if (b != lastState_ || code != stateName_) {
                changed = true;
                stateName_ = code;
                lastState_ = b;
            }
        } else {
            code.clear();
            if (lastState_ != 0 || !stateName_.empty()) {
                changed = true;
                stateName_.clear();
                lastState_ = 0;
            }
        }
        // A change in the federal line alone also leads here; for a planner state that just writes
        // the same state text again.
        if (changed) {
            state_.caption = code + (showRefund != 0 ? " Refund:" : " Owed:");
            state_.value = value;
        }
    }
    if (!stateShown) blank(state_);
    return changed;
}

// ---- the navigation bar's meter ----

namespace {

// Sits between a link's address and its colour: it closes the link's opening tag and opens the
// font tag up to the colour value, so the caller must add the closing quote.
const std::string kLink = " NOUL><font color=\"";
std::string Colour(bool owed) { return owed ? "#C11B17" : "#000000"; }

}  // namespace

std::optional<std::string> RefundMeter::Refresh(const Readings& in)
{
    const int startFederal = federalDisplay_;
    const int startRows = stateRows_;
    const bool business = in.IsBusiness();
    federalDisplay_ = business && !in.Is1041() && !in.showFederalRefund ? 0 : 1;
    const bool displayChanged = federalDisplay_ != startFederal;

    bool changed = false, stateLine = false, single = false;
    const int states = ListedStates(in);
    if (states == 0) {
        stateRows_ = 0;
        if (stateRows_ != startRows || displayChanged) {
            changed = true;
            stateLabel_ = "<br></td>";
            stateAmount_ = "<br></td></tr>";
        }
    } else {
        stateRows_ = 1;
    }
    // A change here forces the state cells to be written, even when the returning state has the
    // remembered name and amount, because they were replaced by placeholders meanwhile.
    const bool rowsChanged = stateRows_ != startRows;

    // Marks a change only when the text differs, so rebuilding an identical federal cell does not
    // render the page again.
    const auto setCell = [&](std::string& cell, std::string text) {
        if (cell != text) changed = true;
        cell = std::move(text);
    };
    // Marks a change unconditionally, unlike setCell, so callers must compare first or restore the
    // flag afterwards.
    const auto stateCells = [&](const std::string& label, bool owed, const std::string& amount) {
        changed = true;
        stateLabel_ = "<br><a href=\"state\"" + kLink + Colour(owed) + "\"><b>" + label + "</b></font></a> </td>";
        stateAmount_ = "<br><a href=\"state\"" + kLink + Colour(owed) + "\"><b>" + amount + "</b></font></a> </td></tr>";
    };

    std::int64_t total = 0;
    int seen = 0;
    for (const ModuleReading& m : in.modules) {
        if (!Listed(in, m)) continue;
        const std::int64_t a = m.amount;
        if (m.federal) {
            // The return type is compared as well because it can turn an unchanged zero from a
            // refund into an amount owed.
            if (a == lastFederal_ && !displayChanged && in.activeModuleCount == lastActiveCount_ &&
                in.returnType == lastReturnType_)
                continue;
            if (federalDisplay_ == 1) {
                lastFederal_ = a;
                lastActiveCount_ = in.activeModuleCount;
                lastReturnType_ = in.returnType;
                const bool owed = a < 0 || (a == 0 && business && !in.Is1041());
                const std::string label = owed ? "Federal Owed:" : "Federal Refund:";
                setCell(fedLabel_, "<tr><td valign=\"top\"><a href=\"federal\"" + kLink + Colour(owed) + "\"><b>" +
                                       label + "</b></font></a> ");
                setCell(fedAmount_, "<td valign=\"top\" align=\"right\"><a href=\"federal\"" + kLink + Colour(owed) +
                                        "\"><b>" + AmountText(owed ? -a : a) + "</b></font></a> ");
            } else {
                // A hidden federal line still opens both table cells, since the state cells only
                // continue and close them. The remembered amount stays untouched; displayChanged
                // forces the rewrite when the line shows again.
                setCell(fedLabel_, "<tr><td valign=\"top\">");
                setCell(fedAmount_, "<td valign=\"top\" align=\"right\">");
            }
        } else if (m.state && !single && (states == 1 || m.name == in.currentModule)) {
            // Once single is set, later states are ignored and a partly added total is never
            // written.
            stateLine = single = true;
            if (a != lastState_ || m.name != lastStateName_ || rowsChanged || displayChanged) {
                lastStateName_ = m.name;
                lastState_ = a;
                const std::string name = m.name == "District of Columbia" ? "D.C." : m.name;
                const bool owed = a < 0 || (a == 0 && business);
                stateCells(name + (owed ? " Owed:" : " Refund:"), owed, AmountText(owed ? -a : a));
            }
        } else if (m.state && !single) {
            stateLine = true;
            total += a;
            if (++seen == states &&
                (total != lastState_ || lastStateName_ != "total" || rowsChanged || displayChanged)) {
                lastState_ = total;
                lastStateName_ = "total";
                const bool owed = total < 0 || (total == 0 && business);
                stateCells(owed ? "Total State Owed:" : "Total State Refund:", owed, AmountText(owed ? -total : total));
            }
        }
    }

    if (in.addStateDisabled) {
        const std::string code = StrTrimmed(in.prevState);
        if (in.Is1040() && in.federalLoaded && IsPlannerState(code, false)) {
            // DC skips the lookup and keeps its two letters in the label.
            std::string name = "DC";
            if (code != "DC") Misc::StateAbbreviationToName(name, code.c_str());
            stateLine = true;
            const bool refund = in.planShowRefund != 0;
            // Signed for comparison only: 10000 is kept as 10000 for a refund and -10000 for an
            // amount owed, while the cell shows planAmount as given.
            const std::int64_t shownAmount = refund ? in.planAmount : -in.planAmount;
            // The planner cells are rebuilt on every pass, replacing what the module loop wrote.
            // The saved flag undoes the mark stateCells sets, so only the comparison below can
            // report a planner change.
            const bool wasChanged = changed;
            stateCells(name + (refund ? " Refund:" : " Owed:"), !refund, AmountText(in.planAmount));
            changed = wasChanged;
            if (name != lastStateName_ || shownAmount != lastState_) {
                changed = true;
                lastStateName_ = name;
                lastState_ = shownAmount;
            }
        } else if (lastState_ != 0 || !lastStateName_.empty()) {
            changed = true;
            lastState_ = 0;
            lastStateName_.clear();
        }
    }

    if (!changed) return std::nullopt;
    const std::string head =
        "string:<HTML><STYLE type=\"text/css\"></STYLE><Body topmargin=\"0\" leftmargin=\"0\" marginwidth=\"0\" "
        "marginheight=\"0\"><table width=\"100%\" cellpadding=\"0\" border=\"0\" align=\"center\">";
    // The order matters: both labels share the left cell and both amounts the right one. The
    // federal parts open the cells, and the state parts start with a line break and close them.
    if (stateLine) return head + fedLabel_ + stateLabel_ + fedAmount_ + stateAmount_ + " </table></body></html>";
    return head + fedLabel_ + fedAmount_ + "</table></body></html>";
}

}  // namespace Refund
