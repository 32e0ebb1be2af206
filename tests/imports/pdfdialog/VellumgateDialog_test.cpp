// The PDF Import dialog on the built stand-in 1040 modules, against the fake
// conversion services: what each post of its page does (the file read only
// when it is the one chosen, checked before anything is sent), what the
// page makes of the program's answer, and a batch file imported without a
// review.

#include "imports/pdfdialog/CVellumgateBrowserDlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/strings/JsString.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/PageEnvironment.h"
#include "html/browser/PageFile.h"
#include "imports/pdfdialog/PdfImportPage.h"
#include "modules/access/FormLocator.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/imports/ofxrecords/FederalReturn.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using BrowserTest::RunScript;
using BrowserTest::WaitFor;
using TestSupport::FakeConversionServices;
using TestSupport::FakeReply;

const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

std::string FullReply()
{
    std::ifstream file(std::string(TAX_TEST_SOURCE_DIR) + "/../pdfconvert/data/full_reply.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class VellumgateDialog : public ImportTests::FederalReturnTest {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        FederalReturnTest::SetUp();
        services.PointServices(app);
        folder = TestSupport::MakeTempDir("pdf");
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // What the data frame holds now.
    static std::string DataFrame()
    {
        const auto page = Html::FindPageFile(PdfImport::kDataFrameName);
        return page ? page->bytes : std::string("<none>");
    }
    // The result form's value of `name` in the data frame; "<none>" when absent.
    static std::string Result(const std::string& name)
    {
        const std::string frame = DataFrame();
        const std::string start = "name=\"" + name + "\" id=\"" + name + "\" value=\"";
        const std::size_t at = frame.find(start);
        if (at == std::string::npos) return "<none>";
        const std::size_t from = at + start.size();
        return frame.substr(from, frame.find('"', from) - from);
    }

    // The dialog made and its page ready, the page's alerts and questions
    // recorded (questions answered OK).
    static void Open(CVellumgateBrowserDlg& dialog)
    {
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, "typeof Vellumgate === 'object' && "
                                                         "Vellumgate.state().reviewLoaded && "
                                                         "Vellumgate.state().dataLoaded") == "true"; },
                            30000))
            << "the page never became ready";
        Script(dialog, "window.said = []; window.alert = function (t) { said.push(t); };"
                       "window.confirm = function (t) { said.push(t); return true; }; ''");
    }
    static std::string Script(CVellumgateBrowserDlg& dialog, const std::string& script)
    {
        return RunScript(*dialog.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    static std::string Said(CVellumgateBrowserDlg& dialog) { return Script(dialog, "said.join('|')"); }

    TestSupport::FakeAppServices app;
    FakeConversionServices services;
    TestSupport::TrustFakeServers trust;
    fs::path folder;

private:
    BrowserTest::ProgramPageEnvironment pageEnvironment_;
};

// Each import post as the worker takes it (run here on the test's thread):
// a file other than the chosen one, a file that is no PDF, or one that
// cannot be read is never sent; a post naming no software sends "NOT_SET".
TEST_F(VellumgateDialog, APdfImportPostReadsOnlyTheChosenPdfAndAnswersWithItsStatus)
{
    services.ConvertAnswers(FullReply());
    const std::string pdf = WriteFile("last year.pdf", kPdf);
    const std::string other = WriteFile("other.pdf", kPdf);
    const std::string text = WriteFile("fake.pdf", "Dear Pat, here is your return.");
    const std::string noEnd = WriteFile("cut.pdf", "%PDF-1.4\n1 0 obj<<>>endobj\n");
    struct Case {
        const char* name;
        std::string posted;
        std::string chosen;
        const char* status;
        std::size_t uploads;
    };
    const Case cases[] = {
        {"another file than the chosen one", other, pdf, "7", 0},
        {"text named .pdf", text, text, "7", 0},
        {"a PDF cut before its end", noEnd, noEnd, "7", 0},
        {"a file that is not there", (folder / "gone.pdf").string(), (folder / "gone.pdf").string(), "7", 0},
        {"the chosen PDF", pdf, pdf, "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVellumgateBrowserDlg dialog(host);
        dialog.Browser()->SetChosenFile(c.chosen);
        const std::size_t before = services.Uploads().size();
        dialog.Browser()->OnPostForm({{"vg_type", "VGPDFIMPORT"}, {"UPLOAD_DATA", c.posted}});
        EXPECT_TRUE(dialog.Browser()->WasPdfImportHandled());
        EXPECT_EQ(Result("ImportError"), c.status) << DataFrame();
        EXPECT_EQ(Result("vg_type"), "VGPDFSUCCESS");
        EXPECT_EQ(services.Uploads().size() - before, c.uploads);
        // The reply's values are staged for the review.
        EXPECT_EQ(Result("TaxpayerFName_1"), c.uploads != 0 ? "JOHN" : "<none>");
        EXPECT_EQ(Result("IsPdfImport"), "1");
    }
    const auto uploads = services.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].software, "NOT_SET");
    EXPECT_EQ(uploads[0].requestName, "1040_TEMPLATE6");
    EXPECT_EQ(uploads[0].file, kPdf);
}

