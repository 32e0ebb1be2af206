// The Document Manager in the running program of the preparer edition: a
// seeded practice keeps a client's attachment list, the client's return is a
// password-protected file of its own, and the real main window's client
// manager shows it in its Documents tab (Preparer > Document Manager),
// driven by clicks and keys.
#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/program/ProgramDocManager.h"
#include "clientmgr/view/CClientManager.h"
#include "foundation/constants/CommandIds.h"
#include "platform/ui/MenuResources.h"
#include "attachments/docmanager/CDocManagerWnd.h"
#include "attachments/manager/DocumentManager.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/ReturnPassword.h"
#include "foundation/misc/DesktopFiles.h"
#include "practice/services/ClientList.h"
#include "prepdata/master/MasterDataLocal.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The client list of a practice whose client manager is not built yet: the
// one client of the test, its return checked out and in as asked.
class OneClientList : public Tax::LocalClientList {
public:
    explicit OneClientList(std::string path_) : path(std::move(path_)), previous(Tax::SetClientList(this)) {}
    ~OneClientList() override { Tax::SetClientList(previous); }
    OneClientList(const OneClientList&) = delete;
    OneClientList& operator=(const OneClientList&) = delete;

    std::optional<Tax::PracticeClient> FindClientByPath(const std::string&, const std::string& asked) override
    {
        if (asked != path)
            return std::nullopt;
        Tax::PracticeClient client;
        client.fileTitle = "Lee";
        client.returnTitle = "Lee Client's Tax Return";
        client.returnPath = path;
        return client;
    }
    bool CheckOutReturn(const Tax::PracticeClient&, bool) override
    {
        ++checkOuts;
        return true;
    }
    bool CheckInReturn(const Tax::PracticeClient&) override
    {
        ++checkIns;
        return true;
    }

    std::string path;
    int checkOuts = 0;
    int checkIns = 0;

private:
    Tax::IClientList* previous;
};

// The program's own answers, but for the list of clients, which the client
// manager will give.
class ListedClientReturns : public ProgramDocManager::ProgramClientReturns {
public:
    explicit ListedClientReturns(std::string key_) : key(std::move(key_)) {}
    std::vector<Attachments::ClientRow> ListClients() override { return {{key, "Client, Lee"}}; }
    std::string key;
};

class DocumentManagerInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, SeededPracticeTest::kOnePreparer, false), "");
        startTip = SeededPracticeTest::CancelStartTip();

        const fs::path folder = TestSupport::MakeTempDir("clients");
        if (attachPdf) {
            // One page filled red, so its drawing is seen in the pane.
            scan = folder / "Engagement letter.pdf";
            QPdfWriter writer(QString::fromStdString(scan.string()));
            writer.setPageSize(QPageSize(QPageSize::Letter));
            QPainter painter(&writer);
            painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), QColor(220, 0, 0));
            painter.end();
        } else {
            scan = folder / "Scan of W-2.png";
            QImage picture(60, 40, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(picture.save(QString::fromStdString(scan.string()), "PNG"));
        }
        clientReturn = (folder / "Lee.qa6").string();
        {
            Tax::DesktopDataManager store;
            ASSERT_EQ(1, store.Create(clientReturn));
            ASSERT_TRUE(Tax::ReturnPassword::Store(store, "lee16"));
            ASSERT_EQ(1, store.Save());
            Attachments::DocumentManager manager(&store, nullptr, "seed.mf", false);
            TestSupport::PromptScript prompts;
            prompts.ExpectFiles("Add Attachment", {scan.string()});
            ASSERT_TRUE(manager.AddFromDialog(nullptr));
            Tax::MasterDataLocal master(2, "DocumentManagerInProgram", false);
            ASSERT_TRUE(master.SaveClientAttachmentList(clientReturn, manager.ClientAttachmentList()));
            store.Close(true);
        }
        clients = std::make_unique<OneClientList>(clientReturn);
        previousReturns = Attachments::SetClientReturns(std::make_shared<ListedClientReturns>(clientReturn));
    }

    void TearDown() override
    {
        InterviewProgram::TearDown();
        Attachments::SetClientReturns(previousReturns);
        clients.reset();
    }

    // Preparer > Document Manager by its keys: the client manager's Documents
    // tab, its tree loaded.
    CDocManagerWnd* OpenDocuments()
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::DocumentManager);
        EXPECT_NE(item, nullptr) << "Preparer > Document Manager";
        if (!item)
            return nullptr;
        EXPECT_EQ(item->text().toStdString(), "&Document Manager\tCtrl+Alt+D");
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), Qt::Key_D,
                        Qt::ControlModifier | Qt::AltModifier);
        Pump();
        auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
        if (!manager || !manager->GetDocManager())
            return nullptr;
        CDocManagerWnd* documents = manager->GetDocManager();
        if (documents->Tree()->topLevelItemCount() == 0) {
            QSignalSpy displayed(documents, &CDocManagerWnd::clientsDisplayed);
            if (!displayed.wait(10000))
                return nullptr;
        }
        return documents;
    }

    void ClickItem(CDocManagerWnd& documents, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        documents.Tree()->scrollToItem(item);
        QTest::mouseClick(documents.Tree()->viewport(), Qt::LeftButton, {},
                          documents.Tree()->visualItemRect(item).center());
        Pump();
    }

    // Set by a fixture before the start: the client's attachment is a PDF.
    bool attachPdf = false;
    std::unique_ptr<TestSupport::DialogScript> startTip;
    std::unique_ptr<OneClientList> clients;
    std::shared_ptr<Attachments::IClientReturns> previousReturns;
    std::vector<std::string> passwordMessages;
    fs::path scan;
    std::string clientReturn;
};

