/*
 * Turns shared libraries into a working calculation module, ties it to its host and the federal
 * module, and carries out the edits that must reach the forms, the return's stored records and the
 * federal figures together. Load asks exported factory functions for a form manager and a print
 * manager, and Unload takes them apart so that no object outlives the library holding its code. In
 * between, lookups go by field name to the form manager and answer zero or blank when nothing is
 * loaded. Activation, resets and copy deletions tell the host that figures changed before they
 * alter the forms. Load leaves the active flag alone, so ResetForReturn, SetActive or
 * SetActiveFlag has to follow before the module counts as active.
 */
#include "modules/host/CTaxModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/host/ModuleFiles.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/interface/ModuleExports.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/RefundSnapshot.h"

namespace {

// The federal form of state refunds whose deletion leaves a marker.
constexpr const char* kStateRefundForm = "USD1099GSTREF";
// The buffer a choice list's text or value is read into.
constexpr std::uint32_t kListTextSize = 512;

// RTLD_NOW makes an unresolved symbol fail here, where it can be logged, rather than at some later
// call. RTLD_LOCAL keeps each module's symbols out of the global lookup, which matters because the
// modules export their factories under the same names.
void* OpenLibrary(const std::string& path)
{
    void* handle = dlopen(ModuleFiles::ResolveNoCase(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        Tax::Log(2, ("CTaxModule::Load unable to load " + path + ": " + (error != nullptr ? error : "")).c_str());
    }
    return handle;
}

void* FindExport(void* library, const char* symbol)
{
    // On Linux dlsym takes a null handle as RTLD_DEFAULT and would search the whole program, so a
    // missing library must answer null before the call.
    return library != nullptr ? dlsym(library, symbol) : nullptr;
}

// Writes an integer into a module-level named field with the user-entry
// flags and a commit, as the access layer does; 0 when the field is missing.
int SetNamedInt(IFormManager* formManager, const char* fieldName, std::int32_t value, std::uint16_t row)
{
    ICalcField* field = formManager->GetNamedFieldAt(fieldName, row);
    if (field == nullptr)
        return 0;
    field->SetInt(value);
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    return field->Commit();
}

// Removes every key that starts with the prefix followed by '_' or ends
// there, so copy 100 never takes the records of copy 1000 with it. Keys are
// kept upper-cased, so the prefix is too.
void DeleteKeysWithPrefix(Tax::DesktopDataManager& store, Tax::xstring prefix)
{
    prefix.MakeUpper();
    Tax::DynamicDataManager::Position pos;
    store.GetStartPosition(pos);
    Tax::xstring key;
    while (store.GetNextKey(pos, key) != 0 && !key.empty()) {
        // A key shorter than the prefix also compares unequal here, so the index into the key
        // below is reached only when a character follows the prefix.
        if (key.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (key.size() == prefix.size() || key[prefix.size()] == '_')
            store.DeleteData(key);
    }
}

// Reads one choice-list text through read(buffer, size).
template <typename Read>
Tax::xstring ReadListText(Read read)
{
    // The buffer starts zeroed and its last byte is forced to NUL, so a read that writes nothing
    // gives an empty text and one that fills the buffer gives at most 511 characters.
    std::array<char, kListTextSize> buffer{};
    read(buffer.data(), kListTextSize);
    buffer[kListTextSize - 1] = '\0';
    return buffer.data();
}

}  // namespace

CTaxModule::CTaxModule(CTaxModuleManager* owner) : host(owner) {}

CTaxModule::~CTaxModule()
{
    Unload();
}

// Builds the module in dependency order: calculation library, form manager, data file, then print
// manager. Each failure after the first library is open goes through Unload, which copes with any
// half-built state. Earlier contents are not released here, so call it on an unloaded object, as
// the manager does with freshly built ones.
int CTaxModule::Load(const char* moduleName, int returnType, const Tax::xstring& folder)
{
    const std::string requested = moduleName != nullptr ? moduleName : "";
    const char* prefixText = Tax::ModulePrefix(returnType);
    if (requested.empty() || prefixText == nullptr) {
        Tax::Log(2, "CTaxModule::Load needs a module name and a return type");
        return 0;
    }
    const std::string prefix = prefixText;
    const std::string dir = folder.empty() ? platform::ProgramDirectory() : std::string(folder);
    ITaxAppObject* appObject = host != nullptr ? host->GetAppObject() : nullptr;
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    // While the federal module itself loads, the manager already records it as the federal one.
    // Clearing the pointer keeps the module from being linked to itself.
    if (federal == this)
        federal = nullptr;

    calcLibrary = OpenLibrary(ModuleFiles::CalcLibraryPath(dir, prefix, requested));
    if (calcLibrary == nullptr)
        return 0;

    auto makeFormManager =
        reinterpret_cast<CalcModule::MakeFormManagerFn>(FindExport(calcLibrary, CalcModule::MakeFormManagerSymbol));
    formManager = makeFormManager != nullptr ? makeFormManager() : nullptr;
    // A manager that was made but failed to initialise is still held in the member, so Unload
    // releases it before closing its library.
    if (formManager == nullptr || formManager->Initialize() == 0) {
        Tax::Log(2, ("CTaxModule::Load no usable form manager in the " + requested + " module").c_str());
        Unload();
        return 0;
    }
    formManager->SetAppObject(appObject);

    const std::string dataPath = ModuleFiles::ResolveNoCase(ModuleFiles::DataFilePath(dir, prefix, requested));
    if (dataFile.Open(dataPath) != 1) {
        Tax::Log(2, ("CTaxModule::Load unable to open the data file " + dataPath).c_str());
        Unload();
        return 0;
    }

    char buffer[64] = {};
    formManager->GetModuleName(buffer, sizeof buffer);
    // The name comes from the module's own answer, not from the request, and it is what the
    // manager's name lookup and the stored detail keys use.
    name = buffer;
    // Clearing the first byte keeps the module name from showing up as the version if the next
    // call writes nothing.
    buffer[0] = '\0';
    formManager->GetModuleId(buffer, sizeof buffer);
    version = buffer;

    const bool isFederal = formManager->IsFederal() != 0;
    IFormManager* federalForms = federal != nullptr ? federal->GetFormManager() : nullptr;
    IPrintManager* federalPrint = federal != nullptr ? federal->GetPrintManager() : nullptr;
    // A state gets the federal form manager to read from, which is null when no federal module is
    // present. The federal module has no such partner and must activate now, or the load fails.
    if (!isFederal) {
        formManager->SetFederalManager(federalForms);
    } else if (formManager->Activate() == 0) {
        Tax::Log(2, ("CTaxModule::Load the " + requested + " module refused to activate").c_str());
        Unload();
        return 0;
    }

    // The federal module prints through its own print library; a state's
    // print manager comes from its calculation library.
    void* printSource = calcLibrary;
    if (requested == "FEDERAL") {
        printLibrary = OpenLibrary(ModuleFiles::PrintLibraryPath(dir, prefix));
        if (printLibrary == nullptr) {
            Unload();
            return 0;
        }
        printSource = printLibrary;
    }
    // The factory is looked up in whichever library was chosen above, so the print manager's code
    // may live in either one. Unload has to respect that when it closes them.
    auto makePrintManager =
        reinterpret_cast<CalcModule::MakePrintManagerFn>(FindExport(printSource, CalcModule::MakePrintManagerSymbol));
    printManager = makePrintManager != nullptr ? makePrintManager() : nullptr;
    if (printManager == nullptr || printManager->Initialize() == 0) {
        Tax::Log(2, ("CTaxModule::Load no usable print manager for the " + requested + " module").c_str());
        Unload();
        return 0;
    }
    printManager->SetFormManager(formManager);
    if (!isFederal) {
        printManager->SetFederalFormManager(federalForms);
        printManager->SetFederalPrintManager(federalPrint);
    }
    printManager->SetAppObject(appObject);
    return 1;
}

// Objects go before the libraries that contain their code, since calling Release after dlclose
// would jump into unmapped memory. The print manager goes first because it refers to the form
// manager and, for a state, lives in the calculation library, which is closed last. Each pointer
// is nulled after use, so a second call, such as the destructor's after a failed Load, finds
// nothing to do.
void CTaxModule::Unload()
{
    if (printManager != nullptr) {
        printManager->Release();
        printManager = nullptr;
    }
    if (printLibrary != nullptr) {
        dlclose(printLibrary);
        printLibrary = nullptr;
    }
    dataFile.Close();
    if (formManager != nullptr) {
        formManager->Release();
        formManager = nullptr;
    }
    if (calcLibrary != nullptr) {
        dlclose(calcLibrary);
        calcLibrary = nullptr;
    }
    name.clear();
    version.clear();
}

int CTaxModule::IsFederal() const
{
    return formManager != nullptr ? formManager->IsFederal() : 0;
}

int CTaxModule::IsStateModule() const
{
    return formManager != nullptr ? formManager->IsStateModule() : 0;
}

std::int32_t CTaxModule::GetNamedInt(const char* fieldName) const
{
    return formManager != nullptr && fieldName != nullptr ? formManager->GetNamedInt(fieldName) : 0;
}

std::int64_t CTaxModule::GetNamedAmount(const char* fieldName) const
{
    return formManager != nullptr && fieldName != nullptr ? formManager->GetNamedAmount(fieldName) : 0;
}

void CTaxModule::GetNamedDate(TaxDate& date, const char* fieldName) const
{
    date.SetDays(formManager != nullptr && fieldName != nullptr ? formManager->GetNamedDate(fieldName)
                                                                : TaxDate::kBlank);
}

void CTaxModule::GetNamedText(Tax::xstring& text, const char* fieldName) const
{
    text.Empty();
    if (formManager == nullptr || fieldName == nullptr)
        return;
    ICalcField* field = formManager->GetNameValuePair(fieldName);
    if (field == nullptr)
        return;
    const std::int32_t length = field->GetTextLength();
    // A field that reports no length leaves the text empty, as it was set at the start.
    if (length <= 0)
        return;
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    const std::int32_t written = field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    // The count is held within the reported length: with a length of 5 the buffer has 6 bytes, an
    // answer of 9 is cut to 5, and zero or a negative answer gives an empty text.
    buffer.resize(written > 0 ? std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1) : 0);
    // A module that answers a wrong count still ends its text with a NUL.
    text = buffer.c_str();
}

Tax::xstring CTaxModule::GetNamedTextString(const char* fieldName) const
{
    Tax::xstring text;
    GetNamedText(text, fieldName);
    return text;
}

void CTaxModule::GetNamedList(const char* fieldName, Tax::xarray<Tax::xstring>& texts,
                              Tax::xarray<Tax::xstring>& values) const
{
    if (formManager == nullptr || fieldName == nullptr)
        return;
    ICalcField* field = formManager->GetNameValuePair(fieldName);
    if (field == nullptr)
        return;
    // Cleared only once the field is known to exist, so an unknown name leaves the caller's lists
    // as they were. Both lists then grow together, and the same index gives a choice's text and
    // its value.
    texts.clear();
    values.clear();
    const std::int32_t count = field->GetListCount();
    for (std::int32_t i = 0; i < count; ++i) {
        texts.push_back(ReadListText([&](char* buffer, std::uint32_t size) { field->GetListText(i, buffer, size); }));
        values.push_back(ReadListText([&](char* buffer, std::uint32_t size) { field->GetListText2(i, buffer, size); }));
    }
}

void CTaxModule::NoteFiguresChanged()
{
    if (host != nullptr)
        host->NoteFiguresChanged();
}

// For the federal module this only activates; emptying its forms is left to the manager's
// ResetAllModules, which InitModuleForms runs first. A state is detached from the federal forms
// before its own are reset, so the federal side does not stay attached to a module being emptied.
int CTaxModule::ResetForReturn()
{
    NoteFiguresChanged();
    refundChange = RefundChange{};
    if (formManager == nullptr) {
        active = 0;
        return 0;
    }
    active = formManager->IsFederal();
    if (active != 0)
        return formManager->Activate() != 0 ? 1 : 0;
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal != nullptr && federal != this && federal->GetFormManager() != nullptr)
        federal->GetFormManager()->DetachState(formManager);
    formManager->Reset();
    return 1;
}

