/*
 * Runs and enables the main view's commands on the interview page. Two tables sort the command
 * ids, one for the field menu and one for the rest, and static tests read them without a view.
 * Estimate and override commands take the page's active element, have the page model resolve its
 * id to a calculation field, and change that field as far as the override rules allow. Clipboard
 * and undo go straight to the embedded browser. Browser and model can be absent, and a field
 * command then does nothing.
 */
#include "app/frame/MainViewFieldCommands.h"

#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <memory>
#include <vector>

#include "app/frame/CTaxView.h"
#include "forms/edit/EntryServices.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "print/view/PrinterPort.h"

namespace {

// Field kinds that carry no line-item details (check boxes, options, lists
// and labels).
bool KindTakesDetails(int kind)
{
    return kind != 5 && kind != 6 && kind != 12 && kind != 13;
}

// The commands the view's own field menu gives the page's focused field.
bool PageFieldCommand(int command)
{
    switch (command) {
    case ProgramCommand::MarkEstimate:
    case ProgramCommand::Override:
    case ProgramCommand::ClearOverride:
    case ProgramCommand::ShowCalendar:
    case platform::ui::ID_EDIT_COPY:  // copy
    case platform::ui::ID_EDIT_CUT:  // cut
    case platform::ui::ID_EDIT_PASTE:  // paste
    // Two ids mean undo: this one, which ShowFieldMenu adds, and the Edit menu's. OnFieldCommand
    // treats them alike, but UpdateFieldCommand keeps this one enabled even without a page model.
    case 32866:  // undo
    case platform::ui::ID_EDIT_UNDO:
        return true;
    default: return false;
    }
}

// Being listed here makes a command enabled by default in CommandEnabled; it does not mean that
// this class runs it. FormInstructions, for example, is listed, yet OnViewCommand returns false
// for it and it goes on to the application.
bool MoreViewCommand(int command)
{
    switch (command) {
    case ProgramCommand::AddLineItemDetails:
    case MainViewFieldCommands::kLineItemDetailsKey:
    case ProgramCommand::FormInstructions:
    case ProgramCommand::FormInstructionsButton:
    case ProgramCommand::FormTitleTab:
    case ProgramCommand::DocumentTitleTab:
    case ProgramCommand::ClearAllEstimates:
    case ProgramCommand::SendToSupport:
    case ProgramCommand::OpenSupportingForm:
    case ProgramCommand::DeleteText:
    case platform::ui::ID_FILE_PRINT_PREVIEW:
    case platform::ui::ID_FILE_PRINT:
    case platform::ui::ID_FILE_PRINT_DIRECT:
    case ProgramCommand::DeviceId:
    case ProgramCommand::DeviceData: return true;
    default: return false;
    }
}

}  // namespace

bool MainViewFieldCommands::IsFieldCommand(int command)
{
    return PageFieldCommand(command);
}

bool MainViewFieldCommands::IsViewCommand(int command)
{
    return MoreViewCommand(command);
}

MainViewFieldCommands::MainViewFieldCommands(CTaxView& view) : view_(view)
{
}

// Null has four causes: no browser, no model, an active element without an id, or an id the model
// cannot resolve to a field. Callers must test the result.
ICalcField* MainViewFieldCommands::FocusedField()
{
    if (view_.PageHost().Browser() == nullptr || view_.PageHost().Model() == nullptr) return nullptr;
    const HtmlBrowser::PageElement element = view_.PageHost().ActiveElement();
    if (element.id.empty()) return nullptr;
    const ResolvedField target = view_.PageHost().Model()->ResolveElementId(element.id);
    return target ? target.field : nullptr;
}

// True and false are decisions, while nullopt leaves the command to others. The commands with a
// case of their own are in the view's table as well, which would simply enable them, so they must
// not fall to the default.
std::optional<bool> MainViewFieldCommands::CommandEnabled(int command)
{
    switch (command) {
    case ProgramCommand::AddLineItemDetails: {
        ICalcField* field = FocusedField();
        return field != nullptr && KindTakesDetails(field->GetKind());
    }
    // Opening the supporting form and the preview are the forms view's.
    case ProgramCommand::OpenSupportingForm:
    case platform::ui::ID_FILE_PRINT_PREVIEW:
    case platform::ui::ID_FILE_PRINT: return false;
    // The explicit optional gives both arms a common type; a plain bool beside nullopt would not
    // compile.
    default: return MoreViewCommand(command) ? std::optional<bool>(true) : std::nullopt;
    }
}

