#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/strings/xstring.h"
#include "modules/features/FeatureSwitchTables.h"
#include "modules/features/Features.h"

class IFormManager;
struct FeatureSwitch;
struct FilingCheck;

// The feature-switch set: answers, for the return type whose table is
// selected, whether a feature is switched off, whether a form may be opened or
// printed, and whether the open return uses a feature whose filing or
// printing is stopped, and why. Names are matched in upper case, whatever
// case the caller uses. With no table selected nothing is switched off.
//
// The module host owns the one set as a member, sets the owner and registers
// the module lookup right after constructing it, and selects the table each
// time it starts loading a return type's federal module. User-interface
// thread only.
class DisabledFeatures : public Tax::Features {
public:
    // Finds a loaded module's form manager by module name ("FEDERAL", "CA"),
    // ignoring case; null when that module is not loaded. Registered by the
    // host so this library does not link the host.
    using ModuleLookup = std::function<IFormManager*(const char* moduleName)>;

    // The tables default to the program-wide ones; a test may pass its own
    // (not owned, must outlive the set).
    explicit DisabledFeatures(FeatureSwitchTables* tables = nullptr);

    void SetModuleLookup(ModuleLookup lookup) { lookup_ = std::move(lookup); }

    // Selects the table of return type 1 to 6; any other number selects none.
    void setReturnType(int returnType);

    // "W2IMPORT", spelled exactly so, is off for every return type as soon as
    // one is selected; other names answer the table's stopFeature.
    bool isFeatureDisabled(const Tax::xstring& name) const;
    bool isFeatureEnabled(const Tax::xstring& name) const { return !isFeatureDisabled(name); }
    // What the selected switch document says of the feature, without the
    // fixed W-2 rule above: the interview's W-2 import pages follow the
    // document, so a return type that leaves "W2IMPORT" on keeps them.
    bool isSwitchedOffByDocument(const Tax::xstring& name) const;

    // The form may not be opened (its name is in the no-view list).
    bool isFormDisabled(const Tax::xstring& formName) const;
    bool isFormEnabled(const Tax::xstring& formName) const { return !isFormDisabled(formName); }
    // The form may not be printed.
    bool isFormPrintDisabled(const Tax::xstring& formName) const;
    bool isFormPrintEnabled(const Tax::xstring& formName) const { return !isFormPrintDisabled(formName); }

    // The selected table marks the modules final for the year.
    bool isFinal() const;
    // Always false: nothing stops the program as a whole.
    bool isStopped() const { return false; }

    // The open return uses a feature whose filing (printing) is stopped. Each
    // call reads the fields afresh through the loaded modules.
    bool isEfileBlocked() const;
    bool isPrintBlocked() const;

    // Reason items (interview list mark-up) of every used feature whose filing
    // (printing) is stopped, in feature-name order; empty with no table.
    Tax::xstring getEfileStopReasons() const;
    Tax::xstring getPrintStopReasons() const;
    // The print reasons as one line: "Fed - reason," per reason.
    Tax::xstring getPrintStopSummary() const;

    // The notice callers show before opening a form of the no-view list.
    Tax::xstring GetNotFinalizedText() const { return notice_; }
    Tax::xstring GetFormMessage() const { return notice_; }

    // The selected table, or null.
    const FeatureSwitchTable* GetCurrentTable() const { return current_; }

private:
    bool featureInUse(const FeatureSwitch& entry) const;
    Tax::xstring featureStopReasons(const FeatureSwitch& entry) const;
    Tax::xstring checkReason(const FilingCheck& check) const;
    // Index (1-based) of the first copy of the check's form whose check field
    // holds a value; 0 when none does.
    int firstCopyWithValue(const FilingCheck& check) const;
    IFormManager* findFormManager(const Tax::xstring& formName) const;
    static Tax::xstring wrapReasonItem(const Tax::xstring& text);
    static Tax::xstring formatStopSummary(const Tax::xstring& text);

    Tax::xstring notice_;
    const FeatureSwitchTable* current_ = nullptr;
    FeatureSwitchTables* tables_;
    ModuleLookup lookup_;
};
