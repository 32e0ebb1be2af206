// The print jobs over the stand-in 1040 modules: what each job queues, the
// copies cap, the state filter, the files a job writes and their names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/center/PrintSettings.h"
#include "print/jobs/PrintJobs.h"
#include "print/view/CTaxPrinterDlg.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/print/jobs/QueuedItems.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Fixture for the print job tests. GoogleTest builds a new one for each test, so queue, log and
// options never carry over. Members are constructed in declaration order and destroyed in reverse,
// so the fake services exist before the module host and outlive it.
class PrintJobsTest : public testing::Test {
protected:
    // Qt needs an application object before any widget is created, and the last test opens a real
    // dialog. Once for the suite is enough.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body does not run, so the hooks below
        // may stay unset in that case.
        if (!real.Loaded())
            GTEST_SKIP() << "the stand-in 1040 modules are not built";
        // The hook appends to a member of this fixture, so tests can compare the whole log with an
        // exact list. That also catches an entry too many.
        environment.activityLog = [this](const std::string& entry) { log.push_back(entry); };
        // Before the Texas forms went out of date.
        environment.now = [] { return std::time_t{1480000000}; };
    }
    // Options for PDF output into the test's folder, which is passed with its trailing slash. A
    // test that runs a second job assigns a new object, so that producedFiles lists the files of
    // that job alone.
    PrintCenter::PrintJobOptions PdfOptions(const std::string& name)
    {
        PrintCenter::PrintJobOptions options(&real.host, &real.app);
        options.pdfFolder = folder.string() + "/";
        options.pdfFileName = name;
        return options;
    }
    // Items queued now, as "FEDERAL:USF1040".
    Texts Queued() { return PrintQueue::QueuedItems(real.app); }
    // Counts exact matches of the full "MODULE:FORM" text, so a form of the same name in another
    // module does not count. The cast gives the int that the expectations compare with.
    int CountOf(const Texts& items, const std::string& name)
    {
        return static_cast<int>(std::count(items.begin(), items.end(), name));
    }

    TestSupport::FakeAppServices services;
    EndToEnd::RealModuleHost real{1, EndToEnd::Files1040()};
    PrintJobs::Environment environment;
    Texts log;
    fs::path folder = TestSupport::MakeTempDir("pdf");
};

// Fixes the two activity flags first and then runs a table against the filter. California is
// active and New York is not, so each refusal in the table can be put down to one rule.
TEST_F(PrintJobsTest, TheStateFilterTakesActiveStatesOfTheJobOutsideTheNoPrintList)
{
    CTaxModule* ca = real.host.FindModule("CA");
    CTaxModule* ny = real.host.FindModule("NY");
    CTaxModule* federal = real.host.GetFederalModule();
    ca->SetActive(1);
    ny->SetActive(0);
    // One row: the module asked about, the single state the job is limited to (null for no limit),
    // the module names not to print, and the expected answer.
    struct Case {
        CTaxModule* module;
        CTaxModule* stateModule;
        Texts noPrint;
        bool printable;
    };
    // Activity alone decides the first two rows, and the federal module is refused though it is no
    // inactive state. The list compares with regard to case: "CA" blocks California, "ca" does
    // not. Limiting the job to New York refuses California, limiting it to California accepts it,
    // and a null module gives false instead of being dereferenced.
    for (const Case& c : {Case{ca, nullptr, {}, true}, Case{ny, nullptr, {}, false}, Case{federal, nullptr, {}, false},
                          Case{ca, nullptr, {"CA"}, false}, Case{ca, nullptr, {"ca"}, true}, Case{ca, ny, {}, false},
                          Case{ca, ca, {}, true}, Case{nullptr, nullptr, {}, false}})
        EXPECT_EQ(PrintJobs::IsStatePrintable(c.module, c.stateModule, c.noPrint), c.printable)
            << (c.module ? std::string(c.module->GetName()) : "none");
}

