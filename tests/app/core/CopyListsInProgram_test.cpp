// The interview's copy lists in the running program: the real main window
// with the web engine, offscreen, driven by clicks and keys. A list's add row
// takes the interview to a new copy's page; what is typed there is listed on
// the review page and counts in the return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CRefundBox.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "foundation/strings/StrHelpers.h"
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

// A dependent typed on the dependent's page is listed on the dependents'
// page by who the dependent is and the child credits the dependent brings
// (the list showed the first name alone).
TEST_F(CopyListsInProgram, TheDependentsListShowsWhoEachDependentIsAndTheCredits)
{
    NewReturn();
    ASSERT_TRUE(WaitForPages(1));
    Enter("USTopicList", "HasDependents", "X");
    ASSERT_TRUE(Shows([&] { app->Views().GotoInterviewQuestion("IV_USInterview", "DependentEntry"); }));
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_DEPENDENTENTRY") << PageText();
    ASSERT_NO_FATAL_FAILURE(TypeInto("First name", "Sam"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Last name", "Rivera"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Social security number", "400112222"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Relationship", "Son"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Date of birth", "06142009"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Months lived in your home in 2016", "12"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_DEPENDENTLIST") << PageText();
    EXPECT_EQ(ListedRows(), "Sam Rivera (Son) - child tax credit and earned income credit");
}

}  // namespace

namespace {

class BusinessCopyLists : public CopyListsInProgram {
protected:
    void BeforeStart() override
    {
        for (const char* type : {"1120S", "1120", "1065", "1041", "990"})
            AppTest::StageType(QUORIN_MODULE_DIR, program, type);
    }
    // Return > K-1 Wizard chosen with the keys: Alt+R, then K.
    void ReturnK1Wizard()
    {
        QTest::keyClick(Frame(), Qt::Key_R, Qt::AltModifier);
        QMenu* menu = nullptr;
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        })) << "the Return menu opens";
        QTest::keyClick(menu, Qt::Key_K);
    }
    void EnterPartner(const std::string& name, const std::string& share)
    {
        ASSERT_EQ(Shown(), "IV_USINTERVIEW_OWNERENTRY") << PageText();
        ASSERT_NO_FATAL_FAILURE(TypeInto("Partner name", name));
        ASSERT_NO_FATAL_FAILURE(TypeInto("Profit-sharing percentage", share));
    }
};

