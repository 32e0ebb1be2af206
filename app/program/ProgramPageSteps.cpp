/*
 * Carries out what a pressed page button asks. OnPageButton builds a ViewActions over the
 * application and the asking view and hands it to RunPageSteps, which gets the button's name and
 * script and calls back through IPageButtonActions. The actions then work on the view, the main
 * frame, the print center or the module manager. Many of them depend on the interview manager's
 * current question or on the page's focused field, so the same button can act on different forms
 * or do nothing. The application's autoSave setting is cleared by both the save and the review
 * steps.
 */
#include "app/program/ProgramPageSteps.h"

#include <QDate>
#include <ctime>
#include <memory>

#include "app/core/AppReviewAlerts.h"
#include "app/core/CTaxApp.h"
#include "app/program/ProgramAvailability.h"
#include "app/program/ProgramEfile.h"
#include "app/program/ProgramImports.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "efile/submit/StateTests.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/OverrideRules.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "help/center/HelpCenter.h"
#include "imports/prioryear/PriorYearReturnImport.h"
#include "imports/w2/W2Import.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/http/WebLinks.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/TimerClock.h"
#include "platform/ui/Window.h"
#include "practice/services/PreparerData.h"
#include "print/center/PrintCenterPages.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

using namespace PageRequests;

// The page's focused field, resolved over the page's own fields.
ResolvedField FocusedField(CTaxView& view)
{
    // Without a page model the result is an empty ResolvedField, which the callers test with
    // !target before they touch its field or copy.
    if (view.PageHost().Model() == nullptr) return {};
    return view.PageHost().Model()->ResolveElementId(view.PageHost().ActiveElement().id);
}

// Holds only references and lives on the stack for one press, so a step that finishes later must
// not capture it; StartDelayedBackup captures a window handle instead.
class ViewActions : public IPageButtonActions {
public:
    ViewActions(CTaxApp& app, CTaxView& view) : app_(app), view_(view) {}

