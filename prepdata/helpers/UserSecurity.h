// The current user's rights, read anew on every check: online the session
// preparer's security record, locally the program user's rights while the
// firm preferences ask for users and passwords (security type 2).
#pragma once

#include "practice/records/UserRights.h"

namespace PrepHelpers {

// Not in force (every right granted) while the preparer storage is not set
// up, locally under any other security type, and online for a session with
// a firm and no preparer.
Tax::PrepUserSecurity GetPrepUserSecurity();
// Whether the current user holds `right` (0..16); with `showMessage` a
// refusal is explained to the user.
bool CheckPrepUserRight(int right, bool showMessage);

}  // namespace PrepHelpers