// Queues the return three times with different copy counts and reads the queue after each. The two
// numbers passed are the federal and the state copies.
TEST_F(PrintJobsTest, CopiesOfTheReturnStopAtSixteenAndEachStateFollowsItsFederalCopies)
{
    real.host.FindModule("CA")->SetActive(1);
    PrintJobs::QueueConsumerReturn(real.host, 1, 0, nullptr, {}, false, environment.now());
    const Texts one = Queued();
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(CountOf(one, "FEDERAL:USF1040"), 1);
    // Queueing adds to what is already there. Without this the next count of USF1040 would be 1 +
    // 16 = 17.
    real.app.ClearPrintItems();

    PrintJobs::QueueConsumerReturn(real.host, 20, 20, nullptr, {}, false, environment.now());
    const Texts many = Queued();
    EXPECT_EQ(CountOf(many, "FEDERAL:USF1040"), 16);
    // With both counts capped at 16, the queue holds 16 times the items of one federal and one
    // state copy together, so its size divides evenly by 16.
    EXPECT_EQ(many.size() % 16, 0u);
    std::set<std::string> modules;
    // Keeps the part before the colon, so "FEDERAL:USF1040" gives "FEDERAL". The set then shows
    // that the active state was queued and that no other module was.
    for (const std::string& item : many)
        modules.insert(item.substr(0, item.find(':')));
    EXPECT_EQ(modules, (std::set<std::string>{"FEDERAL", "CA"}));
    real.app.ClearPrintItems();

    // No federal copies are asked for and the one active state is on the no-print list, so the
    // queue must stay empty although one state copy was requested.
    PrintJobs::QueueConsumerReturn(real.host, 0, 1, nullptr, {"CA"}, false, environment.now());
    EXPECT_TRUE(Queued().empty());
}

// Checks the cut-off with one time on each side of it, then the wording of the notice, then that
// no notice appears for this return.
TEST_F(PrintJobsTest, TexasPagesAfterTheirFormsWentOutOfDateCarryDoNotFile)
{
    EXPECT_FALSE(PrintJobs::TexasFormsOutdated(1480000000));
    EXPECT_TRUE(PrintJobs::TexasFormsOutdated(1600000000));

    // The notice names the product and today's date; without a TX return it
    // is not shown (a prompt would fail the script).
    const std::string notice = PrintJobs::TexasFormsNoticeText("Quorin 2016 Professional", 1600000000);
    EXPECT_NE(notice.find("approved 2017 forms.\r\n\r\nBased upon today"), std::string::npos);
    EXPECT_NE(notice.find("latest version of Quorin 2016 Professional and can be found at "), std::string::npos);
    // The expected date is built here with localtime_r instead of being written out, because the
    // same instant can fall on different days in different time zones. The test therefore holds
    // wherever it runs.
    std::tm local{};
    const std::time_t when = 1600000000;
    localtime_r(&when, &local);
    // Room to spare: the longest English result, such as "Wednesday, September 30, 2020", takes 29
    // characters and the terminator.
    char today[64] = {};
    std::strftime(today, sizeof today, "%A, %B %d, %Y", &local);
    EXPECT_NE(notice.find(std::string("the current date is ") + today + ". If this is incorrect"), std::string::npos);
    TestSupport::PromptScript prompts;
    PrintJobs::ShowTexasFormsNotice(real.host, 1600000000);
    EXPECT_EQ(prompts.Pending(), 0u);
}

