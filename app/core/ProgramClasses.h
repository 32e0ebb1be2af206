// The program's own classes behind the application object: the return
// document, the main frame and the client manager, each told how to reach
// the application, the module host and the return store.
#pragma once

#include <functional>

class CMainFrame;
class CTaxApp;
struct MainFrameServices;

namespace ProgramClasses {

// Makes the (not yet created) main frame over the program's services.
using FrameMaker = std::function<CMainFrame*(const MainFrameServices& services)>;

// Hands the document template's classes and the view classes to the
// application object; call before start-up (InitInstance). `makeFrame`
// makes the main frame (a CMainFrame or a class derived from it), a
// CMainFrame when empty; either way it is built over ProgramFrameServices.
void Install(CTaxApp& app, FrameMaker makeFrame = {});

}  // namespace ProgramClasses
