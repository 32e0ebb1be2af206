/*
 * Turns the posted choice of an import source into a type and, for the online types, a session
 * pointer. handlePost picks the action, onContinueImport stores the type and onCheckClientData
 * tests it. A failed check sets the type to kNone and keeps the page open; a passed one closes it,
 * after which getImportType and getClient give the result.
 */
#include "clientmgr/prepimport/PrepImportSource.h"

#include "online/prep/PrepApiClient.h"

namespace PrepImport {

PrepImportSource::PrepImportSource(IImportEnvironment& env, Hooks hooks) : env_(env), hooks_(std::move(hooks)) {}

PrepImportSource::~PrepImportSource() = default;

Html::DataFrameFields PrepImportSource::initDataFrame()
{
    Html::DataFrameFields fields;
    fields["isOnline"] = Html::DataFrameFlag(env_.IsPrepOnline());
    fields["nextPage"] = "page_type";
    fields["pyOnline"] = "unknown";
    // A stored 0 gives "local" and another number "online"; a missing hook or an empty result
    // leaves "unknown".
    if (hooks_.priorYearOnline)
        if (const std::optional<int> online = hooks_.priorYearOnline()) fields["pyOnline"] = *online != 0 ? "online" : "local";
    return fields;
}

PrepImportSource::Answer PrepImportSource::handlePost(const std::map<std::string, std::string>& posted)
{
    const auto action = posted.find("action");
    if (action == posted.end()) return {};
    if (action->second == "continueImport") return onContinueImport(posted);
    if (action->second == "cancel") {
        type_ = kNoChoice;
        return {false, {}};
    }
    return {};
}

PrepImportSource::Answer PrepImportSource::onContinueImport(const std::map<std::string, std::string>& posted)
{
    static const std::map<std::string, int> kTypes = {
        {"none", kNone}, {"local", kLocal}, {"online", kOnline}, {"onlineaccount", kOnlineAccount}};
    const auto posted_type = posted.find("importType");
    if (posted_type != posted.end()) {
        const auto known = kTypes.find(posted_type->second);
        if (known != kTypes.end()) type_ = known->second;
    }
    return onCheckClientData();
}

PrepImportSource::Answer PrepImportSource::onCheckClientData()
{
    if (env_.IsPrepOfflineMode() && (type_ == kOnline || type_ == kOnlineAccount)) {
        if (hooks_.tell) hooks_.tell(kOfflineText);
        type_ = kNone;
        return {};
    }
    // This block must come before the sign-in block: without a usable application session the type
    // becomes kOnlineAccount, and the next block then asks for a sign-in.
    if (type_ == kOnline) {
        if (env_.IsPrepOnline() && env_.AppSession() != nullptr)
            client_ = env_.AppSession();
        else
            type_ = kOnlineAccount;
    }
    if (type_ == kOnlineAccount) {
        std::unique_ptr<PrepApiClient> signedIn = env_.SignInPriorYear();
        if (!signedIn) {
            type_ = kNone;
            return {};
        }
        owned_ = std::move(signedIn);
        client_ = owned_.get();
    }
    // A type still kOnline here means client_ was set to the application session above, so it can
    // be dereferenced. An account just signed in to is not counted.
    if (type_ == kOnline) {
        const std::size_t count = hooks_.priorYearClientCount ? hooks_.priorYearClientCount(*client_) : 0;
        if (count == 0) {
            type_ = kNone;
            Answer answer;
            answer.fields["nextPage"] = "page_olNoData";
            return answer;
        }
    }
    return {false, {}};
}

}  // namespace PrepImport
