/*
 * Turns module amounts, refund history and summary questions into the HTML text the snapshot page
 * reads. Dispatch picks one of three writers by the posted action, and WriteDataFrame can also be
 * called directly for the first answer. Amounts pass through Dollars and then HiddenInput, which
 * does the escaping, while a module summary is rendered as an interview page instead. The writers
 * append to the caller's string and do not clear it, so the caller starts with an empty one.
 */
#include "reports/snapshot/RefundSnapshotPage.h"

#include <string>
#include <vector>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "reports/snapshot/SummaryQuestion.h"
#include "store/refund/RefundSnapshot.h"

namespace Reports {

namespace {

std::string Dollars(std::int64_t cents, bool withCents)
{
    std::string text;
    Misc::FormatCents(withCents ? 0 : Misc::kCentsDropCents, cents, text);
    return "$" + text;
}

std::string PostedValue(const RefundSnapshotPage::Posted& posted, const char* name, const char* otherwise)
{
    const auto it = posted.find(name);
    // The default applies only when the field is absent. A field posted empty stays empty, so an
    // empty moduleID does not turn into "FEDERAL".
    return it != posted.end() ? std::string(it->second.c_str()) : std::string(otherwise);
}

}  // namespace

// Only the value is escaped. The name goes into the tag as it is, so callers must pass names that
// need no escaping, such as the fixed prefixes with a number used here.
std::string RefundSnapshotPage::HiddenInput(std::string_view name, std::string_view value)
{
    std::string escaped = Tax::HtmlEscape(value);
    // The order matters twice. Escaping comes first, or the ampersand of "&#10;" would itself be
    // escaped; the pair "\r\n" is reduced before the single "\n", so "a\r\nb" gives "a&#10;b" with
    // no stray carriage return.
    StrReplaceAll(escaped, "\r\n", "\n");
    StrReplaceAll(escaped, "\n", "&#10;");
    std::string out = "<input type=\"hidden\" id=\"";
    out.append(name).append("\" name=\"").append(name).append("\" value=\"").append(escaped).append("\" />");
    return out;
}

std::string RefundSnapshotPage::DataFrameFile(const std::string& answer)
{
    return "<!DOCTYPE html>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>" +
           (answer.empty() ? std::string("<div>Empty</div>\n") : answer) + "</body></html>";
}

bool RefundSnapshotPage::Dispatch(const Posted& posted, std::string& out) const
{
    // A missing action reads as empty text and falls through to false. The comparisons are exact,
    // case included.
    const std::string action = PostedValue(posted, "action", "");
    if (action == "initDataFrame") {
        WriteDataFrame(out);
        return true;
    }
    if (action == "loadModule")
        return WriteModuleSummary(posted, out);
    if (action == "loadIllustrated")
        return WriteIllustrated(posted, out);
    return false;
}

void RefundSnapshotPage::WriteDataFrame(std::string& out) const
{
    out += HiddenInput("action", "initDataFrame");
    int listed = 0;
    // Module positions start at 1, while the names written start at 0 and count only modules
    // found: if position 2 is null, positions 1 and 3 become module_0 and module_1. The total
    // therefore comes from listed, not from the active module count.
    for (int i = 1; i <= host_.GetActiveModuleCount(); ++i) {
        const CTaxModule* module = host_.GetActiveModuleAt(i);
        if (module == nullptr)
            continue;
        const std::string prefix = "module_" + std::to_string(listed++);
        out += HiddenInput(prefix + "_name", module->GetName().c_str());
        out += HiddenInput(prefix + "_refund", Dollars(module->GetNamedAmount("RefundOwe"), false));
    }
    out += HiddenInput("totalModules", std::to_string(listed));

    int events = 0;
    // Without a snapshot no events are written, but totalEvents still follows with 0.
    if (const RefundSnapshot* snapshot = host_.GetRefundSnapshot()) {
        for (const RefundChangeRecord& record : snapshot->GetHistory()) {
            // The page lists what the user did, not the calculation's own moves.
            if (record.type == RefundChangeUnknown || record.type == RefundChangeUpdate)
                continue;
            // Names and amounts alternate in one flat list, so changes for FEDERAL and CA give
            // four entries: "Federal", its amount, "CA", its amount. A reader has to take them in
            // pairs.
            std::vector<std::string> amounts;
            for (const auto& [name, change] : record.changeAmounts) {
                amounts.push_back(Tax::xstring(name.c_str()).CompareNoCase("FEDERAL") == 0 ? "Federal" : name);
                amounts.push_back(Dollars(change, false));
            }
            // The number is taken only after the skipped kinds are out, which keeps the event
            // numbers matching totalEvents.
            const std::string prefix = "event_" + std::to_string(events++);
            out += HiddenInput(prefix + "_type", RefundChangeTypeName(record.type));
            out += HiddenInput(prefix + "_description", record.description.c_str());
            std::string json = Tax::makeJsonArray(amounts).ToString();
            // Compact, without the line feed request bodies carry.
            while (!json.empty() && json.back() == '\n')
                json.pop_back();
            out += HiddenInput(prefix + "_amounts", json);
            out += HiddenInput(prefix + "_time", std::to_string(record.time));
        }
    }
    out += HiddenInput("totalEvents", std::to_string(events));
}

bool RefundSnapshotPage::WriteIllustrated(const Posted& posted, std::string& out) const
{
    const std::string name = PostedValue(posted, "illustratedModuleID", "FEDERAL");
    const CTaxModule* module = host_.FindModule(name.c_str());
    if (module == nullptr)
        return false;
    // Each pair holds the input name the page reads and the named amount asked of the module.
    // Changing the left side breaks the match with the page, changing the right side the match
    // with the module.
    static const std::pair<const char*, const char*> kFigures[] = {
        {"snapshot_Income_Value", "IncomeSnapShot"},
        {"snapshot_Deductions_Value", "DedSnapShot"},
        {"snapshot_TaxableIncome_Value", "TaxIncSnapShot"},
        {"snapshot_TaxOnIncome_Value", "TaxSnapShot"},
        {"snapshot_NonRefCredits_Value", "NonRefCredSnapShot"},
        {"snapshot_OtherTaxes_Value", "OthTaxSnapShot"},
        {"snapshot_TotalTaxes_Value", "TotTaxSnapShot"},
        {"snapshot_Payments_Value", "PaymentSnapShot"},
        {"snapshot_Refund_Value", "FedRefundSnapShot"},
    };
    out += HiddenInput("action", "loadIllustrated");
    // These figures keep their cents, unlike the refunds and changes in the data frame.
    for (const auto& [input, amount] : kFigures)
        out += HiddenInput(input, Dollars(module->GetNamedAmount(amount), true));
    return true;
}

bool RefundSnapshotPage::WriteModuleSummary(const Posted& posted, std::string& out) const
{
    const std::string name = PostedValue(posted, "moduleID", "FEDERAL");
    CTaxModule* module = host_.FindModule(name.c_str());
    if (module == nullptr) return false;
    DesktopInterviewManager loader(&host_);
    // The script and the module index below are found by the module's own name, not by the posted
    // text. The question is owned here and outlives the ShowQuestion call that borrows it.
    const std::unique_ptr<stQuestion> question =
        LoadSummaryQuestion(loader, *module, SummaryScriptFor(module->GetName().c_str()), false);
    if (!question) return false;
    // The page stands over the copy its form names ("USWSUMMARY,1").
    FormRec page{};
    page.moduleIndex = static_cast<std::uint8_t>(host_.GetModuleIndex(module->GetName().c_str()));
    std::string formName;
    std::string copy;
    // Fields count from 1: "USWSUMMARY,1" gives the form "USWSUMMARY" and the copy "1".
    Misc::GetDelimitedField(formName, question->m_strForm.c_str(), 1, ',');
    Misc::GetDelimitedField(copy, question->m_strForm.c_str(), 2, ',');
    if (IFormManager* forms = module->GetFormManager(); forms != nullptr && !formName.empty()) {
        page.formId = forms->GetFormId(formName.c_str());
        // atoi gives 0 for an empty or non-numeric copy, so a question that names only its form
        // leaves copyNumber at 0.
        page.copyNumber = static_cast<std::uint16_t>(std::atoi(copy.c_str()));
        // A number whose copy does not exist falls back to 0 as well: "USWSUMMARY,3" with only two
        // copies present keeps the form but names no copy.
        if (page.copyNumber != 0 && forms->GetFormCopy(page.formId, page.copyNumber) == nullptr) page.copyNumber = 0;
    }
    QRMLInterview model(host_, nullptr);
    const std::string text = model.ShowQuestion(question->m_strText.c_str(), &page, question.get());
    out += text;
    // An empty rendering counts as failure, and appending it has left out unchanged.
    return !text.empty();
}

}  // namespace Reports
