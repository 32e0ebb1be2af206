/*
 * Holds the decisions behind two offline pages, the offline sign-in and the no-connection notice.
 * For each, initDataFrame produces the page's starting data and onPost takes a posted form; it
 * returns true once the page has its decision, which is kept in result_, and false while the page
 * should stay. Answers for the page go into the output text, which a cancel leaves untouched.
 */
#include "clientmgr/signin/OfflinePages.h"

#include "html/browser/DataFrame.h"

namespace OfflineSignIn {

namespace {

std::string Posted(const PostedForm& posted, const char* name)
{
    const auto found = posted.find(name);
    return found == posted.end() ? std::string() : found->second;
}

}  // namespace

// Both are kept by reference and must outlive the page; the guard's count thus carries on from one
// page to the next when they share it.
PrepOfflineLogin::PrepOfflineLogin(const OfflineCredentialStore& credentials, AttemptGuard& guard)
    : credentials_(credentials), guard_(guard)
{
}

void PrepOfflineLogin::initDataFrame(std::string& out) const
{
    out = Html::DataFrameDocument(Html::DataFrameForm(
        {{"action", "init"}, {"reason", reason_ == 3 ? "timeout" : ""}, {"forceUsername", forceUsername_}}));
}

bool PrepOfflineLogin::onPost(const PostedForm& posted, std::string& out)
{
    const std::string action = Posted(posted, "action");
    if (action == "cancel") {
        result_ = kCancelled;
        return true;
    }
    if (action != "signin") return false;
    // A forced name wins over whatever is posted. With neither, the name from an earlier post
    // stays in use.
    if (!forceUsername_.empty())
        username_ = forceUsername_;
    else if (posted.count("username"))
        username_ = posted.at("username");
    const std::string password = Posted(posted, "password");
    // This answer stands when the guard is paused: the password is then not checked at all, and
    // the attempt does not count as a failure.
    const char* answer = "wait";
    result_ = kNoDecision;
    if (!guard_.Paused()) {
        switch (credentials_.verify(username_, password)) {
        case kValid:
            guard_.Succeeded();
            result_ = kSignedIn;
            answer = "valid";
            break;
        // The password was right but the entry too old, so the guard is left alone: no failure is
        // counted and the count is not reset.
        case kExpired:
            answer = "expired";
            break;
        default:
            guard_.Failed();
            answer = "invalid";
        }
    }
    out = Html::DataFrameDocument(Html::DataFrameForm({{"action", "signin"}, {"result", answer}}));
    return result_ != kNoDecision;
}

PrepNoConnection::PrepNoConnection(bool hasCredentials, std::function<bool()> testConnection)
    : hasCredentials_(hasCredentials), testConnection_(std::move(testConnection))
{
}

void PrepNoConnection::initDataFrame(std::string& out) const
{
    out = Html::DataFrameDocument(
        Html::DataFrameForm({{"action", "Init"}, {"hasCredentials", Html::DataFrameFlag(hasCredentials_)}}));
}

bool PrepNoConnection::onPost(const PostedForm& posted, std::string& out)
{
    const std::string action = Posted(posted, "action");
    if (action == "refresh") {
        // An empty function counts as a failed test, since calling it would throw.
        if (testConnection_ && testConnection_()) {
            result_ = kConnected;
            return true;
        }
        out = Html::DataFrameDocument(Html::DataFrameForm({{"action", "Failed"}}));
        return false;
    }
    // Without credentials offline work cannot be chosen, whatever is posted.
    if (action == "offline" && hasCredentials_) {
        result_ = kWorkOffline;
        return true;
    }
    if (action == "cancel") {
        result_ = kCancel;
        return true;
    }
    // An unknown action, or offline work without credentials, keeps the page open and gives no
    // answer.
    return false;
}

}  // namespace OfflineSignIn
