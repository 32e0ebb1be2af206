// What the refund box of the interview view and the navigation bar's refund
// meter show: the federal and state refund or balance due, read from the
// modules' named values. The readings are a plain record so both displays
// can be worked out (and tested) without a loaded return.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTaxModule;
class CTaxModuleManager;

namespace Refund {

// One loaded module as the displays see it.
struct ModuleReading {
    bool federal = false;
    bool state = false;
    bool active = false;
    std::string name;           // the module name ("FEDERAL", "CA", "District of Columbia" ...)
    std::int64_t amount = 0;    // "RefundOwe" in cents: positive a refund, negative owed
    bool showStateRefund = true;  // named integer "ShowStateRefund" (business returns)
};

// Everything one pass of either display reads.
struct Readings {
    std::vector<ModuleReading> modules;  // positions 1.. in order
    int activeModuleCount = 0;
    int returnType = 0;             // Tax::ReturnType
    bool showFederalRefund = true;  // federal named integer "ShowFedRefund"
    bool preferenceOn = true;       // the preparer's refund indicator preference
    bool clientManagerCurrent = false;
    std::string currentModule;      // module of the form on screen ("" none)
    bool addStateDisabled = false;  // feature "ADDSTATE" switched off
    bool federalLoaded = false;
    std::string prevState;          // federal named text "PrevState"
    std::int64_t planAmount = 0;    // federal named amount "stPlanRefOwe"
    int planShowRefund = 0;         // federal named integer "ShowRef"

    bool IsBusiness() const;
    bool Is1041() const;
    bool Is1040() const;
};

// What one reading of the modules rested on: the host's figures generation
// (CTaxModuleManager::GetFiguresGeneration), which stands for every value
// the modules give, and what the display adds of its own.
struct ReadingKey {
    std::uint64_t figures = 0;
    int returnType = 0;
    int currentModuleIndex = 0;  // module of the form the view shows (0: none)
    bool preferenceOn = true;
    bool clientManagerCurrent = false;
    bool operator==(const ReadingKey&) const = default;
};

// Keeps a display from reading the modules on an idle pass that changed
// nothing it shows: a pass is due only when its key differs from the one
// of the last reading (the first pass always is).
class ReadingGate {
public:
    // Whether to read; a due key is remembered as read.
    bool Due(const ReadingKey& key);
    // The passes that were due: the readings taken.
    int Count() const { return count_; }

private:
    std::optional<ReadingKey> last_;
    int count_ = 0;
};

// Reads the modules of the host. currentModule is the module of the form
// the current view shows.
Readings ReadModules(CTaxModuleManager& host, int returnType, const std::string& currentModule);

// The module name its form manager gives ("FEDERAL", "CA"); "" without one.
std::string ModuleName(const CTaxModule& module);

// "$1,234": whole dollars with thousands separators, cents dropped.
std::string AmountText(std::int64_t cents);

// One button of the box.
struct ButtonText {
    std::string caption;
    std::string value;
    bool enabled = true;
    bool operator==(const ButtonText&) const = default;
};

// The interview view's two buttons. The box remembers what it shows and
// writes a caption only when an amount or a name changed, so repeated
// passes do not make it flicker. The federal button is blank and disabled
// while the client manager is current and on a business return (not a 1041)
// whose module's "ShowFedRefund" is 0.
class RefundBox {
public:
    // One pass; answers whether a text changed.
    bool Update(const Readings& in);

    const ButtonText& Federal() const { return federal_; }
    const ButtonText& State() const { return state_; }
    const std::string& StateName() const { return stateName_; }

private:
    std::int64_t lastFederal_ = -1;
    std::int64_t lastState_ = -1;
    std::string stateName_;
    int flag_ = 1;  // active module count when the federal button was last written
    // Whether the federal button shows lastFederal_: false at first and
    // after the line was hidden, so the next shown pass writes it.
    bool federalWritten_ = false;
    ButtonText federal_;
    ButtonText state_;
};

// The navigation bar's meter: a small HTML table of the same figures,
// rendered again only when one of them changed.
class RefundMeter {
public:
    // One pass while the meter may show (forms explorer current, preference
    // on): the page to render, or nothing when nothing changed.
    std::optional<std::string> Refresh(const Readings& in);
    const std::string& LastStateName() const { return lastStateName_; }

private:
    std::int64_t lastFederal_ = -1;
    std::int64_t lastState_ = -1;
    std::string lastStateName_;
    int lastActiveCount_ = 1;
    int lastReturnType_ = 0;
    int federalDisplay_ = 1;
    int stateRows_ = 2;  // neither 0 nor 1: the first pass counts as a change
    std::string fedLabel_, stateLabel_, fedAmount_, stateAmount_;
};

// Whether a state code of the previous-state planner has an income tax
// estimate (the box's list; the meter leaves out AK).
bool IsPlannerState(const std::string& code, bool includeAlaska);

}  // namespace Refund