TEST_F(DocumentManagerInProgram, AClientsAttachmentIsShownSavedAndDeletedWithItsPasswordAskedOnce)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    CDocManagerWnd* documents = OpenDocuments();
    ASSERT_NE(documents, nullptr);
    ASSERT_TRUE(documents->isVisible());
    QTreeWidget* tree = documents->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* folder = tree->topLevelItem(0);
    EXPECT_EQ(folder->text(0), "Client, Lee");
    ASSERT_EQ(folder->childCount(), 2);
    QTreeWidgetItem* item = folder->child(0);
    EXPECT_EQ(item->text(0), "Scan of W-2");
    EXPECT_EQ(folder->child(1)->text(0), "New Attachment");
    {
        std::vector<Tax::ClientAttachmentRec> stored;
        Tax::MasterDataLocal master(1, "DocumentManagerInProgram", false);
        ASSERT_TRUE(master.GetClientAttachmentList(clientReturn, stored));
        EXPECT_EQ(stored.size(), 1u);
    }

    // Shown: the protected return asks its password (a wrong one is
    // refused), and the copy shown is the attached file.
    tree->expandItem(folder);
    {
        TestSupport::DialogScript dialogs;
        TestSupport::PromptScript prompts;
        const auto typing = [this](const char* password) {
            return [this, password](platform::ui::Dialog& dialog) {
                passwordMessages.push_back(static_cast<CCheckPasswordDlg&>(dialog).GetMessage());
                PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, password);
            };
        };
        dialogs.Expect("CCheckPasswordDlg", platform::IDOK, typing("wrong"));
        prompts.Expect("Invalid password, access to this file is denied.", platform::IDOK);
        dialogs.Expect("CCheckPasswordDlg", platform::IDOK, typing("lee16"));
        ClickItem(*documents, item);
    }
    ASSERT_EQ(passwordMessages.size(), 2u);
    EXPECT_EQ(passwordMessages[0],
              "The return Lee.qa6 is password protected. Enter the correct password below and click the OK button.");
    EXPECT_EQ(ReadAll(documents->CurrentTempPath()), ReadAll(scan));

    // Saved as: the second operation asks no password, the copy is identical.
    const fs::path copy = TestSupport::MakeTempDir("saved") / "copy.png";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save Attachment As", {copy.string()});
        auto* bar = documents->parentWidget()->findChild<QToolBar*>("DocumentManagerToolbar");
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(bar->findChild<QAction*>("Save As"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    EXPECT_EQ(ReadAll(copy), ReadAll(scan));

    // Deleted with the Delete key after its question: gone from the tree, the
    // return and the practice's list.
    tree->setFocus();
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Do you wish to delete Scan of W-2?", platform::IDYES);
        QTest::keyClick(tree, Qt::Key_Delete);
        Pump();
    }
    EXPECT_EQ(folder->childCount(), 1);
    // The practice's list is removed with its last entry.
    std::vector<Tax::ClientAttachmentRec> stored;
    Tax::MasterDataLocal master(1, "DocumentManagerInProgram", false);
    master.GetClientAttachmentList(clientReturn, stored);
    EXPECT_TRUE(stored.empty());
    Tax::DesktopDataManager store;
    ASSERT_EQ(1, store.Open(clientReturn, Tax::OpenFlags::OpenReadWrite));
    Attachments::DocumentManager inReturn(&store, nullptr, "check.mf", false);
    inReturn.LoadAttachments();
    EXPECT_EQ(inReturn.GetKeyAt(0), "");
    store.Close(true);
    // No password dialog came again (an unscripted one fails the test).
    EXPECT_EQ(passwordMessages.size(), 2u);
    // Each operation checked the return out and in again.
    EXPECT_EQ(clients->checkOuts, 3);
    EXPECT_EQ(clients->checkIns, 3);
}

