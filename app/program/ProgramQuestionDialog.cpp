/*
 * Shows one question of a federal script in a modal browser dialog. ShowOver loads the question,
 * PageCopy finds or makes the form copy its inputs belong to, and the classic browser turns the
 * two into the page's HTML. While the dialog is up, QuestionBrowserDlg sends field changes on to
 * the interview view, if there is one. Links in other browser dialogs reach the same path through
 * the handler set by InstallBrowserDialogLinks.
 */
#include "app/program/ProgramQuestionDialog.h"

#include <memory>

#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageLinks.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"

namespace ProgramQuestionDialog {

namespace {

// The question's dialog: what its page changes reaches the view's form
// window; the page's Close button ends it, the donation import runs as from
// the interview, other page buttons (they act on the interview's own page)
// are left alone.
class QuestionBrowserDlg : public CTaxBasicBrowserDlg {
public:
    QuestionBrowserDlg(QWidget& parent, CTaxView* view) : CTaxBasicBrowserDlg(&parent), view_(view) {}

protected:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        // Sent, not posted, so the view has dealt with the change before the page gets its answer;
        // without a view the answer is 0.
        if (message == WindowMessage::FieldChanged)
            return view_ != nullptr ? view_->SendMessage(message, wParam, lParam) : 0;
        if (message == WindowMessage::PageButton) {
            // The message carries a pointer to the button's name, which is used here and not kept.
            const auto* name = reinterpret_cast<const std::string*>(wParam);
            if (name == nullptr) return 1;
            if (StrEqualNoCase(*name, "IDC_CLOSE") || StrEqualNoCase(*name, "IDC_CONTINUE"))
                EndDialog(platform::IDOK);
            else if (StrEqualNoCase(*name, "IDC_DAIMPORT") && view_ != nullptr)
                view_->OnHtmlButton(*name, {});
            else
                Tax::Log(3, ("The question dialog leaves the page button " + *name + " alone").c_str());
            // Page buttons end here, known or not, and do not reach the base class.
            return 1;
        }
        return CTaxBasicBrowserDlg::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned; null when the current view is not an interview view.
    CTaxView* view_;
};

// The copy of the question's form the page binds to; a null form id when
// the question names no form or the copy can neither be found nor made.
FormRec PageCopy(CTaxModuleManager& host, CTaxModule& federal, const stQuestion& question, int copy)
{
    FormRec record;
    record.moduleIndex = static_cast<std::uint8_t>(host.GetModuleIndex(federal.GetName().c_str()));
    IFormManager* forms = federal.GetFormManager();
    std::string formName;
    StrGetField(formName, question.m_strForm.c_str(), 1, ',');
    formName = StrTrimmed(formName);
    // A missing form manager, a blank name and an unknown form all end as id 0.
    const std::uint16_t formId = forms != nullptr && !formName.empty() ? forms->GetFormId(formName.c_str()) : 0;
    if (formId == 0) return record;
    // Copy 2 takes the form at position 2 and fails if there is none. Copy 0 takes position 1, or
    // adds a copy when the form has none, so asking twice shows the same copy; kNewCopy adds one
    // each time.
    ICalcForm* form = nullptr;
    if (copy > 0)
        form = forms->GetFormCopyAt(formId, copy);
    else if (copy == 0 && forms->GetCopyCount(formId) > 0)
        form = forms->GetFormCopyAt(formId, 1);
    else
        form = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    if (form == nullptr) return record;
    // Filled in only once a copy is at hand, so the caller can tell every failure by a form id of
    // 0.
    record.formId = formId;
    // Read back from the form, because the number of a newly added copy is known only there.
    record.copyNumber = form->GetCopyNumber();
    return record;
}

}  // namespace

bool Show(CTaxView& view, const std::string& script, const std::string& question, int copy)
{
    return ShowOver(view, &view, script, question, copy);
}

bool ShowOver(QWidget& parent, CTaxView* view, const std::string& script, const std::string& question, int copy)
{
    CTaxModuleManager& host = theModuleManager;
    CTaxModule* federal = host.FindModule("FEDERAL");
    DesktopInterviewManager loader(&host);
    std::unique_ptr<stQuestion> loaded;
    if (federal != nullptr) {
        // A script file beside the program first, as the interview reads it.
        const std::string file = script + ".IVS";
        loaded = loader.ScriptFileExists(file) ? loader.LoadQuestionFromFile(file, question, federal)
                                               : loader.LoadQuestionFromRes(script, question, federal);
    }
    // The question must have loaded before a copy is looked for, so a wrong question name adds no
    // form to the return.
    const FormRec record = loaded ? PageCopy(host, *federal, *loaded, copy) : FormRec{};
    if (!loaded || record.formId == 0) {
        Tax::Log(2, ("The question " + script + "_" + question + " has no page to show in a dialog").c_str());
        platform::MessageBox("This question cannot be shown.", "Quorin",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }

    QuestionBrowserDlg dialog(parent, view);
    // Only the classic browser can build the page, so another kind of browser ends the attempt
    // here.
    auto* browser = dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser());
    if (browser == nullptr) {
        Tax::Log(2, "The question dialog has no classic page browser");
        return false;
    }
    dialog.m_strHtml = browser->BuildQuestionPage(*federal, *loaded, record, true);
    dialog.m_strTitle = "Quorin 2016";
    dialog.m_bPrintButton = false;
    dialog.SetMinTrackSize(560, 640);
    dialog.m_bFitToPage = 1;
    dialog.DoModal();
    // True says that the question was shown, not how the user closed it.
    return true;
}

void InstallBrowserDialogLinks()
{
    CTaxBrowserDlg::SetQuestionLinkHandler([](CTaxBrowserDlg& over, const std::string& link) {
        const PageRequests::LinkDecision decision = PageRequests::DecidePageLink(link);
        for (const PageRequests::LinkStep& step : decision.steps) {
            if (step.action != PageRequests::LinkAction::QuestionDialog) continue;
            // Looked up at each click, since the view may have changed since the handler was
            // installed; ShowOver accepts null.
            auto* view = dynamic_cast<CTaxView*>(CMainFrame::GetCurrentView());
            ShowOver(over, view, step.script, step.question, step.copy);
            // Only the first question step of a link is shown; further steps are dropped.
            return;
        }
        Tax::Log(2, ("A browser dialog's question link names no question: " + link).c_str());
    });
}

}  // namespace ProgramQuestionDialog
