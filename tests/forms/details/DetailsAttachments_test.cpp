// The details dialog of Form 1040's wages and the open return's attachments:
// import linked to the field, the field's list and count, the My Images
// panel, an attachment's details and edits, open, delete, the help link, and
// the page that shows them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "attachments/review/ImageImport.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/details/FieldDetails.h"
#include "html/browser/BrowserServices.h"
#include "tests/attachments/ui/AttachmentsFixture.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

// Exercises the attachment calls of the wages field's details dialog against an open return. Most
// steps pass a call name and one string through the dialog's browser, then check the returned text
// and the state of the document manager behind it. File prompts, the import review and the delete
// question are answered by scripts that must be in place before the call that raises them. The
// last test loads the real page and reads the results out of its document. This class records help
// links and restores the earlier service when it goes out of scope.
class RecordingServices : public HtmlBrowser::IBrowserServices {
public:
    RecordingServices() : previous(HtmlBrowser::SetBrowserServices(this)) {}
    ~RecordingServices() override { HtmlBrowser::SetBrowserServices(previous); }
    void HandleHelpLink(const std::string& link) override { links.push_back(link); }
    std::vector<std::string> links;

private:
    HtmlBrowser::IBrowserServices* previous;
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class DetailsAttachments : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        // The form and field must be filled in before the dialog is created from them, which is
        // why the dialog is held by pointer and not built as a plain member. A field id of 0 stops
        // the setup.
        wages = open.form1040;
        wages.fieldId = open.forms->GetFieldId(wages.formId, "Wages", 0);
        ASSERT_NE(0, wages.fieldId);
        dialogOwner = std::make_unique<CDetailsBrowserDlg>(open.r.host, wages);
        ASSERT_TRUE(dialog().Create());
    }
    std::string Call(const std::string& name, const std::string& argument = {})
    {
        return dialog().Browser()->CTB_DoAttachmentFunction(name, argument);
    }
    // Imports through the page's Import Images, linked to the wages; the
    // import's review is saved as it came.
    void Import(std::vector<std::string> paths)
    {
        // DoImport raises the file prompt and then the review before it returns, so both answers
        // are scripted ahead of the call.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", std::move(paths));
        TestSupport::DialogScript review;
        review.ExpectType<CImageImportBrowserDlg>(CImageImportBrowserDlg::kPosted);
        EXPECT_EQ("", Call("DoImport"));
    }

    // Declared before the dialog's owner, so the return outlives the dialog that works on its
    // host.
    AttachmentsTest::OpenReturn open;
    FormRec wages;
    std::unique_ptr<CDetailsBrowserDlg> dialogOwner;
    CDetailsBrowserDlg& dialog() { return *dialogOwner; }
};

TEST_F(DetailsAttachments, ImportedFilesAreLinkedToTheFieldAndListedForIt)
{
    EXPECT_EQ("0", Call("assocCount"));
    Import({open.Picture("scan.png"), open.File("w2.pdf", "%PDF-1.4 w2")});
    EXPECT_EQ("2", Call("assocCount"));
    // An attachment's name comes from its file name: scan.png is found as DOCATTACH_SCAN, and
    // w2.pdf as DOCATTACH_W2 in the next test.
    const Attachments::ImageAttachment* scan = open.manager.FindAttachment("DOCATTACH_SCAN");
    ASSERT_NE(nullptr, scan);
    ASSERT_EQ(1u, scan->Associations().size());
    EXPECT_EQ("Form 1040 (1)", scan->Associations()[0].description);
    EXPECT_EQ("Wages", scan->Associations()[0].fieldName);
    EXPECT_EQ(wages.fieldId, scan->Associations()[0].fieldIndex);
    // Two files were imported, so at least two changes must have been reported to the host; more
    // are accepted.
    EXPECT_GE(open.host.modified, 2);

    const std::string list = Call("reloadTopLeft");
    EXPECT_TRUE(Contains(list, ">scan</span>")) << list;
    EXPECT_TRUE(Contains(list, ">w2</span>")) << list;
    EXPECT_TRUE(Contains(list, "id=\"nAssocCount\" value=\"2\"")) << list;
    EXPECT_TRUE(Contains(Call("reloadRightNav"), "2016 Taxes (2)"));

    // A thumbnail chosen in the panel links an attachment once.
    TestSupport::PromptScript prompts;
    // This file is added through the manager and not through the dialog, so it belongs to the
    // return without being linked to the wages, and the count stays at 2.
    prompts.ExpectFiles("Add Attachment", {open.File("receipt.pdf", "%PDF-1.4 receipt")});
    ASSERT_TRUE(open.manager.AddFromDialog(nullptr));
    EXPECT_EQ("2", Call("assocCount"));
    // The first ShowImage links the receipt and takes the count from 2 to 3. The second ShowImage
    // and the DoImport with its name must find the link already there, leaving one association.
    EXPECT_TRUE(Contains(Call("ShowImage", "DOCATTACH_RECEIPT"), ">receipt</span>"));
    Call("ShowImage", "DOCATTACH_RECEIPT");
    Call("DoImport", "DOCATTACH_RECEIPT");
    EXPECT_EQ("3", Call("assocCount"));
    EXPECT_EQ(1u, open.manager.FindAttachment("DOCATTACH_RECEIPT")->Associations().size());
}

