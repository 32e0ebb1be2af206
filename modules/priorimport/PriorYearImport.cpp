#include "modules/priorimport/PriorYearImport.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/BulkWrite.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/returndata/ReturnData.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"

namespace PriorYearImport {

namespace {

namespace Keys = ReturnDataKeys;

constexpr const char* kCaption = "Quorin";
constexpr std::size_t kDetailRecord = 144;
constexpr std::size_t kDescriptionOffset = 4;
constexpr std::size_t kDescriptionSize = 128;

std::string Filled(const char* message, const std::string& value)
{
    std::string text = message;
    StrReplaceAll(text, "%s", value);
    return text;
}

void ShowError(const std::string& text)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONERROR);
}

// The key's parts split at "_".
std::vector<std::string> Parts(const std::string& key)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = key.find('_', start);
        parts.push_back(key.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string ShortText(const Tax::DesktopDataManager& store, const char* key, bool& found)
{
    Tax::xstring text;
    found = Keys::ReadShortText(store, key, text);
    return text.c_str();
}

bool ReadBlob(const Tax::DesktopDataManager& store, const std::string& key, std::vector<unsigned char>& out)
{
    out.clear();
    return store.KeyExists(key.c_str()) && store.GetData(key.c_str(), out) == 1 && !out.empty();
}

// The dependents who died in the prior year are not carried over.
void DropDeceasedDependent(CTaxModule& federal, IFormManager& forms)
{
    const std::uint16_t id = forms.GetFormId("USWDEPENDENTS");
    const int count = id != 0 ? forms.GetCopyCount(id) : 0;
    ICalcForm* last = count > 0 ? forms.GetFormCopyAt(id, count) : nullptr;
    if (last == nullptr) return;
    const std::uint16_t fieldId = forms.GetFieldId(id, "DepSSN", 0);
    ICalcField* field = fieldId != 0 ? last->GetField(fieldId) : nullptr;
    char text[256] = {};
    if (field != nullptr) field->GetText(text, sizeof text);
    text[sizeof text - 1] = '\0';
    if (StrEqualNoCase(text, "DIED")) federal.DeleteFormCopy(last, 0);
}

// The module of this year that takes a module's forms of last year: the
// federal module, or a state loaded (installed) now; null for none.
CTaxModule* ModuleOf(CTaxModuleManager& host, const std::string& module)
{
    if (StrEqualNoCase(module, "FEDERAL")) return host.GetFederalModule();
    return host.FindModule(module.c_str());
}

// Only the descriptions of the prior year's details: no dates, no amounts.
std::vector<unsigned char> DescriptionsOnly(const std::vector<unsigned char>& blob)
{
    const std::size_t records = std::min<std::size_t>((blob.size() - 1) / kDetailRecord, kMaxDetails);
    std::vector<unsigned char> out(1 + records * kDetailRecord, 0);
    out[0] = static_cast<unsigned char>(records);
    for (std::size_t r = 0; r < records; ++r) {
        const unsigned char* from = blob.data() + 1 + r * kDetailRecord + kDescriptionOffset;
        unsigned char* to = out.data() + 1 + r * kDetailRecord + kDescriptionOffset;
        std::size_t length = 0;
        while (length < kDescriptionSize - 1 && from[length] != 0) ++length;
        std::memcpy(to, from, length);
    }
    return out;
}

}  // namespace