TEST_F(VellumgateDialog, AFailedOrWrongYearUploadStillAnswersWithItsStatus)
{
    const std::string pdf = WriteFile("last.pdf", kPdf);
    struct Case {
        const char* name;
        FakeReply reply;
        const char* status;
    };
    FakeReply wrongYear = FakeReply::Text(FakeConversionServices::ImportDocument(
        {{{"companyName", "TurboTax"}, {"formName", "1040"}, {"formPageNum", "1"}, {"FormYear_Found", "2014"}}}));
    FakeReply failed;
    failed.status = 500;
    // The service's failure is told by the page, not by a message box.
    const Case cases[] = {{"another year's return", wrongYear, "6"}, {"the service fails", failed, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.ConvertReply(c.reply);
        CVellumgateBrowserDlg dialog(host);
        dialog.Browser()->SetChosenFile(pdf);
        dialog.Browser()->OnPostForm({{"vg_type", "VGPDFIMPORT"}, {"UPLOAD_DATA", pdf}, {"companyName", "TurboTax"}});
        EXPECT_EQ(Result("ImportError"), c.status) << DataFrame();
    }
}

TEST_F(VellumgateDialog, APostWithoutAFileAnswersNothing)
{
    CVellumgateBrowserDlg dialog(host);
    dialog.WriteDataFrame("before");
    dialog.Browser()->OnPostForm({{"vg_type", "VGPDFIMPORT"}, {"companyName", "TurboTax"}});
    EXPECT_TRUE(dialog.Browser()->WasPdfImportHandled());
    EXPECT_EQ(DataFrame(), PdfImport::DataFrameDocument("before"));
    // A post of another kind is ignored.
    dialog.Browser()->OnPostForm({{"vg_type", "VGOTHER"}, {"UPLOAD_DATA", "/etc/passwd"}});
    EXPECT_EQ(DataFrame(), PdfImport::DataFrameDocument("before"));
    EXPECT_TRUE(services.Uploads().empty());
}

// Without a PDF the review shows the open return's own values, read on the
// user-interface thread; nothing is sent.
TEST_F(VellumgateDialog, ADataImportShowsTheOpenReturnsValues)
{
    FormLocator(&host, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Pat & Sam");
    CVellumgateBrowserDlg dialog(host);
    dialog.Browser()->OnPostForm({{"vg_type", "VGDATAIMPORT"}});
    EXPECT_TRUE(dialog.Browser()->WasDataImportHandled());
    EXPECT_EQ(Result("ImportError"), "0");
    EXPECT_EQ(Result("IsPdfImport"), "0");
    EXPECT_EQ(Result("TaxpayerFName_1"), "Pat &amp; Sam");
    EXPECT_TRUE(services.Uploads().empty());
}

// The review's post writes into the return; asking to skip the remaining
// reviews ends the dialog once for the skip and once for the close, which
// does no harm.
TEST_F(VellumgateDialog, TheReviewIsWrittenAndSkippingTheRestEndsTheDialog)
{
    CVellumgateBrowserDlg dialog(host);
    dialog.Browser()->OnPostForm({{"vg_type", "VGPDFSUCCESS"},
                                  {"vg_close", "1"},
                                  {"skipReview", "1"},
                                  {"IsPdfImport", "0"},
                                  {"TaxpayerFName_1", "AT&T Pat"}});
    EXPECT_TRUE(dialog.Browser()->WasReviewSubmitted());
    EXPECT_TRUE(dialog.GetSkipReview());
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(FormLocator(&host, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0), "AT&T Pat");
}

// The answer's rows on the page: at most 15 dependents (said once), a value
// the review has no field for ignored, a removed dependent's followers
// moved up with their values.
TEST_F(VellumgateDialog, ThePageFillsTheReviewFromTheAnswer)
{
    CVellumgateBrowserDlg dialog(host);
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    std::map<std::string, std::string> answer = {{"ImportError", "0"}, {"IsPdfImport", "1"},
                                                 {"TaxpayerFName_1", "Pat"}, {"NoSuchField_1", "x"}};
    for (int i = 1; i <= 16; ++i) answer["DependentFName_" + std::to_string(i)] = "Child" + std::to_string(i);
    dialog.Browser()->NotifyDialog(PdfImport::kNotifyResultForm, PdfImport::ResultForm(answer));
    dialog.ReloadDataFrame();
    ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('TaxpayerFName_1').value") == "Pat"; }));
    EXPECT_EQ(Script(dialog, "String(document.querySelectorAll('#lst_dep_content > div').length)"), "15");
    EXPECT_EQ(Said(dialog), "Maximum number of dependents hit. Please review your data.");
    EXPECT_EQ(Script(dialog, "String(document.getElementById('NoSuchField_1'))"), "null");
    EXPECT_EQ(Script(dialog, "document.getElementById('importSuccessful').style.display"), "");

    Script(dialog, "Vellumgate.removeProp('lst_dep_', 2); ''");
    EXPECT_EQ(Script(dialog, "String(document.querySelectorAll('#lst_dep_content > div').length)"), "14");
    EXPECT_EQ(Script(dialog, "document.getElementById('DependentFName_2').value"), "Child3");
    EXPECT_EQ(Script(dialog, "document.getElementById('DependentFName_14').value"), "Child15");
    EXPECT_EQ(Script(dialog, "String(document.getElementById('DependentFName_15'))"), "null");
    dialog.EndDialog(0);
}

// The select screen refuses a file without the .pdf ending and asks for the
// software; the picker's file is the one posted.
TEST_F(VellumgateDialog, TheSelectScreenChecksTheFileAndTheSoftwareBeforePosting)
{
    services.ConvertAnswers(FullReply());
    const std::string wrong = WriteFile("report.pdf.txt", kPdf);
    const std::string right = WriteFile("report.PDF", kPdf);
    CVellumgateBrowserDlg dialog(host);
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    const auto importPdf = [&] { Script(dialog, "Vellumgate.onPdfImport(); ''"); };

    importPdf();
    EXPECT_EQ(Said(dialog), "Please select a file.");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("2015", {wrong});
        EXPECT_EQ(dialog.OnBeforeNavigate("pdf_choose", 0), 1);
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('upload_file').value") ==
                                         "report.pdf.txt"; }));
    }
    importPdf();
    EXPECT_EQ(Said(dialog), "Please select a file.|Please select a file with a .pdf extension.");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("2015", {right});
        dialog.ChooseFile();
        ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('UPLOAD_DATA').value") == right; }));
    }
    importPdf();
    EXPECT_EQ(Said(dialog), "Please select a file.|Please select a file with a .pdf extension.|"
                            "Please select the tax software you used last year.");
    EXPECT_TRUE(services.Uploads().empty());

    Script(dialog, "document.getElementById('companyName_TurboTax').checked = true; ''");
    importPdf();
    ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('reviewFrame').style.display") == ""; },
                        60000));
    ASSERT_EQ(services.Uploads().size(), 1u);
    EXPECT_EQ(services.Uploads()[0].software, "TurboTax");
    EXPECT_EQ(Script(dialog, "document.getElementById('TaxpayerFName_1').value"), "JOHN");
    dialog.EndDialog(0);
}

