// Review alerts in the running program: a 1040 with an overridden calculated
// field, an estimated amount and line-item details that disagree with their
// field; Return > Review > Alerts lists the three and choosing each opens its
// form with the field focused. A return with nothing to report says so.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>

#include "app/dialogs/CReviewAlertsDlg.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "online/http/ServerMode.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace CalcModule;

// Drives the review from the menu command, through the alerts dialog, to the form window that a
// chosen alert opens. A test first stores field values and flags in the federal module, then opens
// the return so that its menu exists, switches to the interview and triggers the command. Scripts
// for dialogs and prompts have to be in place before the command is triggered, because they answer
// what it opens. The results are then read from the scripts' pending counts, the captured list
// texts and the current form window.
class ReviewAlertsInProgram : public FormsProgramTest::FormsProgram {
protected:
    // Works on the first copy of the form (copy positions start at 1) and adds one only when there
    // is none, so repeated calls for one form reach the same copy. The result is null when no copy
    // could be made, so callers check it before use.
    ICalcField* Field(const char* form, const char* name)
    {
        IFormManager* forms = Federal();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        if (copy == nullptr)
            copy = forms->AddFormCopy(formId, AddCopyMode::New, nullptr);
        return copy != nullptr ? copy->GetField(forms->GetFieldId(formId, name, 0)) : nullptr;
    }
    // Amounts are in cents: 500000 is 5,000.00. A failed assertion ends this helper only; the
    // calling test carries on with the failure recorded.
    void Enter(const char* form, const char* name, std::int64_t cents, std::uint32_t mark = 0)
    {
        ICalcField* field = Field(form, name);
        ASSERT_NE(field, nullptr) << form << "." << name;
        field->SetAmount(cents);
        // The mark is combined with UserEntry rather than replacing it, so an overridden or
        // estimated amount still counts as typed by the user. The default mark of 0 leaves a plain
        // entry.
        field->SetFlags(FieldFlag::UserEntry | mark, 1);
        // Comes last, when both the amount and its flags are in place.
        field->Commit();
    }
    // The return's own views and menu, as when a return is opened.
    void ShowReturn()
    {
        app->Views().SwitchView(TaxApp::ViewKind::Forms);
        app->Views().SetReturnMenu();
        Pump();
        app->GetMainWnd()->show();
        Pump();
        // A fatal assertion inside a helper does not stop its caller, which is why the tests wrap
        // ShowReturn in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 0, false}));
        Pump();
    }
    void Alerts()
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        ASSERT_NE(frame, nullptr);
        frame->show();
        Pump();
        // The command is looked up by its id, so the test does not depend on the wording or
        // position of the menu entry.
        QAction* alerts = platform::ui::MenuResources::FindCommand(*frame->menuBar(), ProgramCommand::Alerts);
        ASSERT_NE(alerts, nullptr) << "Return > Review > Alerts";
        alerts->trigger();
        Pump();
    }
};