// The bar's buttons follow the selection: nothing selected, nothing to do;
// a client's folder can be added to and printed; an attachment deleted and
// saved as too; "New Attachment" is no attachment.
TEST_F(DocumentManagerInProgram, TheToolBarFollowsTheSelection)
{
    CDocManagerWnd* documents = OpenDocuments();
    ASSERT_NE(documents, nullptr);
    auto* bar = documents->parentWidget()->findChild<QToolBar*>("DocumentManagerToolbar");
    ASSERT_NE(bar, nullptr);
    const auto state = [bar] {
        std::string on;
        for (const char* name : {"Add", "Delete", "Save As", "Print", "Zoom In", "Zoom Out"})
            if (bar->findChild<QAction*>(name)->isEnabled()) on += std::string(on.empty() ? "" : ",") + name;
        return on;
    };
    QTreeWidget* tree = documents->Tree();
    QTreeWidgetItem* folder = tree->topLevelItem(0);
    ASSERT_NE(folder, nullptr);
    tree->expandItem(folder);
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    Pump();
    EXPECT_EQ(state(), "") << "nothing selected";
    ClickItem(*documents, folder);
    EXPECT_EQ(state(), "Add,Print") << "a client's folder";
    tree->setCurrentItem(folder->child(1));
    Pump();
    EXPECT_EQ(state(), "Add,Print") << "New Attachment";
    tree->setCurrentItem(folder->child(0));
    Pump();
    EXPECT_EQ(state(), "Add,Delete,Save As,Print") << "an attachment, not shown yet";
}

// A PDF attachment is drawn in the viewer pane: its red page shows there.
class DocumentManagerPdf : public DocumentManagerInProgram {
protected:
    void BeforeStart() override
    {
        attachPdf = true;
        DocumentManagerInProgram::BeforeStart();
    }
};

TEST_F(DocumentManagerPdf, APdfAttachmentIsDrawnInThePane)
{
    CDocManagerWnd* documents = OpenDocuments();
    ASSERT_NE(documents, nullptr);
    QTreeWidgetItem* folder = documents->Tree()->topLevelItem(0);
    ASSERT_NE(folder, nullptr);
    documents->Tree()->expandItem(folder);
    QTreeWidgetItem* item = folder->child(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), "Engagement letter");
    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CCheckPasswordDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
            PasswordsTest::Type(dialog, CCheckPasswordDlg::kPasswordEdit, "lee16");
        });
        ClickItem(*documents, item);
    }
    ASSERT_TRUE(MiscDesktop::IsPdfFile(documents->CurrentTempPath())) << documents->CurrentTempPath();
    // Drawn: a good part of the pane turns the page's red (the bound only
    // guards against a pane that never draws it).
    const auto redShare = [documents] {
        const QImage shown = documents->Pane()->grab().toImage();
        long red = 0;
        for (int y = 0; y < shown.height(); y += 4)
            for (int x = 0; x < shown.width(); x += 4) {
                const QColor pixel = shown.pixelColor(x, y);
                if (pixel.red() > 180 && pixel.green() < 60 && pixel.blue() < 60) ++red;
            }
        const long samples = static_cast<long>((shown.height() / 4 + 1) * (shown.width() / 4 + 1));
        return samples > 0 ? static_cast<double>(red) / static_cast<double>(samples) : 0.0;
    };
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return redShare() > 0.1; }, 30000))
        << "the PDF's page never showed in the pane (" << redShare() << " of it red)";
}

// The Documents tab of a practice whose clients are in its list file: the
// program's own answers list them in the client manager's order, named as
// its "Client" column names them.
class DocumentsOfListedClients : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app,
                                                      R"({"preparers": [{"FullName": "Ann B. Preparer", "current": true}],
                                                          "clients": [
                                                            {"file": "Baker", "FirstName": "Bob", "LastName": "Baker", "ReturnType": 1},
                                                            {"file": "Adams", "FirstName": "Ann", "LastName": "Adams", "ReturnType": 1}]})",
                                                      false),
                  "");
        startTip = SeededPracticeTest::CancelStartTip();
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(DocumentsOfListedClients, TheTabListsThePracticesClients)
{
    QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::DocumentManager);
    ASSERT_NE(item, nullptr);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), Qt::Key_D,
                    Qt::ControlModifier | Qt::AltModifier);
    Pump();
    auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_TRUE(manager && manager->GetDocManager());
    CDocManagerWnd* documents = manager->GetDocManager();
    QTreeWidget* tree = documents->Tree();
    if (tree->topLevelItemCount() == 0) {
        QSignalSpy displayed(documents, &CDocManagerWnd::clientsDisplayed);
        displayed.wait(10000);
    }
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const std::string first = tree->topLevelItem(0)->text(0).toStdString();
    const std::string second = tree->topLevelItem(1)->text(0).toStdString();
    EXPECT_NE(first.find("Adams"), std::string::npos) << first;
    EXPECT_NE(second.find("Baker"), std::string::npos) << second;
}

}  // namespace
