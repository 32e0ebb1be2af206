// Tools > Tax Summary on the business returns in the running program: the
// menu item and Ctrl+U open the summary of the federal return as a classic
// page whose inputs show the figures the module calculated from what was
// typed; the drop-down switches to a state's page, and the page's own
// buttons close the dialog or take the interview to the chosen module's
// topics.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/states/CAddStates.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/MenuResources.h"
#include "reports/snapshot/CTaxSummary.h"
#include "tests/app/core/ClassicPageWalk.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class BusinessSummary : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void BeforeStart() override
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1120S");
    }

    void ChooseTaxSummary()
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::TaxSummary);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(QString(item->text()).remove('&').section('\t', 0, 0).toStdString(), "Tax Summary");
        item->trigger();
        for (int i = 0; i < 3; ++i) Pump();
    }
    static std::string Federal(const char* field)
    {
        return FormLocator(&theModuleManager, "USF1065", 1, false).GetText(field, 0).c_str();
    }
};

// What the page's input of a field on its form's first copy shows once the
// page's values went in; "<no input>" when the page has none.
std::string InputValue(CTaxIVBrowser& browser, const std::string& formField)
{
    const QString script = QString::fromStdString("(function(){var e=document.getElementById('" + formField +
                                                  ",1');return e?e.value:'<no input>';})()");
    return BrowserTest::RunScript(browser, script).toString().toStdString();
}

// Waits until the summary's current page has loaded and its values went in.
bool PageShown(QSignalSpy& applied, int loads)
{
    return BrowserTest::WaitFor([&] { return applied.count() >= loads; });
}

TEST_F(BusinessSummary, ToolsTaxSummaryShowsThePartnershipsFiguresAndReviewsItsTopics)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
    Frame()->show();
    NewReturn();
    Enter("USF1065", "GrossReceipts", "120000");
    Enter("USF1065", "Salaries", "30000");
    Enter("USF1065", "KDividends", "1000");
    ASSERT_EQ(theModuleManager.GetFederalModule()->GetNamedAmount("RefundChangeIndicator"), 9100000)
        << "Schedule K income of 91,000";

    constexpr int kSeen = 1000;
    std::vector<std::string> entries;
    std::map<std::string, std::string> shown;
    bool openWhileShown = false;
    const char* const lines[] = {"TotalInc", "TotalDed", "OrdIncome", "KIncome"};
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        for (int i = 0; i < dialog.Returns()->count(); ++i) entries.push_back(dialog.Returns()->itemText(i).toStdString());
        openWhileShown = theInterviewManager.TaxSummaryOpen();
        ASSERT_NE(dialog.Browser(), nullptr);
        QSignalSpy applied(dialog.Browser(), &CTaxIVBrowser::valuesApplied);
        ASSERT_TRUE(PageShown(applied, 1));
        for (const char* line : lines) shown[line] = InputValue(*dialog.Browser(), std::string("USF1065.") + line);
    });
    ASSERT_NO_FATAL_FAILURE(ChooseTaxSummary());
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(entries, std::vector<std::string>{"Federal Return"});
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(theInterviewManager.TaxSummaryOpen()) << "closing ends the flag";
    const std::map<std::string, std::string> expected = {
        {"TotalInc", "120,000"}, {"TotalDed", "30,000"}, {"OrdIncome", "90,000"}, {"KIncome", "91,000"}};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::string digits;
        for (char c : shown[line]) {
            if (c == '.') break;
            if (c != ',') digits += c;
        }
        EXPECT_EQ(digits, Federal(line)) << "the module's own figure, in the display form";
        EXPECT_EQ(shown[line].rfind(expected.at(line), 0), 0u) << shown[line];
    }
}