    void Continue() override { view_.Continue(); }
    void NextQuestion() override { view_.Continue(); }
    void GoToQuestion(const std::string& script, const std::string& question, int flags) override
    {
        view_.GoToQuestion(script, question, flags);
    }
    void MarkReviewFromForm() override
    {
        // With no current question the profile keeps whatever copy number was written before.
        if (stQuestion* question = theInterviewManager.GetCurrentQuestion())
            app_.WriteProfileInt("FORMSTREE", "ExpCopy", question->m_formRec.copyNumber);
    }
    void DeleteQuestionCopy() override
    {
        // A formId of 0 means the question is tied to no form, so there is no copy to delete and
        // the press does nothing.
        if (stQuestion* question = theInterviewManager.GetCurrentQuestion(); question && question->m_formRec.formId)
            view_.PageHost().DeleteQuestionCopy(question->m_formRec);
    }
    void Command(int id, bool send) override
    {
        platform::ui::FrameWindow* frame = app_.GetMainWnd();
        if (frame == nullptr) return;
        // A sent command has been handled by the time the call returns, so the next step can build
        // on it; a posted one waits in the queue until the current work is done. SaveReturn
        // depends on the first kind.
        if (send)
            frame->SendMessage(platform::ui::WM_COMMAND, static_cast<platform::ui::WPARAM>(id));
        else
            frame->PostCommand(static_cast<platform::ui::CommandId>(id));
    }
    void PostFrameMessage(unsigned message) override
    {
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd()) frame->PostMessage(message, 0, 0);
    }
    void SaveReturn() override
    {
        // Sent rather than posted, so the save command is handled before autoSave is cleared on
        // the next line. With no main frame the command is dropped, but autoSave is still cleared.
        Command(platform::ui::ID_FILE_SAVE, true);
        app_.Settings().autoSave = 0;
    }
    bool StartDelayedBackup() override
    {
        platform::ui::FrameWindow* frame = app_.GetMainWnd();
        if (frame == nullptr) return true;
        // The handle is copied for the callback so that it needs neither the frame pointer nor
        // this object, which is gone once the press has been handled.
        const platform::ui::WindowHandle handle = frame->Handle();
        // A moment later, once the page that asked has finished, on the
        // window timers' clock: nothing of it outlives the program.
        platform::ui::TimerClock& clock = platform::ui::TimerClock::Current();
        // The callback needs the timer's id to stop it, but the id is known only after Start
        // returns. Both sides therefore share one int: the callback holds the pointer, and the
        // assignment below fills it in.
        auto timer = std::make_shared<int>(0);
        *timer = clock.Start(50, [&clock, timer, handle] {
            // Stopping the timer first makes this a single shot, so one press posts one backup
            // command.
            clock.Stop(*timer);
            platform::ui::PostMessage(handle, platform::ui::WM_COMMAND, ProgramCommand::BackupClientReturns, 0);
        });
        // An id of 0 counts as a timer that did not start and is reported as false.
        return *timer != 0;
    }
    void CheckForUpdates() override { app_.Online().CheckForUpdates(); }
    void OpenHelpLink(const std::string& link) override { HelpCenter::HandleHelpLink(link); }
    void OpenWebLink(int code) override { ::OpenWebLink(code, {}); }
    bool HasFederalModule() override { return theModuleManager.GetFederalModule() != nullptr; }
    void SetFederalValue(const std::string& name, int value) override
    {
        ModuleAccess::SetFieldValue(theModuleManager.GetFederalModule(), name.c_str(), value, 0);
    }
    bool FeatureEnabled(const std::string& feature) override { return ProgramAvailability::FeatureOn(app_, feature); }
    bool PrepUserRight(int right) override { return Tax::PreparerData().CheckPrepUserRight(right, true); }
    void ClearOverride() override { view_.FieldCommands().OnFieldCommand(ProgramCommand::ClearOverride); }
    bool IsBusinessReturn() override { return app_.IsBusinessReturn(); }
    void ImportPriorYearReturn() override
    {
        ProgramImportContext context(app_, &view_, "IDC_IMPORT");
        PriorReturn::PriorYearReturnImport().Run(context);
    }
    bool ImportW2() override
    {
        ProgramImportContext context(app_, &view_, "IDC_IMPORT_W2");
        return W2Import::ImportOverOfx(context);
    }
    void ClearEstimate() override
    {
        // The field must be resolved and the entry services must also offer IFieldStateServices,
        // which the cast finds out at run time; if either is missing, nothing is cleared.
        const ResolvedField target = FocusedField(view_);
        auto* services = dynamic_cast<Forms::IFieldStateServices*>(&view_.PageHost().EntryServices());
        if (!target || services == nullptr) return;
        Forms::ClearEstimate(*target.field, *services);
        // The estimate was cleared in the return's field, so the page has to read its values again
        // to show it.
        view_.PageHost().RefreshValues();
    }
    void PrintFederalForm(const std::string& form, bool) override
    {
        // Each lookup passes its failure on: no federal module or form manager gives id 0, and id
        // 0 gives a null copy. The single test below thus covers a missing module, an unknown form
        // name and a form without a copy.
        CTaxModule* federal = theModuleManager.GetFederalModule();
        IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
        const std::uint16_t id = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
        ICalcForm* copy = id != 0 ? forms->GetFormCopy(id, 1) : nullptr;
        if (copy == nullptr) {
            Tax::Log(2, ("The page asked to print " + form + ", which the return does not have").c_str());
            return;
        }
        // The first member is the module index, 1 for the federal module; the copy number is taken
        // from the copy that was found.
        app_.Printing().PrintFormCopy(FormRec{1, 0, id, copy->GetCopyNumber(), 0});
    }
    void PrintPageFieldForm() override
    {
        const ResolvedField target = FocusedField(view_);
        stQuestion* question = theInterviewManager.GetCurrentQuestion();
        if (!target || question == nullptr) return;
        // The form and copy come from the focused field, while the module index comes from the
        // current question, so both must be present.
        app_.Printing().PrintFormCopy(FormRec{question->m_formRec.moduleIndex, 0, target.copy->GetFormId(),
                                   target.copy->GetCopyNumber(), 0});
    }
    void PrintReturn(const std::string& module, bool efile) override
    {
        // The copy of what goes out: its state returns count as sent.
        if (efile && theModuleManager.GetDisabledFeatures()->isFeatureEnabled("EFILE"))
            ProgramEfile::ProgramSubmissionHost(app_, theModuleManager).StampSentStateItems();
        // The module is chosen in steps: the one named by the button, else the current question's,
        // else the federal one. With an empty name and a question whose moduleIndex is 3,
        // GetModuleAt(3) is tried, and the federal module is used only if that gives null.
        CTaxModule* chosen = nullptr;
        if (!module.empty()) {
            chosen = theModuleManager.FindModule(module.c_str());
            // A name that matches no module ends the step here; falling through to the federal
            // module would print a different return from the one asked for.
            if (chosen == nullptr) {
                Tax::Log(2, ("Invalid script in IDC_EFPRINTRETURN button: " + module).c_str());
                return;
            }
        } else if (stQuestion* question = theInterviewManager.GetCurrentQuestion()) {
            chosen = theModuleManager.GetModuleAt(question->m_formRec.moduleIndex);
        }
        if (chosen == nullptr) chosen = theModuleManager.GetFederalModule();
        if (chosen == nullptr) return;
        const bool federal = chosen->IsFederal();
        // The e-file copy returns before the print stamp below, so showing it does not mark the
        // module as printed. In both cases a state module is passed along and a federal one is
        // passed as null.
        if (efile) {
            // The copy of what the submission sends.
            app_.Printing().ShowPrintCenter(PrintCenter::SettingsKind::Return,
                                            federal ? PrintCenter::PrintReturnType::FederalEfileCopy
                                                    : PrintCenter::PrintReturnType::StateEfileCopy,
                                            federal ? nullptr : chosen);
            return;
        }
        // The print time of the module: a printed state counts as filed.
        Misc::StorePrintStamp(&theModuleManager, theDataManager, chosen->GetName(), std::time(nullptr));
        app_.Printing().ShowPrintCenter(PrintCenter::SettingsKind::Return,
                                        federal ? PrintCenter::PrintReturnType::FederalOnly
                                                : PrintCenter::PrintReturnType::StateOnly,
                                        federal ? nullptr : chosen);
    }
    void PrintQuestion() override { ProgramPageSteps::PrintQuestion(view_); }
    void RunReview(const ReviewSwitches& switches, bool saveFirst) override
    {
        // Both branches leave autoSave at 0, since SaveReturn clears it as well; they differ only
        // in whether the return is saved before the review.
        if (saveFirst)
            SaveReturn();
        else
            app_.Settings().autoSave = 0;
        AppReviewAlerts::Show(app_, switches);
        // What every run leaves behind: fresh audit results, the alert marks cleared.
        CTaxModule* federal = theModuleManager.GetFederalModule();
        // Without a federal module there is no audit form to recalculate and nowhere to write the
        // two marks.
        if (federal == nullptr) return;
        if (IFormManager* forms = federal->GetFormManager()) {
            const std::uint16_t audit = forms->GetFormId("USFAudit");
            // Only copy 1 of the audit form is recalculated, and a return without that form skips
            // this quietly.
            if (ICalcForm* copy = audit != 0 ? forms->GetFormCopy(audit, 1) : nullptr) copy->Recalculate();
        }
        // Cleared after the review and the recalculation, so the fields end at 0 whatever those
        // steps did to them.
        SetFederalValue("Modified", 0);
        SetFederalValue("EFAlerted", 0);
    }
    void NotAvailable(const std::string& function, const std::string& waitsFor) override
    {
        ProgramAvailability::NotAvailable(function, waitsFor);
    }

private:
    CTaxApp& app_;
    CTaxView& view_;
};

}  // namespace

void ProgramPageSteps::OnPageButton(CTaxView& view, const std::string& name, const std::string& script)
{
    // Made anew for each press, which ties every step to the view that asked.
    ViewActions actions(app_, view);
    RunPageSteps(actions, name, script);
}

void ProgramPageSteps::PrintQuestion(CTaxView& view)
{
    // A page host without a browser prints nothing. The date goes in as month, day and four-digit
    // year, so 2 March 2024 becomes 03/02/2024; in Qt's format the capital MM is the month, while
    // mm would be minutes.
    if (QRMLInterviewBrowser* browser = view.PageHost().Browser())
        browser->PrintWithHeaderFooter({}, QDate::currentDate().toString("MM/dd/yyyy").toStdString());
}
