// The Tools Center's list and links, the desktop calculator's finder, and the
// calculator dialog over a fake return: typing, the schedule, saving and
// reopening.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>
#include <optional>

#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReportIds.h"
#include "platform/core/Prompt.h"
#include "reports/tools/CCalculatorDlg.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "reports/tools/ToolsList.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using Reports::CalculatorMode;

// Comparing names as one list checks the order as well as the contents.
std::vector<std::string> Names(const std::vector<Reports::ToolEntry>& tools)
{
    std::vector<std::string> names;
    for (const Reports::ToolEntry& tool : tools) names.push_back(tool.name);
    return names;
}

// The first flag stands for the 990 and leaves out the Stock Assistant; the second adds the Tax
// Calculator before the plain Calculator.
TEST(ToolsCenter, EachReturnTypeListsItsTools)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(Names(Reports::ToolsFor(true, false)), (List{"Loan Calculator", "Savings Calculator", "Calculator"}));
    EXPECT_EQ(Names(Reports::ToolsFor(false, true)),
              (List{"Stock Assistant", "Loan Calculator", "Savings Calculator", "Tax Calculator", "Calculator"}));
    EXPECT_EQ(Names(Reports::ToolsFor(false, false)),
              (List{"Stock Assistant", "Loan Calculator", "Savings Calculator", "Calculator"}));

    const std::string page = Reports::ToolsCenterPage(Reports::ToolsFor(true, false));
    // The closing tags are part of the searched text, so this also shows that the Calculator is
    // the last entry.
    EXPECT_NE(page.find("<p><A HREF=\"Calculator\"><B><FONT SIZE = 3>Calculator</FONT></B></A> - - Access a standard "
                        "calculator.</BODY></HTML>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("Stock"), std::string::npos);
}

// The Tools Center returns a tool's code or a plain button code through the same result, so OK and
// Cancel must map to 0, no command.
TEST(ToolsCenter, EachToolStartsItsCommand)
{
    const std::pair<int, int> cases[] = {
        {Reports::kToolStockAssistant, ProgramCommand::StockAssistant},
        {Reports::kToolLoanCalculator, ProgramCommand::LoanCalculator},
        {Reports::kToolSavingsCalculator, ProgramCommand::SavingsCalculator},
        {Reports::kToolTaxCalculator, ProgramCommand::TaxCalculator},
        {Reports::kToolCalculator, ProgramCommand::Calculator},
        {platform::IDOK, 0},
        {platform::IDCANCEL, 0},
    };
    for (const auto& [code, command] : cases) EXPECT_EQ(Reports::ToolCommand(code), command) << code;
}

// Holds what the dialog tests share. Qt needs its application object before the first widget is
// made, so it is set up once ahead of the suite's tests.
class ToolsDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

// A link ends the dialog only if its text is the exact name of a tool in the list the dialog was
// given. An unlisted name leaves it open with result -1.
TEST_F(ToolsDialogs, OnlyAListedToolEndsTheToolsCenter)
{
    struct Case {
        bool is990;
        const char* link;
        int result;  // -1: still open
    };
    const Case cases[] = {
        {false, "Loan Calculator", Reports::kToolLoanCalculator},
        {false, "Stock Assistant", Reports::kToolStockAssistant},
        {true, "Calculator", Reports::kToolCalculator},
        {true, "Stock Assistant", -1},  // not listed on a 990
        {true, "Tax Calculator", -1},
        {false, "calculator", -1},  // the name exactly
        {false, "javascript:alert(1)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A new dialog for each link, as an accepted link ends the one it was sent to. Returns
        // other than the 990 get the Tax Calculator here.
        Reports::CToolsCenterDlg dialog(Reports::ToolsFor(c.is990, !c.is990), {});
        dialog.OnInitDialog();
        dialog.OnLink(c.link);
        EXPECT_EQ(dialog.Result(), c.result);
    }
    Reports::CToolsCenterDlg dialog(Reports::ToolsFor(false, true), {});
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.PageText(), Reports::ToolsCenterPage(dialog.Tools()));
    // Escape and the Close button end with different codes, IDCANCEL and IDOK, and both must start
    // nothing.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.Result(), platform::IDCANCEL);
    EXPECT_EQ(Reports::ToolCommand(dialog.Result()), 0) << "Escape starts no tool";

    // The dialog above has already ended, so the button needs another one.
    Reports::CToolsCenterDlg closed(Reports::ToolsFor(false, true), {});
    closed.OnInitDialog();
    // The button is found by its Qt object name, not by the label it shows.
    QPushButton* close = closed.findChild<QPushButton*>("Close");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed.Result(), platform::IDOK);
    EXPECT_EQ(Reports::ToolCommand(closed.Result()), 0) << "Close starts no tool";
}