// Runs the whole job twice with the same settings object: once with a federal return to print,
// once with nothing selected.
TEST_F(PrintJobsTest, TheReturnJobWritesOnePdfNamesItAndLogsThePrint)
{
    real.AddFederalCopy("USDW2");
    real.Enter("USDW2", 1, "Wages", "31000");
    PrintCenter::PrintReturnSettings settings(&real.host);
    // Leaves the state part out, so that the one file and the one log entry come from the federal
    // return alone.
    settings.state = 0;
    PrintCenter::PrintJobOptions options = PdfOptions("Return.pdf");
    ASSERT_TRUE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_TRUE(fs::exists(folder / "Return.pdf"));
    EXPECT_EQ(options.producedFiles, Texts{"Return.pdf"});
    EXPECT_EQ(log, Texts{"Printing return."});
    // RunJob leaves the queue empty after output. Items left behind would be printed again by the
    // next job.
    EXPECT_EQ(real.app.GetPrintItemCount(), 0);

    // Nothing queued: no file and no message on PDF output.
    settings.federal = 0;
    options = PdfOptions("Nothing.pdf");
    EXPECT_FALSE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_FALSE(fs::exists(folder / "Nothing.pdf"));
}

// Calls the output step directly with its PDF-only argument set while the options ask for the
// printer. The step must return false and touch nothing, because the items are still needed for
// the later run.
TEST_F(PrintJobsTest, OnThePrinterAPdfOnlyStepLeavesItsItemsQueuedForTheOneRunAtTheEnd)
{
    PrintCenter::PrintJobOptions options(&real.host, &real.app);
    options.outputToPdf = false;
    real.host.GetFederalModule()->GetPrintManager()->QueueReturn();
    const int queued = real.app.GetPrintItemCount();
    // Guards the last check: with an empty queue, "unchanged" would hold even if the step had
    // thrown the items away.
    ASSERT_GT(queued, 0);
    EXPECT_FALSE(PrintJobs::OutputPrintItems(options, "Tax Return", true, environment));
    EXPECT_EQ(real.app.GetPrintItemCount(), queued);
}

// One preparer copy and one client copy besides the return itself, each in its own file. The job
// derives the two further names from the one name in the options.
TEST_F(PrintJobsTest, APreparersReturnGoesToThreeFilesNamedAfterTheirParts)
{
    PrintCenter::PrintPrepReturnSettings settings(&real.host);
    settings.prepFedCopies = 1;
    settings.clientFedCopies = 1;
    settings.state = 0;
    settings.stateInstructionLetter = 0;
    PrintCenter::PrintJobOptions options = PdfOptions("Smith 2016 Tax Return.pdf");
    ASSERT_TRUE(PrintJobs::RunJob(settings, options, environment));
    // The given name contains "Tax Return", and that part is replaced: "Smith 2016 Tax Return.pdf"
    // becomes "Smith 2016 Preparer Copy.pdf". The list is in the order the files are produced.
    EXPECT_EQ(options.producedFiles,
              (Texts{"Smith 2016 Tax Return.pdf", "Smith 2016 Preparer Copy.pdf", "Smith 2016 Client Copy.pdf"}));
    for (const std::string& name : options.producedFiles)
        EXPECT_TRUE(fs::exists(folder / name)) << name;

    // This name has no "Tax Return" to replace, so the part is added after the full name,
    // extension included, with a second ".pdf" at the end.
    options = PdfOptions("smith.pdf");
    ASSERT_TRUE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_EQ(options.producedFiles,
              (Texts{"smith.pdf", "smith.pdf - Preparer Copy.pdf", "smith.pdf - Client Copy.pdf"}));
    // The watermark and masking are reset before the job hands over.
    real.host.GetFederalModule()->GetPrintManager()->QueueReturn();
    // Reads the watermark from an item queued after the job ended. A setting left over from the
    // preparer or client copy would show up here, on a print that has nothing to do with that job.
    char watermark[128] = {};
    real.app.SelectPrintItem(0)->GetWatermark(watermark, sizeof watermark);
    EXPECT_STREQ(watermark, "");
}

