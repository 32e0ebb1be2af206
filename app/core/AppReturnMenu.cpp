// The Return menu: the interview's steps, the reviews, the amended return
// and the extension.
#include "app/core/AppReturnMenu.h"

#include <QGuiApplication>

#include "app/core/AppReviewAlerts.h"
#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/FormLocator.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FormRec.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MessageMapBuilder.h"

namespace {

// Only the numbered interview steps in ReturnStepQuestion use this script; the alerts, amended
// return and extension commands each name a script of their own.
constexpr const char* kInterview = "IV_USInterview";
constexpr const char* kFormNotInModuleText = "This form is not available yet in this version of the program.";

// Each link that can be absent falls through to null or 0 (no federal module, no form manager, no
// such form, no copy 1), so the call then quietly does nothing and the callers go on to show the
// alerts.
void RecalculateAudit()
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t id = forms != nullptr ? forms->GetFormId("USFAudit") : 0;
    if (ICalcForm* audit = id != 0 ? forms->GetFormCopyAt(id, 1) : nullptr) audit->Recalculate();
}

}  // namespace

void AppReturnMenu::ClearAlertsFromInterview()
{
    FormLocator interview(&theModuleManager, "USFInterview", 1);
    if (ICalcField* field = interview.GetField("AlertsFromIV", 0)) {
        // The check is set first and then committed, as one change to the field. A return whose
        // worksheet lacks the field is left as it is.
        field->SetCheck(0);
        field->Commit();
    }
}

// ---- the steps ----

std::string AppReturnMenu::ReturnStepQuestion(platform::ui::CommandId id, bool businessReturn)
{
    // LifeEvents is the one step that depends on the return: a business return goes to "Step2",
    // the question Officers and K1Wizard also use, any other to "Step2Prep". An id without a case
    // gives an empty string, which OnReturnStep takes as nothing to do.
    switch (id) {
    case ProgramCommand::BasicInformation: return "Step1";
    case ProgramCommand::Officers:
    case ProgramCommand::K1Wizard: return "Step2";
    case ProgramCommand::LifeEvents: return businessReturn ? "Step2" : "Step2Prep";
    case ProgramCommand::FederalQa: return "Step3";
    case ProgramCommand::QaReview: return "Step5";
    case ProgramCommand::NextYear: return "Step7";
    default: return {};
    }
}

// One handler serves seven commands, so it needs the id to tell them apart.
void AppReturnMenu::OnReturnStep(platform::ui::CommandId id)
{
    const std::string question = ReturnStepQuestion(id, return_.IsBusinessReturn());
    if (!question.empty()) roles_.Views().GotoMenuQuestion(kInterview, question);
}

void AppReturnMenu::OnAlerts()
{
    // Qt stacks override cursors, so this call needs exactly one matching restore; an early return
    // added between the two would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The flag is cleared before the recalculation, so that anything calculated from it already
    // sees 0.
    ClearAlertsFromInterview();
    RecalculateAudit();
    // Restored before the alerts are shown, because Show may run a modal dialog and the user
    // should not face it with the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    // The modules' alert script walks the alerts in the interview; without
    // one they are listed.
    if (theInterviewManager.QuestionExists("IV_USAlerts_Updates"))
        roles_.Views().GotoMenuQuestion("IV_USAlerts", "Updates");
    else
        AppReviewAlerts::Show(app_, roles_.Views(), AppReviewAlerts::kReturnReview);
}

// Prepares the alerts as OnAlerts does, but goes to another script without asking whether the
// question exists and without falling back to the list. A question the scripts do not hold ends in
// GotoMenuQuestion's notice.
void AppReturnMenu::OnRunAlerts()
{
    ClearAlertsFromInterview();
    RecalculateAudit();
    roles_.Views().GotoMenuQuestion("IV_USStep5", "Updates");
}

// ---- the amended return ----

namespace {

// The amended return's Q&A script and form of each return type.
struct AmendedReturn {
    int returnType;
    const char* script;
    const char* form;
};
// One row per return type, read by both the Q&A and the form command. The 1041 row is the
// exception in naming: its script ends in X, but its form is plain "USF1041".
constexpr AmendedReturn kAmendedReturns[] = {
    {TaxApp::IAppReturn::k1040, "IV_USF1040X", "USF1040X"},   {TaxApp::IAppReturn::k1065, "IV_USF1065X", "USF1065X"},
    {TaxApp::IAppReturn::k1120, "IV_USF1120X", "USF1120X"},   {TaxApp::IAppReturn::k1120S, "IV_USF1120SX", "USF1120SX"},
    {TaxApp::IAppReturn::k990, "IV_USF990X", "USF990X"},      {TaxApp::IAppReturn::k1041, "IV_USF1041X", "USF1041"},
};

// Null without a return type.
const AmendedReturn* AmendedReturnOf(int returnType)
{
    // The result points into the constant table, so it stays valid for the whole run and nobody
    // frees it. A type without a row gives null, and both callers then do nothing.
    for (const AmendedReturn& amended : kAmendedReturns)
        if (amended.returnType == returnType) return &amended;
    return nullptr;
}

}  // namespace

void AppReturnMenu::OnAmendedQa()
{
    // FeatureAvailable gives the user its own notice when the feature is off, so returning without
    // another message is enough.
    if (!roles_.Online().FeatureAvailable("AMENDEDQNA")) return;
    if (const AmendedReturn* amended = AmendedReturnOf(return_.CurrentReturnType()))
        roles_.Views().GotoMenuQuestion(amended->script, "Q1");
}

