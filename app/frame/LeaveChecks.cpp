/*
 * Decides whether the user may leave a question, answering with the message to show or with an
 * empty text. LeaveQuestionMessage looks the question up in a constant table of consent pages,
 * where Matches compares question and script names regardless of case. The row found supplies the
 * form and field names, which CheckConsentBoxes hands to the signature check of the e-file code
 * together with the module's form manager. Only a question found in no row can reach the partner
 * service. Nothing is stored between calls, so each answer depends on the question, the host and
 * the partner passed in.
 */
#include "app/frame/LeaveChecks.h"

#include "efile/consent/ConsentSignature.h"

#include <array>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace LeaveChecks {

namespace {

// A consent page: the question (in one of the scripts; none listed means
// any script), the form and its fields.
struct ConsentPage {
    // Unused places are null. A row written with {} has a null first entry, which Matches reads as
    // "any script", so a script name must not be placed after an empty first slot.
    std::array<const char*, 3> scripts;
    // The same question name may appear in several rows with different scripts or fields.
    // BANKCONSENTUSE in IV_USSTEP1 passes over the first row, whose scripts do not include it, and
    // takes the second, which has no second signature.
    const char* question;
    const char* form;
    // The initialisers are positional: yes, signature, date, no, second signature, second date.
    // "No" stands fourth, after the date, so a new row must follow that order to have the right
    // boxes checked.
    ConsentFields fields;
};

// Only the first matching row is checked.
const ConsentPage kConsentPages[] = {
    {{"IV_USSTEP5", "IV_USEF", "IV_USWEFWKSHT"}, "BANKCONSENTUSE", "USWBANKPROD",
     {"CONSENTUSEYES", "CONSENTUSESIGN", "CONSENTUSEDATE", "CONSENTUSENO", "Text7", "Text8"}},
    {{"IV_USSTEP1"}, "BANKCONSENTUSE", "USWBANKPROD",
     {"CONSENTUSEYES", "CONSENTUSESIGN", "CONSENTUSEDATE", "CONSENTUSENO", "", ""}},
    {{"IV_USSTEP1"}, "CONSENTUSEBASIC", "USWBANKPROD",
     {"CONSENTBASICUSEYES", "CONSENTBASICUSESIGN", "CONSENTBASICUSEDATE", "CONSENTBASICUSENO", "Text1", "Text2"}},
    {{"IV_USSTEP1"}, "CONSENTUSEFULL", "USWBANKPROD",
     {"CONSENTFULLUSEYES", "CONSENTFULLUSESIGN", "CONSENTFULLUSEDATE", "CONSENTFULLUSENO", "Text3", "Text4"}},
    {{"IV_USSTEP1"}, "CONSENTUSECONTROL2", "USWBANKPROD",
     {"CONSENTCONTROLUSEYES", "CONSENTCONTROLUSESIGN", "CONSENTCONTROLUSEDATE", "CONSENTCONTROLUSENO", "Text5", "Text6"}},
    {{"IV_USSTEP5"}, "CONSENTUSECONTROL", "USWBANKPROD",
     {"CONSENTCONTROLUSEYES", "CONSENTCONTROLUSESIGN", "CONSENTCONTROLUSEDATE", "CONSENTCONTROLUSENO", "Text5", "Text6"}},
    {{"IV_USSTEP5"}, "legalconsentuse", "USWBANKPROD",
     {"LegalConsentUseYes", "LegalConsentUseSign", "LegalConsentUseDate", "LegalConsentUseNo", "Text7", "Text8"}},
    {{"IV_USSTEP5"}, "comboconsentuse", "USWBANKPROD",
     {"ComboConsentUseYes", "ComboConsentUseSign", "ComboConsentUseDate", "ComboConsentUseNo", "", ""}},
    {{"IV_USEF", "IV_USWEFWKSHT"}, "BANKCONSENTDISCLOSE", "USWBANKPROD",
     {"CONSENTDISCYES", "CONSENTDISCSIGN", "CONSENTDISCDATE", "CONSENTDISCNO", "Text9", "Text10"}},
    {{"IV_USSTEP5"}, "AUDITDISCLOSURE", "USWBANKPROD",
     {"CONSENTDISCYESQRD", "CONSENTDISCSIGNQRD", "CONSENTDISCDATEQRD", "CONSENTDISCNOQRD", "Text17", "Text18"}},
    {{"IV_USF4868EF"}, "CCCONSENT", "USWBANKPROD",
     {"CONSENTDISCYESCC", "CONSENTDISCSIGNCC", "CONSENTDISCDATECC", "CONSENTDISCNOCC", "Text13", "Text14"}},
    {{"IV_USEF"}, "RTConsentUse", "USWBANKPROD",
     {"ConsentUseYes", "ConsentUseSign", "ConsentUseDate", "ConsentUseNo", "Text7", "Text8"}},
    {{}, "StateRTConsentUse", "USWBANKPROD",
     {"ConsentUseYes", "ConsentUseSign", "ConsentUseDate", "ConsentUseNo", "Text7", "Text8"}},
    {{}, "DCConsentUse", "USWBANKPROD", {"ConsentUseYes", "ConsentUseSign", "ConsentUseDate", "ConsentUseNo", "Text7", "Text8"}},
    {{"IV_USEF"}, "CCCONSENT", "USWBANKPROD",
     {"CONSENTDISCYESCC", "CONSENTDISCSIGNCC", "CONSENTDISCDATECC", "CONSENTDISCNOCC", "Text13", "Text14"}},
    {{"IV_USEF"}, "CONSENTUSE", "USWBANKPROD",
     {"CONSENTUSEYES", "CONSENTUSESIGN", "CONSENTUSEDATE", "CONSENTUSENO", "Text7", "Text8"}},
    {{"IV_USEF"}, "DCCONSENT", "USWBANKPROD",
     {"CONSENTDISCYESDC", "CONSENTDISCSIGNDC", "CONSENTDISCDATEDC", "CONSENTDISCNODC", "Text11", "Text12"}},
    {{"IV_USEF"}, "RTCONSENTDISCLOSE", "USWBANKPROD",
     {"CONSENTDISCYES", "CONSENTDISCSIGN", "CONSENTDISCDATE", "CONSENTDISCNO", "Text9", "Text10"}},
    {{"IV_USEF"}, "STATEDCCONSENT", "USWBANKPROD",
     {"CONSENTDISCYESDC", "CONSENTDISCSIGNDC", "CONSENTDISCDATEDC", "CONSENTDISCNODC", "Text11", "Text12"}},
    {{"IV_USWEFWKSHT"}, "BANKCONSENTDISCLOSEDC", "USWBANKPROD",
     {"CONSENTDISCYESDC", "CONSENTDISCSIGNDC", "CONSENTDISCDATEDC", "CONSENTDISCNODC", "Text11", "Text12"}},
    {{"IV_USSTEP5"}, "HEALTHCONSENTUSE", "USWBANKPROD",
     {"HealthConsentUseYes", "HealthConsentUseSign", "HealthConsentUseDate", "HealthConsentUseNo", "", ""}},
    {{"IV_USD1095A"}, "QAskConsent", "USD1095A",
     {"ConsentDiscYesACA", "ConsentDiscSignACA", "ConsentDiscDateACA", "ConsentDiscNoACA", "ConsentDiscSignACASp",
      "ConsentDiscDateACASp"}},
};

// The partner offer's consent page is checked by the partner service.
constexpr const char* kPartnerOfferScript = "IV_USSTEP5";
// Both partner constants must stay in upper case, because LeaveQuestionMessage converts only the
// question's own names before comparing them.
constexpr const char* kPartnerOfferQuestion = "CONSENT";

bool Matches(const ConsentPage& page, const std::string& script, const std::string& question)
{
    // Both sides are converted, so rows may be written in mixed case, such as "legalconsentuse" or
    // "QAskConsent".
    if (AsciiUpper(page.question) != AsciiUpper(question)) return false;
    if (page.scripts[0] == nullptr) return true;
    for (const char* name : page.scripts)
        if (name != nullptr && AsciiUpper(name) == AsciiUpper(script)) return true;
    return false;
}

}  // namespace

