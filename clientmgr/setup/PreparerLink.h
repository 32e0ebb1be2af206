// Linking the signed-in account of an online practice to one of its
// preparers ("Preparer/InviteSelf"), and the e-mail invitation of a
// preparer ("Preparer/SendPreparerInvite").
#pragma once

#include <string>

class PrepApiClient;

namespace Setup {

inline constexpr const char* kLinkRefusedText = "Your Quorin account could not be assigned to this preparer.";

// Links the session's account to the preparer; on success the session is
// that preparer. A session already linked to another preparer is never
// linked again (true when it already is this one). The service's refusal
// text goes to `refusal` (its message, else kLinkRefusedText).
bool InviteSelf(PrepApiClient& client, int preparerId, std::string* refusal = nullptr);

}  // namespace Setup
