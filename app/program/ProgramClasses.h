// The program's own classes behind the application object: the return
// document, the main frame and the views, each told how to reach the
// application, the module host and the return store.
#pragma once

#include <functional>
#include <memory>

class CMainFrame;
class CTaxApp;
struct MainFrameServices;
class ProgramAppServices;

namespace ProgramClasses {

// Makes the (not yet created) main frame over the program's services.
using FrameMaker = std::function<CMainFrame*(const MainFrameServices& services)>;

// Hands the application object the program's classes; call before start-up
// (InitInstance). `makeFrame` makes the main frame (a CMainFrame or a class
// derived from it), a CMainFrame when empty; either way it is built over
// ProgramFrameServices. `services` answers for the views and the later
// subsystems (a test may pass one with an answer of its own).
void Install(CTaxApp& app, std::unique_ptr<ProgramAppServices> services, FrameMaker makeFrame = {});
void Install(CTaxApp& app, FrameMaker makeFrame = {});

}  // namespace ProgramClasses
