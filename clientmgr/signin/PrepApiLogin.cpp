/*
 * Finds the firm and preparer a signed-in account may work as and binds the session to one of them
 * through two service calls. initDataFrame fetches the list with signInWithToken, then either
 * binds a choice at once through signInPreparer or writes the list as a hidden form for the page.
 * The page's answer comes back through handleAction, which looks the chosen firm up in the list
 * kept in firms_. The shared result_ tells the dialog whether to go on: while it is kPending the
 * page stays open, and any other value ends the choice.
 */
#include "clientmgr/signin/PrepApiLogin.h"

#include <json/json.h>

#include <charconv>

#include "foundation/strings/HtmlEscape.h"
#include "foundation/log/ILogger.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"

namespace {

// Gives -1 for a missing member, a non-integer or a parent that is not an object, so callers can
// test for a usable id with "> 0". The isObject test comes first because JsonCpp's lookup by name
// asserts on values such as arrays or strings.
int IntOf(const Json::Value& object, const char* name)
{
    if (!object.isObject()) return -1;
    const Json::Value& value = object[name];
    return value.isInt() ? value.asInt() : -1;
}

std::string TextOf(const Json::Value& object, const char* name)
{
    if (!object.isObject()) return {};
    const Json::Value& value = object[name];
    return value.isString() ? value.asString() : std::string();
}

void ShowError(const std::string& text)
{
    platform::MessageBox(text, PrepApiLogin::kCaption, platform::MB_OK);
}

}  // namespace

PrepApiLogin::PrepApiLogin(PrepApiClient& client, std::string year) : client_(client), year_(std::move(year)) {}

void PrepApiLogin::setPrevious(int firmId, int preparerId)
{
    previousFirmId_ = firmId;
    previousPreparerId_ = preparerId;
}

void PrepApiLogin::fail()
{
    ShowError(kErrorText);
    result_ = kFailed;
}

// Only the value is escaped. The key goes into the mark-up as it stands, so pass fixed names, as
// the callers here do with "firmID_" and an index.
std::string PrepApiLogin::hiddenInput(const std::string& key, const std::string& value)
{
    // The page reads the value back as text: a firm named A<B or "Main"
    // Street must neither end the attribute nor become mark-up.
    return "<input type=\"hidden\" id=\"" + key + "\" name=\"" + key + "\" value=\"" + Tax::HtmlEscape(value) +
           "\" />\n";
}

std::vector<FirmChoice> PrepApiLogin::ReadFirmList(const Json::Value& root)
{
    std::vector<FirmChoice> firms;
    if (!root.isObject()) return firms;
    const Json::Value& list = root["SignInPreparerFirmLocationList"];
    // A non-empty location list decides alone: even if none of its entries is an object, the two
    // fallbacks below are not tried.
    if (list.isArray() && !list.empty()) {
        for (const Json::Value& entry : list) {
            if (!entry.isObject()) continue;
            const Json::Value& location = entry["FirmLocation"];
            FirmChoice choice;
            choice.firmId = IntOf(location, "FirmID");
            choice.preparerId = IntOf(entry, "PreparerID");
            choice.practiceId = TextOf(entry, "PracticeID");
            choice.firmName = TextOf(location, "FirmName");
            choice.location = TextOf(location, "Addr1") + " " + TextOf(location, "City") + " " +
                              TextOf(location, "State") + " " + TextOf(location, "Zip");
            firms.push_back(std::move(choice));
        }
        return firms;
    }
    const Json::Value& firmKey = root["FirmKey"];
    const Json::Value& prepInfo = root["PrepInfo"];
    // The test for "> 0" turns away both a missing id (-1) and 0. With FirmKey's FirmID 0 and
    // PrepInfo holding FirmID 12 and PreparerID 7, the single choice is firm 12, preparer 7. A
    // choice taken from FirmKey keeps preparerId at -1.
    if (IntOf(firmKey, "FirmID") > 0) {
        FirmChoice choice;
        choice.firmId = IntOf(firmKey, "FirmID");
        choice.practiceId = TextOf(firmKey, "PracticeID");
        firms.push_back(std::move(choice));
    } else if (IntOf(prepInfo, "FirmID") > 0 && IntOf(prepInfo, "PreparerID") > 0) {
        FirmChoice choice;
        choice.firmId = IntOf(prepInfo, "FirmID");
        choice.preparerId = IntOf(prepInfo, "PreparerID");
        choice.practiceId = TextOf(prepInfo, "PracticeID");
        firms.push_back(std::move(choice));
    }
    return firms;
}