// Refers to W-2 copies by copy number, deletes the middle one and checks that the job steps over
// the dangling reference instead of stopping at it.
TEST_F(PrintJobsTest, CustomFormsSkipACopyThatIsGoneAndPrintTheOthers)
{
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    // GetFormCopyAt takes a position that starts at 1, while the settings below hold copy numbers.
    // All three numbers are read before the deletion, and the second pointer is not used after it.
    ICalcForm* second = forms->GetFormCopyAt(w2, 2);
    const std::uint16_t first = forms->GetFormCopyAt(w2, 1)->GetCopyNumber();
    const std::uint16_t gone = second->GetCopyNumber();
    const std::uint16_t third = forms->GetFormCopyAt(w2, 3)->GetCopyNumber();
    ASSERT_NE(forms->DeleteFormCopy(second, 0), 0);

    PrintCenter::PrintCustomReportSettings settings(&real.host);
    // Four references, of which two can print: one names the deleted copy and one a module "ZZ"
    // that contributes nothing. With two copies each, 2 x 2 = 4 items are queued.
    settings.forms = {{"FEDERAL", w2, first}, {"FEDERAL", w2, gone}, {"FEDERAL", w2, third}, {"ZZ", w2, 1}};
    settings.copies = 2;
    PrintJobs::QueueCustomForms(real.host, settings, false);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:USDW2", "FEDERAL:USDW2", "FEDERAL:USDW2", "FEDERAL:USDW2"}));
    // The queued names are all alike, so only the copy numbers of the items' forms can show that
    // the first and third copies were printed and not one of them four times.
    std::set<std::uint16_t> copies;
    for (int i = 0; i < real.app.GetPrintItemCount(); ++i)
        copies.insert(real.app.SelectPrintItem(i)->GetForm()->GetCopyNumber());
    EXPECT_EQ(copies, (std::set<std::uint16_t>{first, third}));

    // Nothing printable: the user is told, nothing is written.
    real.app.ClearPrintItems();
    settings.forms = {{"FEDERAL", w2, gone}};
    TestSupport::PromptScript prompts;
    // The script must know the prompt before the job runs. Pending() falling to 0 afterwards
    // proves that the message was really shown.
    prompts.Expect("This form is not available for printing at this time.", platform::IDOK);
    PrintCenter::PrintJobOptions options = PdfOptions("Custom.pdf");
    EXPECT_FALSE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_EQ(prompts.Pending(), 0u);
}

// Two blank forms end up in a single file. The job sets the file name itself, from year and return
// type, so the name put into the options has no effect.
TEST_F(PrintJobsTest, BlankFormsOfTheOpenTypeGoToOneFileNamedAfterTheType)
{
    PrintCenter::PrintBlankFormsSettings settings(&real.host);
    settings.forms = {"USSCHA(1040)", "USF1040"};
    PrintCenter::PrintJobOptions options = PdfOptions("ignored.pdf");
    ASSERT_TRUE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_EQ(options.producedFiles, Texts{"2016 1040 Blank Forms.pdf"});
    EXPECT_TRUE(fs::exists(folder / "2016 1040 Blank Forms.pdf"));
    EXPECT_EQ(log, Texts{"Printing blank forms."});
}

// First the message for a selection that yields nothing, then the queue for two items whose
// modules are loaded.
TEST_F(PrintJobsTest, InstructionsNamingAStateThatIsNotLoadedQueueNothingAndSaySo)
{
    PrintCenter::PrintInstructionsSettings settings(&real.host);
    settings.items = {"Ohio Paper Filing Instructions"};
    TestSupport::PromptScript prompts;
    prompts.Expect("There are no reports to print.", platform::IDOK);
    PrintCenter::PrintJobOptions options = PdfOptions("Instructions.pdf");
    EXPECT_FALSE(PrintJobs::RunJob(settings, options, environment));
    EXPECT_EQ(prompts.Pending(), 0u);

    settings.items = {"New York Paper Filing Instructions", "Federal Paper Filing Instructions"};
    // Queues without running the job, since a finished job leaves no queue to look at. The items
    // keep the order of the settings: New York first, federal second.
    PrintJobs::QueueInstructionItems(real.host, settings);
    EXPECT_EQ(Queued(), (Texts{"NY:NY instructions/NYFilingInst.htm",
                               "FEDERAL:Federal Instructions/USWFilingInst.htm"}));
}

