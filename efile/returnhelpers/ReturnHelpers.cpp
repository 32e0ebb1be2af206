/*
 * Reads and changes values of the open return for report titles, the preparation time, the
 * interview restart, the state planner and the extension interview test. The planner functions
 * reach their form fields through one lookup that answers null when any step is missing, so an
 * incomplete return gives empty text or zero instead of an error. The planner itself is just two
 * federal fields, a state name and an amount, which the summary shows and the deletion clears.
 * Nothing is kept between calls here; what must be remembered is written into the return.
 */
#include "efile/returnhelpers/ReturnHelpers.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace Misc {

namespace {

// The year is counted from 1900, so 2016 is passed as 116. The -1 lets mktime decide whether
// daylight saving time applies.
std::time_t LocalNoon(int year)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

// Looks only at copy 1 of the form, and takes an id of 0 as "no such form or field". Each step is
// tried only if the one before succeeded, so callers need to test just the final pointer.
ICalcField* FederalField(CTaxModuleManager* host, const char* formName, const char* fieldName)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr)
        return nullptr;
    const std::uint16_t formId = forms->GetFormId(formName);
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, fieldName, 0) : 0;
    return fieldId != 0 ? copy->GetField(fieldId) : nullptr;
}

}  // namespace

void GetFormCopyReportTitle(std::string& out, CTaxModuleManager* host, ICalcForm* copy)
{
    // Cleared before the checks, so an early return cannot leave a caller's older title in place.
    out.clear();
    if (host == nullptr || copy == nullptr)
        return;
    // The copy may belong to a module other than the federal one, so its owner is found through
    // its form manager. The fixed titles below apply to the federal module alone.
    CTaxModule* module = host->FindModuleByFormManager(copy->GetFormManager());
    if (module == nullptr)
        return;
    Tax::xstring text;
    ModuleAccess::GetModuleTitle(*module, text);
    out = text + " ";
    char formName[64] = {};
    copy->GetFormName(formName, sizeof formName);
    const std::string name = formName;
    if (module->IsFederal() && name == "USF1040EZ") {
        out += "Form 1040, 1040A or 1040EZ";
    } else if (module->IsFederal() && name == "USSCHEP1") {
        out += "Sch E, Page 1";
        return;
    } else {
        // Reuses the text that held the module's title, which has already been copied into the
        // result.
        ModuleAccess::GetFormTitle(*module, text, copy->GetFormId());
        out += text;
    }
    // Zero-filled, so a copy that supplies no description adds no dash either.
    char description[256] = {};
    copy->GetCopyDescription(description, sizeof description);
    if (description[0] != '\0') {
        out += " - ";
        out += description;
    }
}

// Seconds are cut down to whole minutes: 7559 seconds after the start gives 125 and the text
// "000125". Longer spans simply take more digits.
void GetPreparationMinutesText(std::string& out, std::time_t start, std::time_t now)
{
    // A start that was never set, such as 0, also falls before this date and is moved to 2017.
    const std::time_t reference = LocalNoon(2016);
    if (start < reference)
        start = LocalNoon(2017);
    const std::int64_t sinceStart = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(start);
    const std::int64_t sinceReference = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(reference);
    const std::int64_t span = sinceStart < sinceReference ? sinceStart : sinceReference;
    char text[32] = {};
    std::snprintf(text, sizeof text, "%06" PRId64, span / 60);
    out = text;
}

int RestartInterviewOnce(CTaxModuleManager* host)
{
    if (host == nullptr || host->GetProductInfo() == nullptr || host->GetProductInfo()->getReturnType() != 1)
        return 0;
    if (host->GetDisabledFeatures()->isFeatureDisabled("RESTARTQNA"))
        return 0;
    CTaxModule* federal = host->FindModule("FEDERAL");
    if (federal == nullptr)
        return 0;
    // Any value but 0 means the reset has been done, and it is handed back as it is.
    const int done = federal->GetNamedInt("HasRestartedQNA");
    if (done != 0)
        return done;
    FormLocator topics(host, "USTopicList", 1, true);
    topics.SetCheck("GuideMe", 0, true);
    topics.SetCheck("ShowTopics", 0, false);
    // Written after the topics are set; as long as the value stays 0, the next call repeats the
    // reset.
    return ModuleAccess::SetFieldValue(federal, "HasRestartedQNA", 1, 1);
}