// Goes to the 1040X script whatever the open return's type is, unlike OnAmendedQa, which looks the
// type up.
void AppReturnMenu::OnAmendedQaIndividual()
{
    if (roles_.Online().FeatureAvailable("AMENDEDQNA")) roles_.Views().GotoMenuQuestion("IV_USF1040X", "Q1");
}

// Copy 1 of a federal form in the forms view, after the switch document's
// message when the form is switched off (it still opens).
void AppReturnMenu::OpenFederalForm(const char* formName)
{
    CTaxModule* federal = theModuleManager.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr || formName == nullptr) return;
    const DisabledFeatures* features = theModuleManager.GetDisabledFeatures();
    // Only informs: there is no return here, so the form still opens after the user closes the
    // message.
    if (features != nullptr && features->isFormDisabled(formName))
        platform::MessageBox(features->GetFormMessage().c_str(), app_.GetAppName(), platform::MB_OK);
    // An id of 0 means the module does not know the name. It has to be caught here, before the id
    // goes into the FormRec.
    const std::uint16_t formId = forms->GetFormId(formName);
    if (formId == 0) {
        // The installed module does not have the form (yet).
        Tax::Log(2, (std::string("AppReturnMenu::OpenFederalForm the federal module has no form ") + formName).c_str());
        platform::MessageBox(kFormNotInModuleText, app_.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // The copy number is 1 because OpenForm takes 0 as a request for a new copy. The opening is
    // recorded in the history, and the create flags stay 0 since no copy is to be linked under a
    // parent.
    roles_.Views().OpenForm(FormRec{1, 1, formId, 1, 0}, true, 0, false);
}

void AppReturnMenu::OnAmendedForm()
{
    if (const AmendedReturn* amended = AmendedReturnOf(return_.CurrentReturnType())) OpenFederalForm(amended->form);
}

// ---- the extension ----

void AppReturnMenu::OnFederalExtension()
{
    // Asked before navigating, so a refusal leaves the user on the present view with nothing
    // changed.
    if (!roles_.Program().MainWindow().MayLeaveActiveView(0, 1)) return;
    // The 1040 test comes first, then 990; every remaining type shares the last script. An 1120
    // return, for example, fails both tests and goes to "IV_USF7004".
    roles_.Views().GotoMenuQuestion(return_.Is1040Return()                  ? "IV_USF4868"
                                  : return_.IsReturnType(TaxApp::IAppReturn::k990) ? "IV_USF8868"
                                                                     : "IV_USF7004",
                                  "Q1");
}

void AppReturnMenu::OnExtensionForm()
{
    // The same choice by return type as in OnFederalExtension, with form names in place of
    // scripts; a change to one belongs in the other too.
    OpenFederalForm(return_.Is1040Return()                  ? "USF4868"
                    : return_.IsReturnType(TaxApp::IAppReturn::k990) ? "USF8868"
                                                       : "USF7004");
}

void AppReturnMenu::OnExtensionOption()
{
    if (roles_.Online().FeatureAvailable("FEDERALEXTENSIONQNA")) roles_.Views().GotoMenuQuestion("IV_USExtension", "ExtensionOption");
}

void AppReturnMenu::OnPowerOfAttorney()
{
    // On a return that is not a business return the command does nothing and shows no message.
    if (return_.IsBusinessReturn()) OpenFederalForm("USF2848");
}

const platform::ui::MessageMap& AppReturnMenu::GetMessageMap() const
{
    // Built on the first call and shared by every instance afterwards. The step commands use
    // ranges of a single id because OnReturnStep takes the id as its argument. A new step needs a
    // row here and a case in ReturnStepQuestion; with the row alone the command would do nothing.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppReturnMenu>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND_RANGE(ProgramCommand::BasicInformation, ProgramCommand::BasicInformation, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::Officers, ProgramCommand::Officers, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::K1Wizard, ProgramCommand::K1Wizard, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::LifeEvents, ProgramCommand::LifeEvents, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::FederalQa, ProgramCommand::FederalQa, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::QaReview, ProgramCommand::QaReview, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::NextYear, ProgramCommand::NextYear, &AppReturnMenu::OnReturnStep)
            .ON_COMMAND(ProgramCommand::Alerts, &AppReturnMenu::OnAlerts)
            .ON_COMMAND(ProgramCommand::RunAlertsButton, &AppReturnMenu::OnRunAlerts)
            .ON_COMMAND(ProgramCommand::AmendedQa, &AppReturnMenu::OnAmendedQa)
            .ON_COMMAND(ProgramCommand::AmendedQaNoItem, &AppReturnMenu::OnAmendedQaIndividual)
            .ON_COMMAND(ProgramCommand::AmendedForm, &AppReturnMenu::OnAmendedForm)
            .ON_COMMAND(ProgramCommand::FederalExtension, &AppReturnMenu::OnFederalExtension)
            .ON_COMMAND(ProgramCommand::ExtensionForm, &AppReturnMenu::OnExtensionForm)
            .ON_COMMAND(ProgramCommand::ExtensionOption, &AppReturnMenu::OnExtensionOption)
            .ON_COMMAND(ProgramCommand::PowerOfAttorney, &AppReturnMenu::OnPowerOfAttorney)
            .Build();
    return map;
}