// Prints the same empty Form 8949 three times while the return around it changes: without a
// Schedule D, with an empty one, and with one that has a total.
TEST_F(PrintJobsTest, AnEmptyForm8949PrintsAsTheBlankFormsPagesUntilScheduleDHasTotals)
{
    IFormManager* forms = real.host.GetFederalModule()->GetFormManager();
    const std::uint16_t f8949 = forms->GetFormId("USF8949");
    // A form id of 0 would mean that the module does not know the form, and everything below would
    // test nothing.
    ASSERT_NE(f8949, 0);
    real.AddFederalCopy("USF8949");
    const std::uint16_t copy = forms->GetFormCopyAt(f8949, 1)->GetCopyNumber();
    PrintCenter::PrintCustomReportSettings settings(&real.host);
    settings.forms = {{"FEDERAL", f8949, copy}};
    settings.copies = 2;

    // No Schedule D at all: the blank pages, once, whatever the copies.
    PrintJobs::QueueCustomForms(real.host, settings, false);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:US_2016_8949_1", "FEDERAL:US_2016_8949_2"}));
    // The blank pages are queued without a form behind them, so GetForm() is null. Code that walks
    // the queue has to allow for such items.
    for (int i = 0; i < real.app.GetPrintItemCount(); ++i)
        EXPECT_EQ(real.app.SelectPrintItem(i)->GetForm(), nullptr);
    real.app.ClearPrintItems();

    // A Schedule D whose 8949 totals are empty still leaves the form empty;
    // the last total the rule reads (long term, not on 8949) is enough to
    // print the copy itself.
    real.AddFederalCopy("USSCHD");
    PrintJobs::QueueCustomForms(real.host, settings, false);
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:US_2016_8949_1", "FEDERAL:US_2016_8949_2"}));
    real.app.ClearPrintItems();
    const std::uint16_t scheduleD = forms->GetFormId("USSCHD");
    ICalcForm* d = forms->GetFormCopyAt(scheduleD, 1);
    ASSERT_NE(d, nullptr);
    // The field id is looked up by name and belongs to this form's id. The pointer is asserted
    // before use because a wrong name would otherwise crash the test instead of failing it.
    ICalcField* total = d->GetField(forms->GetFieldId(scheduleD, "TOTLTNC", 0));
    ASSERT_NE(total, nullptr);
    ASSERT_EQ(total->SetAmount(125000), 1);
    PrintJobs::QueueCustomForms(real.host, settings, false);
    // Now the copy itself is queued, and the copies setting counts again: two items, where the
    // blank pages came once.
    EXPECT_EQ(Queued(), (Texts{"FEDERAL:USF8949", "FEDERAL:USF8949"}));
}

// The report generator's pages, as the program installs them: a page
// naming the report asked, the depreciation summaries wide, none for the
// long-term summary.
class NamedReportPages : public PrintJobs::IReportPages {
public:
    Page PrintedReport(CTaxModuleManager&, const std::string& name) override
    {
        // Recorded before the lookup, so that names without a page are recorded too. The test
        // relies on this for the long-term summary.
        asked.push_back(name);
        // Names compare without regard to case, as the catalogue's do.
        const std::map<std::string, int> numbers = {{"DEPRECIATION SUMMARY - CURRENT", 1},
                                                    {"CAPITAL GAINS - SHORT TERM SUMMARY", 16},
                                                    {"DEPRECIATION SUMMARY - DISPOSALS", 7}};
        // The keys are in capitals, so the name is raised to capitals before the search. A name
        // not found gives an empty Page, which queues nothing.
        const auto number = numbers.find(AsciiUpper(name));
        if (number == numbers.end()) return {};
        // The second value marks the page as wide. It is true for reports 1 and 7 and false for
        // 16, which the PDF page sizes confirm later.
        return {"<html><body><p>Report page " + std::to_string(number->second) + "</p></body></html>",
                number->second != 16};
    }
    std::vector<std::string> asked;
};