void CTaxModule::SetActive(int on)
{
    const int wanted = on != 0 ? 1 : 0;
    // The flag may hold any nonzero number from SetActiveFlag, so both sides are reduced to 0 or
    // 1. A stored 5 and a request of 1 count as equal, and nothing is attached or recorded twice.
    if (formManager == nullptr || IsFederal() != 0 || (active != 0 ? 1 : 0) == wanted)
        return;
    active = wanted;
    NoteFiguresChanged();
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IFormManager* federalForms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // Switching on activates the state before attaching it, and switching off detaches it before
    // the reset. In both cases the federal recalculation comes last, so that it works from the
    // final set of attached states.
    if (wanted != 0) {
        formManager->Activate();
        if (federalForms != nullptr) {
            federalForms->AttachState(formManager);
            federalForms->RecalculateAll();
        }
    } else {
        if (federalForms != nullptr)
            federalForms->DetachState(formManager);
        formManager->Reset();
        if (federalForms != nullptr)
            federalForms->RecalculateAll();
    }
    // The change is recorded after the recalculation, under a text such as "Add State - CA".
    // Without a snapshot, as while a new return is being set up, nothing is recorded.
    if (RefundSnapshot* snapshot = host != nullptr ? host->GetRefundSnapshot() : nullptr) {
        const Tax::xstring text = (wanted != 0 ? "Add State - " : "Remove State - ") + name;
        snapshot->RecordChange(
            RefundSnapshot::MakeChange(wanted != 0 ? RefundChangeAddState : RefundChangeRemoveState, text));
    }
}

