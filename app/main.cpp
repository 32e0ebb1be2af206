// The program: the Qt application, the prompt handler, then the application
// object's start-up, message loop and shutdown.
//
// --benchmark-first-paint ends the run right after the main frame has painted
// for the first time (the start-up benchmark times the whole process); it
// answers 3 when start-up ended without a paint.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/core/CTaxApp.h"
#include "platform/qt/QtPromptHandler.h"
#include "platform/ui/FrameWindow.h"

#ifdef QUORIN_WITH_FRAME
#include "app/core/StartupObjects.h"
#include "app/frame/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/document/CTaxDoc.h"
#endif

namespace {

constexpr const char* kFirstPaintSwitch = "--benchmark-first-paint";

// Quits the message loop once the main frame has painted.
class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done && event->type() == QEvent::Paint) {
            auto* frame = static_cast<QWidget*>(theApp.GetMainWnd());
            if (frame && watched == frame) {
                done = true;
                platform::ui::Application::PostQuitMessage(0);
            }
        }
        return false;
    }
    bool Painted() const { return done; }

private:
    bool done = false;
};

#ifdef QUORIN_WITH_FRAME
// The document template's classes: the return document, the main frame and
// the client manager, each told how to reach the application object.
void SetProgramClasses()
{
    theApp.SetDocumentClasses(
        [] {
            auto document = std::make_unique<CTaxDoc>(&theModuleManager, &theDataManager);
            CTaxDoc::Hooks hooks;
            hooks.switchProduct = [](int returnType) { return theApp.SwitchProduct(returnType); };
            hooks.updateTitle = [] {
                if (platform::ui::FrameWindow* frame = theApp.GetMainWnd()) frame->OnUpdateFrameTitle(true);
            };
            document->SetHooks(std::move(hooks));
            return std::unique_ptr<platform::ui::Document>(std::move(document));
        },
        []() -> platform::ui::FrameWindow* {
            auto* frame = new CMainFrame;
            CMainFrame::Hooks& hooks = frame->GetHooks();
            hooks.getWindowTitle = [] {
                std::string title;
                return theApp.GetWindowTitle(title);
            };
            hooks.getAutoSave = [] { return theApp.autoSave != 0; };
            hooks.setAutoSave = [](bool on) { theApp.autoSave = on ? 1 : 0; };
            hooks.isFederalLoaded = [] { return theModuleManager.GetFederalModule() != nullptr; };
            return frame;
        },
        [](QWidget* parent) -> platform::ui::View* { return new CClientManager(parent); });
    theApp.SetAppActiveTest([] {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        return frame && frame->IsAppActive();
    });
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt(argc, argv);

    std::vector<std::string> arguments;
    bool firstPaintOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == kFirstPaintSwitch)
            firstPaintOnly = true;
        else
            arguments.emplace_back(argv[i]);
    }
    // A timed run never waits for a user: its prompts get the batch answers.
    if (!firstPaintOnly) platform::InstallQtPromptHandler();
    theApp.ParseCommandLine(arguments);
#ifdef QUORIN_WITH_FRAME
    SetProgramClasses();
#endif

    FirstPaintWatcher watcher;
    if (firstPaintOnly) qt.installEventFilter(&watcher);
    const int code = theApp.Execute();
    qt.removeEventFilter(&watcher);
    // A benchmark run that never painted did not measure start-up.
    if (firstPaintOnly && !watcher.Painted()) return 3;
    return code;
}
