#pragma once

#include <cstdint>

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"
#include "store/keyedfile/StaticDataManager.h"

class CTaxModuleManager;
class IFormManager;
class IPrintManager;
class ICalcForm;
class TaxDate;

// One loaded calculation module: the federal module ("FEDERAL") or one
// state (its two-letter code) of the current return type, with its form
// manager, its print manager, its libraries and its data file. The host owns
// it. User-interface thread only.
class CTaxModule {
public:
    // Filled by the refund-change report when the module's refund differs
    // from the one saved in the return; zeroed whenever the module is reset.
    struct RefundChange {
        std::int32_t changed = 0;
        std::int64_t savedAmount = 0;
        std::int64_t currentAmount = 0;
    };

    explicit CTaxModule(CTaxModuleManager* host = nullptr);
    CTaxModule(const CTaxModule&) = delete;
    CTaxModule& operator=(const CTaxModule&) = delete;
    // Unloads first.
    ~CTaxModule();

    CTaxModuleManager* GetHost() const { return host; }
    void SetHost(CTaxModuleManager* owner) { host = owner; }

    // Loads the calculation library (prefix + "FED" or the name + "RULE.so")
    // from the folder (empty: the program's folder; otherwise used as given,
    // ending with '/'), makes and initialises its form manager, opens the
    // data file and makes the print manager. 1 on success; 0 leaves nothing
    // loaded.
    int Load(const char* moduleName, int returnType, const Tax::xstring& folder);
    // Releases the print manager, frees the libraries, closes the data file,
    // releases the form manager and empties the texts; safe to repeat.
    void Unload();

    // Prepares the module for a new, empty return: zeroes the refund-change
    // record, the active flag becomes IsFederal; the federal module answers
    // whether Activate succeeded, a state is detached and reset and answers 1.
    int ResetForReturn();
    // Switches a state module on or off (the federal module is always on),
    // recalculates the federal module and records the refund change.
    void SetActive(int on);
    int IsActive() const { return active; }
    // The raw flag, for the return-data load (no linking, no refund change).
    void SetActiveFlag(int on)
    {
        active = on;
        NoteFiguresChanged();
    }

    // The form manager's answers; 0 when not loaded.
    int IsFederal() const;
    int IsStateModule() const;
    IFormManager* GetFormManager() const { return formManager; }
    IPrintManager* GetPrintManager() const { return printManager; }
    // "FEDERAL" or the state code as the form manager reported it; empty
    // when not loaded.
    const Tax::xstring& GetName() const { return name; }
    // Two blank-separated words, the first a date.
    const Tax::xstring& GetVersion() const { return version; }
    Tax::StaticDataManager& GetStaticData() { return dataFile; }
    // The library handles (dlopen), null when not loaded.
    void* GetLibraryHandle() const { return calcLibrary; }
    void* GetPrintLibraryHandle() const { return printLibrary; }
    RefundChange& GetRefundChange() { return refundChange; }
    const RefundChange& GetRefundChange() const { return refundChange; }

    // Removes the copy's per-field records and deletes the copy; flag
    // nonzero defers the module's recalculation to a later deletion of the
    // batch. Deleting a state-refund 1099-G copy of a 1040 return also sets
    // the federal marker <state>USERDELETESTREF and recalculates at once.
    // The form manager's answer, 0 without a copy.
    int DeleteFormCopy(ICalcForm* copy, int flag);
    // Removes every "DL_", "DN_" and "FV_" key of the copy from the return.
    void DeleteFieldDetails(ICalcForm* copy);
    // Deletes every copy without a parent of a form that needs one.
    void DeleteOrphanCopies();

    // Named values of the module (IFormManager's named items); 0, a blank
    // date or an empty text when the module is not loaded or the name is
    // unknown.
    std::int32_t GetNamedInt(const char* fieldName) const;
    std::int64_t GetNamedAmount(const char* fieldName) const;
    void GetNamedDate(TaxDate& date, const char* fieldName) const;
    // The whole text, however long, at the length the field reports.
    void GetNamedText(Tax::xstring& text, const char* fieldName) const;
    Tax::xstring GetNamedTextString(const char* fieldName) const;
    // The choice list's texts and values (512 bytes each at most); both lists
    // are emptied and refilled only when the field exists.
    void GetNamedList(const char* fieldName, Tax::xarray<Tax::xstring>& texts,
                      Tax::xarray<Tax::xstring>& values) const;
    // Where the named item's field at the occurrence (from 1) lives: its
    // form's and its own name; both empty when the module does not name the
    // item or that copy does not exist.
    struct NamedFieldAddress {
        Tax::xstring formName;
        Tax::xstring fieldName;
    };
    NamedFieldAddress GetNamedFieldAddress(const char* itemName, int occurrence) const;

private:
    // The host's figures generation moves (see CTaxModuleManager).
    void NoteFiguresChanged();

    CTaxModuleManager* host = nullptr;
    IFormManager* formManager = nullptr;
    IPrintManager* printManager = nullptr;
    void* calcLibrary = nullptr;
    void* printLibrary = nullptr;
    Tax::xstring name;
    Tax::xstring version;
    Tax::StaticDataManager dataFile;
    bool dataFileOpen = false;
    RefundChange refundChange;
    std::int32_t active = 0;
};