int ImportData(CTaxModuleManager& host, Tax::DesktopDataManager& other, const Services& services)
{
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    Tax::DesktopDataManager* open = host.GetDataManager();
    bool found = false;
    const std::string federalData = ShortText(other, Keys::ModuleData("FEDERAL").c_str(), found);
    if (!found || forms == nullptr || open == nullptr) return 0;
    // Every copy brought in, then one recalculation, also when the import
    // stops part way.
    ModuleAccess::BulkWrite bulk(&host);
    const std::int32_t savedDate = TaxDate(Keys::Word(federalData.c_str(), 1).c_str()).GetDays();

    // The keys first: the walk changes nothing in the other store, but the
    // open store may be the same kind of map.
    std::vector<std::string> keys;
    Tax::DynamicDataManager::Position position;
    other.GetStartPosition(position);
    Tax::xstring key;
    while (other.GetNextKey(position, key) == 1) keys.emplace_back(key.c_str());

    // Each module's forms go to that module: the federal module converts
    // only its own, a state's go to the state (switched on, as it was last
    // year). A module or form this year's modules do not know is left out.
    // The federal module first: the states' figures build on its own.
    std::vector<CTaxModule*> touched{federal};
    std::set<std::string> unknownModules;
    for (const std::string& name : keys) {
        const std::vector<std::string> parts = Parts(name);
        if (parts.size() >= 4 && parts[0] == "FORMDATA" && !parts[2].empty()) {
            const std::string& module = parts[1];
            const std::string form = parts[2];
            const std::string moduleData = ShortText(other, Keys::ModuleData(module.c_str()).c_str(), found);
            if (!found || Keys::Word(moduleData.c_str(), 3) != "ACTIVE") continue;
            CTaxModule* target = ModuleOf(host, module);
            IFormManager* targetForms = target != nullptr ? target->GetFormManager() : nullptr;
            if (targetForms == nullptr) {
                if (unknownModules.insert(module).second)
                    Tax::Log(2, ("PriorYearImport::ImportData no module " + module + " for its forms").c_str());
                continue;
            }
            if (targetForms->GetFormId(form.c_str()) == 0) {
                Tax::Log(2, ("PriorYearImport::ImportData form " + form + " of " + module + " left out").c_str());
                continue;
            }
            std::vector<unsigned char> blob;
            std::vector<unsigned char> moduleMap;
            std::vector<unsigned char> formMap;
            if (!ReadBlob(other, name, blob) || !ReadBlob(other, Keys::ModuleMap(module.c_str()).c_str(), moduleMap) ||
                !ReadBlob(other, Keys::FormMap(module.c_str(), form.c_str()).c_str(), formMap)) {
                Tax::Log(2, ("PriorYearImport::ImportData missing data of " + name).c_str());
                return 0;
            }
            if (target != federal && !target->IsActive()) target->SetActive(1);
            if (std::find(touched.begin(), touched.end(), target) == touched.end()) touched.push_back(target);
            if (targetForms->ImportFormData(form.c_str(), savedDate, moduleMap, formMap, blob, 0) == 0) {
                Tax::Log(2, ("PriorYearImport::ImportData the module refused " + name).c_str());
                return 0;
            }
            if (target == federal && StrEqualNoCase(form, "USWDEPENDENTS")) DropDeceasedDependent(*federal, *forms);
        } else if (parts.size() >= 5 && (parts[0] == "DL" || parts[0] == "DN") && parts[1] == "FEDERAL" &&
                   parts[2] == "USSCHA" && parts[4] == "CASHCON") {
            std::vector<unsigned char> blob;
            if (!ReadBlob(other, name, blob)) continue;
            if (parts[0] == "DN") {
                if (open->SetData(name.c_str(), blob) != 1) return 0;
            } else {
                open->SetData(name.c_str(), DescriptionsOnly(blob));
            }
        }
    }

    if (!(services.importClientNotes && services.importClientNotes())) {
        const std::uint16_t notesForm = forms->GetFormId("USWPrepMNNM");
        const std::uint16_t notes = notesForm != 0 ? forms->GetFieldId(notesForm, "Notes", 0) : 0;
        ICalcForm* copy = notesForm != 0 ? forms->GetFormCopyAt(notesForm, 1) : nullptr;
        if (ICalcField* field = copy != nullptr && notes != 0 ? copy->GetField(notes) : nullptr) {
            field->SetText("");
            field->Commit();
        }
    }
    for (CTaxModule* module : touched) {
        module->DeleteOrphanCopies();
        if (IFormManager* moduleForms = module->GetFormManager()) moduleForms->RecalculateAll();
    }
    return 1;
}

int ImportReturn(CTaxModuleManager& host, Tax::DesktopDataManager& other, const std::string& path, bool clearFirst,
                 const Services& services)
{
    if (clearFirst && ModuleAccess::HasMarkedCopies(host) == 1 &&
        platform::MessageBox(kClearQuestion, kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return 0;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const int type = ReturnTypeFromFileName(Tax::xstring(path.c_str()));
    if (services.checkPassword && !services.checkPassword(other, type, Filled(kPasswordPrompt, fileName))) {
        ShowError(Filled(kPasswordFailedMessage, fileName));
        return 0;
    }
    bool found = false;
    const std::string appData = ShortText(other, Keys::AppData, found);
    if (!found || !StrEqualNoCase(Keys::Word(appData.c_str(), 1).c_str(), "2015") ||
        !StrEqualNoCase(Keys::Word(appData.c_str(), 3).c_str(), "FINAL")) {
        ShowError(Filled(kNotFinal2015Message, path));
        return 0;
    }
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    const std::string typeText = product != nullptr ? product->getProductType() : "";
    if (Keys::Word(appData.c_str(), 4) != typeText.c_str()) {
        ShowError(Filled(kWrongTypeMessage, typeText));
        return 0;
    }
    if (services.waitCursor) services.waitCursor(true);
    if (clearFirst) ReturnData::ResetReturn(host);
    const int moved = ImportData(host, other, services);
    if (services.waitCursor) services.waitCursor(false);
    if (moved != 1) {
        ShowError(Filled(kImportFailedMessage, path));
        return 0;
    }
    if (services.markModified) services.markModified();
    return 1;
}

int ImportReturnFile(CTaxModuleManager& host, const std::string& path, bool clearFirst, const Services& services)
{
    const bool readOnly = platform::IsReadOnly(path).value_or(false);
    if (!MiscDesktop::ClearReadOnly(path)) {
        ShowError(Filled(kReadOnlyMessage, path));
        return 0;
    }
    int result = 0;
    {
        Tax::DesktopDataManager other;
        if (other.Open(Tax::xstring(path.c_str()), Tax::OpenFlags::OpenReadWrite) != 1) {
            ShowError(Filled(kOpenFailedMessage, path));
        } else {
            other.Close(false);
            result = ImportReturn(host, other, path, clearFirst, services);
        }
    }
    if (readOnly) platform::SetReadOnly(path, true);
    return result;
}

}  // namespace PriorYearImport