// Closing while the upload runs is ignored; afterwards the page asks
// before the review is dropped, and the dialog ends.
TEST_F(VellumgateDialog, ClosingDuringTheUploadIsIgnored)
{
    FakeReply slow = FakeReply::Text(FullReply());
    slow.delay = std::chrono::milliseconds(1500);
    services.ConvertReply(slow);
    const std::string pdf = WriteFile("slow.pdf", kPdf);
    CVellumgateBrowserDlg dialog(host);
    ASSERT_NO_FATAL_FAILURE(Open(dialog));
    dialog.Browser()->SetChosenFile(pdf);
    Script(dialog, "Vellumgate.onFileChosen(" + Tax::JsStringLiteral(pdf) +
                       "); document.getElementById('companyName_HRBlock').checked = true; Vellumgate.onPdfImport(); ''");
    ASSERT_TRUE(WaitFor([&] { return !dialog.GetBrowser()->WaitForPostForm(0); })) << "the upload never started";
    dialog.OnCancel();
    EXPECT_EQ(dialog.Result(), -1) << "the dialog stays while the upload runs";
    ASSERT_TRUE(WaitFor([&] { return Script(dialog, "document.getElementById('reviewFrame').style.display") == ""; },
                        60000));
    EXPECT_EQ(services.Uploads().size(), 1u);
    dialog.OnCancel();
    ASSERT_TRUE(WaitFor([&] { return dialog.Result() == 0; })) << "closing now runs the page's close";
    EXPECT_EQ(Said(dialog), "Continue without importing?  Click OK if you do not want to import.  Click Cancel to "
                            "continue importing.");
}

