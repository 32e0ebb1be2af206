// The interview view as the interview manager reaches it: the window that
// receives its notification, whether it is the frame's current view, and the
// set-up of a question's form copy.
#pragma once

#include <cstdint>

struct stQuestion;

class IInterviewView {
public:
    virtual ~IInterviewView() = default;
    virtual void OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam) = 0;
    // Whether the main frame's current view is the interview view.
    virtual bool IsCurrentView() const = 0;
    // Finds or creates the form copy the question works on and makes it the
    // manager's form record (used by the e-file alert walk).
    virtual void SetUpFormRec(stQuestion& question) = 0;
};