void CTaxModule::DeleteFieldDetails(ICalcForm* copy)
{
    Tax::DesktopDataManager* store = host != nullptr ? host->GetDataManager() : nullptr;
    if (copy == nullptr || store == nullptr)
        return;
    char formName[64] = {};
    copy->GetFormName(formName, sizeof formName);
    for (const char* kind : {"DL", "DN", "FV"}) {
        char prefix[200];
        // The copy number is padded to at least three digits, so copy 2 of USD1099GSTREF in the
        // federal module gives "DL_FEDERAL_USD1099GSTREF_002". That prefix matches the key itself
        // and any key that continues with '_'.
        std::snprintf(prefix, sizeof prefix, "%s_%s_%s_%03d", kind, name.c_str(), formName,
                      static_cast<int>(copy->GetCopyNumber()));
        DeleteKeysWithPrefix(*store, prefix);
    }
}

int CTaxModule::DeleteFormCopy(ICalcForm* copy, int flag)
{
    if (copy == nullptr || formManager == nullptr)
        return 0;
    NoteFiguresChanged();
    // The detail keys are built from the copy's form name and number, so they have to go while the
    // copy still exists.
    DeleteFieldDetails(copy);

    // A state refund the user deleted must not come back from the federal
    // data: leave the marker <state>USERDELETESTREF for the module.
    bool ruleApplied = false;
    const Tax::ProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    char formName[64] = {};
    copy->GetFormName(formName, sizeof formName);
    if (product != nullptr && product->is1040() && IsFederal() != 0 &&
        Tax::xstring(formName).CompareNoCase(kStateRefundForm) == 0) {
        const std::uint16_t fieldId = formManager->GetFieldId(copy->GetFormId(), "PAYERST", 0);
        ICalcField* payerState = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
        if (payerState != nullptr) {
            char state[64] = {};
            payerState->GetText(state, sizeof state);
            const std::string marker = std::string(state) + "USERDELETESTREF";
            // The marker name is held to 63 characters. "CA" gives "CAUSERDELETESTREF" with 17,
            // and since the suffix takes 15, a payer state of up to 48 characters fits. A longer
            // one is logged and the copy is deleted without a marker.
            if (marker.size() <= 63) {
                SetNamedInt(formManager, marker.c_str(), 1, 1);
                SetNamedInt(formManager, "Modified", 1, 1);
                ruleApplied = true;
            } else {
                Tax::Log(2, "CTaxModule::DeleteFormCopy payer state too long for the state-refund marker");
            }
        }
    }
    // Once the marker is set the caller's flag is overridden with 0, so the recalculation is not
    // put off and the module takes the marker into account now.
    return formManager->DeleteFormCopy(copy, flag != 0 && !ruleApplied ? 1 : 0);
}