bool PrepApiLogin::signInWithToken()
{
    client_.touchActivity();
    // Cleared before the request, so a failed call leaves no firms of an earlier list to choose
    // from.
    firms_.clear();
    Json::Value request(Json::objectValue);
    request["IncludePracticeOwners"] = true;
    const PrepApiResult<Json::Value> reply =
        client_.postForPreparer<Json::Value>("POST", year_, "Application/SignInWithToken", request, false);
    // Tested before the general error branch so that this reply gives kUpdateRequired instead of
    // kFailed and shows no error box here; the sign-in loop then takes the client offline.
    if (reply.GetCode() == kPrepCodeUpdateRequired) {
        result_ = kUpdateRequired;
        return false;
    }
    if (reply.isError()) {
        Tax::Log(2, ("PrepApiLogin::signInWithToken failed with code " + std::to_string(reply.GetCode())).c_str());
        // The condition covers both tests before the "?": code 401 shows the general text even if
        // the reply carries a message, and so does any other error without one.
        ShowError(reply.GetCode() == 401 || reply.GetMessage().empty() ? kErrorText : reply.GetMessage());
        result_ = kFailed;
        return false;
    }
    firms_ = ReadFirmList(reply.Value);
    return true;
}

// The choice is usually a reference into firms_, so this method must not clear or resize that list
// while it runs. The selected ids are stored only after the service has accepted them.
bool PrepApiLogin::signInPreparer(const FirmChoice& choice)
{
    Json::Value request(Json::objectValue);
    request["FirmID"] = choice.firmId;
    request["PreparerID"] = choice.preparerId;
    const PrepApiResult<PrepAcknowledgement> reply =
        client_.postForPreparer<PrepAcknowledgement>("POST", year_, "Preparer/SignInPreparer", request, false);
    if (reply.GetCode() == kPrepCodeUpdateRequired) {
        result_ = kUpdateRequired;
        return false;
    }
    if (reply.isError()) {
        Tax::Log(2, ("PrepApiLogin::signInPreparer failed with code " + std::to_string(reply.GetCode())).c_str());
        fail();
        return false;
    }
    selectedFirmId_ = choice.firmId;
    selectedPreparerId_ = choice.preparerId;
    result_ = kSignedIn;
    return true;
}

void PrepApiLogin::initDataFrame(std::string& out)
{
    if (!signInWithToken()) return;
    if (!firms_.empty()) {
        // Both ids at -1 mean there is no earlier session to match, so the user may choose.
        if (previousFirmId_ == -1 && previousPreparerId_ == -1) {
            if (firms_.size() == 1) {
                signInPreparer(firms_.front());
                return;
            }
            out += "<form>\n" + hiddenInput("action", "LoadFirmsList");
            // Each firm's inputs share its index: the second firm is written as firmID_1,
            // practiceID_1, firmName_1 and firmLoc_1.
            for (std::size_t i = 0; i < firms_.size(); ++i) {
                const std::string n = std::to_string(i);
                out += hiddenInput("firmID_" + n, std::to_string(firms_[i].firmId));
                out += hiddenInput("practiceID_" + n, firms_[i].practiceId);
                out += hiddenInput("firmName_" + n, firms_[i].firmName);
                out += hiddenInput("firmLoc_" + n, firms_[i].location);
            }
            out += "</form>\n";
            return;
        }
        // Firm and preparer must both match. Even a list of one firm is not bound here if it
        // differs from the previous pair.
        for (const FirmChoice& choice : firms_)
            if (choice.firmId == previousFirmId_ && choice.preparerId == previousPreparerId_) {
                signInPreparer(choice);
                return;
            }
    }
    // Reached with an empty list or when the previous pair is not in it; the result becomes
    // kFailed, so the page is not shown.
    fail();
}

bool PrepApiLogin::onSelectFirm(const std::map<std::string, std::string>& posted)
{
    const auto chosen = posted.find("user_firm");
    if (chosen == posted.end()) return false;
    int firmId = -1;
    const std::string& text = chosen->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), firmId);
    // The whole text must be a number that fits an int: "12" passes, while "", " 12", "12x" and an
    // overflowing value are refused.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    // Two entries of one firm: the first is bound.
    for (const FirmChoice& choice : firms_)
        if (choice.firmId == firmId) return signInPreparer(choice);
    // A firm that was not offered sends no request and leaves the result pending, so the user can
    // choose again.
    return false;
}

bool PrepApiLogin::onCancel()
{
    selectedFirmId_ = -1;
    selectedPreparerId_ = -1;
    result_ = kCancelled;
    return true;
}

bool PrepApiLogin::handleAction(const std::map<std::string, std::string>& posted, std::string& out)
{
    const auto action = posted.find("action");
    bool done = false;
    if (action != posted.end() && action->second == "selectFirm")
        done = onSelectFirm(posted);
    else if (action != posted.end() && action->second == "cancel")
        done = onCancel();
    // Also written after a failed binding, but then result_ is already kFailed and the dialog
    // closes without passing the form on.
    if (!done) out += "<form>\n" + hiddenInput("action", "Failed") + "</form>\n";
    return done;
}