// The finder tries the setting first and then a fixed list of names, and gives no value when
// nothing is found.
TEST(DesktopCalculator, TheSettingThenThePathThenNothing)
{
    struct Case {
        const char* what;
        std::string setting;
        std::map<std::string, std::string> onPath;
        std::optional<std::string> expected;
    };
    // In the first row the path is used as it stands, though the lookup does not know it and kcalc
    // could be found. In the third the setting's name is not found, so the list goes on to xcalc.
    // The fourth has two calculators installed, and kcalc comes first.
    const Case cases[] = {
        {"a path in the setting", "/opt/calc/bin/calc", {{"kcalc", "/usr/bin/kcalc"}}, "/opt/calc/bin/calc"},
        {"a name in the setting", "speedcrunch", {{"speedcrunch", "/usr/bin/speedcrunch"}}, "/usr/bin/speedcrunch"},
        {"a setting not found", "speedcrunch", {{"xcalc", "/usr/bin/xcalc"}}, "/usr/bin/xcalc"},
        {"the list's order", "", {{"xcalc", "/usr/bin/xcalc"}, {"kcalc", "/usr/bin/kcalc"}}, "/usr/bin/kcalc"},
        {"none", "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands for the search of the path; an empty string means the name was not found.
        const auto find = [&](const std::string& name) {
            const auto it = c.onPath.find(name);
            return it == c.onPath.end() ? std::string() : it->second;
        };
        EXPECT_EQ(Reports::FindDesktopCalculator(c.setting, find), c.expected);
    }
}

// A return that keeps the calculations in memory.
class FakeCalculatorHost : public Reports::ICalculatorHost {
public:
    bool HasReturn() override { return hasReturn; }
    // Indexing the map makes an empty entry for a new key, so a first load gives an empty blob.
    std::vector<unsigned char> LoadCalculations(const char* key) override { return store[key]; }
    // The new blob replaces the old one whole, so it has to carry all the records of its mode.
    bool SaveCalculations(const char* key, const std::vector<unsigned char>& blob) override
    {
        store[key] = blob;
        ++saves;
        return true;
    }
    // Keeps the last schedule only; an id still at 0 means that none was shown.
    void ShowSchedule(int reportId, const std::string& page, const std::string& caption) override
    {
        scheduleId = reportId;
        schedulePage = page;
        scheduleCaption = caption;
    }

    bool hasReturn = true;
    std::map<std::string, std::vector<unsigned char>> store;
    int saves = 0;
    int scheduleId = 0;
    std::string schedulePage;
    std::string scheduleCaption;
};

// Fills in a loan at 12 % over a year, paid monthly, leaving the description and amount to the
// caller. The rate is typed as a percentage, so 12 here is 0.12 in the record.
void TypeLoan(Reports::CCalculatorDlg& dialog, const char* description, const char* amount)
{
    dialog.DescriptionList()->setEditText(QString::fromLatin1(description));
    dialog.AmountEdit()->setText(QString::fromLatin1(amount));
    dialog.RateEdit()->setText(QStringLiteral("12"));
    dialog.TermList()->setCurrentText(QStringLiteral("1 Year"));
    dialog.FrequencyList()->setCurrentText(QStringLiteral("Monthly"));
}

// Goes through a loan's whole life: typed, shown, saved three times under two names, then loaded
// again by a second dialog.
TEST_F(ToolsDialogs, TheLoanCalculatorShowsSavesAndReopens)
{
    // The host outlives both dialogs, so what the second one shows can have come only from the
    // saved blob.
    FakeCalculatorHost host;
    {
        Reports::CCalculatorDlg dialog(host, CalculatorMode::Loan);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.ResultText(), "0.00");
        EXPECT_EQ(dialog.BalanceEdit(), nullptr) << "a loan has no beginning balance";
        TypeLoan(dialog, "Car", "1,200.00");
        // The result follows the typing with no button pressed, and equals the 10662 cents of the
        // arithmetic for 1,200.00.
        EXPECT_EQ(dialog.ResultText(), "106.62");

        dialog.OnDisplaySchedule();
        EXPECT_EQ(host.scheduleId, Reports::ReportId::PaymentSchedule);
        EXPECT_EQ(host.scheduleCaption, "Payment Schedule for Car");
        EXPECT_NE(host.schedulePage.find("<TD ALIGN=LEFT>12<TD>$106.60"), std::string::npos);

        dialog.OnOK();
        EXPECT_EQ(dialog.Result(), -1) << "Enter never closes the calculator";

        TestSupport::PromptScript prompts;
        // The answer is set up before the save, because the message comes up while OnSave runs.
        prompts.Expect("Save Successful.", platform::IDOK);
        dialog.OnSave();
        // Other letter case: the same entry, its text kept, the new amount.
        TypeLoan(dialog, "CAR", "2,400.00");
        prompts.Expect("Save Successful.", platform::IDOK);
        dialog.OnSave();
        EXPECT_EQ(dialog.Descriptions(), std::vector<std::string>{"Car"});
        TypeLoan(dialog, "Boat", "600");
        prompts.Expect("Save Successful.", platform::IDOK);
        dialog.OnSave();
        EXPECT_EQ(dialog.Descriptions(), (std::vector<std::string>{"Car", "Boat"}));
    }
    // Three saves but two records, 2 * 96 = 192 bytes: "CAR" replaced the record of "Car" and did
    // not add one.
    EXPECT_EQ(host.saves, 3);
    EXPECT_EQ(host.store["CALCDATA_LOAN"].size(), 192u);
    // Each mode has its own key, so saving loans leaves the savings calculations empty.
    EXPECT_TRUE(host.store["CALCDATA_SAVINGS"].empty());

    Reports::CCalculatorDlg reopened(host, CalculatorMode::Loan);
    reopened.OnInitDialog();
    EXPECT_EQ(reopened.Descriptions(), (std::vector<std::string>{"Car", "Boat"}));
    EXPECT_EQ(reopened.DescriptionList()->currentText().toStdString(), "Car") << "the first entry is loaded";
    EXPECT_EQ(reopened.AmountEdit()->text().toStdString(), "2,400.00");
    // The rate comes back with four decimals, whatever was typed.
    EXPECT_EQ(reopened.RateEdit()->text().toStdString(), "12.0000");
    EXPECT_EQ(reopened.TermList()->currentText().toStdString(), "1 Year");
    // Twice the first loan's amount: 2,400.00 at 1 % a month over 12 payments gives 213.24, so the
    // second save's figures were kept.
    EXPECT_EQ(reopened.ResultText(), "213.24");
}