std::string CheckConsentBoxes(CTaxModuleManager& host, int moduleIndex, const std::string& form,
                              const ConsentFields& fields)
{
    CTaxModule* module = host.GetModuleAt(moduleIndex);
    // Building a std::string from a null pointer is undefined, so a null field name becomes an
    // empty one, which means the page has no such field.
    const auto name = [](const char* field) { return std::string(field != nullptr ? field : ""); };
    // A module that does not exist is passed on as a null form manager, leaving the outcome to the
    // signature check. The names are given in the order of ConsentFields, and all of them are
    // copied into strings for the call.
    return Efile::CheckConsentSignature(module != nullptr ? module->GetFormManager() : nullptr,
                                        {form, name(fields.yes), name(fields.signature), name(fields.date),
                                         name(fields.no), name(fields.secondSignature), name(fields.secondDate)});
}

std::string LeaveQuestionMessage(CTaxModuleManager& host, const stQuestion& question, IPartnerConsentCheck* partner)
{
    for (const ConsentPage& page : kConsentPages) {
        // The first match settles the answer, even when it is empty, so later rows and the partner
        // check are not tried. A row without scripts would hide any later row for the same
        // question.
        if (!Matches(page, question.m_strScript, question.m_strName)) continue;
        // The consent forms are the federal module's.
        const int moduleIndex = question.m_formRec.moduleIndex != 0 ? question.m_formRec.moduleIndex : 1;
        // A question that has no form record yet carries module index 0, so index 1 is used; a
        // record with its own index keeps it.
        return CheckConsentBoxes(host, moduleIndex, page.form, page.fields);
    }
    if (AsciiUpper(question.m_strScript) == kPartnerOfferScript &&
        AsciiUpper(question.m_strName) == kPartnerOfferQuestion) {
        // Without a partner service the page is logged and then let through by the empty return
        // below, so the user is not held on a page that cannot be checked.
        if (partner != nullptr) return partner->CheckPartnerConsent(question, host);
        Tax::Log(2, "LeaveChecks::LeaveQuestionMessage has no partner service to check the partner offer's consent");
    }
    // Questions that are not consent pages end here, and the empty text lets the user go on.
    return {};
}

}  // namespace LeaveChecks
