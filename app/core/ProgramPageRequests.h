// The program's answers to what its pages ask: the interview page's buttons,
// navigations and links (decided by app/pagerequests, carried out here over
// the main view and the application object), and the browser services the
// default page calls and the HTML dialogs reach (module fields set by a page,
// the answer center's interview links).
#pragma once

class CTaxApp;

namespace ProgramPageRequests {

// After the e-file road is installed: its buttons stay its own.
void Install(CTaxApp& app);

}  // namespace ProgramPageRequests