// As the page's field menu would show the command for the focused field;
// the page's own Undo (32866) is always there.
void MainViewFieldCommands::UpdateFieldCommand(int command, platform::ui::CmdUI& ui)
{
    // Without a model there is no field state to ask for, so the method answers here and leaves
    // everything but the page's own undo disabled.
    if (command == 32866 || view_.PageHost().Model() == nullptr) {
        ui.Enable(command == 32866);
        return;
    }
    QRMLInterviewBrowser& browser = *view_.PageHost().Browser();
    // The order is copy, cut, paste, undo, and ContextMenuState receives the states by position.
    // The numbers are the same browser commands that OnFieldCommand executes: 12 copies, 11 cuts,
    // 13 pastes.
    const std::array<int, 4> status{browser.QueryStatusWB(12), browser.QueryStatusWB(11), browser.QueryStatusWB(13),
                                    browser.QueryStatusWB(kBrowserUndo)};
    const FieldMenuState state = view_.PageHost().Model()->ContextMenuState(2, view_.PageHost().ActiveElement(), true, status);
    switch (command) {
    case ProgramCommand::MarkEstimate:
        ui.Enable(state.estimateEnabled);
        ui.SetCheck(state.estimateChecked ? 1 : 0);
        break;
    case ProgramCommand::Override: ui.Enable(state.overrideEnabled); break;
    case ProgramCommand::ClearOverride: ui.Enable(state.clearOverrideEnabled); break;
    case ProgramCommand::ShowCalendar:
        ui.Enable(state.calendarEnabled);
        ui.SetText(state.calendarText);
        break;
    case platform::ui::ID_EDIT_COPY: ui.Enable(state.copyEnabled); break;
    case platform::ui::ID_EDIT_CUT: ui.Enable(state.cutEnabled); break;
    case platform::ui::ID_EDIT_PASTE: ui.Enable(state.pasteEnabled); break;
    case platform::ui::ID_EDIT_UNDO: ui.Enable(state.undoEnabled); break;
    default: ui.Enable(false); break;
    }
}

