// The walks of the navigation history behind Back, Forward, the return to
// the interview and the forms view: which entries may still be reopened
// (their module loaded, active and under the same name, their copy still
// there) and where each walk stops. Logic only; the program reopens the
// entry it is given.
#pragma once

#include <string>

class CTaxModuleManager;
class InterviewManager;
struct InterviewHistoryEntry;
struct stQuestion;

namespace HistoryWalk {

// Entry kinds besides the interview manager's own (1 form, 2 question, 64
// form with creation flags).
constexpr int kRestoredFormCopy = 4;
constexpr int kClientManager = 16;
constexpr int kReport = 32;

// The title that marks a welcome-back entry (compared on its first 22
// characters), which Back passes over.
constexpr const char* kWelcomeBackTitle = "Welcome Back to Quorin";

// Whether the entry can be reopened by Back and Forward.
bool IsUsable(CTaxModuleManager& host, const InterviewHistoryEntry& entry);

// A question that may not be left backwards: the e-file status and upload
// pages, or one whose controls switch Back off ("-ID_BACK").
bool BlocksBack(const stQuestion& question);

struct Move {
    bool blocked = false;   // Back may not leave the question at the position
    int position = 0;       // where the history position goes
    bool usable = false;    // the entry there can be reopened
};

// Back from the history position: the entries passed over are the unusable
// ones and the welcome-back pages. `current` (may be null) is the question
// on screen, whose controls stand for those of the entry at the position.
Move Back(const InterviewManager& manager, CTaxModuleManager& host, const stQuestion* current);
// Forward: the next usable entry; with none the position goes to the last
// entry and nothing is reopened.
Move Forward(const InterviewManager& manager, CTaxModuleManager& host);

// Back is enabled while the position is not the first entry; Forward while
// a later entry exists, unless that one is a form copy with creation flags
// whose copy is gone.
bool CanGoBack(const InterviewManager& manager);
bool CanGoForward(const InterviewManager& manager, CTaxModuleManager& host);

// The newest question before the history position that can still be
// shown; -1 when there is none.
int NewestUsableQuestion(const InterviewManager& manager, CTaxModuleManager& host);
// The newest form entry whose copy can be opened in the forms view; -1
// when there is none.
int NewestOpenableForm(const InterviewManager& manager, CTaxModuleManager& host);

}  // namespace HistoryWalk
