// The program's own classes behind the application object: the return
// document, the main frame and the views, each told how to reach the
// application, the module host and the return store.
#pragma once

#include <functional>
#include <memory>

class CMainFrame;
class CTaxApp;
class ProgramAppServices;

namespace ProgramClasses {

// Hands the application object the program's classes; call before start-up
// (InitInstance). `makeFrame` makes the (not yet created) main frame, a
// CMainFrame when empty; its hooks are filled here either way. `services`
// answers for the frame, the views and the later subsystems (a test may
// pass one with an answer of its own).
void Install(CTaxApp& app, std::unique_ptr<ProgramAppServices> services, std::function<CMainFrame*()> makeFrame = {});
void Install(CTaxApp& app, std::function<CMainFrame*()> makeFrame = {});

}  // namespace ProgramClasses