// Looks at every copy of every form, both numbered from 1, and deletes those without a parent
// whose form is linked-only or a child form. Parentless copies of other forms are left in place.
void CTaxModule::DeleteOrphanCopies()
{
    if (formManager == nullptr)
        return;
    const int formCount = formManager->GetFormCount();
    for (int form = 1; form <= formCount; ++form) {
        const auto formId = static_cast<std::uint16_t>(form);
        int copyCount = formManager->GetCopyCount(formId);
        for (int index = 1; index <= copyCount; ++index) {
            ICalcForm* copy = formManager->GetFormCopyAt(formId, index);
            if (copy == nullptr || copy->GetParentForm() != nullptr)
                continue;
            if (formManager->IsLinkedOnlyForm(formId) != 0 || formManager->IsChildForm(formId) != 0) {
                DeleteFormCopy(copy, 0);
                // Later copies move down by one after a deletion, so the same position is looked
                // at again. If copy 2 of 3 goes, index drops to 1, the loop raises it to 2, and
                // the former third copy is checked against a count of 2.
                --index;
                --copyCount;
            }
        }
    }
}

CTaxModule::NamedFieldAddress CTaxModule::GetNamedFieldAddress(const char* itemName, int occurrence) const
{
    NamedFieldAddress address;
    // The occurrence is narrowed to 16 bits below, so larger values are refused here; 65537 would
    // otherwise wrap to 1 and find the wrong copy.
    if (formManager == nullptr || itemName == nullptr || occurrence < 0 || occurrence > 0xFFFF)
        return address;
    ICalcField* field = formManager->GetNamedFieldAt(itemName, static_cast<std::uint16_t>(occurrence));
    ICalcForm* copy = field != nullptr ? field->GetForm() : nullptr;
    if (copy == nullptr)
        return address;
    char text[64] = {};
    copy->GetFormName(text, sizeof text);
    address.formName = text;
    text[0] = '\0';
    formManager->GetFieldName(text, sizeof text, copy->GetFormId(), field->GetFieldId());
    address.fieldName = text;
    return address;
}
