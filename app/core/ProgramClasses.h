// The program's own classes behind the application object: the return
// document, the main frame and the client manager, each told how to reach
// the application, the module host and the return store.
#pragma once

class CTaxApp;

namespace ProgramClasses {

// Hands the document template's classes to the application object; call
// before start-up (InitInstance).
void Install(CTaxApp& app);

}  // namespace ProgramClasses