TEST_F(ReviewAlertsInProgram, EachAlertOfTheListOpensItsField)
{
    Enter("USF1040", "Wages", 500000, FieldFlag::Overridden);
    Enter("USF1040", "EstPay", 120000, FieldFlag::Estimate);
    Enter("USDW2", "Wages", 300000);
    // The two jobs add up to 100000 + 150000 = 250000, while the W-2 field holds 300000. That
    // difference of 500.00 is what makes the third alert.
    LineItemDetails details;
    details.Add({0, "First job", 100000, 0});
    details.Add({0, "Second job", 150000, 0});
    // The key names the form, its copy 001 and the field in capitals, so the details belong to the
    // same first copy that Enter filled.
    ASSERT_EQ(1, theDataManager.SetData("DL_FEDERAL_USDW2_001_WAGES_000", details.Build()));
    ASSERT_NO_FATAL_FAILURE(ShowReturn());

    struct Case {
        const char* title;
        const char* form;
        const char* field;
    };
    // The order matters: the loop index picks both the case here and the row selected in the
    // dialog, so these must follow the order in which the dialog lists its alerts.
    const Case cases[] = {
        {"Red Alert - Overridden Field", "USF1040", "Wages"},
        {"Yellow Alert - Estimated Field", "USF1040", "EstPay"},
        {"Yellow Alert - Field Details Inconsistency", "USDW2", "Wages"},
    };
    for (int row = 0; row < 3; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.title);
        // Each time from the interview, away from any form.
        app->Views().SwitchView(TaxApp::ViewKind::Interview);
        Pump();
        std::vector<std::string> listed;
        TestSupport::DialogScript dialogs;
        // The callback captures the list and the row by reference. That holds because the script
        // is declared after them and is destroyed first, at the end of each pass.
        dialogs.ExpectType<CReviewAlertsDlg>(platform::IDOK, [&](CReviewAlertsDlg& dialog) {
            for (int i = 0; i < dialog.List()->count(); ++i)
                listed.push_back(dialog.List()->item(i)->text().toStdString());
            dialog.Select(row);
        });
        Alerts();
        // Checked before the list: a dialog that never came would leave one expectation pending
        // and the list empty.
        ASSERT_EQ(dialogs.Pending(), 0u);
        ASSERT_EQ(listed.size(), 3u);
        // rfind with position 0 is a starts-with test, so the text after the title may vary.
        EXPECT_EQ(listed[static_cast<std::size_t>(row)].rfind(c.title, 0), 0u) << listed[static_cast<std::size_t>(row)];
        ASSERT_NE(Window(), nullptr) << "the forms view shows the form";
        EXPECT_EQ(Window()->GetFormRec().formId, Federal()->GetFormId(c.form));
        // The current field and the keyboard focus are checked separately, since a field could be
        // current in the form while the focus is still elsewhere.
        EXPECT_EQ(CurrentFieldName(), c.field);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(Window()->isAncestorOf(QApplication::focusWidget())) << "the field has the keyboard";
    }

    // Close leaves the view as it was.
    app->Views().SwitchView(TaxApp::ViewKind::Interview);
    Pump();
    TestSupport::DialogScript closing;
    closing.ExpectType<CReviewAlertsDlg>(platform::IDCANCEL);
    Alerts();
    EXPECT_EQ(closing.Pending(), 0u);
    EXPECT_EQ(FormsView(), nullptr);
}

