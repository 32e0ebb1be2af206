#include "app/frame/MainViewPageHost.h"

#include <QTimer>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainViewServices.h"
#include "app/frame/PageCalendarHost.h"
#include "forms/edit/EntryServices.h"
#include "forms/supporting/FormDeletion.h"
#include "forms/window/CFormWnd.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Prompt.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/IControlsHost.h"

namespace {

CCalendarWnd* PopupCalendar()
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr ? frame->FrameApplication().GetPopupCalendar() : nullptr;
}

}  // namespace

MainViewPageHost::MainViewPageHost(CTaxView& view, IFieldDetails& details) : view_(view), details_(details)
{
}

MainViewPageHost::~MainViewPageHost() = default;

void MainViewPageHost::BrowserMade(QRMLInterviewBrowser& browser)
{
    calendarHost_ = std::make_unique<PageCalendarHost>(browser);
}

bool MainViewPageHost::IsInterviewViewActive()
{
    return view_.IsCurrentView();
}

void MainViewPageHost::FieldChanged(const FieldChangeNotice&, int wParam)
{
    // Fields the page did not write (the EIN book) show their new values;
    // the forms view refreshes its own window when it is shown again.
    if (wParam == 3) view_.RefreshPageValues();
    // The form under the page shows what the page stored, and what the
    // module calculated from it, at once.
    if (CFormWnd* form = view_.FormPane().FormWindow(); form != nullptr && form->isVisible()) form->viewport()->update();
}

void MainViewPageHost::FieldFocused(std::uint16_t, std::uint16_t)
{
}

void MainViewPageHost::OpenQuestion(const PageQuestionRequest& request)
{
    if (view_.Manager() == nullptr) return;
    // The page's own call is still under way: the question opens after it.
    const PageQuestionRequest copy = request;
    QTimer::singleShot(0, &view_, [this, copy] {
        if (!view_.Manager()->LoadQuestion(copy.script + "_" + copy.question, LoadFlags::kLink)) {
            view_.Refresh();
            return;
        }
        if (stQuestion* question = view_.Manager()->GetCurrentQuestion(); question != nullptr) {
            if (copy.formRec.formId != 0)
                view_.Manager()->SetFormRec(question, &copy.formRec);
            else if (!question->m_strForm.empty())
                view_.SetUpFormRec(*question);
        }
        view_.ShowQuestionAgain();
    });
}

void MainViewPageHost::ViewCommand(int command)
{
    if (command == ProgramCommand::Continue)
        view_.Continue();
    else if (command == ProgramCommand::GoBack)
        QTimer::singleShot(0, &view_, [this] { view_.Back(); });
}

void MainViewPageHost::PageLoaded()
{
    view_.OnDocumentComplete(0, 0);
}

Forms::IEntryServices& MainViewPageHost::EntryServices()
{
    static Forms::NullEntryServices none;
    if (view_.Host() == nullptr) return none;
    static Forms::ProgramEntryServices program(nullptr);
    program.SetHost(view_.Host());
    return program;
}

HtmlBrowser::PageElement MainViewPageHost::ActiveElement()
{
    return view_.PageBrowser() != nullptr ? view_.PageBrowser()->GetPageState().focused : HtmlBrowser::PageElement{};
}

void MainViewPageHost::SetActiveElementValue(const std::string& value)
{
    if (QRMLInterviewBrowser* browser = view_.PageBrowser())
        browser->ExecScript("(function(){var e=document.activeElement;if(e&&e.tagName==='INPUT'){e.value=" +
                            HtmlBrowser::JsStringLiteral(value) + ";}})();");
}

void MainViewPageHost::ExecScript(const std::string& script)
{
    if (QRMLInterviewBrowser* browser = view_.PageBrowser()) browser->ExecScript(script);
}

void MainViewPageHost::BrowserScreenOrigin(int& x, int& y)
{
    QRMLInterviewBrowser* browser = view_.PageBrowser();
    const QPoint origin = browser != nullptr ? browser->mapToGlobal(QPoint(0, 0)) : QPoint();
    x = origin.x();
    y = origin.y();
}

bool MainViewPageHost::CalendarEnabled()
{
    // The popup calendar's own setting (SETTINGS CALENDAR): a date field
    // opens it as it takes the focus. The field menu's command opens it
    // whatever the setting.
    return PopupCalendar() != nullptr && ControlsHost().IsCalendarEnabled();
}

bool MainViewPageHost::CalendarShown()
{
    CCalendarWnd* calendar = PopupCalendar();
    return calendar != nullptr && calendar->IsOpen();
}

void MainViewPageHost::ShowCalendar(int x, int y, const std::string& date)
{
    QTimer::singleShot(0, &view_, [this, x, y, date] {
        if (CCalendarWnd* calendar = PopupCalendar(); calendar != nullptr && view_.PageBrowser() != nullptr)
            calendar->ShowForPage(view_.PageBrowser(), x, y, date, true);
    });
}

void MainViewPageHost::DismissCalendar()
{
    if (CCalendarWnd* calendar = PopupCalendar()) calendar->Dismiss();
}

bool MainViewPageHost::AskYesNo(const std::string& text)
{
    return platform::MessageBox(text, "Quorin", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

bool MainViewPageHost::Is1040Return()
{
    return Tax::AppServices().GetReturnType() == Tax::ReturnType::Form1040;
}

void MainViewPageHost::ShowDetails(const DetailsRequest& request)
{
    // The dialog opens after the page's call has returned, and the page
    // learns the field's state when it closes.
    QTimer::singleShot(0, &view_, [this, request] {
        const bool hasDetails = details_.OpenDetails(&view_, request.field, request.amount);
        // The total of the details went into the field.
        view_.RefreshPageValues();
        QRMLInterviewBrowser* browser = view_.PageBrowser();
        if (browser != nullptr && view_.Host() != nullptr)
            if (CTaxModule* module = view_.Host()->GetModuleAt(request.field.moduleIndex))
                browser->DetailsClosed("FTXT_" + AsciiUpper(module->GetName()) + "_" + std::to_string(request.field.formId) +
                                           "_" + std::to_string(request.field.copyNumber) + "_" +
                                           std::to_string(request.field.fieldId),
                                       hasDetails);
    });
}

void MainViewPageHost::DeleteCopies(const std::vector<FormRec>& copies)
{
    // The deletion asks the user: after the page's call has returned.
    QTimer::singleShot(0, &view_, [this, copies] {
        if (view_.Host() == nullptr || view_.Manager() == nullptr) return;
        Forms::FormRecList list;
        for (const FormRec& copy : copies) list.Add(copy);
        if (!Forms::DeleteFormsWithDependents(*view_.Host(), list)) return;
        // The question shows again; when its own copy went, over the form's
        // first copy left (or none).
        if (stQuestion* question = view_.Manager()->GetCurrentQuestion(); question != nullptr) {
            const FormRec& own = question->m_formRec;
            CTaxModule* module = own.formId != 0 ? view_.Host()->GetModuleAt(own.moduleIndex) : nullptr;
            IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
            if (forms != nullptr && forms->GetFormCopy(own.formId, own.copyNumber) == nullptr) {
                FormRec first = own;
                ICalcForm* copy = forms->GetFormCopyAt(own.formId, 1);
                first.copyNumber = copy != nullptr ? static_cast<std::uint16_t>(copy->GetCopyNumber()) : 0;
                view_.Manager()->SetFormRec(question, &first);
            }
        }
        view_.ShowQuestionAgain();
    });
}

void MainViewPageHost::OpenDonationAssistant()
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->PostMessage(platform::ui::WM_COMMAND, ProgramCommand::DonationAssistant, 0);
}