TEST_F(DetailsAttachments, DetailsEditsOpenAndDeleteReachTheDocumentManager)
{
    Import({open.Picture("scan.png"), open.File("w2.pdf", "%PDF-1.4 w2")});
    const std::string details = Call("loadDetails", "DOCATTACH_SCAN");
    EXPECT_TRUE(Contains(details, "Form 1040 (1)")) << details;
    EXPECT_TRUE(Contains(details, "value=\"DOCATTACH_SCAN\"")) << details;

    // Calls that need two values take them in one string, the attachment's name first and the new
    // text after a tab.
    EXPECT_EQ("", Call("saveTitle", "DOCATTACH_SCAN\tScan of W-2"));
    EXPECT_EQ("Scan of W-2", open.manager.GetTitle("DOCATTACH_SCAN"));
    EXPECT_EQ("", Call("saveTag", "DOCATTACH_SCAN\tReceipts"));
    // The tag differs from the stored Receipts only in case and is still refused, so tags are
    // compared without regard to case.
    EXPECT_EQ("fail", Call("saveTag", "DOCATTACH_SCAN\treceipts")) << "a tag is there once";

    EXPECT_EQ("", Call("WriteAttachmentToTmp", "DOCATTACH_SCAN"));
    EXPECT_TRUE(std::filesystem::exists(open.manager.GetTempPath("DOCATTACH_SCAN")));
    {
        TestSupport::PromptScript prompts;
        // The attachment is opened from its temporary path, so that path and not the imported
        // file's own is expected here.
        prompts.ExpectOpen(open.manager.GetTempPath("DOCATTACH_W2"));
        EXPECT_EQ("", Call("openDoc", "DOCATTACH_W2"));
    }
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete this image?", platform::IDYES);
        EXPECT_EQ("", Call("deleteAttachment", "DOCATTACH_W2"));
    }
    // The deletion must reach the manager as well as the field: the attachment is gone and the
    // count falls from 2 to 1.
    EXPECT_EQ(nullptr, open.manager.FindAttachment("DOCATTACH_W2"));
    EXPECT_EQ("1", Call("assocCount"));

    RecordingServices services;
    EXPECT_EQ("", Call("ShowWhatAreImages"));
    EXPECT_EQ((std::vector<std::string>{"topic:program help/Image Attachments"}), services.links);
    // An unknown call returns an empty string, just as a successful one does. An empty result
    // alone therefore proves little, and the calls above are also checked by their effects.
    EXPECT_EQ("", Call("noSuchCall", "DOCATTACH_SCAN"));
}

// The page asks for the field's list and the panel when it loads, and a
// chosen thumbnail shows that attachment's details.
TEST_F(DetailsAttachments, ThePageShowsTheFieldsAttachmentsAndTheChosenOnesDetails)
{
    // Imported before the page is loaded, because the page fetches its lists while loading.
    Import({open.Picture("scan.png")});
    Forms::FieldDetails details(open.r.host, wages);
    ASSERT_TRUE(BrowserTest::LoadPage(*dialog().Browser(), Forms::DetailsPageHtml(details)));
    // A finished load is not enough, as the page fills its areas by script; it is ready once the
    // body carries this attribute with the value 1.
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return BrowserTest::RunScript(*dialog().Browser(), "document.body.getAttribute('data-ready')").toString() ==
               "1";
    }));
    const std::string panel =
        BrowserTest::RunScript(*dialog().Browser(), "document.getElementById('navArea').innerHTML").toString()
            .toStdString();
    EXPECT_TRUE(Contains(panel, "2016 Taxes (1)")) << panel;
    const std::string list =
        BrowserTest::RunScript(*dialog().Browser(), "document.getElementById('topLeftImageList').innerHTML")
            .toString()
            .toStdString();
    EXPECT_TRUE(Contains(list, "scan")) << list;
    // The trailing 1 makes the script's result a plain number, whatever showImage returns.
    BrowserTest::RunScript(*dialog().Browser(), "showImage('DOCATTACH_SCAN'); 1");
    const std::string shown =
        BrowserTest::RunScript(*dialog().Browser(), "document.getElementById('titleSpan').textContent").toString()
            .toStdString();
    EXPECT_EQ("scan", shown);
}

}  // namespace