// An earlier filing was rejected for the taxpayer's date of birth: the
// validation service (a fake on 127.0.0.1) is given the rule's field value
// and names the rule's alert, which the list shows and which opens the date.
TEST_F(ReviewAlertsInProgram, ARuleBehindAnEarlierRejectionIsAnAlertThatOpensItsField)
{
    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer service{TestSupport::FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "45", service.BaseUrl());
    // Has to follow the profile write, so that the address just written is the one in use.
    ServerMode::instance().readAgain();
    // The chain runs from rule IND-524-01 to the field TaxpayerDOB in this reply, and from the
    // same rule to the question AD_USEFAlerts_IND524 in the next one.
    service.Answer("POST", "/quorinapi/EFValidation/GetEfRejections",
                   TestSupport::FakeReply::Json(
                       R"({"Rules":[{"RuleNumber":"IND-524-01","FormFields":[{"Form":"USWTPINFO","Field":"TaxpayerDOB"}]}]})"));
    service.Answer("POST", "/quorinapi/EFValidation/ValidateEfRejectionFields",
                   TestSupport::FakeReply::Json(R"([{"RuleNumber":"IND-524-01","QrmlQuestion":"AD_USEFAlerts_IND524"}])"));
    // A return e-filed before.
    for (const auto& [name, text] : {std::pair{"TaxpayerSSN", "400-00-1234"}, std::pair{"TaxpayerDOB", "04/01/1980"}}) {
        ICalcField* field = Field("USWTPINFO", name);
        ASSERT_NE(field, nullptr) << name;
        field->SetText(text);
        field->Commit();
    }
    ModuleAccess::SetFieldValue(theModuleManager.GetFederalModule(), "EFiledFinal", 1, 0);
    ASSERT_NO_FATAL_FAILURE(ShowReturn());
    app->Views().SwitchView(TaxApp::ViewKind::Interview);
    Pump();

    std::vector<std::string> listed;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CReviewAlertsDlg>(platform::IDOK, [&](CReviewAlertsDlg& dialog) {
        for (int i = 0; i < dialog.List()->count(); ++i)
            listed.push_back(dialog.List()->item(i)->text().toStdString());
        // Other alerts may be listed too, so the test takes the last row, where the rejection is
        // expected.
        dialog.Select(dialog.List()->count() - 1);
    });
    Alerts();
    ServerMode::instance().readAgain();
    // Collected only for the failure message, to show which service paths were reached.
    std::string asked;
    for (const TestSupport::ReceivedRequest& request : service.Requests()) asked += request.path + " ";
    ASSERT_EQ(dialogs.Pending(), 0u) << "asked: " << asked;
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.back().rfind("Red Alert - Rejected in an Earlier E-File", 0), 0u) << listed.back();
    EXPECT_NE(listed.back().find("date of birth"), std::string::npos) << listed.back();
    // The service was sent the rule with the field's value in place of its name.
    std::string sent;
    // Stays empty if no such request was made; the check for the value then fails, so the check
    // for the absent form name cannot pass unnoticed on its own.
    for (const TestSupport::ReceivedRequest& request : service.Requests())
        if (request.path == "/quorinapi/EFValidation/ValidateEfRejectionFields") sent = request.body;
    EXPECT_NE(sent.find("\"Value\":\"04/01/1980\""), std::string::npos) << sent;
    EXPECT_EQ(sent.find("\"Form\""), std::string::npos) << sent;
    ASSERT_NE(Window(), nullptr) << "the forms view shows the form";
    EXPECT_EQ(Window()->GetFormRec().formId, Federal()->GetFormId("USWTPINFO"));
    EXPECT_EQ(CurrentFieldName(), "TaxpayerDOB");
}

// A validation service that knows no rejection adds no alert.
TEST_F(ReviewAlertsInProgram, NoRejectionNoAlert)
{
    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer service{TestSupport::FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "45", service.BaseUrl());
    ServerMode::instance().readAgain();
    // Status 204 carries no body, so there is no rule to validate.
    service.Answer("POST", "/quorinapi/EFValidation/GetEfRejections", TestSupport::FakeReply::Status(204));
    Enter("USDW2", "Wages", 300000);
    ICalcField* ssn = Field("USWTPINFO", "TaxpayerSSN");
    ASSERT_NE(ssn, nullptr);
    ssn->SetText("400-00-1234");
    ssn->Commit();
    ModuleAccess::SetFieldValue(theModuleManager.GetFederalModule(), "EFiledFinal", 1, 0);
    ASSERT_NO_FATAL_FAILURE(ShowReturn());
    app->Views().SwitchView(TaxApp::ViewKind::Interview);
    Pump();
    TestSupport::PromptScript prompts;
    prompts.Expect("The review found no alerts in this return.", platform::IDOK);
    Alerts();
    ServerMode::instance().readAgain();
    EXPECT_EQ(prompts.Pending(), 0u);
    // The one request is the question about rejections; a second would mean that validation was
    // asked without a rule.
    EXPECT_EQ(service.RequestCount(), 1u) << "nothing to validate";
}

TEST_F(ReviewAlertsInProgram, AReturnWithNothingToReportSaysSo)
{
    // A plain entry without a mark or line-item details, which gives the review nothing to list.
    Enter("USDW2", "Wages", 300000);
    ASSERT_NO_FATAL_FAILURE(ShowReturn());
    app->Views().SwitchView(TaxApp::ViewKind::Interview);
    Pump();
    TestSupport::PromptScript prompts;
    prompts.Expect("The review found no alerts in this return.", platform::IDOK);
    Alerts();
    EXPECT_EQ(prompts.Pending(), 0u);
}

}  // namespace
