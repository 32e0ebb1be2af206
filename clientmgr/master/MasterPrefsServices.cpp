/*
 * Carries out the master information's requests by handing each to the practice roles, the program
 * settings, the platform's prompt or the module host. It keeps no data of its own beyond the host
 * reference, so an answer reflects the program's state at the time of the call. Choice lists are
 * read afresh from the federal module each time.
 */
#include "clientmgr/master/MasterPrefsServices.h"

#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "practice/services/PreparerData.h"

namespace MasterPrefs {

bool ProgramMasterPrefsServices::IsPrepOnline()
{
    return Tax::AppServices().IsPrepOnline();
}

bool ProgramMasterPrefsServices::CheckRight(int right, bool showMessage)
{
    return Tax::PreparerData().CheckPrepUserRight(right, showMessage);
}

int ProgramMasterPrefsServices::MessageBox(const std::string& text, unsigned int style)
{
    // The qualified name is needed, since a plain MessageBox would find this method instead.
    return platform::MessageBox(text, "Quorin", style);
}

ChoiceList ProgramMasterPrefsServices::NamedChoices(const std::string& name)
{
    ChoiceList list;
    CTaxModule* federal = host_.GetFederalModule();
    // Each step down to the field is taken only if the one before was found, so a missing module,
    // form manager or field gives empty lists.
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcField* field = forms != nullptr ? forms->GetNamedFieldAt(name.c_str(), 1) : nullptr;
    if (field == nullptr) return list;
    const int count = field->GetListCount();
    for (int i = 0; i < count; ++i) {
        // Both buffers are cleared on each pass, so no text of the previous choice can carry over.
        // One label and one value are added together, which keeps the two lists equal in length
        // and order.
        char text[512] = {};
        char value[512] = {};
        field->GetListText(i, text, sizeof text);
        field->GetListValue(i, value, sizeof value);
        list.labels.emplace_back(text);
        list.values.emplace_back(value);
    }
    return list;
}

std::string ProgramMasterPrefsServices::CountryValue(const std::string& country)
{
    return PrepHelpers::ConvertPrepForeignCountry(host_, country);
}

int ProgramMasterPrefsServices::GetProfileInt(const std::string& section, const std::string& key, int defaultValue)
{
    return Tax::AppServices().GetProfileInt(section, key, defaultValue);
}

void ProgramMasterPrefsServices::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    Tax::AppServices().WriteProfileInt(section, key, value);
}

void ProgramMasterPrefsServices::EditPreparer(int, const std::string&)
{
    MessageBox("The preparer information editor is not available yet in this version of the program.",
               platform::MB_OK | platform::MB_ICONINFORMATION);
}

void ProgramMasterPrefsServices::ViewSecurityLogs()
{
    MessageBox("The log viewer is not available here in this version of the program.",
               platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace MasterPrefs
