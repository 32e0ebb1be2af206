// The Image Import dialog over its review rows, and the document pane with
// its real page: the picture served through the program's scheme, the
// page's calls reaching the document manager, the engine's PDF viewer on
// only there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attachments/manager/DocumentManager.h"
#include "attachments/pages/PageProtocol.h"
#include "attachments/review/ImageImport.h"
#include "html/browser/CTaxBrowser.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class ImageImport : public ::testing::Test {
protected:
    // The browser needs its application object before any dialog or pane is made, and one is
    // enough for the whole suite.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        // The return is created and saved to a real file before anything is imported. The two
        // imports are a picture of 3 by 2 pixels, whose width the pane test looks for later, and a
        // PDF that is no more than a header line. The scripted prompt answers the file picker, and
        // added receives the keys of the new records.
        folder = TestSupport::MakeTempDir("review");
        ASSERT_EQ(1, store.Create((folder / "Return.qa6").string()));
        ASSERT_EQ(1, store.Save());
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / "scan.png").string()), "PNG"));
        std::ofstream((folder / "w2.pdf").string()) << "%PDF-1.4\n";
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", {(folder / "scan.png").string(), (folder / "w2.pdf").string()});
        ASSERT_TRUE(manager.AddFromDialog(&added));
    }

    fs::path folder;
    // Declared before manager, which holds its address, so the store is built first and destroyed
    // last.
    Tax::DesktopDataManager store;
    Attachments::DocumentManager manager{&store, nullptr, "review-test.mf", true};
    std::vector<std::string> added;
};

TEST_F(ImageImport, APostedReviewAppliesItsRowsAndEndsTheDialog)
{
    // The keys come from the file names without their extensions, in upper case, and the posted
    // rows below must name the same ones.
    ASSERT_EQ((std::vector<std::string>{"DOCATTACH_SCAN", "DOCATTACH_W2"}), added);
    CImageImportBrowserDlg dialog(manager);
    dialog.m_strTitle = "Something else";
    dialog.m_strHtml = "<html><body>review</body></html>";
    ASSERT_TRUE(dialog.Create());
    // The title set above is not used: the dialog shows its own.
    EXPECT_EQ("Image Import", dialog.windowTitle().toStdString());
    EXPECT_EQ(QSize(CImageImportBrowserDlg::kWidth, CImageImportBrowserDlg::kHeight), dialog.size());
    EXPECT_FALSE(dialog.Browser()->PdfViewerEnabled());

    HtmlBrowser::PostedFields fields;
    // The form data is one run of tab-separated fields, seven to a row, with a plain tab between
    // rows too. The first two fields join to the key DOCATTACH_SCAN, then come the keep mark, the
    // title, the description and the tags, which are separated by line breaks. An empty field must
    // still have its tab, or the fields after it shift.
    fields[Tax::xstring("command")] = Tax::xstring("update");
    fields[Tax::xstring("formData")] =
        Tax::xstring("DOCATTACH\tSCAN\ttrue\tScan of W-2\tfront\t2016 Taxes\nReceipts\t0\t"
                     "DOCATTACH\tW2\tfalse\tw2\t\t\t0");
    dialog.Browser()->OnPostForm(fields);
    EXPECT_EQ(CImageImportBrowserDlg::kPosted, dialog.Result());
    ASSERT_NE(nullptr, manager.FindAttachment("DOCATTACH_SCAN"));
    EXPECT_EQ("Scan of W-2", manager.FindAttachment("DOCATTACH_SCAN")->title);
    // "2016 Taxes\nReceipts" is split at the line break into two tags.
    EXPECT_EQ(2u, manager.FindAttachment("DOCATTACH_SCAN")->tagCount());
    // The keep mark of this row was false, which removes the whole record and not just its row.
    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_W2"));

    // A post without rows changes nothing and still ends the dialog.
    CImageImportBrowserDlg empty(manager);
    ASSERT_TRUE(empty.Create());
    empty.Browser()->OnPostForm({});
    EXPECT_EQ(CImageImportBrowserDlg::kPosted, empty.Result());
    // The one left is DOCATTACH_SCAN, kept by the first dialog.
    EXPECT_EQ(1u, manager.Count());
}

