/*
 * Posts the account's name and password as JSON and turns the answer into a Reply. SignIn builds
 * the body, sends it in one exchange and hands the response text to ReadReply, which alone decides
 * acceptance. A hook shared by the whole process sits between the two outcomes: after an accepted
 * reply it runs with the typed credentials, before SignIn returns to its caller.
 */
#include "clientmgr/signin/AccountSignIn.h"

#include <json/json.h>

#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"

namespace AccountSignIn {

namespace {

constexpr std::uint32_t kReceiveTimeoutMs = 30000;

}  // namespace

// Starts from a Reply that is not signed in, so each early return leaves the user name and token
// empty and carries only the message.
Reply ReadReply(const std::string& body)
{
    Reply reply;
    const Tax::JsonDocument document(body);
    const Json::Value& root = document.Root();
    // The object test must come before the member lookups below, because looking up a name in a
    // JSON array or number is an error in JsonCpp.
    if (document.HasError() || !root.isObject()) {
        reply.message = kRefusedText;
        return reply;
    }
    // A missing member reads as null and so, like a number or a nested object, becomes an empty
    // string. A token sent as 123 is therefore refused.
    const auto text = [&root](const char* name) {
        return root[name].isString() ? root[name].asString() : std::string();
    };
    if (text("status") != "success" || text("token").empty() || text("username").empty()) {
        reply.message = kRefusedText;
        return reply;
    }
    reply.signedIn = true;
    reply.userName = text("username");
    reply.token = text("token");
    return reply;
}

namespace {

// The function-local static is built at first use, so a hook can be set during start-up whatever
// the order of static initialisation.
SignedInHook& SignedIn()
{
    static SignedInHook hook;
    return hook;
}

}  // namespace

SignedInHook SetSignedInHook(SignedInHook hook)
{
    SignedInHook previous = std::move(SignedIn());
    SignedIn() = std::move(hook);
    return previous;
}

Reply SignIn(const std::string& userName, const std::string& password)
{
    Json::Value request(Json::objectValue);
    request["UserName"] = userName;
    request["Password"] = password;
    const std::string body = Tax::JsonDocument(request).ToString();

    ServerBuilder server(Service::ServerQuorin);
    OnlineHttp::RequestLimits limits;
    limits.maxBodyBytes = kMaxReplyBytes;
    // Always TLS, whatever scheme an address override names: the password
    // never goes out in the clear.
    mfcUtils::mfcSendHttpRequest exchange(true, server.getHost(), kAccountPath, body.data(),
                                          static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                          "Content-Type:application/json\r\nAccept:application/json\r\n",
                                          server.getPort(), kReceiveTimeoutMs, -1, limits);
    const int status = exchange.getStatusCode();
    // Status 0 means no HTTP answer came, which is told apart from a refusal. Any other status, an
    // error status included, goes on to have its body read.
    if (status == 0) {
        Tax::Log(2, ("AccountSignIn::SignIn the service could not be reached, error " +
                     std::to_string(exchange.getErrorCode()))
                        .c_str());
        Reply reply;
        reply.message = kUnreachableText;
        return reply;
    }
    Reply reply = ReadReply(exchange.getResponse());
    if (!reply.signedIn) Tax::Log(2, ("AccountSignIn::SignIn refused, status " + std::to_string(status)).c_str());
    // An empty std::function throws when called, so the hook is tested first.
    if (reply.signedIn && SignedIn()) SignedIn()(userName, password);
    return reply;
}

}  // namespace AccountSignIn
