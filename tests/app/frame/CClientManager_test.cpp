/*
 * Sends the client manager view the messages that the rest of the program uses to steer it, and
 * checks the tab, the frame's title and the stored request afterwards. The view is reached as the
 * active view of a newly opened frame. Requests that need the program's host end in a prompt here,
 * which a script expects and answers.
 */
#include "clientmgr/view/CClientManager.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "attachments/docmanager/CDocManagerWnd.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "foundation/constants/WindowMessages.h"
#include "tests/app/frame/FrameFixture.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace FrameTest;

class ClientManagerTest : public FrameFixture {};

// Both tab messages select the tab, and the frame's title follows it.
TEST_F(ClientManagerTest, TabMessagesSelectTheTabAndRetitleTheFrame)
{
    CMainFrame* frame = Open();
    auto* manager = dynamic_cast<CClientManager*>(frame->GetActiveView());
    ASSERT_NE(manager, nullptr);
    // Each step goes to a tab other than the one before it, so a message that did nothing would be
    // noticed.
    const std::pair<unsigned int, int> cases[] = {
        {WindowMessage::ClientManagerTab, CClientManager::kReports},
        {WindowMessage::ShowClientTab, CClientManager::kAppointments},
        {WindowMessage::ShowClientTab, CClientManager::kDocuments},
        {WindowMessage::ClientManagerTab, CClientManager::kClients},
    };
    for (const auto& [message, tab] : cases) {
        EXPECT_EQ(manager->SendMessage(message, static_cast<WPARAM>(tab)), 1);
        EXPECT_EQ(manager->GetSubView(), tab);
        EXPECT_EQ(frame->GetTitle(), CMainFrame::ClientManagerTitle(tab)) << tab;
    }
}

// The Documents tab holds the Document Manager (made when first shown);
// the other tabs hide it again.
TEST_F(ClientManagerTest, TheDocumentsTabShowsTheDocumentManager)
{
    CMainFrame* frame = Open();
    auto* manager = dynamic_cast<CClientManager*>(frame->GetActiveView());
    ASSERT_NE(manager, nullptr);
    // Nothing has shown the tab yet, so there is no Document Manager at this point.
    EXPECT_EQ(manager->GetDocManager(), nullptr);

    manager->SendMessage(WindowMessage::ShowClientTab, CClientManager::kDocuments);
    CDocManagerWnd* documents = manager->GetDocManager();
    ASSERT_NE(documents, nullptr);
    // isVisibleTo asks whether the window would show if the manager did, so the frame itself need
    // not be on screen.
    EXPECT_TRUE(documents->isVisibleTo(manager));
    EXPECT_NE(documents->Tree(), nullptr);

    manager->SendMessage(WindowMessage::ShowClientTab, CClientManager::kClients);
    // The same pointer is expected: leaving the tab hides the window and does not destroy it.
    EXPECT_EQ(manager->GetDocManager(), documents);
    EXPECT_FALSE(documents->isVisibleTo(manager));
}

// Without the program's host the requests say what is missing.
TEST_F(ClientManagerTest, MasterDataRequestsGoToTheHost)
{
    CMainFrame* frame = Open();
    auto* manager = dynamic_cast<CClientManager*>(frame->GetActiveView());
    ASSERT_NE(manager, nullptr);
    // No request has come yet, and -1 cannot be taken for the kinds 0 and 1 used below.
    EXPECT_EQ(manager->GetMasterKind(), -1);
    TestSupport::PromptScript prompts;
    // The answer is scripted before the message is sent, because the prompt comes up while
    // SendMessage is still running.
    prompts.Expect(ClientMgr::kMasterFormsMissingText, platform::IDOK);
    manager->SendMessage(WindowMessage::MasterData, 1, 3);
    // Kind and page are kept even though the request could not be carried out.
    EXPECT_EQ(manager->GetMasterKind(), 1);
    EXPECT_EQ(manager->GetMasterPage(), 3);
    prompts.Expect(ClientMgr::kMasterInformationMissingText, platform::IDOK);
    manager->SendMessage(WindowMessage::MasterData, 0, 5);
    EXPECT_EQ(manager->GetMasterKind(), 0);
    EXPECT_EQ(manager->GetMasterPage(), 5);
    prompts.Expect(ClientMgr::kPreparerPreferencesMissingText, platform::IDOK);
    manager->SendMessage(WindowMessage::PreparerPreferences, 0, 0);
    prompts.Expect(ClientMgr::kUpdateSummaryMissingText, platform::IDOK);
    EXPECT_EQ(manager->SendMessage(WindowMessage::UpdateSummary, 0, 0), 1);
    // Nothing left over means that each expected prompt really came up.
    EXPECT_EQ(prompts.Pending(), 0u);
}

}  // namespace
