/*
 * Turns the audit manager's targets into a list the user can pick from, then opens the picked
 * target's form and asks its view to go to the field. Show creates the audit manager from the six
 * switches, and PlaceOf words each row. The result counts the rows listed, whether or not one was
 * picked; it is 0 without a federal module, an audit manager or any alert to list.
 */
#include "app/core/AppReviewAlerts.h"

#include <vector>

#include "app/core/StartupObjects.h"
#include "app/dialogs/CReviewAlertsDlg.h"
#include "foundation/constants/WindowMessages.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/View.h"

namespace AppReviewAlerts {

namespace {

std::string PlaceOf(const ReviewAlertTarget& target)
{
    CTaxModule* module = theModuleManager.GetModuleAt(target.field.moduleIndex);
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    // Zeroed so that, without a form manager, the title reads as empty and the form name stands in
    // for it.
    char title[256] = {};
    if (forms != nullptr)
        forms->GetFormTitle(title, sizeof title, target.field.formId);
    // Title "Wages", form name "W2", copy 2 and label "Box 1" give "Wages (W2), copy 2: Box 1"; a
    // state module's name goes in front.
    std::string place = title[0] != '\0' ? std::string(title) + " (" + target.formName + ")" : target.formName;
    place += ", copy " + std::to_string(target.field.copyNumber) + ": ";
    place += target.label.empty() ? target.fieldName : target.label;
    if (module != nullptr && module->IsStateModule() != 0)
        place = target.moduleName + " " + place;
    return place;
}

}  // namespace

int Show(platform::ui::Application& app, TaxApp::IViewsRole& views, const std::array<int, 6>& switches)
{
    if (theModuleManager.GetFederalModule() == nullptr)
        return 0;
    theInterviewManager.CreateAuditManager(&theModuleManager, switches[0], switches[1], switches[2], switches[3],
                                           switches[4], switches[5]);
    const AuditManager* audit = theInterviewManager.GetAuditManager();
    if (audit == nullptr)
        return 0;
    // Alerts that name no field (none of the generator's) are not listed.
    std::vector<CReviewAlertsDlg::Entry> entries;
    // Filled in step with the entries, so a row number in the dialog is also the index here, even
    // after targets were skipped.
    std::vector<ReviewAlertTarget> targets;
    for (const ReviewAlertTarget& target : audit->Targets()) {
        if (target.field.formId == 0)
            continue;
        entries.push_back({AuditManager::TitleOf(target.kind), PlaceOf(target)});
        targets.push_back(target);
    }
    if (entries.empty()) {
        platform::MessageBox("The review found no alerts in this return.", app.GetAppName(),
                             platform::MB_OK | platform::MB_ICONINFORMATION);
        return 0;
    }
    CReviewAlertsDlg dialog(std::move(entries), app.GetMainWnd());
    // A negative choice means OK without a selected row, so it must not reach the index below.
    if (dialog.DoModal() != platform::IDOK || dialog.Chosen() < 0)
        return static_cast<int>(targets.size());
    const ReviewAlertTarget& chosen = targets[static_cast<std::size_t>(dialog.Chosen())];
    if (views.OpenForm(chosen.field, true, 0, false))
        if (platform::ui::View* view = views.GetActiveView())
            // Posted: the form window moves to its first item once loaded.
            view->PostMessage(WindowMessage::GoToField, chosen.field.fieldId, chosen.field.formId);
    return static_cast<int>(targets.size());
}

}  // namespace AppReviewAlerts
