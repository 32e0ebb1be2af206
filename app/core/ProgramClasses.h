// The program's own classes behind the application object: the return
// document, the main frame and the client manager, each told how to reach
// the application, the module host and the return store.
#pragma once

#include <functional>

class CMainFrame;
class CTaxApp;

namespace ProgramClasses {

// Hands the document template's classes and the view classes to the
// application object; call before start-up (InitInstance). `makeFrame`
// makes the (not yet created) main frame, a CMainFrame when empty; its
// hooks are filled here either way.
void Install(CTaxApp& app, std::function<CMainFrame*()> makeFrame = {});

}  // namespace ProgramClasses
