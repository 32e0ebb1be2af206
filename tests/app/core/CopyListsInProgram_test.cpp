// The interview's copy lists in the running program: the real main window
// with the web engine, offscreen, driven by clicks and keys. A list's add row
// takes the interview to a new copy's page; what is typed there is listed on
// the review page and counts in the return.
#include <gtest/gtest.h>

#include <string>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "app/frame/CRefundBox.h"
#include "tests/app/core/InterviewPageDriver.h"

namespace {

using InterviewProgramTest::InterviewPageDriver;

class CopyListsInProgram : public InterviewPageDriver {
protected:
    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }
    static int Copies(const char* form) { return Federal()->GetCopyCount(Federal()->GetFormId(form)); }
    static std::string Text(const char* form, int position, const char* field)
    {
        return FormLocator(&theModuleManager, form, position, false).GetText(field, 0).c_str();
    }
    // The rows of the page's copy list, one text a row, joined by "|".
    std::string ListedRows()
    {
        return PageScript("(function(){var t=document.querySelector('#question-content table.qr-copylist');"
                          "if(!t)return '<no list>';var r=[];for(var i=0;i<t.rows.length;++i)"
                          "if(t.rows[i].className!=='qr-copylist-add')r.push(t.rows[i].cells[0].innerText.trim());"
                          "return r.join('|');})()");
    }
    void EnterW2(const std::string& employer, const std::string& wages, const std::string& withheld)
    {
        ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2ENTRY") << PageText();
        ASSERT_NO_FATAL_FAILURE(TypeInto("c Employer's name", employer));
        ASSERT_NO_FATAL_FAILURE(TypeInto("1 Wages, tips, other compensation", wages));
        ASSERT_NO_FATAL_FAILURE(TypeInto("2 Federal income tax withheld", withheld));
    }
};

// A married couple's two W-2s, both through the interview: the first from
// the wages question, the second from the review page's add row; both are
// listed on the review page, and the return's wages and withholding are
// both W-2s' (the review page used to list the first copy and nothing to
// add one, and Continue went on to interest).
TEST_F(CopyListsInProgram, TheReviewPagesAddRowTakesASecondW2)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPages(1));
    Enter("USWTPINFO", "FilingStatus", "Married filing jointly");
    Enter("USTopicList", "HasW2", "X");
    ASSERT_TRUE(Shows([&] { app->Views().GotoInterviewQuestion("IV_USInterview", "Step3"); }));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_NO_FATAL_FAILURE(EnterW2("Acme Tools", "30000", "3000"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    EXPECT_EQ(ListedRows(), "Federal - Acme Tools");

    ASSERT_TRUE(Shows([&] { ClickOn(ByText("Add another W-2")); })) << PageText();
    EXPECT_EQ(Copies("USDW2"), 2) << "the add row made the new copy";
    ASSERT_NO_FATAL_FAILURE(EnterW2("Bolt Works", "12500", "1500"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    EXPECT_EQ(ListedRows(), "Federal - Acme Tools|Federal - Bolt Works");
    EXPECT_EQ(Text("USDW2", 2, "EmpName"), "Bolt Works");
    EXPECT_EQ(Text("USF1040", 1, "Wages"), "42500");
    EXPECT_EQ(Text("USF1040", 1, "FedWH"), "4500");
    // The refund box shows the refund of both W-2s.
    ASSERT_NE(Interview()->RefundBox(), nullptr);
    std::string shown;
    for (char c : Interview()->RefundBox()->FederalButton()->GetValueText())
        if (c != '$' && c != ',') shown += c;
    EXPECT_EQ(shown, Text("USF1040", 1, "Refund"));
    EXPECT_GT(std::stoi(shown), 0);

    // Continue shows the review of each W-2 in turn, then goes on.
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    EXPECT_NE(PageText().find("Bolt Works"), std::string::npos) << PageText();
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_INTEREST");
}

// Every list of the 1040's interview that the user may grow offers its add
// row, and each leads to the page of a new copy: the dependents and the
// 1099-INTs as the W-2s.
TEST_F(CopyListsInProgram, EveryListOfTheIndividualInterviewAddsACopy)
{
    struct Case {
        const char* form;
        const char* review;
        const char* caption;
        const char* entry;
    };
    const Case cases[] = {
        {"USWDEPENDENTS", "DependentList", "Add another dependent", "IV_USINTERVIEW_DEPENDENTENTRY"},
        {"USD1099INT", "InterestReview", "Add another 1099-INT", "IV_USINTERVIEW_INTERESTENTRY"},
        {"USDW2", "W2Review", "Add another W-2", "IV_USINTERVIEW_W2ENTRY"},
    };
    NewReturn();
    ASSERT_TRUE(WaitForPages(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ASSERT_NE(Federal()->AddFormCopy(Federal()->GetFormId(c.form), 0, nullptr), nullptr);
        const int before = Copies(c.form);
        ASSERT_TRUE(Shows([&] { app->Views().GotoInterviewQuestion("IV_USInterview", c.review); }));
        ASSERT_TRUE(Shows([&] { ClickOn(ByText(c.caption)); })) << PageText();
        EXPECT_EQ(Shown(), c.entry);
        EXPECT_EQ(Copies(c.form), before + 1);
    }
}

}  // namespace