// An S corporation with California: Ctrl+U shows the federal summary as a
// classic page, the drop-down switches to the California page, whose review
// button takes the interview to California's topics; the Close button on
// the page ends the dialog and moves nothing.
TEST_F(BusinessSummary, CtrlUOnAnSCorporationSwitchesToTheStateAndItsButtonsCloseOrReview)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    Frame()->show();
    NewReturn();
    {
        TestSupport::DialogScript states;
        states.ExpectType<CAddStates>(platform::IDOK, [](CAddStates& dialog) {
            const QList<QListWidgetItem*> found = dialog.StateList()->findItems("California", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found.front()->setCheckState(Qt::Checked);
        });
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::SelectState);
        ASSERT_NE(item, nullptr);
        item->trigger();
        Pump();
        ASSERT_EQ(states.Pending(), 0u);
    }
    Enter("USF1120S", "GrossReceipts", "80000");
    Enter("USF1120S", "Salaries", "15000");

    constexpr int kSeen = 1000;
    std::string federalIncome;
    std::string californiaPage;
    std::string californiaIncome;
    int ended = 0;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        ASSERT_NE(dialog.Browser(), nullptr);
        dialog.show();
        QSignalSpy applied(dialog.Browser(), &CTaxIVBrowser::valuesApplied);
        ASSERT_TRUE(PageShown(applied, 1));
        federalIncome = InputValue(*dialog.Browser(), "USF1120S.TotalInc");
        ASSERT_EQ(dialog.Returns()->count(), 2);
        dialog.Returns()->setCurrentIndex(1);
        ASSERT_TRUE(PageShown(applied, 2));
        californiaPage = dialog.PageText();
        californiaIncome = InputValue(*dialog.Browser(), "CA100S.NetIncome");
        ASSERT_TRUE(BrowserTest::ClickElementByName(*dialog.Browser(), "IDC_QNAREVIEW"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
        ended = dialog.Result();
    });
    QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(federalIncome.rfind("80,000", 0), 0u) << federalIncome;
    EXPECT_NE(californiaPage.find("The California figures of this return."), std::string::npos);
    EXPECT_NE(californiaIncome, "<no input>");
    EXPECT_EQ(ended, platform::IDOK) << "the review button ends the dialog";
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_CACALIFORNIA_TOPICS"; })) << Shown();

    const std::string before = Shown();
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        dialog.show();
        QSignalSpy applied(dialog.Browser(), &CTaxIVBrowser::valuesApplied);
        ASSERT_TRUE(PageShown(applied, 1));
        ASSERT_TRUE(BrowserTest::ClickElementByName(*dialog.Browser(), "IDC_CLOSE"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
        ended = dialog.Result();
    });
    ended = 0;
    QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(ended, platform::IDOK);
    EXPECT_EQ(Shown(), before) << "Close moves the interview nowhere";
}

// The S corporation's summary is a page to read (nothing in it changes the
// return): the module marks its inputs read-only, so a key typed into one
// changes neither the input nor the return; its bound inputs show the
// module's figures as it loads, its pictures are the program's own, its list of shareholders follows the names typed on
// their K-1s, its collapsible list starts closed and opens.
TEST_F(BusinessSummary, TheSCorporationsSummaryListsItsShareholdersAndOpensItsCollapsibleList)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    Frame()->show();
    NewReturn();
    Enter("USF1120S", "GrossReceipts", "80000");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t k1 = static_cast<std::uint16_t>(forms->GetFormId("USSCHK1"));
    ASSERT_NE(k1, 0);
    while (forms->GetCopyCount(k1) < 2)
        ASSERT_NE(forms->AddFormCopy(k1, CalcModule::AddCopyMode::New, nullptr), nullptr);
    FormLocator(&theModuleManager, "USSCHK1", 1, false).SetText("Shareholder", 0, "Ann Lee");
    FormLocator(&theModuleManager, "USSCHK1", 2, false).SetText("Shareholder", 0, "Bo Park");
    forms->RecalculateAll();

    constexpr int kSeen = 1000;
    struct Seen {
        std::string income, listed, groupBefore, unlocked, typedIncome, pictures;
        bool opened = false;
    };
    const auto open = [&](Seen& seen) {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
            dialog.show();
            CTaxIVBrowser& page = *dialog.Browser();
            QSignalSpy applied(&page, &CTaxIVBrowser::valuesApplied);
            ASSERT_TRUE(PageShown(applied, 1));
            seen.income = InputValue(page, "USF1120S.TotalInc");
            // Bound inputs that take entries: none.
            seen.unlocked = ClassicPageWalk::Script(
                page, "Array.prototype.filter.call(document.querySelectorAll('input[name^=\"TEXT_\"],select'),"
                      "function(e){return e.tagName==='SELECT'?!e.disabled:!e.readOnly;})"
                      ".map(function(e){return e.id;}).join(',')");
            ClassicPageWalk::Type(page, "USF1120S.TotalInc,1", "9");
            seen.typedIncome = InputValue(page, "USF1120S.TotalInc");
            // Every picture shown came from the program.
            EXPECT_TRUE(BrowserTest::WaitFor([&] {
                return ClassicPageWalk::Script(page, "String(Array.prototype.every.call(document.images,"
                                                     "function(i){return i.complete;}))") == "true";
            }));
            seen.pictures = ClassicPageWalk::Script(
                page, "Array.prototype.map.call(document.images,function(i){return "
                      "i.src.split('/').pop()+(i.naturalWidth>0?'':' broken');})"
                      ".filter(function(t,n,all){return all.indexOf(t)===n;}).sort().join(',')");
            seen.listed = ClassicPageWalk::Listed(page, "USNamedValues.ShareholderChoice");
            seen.groupBefore = ClassicPageWalk::FirstGroupDisplay(page);
            seen.opened = ClassicPageWalk::OpenFirstGroup(page);
            ASSERT_TRUE(BrowserTest::ClickElementByName(page, "IDC_CLOSE"));
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
        });
        QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    };
    Seen first;
    ASSERT_NO_FATAL_FAILURE(open(first));
    // The list's driver changed in the return: the second shareholder renamed.
    FormLocator(&theModuleManager, "USSCHK1", 2, false).SetText("Shareholder", 0, "Bo Parker");
    forms->RecalculateAll();
    Seen second;
    ASSERT_NO_FATAL_FAILURE(open(second));

    EXPECT_EQ(first.income.rfind("80,000", 0), 0u) << first.income;
    EXPECT_EQ(first.unlocked, "") << "the module marks every input of its summary read-only";
    EXPECT_EQ(first.typedIncome, first.income) << "a key typed into a read-only input changes nothing";
    EXPECT_EQ(FormLocator(&theModuleManager, "USF1120S", 1, false).GetText("TotalInc", 0).c_str(),
              std::string("80000"));
    EXPECT_EQ(first.pictures, "IDG_IDB_INTRO_S")
        << "the question's intro mark, not broken; read-only figures have no details marks";
    EXPECT_EQ(first.listed, "None Selected|Ann Lee|Bo Park");
    EXPECT_EQ(second.listed, "None Selected|Ann Lee|Bo Parker") << "the list follows the names on the K-1s";
    EXPECT_EQ(first.groupBefore, "none") << "the collapsible list starts closed";
    EXPECT_TRUE(first.opened) << "the collapsible list opens";
}