TEST_F(ImageImport, TheReviewPageListsTheImportsAndPostsOnlyWhatIsKept)
{
    Attachments::ReviewPages pages;
    CImageImportBrowserDlg dialog(manager);
    // The page is built for the keys of this import, so it lists these two records.
    dialog.m_strHtml = pages.Build(manager, added);
    ASSERT_TRUE(dialog.Create());
    CTaxBrowser& browser = *dialog.Browser();
    // Answers -1 until both the frame and its table exist, so a page that is still loading is told
    // apart from a table without rows.
    const QString rows = "(function(){var f=document.getElementById('ReviewFrame');"
                         "return f && f.contentWindow.document.getElementById('reviewRows') ? "
                         "f.contentWindow.document.getElementById('reviewRows').rows.length : -1;})()";
    // The page loads in its own time, so the test polls for the two rows before it touches any of
    // them.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return BrowserTest::RunScript(browser, rows).toInt() == 2; }));
    const QString header = "document.getElementById('ReviewFrame').contentWindow.document.querySelector('th')"
                           ".textContent";
    EXPECT_EQ("Keep", BrowserTest::RunScript(browser, header).toString().toStdString());
    // Untick the picture, retitle the PDF, save.
    BrowserTest::RunScript(browser, "var d=document.getElementById('ReviewFrame').contentWindow.document;"
                                    "d.getElementById('DOCATTACH_SCAN').querySelector('.keep').checked=false;"
                                    "d.getElementById('DOCATTACH_W2').querySelector('.title').value='W-2 Acme';"
                                    "attMan.save(); true");
    // The save travels from the page through the browser to the dialog, so the result is waited
    // for instead of being read right after the script. Only then has the manager taken over the
    // rows.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == CImageImportBrowserDlg::kPosted; }));
    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_SCAN"));
    ASSERT_NE(nullptr, manager.FindAttachment("DOCATTACH_W2"));
    EXPECT_EQ("W-2 Acme", manager.FindAttachment("DOCATTACH_W2")->title);
    // The test enters no tag on the page. The import gives each of these files this one, and the
    // review must carry it through unchanged.
    EXPECT_EQ("2016 Taxes", manager.FindAttachment("DOCATTACH_W2")->Tags().at(0).name);
}

TEST_F(ImageImport, TheDocumentPaneShowsThePictureAndAnswersItsPage)
{
    BrowserTest::MessageRecorder parent;
    parent.show();
    auto* pane = new CImageImportBottomBrowser(&manager);
    // Declared after parent, so the pane is destroyed first, while its parent window still exists.
    // The other way round, the parent would delete its child and the pointer would delete it
    // again.
    std::unique_ptr<CImageImportBottomBrowser> owned(pane);
    ASSERT_TRUE(pane->Create(&parent, CImageImportBottomBrowser::kControlId, QRect(0, 0, 600, 400)));
    ASSERT_NE(nullptr, pane->Page());
    EXPECT_TRUE(pane->Page()->settings()->testAttribute(QWebEngineSettings::PdfViewerEnabled));

    pane->ShowDocument("DOCATTACH_SCAN");
    // The picture arrived through the program's scheme, from the written copy.
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return BrowserTest::RunScript(*pane, "document.getElementById('imageView-image').naturalWidth").toInt() == 3;
    }));
    EXPECT_EQ("scan", BrowserTest::RunScript(*pane, "document.getElementById('titleSpan').textContent")
                          .toString()
                          .toStdString());

    // The page's own call renames it; a duplicate tag is refused.
    EXPECT_EQ("", BrowserTest::RunScript(*pane, "window.external.CTB_DoAttachmentFunction('saveTitle', "
                                                "'DOCATTACH_SCAN\\tScan of W-2')")
                      .toString()
                      .toStdString());
    // The call takes the key and the new value joined by a tab. An empty answer means it was done,
    // "fail" that it was refused.
    EXPECT_EQ("Scan of W-2", manager.FindAttachment("DOCATTACH_SCAN")->title);
    // The import already gave the record the tag "2016 Taxes", so this one differs only in letter
    // case and still counts as a duplicate.
    EXPECT_EQ("fail", BrowserTest::RunScript(*pane, "window.external.CTB_DoAttachmentFunction('saveTag', "
                                                    "'DOCATTACH_SCAN\\t2016 TAXES')")
                          .toString()
                          .toStdString());

    // The pane's own script edits in place through the same calls.
    EXPECT_EQ("Scan of W-2 (front)",
              BrowserTest::RunScript(*pane, "jQuery('#image-title').val('Scan of W-2 (front)'); hideTitle(); "
                                            "jQuery('#titleSpan').text()")
                  .toString()
                  .toStdString());
    // hideTitle does more than put the typed text back on the page: it also sends the title to the
    // manager.
    EXPECT_EQ("Scan of W-2 (front)", manager.FindAttachment("DOCATTACH_SCAN")->title);

    // A form copy's list names the attachment of each link it removes.
    manager.AddAssociation("DOCATTACH_W2", "Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    // The id is made from drawn letters and differs between runs, so it is read back instead of
    // being written into the test.
    const std::string link = manager.FindAttachment("DOCATTACH_W2")->Associations().at(0).id;
    // The pane still shows DOCATTACH_SCAN while the link belongs to DOCATTACH_W2, so the call has
    // to remove it from the attachment it names and not from the one on show.
    BrowserTest::RunScript(*pane, QString::fromStdString("deleteAssociation(document.createElement('a'), '" + link +
                                                         "', 'DOCATTACH_W2'); true"));
    EXPECT_EQ(0u, manager.FindAttachment("DOCATTACH_W2")->associationCount());

    // Without an attachment the pane shows the overview.
    pane->ShowDocument("");
    // Between two pages the document may have no body yet, which the script answers with an empty
    // text so that the polling goes on.
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return BrowserTest::RunScript(*pane, "document.body ? document.body.textContent : ''")
            .toString()
            .contains("Documents kept with your return");
    }));

    // An ordinary browser made after the pane shows that the PDF setting belongs to the pane's own
    // page and does not leak into others.
    CTaxBrowser plain;
    ASSERT_TRUE(plain.Create(&parent, 371, QRect(0, 0, 200, 200)));
    EXPECT_FALSE(plain.Page()->settings()->testAttribute(QWebEngineSettings::PdfViewerEnabled));
}

}  // namespace
