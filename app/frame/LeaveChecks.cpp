#include "app/frame/LeaveChecks.h"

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
    std::array<const char*, 3> scripts;
    const char* question;
    const char* form;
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
constexpr const char* kPartnerOfferQuestion = "CONSENT";

bool Matches(const ConsentPage& page, const std::string& script, const std::string& question)
{
    if (AsciiUpper(page.question) != AsciiUpper(question)) return false;
    if (page.scripts[0] == nullptr) return true;
    for (const char* name : page.scripts)
        if (name != nullptr && AsciiUpper(name) == AsciiUpper(script)) return true;
    return false;
}

ICalcField* FieldOf(IFormManager& forms, ICalcForm& copy, std::uint16_t formId, const char* name)
{
    if (name == nullptr || *name == '\0') return nullptr;
    const std::uint16_t id = forms.GetFieldId(formId, name, 0);
    return id != 0 ? copy.GetField(id) : nullptr;
}

bool Chosen(ICalcField* field)
{
    return field != nullptr && field->GetInt() != 0;
}

bool Empty(ICalcField* field)
{
    return field == nullptr || field->HasValue() == 0;
}

}  // namespace

std::string CheckConsentBoxes(CTaxModuleManager& host, int moduleIndex, const std::string& form,
                              const ConsentFields& fields, bool jointReturn)
{
    CTaxModule* module = host.GetModuleAt(moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    if (copy == nullptr) return {};
    const bool yes = Chosen(FieldOf(*forms, *copy, formId, fields.yes));
    const bool no = Chosen(FieldOf(*forms, *copy, formId, fields.no));
    const bool spouse = jointReturn && fields.secondSignature != nullptr && *fields.secondSignature != '\0';
    if (yes && (Empty(FieldOf(*forms, *copy, formId, fields.signature)) ||
                (spouse && Empty(FieldOf(*forms, *copy, formId, fields.secondSignature)))))
        return "You must enter your name(s) into the signature box before continuing.";
    const bool spouseDate = jointReturn && fields.secondDate != nullptr && *fields.secondDate != '\0';
    if (yes && (Empty(FieldOf(*forms, *copy, formId, fields.date)) ||
                (spouseDate && Empty(FieldOf(*forms, *copy, formId, fields.secondDate)))))
        return "You must enter today's date into the date box(es) before continuing.";
    if (!yes && !no) return "You must select one of the consent options provided before continuing.";
    return {};
}

std::string LeaveQuestionMessage(CTaxModuleManager& host, const stQuestion& question, bool jointReturn,
                                 IPartnerConsentCheck* partner)
{
    for (const ConsentPage& page : kConsentPages) {
        if (!Matches(page, question.m_strScript, question.m_strName)) continue;
        // The consent forms are the federal module's.
        const int moduleIndex = question.m_formRec.moduleIndex != 0 ? question.m_formRec.moduleIndex : 1;
        return CheckConsentBoxes(host, moduleIndex, page.form, page.fields, jointReturn);
    }
    if (AsciiUpper(question.m_strScript) == kPartnerOfferScript &&
        AsciiUpper(question.m_strName) == kPartnerOfferQuestion) {
        if (partner != nullptr) return partner->CheckPartnerConsent(question, host);
        Tax::Log(2, "LeaveChecks::LeaveQuestionMessage has no partner service to check the partner offer's consent");
    }
    return {};
}

bool IsJointReturn(CTaxModuleManager& host)
{
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USWTPINFO") : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    ICalcField* status = copy != nullptr ? FieldOf(*forms, *copy, formId, "FilingStatus") : nullptr;
    char text[8] = {};
    if (status != nullptr) status->GetText(text, sizeof text);
    return std::string(text) == "2";
}

}  // namespace LeaveChecks
