#include "imports/donations/DonationSignIn.h"

#include <json/json.h>

#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/access/FormLocator.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"

namespace DonationImport {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)";

}  // namespace

SignInReply SignIn(const std::string& user, const std::string& password, const DonationServiceImport::Options& options)
{
    Json::Value request(Json::objectValue);
    for (const char* name : {"Username", "Password", "RemoteIp", "AppServer", "SourceCode", "AdTracking", "VoucherCode"})
        request[name] = "";
    request["Username"] = user;
    request["Password"] = password;
    const std::string body = Tax::JsonDocument(request).ToString();

    ServerBuilder server(Service::ServerDALogin);
    mfcUtils::mfcSendHttpRequest exchange(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                          static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                          "Content-Type:application/json\r\nAccept:application/json\r\n",
                                          server.getPort(), static_cast<std::uint32_t>(options.receiveTimeoutMs), -1,
                                          options.limits);
    SignInReply reply;
    reply.status = exchange.getStatusCode();
    const std::string text = exchange.isOk() ? exchange.getResponse() : std::string();
    if (text.empty())
        return reply;
    // An unreadable reply leaves the token empty; the import then fails.
    const Tax::JsonDocument document(text);
    const Json::Value& root = document.Root();
    if (root.isObject()) {
        if (root["Token"].isString())
            reply.token = root["Token"].asString();
        if (root["UserID"].isInt())
            reply.userId = root["UserID"].asInt();
    }
    reply.ok = !reply.token.empty();
    return reply;
}

Result SignInAndImport(CTaxModuleManager* host, const std::string& user, const std::string& password, int overwrite,
                       const DonationServiceImport::Options& options)
{
    Result result;
    const SignInReply signIn = SignIn(user, password, options);
    if (!signIn.ok) {
        result.outcome = signIn.status == 400 ? Outcome::LoginFailed : Outcome::Failed;
        result.detail = "the donation service's sign-in failed (status " + std::to_string(signIn.status) + ")";
    } else {
        DonationServiceImport import(host, kUserAgent, signIn.userId, signIn.token, overwrite, 0, options);
        int count = 0;
        std::int64_t total = 0;
        if (import.Import(count, total) != 0) {
            result.outcome = Outcome::Failed;
            result.detail = import.LastError();
        } else {
            result.outcome = count == 0                          ? Outcome::Empty
                             : count > DonationServiceImport::kEventLimit ? Outcome::EventLimit
                                                                          : Outcome::Success;
        }
    }
    if (!result.detail.empty())
        Tax::Log(2, ("DonationImport::SignInAndImport " + result.detail).c_str());
    result.message = OutcomeMessage(result.outcome);
    if (result.outcome == Outcome::Failed && !result.detail.empty())
        result.message += "\n\n" + result.detail;
    return result;
}

std::string OutcomeMessage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Success:
        return "Congratulations, you have successfully imported your 2016 Donation Events. Please review your data "
               "carefully.";
    case Outcome::EventLimit:
        return "You've reached the maximum number of donations. Only the first 45 donations will be imported into "
               "your return. Please ensure your donations are listed by donation event, not individual item. You may "
               "either edit what's currently been imported into your return or fix the events with the donation "
               "service and re-import. Cash donations are not subject to the 45 event limit and have been "
               "imported.\n\nExample: On 9/1, you donated clothing and books to Goodwill. This would be a single "
               "donation event (same place, same date), regardless of how many items you are donating at the time.";
    case Outcome::LoginFailed:
        return "I'm sorry, your import was not successful, no Donation events were imported: Invalid Credentials";
    case Outcome::Empty:
        return "The account you're importing does not have any Cash or Non-Cash donation events.  Please review your "
               "donations with the donation service:  Import aborted.";
    case Outcome::Failed:
        break;
    }
    return "I'm sorry, your import was not successful, no Donation events were imported: Failed Import";
}

bool HasPriorImport(CTaxModuleManager* host)
{
    return FormLocator(host, "USWSCHAPRINT", 1, true).HasValue("CkDonationImport", 0);
}

}  // namespace DonationImport
