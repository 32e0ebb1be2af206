// The account sign-in of the online practice: the user name and password
// posted as a JSON body over verified TLS to the program's web service
// (service 1, its address override honoured) at kAccountPath; the reply
// names the status, the user and the token. The password travels only in
// that body: it is never logged, kept or shown.
#pragma once

#include <functional>
#include <string>

namespace AccountSignIn {

inline constexpr const char* kAccountPath = "/account/signin";
// The most bytes of a reply read: a token and a few names.
inline constexpr std::size_t kMaxReplyBytes = 64u * 1024u;

struct Reply {
    bool signedIn = false;
    std::string userName;
    std::string token;
    // Why it failed, for the user; empty on success.
    std::string message;
};

inline constexpr const char* kRefusedText = "The user name or password is not right. Please try again.";
inline constexpr const char* kUnreachableText =
    "The Quorin sign-in service cannot be reached. Please check your internet connection and try again.";

Reply SignIn(const std::string& userName, const std::string& password);

// Told the user name as typed and the password after each accepted sign-in
// (the offline credentials are kept from it); null for none. Returns the
// previous one.
using SignedInHook = std::function<void(const std::string& userName, const std::string& password)>;
SignedInHook SetSignedInHook(SignedInHook hook);

// The reply's body read: {"status": "success", "username", "token"}; any
// other form is a refusal.
Reply ReadReply(const std::string& body);

}  // namespace AccountSignIn
