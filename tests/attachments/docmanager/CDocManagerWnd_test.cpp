// The Document Manager window over a fake practice with real return files
// and its real pane: the tree the client list gives, showing, adding,
// deleting and saving attachments from the tree, its keys and its menu.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attachments/docmanager/CDocManagerWnd.h"
#include "attachments/docmanager/DocManager.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/Misc.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/attachments/docmanager/ClientReturnFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

using namespace DocManagerTest;

class DocManagerWindow : public ClientReturnFixture {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        ClientReturnFixture::SetUp();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const fs::path scan = folder / "sources" / "Scan of W-2.png";
        fs::create_directories(scan.parent_path());
        ASSERT_TRUE(picture.save(QString::fromStdString(scan.string()), "PNG"));
        scanPath = scan.string();
        adams = AddClient("Adams", {scanPath, Source("w2.pdf", "%PDF-1.4 w2 of Adams\n")});
        baker = AddClient("Baker", {});
    }

    void TearDown() override { window.reset(); }

    // The window shown, its tree loaded from the practice.
    void Open()
    {
        window = std::make_unique<CDocManagerWnd>(nullptr, sharedPractice);
        view = window.get();
        window->resize(900, 600);
        QSignalSpy displayed(window.get(), &CDocManagerWnd::clientsDisplayed);
        window->show();
        ASSERT_TRUE(displayed.wait(10000));
    }

    QTreeWidgetItem* Folder(const char* text) const
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    QTreeWidgetItem* Child(const char* client, const char* text) const
    {
        QTreeWidgetItem* parent = Folder(client);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
        return nullptr;
    }

    std::vector<std::string> ChildTexts(const char* client) const
    {
        std::vector<std::string> texts;
        QTreeWidgetItem* parent = Folder(client);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            texts.push_back(parent->child(i)->text(0).toStdString());
        return texts;
    }

    // Clicks an item as the user does and lets the posted show run.
    void Click(QTreeWidgetItem* item)
    {
        ASSERT_NE(nullptr, item);
        view->Tree()->scrollToItem(item);
        const QRect rect = view->Tree()->visualItemRect(item);
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {}, rect.center());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::string scanPath;
    std::string adams;
    std::string baker;
    std::unique_ptr<CDocManagerWnd> window;
    // The window the helpers look at.
    CDocManagerWnd* view = nullptr;
};

TEST_F(DocManagerWindow, TheTreeListsEveryClientWithItsStoredAttachments)
{
    practice.clients[baker].list = {{"DOCATTACH_OLD", "old", ""}};
    ASSERT_NO_FATAL_FAILURE(Open());

    ASSERT_EQ(2, window->Tree()->topLevelItemCount());
    EXPECT_EQ("Adams", window->Tree()->topLevelItem(0)->text(0));
    EXPECT_EQ((std::vector<std::string>{"Scan of W-2", "w2", "New Attachment"}), ChildTexts("Adams"));
    // An entry without its extension gets no item.
    EXPECT_EQ((std::vector<std::string>{"New Attachment"}), ChildTexts("Baker"));
    EXPECT_EQ(Attachments::kImageClosedFolderWithDocument,
              Folder("Adams")->data(0, CDocManagerWnd::kImageRole).toInt());
    EXPECT_EQ(Attachments::kImageClosedFolder, Folder("Baker")->data(0, CDocManagerWnd::kImageRole).toInt());
    EXPECT_EQ(Attachments::kImagePicture, Child("Adams", "Scan of W-2")->data(0, CDocManagerWnd::kImageRole).toInt());
    EXPECT_EQ(Attachments::kImagePdf, Child("Adams", "w2")->data(0, CDocManagerWnd::kImageRole).toInt());
    // The first folder is selected; its client is the selection's.
    EXPECT_EQ(adams, window->GetSelectedClientKey());
    // Building the tree opened no return; the master data was opened once
    // for reading over both clients' lists, and let go after.
    EXPECT_TRUE(practice.events.empty());
    EXPECT_EQ(1, practice.holds);
    EXPECT_EQ(2, practice.readsUnderHold);
    EXPECT_TRUE(practice.heldMasterData.expired());
}

