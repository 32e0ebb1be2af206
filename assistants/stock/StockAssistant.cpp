/*
 * Runs one step of a page that edits stock sales. The constructor takes the step number from the
 * request text, looks up the federal module, its form manager and the sale form's id, and runs the
 * step at once. Steps read their parameters from the request, change copies of the sale form
 * through its fields and append page blocks to text_, so the order of appending is the order on
 * the page. A row still in edit can travel with another request, so several steps save it first.
 * At the end a change goes to the refund snapshot, the step's own if it set one.
 */
#include "assistants/stock/StockAssistant.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <vector>

#include "assistants/stock/StockPages.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/UrlDecoder.h"
#include "forms/supporting/SupportingForms.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/QuorinProductInfo.h"
#include "html/browser/PageEnvironment.h"
#include "store/refund/RefundSnapshot.h"

namespace Tax {

namespace {

// The capital gain entry form and Schedule D, and the fields the assistant
// reads and writes, by the names the federal module gives them.
constexpr const char* kSaleForm = "USDCapGain";
constexpr const char* kScheduleD = "USSCHD";
namespace Field {
constexpr const char* Description = "PROPERTY";
constexpr const char* Taxpayer = "TAXPAYER";
constexpr const char* Spouse = "SPOUSE";
constexpr const char* Joint = "JOINT";
constexpr const char* Category = "CHECKBOX";
constexpr const char* Acquired = "ACQUIRED";
constexpr const char* Sold = "SOLD";
constexpr const char* Basis = "BASIS";
constexpr const char* Proceeds = "SALES";
constexpr const char* AdjustCode = "AdjustCode";
constexpr const char* Adjustment = "ADJUSTMENT";
constexpr const char* Wash = "OFXWashSaleLossDisallowed";
constexpr const char* MarketDiscount = "AccMktDisc";
constexpr const char* Ordinary = "Ordinary";
constexpr const char* Collectibles = "COLLECTIBLE";
constexpr const char* ShortTerm = "TermST";
constexpr const char* LongTerm = "TermLT";
constexpr const char* LongTerm28 = "TermLT28";
constexpr const char* SmallBusiness = "LTSBS";
constexpr const char* Gain = "HTMLGAIN";
constexpr const char* MoreInfo = "Check2";
constexpr const char* Marker = "StockAssistant";
constexpr const char* TotalBasis = "Tot1099BBasis";
constexpr const char* TotalProceeds = "Tot1099BSales";
constexpr const char* TotalAdjustments = "Tot1099BAdjAmt";
constexpr const char* TotalGain = "Tot1099BGain";
}  // namespace Field

// Copy numbers are 16-bit in the module.
constexpr long long kMaxCopyNumber = 0xFFFF;

// The field's text, cut to what the buffer holds. A missing field reads as empty, so callers can
// pass a failed lookup straight in.
std::string TextOf(ICalcField* field)
{
    if (field == nullptr)
        return {};
    // Zeroed and one byte longer than the size passed on, so the text stays terminated.
    char buffer[257] = {};
    field->GetText(buffer, sizeof buffer - 1);
    return buffer;
}

// Selected means the text is exactly "X"; a missing field counts as not selected.
bool ReadsX(ICalcField* field)
{
    return field != nullptr && TextOf(field) == "X";
}

// A value the page posted, written as the user's own entry.
void Write(ICalcField* field, const CalcModule::ImportedValue& value, CalcModule::ImportWrite how = {})
{
    CalcModule::WriteImportedValue(*field, value, how);
}

// A reporting category the page may set: the Form 8949 boxes A to F.
std::optional<std::string> Category(const std::string& posted)
{
    // One letter in either case: "b" gives "B", while "G", "AB" and an empty text give none, which
    // callers take as no category posted.
    if (posted.size() != 1)
        return std::nullopt;
    const char letter = AsciiUpperChar(posted[0]);
    if (letter < 'A' || letter > 'F')
        return std::nullopt;
    return std::string(1, letter);
}

// The owner box of an owner text ("Taxpayer", "Spouse", "Joint").
const char* OwnerBox(const std::string& owner)
{
    // The comparison is exact, so "spouse" falls through to null, and UpdateOwners then changes no
    // copy.
    if (owner == "Taxpayer")
        return Field::Taxpayer;
    if (owner == "Spouse")
        return Field::Spouse;
    if (owner == "Joint")
        return Field::Joint;
    return nullptr;
}

}  // namespace

// ----- the request -----

std::string StockAssistant::GetParam(std::string_view request, std::string_view key)
{
    // Only a whole field name counts: "owner=" never reads "mainOwner=".
    std::size_t at = 0;
    while (true) {
        // A hit counts only at the start of the request or right after '&'; any other moves the
        // search on by one character. For "count=" in "discount=5&count=2" the hit at 3 is passed
        // over and the value is "2".
        at = request.find(key, at);
        if (at == std::string_view::npos || key.empty())
            return {};
        if (at == 0 || request[at - 1] == '&')
            break;
        at += 1;
    }
    const std::size_t begin = at + key.size();
    // The value is cut out before it is decoded, so an escaped '&' inside it does not end it
    // early.
    const std::size_t end = request.find('&', begin);
    const std::string raw(request.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    std::string value;
    UrlDecoder(raw).Decode(value);
    return value;
}

// A missing or non-numeric parameter gives 0, which the steps read as "not given". Text after the
// digits is ignored, so "12abc" gives 12. Numbers too large saturate in strtoll and are then
// clamped, so casting the result to int loses nothing.
long long StockAssistant::GetNumber(std::string_view request, std::string_view key)
{
    const std::string text = GetParam(request, key);
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<long long>(value, INT_MIN, INT_MAX);
}

std::int64_t StockAssistant::RoundedCents(const std::string& text)
{
    return AmountMath::RoundToDollars(ParseMoneyToCents(text.c_str()));
}

// Turns the posted owner letter into the owner text that AddCapitalGainCopy takes. Anything but
// "S" or "J", a missing letter included, means the taxpayer, so a new sale never lacks an owner
// text.
std::string StockAssistant::ParseNewStock(std::string_view request)
{
    const std::string owner = GetParam(request, "owner=");
    if (owner == "S")
        return "Spouse";
    if (owner == "J")
        return "Joint";
    return "Taxpayer";
}

// ----- construction and step selection -----

StockAssistant::StockAssistant(CTaxModuleManager& host, std::string request, IStockReview* review)
    : host_(host), request_(std::move(request)), review_(review)
{
    step_ = static_cast<int>(GetNumber(request_, "step="));
    // Each lookup needs the one before it: without the module there is no form manager, and
    // without that the form id is 0. The steps test for these before they touch a form.
    federal_ = host_.FindModule("FEDERAL");
    forms_ = federal_ != nullptr ? federal_->GetFormManager() : nullptr;
    formId_ = forms_ != nullptr ? forms_->GetFormId(kSaleForm) : 0;
    // The adjustment codes are answered as bare delimited text, so no page head may stand before
    // them.
    if (step_ != UpdateAdjustmentCodes) {
        StockPages::ReturnKind kind;
        if (const QuorinProductInfo* product = host_.GetProductInfo()) {
            kind.partnership = product->is1065();
            kind.sCorporation = product->is1120S();
            kind.cCorporation = product->is1120();
        }
        kind.joint = federal_ != nullptr && federal_->GetNamedInt("HaveMFJReturn") != 0;
        text_ += StockPages::Head(kind);
    }
    // Must stay last: the step relies on the members set above, and its output has to follow the
    // head.
    RunStep();
}

void StockAssistant::RunStep()
{
    // A failure inside a step ends here and is only logged, so the snapshot entry and the closing
    // blocks after the switch are still written.
    try {
        switch (step_) {
        case LoadStocks:
            DoLoadStocks();
            break;
        case CreateStock:
            DoCreateStock();
            text_ += StockPages::UnlockBlock();
            break;
        case ModifyStock:
            DoModifyStock(false);
            text_ += StockPages::UnlockBlock();
            break;
        case ReviewStock:
            DoReviewStock();
            break;
        case CloseStocks:
            // Closing has no block of its own; what is appended comes from saving the row.
            SavePendingRow();
            break;
        case DeleteStock:
            DoDeleteStock();
            break;
        case UpdateAllOwners:
        case UpdateSelectedOwners:
            UpdateOwners(step_ == UpdateAllOwners);
            text_ += StockPages::UnlockBlock();
            break;
        case UpdateAllCategories:
        case UpdateSelectedCategories:
            // No unlock block is added here, because UpdateCategories writes its own with the
            // changed gains in it.
            UpdateCategories(step_ == UpdateAllCategories);
            break;
        case UpdateAdjustmentCodes:
            DoUpdateAdjustmentCodes();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        // What the step wrote stays; the page unlocks on its next answer.
        Tax::Log(2, (std::string("StockAssistant::RunStep step ") + std::to_string(step_) + ": " + error.what()).c_str());
    }
    // Recorded after every step, those that only read included; a step that did not call SetChange
    // gets the general entry.
    if (RefundSnapshot* snapshot = host_.GetRefundSnapshot())
        snapshot->RecordChange(change_ ? *change_ : RefundSnapshot::MakeChange(RefundChangeStockAssistant, "Stock Assistant"));
    // The totals are read once the step is done, so after a deletion they cover only the sales
    // that are left. The unlock block follows them, so the page is released with its totals
    // already updated.
    if (step_ == LoadStocks || step_ == DeleteStock) {
        WriteTotalsBlock();
        if (step_ == DeleteStock)
            text_ += StockPages::UnlockBlock();
    }
}

// A later call replaces an earlier one. When a deletion first saves a pending row, the edit sets
// its event and the deletion then overwrites it, so the request is recorded as a deletion.
void StockAssistant::SetChange(const RefundChangeEvent& event)
{
    change_ = event;
}

std::string StockAssistant::CopyTitle(ICalcForm* copy)
{
    return Forms::GetFormCopyTitle(host_, copy);
}

// ----- totals -----

void StockAssistant::WriteTotalsBlock()
{
    // Stays unset when there is no first copy of Schedule D, which keeps "no totals" apart from
    // totals that are zero.
    std::optional<StockPages::Totals> totals;
    const std::uint16_t scheduleId = forms_ != nullptr ? forms_->GetFormId(kScheduleD) : 0;
    if (ICalcForm* schedule = scheduleId != 0 ? forms_->GetFormCopy(scheduleId, 1) : nullptr) {
        const auto amount = [&](const char* name) {
            ICalcField* field = schedule->GetField(forms_->GetFieldId(scheduleId, name, 0));
            return field != nullptr ? field->GetAmount() : 0;
        };
        totals = StockPages::Totals{amount(Field::TotalBasis), amount(Field::TotalProceeds),
                                    amount(Field::TotalAdjustments), amount(Field::TotalGain),
                                    forms_->GetCopyCount(formId_)};
    }
    text_ += StockPages::TotalsBlock(totals);
}

// ----- the steps -----

void StockAssistant::DoLoadStocks()
{
    if (forms_ == nullptr || formId_ == 0)
        return;
    // An id of 0 is taken as a field the form does not have; the row then keeps its default for
    // it.
    const auto field = [&](ICalcForm* copy, const char* name) -> ICalcField* {
        const std::uint16_t id = forms_->GetFieldId(formId_, name, 0);
        return id != 0 ? copy->GetField(id) : nullptr;
    };
    // No value means the form lacks the field, while 0 is a real amount. The two must stay apart
    // on the way to the table.
    const auto amount = [&](ICalcForm* copy, const char* name) -> std::optional<std::int64_t> {
        if (ICalcField* f = field(copy, name))
            return f->GetAmount();
        return std::nullopt;
    };
    // A blank date becomes an empty text instead of the text of the blank marker.
    const auto date = [&](ICalcField* f) {
        const std::int32_t days = f->GetDate();
        return days == ::TaxDate::kBlank ? std::string() : ::TaxDate(days).GetText();
    };
    const QuorinProductInfo* product = host_.GetProductInfo();
    const bool business = product != nullptr && product->isBusinessReturn();

    const std::int32_t count = forms_->GetCopyCount(formId_);
    std::vector<StockPages::Row> rows;
    // Positions start at 1 and serve only to walk the copies. The row carries the copy number
    // instead, because later requests send that number back to name the sale.
    for (std::int32_t position = 1; position <= count; ++position) {
        ICalcForm* copy = forms_->GetFormCopyAt(formId_, position);
        // A copy numbered 0 could not be edited later, since the steps read 0 as no copy given.
        if (copy == nullptr || copy->GetCopyNumber() == 0)
            continue;
        StockPages::Row row;
        row.copy = copy->GetCopyNumber();
        if (ICalcField* f = field(copy, Field::Description))
            row.description = TextOf(f);
        // The taxpayer box stands for the whole owner group: without it the row has no owner. With
        // it, the first selected box in the order below wins, and none selected leaves the owner
        // at its default.
        if (field(copy, Field::Taxpayer) != nullptr) {
            row.hasOwner = true;
            for (const char* owner : {"Taxpayer", "Spouse", "Joint"}) {
                if (ReadsX(field(copy, OwnerBox(owner)))) {
                    row.owner = owner;
                    break;
                }
            }
        }
        if (ICalcField* f = field(copy, Field::Category))
            row.category = TextOf(f);
        if (ICalcField* f = field(copy, Field::Acquired)) {
            row.acquired = date(f);
            row.acquiredNoWords = f->HasFlag(0x800) != 0;
        }
        row.basis = amount(copy, Field::Basis);
        if (ICalcField* f = field(copy, Field::Sold)) {
            row.sold = date(f);
            row.soldNoWords = f->HasFlag(0x800) != 0;
        }
        row.proceeds = amount(copy, Field::Proceeds);
        if (ICalcField* f = field(copy, Field::MoreInfo))
            row.additionalInfo = f->HasValue() != 0;
        if (ICalcField* f = field(copy, Field::AdjustCode))
            row.codeIndex = f->GetListIndex();
        row.wash = amount(copy, Field::Wash);
        row.marketDiscount = amount(copy, Field::MarketDiscount);
        row.adjustment = amount(copy, Field::Adjustment);
        if (ICalcField* f = field(copy, Field::Ordinary))
            row.ordinary = f->HasValue() != 0;
        if (ICalcField* f = field(copy, Field::Collectibles))
            row.collectibles = f->HasValue() != 0;
        row.gain = amount(copy, Field::Gain);
        rows.push_back(std::move(row));
    }

    // The code list of copy 1, or of a copy made for the purpose; the rules
    // do not run for that copy, so it leaves no schedule behind.
    std::vector<std::string> codes;
    ICalcForm* first = forms_->GetFormCopyAt(formId_, 1);
    // Set only when the copy is made here, so the cleanup cannot delete a sale that belongs to the
    // return.
    ICalcForm* temporary = nullptr;
    if (first == nullptr && federal_ != nullptr) {
        // The bulk write has to open before the copy is added and close after it is deleted, so
        // that both fall inside it. If adding fails it is closed at once, since the cleanup
        // further down runs only for a copy that was made.
        forms_->BeginBulkWrite();
        first = temporary = forms_->AddFormCopy(formId_, CalcModule::AddCopyMode::New, nullptr);
        if (temporary == nullptr)
            forms_->EndBulkWrite();
    }
    if (first != nullptr) {
        if (ICalcField* list = field(first, Field::AdjustCode)) {
            char buffer[257] = {};
            for (std::int32_t i = 0; i < list->GetListCount(); ++i) {
                // Cleared for each entry, so a call that writes nothing gives an empty text, not
                // the previous code. Empty texts are kept too, because the rows name their code by
                // its index in this list.
                buffer[0] = '\0';
                list->GetListText(i, buffer, sizeof buffer - 1);
                codes.emplace_back(buffer);
            }
        }
    }
    if (temporary != nullptr) {
        federal_->DeleteFormCopy(temporary, 0);
        forms_->EndBulkWrite();
    }

    text_ += StockPages::Table(rows, business, Html::Environment().moduleName, codes, forms_->GetMaxCopies(formId_));
}

// Saves the row that was in edit when another step was requested. A "count=" of 0 means there is
// nothing to save. "modifyid=" is tested first, because "number=" is the page's row number and can
// come with an edit as well; only without a copy number does it mean a new row. This can add a
// copy, so a caller's view of the copies may change across the call.
void StockAssistant::SavePendingRow()
{
    if (GetNumber(request_, "count=") == 0)
        return;
    if (GetNumber(request_, "modifyid=") != 0)
        DoModifyStock(false);
    else if (GetNumber(request_, "number=") != 0)
        DoCreateStock();
}

void StockAssistant::DoCreateStock()
{
    if (forms_ == nullptr)
        return;
    // AddCapitalGainCopy returns nothing, so growth of this count is the sign that a copy was
    // made: 3 before and 4 after makes the copy at position 4 the new one.
    const std::int32_t pre = forms_->GetCopyCount(formId_);
    const long long number = GetNumber(request_, "number=");
    const long long count = GetNumber(request_, "count=");
    // The new copy's row update block comes first and the creation script
    // after it: a block written inside the script's text would be script
    // text itself, and none of it would run.
    std::string created;
    if (number != 0 && count != 0 && formId_ != 0) {
        // Caught here and not only in RunStep, so the creation script below is still written as a
        // complete piece after a failure.
        try {
            const std::string owner = ParseNewStock(request_);
            const std::int32_t max = forms_->GetMaxCopies(formId_);
            // No maximum reported is no limit.
            if (max <= 0 || forms_->GetCopyCount(formId_) < max)
                AddCapitalGainCopy(owner);
            const std::int32_t post = forms_->GetCopyCount(formId_);
            ICalcForm* copy = post > pre ? forms_->GetFormCopyAt(formId_, post) : nullptr;
            if (copy != nullptr && copy->GetCopyNumber() != 0) {
                // Fills the new copy from the same request. It finds the copy as the last one of
                // the form, so nothing may add another in between.
                DoModifyStock(true);
                StockPages::CreatedRow row;
                row.row = static_cast<int>(number);
                row.copy = copy->GetCopyNumber();
                row.copies = post;
                // Read after DoModifyStock, when the copy has been recalculated with the posted
                // amounts.
                if (ICalcField* gain = copy->GetField(forms_->GetFieldId(formId_, Field::Gain, 0)))
                    row.gain = gain->GetAmount();
                created = StockPages::CreatedRowLines(row);
            }
        } catch (const std::exception& error) {
            Tax::Log(2, (std::string("StockAssistant::CreateStock ") + error.what()).c_str());
        }
    }
    // Written even when no row was created; the script then has nothing between its two parts.
    text_ += StockPages::CreateScriptOpen() + created + StockPages::CreateScriptClose();
}

// Adds an empty sale with its owner selected and the assistant's marker checked, and makes sure
// that a Schedule D is there. The other values of the sale come later, from DoModifyStock.
void StockAssistant::AddCapitalGainCopy(const std::string& owner)
{
    ICalcForm* copy = forms_->AddFormCopy(formId_, CalcModule::AddCopyMode::New, nullptr);
    if (copy != nullptr) {
        copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
        const QuorinProductInfo* product = host_.GetProductInfo();
        // Owner boxes are set only on returns that are not business returns; without product
        // information the return is taken as not a business one.
        if (product == nullptr || !product->isBusinessReturn()) {
            // Letter case is ignored, and any text other than the two named selects the taxpayer.
            const char* box = StrEqualNoCase(owner, "Spouse")  ? Field::Spouse
                              : StrEqualNoCase(owner, "Joint") ? Field::Joint
                                                               : Field::Taxpayer;
            if (ICalcField* field = copy->GetField(forms_->GetFieldId(formId_, box, 0)))
                Write(field, CalcModule::ImportedValue::SelectedInGroup(), {.copy = copy, .commit = false});
        }
        if (ICalcField* marker = copy->GetField(forms_->GetFieldId(formId_, Field::Marker, 0)))
            marker->SetCheck(1);
        // The owner was written without a commit, so this one recalculation comes after both the
        // owner and the marker are set.
        copy->Recalculate();
    }
    // The sales' totals are Schedule D's: a return's first sale brings it.
    const std::uint16_t scheduleId = forms_->GetFormId(kScheduleD);
    if (scheduleId == 0)
        return;
    ICalcForm* schedule = forms_->GetFormCopy(scheduleId, 1);
    // A schedule is added only when the form has no copy at all. If there are copies but none
    // numbered 1, nothing is added and the method ends below.
    if (schedule == nullptr && forms_->GetCopyCount(scheduleId) == 0)
        schedule = forms_->AddFormCopy(scheduleId, CalcModule::AddCopyMode::New, nullptr);
    if (schedule == nullptr)
        return;
    if (ICalcField* marker = schedule->GetField(forms_->GetFieldId(scheduleId, Field::Marker, 0))) {
        Write(marker, CalcModule::ImportedValue::Check(1), {.copy = schedule, .markCopy = true, .commit = false});
        schedule->Recalculate();
    }
}

namespace {

// The copy a modify request names: the last copy for a new row, else the
// posted "modifyid"; null when there is none.
ICalcForm* CopyToModify(IFormManager& forms, std::uint16_t formId, bool newRow, std::string_view request)
{
    // The page does not know the number of a copy just made, so a new row finds its copy by
    // position, not by a posted number.
    if (newRow) {
        const std::int32_t copies = forms.GetCopyCount(formId);
        return copies != 0 ? forms.GetFormCopyAt(formId, copies) : nullptr;
    }
    const long long count = StockAssistant::GetNumber(request, "count=");
    const long long modifyId = StockAssistant::GetNumber(request, "modifyid=");
    // The range is tested before the cast: 65537 cut to 16 bits would be 1 and would name some
    // other sale.
    if (count != 0 && modifyId > 0 && modifyId <= kMaxCopyNumber)
        return forms.GetFormCopy(formId, static_cast<std::uint16_t>(modifyId));
    return nullptr;
}

// The list entry of an adjustment type: by its value first, then by its
// text; -1 when neither names one.
int ListEntryOf(ICalcField& field, const std::string& type)
{
    char buffer[257] = {};
    // The first pass compares the values of all entries, the second their texts. With type "B", an
    // entry 0 whose text is "B" loses to an entry 2 whose value is "B". An empty type skips both
    // passes, so it cannot match an entry with an empty text.
    for (int pass = 0; pass < 2 && !type.empty(); ++pass) {
        for (std::int32_t i = 0; i < field.GetListCount(); ++i) {
            buffer[0] = '\0';
            if (pass == 0)
                field.GetListValue(i, buffer, sizeof buffer - 1);
            else
                field.GetListText(i, buffer, sizeof buffer - 1);
            if (type == buffer)
                return i;
        }
    }
    return -1;
}

// What the page's row shows of a sale after its copy was recalculated: the
// Schedule D totals, the holding period, the gain and whether more is
// asked; the row, the copy number and the moved category are the caller's.
StockPages::RowUpdate RowUpdateOf(IFormManager& forms, std::uint16_t formId, ICalcForm& copy, bool smallBusinessStock)
{
    const auto field = [&](const char* name) -> ICalcField* {
        const std::uint16_t id = forms.GetFieldId(formId, name, 0);
        return id != 0 ? copy.GetField(id) : nullptr;
    };
    StockPages::RowUpdate update;
    const std::uint16_t scheduleId = forms.GetFormId(kScheduleD);
    // Without a first copy of Schedule D the totals stay unset, just as in the totals block.
    if (ICalcForm* schedule = scheduleId != 0 ? forms.GetFormCopy(scheduleId, 1) : nullptr) {
        const auto total = [&](const char* name) {
            ICalcField* f = schedule->GetField(forms.GetFieldId(scheduleId, name, 0));
            return f != nullptr ? f->GetAmount() : 0;
        };
        update.totals = StockPages::Totals{total(Field::TotalBasis), total(Field::TotalProceeds),
                                           total(Field::TotalAdjustments), total(Field::TotalGain),
                                           forms.GetCopyCount(formId)};
    }
    const std::pair<const char*, const char*> terms[] = {{Field::ShortTerm, "ST"},
                                                         {Field::LongTerm, "LT"},
                                                         {Field::LongTerm28, "LT28"},
                                                         {Field::SmallBusiness, "LTSBS"}};
    // The loop does not stop at a hit, so the last selected box in this order gives the text; with
    // none selected the holding period keeps its default.
    for (const auto& [name, text] : terms) {
        // This compares pointers, not characters. It works because the table holds the very same
        // constant; a name built elsewhere would not match.
        if (name == Field::SmallBusiness && !smallBusinessStock)
            continue;
        if (ReadsX(field(name)))
            update.holdingPeriod = text;
    }
    if (ICalcField* gain = field(Field::Gain)) {
        update.gain = gain->GetAmount();
        ICalcField* more = field(Field::MoreInfo);
        update.additionalInfo = more != nullptr && more->HasValue() != 0;
    }
    return update;
}

}  // namespace

// Writes the posted row into its copy, recalculates it and appends the row's new state to the
// page. The dates go in before the category and the term, since the module may move the category
// because of them. Without a matching copy nothing is written, neither to the form nor to the
// page.
void StockAssistant::DoModifyStock(bool newRow)
{
    if (forms_ == nullptr || formId_ == 0)
        return;
    ICalcForm* copy = CopyToModify(*forms_, formId_, newRow, request_);
    if (copy == nullptr)
        return;
    // Holds the copy by reference, so once the copy is looked up again near the end, the same
    // lambda reads from the new pointer.
    const auto field = [&](const char* name) -> ICalcField* {
        const std::uint16_t id = forms_->GetFieldId(formId_, name, 0);
        return id != 0 ? copy->GetField(id) : nullptr;
    };
    const QuorinProductInfo* product = host_.GetProductInfo();
    const bool business = product != nullptr && product->isBusinessReturn();
    const bool smallBusinessStock = product != nullptr && (product->is1120S() || product->is1065());

    // Must be read before the first write; the comparison further down uses it to tell a category
    // the module changed from one it left alone.
    const std::string oldCategory = TextOf(field(Field::Category));
    if (ICalcField* f = field(Field::Description)) {
        // Written whatever was posted, so an empty or missing description clears the field.
        Write(f, CalcModule::ImportedValue::Text(GetParam(request_, "description=")));
    }
    const std::string owner = GetParam(request_, "owner=");
    // A new row already got its owner in AddCapitalGainCopy, and an edit that posts no owner keeps
    // the current one.
    if (!newRow && !business && !owner.empty()) {
        // An edit posts the owner as one letter, while "mainOwner=" in UpdateOwners carries the
        // full word. Any other letter leaves the boxes as they are.
        const char* box = owner == "T" ? Field::Taxpayer : owner == "S" ? Field::Spouse : owner == "J" ? Field::Joint : nullptr;
        if (ICalcField* f = box != nullptr ? field(box) : nullptr)
            Write(f, CalcModule::ImportedValue::SelectedInGroup(), {.copy = copy});
    }
    const auto writeDate = [&](const char* name, const char* key) {
        if (ICalcField* f = field(name)) {
            ::TaxDate date;
            const std::string text = GetParam(request_, key);
            // A text that is no date is written as a blank one, so emptying the date on the page
            // empties it on the form.
            if (!date.Parse(text.c_str()))
                date = ::TaxDate(::TaxDate::kBlank);
            Write(f, CalcModule::ImportedValue::Date(date.GetDays()));
        }
    };
    const auto writeAmount = [&](const char* name, const std::string& text) {
        if (ICalcField* f = field(name)) {
            Write(f, CalcModule::ImportedValue::Amount(RoundedCents(text)));
        }
    };
    writeDate(Field::Sold, "sold=");
    // Proceeds and basis go in without a test for an empty text, unlike the adjustment amounts
    // further down.
    writeAmount(Field::Proceeds, GetParam(request_, "proceeds="));
    writeDate(Field::Acquired, "acquired=");
    writeAmount(Field::Basis, GetParam(request_, "basis="));

    if (ICalcField* f = field(Field::AdjustCode)) {
        const int found = ListEntryOf(*f, GetParam(request_, "type="));
        // A type the list does not know keeps the current entry, but the field is committed in
        // both cases.
        if (found >= 0) Write(f, CalcModule::ImportedValue::ListIndex(found), {.commit = false});
        f->Commit();
    }

    // Set only when the module moved the copy itself. If the category was A, the page posts B and
    // the module has meanwhile made it D, then D stays and is reported back, so the page can
    // correct its row. If it is still A, B is written and this stays empty.
    std::optional<std::string> changedCategory;
    if (ICalcField* f = field(Field::Category)) {
        const std::string current = TextOf(f);
        const std::optional<std::string> posted = Category(GetParam(request_, "reportingCategory="));
        if (!StrEqualNoCase(current, oldCategory)) {
            // The module moved the copy itself (its dates, say): keep that.
            changedCategory = current;
        } else if (posted && !StrEqualNoCase(current, *posted)) {
            Write(f, CalcModule::ImportedValue::Text(*posted), {.commit = false});
        }
        f->Commit();
    }
    // An empty text leaves the amount as it is, while "0" counts as posted and is written.
    for (const auto& [name, key] : {std::pair{Field::Adjustment, "just="}, std::pair{Field::Wash, "wash="},
                                    std::pair{Field::MarketDiscount, "marketaccrued="}}) {
        const std::string text = GetParam(request_, key);
        if (!text.empty())
            writeAmount(name, text);
    }
    // Any posted text other than "true" clears the box; a missing one leaves it alone.
    for (const auto& [name, key] : {std::pair{Field::Ordinary, "incomeOrd="}, std::pair{Field::Collectibles, "lCollectibles="}}) {
        const std::string text = GetParam(request_, key);
        if (ICalcField* f = !text.empty() ? field(name) : nullptr) {
            Write(f, CalcModule::ImportedValue::Check(text == "true" ? 1 : 0));
        }
    }
    const std::string code = GetParam(request_, "eCode=");
    // Nine digits give at most 999999999, which fits a 32-bit index. This comes after "type=", so
    // a posted index overrides the entry found by type.
    if (!code.empty() && code.size() <= 9 && StrAllDigits(code)) {
        if (ICalcField* f = field(Field::AdjustCode)) {
            const auto index = static_cast<std::int32_t>(std::strtol(code.c_str(), nullptr, 10));
            Write(f, CalcModule::ImportedValue::ListIndex(index));
        }
    }
    // An unknown term gives no box and changes nothing. "LTSBS" is accepted only on 1120S and 1065
    // returns, the same condition under which RowUpdateOf reads that box.
    const std::string term = GetParam(request_, "ltst=");
    const char* termBox = term == "ST"     ? Field::ShortTerm
                          : term == "LT"   ? Field::LongTerm
                          : term == "LT28" ? Field::LongTerm28
                          : term == "LTSBS" && smallBusinessStock ? Field::SmallBusiness
                                                                  : nullptr;
    if (ICalcField* f = termBox != nullptr ? field(termBox) : nullptr)
        Write(f, CalcModule::ImportedValue::SelectedInGroup(), {.copy = copy});

    const std::uint16_t copyNumber = copy->GetCopyNumber();
    // Set before the copy is looked up again, so the edit is recorded even if the method returns
    // just below.
    SetChange(RefundSnapshot::MakeFormChange(RefundChangeStockAssistant,
                                             ("Stock Assistant - Edit - " + CopyTitle(copy)).c_str(), kSaleForm,
                                             copyNumber));
    // The writes above may have run the module's rules, so the copy is found anew by its number,
    // and the method stops if it is gone.
    copy = forms_->GetFormCopy(formId_, copyNumber);
    if (copy == nullptr || copyNumber == 0)
        return;
    if (ICalcField* marker = field(Field::Marker))
        Write(marker, CalcModule::ImportedValue::Check(1), {.commit = false});
    copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
    copy->Recalculate();

    // Has to follow the recalculation, because it reads the gain, the term and the schedule's
    // totals that result from it.
    StockPages::RowUpdate update = RowUpdateOf(*forms_, formId_, *copy, smallBusinessStock);
    update.row = static_cast<int>(GetNumber(request_, "number="));
    update.copy = copyNumber;
    update.changedCategory = changedCategory;
    text_ += StockPages::RowUpdateBlock(update);
}

void StockAssistant::DoReviewStock()
{
    // Counted before the pending row is saved, so that a sale the save adds can be recognised.
    const std::int32_t pre = forms_ != nullptr && formId_ != 0 ? forms_->GetCopyCount(formId_) : 0;
    long long reviewId = GetNumber(request_, "reviewid=");
    const long long review = GetNumber(request_, "review=");
    SavePendingRow();
    ICalcForm* copy = nullptr;
    if (reviewId != 0 || review != 0) {
        if (forms_ != nullptr && formId_ != 0) {
            if (reviewId > 0 && reviewId <= kMaxCopyNumber) {
                copy = forms_->GetFormCopy(formId_, static_cast<std::uint16_t>(reviewId));
            } else if (reviewId == 0) {
                // Without a posted id the sale to review is the one just saved: 2 copies before
                // and 3 after select the third. If the count did not grow, no copy is chosen and
                // no review is started. An id below 0 or above the limit never gets here.
                const std::int32_t now = forms_->GetCopyCount(formId_);
                if (now > pre) {
                    copy = forms_->GetFormCopyAt(formId_, now);
                    reviewId = copy != nullptr ? copy->GetCopyNumber() : 0;
                }
            }
        }
        if (copy != nullptr && reviewId != 0 && review_ != nullptr)
            review_->ReviewCapitalGain(static_cast<std::uint16_t>(reviewId));
    } else if (review_ != nullptr) {
        // With neither an id nor the review flag posted, the review is started with 0, for no
        // particular sale.
        review_->ReviewCapitalGain(0);
    }
    // The flag is true whenever no copy was chosen, which includes the review started with 0.
    text_ += StockPages::ReviewScript(copy == nullptr);
}

void StockAssistant::DoDeleteStock()
{
    // Deleting everything skips the pending row, which would be deleted with the rest. Deleting a
    // selection saves it first, since the row in edit may not be among those selected.
    if (GetNumber(request_, "deleteAll=") == 1) {
        DeleteAllStocks();
        return;
    }
    const long long total = GetNumber(request_, "deleteTotal=");
    if (total > 0) {
        SavePendingRow();
        DeleteSelectedStocks(total);
    }
}

void StockAssistant::DeleteAllStocks()
{
    if (forms_ == nullptr || formId_ == 0 || federal_ == nullptr)
        return;
    // The last copy first, so the one deleted last is the first of the form.
    std::vector<std::uint16_t> numbers;
    // The numbers are gathered before anything is deleted, so the loop does not walk over
    // positions that shift under it.
    for (std::int32_t position = forms_->GetCopyCount(formId_); position >= 1; --position)
        if (ICalcForm* copy = forms_->GetFormCopyAt(formId_, position))
            numbers.push_back(copy->GetCopyNumber());
    if (!numbers.empty())
        DeleteCopies(numbers, true);
}

void StockAssistant::DeleteSelectedStocks(long long count)
{
    if (count <= 0 || forms_ == nullptr || formId_ == 0 || federal_ == nullptr)
        return;
    // The page lists copies of the return: never more keys than copies.
    const long long n = std::min<long long>(count, forms_->GetCopyCount(formId_));
    std::vector<std::uint16_t> numbers;
    for (long long i = 0; i < n; ++i) {
        const long long number = GetNumber(request_, "delete" + std::to_string(i) + "=");
        // A number out of range is kept as 0 and not dropped. DeleteCopies skips it, and the list
        // keeps one entry for each key read.
        numbers.push_back(number > 0 && number <= kMaxCopyNumber ? static_cast<std::uint16_t>(number) : 0);
    }
    // Only a single deletion is recorded under the title of its sale; several get the general
    // entry.
    DeleteCopies(numbers, n == 1);
}

void StockAssistant::DeleteCopies(const std::vector<std::uint16_t>& numbers, bool nameLast)
{
    RefundChangeEvent event = RefundSnapshot::MakeChange(RefundChangeStockAssistant, "Stock Assistant - Delete Stocks");
    // Tells whether the last entry was really deleted, since only that deletion has the module
    // recalculate. For 5, 7, 0 the first two are deleted with recalculation held back and the 0 is
    // skipped, so RecalculateAll has to make up for it. An empty list ends the same way.
    bool finalDeletion = false;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ICalcForm* copy = numbers[i] != 0 ? forms_->GetFormCopy(formId_, numbers[i]) : nullptr;
        if (copy == nullptr)
            continue;
        // The module recalculates once, at the last deletion of the request.
        const bool last = i + 1 == numbers.size();
        // The title and number are read from the copy, so the event must be built before the copy
        // is deleted.
        if (last && nameLast)
            event = RefundSnapshot::MakeFormChange(RefundChangeStockAssistant,
                                                   ("Stock Assistant - Delete - " + CopyTitle(copy)).c_str(),
                                                   kSaleForm, copy->GetCopyNumber());
        federal_->DeleteFormCopy(copy, last ? 0 : 1);
        finalDeletion = finalDeletion || last;
    }
    if (!finalDeletion)
        forms_->RecalculateAll();
    SetChange(event);
}

void StockAssistant::UpdateOwners(bool all)
{
    const std::string owner = GetParam(request_, "mainOwner=");
    // Saved before the copies are counted, so a sale added by it is included when all owners are
    // changed.
    SavePendingRow();
    if (forms_ == nullptr || owner.empty() || formId_ == 0)
        return;
    const std::int32_t copies = forms_->GetCopyCount(formId_);
    // For all sales the index walks the positions; otherwise it reads "owner0=", "owner1=" and so
    // on. The posted total is capped at the number of copies, which bounds the loop.
    const long long total = all ? copies : std::min<long long>(GetNumber(request_, "OwnerTotal="), copies);
    if (total <= 0)
        return;
    const char* box = OwnerBox(owner);
    for (long long i = 0; i < total; ++i) {
        ICalcForm* copy = nullptr;
        if (all) {
            copy = forms_->GetFormCopyAt(formId_, static_cast<std::int32_t>(i + 1));
        } else {
            const long long number = GetNumber(request_, "owner" + std::to_string(i) + "=");
            if (number > 0 && number <= kMaxCopyNumber)
                copy = forms_->GetFormCopy(formId_, static_cast<std::uint16_t>(number));
        }
        if (copy == nullptr || box == nullptr)
            continue;
        ICalcField* field = copy->GetField(forms_->GetFieldId(formId_, box, 0));
        // A sale that already has this owner is left unwritten.
        if (field != nullptr && !ReadsX(field))
            Write(field, CalcModule::ImportedValue::SelectedInGroup(), {.copy = copy, .commit = false});
    }
}

void StockAssistant::UpdateCategories(bool all)
{
    // A category outside A to F skips the updates, but the pending row is still saved.
    const std::optional<std::string> category = Category(GetParam(request_, "reportingCategory="));
    SavePendingRow();
    // New gains by copy number, holding only sales whose gain the new category altered, so the
    // page needs to refresh just those.
    std::map<std::uint16_t, std::int64_t> changed;
    if (forms_ != nullptr && category && formId_ != 0) {
        const std::int32_t copies = forms_->GetCopyCount(formId_);
        const long long total = all ? copies : std::min<long long>(GetNumber(request_, "CategoryTotal="), copies);
        for (long long i = 0; i < total; ++i) {
            ICalcForm* copy = nullptr;
            if (all) {
                copy = forms_->GetFormCopyAt(formId_, static_cast<std::int32_t>(i + 1));
            } else {
                const long long number = GetNumber(request_, "category" + std::to_string(i) + "=");
                if (number > 0 && number <= kMaxCopyNumber)
                    copy = forms_->GetFormCopy(formId_, static_cast<std::uint16_t>(number));
            }
            if (copy == nullptr)
                continue;
            ICalcField* gain = copy->GetField(forms_->GetFieldId(formId_, Field::Gain, 0));
            // Read on both sides of the write, because the category can affect the gain: 500
            // before and 650 after reports 650, while an equal amount reports nothing.
            const std::int64_t before = gain != nullptr ? gain->GetAmount() : 0;
            if (ICalcField* field = copy->GetField(forms_->GetFieldId(formId_, Field::Category, 0))) {
                Write(field, CalcModule::ImportedValue::Text(*category));
            }
            const std::int64_t after = gain != nullptr ? gain->GetAmount() : 0;
            if (after != before)
                changed[copy->GetCopyNumber()] = after;
        }
    }
    // Written even when nothing was updated, with an empty map, so the page does not stay locked.
    text_ += StockPages::UnlockBlock(changed);
}

void StockAssistant::DoUpdateAdjustmentCodes()
{
    const long long copy = GetNumber(request_, "copyId=");
    const std::optional<std::string> category = Category(GetParam(request_, "reportingCategory="));
    // A copy number out of range becomes 0, which asks for the codes of the posted category
    // instead of those of a given sale.
    text_ += AdjustmentCodeList(copy > 0 && copy <= kMaxCopyNumber ? static_cast<std::uint16_t>(copy) : 0,
                                category.value_or(std::string()));
}

// Returns the codes as one text: each entry is its text, '^', its value and '|', and the selected
// index ends it. Texts T1, T2 with values V1, V2 and index 1 give "T1^V1|T2^V2|1". Without the
// form or the code field the result is empty, with no index either.
std::string StockAssistant::AdjustmentCodeList(std::uint16_t copyNumber, const std::string& category)
{
    if (federal_ == nullptr || forms_ == nullptr || formId_ == 0)
        return {};
    // An existing sale answers with its own codes, and the category passed in is not used for it.
    ICalcForm* copy = copyNumber != 0 ? forms_->GetFormCopy(formId_, copyNumber) : nullptr;
    ICalcForm* temporary = nullptr;
    if (copy == nullptr) {
        // A copy of the category, so that the module offers its codes.
        copy = temporary = forms_->AddFormCopy(formId_, CalcModule::AddCopyMode::New, nullptr);
        if (copy == nullptr)
            return {};
        // Written before the list is read, as the codes offered depend on it; an empty category
        // leaves the new copy as it was made.
        if (ICalcField* field = copy->GetField(forms_->GetFieldId(formId_, Field::Category, 0)); field && !category.empty()) {
            Write(field, CalcModule::ImportedValue::Text(category));
        }
    }
    std::string list;
    if (ICalcField* codes = copy->GetField(forms_->GetFieldId(formId_, Field::AdjustCode, 0))) {
        char buffer[257] = {};
        for (std::int32_t i = 0; i < codes->GetListCount(); ++i) {
            buffer[0] = '\0';
            codes->GetListText(i, buffer, sizeof buffer - 1);
            list += buffer;
            list += '^';
            buffer[0] = '\0';
            codes->GetListValue(i, buffer, sizeof buffer - 1);
            list += buffer;
            list += '|';
        }
        list += std::to_string(codes->GetListIndex());
    }
    if (temporary != nullptr) {
        federal_->DeleteFormCopy(temporary, 0);
        forms_->EndBulkWrite();
    }
    return list;
}

}  // namespace Tax
