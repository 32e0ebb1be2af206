// The one QApplication of a Qt test program, and strict handling of modal dialogs.
#pragma once

#include <functional>

#include "platform/ui/DialogResponder.h"

namespace TestSupport {

// Creates the process's QApplication on first use (offscreen, see the test
// main) and returns. Call it from SetUpTestSuite or at the start of a test.
// The application it made ends after the program's last test, as the
// program's own main ends it: its end stops Qt's threads (the painting
// pool), which left to the process's exit run on while static objects go.
void EnsureQtApplication();

// A step run once before that application ends, the latest added first
// (the web engine's pages and profile).
void BeforeQtApplicationEnds(std::function<void()> step);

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