// A click shows the attachment from a copy in the client's own folder; a
// second operation on the return does not ask its password again, and
// showing the same attachment again opens nothing.
TEST_F(DocManagerWindow, AClickedAttachmentIsShownAndThePasswordAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Adams", "Scan of W-2"));

    const std::string shown = window->CurrentTempPath();
    EXPECT_EQ(window->ClientFolder(adams) + "scanofw2.png", shown);
    EXPECT_EQ(ReadAll(scanPath), ReadAll(shown));
    EXPECT_FALSE(window->ViewedFileName().empty());
    EXPECT_EQ("DOCATTACH_SCANOFW2|Scan of W-2|png|" + adams, window->CurrentItemString());
    EXPECT_EQ(1u, practice.prompts.size());
    EXPECT_TRUE(window->CanZoomIn());
    EXPECT_FALSE(window->CanZoomOut());

    const std::string copy = (folder / "saved.pdf").string();
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save Attachment As", {copy});
        window->Tree()->setCurrentItem(Child("Adams", "w2"));
        window->SaveSelectedAttachmentAs();
    }
    EXPECT_EQ(1u, practice.prompts.size());
    // Save As writes the very bytes that were attached.
    EXPECT_EQ("%PDF-1.4 w2 of Adams\n", ReadAll(copy));

    const std::size_t opened = practice.events.size();
    Click(Child("Adams", "w2"));
    Click(Child("Adams", "Scan of W-2"));
    EXPECT_EQ(opened + 4, practice.events.size());
    Click(Child("Adams", "Scan of W-2"));
    EXPECT_EQ(opened + 4, practice.events.size());
    // The copy of the attachment shown before is gone.
    EXPECT_FALSE(fs::exists(window->ClientFolder(adams) + "w2.pdf"));
}

TEST_F(DocManagerWindow, DeleteAsksByTitleAndTakesTheAttachmentFromReturnTreeAndList)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Adams", "Scan of W-2"));
    const std::string shown = window->CurrentTempPath();
    window->Tree()->setFocus();
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete Scan of W-2?", platform::IDNO);
        QTest::keyClick(window->Tree(), Qt::Key_Delete);
    }
    EXPECT_EQ(3u, ChildTexts("Adams").size());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete Scan of W-2?", platform::IDYES);
        QTest::keyClick(window->Tree(), Qt::Key_Delete);
        ASSERT_EQ(1u, prompts.Prompts().size());
        EXPECT_EQ(platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
                  prompts.Prompts()[0].style);
    }
    EXPECT_EQ((std::vector<std::string>{"w2", "New Attachment"}), ChildTexts("Adams"));
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_W2"}), KeysIn(adams));
    ASSERT_EQ(1u, practice.clients[adams].list.size());
    EXPECT_EQ("DOCATTACH_W2", practice.clients[adams].list[0].Name);
    // The attachment shown is gone from the pane and the disk.
    EXPECT_TRUE(window->CurrentTempPath().empty());
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_EQ(adams, window->GetSelectedClientKey());

    // The last one deleted, the folder is a plain one.
    window->Tree()->setCurrentItem(Child("Adams", "w2"));
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete w2?", platform::IDYES);
    window->DeleteSelectedAttachment();
    EXPECT_TRUE(practice.clients[adams].list.empty());
    EXPECT_EQ(Attachments::kImageClosedFolder, Folder("Adams")->data(0, CDocManagerWnd::kImageRole).toInt());
    EXPECT_EQ(Attachments::kImageOpenFolder, Folder("Adams")->data(0, CDocManagerWnd::kSelectedImageRole).toInt());
}

TEST_F(DocManagerWindow, OneAddedFileIsSelectedAndShownTwoAreOnlyListed)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    window->Tree()->setCurrentItem(Child("Baker", "New Attachment"));
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {Source("receipt.pdf", "%PDF-1.4 receipt\n")});
        window->AddAttachmentToClient();
    }
    EXPECT_EQ((std::vector<std::string>{"receipt", "New Attachment"}), ChildTexts("Baker"));
    EXPECT_EQ(Child("Baker", "receipt"), window->Tree()->currentItem());
    EXPECT_EQ("DOCATTACH_RECEIPT|receipt|pdf|" + baker, window->CurrentItemString());
    EXPECT_EQ(1u, practice.clients[baker].list.size());

    const std::string before = window->CurrentItemString();
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {Source("b.csv", "1\n"), Source("a.xlsx", "x")});
        window->Tree()->setCurrentItem(Folder("Baker"));
        window->RunMenuCommand(CDocManagerWnd::kAddOrSaveAs);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "receipt", "New Attachment"}), ChildTexts("Baker"));
    EXPECT_EQ(before, window->CurrentItemString());
    EXPECT_EQ(3u, practice.clients[baker].list.size());
}

