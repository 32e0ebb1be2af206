// Small questions about the practice's data that the preparer edition's
// windows share: a preparer's name and key, the return and payment statuses,
// the client manager's filter, the claim on the master information, two
// preference shortcuts, the preparer's country as the return stores it, and
// the online practice's desktop log. Each opens the store it needs through
// its factory for the length of the call and names itself as the caller.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "practice/records/ClientRec.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/online/DesktopLog.h"

class CTaxModuleManager;

namespace PrepHelpers {

// First-name-first: "First M Last" (the initial and its blank only when
// there is one; nothing trimmed). Otherwise "Last, First M" trimmed of
// blanks, tabs and line ends.
std::string FormatPersonName(const std::string& first, const std::string& middle, const std::string& last,
                             bool firstNameFirst);
std::string FormatPrepName(const Tax::PreparerRec& preparer, bool firstNameFirst);
// The preparer the open return names (PrepFName, PrepMName, PrepLName);
// empty when all three are.
std::string GetPrepNameFromReturn(CTaxModuleManager& host, bool firstNameFirst);
// Empty when the preparer is not found.
std::string GetPrepName(int preparerId, bool firstNameFirst);

// The first preparer whose FullName is `name` exactly; online the inactive
// preparers are searched too. -1 when none.
int GetPrepKey(const std::string& name);
// The same, comparing with the last-name-first form of each preparer.
int GetPrepKeyNormalizePrepNames(const std::string& name);
// The preparer a return's names give, read last name first ("Lee, Pat"),
// as Tax::FindPreparerNamed finds him among the active preparers, then
// online among the deactivated ones. -1 when none.
int GetReturnPrepKey(const std::string& name);
// Another preparer than `preparerId` has the name, letter case ignored.
bool PrepNameExists(const std::string& name, int preparerId);

// A local practice's only preparer becomes the current login's default
// without asking: there is nothing to choose. True when it did; false for
// none or several (the user chooses) or when the store refused.
bool TakeOnlyPreparer(const std::vector<Tax::PreparerRec>& preparers, const std::string& caller);
// The same over the practice's list; online false at once (the session
// names its preparer).
bool TakeOnlyPreparer(const std::string& caller);

// The status named `text` (letter case ignored), else the first status,
// else -1.
int findReturnStatusByText(const std::string& text);
int findPayStatusByText(const std::string& text);
// A known id unchanged; else the last status named "New Return" / "Not
// Paid", else the first status, else -1.
int fixReturnStatus(int id);
int fixPayStatus(int id);

// The client manager's filter: a non-zero return type the client's must
// equal, a preparer other than -1 the client's must be, and a non-empty EFIN
// that the first preparer of `preparers` with the client's preparer id must
// have exactly.
bool ClientMatchesFilter(const Tax::ClientRec& client, int preparerFilter, int returnTypeFilter,
                         const std::string& efinFilter, const std::vector<Tax::PreparerRec>& preparers);

// The clients that pass the client manager's filter (return type, preparer,
// EFIN of the preference cache's client-manager preferences), in order.
std::vector<Tax::ClientRec> filterClientList(const std::vector<Tax::ClientRec>& clients);

// Claims the master information for this user; a claim held by another user
// is taken over only when the user says so. Nested claims of this program
// share one; the last check-in clears the holder.
bool checkOutMasterInfo();
bool checkInMasterInfo();
// The claims this program holds (tests and the windows that nest them).
int MasterInfoClaimCount();

extern const char* const kMasterInfoOpenedWarning;
extern const char* const kMasterInfoActivity;

int ShowRefundOweIndicator();
int ShowRefundChangedWarning();

// The preparer's country as a value of the federal choice field
// PrepForeignCountry: a choice's label becomes its value; a value, an empty
// text or a text the list does not know stays.
std::string ConvertPrepForeignCountry(CTaxModuleManager& host, const std::string& country);

}  // namespace PrepHelpers
