// The program's answers to what its pages ask: the interview page's buttons
// (each to the owner its row names, app/pagerequests), navigations and links
// (decided by app/pagerequests, carried out here over the main view and the
// application object), the main view's commands that reach the application,
// and the browser services the default page calls and the HTML dialogs reach
// (module fields set by a page, the answer center's interview links).
#pragma once

#include <string>

#include "app/pagerequests/PageButtonRouter.h"

class CTaxApp;
class CTaxView;

namespace ProgramPageRequests {

// A page button to the owner its row names; a row whose owner is missing
// tells the user its function is not available yet and logs the role it
// waits for; a name of no row is logged.
void OnPageButton(const PageRequests::PageButtonRouter<CTaxView>& buttons, CTaxView& view, const std::string& name,
                  const std::string& script);
// A navigation of the page: 0 the browser navigates, 1 cancelled.
int OnNavigation(CTaxApp& app, CTaxView& view, const std::string& url, bool inFrame);
int OnLink(CTaxApp& app, CTaxView& view, const std::string& link);
// The view's commands that reach the application and the return; true when
// the command was one of them.
bool OnViewCommand(CTaxApp& app, CTaxView& view, int command);

// A help link of a page or dialog ("topic:BOOK/topic", a help address, a
// glossary term) to the program's help.
void OpenHelpLink(const std::string& link);

// The page calls' and the HTML dialogs' services, over the application.
void InstallBrowserServices(CTaxApp& app);

}  // namespace ProgramPageRequests
