/*
 * Creates the QApplication on demand and ties its end to the end of the test run. The first
 * EnsureQtApplication call also registers an environment whose TearDown runs the queued steps,
 * then the framework's own end steps, and deletes the application last. Separately, a static
 * initialiser installs the strict dialog responder, which RealModalDialogs lifts for its lifetime.
 */
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/ui/ApplicationEnd.h"
#include "platform/ui/Dialog.h"

namespace TestSupport {

namespace {

class StrictResponder : public platform::ui::DialogResponder {
public:
    std::optional<int> Answer(platform::ui::Dialog& dialog) override
    {
        ADD_FAILURE() << "Unscripted modal dialog: " << dialog.DialogName();
        return std::nullopt;
    }
};

// Every test program that links the Qt helpers starts strict.
const bool strictInstalled = [] {
    // A responder that is already set stays in place.
    if (!platform::ui::GetDialogResponder()) platform::ui::SetDialogResponder(&StrictDialogResponder());
    return true;
}();

std::vector<std::function<void()>>& EndSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

class ApplicationEnd : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (!QCoreApplication::instance()) return;  // a test ended it itself
        // Each step leaves the list before it runs, so a step may queue another, which then runs
        // next.
        for (auto& steps = EndSteps(); !steps.empty();) {
            const std::function<void()> step = std::move(steps.back());
            steps.pop_back();
            step();
        }
        platform::ui::RunApplicationEndSteps();
        delete QCoreApplication::instance();
    }
};

}  // namespace

platform::ui::DialogResponder& StrictDialogResponder()
{
    static StrictResponder responder;
    return responder;
}

void EnsureQtApplication()
{
    (void)strictInstalled;
    if (QApplication::instance()) return;
    // The final 0 keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tax_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
}

void BeforeQtApplicationEnds(std::function<void()> step)
{
    EndSteps().push_back(std::move(step));
}

RealModalDialogs::RealModalDialogs() : previous_(platform::ui::SetDialogResponder(nullptr)) {}

RealModalDialogs::~RealModalDialogs()
{
    platform::ui::SetDialogResponder(previous_);
}

}  // namespace TestSupport
