#include "modules/product/QuorinProductInfo.h"

#include <utility>

#include "foundation/services/AppServices.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/FAQLinks.h"

namespace Tax {

namespace {

constexpr const char* kSettingsSection = "SETTINGS";
constexpr const char* kSourceCodeKey = "SOURCE_CODE";

// The help-topic key word of a step for a return type: the type text, or
// "BUSINESS" where the business returns share their topics; empty when the
// step has no topics for the type.
xstring HelpKeyWord(int step, int returnType)
{
    const char* typeText = ReturnTypeName(returnType);
    if (typeText == nullptr || step < 1 || step > 7)
        return {};
    switch (step) {
    case 4:
        return returnType == 1 ? typeText : "BUSINESS";
    case 6:
    case 7:
        return returnType == 1 || returnType == 5 ? typeText : "BUSINESS";
    default:
        return typeText;
    }
}

}  // namespace

QuorinProductInfo::QuorinProductInfo()
{
    setPreparer(true);
    setProductCode(100);
}

QuorinProductInfo::~QuorinProductInfo() = default;

void QuorinProductInfo::setModuleManager(CTaxModuleManager* host, FederalLookup federal)
{
    host_ = host;
    federal_ = std::move(federal);
}

void QuorinProductInfo::setReturnType(int returnType)
{
    ProductInfo::setReturnType(returnType);
    if (returnType != 0)
        ProductInfo::setSourceCode(readSourceCodeSetting());
}

void QuorinProductInfo::setSourceCode(const xstring& sourceCode)
{
    ProductInfo::setSourceCode(sourceCode);
    AppServices().WriteProfileString(kSettingsSection, kSourceCodeKey, sourceCode, false);
    AppServices().WriteProfileString(kSettingsSection, kSourceCodeKey, sourceCode, true);
}

xstring QuorinProductInfo::readSourceCodeSetting() const
{
    xstring code = AppServices().GetProfileString(kSettingsSection, kSourceCodeKey, {}, false);
    if (code.empty())
        code = AppServices().GetProfileString(kSettingsSection, kSourceCodeKey, {}, true);
    return code;
}

bool QuorinProductInfo::federalFieldHasValue(const char* formName, const char* fieldName) const
{
    IFormManager* federal = federal_ ? federal_() : nullptr;
    if (federal == nullptr)
        return false;
    const std::uint16_t formId = federal->GetFormId(formName);
    if (formId == 0)
        return false;
    ICalcForm* copy = federal->GetFormCopy(formId, 1);
    if (copy == nullptr)
        return false;
    const std::uint16_t fieldId = federal->GetFieldId(formId, fieldName, 0);
    ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    return field != nullptr && field->HasValue() > 0;
}

bool QuorinProductInfo::is1040NR()
{
    return is1040() && federalFieldHasValue("USWRESIDENCY", "F1040NR");
}

bool QuorinProductInfo::is1040SS()
{
    return is1040() && federalFieldHasValue("USF1040SS", "Print1040SS");
}

xstring QuorinProductInfo::getProductDisplayName()
{
    xstring name = getProductType();
    if (is1040SS())
        name += "-SS";
    else if (is1040NR())
        name += "NR";
    return name;
}

xarray<xstring>& QuorinProductInfo::getDefaultHelpTopics(int step)
{
    helpTopics_.clear();
    const xstring word = HelpKeyWord(step, getReturnType());
    if (word.empty())
        return helpTopics_;
    for (int topic = 1; topic <= 3; ++topic) {
        const xstring key = "HELP" + word + "_STEP" + std::to_string(step) + "_TOPIC" + std::to_string(topic);
        xstring text = FAQLinks::FindLinkText(key);
        if (!text.empty())
            helpTopics_.push_back(std::move(text));
    }
    return helpTopics_;
}

}  // namespace Tax
