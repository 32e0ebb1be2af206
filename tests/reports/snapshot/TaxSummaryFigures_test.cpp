// The Tax Summary over a small return of each business, estate and exempt
// type, from the built stand-in modules: every input of the federal summary
// page, once it has loaded, shows the figure the module calculated, and those
// figures are the 2016 arithmetic of the typed amounts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "interview/qrml/InterviewPageText.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "modules/host/CTaxModule.h"
#include "reports/snapshot/CTaxSummary.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/reports/snapshot/SummaryReportHost.h"

namespace {

// The interview view as the current view: it answers the pages' field texts
// while the summary runs over it in the program.
class CurrentInterview final : public Quorin::IInterviewPageText {
public:
    CurrentInterview() : previous_(Quorin::SetInterviewPageText(this)) {}
    ~CurrentInterview() override { Quorin::SetInterviewPageText(previous_); }
    CurrentInterview(const CurrentInterview&) = delete;
    CurrentInterview& operator=(const CurrentInterview&) = delete;
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override
    {
        Quorin::FormatFieldPageText(out, copy, field, display);
        return true;
    }

private:
    Quorin::IInterviewPageText* previous_;
};

struct Typed {
    const char* field;
    const char* text;
    const char* form = nullptr;  // the case's form when not named
};

struct Line {
    const char* field;
    std::int64_t dollars;  // what the 2016 arithmetic gives
};

struct TypeCase {
    const char* type;
    int returnType;
    const char* form;
    std::vector<Typed> typed;
    std::vector<Line> lines;  // every line the summary shows, in its order
};

std::int64_t Dollars(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c == '.') break;  // whole dollars
        if ((c >= '0' && c <= '9') || c == '-') digits += c;
    }
    return digits.empty() ? 0 : std::stoll(digits);
}

class TaxSummaryFigures : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
};

TEST_F(TaxSummaryFigures, EveryLineOfTheFederalSummaryIsTheModulesFigure)
{
    const TypeCase cases[] = {
        // Ordinary income 45,000 and Schedule K interest 500.
        {"1120S", 2, "USF1120S",
         {{"GrossReceipts", "80000"}, {"COGS", "20000"}, {"Salaries", "15000"}, {"KInterest", "500"}},
         {{"TotalInc", 60000}, {"Depreciation", 0}, {"TotalDed", 15000}, {"OrdIncome", 45000}, {"KIncome", 45500}}},
        // 15% of the first 50,000 and 25% of the next 10,000.
        {"1120", 3, "USF1120",
         {{"GrossReceipts", "100000"}, {"Salaries", "40000"}, {"Payments", "12000"}},
         {{"TotalInc", 100000},
          {"TotalDed", 40000},
          {"TaxableInc", 60000},
          {"TotalTax", 10000},
          {"Payments", 12000},
          {"AmountOwed", 0},
          {"Overpayment", 2000}}},
        {"1065", 4, "USF1065",
         {{"GrossReceipts", "120000"}, {"Salaries", "30000"}, {"KDividends", "1000"}},
         {{"TotalInc", 120000}, {"Depreciation", 0}, {"TotalDed", 30000}, {"OrdIncome", 90000}, {"KIncome", 91000}}},
        // A trust's 100 exemption; 9,900 taxed through the 33% bracket.
        {"1041", 5, "USF1041",
         {{"InterestInc", "10000"}, {"Payments", "2000"}},
         {{"TotalInc", 10000},
          {"TotalDed", 100},
          {"TaxableInc", 9900},
          {"TotalTax", 2381},
          {"Payments", 2000},
          {"TaxDue", 381},
          {"Overpayment", 0}}},
        {"990", 6, "USF990",
         // Part I's expenses come from Part IX: grants of 30,000 by
         // program services (line 1) and 5,000 of other management costs.
         {{"Contributions", "50000"},
          {"ProgramRevenue", "20000"},
          {"Program", "30000", "USF990P9"},
          {"OtherManagement", "5000", "USF990P9"},
          {"TotalAssets", "90000"},
          {"TotalLiabilities", "10000"}},
         {{"TotalRevenue", 70000}, {"TotalExpenses", 35000}, {"RevenueLessExpenses", 35000}, {"NetAssets", 80000}}},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        EndToEnd::RealModuleHost ret(c.returnType, EndToEnd::FederalFiles(c.type));
        ASSERT_TRUE(ret.Loaded());
        ret.CreateReturnFile(std::string("Summary.") + c.type);
        for (const Typed& typed : c.typed)
            ret.Enter(typed.form != nullptr ? typed.form : c.form, 1, typed.field, typed.text);

        SummaryTest::SummaryHost host(ret.host);
        CurrentInterview interview;
        Reports::CTaxSummary dialog(host, {});
        ASSERT_TRUE(dialog.Create());
        ASSERT_NE(dialog.Browser(), nullptr);
        QSignalSpy applied(dialog.Browser(), &CTaxIVBrowser::valuesApplied);
        ASSERT_EQ(dialog.Returns()->count(), 1);
        EXPECT_EQ(dialog.Returns()->itemText(0).toStdString(), "Federal Return");
        const std::string& page = dialog.PageText();
        EXPECT_NE(page.find("The federal figures of this return."), std::string::npos) << page;
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }));
        for (const Line& line : c.lines) {
            SCOPED_TRACE(line.field);
            // The input of the field on the form's first copy.
            const std::string id = std::string(c.form) + "." + line.field + ",1";
            const QString script = QString::fromStdString("(function(){var e=document.getElementById('" + id +
                                                          "');return e?e.value:'<no input>';})()");
            const std::string value = BrowserTest::RunScript(*dialog.Browser(), script).toString().toStdString();
            EXPECT_NE(value, "<no input>");
            EXPECT_EQ(Dollars(value), Dollars(ret.Read(c.form, 1, line.field))) << value;
            EXPECT_EQ(Dollars(value), line.dollars) << value;
            if (line.dollars == 0) {
                EXPECT_EQ(value, "") << "a zero amount shows empty";
            }
        }
        // No bound input of the page is left out of the table.
        const QString bound = QString::fromStdString("String(document.querySelectorAll(\"input[id^='" +
                                                     std::string(c.form) + ".']\").length)");
        EXPECT_EQ(BrowserTest::RunScript(*dialog.Browser(), bound).toString().toStdString(),
                  std::to_string(c.lines.size()));
        dialog.EndDialog(platform::IDOK);
    }
}

}  // namespace