// A partnership's two partners, both entered in the interview: Return > K-1
// Wizard opens the wizard's list, its add row the first partner's page, the
// review page's add row the second's; both are listed, each review page is
// titled with its partner, and the income is shared by the percentages (the
// partnership took one partner only, and the menu item did nothing).
TEST_F(BusinessCopyLists, APartnershipTakesTwoPartnersFromTheInterview)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
    Frame()->show();
    NewReturn();
    ASSERT_TRUE(WaitForPages(1));
    Enter("USF1065", "GrossReceipts", "100000");
    ASSERT_TRUE(Shows([&] { ReturnK1Wizard(); }));
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    EXPECT_EQ(Interview()->StepBar().CurrentStep(), 2);
    ASSERT_TRUE(Shows([&] { ClickOn(ByText("Add a partner")); })) << PageText();
    ASSERT_NO_FATAL_FAILURE(EnterPartner("Avery Stone", "60"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_OWNERREVIEW");
    EXPECT_EQ(ListedRows(), "Avery Stone");
    ASSERT_TRUE(Shows([&] { ClickOn(ByText("Add another partner")); })) << PageText();
    ASSERT_NO_FATAL_FAILURE(EnterPartner("Blair Reed", "40"));
    ASSERT_TRUE(ContinueOnPage());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_OWNERREVIEW");
    EXPECT_EQ(ListedRows(), "Avery Stone|Blair Reed");
    EXPECT_EQ(Copies("USSCHK1"), 2);
    EXPECT_NE(PageText().find("Schedule K-1 for Avery Stone"), std::string::npos) << PageText();
    ASSERT_TRUE(ContinueOnPage());
    EXPECT_NE(PageText().find("Schedule K-1 for Blair Reed"), std::string::npos) << PageText();
    EXPECT_EQ(Text("USSCHK1", 1, "Ordinary"), "60000");
    EXPECT_EQ(Text("USSCHK1", 2, "Ordinary"), "40000");
    // The running-figure box shows the partnership's balance: nothing owed
    // (it stood empty and grey).
    ASSERT_NE(Interview()->RefundBox(), nullptr);
    EXPECT_EQ(Interview()->RefundBox()->FederalButton()->GetCaption(), "Federal Owed:");
    EXPECT_EQ(Interview()->RefundBox()->FederalButton()->GetValueText(), "$0");
}

// Every copy list of the business interviews offers its add row, which
// leads to the page of a new copy: the first copy made on the road (an
// asset's worksheets under its Form 4562), then its review's add row.
TEST_F(BusinessCopyLists, EveryListOfTheBusinessInterviewsAddsACopy)
{
    struct Case {
        int type;
        const char* form;
        std::vector<const char*> answers;  // yes-or-no answers of the topic form
        const char* start;
        const char* entry;  // the page that makes the first copy, if any
        const char* review;
        const char* caption;
        const char* add;
        const char* typed = nullptr;       // a label typed into on a review that is the copy's page
        const char* typedField = nullptr;  // the copy's field behind that label
    };
    const Case cases[] = {
        {CTaxApp::k1120S, "USSCHK1", {}, "Step2", "OwnerEntry", "OwnerReview", "Add another shareholder", "OwnerEntry"},
        {CTaxApp::k1120S, "USF4562", {"HasAssets"}, "Assets", "AssetEntry", "AssetReview", "Add another Form 4562", "AssetEntry"},
        {CTaxApp::k1120S, "USWDEPR", {"HasAssets", "HasDepreciation"}, "Assets", "DepreciationEntry", "DepreciationReview",
         "Add another asset", "DepreciationEntry"},
        {CTaxApp::k1065, "USWACRS", {"HasAssets", "HasOldAssets"}, "Assets", "AcrsEntry", "AcrsReview",
         "Add another ACRS asset", "AcrsEntry"},
        {CTaxApp::k1120, "USWAMORT", {"HasAssets", "HasAmortization"}, "Assets", "AmortEntry", "AmortReview",
         "Add another amortized cost", "AmortEntry"},
        {CTaxApp::k990, "USF4562", {"HasAssets"}, "Assets", "AssetEntry", "AssetReview", "Add another Form 4562", "AssetEntry"},
        {CTaxApp::k1041, "USSCHK1", {}, "Step2", "BeneficiaryEntry", "BeneficiaryReview", "Add another beneficiary",
         "BeneficiaryEntry"},
        {CTaxApp::k1041, "USD1099INT", {}, "Step3", nullptr, "InterestPayer", "Add another 1099-INT", "InterestEntry",
         "Payer's name", "PayerName"},
    };
    Frame()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " on " + c.review);
        ASSERT_TRUE(app->SwitchProduct(c.type));
        NewReturn();
        ASSERT_TRUE(WaitForPages(1));
        for (const char* answer : c.answers) Enter("USTopicList", answer, "X");
        ASSERT_TRUE(Shows([&] { app->Views().GotoInterviewQuestion("IV_USInterview", c.start); }));
        if (c.entry != nullptr) {
            ASSERT_TRUE(ContinueTo("IV_USINTERVIEW_" + AsciiUpper(c.entry))) << Shown();
        }
        ASSERT_TRUE(ContinueTo("IV_USINTERVIEW_" + AsciiUpper(c.review))) << Shown();
        // A review that is also the first copy's page gets that copy typed
        // in: a copy left empty is not kept.
        if (c.entry == nullptr) {
            ASSERT_NO_FATAL_FAILURE(TypeInto(c.typed, "First Bank"));
            // The add row is clicked once the typed name has reached the copy
            // (a click during that round trip was lost under load).
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Text(c.form, 1, c.typedField) == "First Bank"; }));
        }
        ASSERT_EQ(Copies(c.form), 1);
        ASSERT_TRUE(Shows([&] { ClickOn(ByText(c.caption)); })) << PageText();
        EXPECT_EQ(Shown(), "IV_USINTERVIEW_" + AsciiUpper(c.add));
        EXPECT_EQ(Copies(c.form), 2);
    }
}

// A business return's Basic Information copy is named after its entity in
// the forms explorer (it read "Untitled copy").
TEST_F(BusinessCopyLists, TheBasicInformationCopyIsNamedAfterTheEntity)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    Frame()->show();
    NewReturn();
    Enter("USWBASICINFO", "EntityName", "Sunrise Holdings");
    app->Views().SwitchView(TaxApp::ViewKind::Forms);
    Pump();
    auto* forms = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
    ASSERT_NE(forms, nullptr);
    CFormsTreeCtrl* tree = forms->GetTreeView()->GetTreeCtrl();
    const QList<QTreeWidgetItem*> found =
        tree->findItems("Federal Basic Information - ", Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front()->text(0).toStdString(), "Federal Basic Information - Sunrise Holdings");
}

}  // namespace
