#pragma once

#include <cstdint>
#include <span>

class ICalcField;
class ICalcForm;
class IFormManager;
class IPrintItem;

// The program's callback object, handed to every form manager and print
// manager right after they are made (SetAppObject). The program owns it for the
// whole run; modules call it only on the user-interface thread, from inside the
// program's own calls into them.
class ITaxAppObject {
public:
    // --- per-field records of the return file ---

    // Size in bytes of the field's "FV_" record when fieldValues is nonzero,
    // else of its "DL_" (line-item details) record; 0 when there is none.
    virtual std::uint32_t GetFieldDetailsSize(ICalcField* field, std::int32_t fieldValues) = 0;
    // Copies that record into buffer; nonzero on success, 0 when absent or the
    // buffer is smaller than the record.
    virtual std::int32_t GetFieldDetails(ICalcField* field, std::span<unsigned char> buffer,
                                         std::int32_t fieldValues) = 0;
    // Size in bytes of the field's "DN_" (note) record; 0 when none.
    virtual std::uint32_t GetFieldNoteSize(ICalcField* field) = 0;
    // Copies the note record; nonzero on success, 0 when absent or too small.
    virtual std::int32_t GetFieldNote(ICalcField* field, std::span<unsigned char> buffer) = 0;

    // --- product facts ---

    // Nonzero when the running edition is, or includes, the edition code (the
    // modules ask 1, 2, 4, 6, 10, 12, 13, 14 and 15).
    virtual std::int32_t IsEdition(std::int32_t editionCode) = 0;
    // Always 1.
    virtual std::int32_t AlwaysTrue() = 0;
    // The feature switches' stop test; 0 in this program.
    virtual std::int32_t IsStopped() = 0;
    // Always 0.
    virtual std::int32_t AlwaysFalse() = 0;
    // 1 when the federal named integer "Print1040SS" is above 0, else 0 (also
    // without a federal module).
    virtual std::int32_t Print1040SS() = 0;
    // 1 when the federal named integer "Print1040NR" or "Print1040NREZ" is above 0.
    virtual std::int32_t Print1040NR() = 0;
    // Nonzero when the product code is at least 300 and below 400.
    virtual std::int32_t IsProductRange300() = 0;
    // Nonzero when the product code is 400 or more.
    virtual std::int32_t IsProductRange400() = 0;

    // --- other modules and the application ---

    // The federal module's form manager; null while none is loaded.
    virtual IFormManager* GetFederalFormManager() = 0;
    // Form manager of the loaded module of that name (case ignored); null when
    // not loaded.
    virtual IFormManager* GetFormManager(const char* moduleName) = 0;
    // The application instance (opaque handle).
    virtual void* GetAppInstance() = 0;
    // The main window (opaque window handle); null when there is none.
    virtual void* GetMainWindow() = 0;
    // Asks the forms view to add the copy to the forms tree and select it;
    // nonzero when shown, 0 when the forms view is not the current view.
    virtual std::int32_t ShowFormInTree(ICalcForm* copy) = 0;

    // --- print-item list ---

    // Appends an item a print manager queued; null is ignored. Not owned.
    virtual void AddPrintItem(IPrintItem* item) = 0;
    // Has every active module's print manager drop its items, then empties the
    // list and clears the selection.
    virtual void ClearPrintItems() = 0;
    // The item at index (from 0), which becomes the selected item; null (and no
    // selection) when the index is not below the count.
    virtual IPrintItem* SelectPrintItem(std::int32_t index) = 0;
    // Number of items reported since the last clear.
    virtual std::int32_t GetPrintItemCount() = 0;
    // The item last selected, or null.
    virtual IPrintItem* GetSelectedPrintItem() = 0;
    // Removes the item at index (never frees it; clears the selection when it
    // was that item); 1 when removed, 0 when the index is not below the count.
    virtual std::int32_t RemovePrintItem(std::int32_t index) = 0;

protected:
    // The program owns the object; modules never delete it.
    virtual ~ITaxAppObject() = default;
};