// A batch file whose name holds an apostrophe and a backslash reaches the
// upload intact; with the review skipped the reviewed values are written
// and the dialog ends without the success screen.
TEST_F(VellumgateDialog, ABatchFileIsImportedAndWrittenWithoutItsReview)
{
    services.ConvertAnswers(FullReply());
    const std::string pdf = WriteFile("O'Brien \\ 2015.pdf", kPdf);
    CVellumgateBrowserDlg dialog(host);
    dialog.SetBatchImport(pdf, "TurboTax", true);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(WaitFor([&] { return dialog.Browser()->WasReviewSubmitted() && dialog.Result() == 0; }, 60000))
        << "the review was never submitted";
    ASSERT_EQ(services.Uploads().size(), 1u);
    EXPECT_EQ(services.Uploads()[0].software, "TurboTax");
    EXPECT_EQ(services.Uploads()[0].file, kPdf);
    EXPECT_TRUE(dialog.GetSkipReview());
    EXPECT_EQ(FormLocator(&host, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0), "JOHN");
}

// The review's blind boxes follow last year's return: ticked only for the
// person whose box the reply crossed, so a review sent as it came marks no
// one blind who was not.
TEST_F(VellumgateDialog, TheReviewTicksOnlyTheBlindBoxesLastYearsReturnCrossed)
{
    std::string crossed = FullReply();
    crossed.insert(crossed.find("<Occupation_1>"), "<Check_39a_Blind_1>X</Check_39a_Blind_1>\n");
    struct Case {
        const char* name;
        std::string reply;
        bool filerBlind;
    };
    const Case cases[] = {{"no box crossed", FullReply(), false}, {"the taxpayer's box crossed", crossed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.ConvertAnswers(c.reply);
        FormLocator(&host, "USWTPINFO", 1, true).SetCheck("FilerBlind", 0, false);
        FormLocator(&host, "USWTPINFO", 1, true).SetCheck("SpouseBlind", 0, false);
        const std::string pdf = WriteFile("blind.pdf", kPdf);
        CVellumgateBrowserDlg dialog(host);
        dialog.SetBatchImport(pdf, "TurboTax", true);
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(WaitFor([&] { return dialog.Browser()->WasReviewSubmitted() && dialog.Result() == 0; }, 60000))
            << "the review was never submitted";
        const FormLocator taxpayer(&host, "USWTPINFO", 1, true);
        EXPECT_EQ(taxpayer.GetText("TaxpayerFName", 0), "JOHN");
        EXPECT_EQ(taxpayer.HasValue("FilerBlind", 0), c.filerBlind);
        EXPECT_FALSE(taxpayer.HasValue("SpouseBlind", 0));
    }
}

}  // namespace
