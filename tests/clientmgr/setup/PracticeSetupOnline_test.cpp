// The set-up pages of an online practice against the fake practice service:
// the account's own preparer (offered, linked at once for the owner, refused
// by the service for a preparer of another account), the wizard's flags and
// the e-mail invitation's request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/setup/PrepInvite.h"
#include "clientmgr/setup/PrepStartup.h"
#include "clientmgr/setup/PreparerLink.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"
#include "tests/support/PromptScript.h"

namespace {

using HtmlBrowser::PostedFields;

// Builds a preparer as the service stores one. The full name is put last name first, the form the
// page offers, and the linked flag decides whether the preparer is offered at all.
Json::Value Preparer(int id, const std::string& first, const std::string& last, bool linked,
                     const std::string& email = "")
{
    Json::Value preparer(Json::objectValue);
    preparer["PreparerID"] = id;
    preparer["FirstName"] = first;
    preparer["LastName"] = last;
    preparer["FullName"] = last + ", " + first;
    preparer["Email"] = email;
    preparer["HasWaypostID"] = linked;
    return preparer;
}

// The wizard's program answers over the test's session; the owner check
// and the editor's new preparer as each test sets them.
class SessionHost : public Setup::IPrepStartupHost {
public:
    explicit SessionHost(PrepApiClient& session) : session_(session) {}
    bool IsPrepOnline() override { return true; }
    // Read from the session on each call, so a link made during a test shows at once in what the
    // pages ask next.
    int SessionPreparerId() override { return session_.getPreparerID(); }
    // Stands for the editor: the run is counted and the id it would have created is returned, with
    // -1 meaning that the user cancelled.
    int AddPreparer() override
    {
        ++editorRuns;
        return newPreparer;
    }
    bool InviteSelf(int preparerId) override
    {
        std::string refusal;
        // Runs the program's real link over the test's session, so the fake service decides. The
        // refusal text is kept only when the link fails.
        const bool linked = Setup::InviteSelf(session_, preparerId, &refusal);
        if (!linked) refusals.push_back(refusal);
        return linked;
    }
    bool IsActiveOwner(int preparerId) override { return preparerId == owner; }
    void ShowMasterInfo() override { ++masterInfoRuns; }

    // With -1 none of the practice's preparers is the owner, so a test that wants one sets the id
    // itself.
    int owner = -1;
    int newPreparer = -1;
    int editorRuns = 0;
    int masterInfoRuns = 0;
    std::vector<std::string> refusals;

private:
    PrepApiClient& session_;
};

class PracticeSetupOnline : public PrepDataTest::OnlinePracticeFolder {
protected:
    void SetUp() override
    {
        OnlinePracticeFolder::SetUp();
        service.AddAccount("ann", {TestSupport::FakePracticeServer::SignInFirm(kFirm, 0, "Ann's Practice")});
        service.SignInAccount("ann");
        // Signed in to the firm but with no preparer yet, the state from which the account can
        // still be linked.
        session.setSessionIds(kFirm, -1);
        service.WithData("2016", [](auto& data) {
            // Preparer 21 is marked as linked but is not tied to the ann account, so a link to it
            // is refused unless a test adds that tie. 22 and 23 are free, and 23's name holds
            // characters that HTML and JSON must escape.
            data.preparers[21] = Preparer(21, "Bea", "Linked", true);
            data.preparers[22] = Preparer(22, "Cal", "Free", false, "cal@example.com");
            data.preparers[23] = Preparer(23, "Dee", "<Free & \"Clear\">", false);
        });
    }
    std::vector<std::string> Endpoints() const { return service.Endpoints(); }

