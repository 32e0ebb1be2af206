/*
 * Builds and sends the e-mail invitation of a preparer. InitDataFrame fills the page from the
 * sender's and the recipient's records; OnSendInvite turns the page's post into a request through
 * MakeRequest and hands it to the service. Both work on the target given by SetTarget, so that
 * call has to come first: until then the target is -1, the page gets no data and nothing is sent.
 */
#include "clientmgr/setup/PrepInvite.h"

#include <json/value.h>

#include "clientmgr/master/MasterPrefsPageController.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"

namespace Setup {

namespace {

// An id of 0 or less and a failed read both give a default record, so callers need no error path.
// The reset after a failure keeps a partly filled record from getting out.
Tax::PreparerRec ReadPreparer(int id, const char* caller)
{
    Tax::PreparerRec preparer;
    if (id <= 0 || !Tax::CreateMasterDataMan(1, caller, false)->GetPreparer(id, preparer))
        preparer = Tax::PreparerRec();
    return preparer;
}

// UTF-8 characters, not bytes: a cut never splits one.
std::string CutToCharacters(const std::string& text, std::size_t limit)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls where
        // the first character over the limit starts: with a limit of 2, "aéb" (4 bytes) is cut at
        // byte 3 and gives "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == limit) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string InviteName(const std::string& first, const std::string& last)
{
    return first + " " + last;
}

void PrepInvite::InitDataFrame(Html::DataFrameFields& out)
{
    // No session counts the same as a session without a preparer.
    const int session = client_ != nullptr ? client_->getPreparerID() : -1;
    if (session == -1 || target_ == -1) {
        platform::MessageBox(kInviteInitFailedText, "", platform::MB_OK);
        return;
    }
    const Tax::PreparerRec from = ReadPreparer(session, "PrepInvite::initDataFrame");
    const Tax::PreparerRec to = ReadPreparer(target_, "PrepInvite::initDataFrame");
    out["ToName"] = InviteName(to.FirstName, to.LastName);
    out["ToEmail"] = to.Email;
    out["FromName"] = InviteName(from.FirstName, from.LastName);
    out["FromEmail"] = from.Email;
}

PrepInviteRequest PrepInvite::MakeRequest(const HtmlBrowser::PostedFields& posted)
{
    PrepInviteRequest request;
    request.TargetPreparerID = target_;
    request.ToEmail = MasterPrefs::PostedText(posted, "ToEmail");
    request.ToName = MasterPrefs::PostedText(posted, "ToName");
    request.AdditionalComments = CutToCharacters(MasterPrefs::PostedText(posted, "AdditionalComments"),
                                                 kInviteCommentLimit);
    // The invitation goes out in the signed-in preparer's name only.
    const Tax::PreparerRec from =
        ReadPreparer(client_ != nullptr ? client_->getPreparerID() : -1, "PrepInvite::onSendInvite");
    request.FromName = InviteName(from.FirstName, from.LastName);
    request.FromEmail = from.Email;
    return request;
}

bool PrepInvite::OnSendInvite(const HtmlBrowser::PostedFields& posted)
{
    const PrepInviteRequest request = MakeRequest(posted);
    bool sent = false;
    // A missing session or target leaves the invitation unsent without a request, and ends in the
    // same message as an error from the service.
    if (client_ != nullptr && client_->getPreparerID() > 0 && request.TargetPreparerID > 0) {
        Json::Value body(Json::objectValue);
        body["TargetPreparerID"] = request.TargetPreparerID;
        body["FromEmail"] = request.FromEmail;
        body["FromName"] = request.FromName;
        body["ToEmail"] = request.ToEmail;
        body["ToName"] = request.ToName;
        body["AdditionalComments"] = request.AdditionalComments;
        sent = !client_->postForPreparer<PrepAcknowledgement>("POST", "2016", "Preparer/SendPreparerInvite", body)
                    .isError();
    }
    if (!sent) platform::MessageBox(kInviteNotSentText, "", platform::MB_OK);
    return sent;
}

}  // namespace Setup
