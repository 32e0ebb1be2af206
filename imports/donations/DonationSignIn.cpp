/*
 * Signs a user in to the donation service, runs the import with the token received, and words the
 * outcome for the user and the page. SignInAndImport leads: SignIn posts the request as JSON and
 * reads the reply, and only with a token is a DonationServiceImport built and run. The sign-in's
 * status and the importer's count are reduced to one Outcome, from which OutcomeMessage and
 * ResultsCall make their texts. Nothing is kept here between calls; what lasts is the mark in the
 * return that HasPriorImport reads.
 */
#include "imports/donations/DonationSignIn.h"

#include <json/json.h>

#include <charconv>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "html/browser/DataFrame.h"
#include "modules/access/FormLocator.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"

std::string DonationSignInRequest::ToJson() const
{
    // Written by hand: a JSON object of the library would sort the members.
    const std::pair<const char*, const std::string*> members[] = {
        {"Username", &Username},     {"Password", &Password},     {"RemoteIp", &RemoteIp},
        {"AppServer", &AppServer},   {"SourceCode", &SourceCode}, {"AdTracking", &AdTracking},
        {"VoucherCode", &VoucherCode}};
    std::string text = "{";
    for (const auto& [name, value] : members) {
        // A length above 1 means a member already follows the opening brace, so the first one gets
        // no comma.
        if (text.size() > 1) text += ",";
        // The library's quoting escapes quotes and backslashes, so a password holding them cannot
        // break the JSON.
        text += std::string("\"") + name + "\":" + Json::valueToQuotedString(value->c_str());
    }
    return text + "}";
}

// Takes a member only when it has the expected JSON type; otherwise the reply keeps its default. A
// UserID sent as the string "12" is passed over, not converted.
DonationSignInReply DonationSignInReply::Read(const std::string& text)
{
    DonationSignInReply reply;
    const Tax::JsonDocument document(text);
    const Json::Value& root = document.Root();
    // Looking up members by name needs an object, so text that holds anything else gives a reply
    // of defaults.
    if (!root.isObject()) return reply;
    const auto text_of = [&](const char* name, std::string& to) {
        if (root[name].isString()) to = root[name].asString();
    };
    const auto int_of = [&](const char* name, int& to) {
        if (root[name].isInt()) to = root[name].asInt();
    };
    text_of("Token", reply.Token);
    int_of("UserID", reply.UserID);
    int_of("DefaultInstanceID", reply.DefaultInstanceID);
    if (root["InstanceYear"].isInt64()) reply.InstanceYear = root["InstanceYear"].asInt64();
    text_of("InstanceName", reply.InstanceName);
    int_of("DefaultDataVersionID", reply.DefaultDataVersionID);
    text_of("ApplicationVersion", reply.ApplicationVersion);
    int_of("OtherID", reply.OtherID);
    if (root["CheckForDataImport"].isBool()) reply.CheckForDataImport = root["CheckForDataImport"].asBool();
    return reply;
}

namespace DonationImport {

namespace {

// Sent with the export requests only; the sign-in request sets no user agent among its headers.
constexpr const char* kUserAgent = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)";

}  // namespace

SignInReply SignIn(const std::string& user, const std::string& password, const DonationServiceImport::Options& options)
{
    // Only the name and password are filled in; the other members go out with their defaults.
    DonationSignInRequest request;
    request.Username = user;
    request.Password = password;
    const std::string body = request.ToJson();

    ServerBuilder server(Service::ServerDALogin);
    mfcUtils::mfcSendHttpRequest exchange(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                          static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                          "Content-Type:application/json\r\nAccept:application/json\r\n",
                                          server.getPort(), static_cast<std::uint32_t>(options.receiveTimeoutMs), -1,
                                          options.limits);
    SignInReply reply;
    // Kept before the early return, since SignInAndImport needs the status of a failed sign-in to
    // choose the outcome.
    reply.status = exchange.getStatusCode();
    const std::string text = exchange.isOk() ? exchange.getResponse() : std::string();
    if (text.empty())
        return reply;
    // An unreadable reply leaves the token empty; the import then fails.
    const DonationSignInReply read = DonationSignInReply::Read(text);
    reply.token = read.Token;
    reply.userId = read.UserID;
    // The token alone decides: a reply that arrives well but carries no token is still a failed
    // sign-in.
    reply.ok = !reply.token.empty();
    return reply;
}