TEST_F(DocManagerWindow, TheContextMenuFitsTheItemAndDeleteLeavesNewAttachmentAlone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        QTreeWidgetItem* item;
        QStringList texts;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {Folder("Adams"), {"&Expand Folder", "&Collapse Folder", "&Add Attachment"}, {true, true, true}},
        {Child("Adams", "w2"), {"&Open Attachment", "&Delete Attachment", "&Save Attachment As.."}, {true, true, true}},
        {Child("Adams", "New Attachment"), {"&Open Attachment", "&Delete Attachment", "&Add Attachment"},
         {false, false, true}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMenu> menu(window->BuildContextMenu(c.item));
        QStringList texts;
        std::vector<bool> enabled;
        for (QAction* action : menu->actions()) {
            texts << action->text();
            enabled.push_back(action->isEnabled());
        }
        EXPECT_EQ(c.texts, texts);
        EXPECT_EQ(c.enabled, enabled);
    }

    // Delete on "New Attachment" asks nothing and opens nothing (a question
    // would fail the test).
    window->Tree()->setCurrentItem(Child("Adams", "New Attachment"));
    window->Tree()->setFocus();
    QTest::keyClick(window->Tree(), Qt::Key_Delete);
    window->RunMenuCommand(CDocManagerWnd::kCollapseOrDelete);
    EXPECT_EQ(3u, ChildTexts("Adams").size());
    EXPECT_TRUE(practice.events.empty());

    // On a folder the selection messages tell what to pick.
    window->Tree()->setCurrentItem(Folder("Adams"));
    TestSupport::PromptScript prompts;
    prompts.Expect("Select the attachment you wish to delete, and try again", platform::IDOK);
    prompts.Expect("Select the attachment you wish to save, and try again", platform::IDOK);
    window->DeleteSelectedAttachment();
    window->SaveSelectedAttachmentAs();
}

// The pane's "Open" link hands the shown copy to the desktop and leaves the
// pane where it is.
TEST_F(DocManagerWindow, TheOpenLinkOpensTheShownCopyOnTheDesktop)
{
    const std::string client = AddClient("Carter", {Source("letter.docx", "PK word")});
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Carter", "letter"));
    ASSERT_EQ(window->ClientFolder(client) + "letter.docx", window->CurrentTempPath());

    TestSupport::PromptScript prompts;
    prompts.ExpectOpen(window->CurrentTempPath());
    const std::string link = "Open:" + window->CurrentTempPath();
    EXPECT_EQ(1, window->WindowProc(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&link), 0));
    const std::string other = "https://example.invalid/";
    EXPECT_EQ(0, window->WindowProc(WindowMessage::BeforeNavigate, reinterpret_cast<platform::ui::WPARAM>(&other), 0));
}

// The window's copies go with it, in a private folder of its own; another
// program's folder is never touched (those a program left when it ended go
// at the next start).
TEST_F(DocManagerWindow, ViewerFoldersGoWithTheirWindow)
{
    std::string temp;
    Misc::GetTempDirectory(temp);
    const fs::path running = fs::path(temp) / ("qr-docmgr-" + std::to_string(::getppid()) + "-abc123");
    fs::create_directories(running);

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(fs::exists(running));
    Click(Child("Adams", "Scan of W-2"));
    const fs::path own = fs::path(window->CurrentTempPath()).parent_path().parent_path();
    ASSERT_TRUE(fs::exists(own));
    EXPECT_EQ(fs::perms::owner_all, fs::status(own).permissions() & fs::perms::all);
    EXPECT_EQ(fs::perms::owner_all, fs::status(window->ClientFolder(adams)).permissions() & fs::perms::all);
    window.reset();
    EXPECT_FALSE(fs::exists(own));
    fs::remove_all(running);
}