void BuildStatePlannerSummary(CTaxModuleManager* host, std::string& out)
{
    std::string stateName;
    if (ICalcField* field = FederalField(host, "USW1040Supp", "StateName")) {
        char text[256] = {};
        field->GetText(text, sizeof text);
        stateName = text;
    }
    std::int64_t amount = 0;
    if (ICalcField* field = FederalField(host, "USFInterview", "StPlanRefOwe"))
        amount = field->GetAmount();
    std::string styleClass = "positive";
    std::string suffix = " Refund";
    // The sign moves into the style and the wording, so the figure itself is shown without a
    // minus. Zero counts as a refund.
    if (amount < 0) {
        amount = -amount;
        styleClass = "negative";
        suffix = " Owed";
    }
    std::string money;
    FormatCents(0, amount, money);
    // Cuts the text at the decimal point without rounding: -123456 cents is owed as 1234 dollars,
    // the 56 cents dropped. Text without a point is kept whole.
    money = money.substr(0, money.find('.'));
    const std::string cell = "<span class=\"" + styleClass + "\">$" + money + suffix + "</span>";
    // Spans five of the table's six columns and adds a cell for the last, so a new column means
    // changing this as well as both rows.
    const char* rule = "<tr>\r\n\t<td colspan=5><hr color=\"gray\" size=\"1\"></hr></td>\r\n\t<td width=5%></td>\r\n</tr>\r\n";
    out = "<p align=\"left\">";
    out += "<table width=\"100%\" align=\"center\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n";
    out += "<tr>\r\n";
    out += "\t<td width=20% align=left valign=top><strong>Return</strong></td>\r\n";
    out += "\t<td width=5%>&nbsp;</td>\r\n";
    out += "\t<td width=20% align=left valign=top><strong>Tax Summary</strong></td>\r\n";
    out += "\t<td width=5%>&nbsp;</td>\r\n";
    out += "\t<td width=40% align=left valign=top><strong>Action</strong></td>\r\n";
    out += "\t<td width=10%>&nbsp;</td>\r\n";
    out += "</tr>\r\n";
    out += rule;
    // Without a planned state the table ends after its headings and the first rule.
    if (!stateName.empty()) {
        // The row names the state the planner is for (the label follows the
        // planner's state rather than a fixed one); the typed name is text.
        out += "<tr>\r\n";
        out += "\t<td width=20% align=left valign=top><strong>" + Tax::HtmlEscape(stateName) + "</strong></td>\r\n";
        out += "\t<td width=5%>&nbsp;</td>\r\n";
        out += "\t<td width=20% align=left valign=top>" + cell + "</td>\r\n";
        out += "\t<td width=5%>&nbsp;</td>\r\n";
        // The links name what the program does with them (see the page links).
        out += "\t<td width=40% align=left valign=top><a href=\"" + std::string(kStatePlannerEditLink) +
               "\">Edit Planner</a>&nbsp;|&nbsp;<a href=\"" + kStatePlannerDeleteLink + "\">Delete</a></td>\r\n";
        out += "\t<td width=10%>&nbsp;</td>\r\n";
        out += "</tr>\r\n";
        out += rule;
    }
    out += "</table>\r\n";
    out += "</p>\r\n";
}

std::string StatePlannerState(CTaxModuleManager* host)
{
    char text[256] = {};
    if (ICalcField* field = FederalField(host, "USW1040Supp", "StateName"))
        field->GetText(text, sizeof text);
    return text;
}

// Needs a planned state, but not the amount field: the answer is true even if that field cannot be
// found.
bool DeleteStatePlanner(CTaxModuleManager* host)
{
    ICalcField* state = FederalField(host, "USW1040Supp", "StateName");
    if (state == nullptr || StatePlannerState(host).empty())
        return false;
    state->SetText("");
    // Cleared along with the state, or the old amount would appear beside the next state planned.
    if (ICalcField* amount = FederalField(host, "USFInterview", "StPlanRefOwe"))
        amount->SetAmount(0);
    return true;
}

int IsSSNSuppressed(const CTaxModule* module)
{
    return module != nullptr ? module->GetNamedInt("SuppressSSN") : 0;
}

std::string ExtensionInterviewScript(int returnType)
{
    switch (returnType) {
    case 1: return "IV_USExtension";
    case 2:
    case 3:
    case 4:
    case 5: return "IV_USF7004";
    case 6: return "IV_USF8868";
    default: return {};
    }
}

// The script name may stand anywhere in the question's script, so for return type 2
// "iv_usf7004_q1" matches "IV_USF7004".
bool IsInExtensionInterview(bool interviewViewCurrent, const std::string& questionScript, int returnType)
{
    const std::string script = ExtensionInterviewScript(returnType);
    // An empty search text is found in every string, so without this test an unknown return type
    // would match any question.
    if (!interviewViewCurrent || script.empty() || questionScript.empty())
        return false;
    const auto upper = [](std::string text) {
        // The cast to unsigned char is required, because toupper is undefined for negative char
        // values.
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    return upper(questionScript).find(upper(script)) != std::string::npos;
}

}  // namespace Misc
