#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/strings/xstring.h"
#include "modules/interface/ITaxAppObject.h"

class CTaxModuleManager;

// The program's callback object, handed to every form manager and print
// manager the host loads. Through it a module reads the per-field records of
// the return file, asks product facts, reaches the other modules' form
// managers and the application's handles, and reports the items of a print
// run. One object for the whole program (start-up object 1); the host's
// address is set once the host exists. User-interface thread only.
class CTaxAppObject : public ITaxAppObject {
public:
    // The forms view's answer to "show this copy in the forms tree": nonzero
    // when shown. Installed by the forms view while it is the current view.
    using FormsViewHandler = std::function<std::int32_t(ICalcForm* copy)>;

    CTaxAppObject();
    // Frees the list only: the print managers own the items.
    ~CTaxAppObject() override;
    CTaxAppObject(const CTaxAppObject&) = delete;
    CTaxAppObject& operator=(const CTaxAppObject&) = delete;

    void SetModuleManager(CTaxModuleManager* manager) { host = manager; }
    CTaxModuleManager* GetModuleManager() const { return host; }

    // The application's opaque handles; null until the application sets them.
    void SetAppInstance(void* instance) { appInstance = instance; }
    void SetMainWindow(void* window) { mainWindow = window; }
    // An empty handler means the forms view is not the current view.
    void SetFormsViewHandler(FormsViewHandler handler) { formsView = std::move(handler); }

    // The return-store key of a field's record: prefix ("DL", "FV" or "DN")
    // + "_module_form_copy_field_row", copy and row in three digits. Empty
    // when the field cannot name its copy or form manager.
    static Tax::xstring MakeFieldRecordKey(const char* prefix, ICalcField* field);

    // --- per-field records ---

    // A "DL_" record whose count does not fit its bytes is treated as absent.
    std::uint32_t GetFieldDetailsSize(ICalcField* field, std::int32_t fieldValues) override;
    std::int32_t GetFieldDetails(ICalcField* field, std::span<unsigned char> buffer,
                                 std::int32_t fieldValues) override;
    std::uint32_t GetFieldNoteSize(ICalcField* field) override;
    std::int32_t GetFieldNote(ICalcField* field, std::span<unsigned char> buffer) override;

    // --- product facts ---

    std::int32_t IsEdition(std::int32_t editionCode) override;
    std::int32_t AlwaysTrue() override { return 1; }
    std::int32_t IsStopped() override;
    std::int32_t AlwaysFalse() override { return 0; }
    std::int32_t Print1040SS() override;
    std::int32_t Print1040NR() override;
    std::int32_t IsProductRange300() override;
    std::int32_t IsProductRange400() override;

    // --- other modules and the application ---

    IFormManager* GetFederalFormManager() override;
    IFormManager* GetFormManager(const char* moduleName) override;
    void* GetAppInstance() override { return appInstance; }
    void* GetMainWindow() override { return mainWindow; }
    std::int32_t ShowFormInTree(ICalcForm* copy) override;

    // --- print-item list ---

    void AddPrintItem(IPrintItem* item) override;
    void ClearPrintItems() override;
    IPrintItem* SelectPrintItem(std::int32_t index) override;
    std::int32_t GetPrintItemCount() override;
    IPrintItem* GetSelectedPrintItem() override { return selectedItem; }
    std::int32_t RemovePrintItem(std::int32_t index) override;

private:
    // The store blob of the field's record; false when there is none.
    bool ReadFieldRecord(const char* prefix, ICalcField* field, std::vector<unsigned char>& blob) const;
    std::uint32_t RecordSize(const char* prefix, ICalcField* field) const;
    std::int32_t CopyRecord(const char* prefix, ICalcField* field, std::span<unsigned char> buffer) const;

    CTaxModuleManager* host = nullptr;
    std::vector<IPrintItem*> printItems;
    IPrintItem* selectedItem = nullptr;
    void* appInstance = nullptr;
    void* mainWindow = nullptr;
    FormsViewHandler formsView;
};
