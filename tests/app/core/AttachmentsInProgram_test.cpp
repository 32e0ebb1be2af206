// Documents kept in the return, on the real main window with the program's
// classes, the stand-in 1040 modules and the web engine, offscreen: a new
// return saved as a file takes a picture and a PDF through the help pane's
// Import Images, the document pane shows and renames the picture, deletes
// the PDF and shows the documents overview, and after save, quit and reopen
// the renamed picture is listed and viewed byte for byte as it was. The
// Preparer menu's Document Manager shows the client manager's Documents tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/StartupObjects.h"
#include "clientmgr/view/CClientManager.h"
#include "app/frame/CTaxView.h"
#include "attachments/docmanager/CDocManagerWnd.h"
#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageFragments.h"
#include "attachments/review/ImageImport.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "help/navpane/CHelpNavView.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "platform/core/FileOps.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;

std::string Bytes(const fs::path& path)
{
    return platform::ReadWholeFile(path.string()).value_or("");
}

class AttachmentsInTheProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    CHelpNavView* Pane() const { return Interview() ? qobject_cast<CHelpNavView*>(Interview()->HelpPane()) : nullptr; }
    static Attachments::DocumentManager& Documents() { return theDocumentManager; }
    std::string PaneCall(const std::string& name, const std::string& argument)
    {
        return RunScript(*Pane()->Browser(), QString::fromStdString("window.external.CTB_DoAttachmentFunction('" + name +
                                                                    "', '" + argument + "')"))
            .toString()
            .toStdString();
    }
    // Marks the help pane's page; the pane built again has no mark, and its
    // calls are answered only then.
    void MarkPane() { RunScript(*Pane()->Browser(), "window.paneMark = 1; 1"); }
    bool PaneRebuilt()
    {
        return WaitFor(
            [&] {
                return RunScript(*Pane()->Browser(),
                                 "document.getElementById('side_navigation') && window.external && !window.paneMark ? 1 : 0")
                           .toInt() == 1;
            },
            30000);
    }
    CImageImportBottomBrowser* DocumentPane() const { return Interview()->FormPane().DocumentBrowser(); }
    std::string DocumentScript(const std::string& script)
    {
        return RunScript(*DocumentPane(), QString::fromStdString(script)).toString().toStdString();
    }
    // The document pane shows the page whose body holds the text.
    bool DocumentPaneShows(const std::string& text)
    {
        return WaitFor(
            [&] {
                return DocumentPane() != nullptr &&
                       DocumentScript("document.body ? document.body.textContent : ''").find(text) != std::string::npos;
            },
            30000);
    }
    // A picture and a PDF to import.
    void MakeSources()
    {
        const std::vector<std::string> files = FormsProgramTest::WriteScans();
        scan = files.at(0);
        w2 = files.at(1);
    }
    // A new return on the main window, saved as a file of that name through
    // the program's picker.
    fs::path NewSavedReturn(const std::string& name)
    {
        NewReturn();
        app->GetMainWnd()->show();
        Pump();
        const fs::path file = ClientData() / name;
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save As", {file.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        EXPECT_EQ(app->GetActiveDocument()->GetPathName(), file.string());
        return file;
    }
    void Save()
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
        Pump();
    }
    fs::path scan;
    fs::path w2;

    static fs::path ClientData()
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }
};

