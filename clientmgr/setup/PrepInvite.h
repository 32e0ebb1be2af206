// The e-mail invitation of a preparer of an online practice: the page shows
// the invitation's addresses and takes comments; the service composes and
// sends the e-mail ("Preparer/SendPreparerInvite").
#pragma once

#include <string>

#include "html/browser/DataFrame.h"
#include "html/browser/PostedForm.h"

class PrepApiClient;

namespace Setup {

inline constexpr const char* kInviteInitFailedText = "An error occurred while trying to initialize the Invite dialog.";
inline constexpr const char* kInviteNotSentText = "An error occurred. The invite was not sent.";
inline constexpr std::size_t kInviteCommentLimit = 300;

// The body's members besides the session's "PreparerID" and "FirmID".
struct PrepInviteRequest {
    int TargetPreparerID = -1;
    std::string FromEmail;
    std::string FromName;
    std::string ToEmail;
    std::string ToName;
    std::string AdditionalComments;
};

class PrepInvite {
public:
    // client: the application's session; null when the practice has none.
    explicit PrepInvite(PrepApiClient* client) : client_(client) {}

    void SetTarget(int preparerId) { target_ = preparerId; }
    int Target() const { return target_; }
    // The sender and recipient; nothing (and the message) without a
    // session preparer or a target.
    void InitDataFrame(Html::DataFrameFields& out);
    // Sends the invitation; false (and the message) when it was not sent.
    bool OnSendInvite(const HtmlBrowser::PostedFields& posted);
    // The request a post makes: the sender is always the signed-in
    // preparer's own record, whatever the page posted.
    PrepInviteRequest MakeRequest(const HtmlBrowser::PostedFields& posted);

private:
    PrepApiClient* client_;
    int target_ = -1;
};

// First name, one blank, last name, as the invitation names a person.
std::string InviteName(const std::string& first, const std::string& last);

}  // namespace Setup