// True means the command was dealt with, even when the user declined or there was nothing to act
// on; false passes it on to the application.
bool MainViewFieldCommands::OnViewCommand(int command)
{
    switch (command) {
    case kLineItemDetailsKey:
    case ProgramCommand::AddLineItemDetails: {
        // The entry in progress is committed before the details open. A zero reply means it was
        // not accepted, and the command ends there, still counted as handled.
        if (view_.SendMessage(WindowMessage::CommitEntry, 0, 1) == 0 || view_.PageHost().Browser() == nullptr ||
            view_.PageHost().Model() == nullptr)
            return true;
        // A click on the view's details button may have taken the focus off
        // the page's field it stands beside: that field's details.
        const HtmlBrowser::PageElement element = view_.PageHost().ActiveElement();
        const std::string id = element.id.empty() ? view_.PageHost().Model()->LastFocusedId() : element.id;
        if (!id.empty()) view_.PageHost().Model()->OnDetailsClicked(id);
        return true;
    }
    case ProgramCommand::ClearAllEstimates: {
        if (platform::MessageBox("Are you sure you want to clear all estimates on all forms?", "Quorin",
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
            return true;
        // Clearing needs the field-state side of the entry services, which not every
        // implementation has to offer, hence the cast and the null test.
        auto* services = dynamic_cast<Forms::IFieldStateServices*>(&view_.PageHost().EntryServices());
        if (view_.Host() == nullptr || services == nullptr) return true;
        std::vector<IFormManager*> modules;
        // Module positions start at 1, so the loop includes the count itself: with three modules
        // it visits 1, 2 and 3. Inactive modules and those without a form manager are left out.
        for (int index = 1; index <= view_.Host()->GetModuleCount(); ++index) {
            CTaxModule* module = view_.Host()->GetModuleAt(index);
            if (module != nullptr && module->IsActive() && module->GetFormManager() != nullptr)
                modules.push_back(module->GetFormManager());
        }
        Forms::ClearAllEstimates(modules, *services);
        // The estimates were cleared in the modules, not in the page, so the page has to read its
        // values again.
        view_.PageHost().RefreshValues();
        return true;
    }
    case platform::ui::ID_FILE_PRINT_DIRECT: PrintViewPage(); return true;
    case ProgramCommand::DeleteText:
        if (view_.PageHost().Browser() != nullptr) {
            view_.PageHost().Browser()->ExecScript("document.execCommand('delete');");
            // The script alters the page's input directly, so the edited flag is set by hand, as
            // OnFieldCommand does after cut, paste and undo.
            view_.PageHost().ViewState().edited = true;
        }
        return true;
    default: return false;  // the rest reach the application
    }
}

// The view as it shows, on the default printer, scaled to fit one page.
bool MainViewFieldCommands::PrintViewPage()
{
    const QPixmap shown = view_.grab();
    std::unique_ptr<QPagedPaintDevice> printer = PrintView::PrinterPort().OpenPrinter("Quorin 2016");
    // Declared after the printer so that it is destroyed first; a QPainter must not outlive the
    // device it paints on.
    QPainter painter;
    // The order matters: begin needs a printer, and it comes last so that an empty picture does
    // not start a print job.
    if (!printer || shown.isNull() || !painter.begin(printer.get())) {
        Tax::Log(2, "CTaxView::PrintViewPage could not open the default printer");
        platform::MessageBox("The page could not be printed: no printer is available.", "Quorin",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    const QSize page(printer->width(), printer->height());
    // The picture grows or shrinks until one side meets the page. A view of 1000 by 500 on a page
    // of 2000 by 3000 becomes 2000 by 1000, drawn from the top left corner.
    const QSize fitted = shown.size().scaled(page, Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint(0, 0), fitted), shown);
    return painter.end();
}

// The Edit menu's field commands for the page's focused field; they go to
// this view, whose command handlers act on that field.
void MainViewFieldCommands::ShowFieldMenu(const QPoint& screenPoint)
{
    if (view_.PageHost().Browser() == nullptr) return;
    // The browser's state for its last field menu is used, rather than a fresh query as in
    // UpdateFieldCommand.
    const FieldMenuState& state = view_.PageHost().Browser()->LastFieldMenu();
    QMenu menu(&view_);
    const auto add = [&](const std::string& text, int command, bool enabled, bool checked = false) {
        QAction* action = menu.addAction(QString::fromStdString(text));
        action->setEnabled(enabled);
        // An item is checkable only while it is checked, so an unchecked one looks like a plain
        // command. This has to precede setChecked, because Qt shows a check only on a checkable
        // action.
        action->setCheckable(checked);
        action->setChecked(checked);
        // The command and the view pointer are captured by value, since the parameters of this
        // helper are gone by the time the user picks an item.
        QObject::connect(action, &QAction::triggered, &view_,
                         [view = &view_, command] { view->PostMessage(platform::ui::WM_COMMAND, command, 0); });
    };
    add("&Mark as Estimate", 32779, state.estimateEnabled, state.estimateChecked);
    add("O&verride field", 32777, state.overrideEnabled);
    add("C&lear Override", 32778, state.clearOverrideEnabled);
    // Shown but permanently disabled, in line with CommandEnabled, which refuses the supporting
    // form here too.
    add("&Open Supporting Form\tCtrl+M", 32776, false);
    menu.addSeparator();
    add("Cu&t", 57635, state.cutEnabled);
    add("&Copy", 57634, state.copyEnabled);
    add("&Paste", 57637, state.pasteEnabled);
    add("&Undo", 32866, state.undoEnabled);
    menu.addSeparator();
    // The caption comes from the state because it varies; UpdateFieldCommand sets the same text on
    // the Edit menu.
    add(state.calendarText, 3409, state.calendarEnabled);
    menu.exec(screenPoint);
}

// The cases run from the least demanding to the most: undo and clipboard need just the browser,
// the calendar needs an element id, and the estimate and override commands need a resolved field
// and the field-state services.
void MainViewFieldCommands::OnFieldCommand(int command)
{
    if (view_.PageHost().Browser() == nullptr || view_.PageHost().Model() == nullptr) return;
    // The clipboard and undo act on the page's focused input.
    if (command == 32866 || command == platform::ui::ID_EDIT_UNDO) {
        view_.PageHost().Browser()->ExecWB(kBrowserUndo);
        view_.PageHost().ViewState().edited = true;
        return;
    }
    const std::pair<int, int> edits[] = {{platform::ui::ID_EDIT_COPY, 12}, {platform::ui::ID_EDIT_CUT, 11}, {platform::ui::ID_EDIT_PASTE, 13}};
    for (const auto& [id, browserCommand] : edits)
        if (id == command) {
            view_.PageHost().Browser()->ExecWB(browserCommand);
            // Copying changes nothing in the page, so it alone leaves the edited flag as it was.
            if (command != platform::ui::ID_EDIT_COPY) view_.PageHost().ViewState().edited = true;
            return;
        }
    const HtmlBrowser::PageElement element = view_.PageHost().ActiveElement();
    // The command is a toggle: a calendar already showing is dismissed, otherwise one opens for
    // the active element.
    if (command == ProgramCommand::ShowCalendar) {
        if (view_.PageHost().CalendarShown())
            view_.PageHost().DismissCalendar();
        else
            view_.PageHost().Model()->ShowCalendar(element.id, true);
        return;
    }
    const ResolvedField target = view_.PageHost().Model()->ResolveElementId(element.id);
    if (!target) return;
    auto* services = dynamic_cast<Forms::IFieldStateServices*>(&view_.PageHost().EntryServices());
    if (services == nullptr) return;
    ICalcField& field = *target.field;
    // The rules are tested again here, whatever the menu showed, because a command can also arrive
    // by another route. When a rule refuses, no later branch matches and the field stays as it is.
    if (command == ProgramCommand::MarkEstimate && Forms::MayMarkEstimate(field)) {
        Forms::ToggleEstimate(field, *services);
    } else if (command == ProgramCommand::Override && Forms::MayOverride(field)) {
        // Overriding from the interview asks first.
        const Forms::OverrideQuestion question{.besideInterview = true};
        // Any answer other than Overridden leaves the return unmarked.
        if (Forms::AskOverride(field, FormRec{}, view_.Host(), *services, question) != Forms::OverrideAnswer::Overridden) return;
        services->SetReturnModified();
    } else if (command == ProgramCommand::ClearOverride && Forms::IsOverridden(field)) {
        // The calculated value comes back into the page.
        Forms::SetFieldOverride(&field, false, *services);
        // The change is announced after the override is gone, and the page is refreshed last so
        // that it picks up the calculated value.
        services->FieldStateChanged(field);
        services->SetReturnModified();
        view_.PageHost().RefreshValues();
    }
}
