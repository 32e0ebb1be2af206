/*
 * Repeats the account window and the firm choice until the session is bound, the user gives up, an
 * update is required or the client is offline. Each round stores the new token in the client
 * before PrepApiLogin uses that client for its calls.
 */
#include "clientmgr/signin/PrepSignInLoop.h"

#include "clientmgr/signin/PrepApiLogin.h"
#include "online/prep/PrepApiClient.h"

int PrepSignInLoop::ShowSignIn(PrepApiClient& client, int reason, const std::string& year)
{
    client.clearToken();
    if (client.isOffline()) return kPrepSignInOffline;
    // A session that has a user is being signed in again: the same user,
    // and the firm and preparer it had.
    const std::string expectedUser = client.getUserName();
    // Fixed before the loop: setSessionToken stores a user name in the first round, yet a new
    // session's second round must still accept any user.
    const bool again = !expectedUser.empty();
    const int previousFirm = client.getFirmID();
    const int previousPreparer = client.getPreparerID();
    while (!client.isOffline()) {
        std::string token;
        std::string userName;
        const int account = windows_.ShowAccount(reason, again ? expectedUser : std::string(), token, userName);
        if (account == kAccountCancelled) {
            windows_.Abandoned(client);
            return kPrepSignInAbandoned;
        }
        if (account != kAccountSignedIn) continue;
        client.setSessionToken(token, userName);
        PrepApiLogin login(client, year);
        if (again) login.setPrevious(previousFirm, previousPreparer);
        windows_.ShowFirmChoice(login);
        if (login.getResult() == PrepApiLogin::kSignedIn) {
            client.setSessionIds(login.getFirmID(), login.getPreparerID());
            return kPrepSignedIn;
        }
        // A cancelled or failed firm choice matches neither test, so the account window opens
        // again.
        if (login.getResult() == PrepApiLogin::kUpdateRequired) {
            client.goOffline();
            return kPrepSignInUpdateRequired;
        }
    }
    return kPrepSignInOffline;
}
