// The one QApplication of a Qt test program, and strict handling of modal dialogs.
#pragma once

#include "platform/ui/DialogResponder.h"

namespace TestSupport {

// Creates the process's QApplication on first use (offscreen, see the test
// main) and returns. Call it from SetUpTestSuite or at the start of a test.
void EnsureQtApplication();

// The responder in place whenever no DialogScript is alive: a modal dialog of
// the framework fails the current test and ends unshown with -1.
platform::ui::DialogResponder& StrictDialogResponder();

// For the life of the object, framework dialogs really show (for tests of
// the modal loop itself, which must end the dialog on their own).
class RealModalDialogs {
public:
    RealModalDialogs();
    ~RealModalDialogs();
    RealModalDialogs(const RealModalDialogs&) = delete;
    RealModalDialogs& operator=(const RealModalDialogs&) = delete;

private:
    platform::ui::DialogResponder* previous_;
};

}  // namespace TestSupport