TEST_F(PrintJobsTest, GeneratedReportsPrintThePagesOfTheReportGenerator)
{
    PrintCenter::PrintInstructionsSettings settings(&real.host);
    settings.items = {"Depreciation Summary - Current", "Capital Gains - Short Term Summary",
                      "CAPITAL GAINS - LONG TERM SUMMARY", "Depreciation Summary - Disposals"};
    // Without the generator nothing is queued.
    EXPECT_FALSE(PrintJobs::QueueInstructionItems(real.host, settings));

    NamedReportPages pages;
    // The generator is a setting shared by the whole process, and the call returns the one it
    // replaces, so that the test can put it back.
    PrintJobs::IReportPages* previous = PrintJobs::SetReportPages(&pages);
    PrintCenter::PrintJobOptions options = PdfOptions("Reports.pdf");
    // The result is kept and asserted only after the old generator is back. A failing ASSERT
    // leaves the function at once, and the shared pointer would then refer to the destroyed local
    // object.
    const bool printed = PrintJobs::RunJob(settings, options, environment);
    PrintJobs::SetReportPages(previous);
    ASSERT_TRUE(printed);
    // Each item is asked by its name; the long-term summary has no page:
    // nothing queued for it.
    EXPECT_EQ(pages.asked,
              (std::vector<std::string>{"DEPRECIATION SUMMARY - CURRENT", "CAPITAL GAINS - SHORT TERM SUMMARY",
                                        "CAPITAL GAINS - LONG TERM SUMMARY", "DEPRECIATION SUMMARY - DISPOSALS"}));
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const std::string file = (folder / "Reports.pdf").string();
    // Sizes in points, 72 to the inch: 792x612 is a letter page on its side, 612x792 upright.
    // Three pages for four items, in the order of the settings.
    EXPECT_EQ(TestSupport::PdfPageSizes(file), (Texts{"792x612", "612x792", "792x612"}));
    const std::string text = TestSupport::PdfText(file);
    for (const char* page : {"Report page 1", "Report page 16", "Report page 7"})
        EXPECT_NE(text.find(page), std::string::npos) << text;
}

// Drives the real print dialog from a timer, then checks the file it produced.
TEST_F(PrintJobsTest, AnHtmlTextPrintsThroughTheFederalPrintManagerAsItsCopiesAsked)
{
    if (!TestSupport::HavePopplerTools())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    services.Set("Print", "PrintCopies", 2);
    const fs::path file = folder / "Calendar.pdf";
    QString title;
    bool detailsOffered = true;
    // PrintHtmlText blocks in the modal dialog, so the answers are scheduled beforehand and run
    // inside the dialog's own event loop. Capturing locals by reference works because the call
    // returns only after the dialog closes.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CTaxPrinterDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto* details = dialog->findChild<QCheckBox*>("details");
        // The flag started as true, so the check below also fails if this code never ran. A
        // missing box and a disabled one both count as not offered.
        detailsOffered = details != nullptr && details->isEnabled();
        dialog->findChild<QRadioButton*>("toPdf")->click();
        dialog->findChild<QLineEdit*>("pdfPath")->setText(QString::fromStdString(file.string()));
        dialog->accept();
    });
    // The text arrives in two pieces that are joined into one document, which is why "Appointments
    // for June" can be found whole in the PDF.
    ASSERT_TRUE(PrintJobs::PrintHtmlText(real.host, "<html><body><p>Appointments for", " June</p></body></html>",
                                         "Calendar", false, true, true, folder.string() + "/", environment));
    EXPECT_EQ(title, "Print Calendar");
    EXPECT_FALSE(detailsOffered);
    // Two copies of one landscape page, numbered by the job.
    EXPECT_EQ(TestSupport::PdfPageSizes(file.string()), (Texts{"792x612", "792x612"}));
    const std::string text = TestSupport::PdfText(file.string());
    EXPECT_NE(text.find("Appointments for June"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
    EXPECT_EQ(real.app.GetPrintItemCount(), 0);
}

}  // namespace