    // The session belongs to the base class, so it is built before this host takes a reference to
    // it and destroyed after it.
    SessionHost host{session};
};

TEST_F(PracticeSetupOnline, OnlyPreparersOfNoAccountAreOffered)
{
    Setup::PrepStartupInviteSelf page(host);
    Html::DataFrameFields fields;
    page.InitDataFrame(fields);
    EXPECT_EQ(fields["needsInvite"], "1");
    // Names and ids are two JSON arrays in the same order, so the page can pair them by position.
    // Preparer 21 is missing from both because it already has an account.
    EXPECT_EQ(fields["prepNames"], "[\"Free, Cal\",\"<Free & \\\"Clear\\\">, Dee\"]");
    EXPECT_EQ(fields["prepValues"], "[\"22\",\"23\"]");
    // The names reach the page as typed: the frame's writer escapes them.
    EXPECT_NE(Html::DataFrameForm(fields).find("&lt;Free &amp; \\&quot;Clear\\&quot;&gt;"), std::string::npos);

    session.setSessionIds(kFirm, 22);
    // A fresh set of fields, or the lists from the first fill would still be there and hide
    // whether the page left them out.
    Html::DataFrameFields linked;
    page.InitDataFrame(linked);
    EXPECT_EQ(linked["needsInvite"], "0");
    EXPECT_EQ(linked.count("prepNames"), 0u) << "an account with a preparer is offered nothing";
}

TEST_F(PracticeSetupOnline, ChoosingAPreparerLinksTheAccount)
{
    Setup::PrepStartupInviteSelf page(host);
    Html::DataFrameFields answer;
    page.OnInvitePrep({{"page", "InviteSelf"}, {"action", "InvitePreparer"}, {"Preparer_ID", "22"}}, answer);
    EXPECT_EQ(answer["action"], "InvitePreparer");
    EXPECT_EQ(answer["needsInvite"], "0");
    EXPECT_EQ(session.getPreparerID(), 22);
    EXPECT_EQ(service.LastCall().endpoint, "Preparer/InviteSelf");
    EXPECT_EQ(service.LastCall().body["TargetPreparerID"].asInt(), 22);
    // The link must show in three places on the service: the preparer's flag, the table of linked
    // accounts and the firm in the account's sign-in data. Without the last, the next sign-in
    // would come back with no preparer.
    service.WithData("2016", [](auto& data) {
        EXPECT_TRUE(data.preparers[22]["HasWaypostID"].asBool());
        EXPECT_EQ(data.linkedAccounts[22], "ann");
        EXPECT_EQ(data.accounts["ann"]["Firms"][0]["PreparerID"].asInt(), 22) << "the next sign-in binds it";
    });
    EXPECT_EQ(host.editorRuns, 0);
}

TEST_F(PracticeSetupOnline, AddNewPreparerOpensTheEditorFirst)
{
    // The preparer the editor will report must exist on the service before the page runs, since
    // the page links the returned id straight away.
    service.WithData("2016", [](auto& data) { data.preparers[30] = Preparer(30, "New", "Person", false); });
    host.newPreparer = 30;
    Setup::PrepStartupInviteSelf page(host);
    Html::DataFrameFields answer;
    page.OnInvitePrep({{"page", "InviteSelf"}, {"action", "InvitePreparer"}, {"Preparer_ID", "-1"}}, answer);
    EXPECT_EQ(host.editorRuns, 1);
    EXPECT_EQ(session.getPreparerID(), 30);
    EXPECT_EQ(answer["needsInvite"], "0");

    // The editor cancelled: nobody to link, the assignment stays.
    session.setSessionIds(kFirm, -1);
    host.newPreparer = -1;
    Html::DataFrameFields stays;
    page.OnInvitePrep({{"page", "InviteSelf"}, {"action", "InvitePreparer"}, {"Preparer_ID", "x"}}, stays);
    EXPECT_EQ(host.editorRuns, 2) << "an id that is no number counts as none";
    EXPECT_EQ(stays["needsInvite"], "1");
}

TEST_F(PracticeSetupOnline, TheServiceRefusesAPreparerOfAnotherAccount)
{
    // A page that posts a linked preparer anyway: the program does not ask,
    // and the service refuses when asked directly; the refusal is kept.
    Setup::PrepStartupInviteSelf page(host);
    Html::DataFrameFields answer;
    page.OnInvitePrep({{"page", "InviteSelf"}, {"action", "InvitePreparer"}, {"Preparer_ID", "21"}}, answer);
    EXPECT_EQ(answer["needsInvite"], "1");
    // The page may have read the preparer list first, so the calls need not be empty; what counts
    // is that the last one is not a link request.
    EXPECT_TRUE(Endpoints().empty() || Endpoints().back() != "Preparer/InviteSelf");

    std::string refusal;
    // Calling the link directly skips the page's own check. The service's refusal text comes back
    // unchanged, and the session must still have no preparer afterwards.
    EXPECT_FALSE(Setup::InviteSelf(session, 21, &refusal));
    EXPECT_EQ(refusal, "This preparer is assigned to another account.");
    EXPECT_EQ(session.getPreparerID(), -1);
}

TEST_F(PracticeSetupOnline, AnAccountWithAPreparerIsNeverLinkedAgain)
{
    session.setSessionIds(kFirm, 22);
    // Drops the calls made so far, so the count of 0 below shows that the refusal for 23 was
    // decided here without asking the service.
    service.ClearCalls();
    std::string refusal;
    EXPECT_FALSE(Setup::InviteSelf(session, 23, &refusal));
    EXPECT_EQ(refusal, Setup::kLinkRefusedText);
    EXPECT_EQ(service.CallCount(), 0u);
    EXPECT_TRUE(Setup::InviteSelf(session, 22, &refusal)) << "already this preparer";

    // The service holds the same rule for a request sent anyway.
    service.WithData("2016", [](auto& data) { data.linkedAccounts[22] = "ann"; });
    // The request is built by hand to get past the program's own check. The tie set just above
    // lets the service see that the account has a preparer, and its answer carries a refusal code.
    Json::Value body(Json::objectValue);
    body["TargetPreparerID"] = 23;
    EXPECT_EQ(session.postForPreparer<PrepAcknowledgement>("POST", "2016", "Preparer/InviteSelf", body).GetCode(), 12);
}

TEST_F(PracticeSetupOnline, WizardLinksTheOwnerAtOnce)
{
    // Ties 21 to the signed-in account itself. The linked flag alone would make the service
    // refuse, as the next wizard test shows.
    service.WithData("2016", [](auto& data) { data.linkedAccounts[21] = "ann"; });
    host.owner = 21;
    Setup::PrepStartup wizard(host);
    Html::DataFrameFields fields;
    // Filling the frame does the linking: the wizard finds the active owner, links the session to
    // him and only then reports that nothing needs to be asked.
    wizard.InitDataFrame(fields);
    EXPECT_EQ(fields["needsInviteSelf"], "0");
    EXPECT_EQ(session.getPreparerID(), 21);
    EXPECT_EQ(fields["importedOrg"], "0");
    EXPECT_EQ(fields["importedPrep"], "0");
}

TEST_F(PracticeSetupOnline, WizardAsksWhenNoOwnerCanBeLinked)
{
    // The owner's record belongs to another account: the service refuses,
    // the refusal is shown, and the user chooses.
    host.owner = 21;
    Setup::PrepStartup wizard(host);
    Html::DataFrameFields fields;
    wizard.InitDataFrame(fields);
    EXPECT_EQ(fields["needsInviteSelf"], "1");
    // Exactly one refusal: the wizard tries the owner once and then leaves the choice to the user.
    ASSERT_EQ(host.refusals.size(), 1u);
    EXPECT_EQ(host.refusals[0], "This preparer is assigned to another account.");

    Html::DataFrameFields none;
    // An action the wizard does not know must give no answer and open nothing; only the exact
    // action name below shows the master information.
    wizard.OnShowMasterInfo({{"page", "PrepStartup"}, {"action", "other"}}, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(host.masterInfoRuns, 0);
    Html::DataFrameFields shown;
    wizard.OnShowMasterInfo({{"page", "PrepStartup"}, {"action", "showMasterInfo"}}, shown);
    EXPECT_EQ(shown["action"], "ShowMasterInfo");
    EXPECT_EQ(host.masterInfoRuns, 1);
}

TEST_F(PracticeSetupOnline, InvitationComesFromTheSignedInPreparer)
{
    session.setSessionIds(kFirm, 22);
    Setup::PrepInvite invite(&session);
    invite.SetTarget(23);
    Html::DataFrameFields fields;
    invite.InitDataFrame(fields);
    EXPECT_EQ(fields["ToName"], "Dee <Free & \"Clear\">");
    EXPECT_EQ(fields["FromName"], "Cal Free");
    EXPECT_EQ(fields["FromEmail"], "cal@example.com");
    // Counting the keys does not add them, as indexing would, so a sum of 0 proves that none of
    // these fields is sent to the page.
    EXPECT_EQ(fields.count("ssn") + fields.count("SSN") + fields.count("PTIN"), 0u);

    // Ten characters over the limit: of the 310 posted, the first 300 go into the request.
    const std::string comments(310, 'c');
    // The posted form names another sender on purpose. The request must take the sender's id, name
    // and e-mail from the session's preparer 22, and only the recipient's address and the comments
    // from the form.
    EXPECT_TRUE(invite.OnSendInvite({{"action", "doEmail"}, {"ToName", "Dee"}, {"ToEmail", "dee@example.com"},
                                     {"FromName", "Mallory"}, {"FromEmail", "mallory@example.com"},
                                     {"AdditionalComments", comments}}));
    const auto call = service.LastCall();
    EXPECT_EQ(call.endpoint, "Preparer/SendPreparerInvite");
    EXPECT_EQ(call.body["PreparerID"].asInt(), 22);
    EXPECT_EQ(call.body["FirmID"].asInt(), kFirm);
    EXPECT_EQ(call.body["TargetPreparerID"].asInt(), 23);
    EXPECT_EQ(call.body["FromName"].asString(), "Cal Free") << "never the posted sender";
    EXPECT_EQ(call.body["FromEmail"].asString(), "cal@example.com");
    EXPECT_EQ(call.body["ToEmail"].asString(), "dee@example.com");
    EXPECT_EQ(call.body["AdditionalComments"].asString(), std::string(300, 'c'));
}

TEST_F(PracticeSetupOnline, InvitationFailuresAreSaid)
{
    TestSupport::PromptScript prompts;
    // No session preparer: the page opens empty, a send is refused here.
    Setup::PrepInvite nobody(&session);
    nobody.SetTarget(23);
    // Each prompt is scripted before the call that raises it.
    prompts.Expect(Setup::kInviteInitFailedText, platform::IDOK);
    Html::DataFrameFields empty;
    nobody.InitDataFrame(empty);
    EXPECT_TRUE(empty.empty());
    prompts.Expect(Setup::kInviteNotSentText, platform::IDOK);
    EXPECT_FALSE(nobody.OnSendInvite({{"ToEmail", "dee@example.com"}}));
    // With no session preparer there is no sender to name, so both the page and the send give up
    // before a request goes out.
    EXPECT_EQ(service.CallCount(), 0u);

    // The service refuses an unknown preparer.
    session.setSessionIds(kFirm, 22);
    Setup::PrepInvite unknown(&session);
    unknown.SetTarget(99);
    prompts.Expect(Setup::kInviteNotSentText, platform::IDOK);
    EXPECT_FALSE(unknown.OnSendInvite({{"ToEmail", "x@example.com"}}));
    EXPECT_EQ(service.LastCall().endpoint, "Preparer/SendPreparerInvite");
}

TEST(InviteName, FirstNameBlankLastName)
{
    // The blank is always put between the two names, even when one is empty, so "Ann" with no last
    // name keeps a trailing blank. Trimming it would change the result these lines fix.
    EXPECT_EQ(Setup::InviteName("Ann", "Lee"), "Ann Lee");
    EXPECT_EQ(Setup::InviteName("Ann", ""), "Ann ");
    EXPECT_EQ(Setup::InviteName("", "Lee"), " Lee");
}

}  // namespace