// The S corporation's summary as the user reads and prints it: no details
// marks that do nothing beside its read-only figures, "What makes up the
// ordinary business income" opened with the mouse shows its figures, and
// Print (the dialog's button) offers a PDF named after the client under a
// title that says what is printed; the printed page carries the client and
// the return, and leaves the page's own buttons off (the chooser read
// "Print quorin://app/...html", the marks did nothing, the list held bare
// labels, and the page printed without the client but with its buttons).
TEST_F(BusinessSummary, TheSCorporationsSummaryShowsItsFiguresAndPrintsUnderTheClientsName)
{
    if (!TestSupport::HavePopplerTools()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    Frame()->show();
    NewReturn();
    Enter("USWBASICINFO", "EntityName", "Sunrise Holdings");
    Enter("USF1120S", "GrossReceipts", "80000");
    Enter("USF1120S", "Salaries", "15000");
    const std::string pdf = (TestSupport::MakeTempDir("summary") / "summary.pdf").string();

    constexpr int kSeen = 1000;
    std::string marks;
    std::string opened;
    std::string chooserTitle;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        dialog.show();
        CTaxIVBrowser& page = *dialog.Browser();
        QSignalSpy applied(&page, &CTaxIVBrowser::valuesApplied);
        ASSERT_TRUE(PageShown(applied, 1));
        marks = ClassicPageWalk::Script(page, "String(document.querySelectorAll('img[id^=\"details_\"]').length)");
        ASSERT_TRUE(ClassicPageWalk::OpenFirstGroup(page));
        opened = ClassicPageWalk::Script(page, "document.querySelector('tbody[id^=\"body\"]').innerText");
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Print Tax Summary - Sunrise Holdings", {pdf});
        auto* print = dialog.findChild<QPushButton*>("Print");
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 30000));
        if (!prompts.Prompts().empty()) chooserTitle = prompts.Prompts().front().text;
        ASSERT_TRUE(BrowserTest::ClickElementByName(page, "IDC_CLOSE"));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
    });
    QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(marks, "0");
    for (const char* figure : {"80,000", "15,000", "65,000"}) EXPECT_NE(opened.find(figure), std::string::npos) << opened;
    EXPECT_EQ(chooserTitle, "Print Tax Summary - Sunrise Holdings");
    const std::string printed = TestSupport::PdfText(pdf);
    EXPECT_NE(printed.find("Sunrise Holdings - Form 1120S - Federal Return"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Ordinary business income"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Review the Q&A"), std::string::npos) << "the page's buttons are not printed";
}

}  // namespace