// Builds the script call for the page. The argument comes from fixed words, so it needs no
// escaping; EventLimit gives showDAImportResults("SUCCESS 45"); with the limit written out, so it
// must change along with kEventLimit.
std::string ResultsCall(Outcome outcome)
{
    const char* result = "FAIL";
    switch (outcome) {
    case Outcome::Success: result = "SUCCESS"; break;
    case Outcome::EventLimit: result = "SUCCESS 45"; break;
    case Outcome::LoginFailed: result = "LOGINFAIL"; break;
    case Outcome::Empty: result = "EMPTY"; break;
    case Outcome::Failed: break;
    }
    return std::string("showDAImportResults(\"") + result + "\");";
}

// The whole text must be a number that fits an int: "1" gives 1, while empty text, "1x" and " 1"
// give 0. Unclear input thus keeps what an earlier import brought, as 0 means no overwriting.
int PostedOverwrite(const std::string& posted)
{
    int value = 0;
    const auto [end, error] = std::from_chars(posted.data(), posted.data() + posted.size(), value);
    return error == std::errc() && end == posted.data() + posted.size() ? value : 0;
}

std::string PageStartFrame(CTaxModuleManager* host)
{
    return Html::DataFrameDocument(Html::DataFrameForm(
        {{"priorImport", Html::DataFrameFlag(HasPriorImport(host))}, {"taxYear", kTaxYear}, {"enabled", "1"}}));
}

Result SignInAndImport(CTaxModuleManager* host, const std::string& user, const std::string& password, int overwrite,
                       const DonationServiceImport::Options& options)
{
    Result result;
    const SignInReply signIn = SignIn(user, password, options);
    if (!signIn.ok) {
        // Only status 400 is reported as wrong credentials. Status 0, a server error or a reply
        // without a token becomes Failed.
        result.outcome = signIn.status == 400 ? Outcome::LoginFailed : Outcome::Failed;
        result.detail = "the donation service's sign-in failed (status " + std::to_string(signIn.status) + ")";
    } else {
        DonationServiceImport import(host, kUserAgent, signIn.userId, signIn.token, overwrite, 0, options);
        // A count of 0 becomes Empty and 9999 becomes EventLimit; anything else is Success. Three
        // events with 60 cash rows give 63, which is Success although it is above 45.
        int count = 0;
        std::int64_t total = 0;
        if (import.Import(count, total) != 0) {
            result.outcome = Outcome::Failed;
            result.detail = import.LastError();
        } else {
            // The count holds cash rows too: only the importer says whether
            // the event limit stopped it.
            result.outcome = count == 0                                   ? Outcome::Empty
                             : count == DonationServiceImport::kLimitCount ? Outcome::EventLimit
                                                                           : Outcome::Success;
        }
    }
    if (!result.detail.empty())
        Tax::Log(2, ("DonationImport::SignInAndImport " + result.detail).c_str());
    result.message = OutcomeMessage(result.outcome);
    // Only a Failed outcome shows its detail to the user. For refused credentials the detail goes
    // to the log alone.
    if (result.outcome == Outcome::Failed && !result.detail.empty())
        result.message += "\n\n" + result.detail;
    return result;
}

std::string OutcomeMessage(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Success:
        return std::string("Congratulations, you have successfully imported your ") + kTaxYear +
               " Donation Events. Please review your data carefully.";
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
    // Leaves the switch for the general failure text below, which also covers a value outside the
    // enumeration.
    case Outcome::Failed:
        break;
    }
    return "I'm sorry, your import was not successful, no Donation events were imported: Failed Import";
}

// Import ticks this mark just before it returns 0, also when the count is 0, so an import that
// found nothing can count as a prior one.
bool HasPriorImport(CTaxModuleManager* host)
{
    return FormLocator(host, "USWSCHAPRINT", 1, true).HasValue("CkDonationImport", 0);
}

}  // namespace DonationImport