// Goes through input that the calculator turns down: a missing description or frequency, a rate or
// date out of range, and a return that is not there.
TEST_F(ToolsDialogs, TheCalculatorRefusesWhatItCannotUse)
{
    FakeCalculatorHost host;
    Reports::CCalculatorDlg dialog(host, CalculatorMode::Savings);
    dialog.OnInitDialog();
    TestSupport::PromptScript prompts;

    prompts.Expect("A description is required to save the information.", platform::IDOK);
    dialog.AmountEdit()->setText(QStringLiteral("100"));
    dialog.OnSave();
    // The save stops at the message, before the host is called.
    EXPECT_EQ(host.saves, 0);

    prompts.Expect("You must enter a frequency", platform::IDOK);
    dialog.OnDisplaySchedule();
    EXPECT_EQ(host.scheduleId, 0);

    // A rate outside 0 to 100 is not used until it is mended.
    dialog.TermList()->setCurrentIndex(0);
    dialog.FrequencyList()->setCurrentIndex(0);
    dialog.RateEdit()->setText(QStringLiteral("12"));
    EXPECT_EQ(dialog.ResultText(), "1,280.93");
    dialog.RateEdit()->setText(QStringLiteral("120"));
    EXPECT_EQ(dialog.TipText(), Reports::CCalculatorDlg::kRateRange);
    // The refused 120 leaves the result of the last usable rate in place.
    EXPECT_EQ(dialog.ResultText(), "1,280.93");

    dialog.DateEdit()->setText(QStringLiteral("13/45/2016"));
    // In Qt setText does not send editingFinished, which comes from Enter or from leaving the
    // field, so the test sends it itself.
    emit dialog.DateEdit()->editingFinished();
    EXPECT_EQ(dialog.TipText(), Reports::CCalculatorDlg::kDateForm);
    // A date that cannot be read is taken as no first date.
    EXPECT_EQ(dialog.ReadRecord().firstDate, 0);

    // The date is masked as it is typed: slashes go in by themselves, and
    // a month, a day or a character it cannot use is refused with its tip.
    const struct {
        const char* typed;
        const char* shown;
        const char* tip;
    } dates[] = {
        {"01052016", "01/05/2016", nullptr},
        {"1/5/2016", "01/05/2016", nullptr},
        {"134", "13", Reports::CCalculatorDlg::kMonthRange},
        {"01324", "01/32", Reports::CCalculatorDlg::kDayRange},
        {"0a", "0", Reports::CCalculatorDlg::kDateForm},
    };
    for (const auto& date : dates) {
        SCOPED_TRACE(date.typed);
        // A new dialog for each row, so that neither text nor tip carries over from the one
        // before.
        Reports::CCalculatorDlg fresh(host, CalculatorMode::Loan);
        fresh.OnInitDialog();
        // The keys are sent one by one, as the mask works on each key; setting the whole text
        // would not test that.
        QTest::keyClicks(fresh.DateEdit(), QString::fromLatin1(date.typed));
        EXPECT_EQ(fresh.DateEdit()->text().toStdString(), date.shown);
        EXPECT_EQ(fresh.TipText(), date.tip ? date.tip : "");
    }

    // Must be set before the dialog is made, so that it finds no return when it starts.
    host.hasReturn = false;
    Reports::CCalculatorDlg noReturn(host, CalculatorMode::Loan);
    noReturn.OnInitDialog();
    EXPECT_FALSE(noReturn.SaveButton()->isEnabled()) << "nothing to keep calculations in";
}

}  // namespace
