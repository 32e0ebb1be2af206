#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/product/QuorinProductInfo.h"
#include "modules/w2/CW2Importer.h"
#include "modules/w2/W2ImportService.h"
#include "store/refund/IRefundSource.h"

class IFormManager;
class ITaxAppObject;
class RefundSnapshot;

namespace Quorin {
class QuorinTransactionManager;
}

namespace Tax {
class DesktopDataManager;
}

// The module host: loads the calculation modules of the current return type
// (the federal module first, then every installed state), owns them until the
// type changes or the program ends, switches states on and off for the open
// return and finds modules by position, name or form manager. One object for
// the program (a start-up object); user-interface thread only.
class CTaxModuleManager : public IRefundSource {
public:
    // Master forms kept by the return type text and form name; a null
    // buffer records that the form has none.
    using MasterFormCache = std::map<Tax::xstring, std::unique_ptr<std::vector<unsigned char>>>;

    CTaxModuleManager();
    CTaxModuleManager(const CTaxModuleManager&) = delete;
    CTaxModuleManager& operator=(const CTaxModuleManager&) = delete;
    virtual ~CTaxModuleManager();

    // --- loading ---

    // Sets the type in the product information and the feature switches,
    // loads the federal module and then the installed states (in ascending
    // code order). 1 when the federal module loaded; 0 leaves none loaded.
    int LoadFederal(int returnType, const Tax::xstring& folder);
    // Loads every installed state not yet loaded; loaded becomes 1 when one
    // was. A state that fails to load is skipped. Always 1.
    int LoadStateModules(int& loaded, int returnType, const Tax::xstring& folder);
    // Loads the state if needed and switches it on: 1, or 0 when it cannot
    // be loaded.
    int AddModule(const char* moduleName);
    // Unloads the states in reverse load order, the federal module last, and
    // sets the product's return type to 0.
    void UnloadAll();
    // Takes every module out of the open return (tail to head): inactive,
    // states detached, each reset.
    void ResetAllModules();
    // Prepares the modules for a new, empty return: every module taken out
    // and reset for the return (the federal module active, the states off),
    // then a fresh refund snapshot whose saved history is cleared. 0 when the
    // federal module refuses to activate. The forms every new return starts
    // with (the practice's master forms) come from the program's hook.
    int InitModuleForms();
    void SetNewReturnFormsHook(std::function<void(CTaxModuleManager&)> hook) { newReturnForms = std::move(hook); }
    // Clears the open return for an import that replaces it: every copy's
    // line-item details removed from the return, every module's forms set up
    // as for a new return, the states that were on switched on again, and the
    // program's views told through the reset hook. 0 when the federal module
    // refuses to activate.
    int ResetReturnData();
    void SetReturnResetHook(std::function<void()> hook) { returnResetHook = std::move(hook); }

    // --- lookups ---

    // 1-based (1 = federal); null for 0 and past the end.
    CTaxModule* GetModuleAt(int index) const;
    int GetModuleCount() const { return static_cast<int>(modules.size()); }
    // The index-th active module, 1-based over the list in order.
    CTaxModule* GetActiveModuleAt(int index) const;
    std::int16_t GetActiveModuleCount() const;
    // Name compared without regard to case; null when not loaded.
    CTaxModule* FindModule(const char* moduleName) const;
    // 1-based position of the named module (the FormRec module index); 0
    // when not loaded.
    int GetModuleIndex(const char* moduleName) const;
    CTaxModule* FindModuleByFormManager(const IFormManager* formManager) const;
    CTaxModule* GetFederalModule() const { return federal; }

    // --- members and services ---

    // The callback object handed to every module; set by whoever builds it.
    ITaxAppObject* GetAppObject() const { return appObject; }
    void SetAppObject(ITaxAppObject* object) { appObject = object; }
    Quorin::QuorinTransactionManager* GetTransactionManager() const { return transactionManager; }
    void SetTransactionManager(Quorin::QuorinTransactionManager* manager) { transactionManager = manager; }
    // The open return's store; null while none is set.
    Tax::DesktopDataManager* GetReturnStore() override { return returnStore; }
    Tax::DesktopDataManager* GetDataManager() const { return returnStore; }
    void SetDataManager(Tax::DesktopDataManager* store) { returnStore = store; }

    Tax::QuorinProductInfo* GetProductInfo() const { return productInfo.get(); }
    DisabledFeatures* GetDisabledFeatures() { return &disabledFeatures; }
    // Null until a return is created or opened.
    RefundSnapshot* GetRefundSnapshot() const { return refundSnapshot.get(); }
    // Takes ownership; the previous snapshot is deleted. Null drops it. The
    // W-2 import service is unset with it, as with UnloadAll.
    void SetRefundSnapshot(RefundSnapshot* snapshot);

    CW2Importer& GetW2Importer() { return w2Importer; }
    // The W-2 import service, set by the interview's employer check.
    W2ImportService& GetW2ImportService() { return w2ImportService; }
    MasterFormCache& GetMasterFormCache() { return masterForms; }

    // "FEDERAL" and every state of the product's state list with its
    // module's "RefundOwe"; 0 for a state not loaded or not active.
    std::map<std::string, std::int64_t> GetCurrentRefunds() override;
    // The refund history marks the return modified through the step the
    // program installs (the host sits below the layer that owns that step).
    void MarkReturnModified() override;
    void SetReturnModifiedHook(std::function<void()> hook) { returnModifiedHook = std::move(hook); }

    // --- the figures' generation ---

    // A count that moves whenever the return's figures may have changed, so
    // a display that shows them (the refund box, the refund meter) compares
    // one number on each idle pass and reads the modules only when it moved.
    // The host and its modules move it themselves (modules loaded, unloaded
    // or reset, a state switched on or off, the active flag the return data
    // sets while it fills a module, a copy deleted); the access layer moves
    // it for every value it commits and in the return-modified step every
    // entry of the user takes. Never 0, so a display that has not read yet
    // can hold 0.
    std::uint64_t GetFiguresGeneration() const { return figuresGeneration; }
    void NoteFiguresChanged() { ++figuresGeneration; }

private:
    CTaxModule* federal = nullptr;
    Tax::DesktopDataManager* returnStore = nullptr;
    std::function<void(CTaxModuleManager&)> newReturnForms;
    std::function<void()> returnModifiedHook;
    std::function<void()> returnResetHook;
    CW2Importer w2Importer;
    W2ImportService w2ImportService;
    MasterFormCache masterForms;
    std::vector<CTaxModule*> modules;
    std::unique_ptr<Tax::QuorinProductInfo> productInfo;
    DisabledFeatures disabledFeatures;
    std::unique_ptr<RefundSnapshot> refundSnapshot;
    ITaxAppObject* appObject = nullptr;
    Quorin::QuorinTransactionManager* transactionManager = nullptr;
    std::uint64_t figuresGeneration = 1;
};
