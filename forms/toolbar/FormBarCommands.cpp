/*
 * Carries out the toolbar commands shared by the windows that show a form. RunSharedFormCommand
 * and PreviewFormCopy first have the window commit the entry being typed and go on only when it is
 * accepted. Printing and preview then meet in PrintCopy, while the other commands go to the entry,
 * the calculator starter or the attachments dialog. The printer and the starter are process-wide
 * settings installed from outside; while one is unset, its command shows a notice instead.
 */
#include "forms/toolbar/FormBarCommands.h"

#include <utility>

#include "attachments/ui/CAttachments.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/toolbar/CFormBar.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"

namespace Forms {

namespace {

IFormPrinter* installed = nullptr;
CalculatorStarter calculator;

// Without a form manager, module host or copy there is nothing to print, and it returns silently.
void PrintCopy(CFormWnd& window, bool quickEntry, bool preview = false)
{
    IFormManager* forms = window.GetFormManager();
    CTaxModuleManager* host = window.GetModuleHost();
    if (forms == nullptr || host == nullptr || window.GetFormCopy() == nullptr)
        return;
    char name[64] = {};
    forms->GetFormName(name, sizeof name, window.GetFormRec().formId);
    // Asked before the printer is looked at, so a form kept from printing gets its own notice even
    // while no printer is installed.
    if (host->GetDisabledFeatures()->isFormPrintDisabled(name)) {
        const int answer = platform::MessageBox(quickEntry ? kFormNotPrintableLaterText : kFormNotPrintableText,
                                                kFormNotAvailableTitle, platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES && installed != nullptr)
            installed->CheckForUpdates();
        return;
    }
    if (installed == nullptr) {
        platform::MessageBox(kNoPrinterText, "Quorin 2016", platform::MB_OK);
        return;
    }
    FormRec copy = window.GetFormRec();
    // Cleared on the local record, so the window's own record keeps its field.
    copy.fieldId = 0;
    if (preview)
        installed->PreviewFormCopy(copy);
    else
        installed->PrintFormCopy(copy);
}

// The entry being typed is committed first; refused, the user stays in the
// field with its message.
bool CommitBeforeCommand(CFormWnd& window)
{
    // A reply of 0 means the entry was refused. A window without a copy has nothing to commit and
    // passes.
    if (window.GetFormCopy() != nullptr && window.SendMessage(WindowMessage::CommitEntry, 0, 1) == 0) {
        window.SendMessage(WindowMessage::GoToItem, 2, 0);
        return false;
    }
    return true;
}

}  // namespace

CalculatorStarter SetCalculatorStarter(CalculatorStarter starter)
{
    // The old starter is handed back, so a caller can put it in place again later.
    return std::exchange(calculator, std::move(starter));
}

IFormPrinter* SetFormPrinter(IFormPrinter* printer)
{
    IFormPrinter* previous = installed;
    installed = printer;
    return previous;
}

bool RunSharedFormCommand(int command, CFormWnd& window, bool quickEntry)
{
    // Tested before the commit, so a command that belongs to the host leaves the entry being typed
    // alone.
    if (command != CFormBar::kPrintCopy && command != CFormBar::kFormInstructions &&
        command != CFormBar::kCalculator && command != CFormBar::kAttachFile)
        return false;
    // A refused entry still answers true: the command was one of these and is dealt with, although
    // nothing ran.
    if (!CommitBeforeCommand(window))
        return true;
    switch (command) {
    case CFormBar::kPrintCopy: PrintCopy(window, quickEntry); break;
    case CFormBar::kFormInstructions:
        // The same instructions as the edit's menu item.
        if (auto* entry = dynamic_cast<FormFieldEntry*>(window.GetEntry()))
            entry->PassCommand(CMaskedEdit::kFormInstructions);
        break;
    case CFormBar::kCalculator:
        if (calculator)
            calculator();
        else
            platform::MessageBox(kNoCalculatorText, "Quorin 2016", platform::MB_OK);
        break;
    // After the test at the top this can be just kAttachFile; a command added there needs its own
    // case here.
    default: {
        FormRec copy = window.GetFormCopy() != nullptr ? window.GetFormRec() : FormRec{};
        copy.fieldId = 0;
        Attachments::RunAttachmentsDialog(copy, window.window());
        break;
    }
    }
    return true;
}

void PreviewFormCopy(CFormWnd& window)
{
    if (CommitBeforeCommand(window))
        PrintCopy(window, false, true);
}

}  // namespace Forms