// A rebuild selects the attachment shown again; online, a folder's list is
// read each time it is opened.
TEST_F(DocManagerWindow, RebuildsKeepTheShownAttachmentAndOnlineFoldersFillWhenOpened)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Adams", "w2"));
    ASSERT_FALSE(window->CurrentItemString().empty());
    practice.online = true;
    QSignalSpy displayed(window.get(), &CDocManagerWnd::clientsDisplayed);
    window->RefreshClients();
    ASSERT_TRUE(displayed.wait(10000));
    EXPECT_EQ(Child("Adams", "w2"), nullptr) << "online, nothing is read before the folder opens";
    EXPECT_EQ(1, practice.holds) << "online, the master data is not held over the rebuild";
    EXPECT_EQ((std::vector<std::string>{"New Attachment"}), ChildTexts("Adams"));
    EXPECT_TRUE(window->Tree()->selectedItems().isEmpty()) << "the attachment shown is not in the tree";

    practice.clients[adams].list.push_back({"DOCATTACH_LATE", "late", "pdf"});
    Folder("Adams")->setExpanded(true);
    EXPECT_EQ((std::vector<std::string>{"late", "Scan of W-2", "w2", "New Attachment"}), ChildTexts("Adams"));
    Folder("Adams")->setExpanded(false);
    practice.clients[adams].list.pop_back();
    Folder("Adams")->setExpanded(true);
    EXPECT_EQ((std::vector<std::string>{"Scan of W-2", "w2", "New Attachment"}), ChildTexts("Adams"));

    practice.online = false;
    window->RefreshClients();
    ASSERT_TRUE(displayed.wait(10000));
    EXPECT_EQ(Child("Adams", "w2"), window->Tree()->currentItem());
}

// Print writes the pane's page where the user picks; without the right to
// print a client's documents nothing is asked.
TEST_F(DocManagerWindow, PrintWritesThePaneOnlyWithTheRight)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Adams", "Scan of W-2"));
    practice.deniedRights = {Attachments::kRightPrintClient};
    window->PrintAttachment();
    practice.deniedRights.clear();

    const std::string pdf = (folder / "printed.pdf").string();
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Print", {pdf});
    QSignalSpy printed(window->Pane(), &CTaxBrowser::printFinished);
    window->PrintAttachment();
    ASSERT_TRUE(printed.count() > 0 || printed.wait(20000));
    EXPECT_TRUE(printed.front().at(1).toBool());
    EXPECT_EQ("%PDF-", ReadAll(pdf).substr(0, 5));
}

TEST_F(DocManagerWindow, WithoutTheRightNothingIsOpened)
{
    practice.deniedRights = {Attachments::kRightOpenReturn};
    ASSERT_NO_FATAL_FAILURE(Open());
    Click(Child("Adams", "w2"));
    window->DeleteSelectedAttachment();
    window->AddAttachmentToClient();
    EXPECT_TRUE(window->CurrentTempPath().empty());
    EXPECT_TRUE(practice.events.empty());
}

// A picture wider than the pane arrives fitted to it, a narrower one at its
// size; the zoom commands flip between the two and the toolbar follows.
TEST_F(DocManagerWindow, ZoomFlipsAPictureBetweenItsSizeAndThePaneWidth)
{
    QImage wide(2000, 20, QImage::Format_RGB32);
    wide.fill(Qt::yellow);
    const fs::path widePath = folder / "sources" / "wide.png";
    ASSERT_TRUE(wide.save(QString::fromStdString(widePath.string()), "PNG"));
    AddClient("Dalton", {widePath.string()});
    // The manager under its toolbar, as the client manager's Documents tab
    // holds them.
    const auto frame = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(frame.get());
    auto* shown = new CDocManagerWnd(frame.get(), sharedPractice);
    layout->addWidget(Attachments::MakeDocManagerToolbar(*shown, frame.get()));
    layout->addWidget(shown, 1);
    frame->resize(900, 600);
    frame->show();
    auto* bar = frame->findChild<QToolBar*>("DocumentManagerToolbar");
    ASSERT_NE(nullptr, bar);
    QAction* zoomIn = bar->findChild<QAction*>("Zoom In");
    QAction* zoomOut = bar->findChild<QAction*>("Zoom Out");
    if (shown->Tree()->topLevelItemCount() == 0) {
        QSignalSpy displayed(shown, &CDocManagerWnd::clientsDisplayed);
        ASSERT_TRUE(displayed.wait(10000));
    }
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_FALSE(zoomOut->isEnabled());

    view = shown;
    Click(Child("Dalton", "wide"));
    EXPECT_TRUE(shown->Fitted());
    EXPECT_TRUE(zoomIn->isEnabled());
    shown->ZoomIn();
    EXPECT_FALSE(shown->Fitted());
    EXPECT_TRUE(zoomOut->isEnabled());
    EXPECT_FALSE(zoomIn->isEnabled());
    shown->ZoomOut();
    EXPECT_TRUE(shown->Fitted());

    Click(Child("Adams", "Scan of W-2"));
    EXPECT_FALSE(shown->Fitted());
    shown->ZoomIn();
    EXPECT_TRUE(shown->Fitted()) << "a small picture is enlarged to the pane";
    shown->ZoomOut();
    EXPECT_FALSE(shown->Fitted());

}

}  // namespace