TEST_F(AttachmentsInTheProgram, AReturnKeepsItsScansThroughSaveAndReopen)
{
    MakeSources();
    // A new 1040 saved as a file.
    const fs::path returnFile = NewSavedReturn("Scans.qa6");
    ASSERT_NE(Pane(), nullptr) << "the main view's help pane is the help navigation pane";
    // The pane is built again once the question's page has loaded: a call
    // made into the page before would be lost with it.
    ASSERT_TRUE(WaitFor(
        [&] {
            return !Interview()->HelpPaneDue() && Pane()->PageLoaded() &&
                   RunScript(*Pane()->Browser(), "document.getElementById('side_navigation') && window.external ? 1 : 0")
                           .toInt() == 1;
        },
        30000));

    // Import Images: the picker takes both files, the review keeps both.
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {scan.string(), w2.string()});
        bool reviewed = false;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CImageImportBrowserDlg>(
            CImageImportBrowserDlg::kPosted, [&](CImageImportBrowserDlg& dialog) {
                CTaxBrowser& page = *dialog.Browser();
                const QString rows = "(function(){var f=document.getElementById('ReviewFrame');"
                                     "var r=f?f.contentWindow.document.getElementById('reviewRows'):null;"
                                     "return r?r.rows.length:-1;})()";
                reviewed = WaitFor([&] { return RunScript(page, rows).toInt() == 2; }, 30000);
                // The PDF retitled, Save and Close.
                RunScript(page, "var d=document.getElementById('ReviewFrame').contentWindow.document;"
                                "d.getElementById('DOCATTACH_W2').querySelector('.title').value='W-2 Acme';"
                                "attMan.save(); true");
                WaitFor([&] { return dialog.Result() == CImageImportBrowserDlg::kPosted; }, 30000);
            });
        MarkPane();
        EXPECT_EQ("", PaneCall("DoImport", ""));
        ASSERT_TRUE(WaitFor([&] { return dialogs.Pending() == 0 && Documents().Count() == 2; }, 30000));
        EXPECT_TRUE(reviewed) << "the review listed both files";
    }
    EXPECT_EQ("scan", Documents().GetTitle("DOCATTACH_SCAN"));
    EXPECT_EQ("W-2 Acme", Documents().GetTitle("DOCATTACH_W2"));
    EXPECT_NE(Attachments::BuildImagesPanel(Documents(), false).find("2016 Taxes (2)"), std::string::npos);
    {
        // The import and its review were saved into the return file at once.
        Tax::DesktopDataManager file;
        ASSERT_EQ(1, file.Open(returnFile.string(), Tax::OpenFlags::OpenReadWrite));
        Attachments::DocumentManager saved(&file, nullptr, "road-saved.mf", false);
        saved.LoadAttachments();
        EXPECT_EQ("scan", saved.GetTitle("DOCATTACH_SCAN"));
        EXPECT_EQ("W-2 Acme", saved.GetTitle("DOCATTACH_W2"));
        file.Close(true);
    }

    ASSERT_TRUE(PaneRebuilt()) << "the help pane is built again after an import";

    // The picture in the document pane, from a copy written afresh.
    EXPECT_EQ("", PaneCall("ShowImage", "DOCATTACH_SCAN"));
    ASSERT_TRUE(WaitFor([&] { return DocumentPane() != nullptr; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return DocumentScript("document.getElementById('imageView-image') ? "
                                                    "document.getElementById('imageView-image').naturalWidth : 0") ==
                                     "4"; },
                        30000))
        << DocumentScript("document.body ? document.body.innerHTML : ''");
    EXPECT_TRUE(Interview()->FormPane().DocumentPane()->isVisible());
    EXPECT_EQ("scan", DocumentScript("document.getElementById('titleSpan').textContent"));
    EXPECT_EQ(Bytes(scan), Bytes(Documents().GetTempPath("DOCATTACH_SCAN")));

    // Renamed in place in its details; the help pane is built again.
    MarkPane();
    EXPECT_EQ("Scan of W-2",
              DocumentScript("jQuery('#image-title').val('Scan of W-2'); hideTitle(); jQuery('#titleSpan').text()"));
    EXPECT_EQ("Scan of W-2", Documents().GetTitle("DOCATTACH_SCAN"));
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());
    ASSERT_TRUE(PaneRebuilt());

    // The PDF shown, then deleted from its pane: the pane goes back to the
    // documents overview and its copy leaves the temporary folder.
    EXPECT_EQ("", PaneCall("WriteAttachmentToTmp", "DOCATTACH_W2"));
    const fs::path w2Copy = Documents().GetTempPath("DOCATTACH_W2");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(w2Copy); }, 5000));
    EXPECT_EQ(Bytes(w2), Bytes(w2Copy));
    EXPECT_EQ("", PaneCall("ShowImage", "DOCATTACH_W2"));
    ASSERT_TRUE(WaitFor([&] { return DocumentScript("document.getElementById('titleSpan') ? "
                                                    "document.getElementById('titleSpan').textContent : ''") == "W-2 Acme"; },
                        30000));
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete this image?", platform::IDYES);
        DocumentScript("document.getElementById('imageView-details-delete').click(); true");
        ASSERT_TRUE(WaitFor([&] { return Documents().Count() == 1; }, 30000));
    }
    EXPECT_TRUE(DocumentPaneShows("Documents kept with your return"));
    EXPECT_EQ(Interview()->FormPane().DocumentKey(), "");
    EXPECT_FALSE(fs::exists(w2Copy));

    // Saved, the program ended and started again, the return opened.
    Save();
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    const std::string scanCopy = Documents().GetTempPath("DOCATTACH_SCAN");
    ASSERT_TRUE(fs::exists(scanCopy));
    TearDown();
    EXPECT_FALSE(fs::exists(scanCopy)) << "the viewers' copies go with the program";
    SetUp();
    ASSERT_NE(app->OpenDocumentFile(returnFile.string()), nullptr);
    Pump();
    ASSERT_EQ(1u, Documents().Count());
    EXPECT_EQ("Scan of W-2", Documents().GetTitle(Documents().GetKeyAt(0)));
    EXPECT_EQ("", Documents().GetTitle("DOCATTACH_W2"));
    ASSERT_TRUE(Documents().extractAttachment("DOCATTACH_SCAN"));
    EXPECT_EQ(Bytes(scan), Bytes(Documents().GetTempPath("DOCATTACH_SCAN")));
}

// An edit in the document pane is the user's typing: the return's next
// save keeps it, with no other attachment work in between.
TEST_F(AttachmentsInTheProgram, ARenameInTheDocumentPaneIsKeptByTheNextSave)
{
    MakeSources();
    const fs::path returnFile = NewSavedReturn("Renamed.qa6");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {scan.string()});
        ASSERT_TRUE(Documents().AddFromDialog(nullptr));
    }
    Interview()->ShowDocumentPane("DOCATTACH_SCAN");
    ASSERT_TRUE(DocumentPaneShows("scan"));
    EXPECT_EQ("Scan of W-2",
              DocumentScript("jQuery('#image-title').val('Scan of W-2'); hideTitle(); jQuery('#titleSpan').text()"));
    Save();

    TearDown();
    SetUp();
    ASSERT_NE(app->OpenDocumentFile(returnFile.string()), nullptr);
    EXPECT_EQ("Scan of W-2", Documents().GetTitle("DOCATTACH_SCAN"));
}

// Preparer > Document Manager, from its menu and by its keys, shows the
// client manager's Documents tab with the Document Manager in it.
TEST_F(AttachmentsInTheProgram, PreparerDocumentManagerShowsTheDocumentsTab)
{
    NewReturn();
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    Pump();
    const auto documentsShown = [&] {
        auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
        return manager != nullptr && manager->GetDocManager() != nullptr && manager->GetDocManager()->isVisible();
    };
    QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::DocumentManager);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ("Document Manager\tCtrl+Alt+D", item->text().remove('&').toStdString());
    item->trigger();
    ASSERT_TRUE(WaitFor(documentsShown, 5000));

    // Back to a return, then the keys.
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_FALSE(documentsShown());
    QTest::keyClick(Frame(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(WaitFor(documentsShown, 5000));
}

}  // namespace
