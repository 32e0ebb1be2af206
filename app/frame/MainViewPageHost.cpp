#include "app/frame/MainViewPageHost.h"

#include <QPushButton>
#include <QTextBrowser>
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
#include "html/browser/BrowserScheme.h"
#include "interview/pages/qrml/PageAnswers.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/qrml/HTMLTextFilter.h"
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

bool MainViewPageHost::UsesPageBrowser()
{
    return HtmlBrowser::PageBrowserWanted();
}

MainViewPageHost::MainViewPageHost(CTaxView& view, IFieldDetails& details)
    : view_(view), details_(details), text_(new QTextBrowser(&view))
{
    text_->setReadOnly(true);
    text_->setOpenLinks(false);
    text_->setObjectName("interviewText");
}

MainViewPageHost::~MainViewPageHost()
{
    if (model_) model_->SetHost(nullptr);
    if (browser_ != nullptr) browser_->SetPageModel(nullptr);
}

void MainViewPageHost::MakeModel(CTaxModuleManager& host, DesktopInterviewManager* manager)
{
    model_ = std::make_unique<QRMLInterview>(host, manager);
    model_->SetHost(this);
    if (browser_ != nullptr) browser_->SetPageModel(model_.get());
}

QWidget* MainViewPageHost::Widget() const
{
    return browser_ != nullptr ? static_cast<QWidget*>(browser_) : text_;
}

std::string MainViewPageHost::Address() const
{
    if (browser_ == nullptr || browser_->PageFileName().empty()) return {};
    return std::string("quorin://app/") + browser_->PageFileName();
}

void MainViewPageHost::ShowQuestion(stQuestion& question, bool afterJump)
{
    if (UsesPageBrowser() && model_) {
        const bool shellLoadedNow = EnsureBrowser();
        browser_->SetAfterJump(afterJump);
        // The form under the page is drawn again once the page has loaded,
        // so it does not show the new copy before its question.
        if (view_.FormPane().FormWindow() != nullptr && view_.ViewFormRec().formId != 0) view_.FormPane().HoldDrawing();
        // A question without a form of its own is built over the federal module.
        FormRec formRec = question.m_formRec;
        if (formRec.moduleIndex == 0) formRec.moduleIndex = 1;
        html_ = model_->ShowQuestion(question.m_strText.c_str(), &formRec, &question);
        if (!shellLoadedNow) browser_->ShowQuestionPage(model_->WrittenPage());
        return;
    }
    HTMLTextFilter filter;
    filter.m_pModuleManager = view_.Host();
    filter.m_bRewriteFonts = true;
    if (view_.Host() != nullptr && question.m_formRec.formId != 0)
        if (CTaxModule* module = view_.Host()->GetModuleAt(question.m_formRec.moduleIndex))
            if (IFormManager* forms = module->GetFormManager()) {
                filter.m_pFormManager = forms;
                filter.m_pFormCopy = forms->GetFormCopy(question.m_formRec.formId, question.m_formRec.copyNumber);
            }
    filter.Filter(html_, question.m_strText);
    text_->setHtml(QString::fromStdString(html_));
}

bool MainViewPageHost::EnsureBrowser()
{
    if (browser_ == nullptr) {
        browser_ = new QRMLInterviewBrowser;
        browser_->setObjectName("interviewPage");
        browser_->SetPageModel(model_.get());
        browser_->Create(&view_, QRMLInterviewBrowser::kControlId);
        // Queued: the menu opens after the page's report of the click has returned.
        QObject::connect(
            browser_, &QRMLInterviewBrowser::fieldMenuRequested, &view_,
            [this](const QPoint& screenPoint) { view_.FieldCommands().ShowFieldMenu(screenPoint); },
            Qt::QueuedConnection);
        // Queued: the scroll may come with a page call.
        QObject::connect(
            browser_, &QRMLInterviewBrowser::pageScrolled, &view_, [this] { view_.PlaceDetailsWindow(); },
            Qt::QueuedConnection);
        browser_->setGeometry(text_->geometry());
        text_->hide();
        text_->setGeometry(0, 0, 0, 0);
        browser_->show();
        // The page has its own Back and Continue.
        view_.BackButton()->hide();
        view_.ContinueButton()->hide();
        view_.RecalcLayout();
        calendarHost_ = std::make_unique<PageCalendarHost>(*browser_);
    }
    if (browser_->IsShellLoaded()) return false;
    browser_->LoadShellPage();
    browser_->SetShellLoaded(true);
    return true;
}

void MainViewPageHost::RefreshValues()
{
    if (browser_ != nullptr && !view_.GetShownQuestion().empty()) browser_->RefreshPageValues();
}

void MainViewPageHost::FocusElement(int which)
{
    if (browser_ == nullptr) return;
    browser_->setFocus(Qt::TabFocusReason);
    // The first (1) or last (2) element of the page that takes the focus,
    // in the shell or in its question frame.
    browser_->ExecScript(
        "(function(which){var docs=[document];"
        "for(var i=0;i<window.frames.length;i++){try{docs.push(window.frames[i].document);}catch(e){}}"
        "var list=[];docs.forEach(function(d){if(!d)return;"
        "d.querySelectorAll('input:not([type=hidden]),select,textarea,button,a[href]').forEach(function(e){"
        "if(!e.disabled&&e.tabIndex>=0&&e.offsetParent!==null)list.push(e);});});"
        "if(list.length)list[which===1?0:list.length-1].focus();})(" +
        std::to_string(which) + ");");
}

bool MainViewPageHost::IsInterviewViewActive()
{
    return view_.IsCurrentView();
}

void MainViewPageHost::FieldChanged(const FieldChangeNotice&, int wParam)
{
    // Fields the page did not write (the EIN book) show their new values;
    // the forms view refreshes its own window when it is shown again.
    if (wParam == 3) RefreshValues();
    // The form under the page shows what the page stored, and what the
    // module calculated from it, at once.
    if (CFormWnd* form = view_.FormPane().FormWindow(); form != nullptr && form->isVisible()) form->viewport()->update();
    // The refund box shows the stored value's figures in the same step.
    view_.ReadRefundBox();
}

void MainViewPageHost::FieldFocused(std::uint16_t, std::uint16_t)
{
    // Placed once the page's own call has returned and its focus report is in.
    QTimer::singleShot(0, &view_, [this] { view_.PlaceDetailsWindow(); });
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
    return browser_ != nullptr ? browser_->GetPageState().focused : HtmlBrowser::PageElement{};
}

void MainViewPageHost::SetFieldText(const std::string& id, const std::string& text,
                                    const std::optional<std::string>& shown)
{
    if (browser_ != nullptr) browser_->ExecScript(PageAnswers::FieldTextScript(id, text, shown));
}

void MainViewPageHost::ExecScript(const std::string& script)
{
    if (QRMLInterviewBrowser* browser = browser_) browser->ExecScript(script);
}

void MainViewPageHost::BrowserScreenOrigin(int& x, int& y)
{
    QRMLInterviewBrowser* browser = browser_;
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
        if (CCalendarWnd* calendar = PopupCalendar(); calendar != nullptr && browser_ != nullptr)
            calendar->ShowForPage(browser_, x, y, date, true);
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
        RefreshValues();
        view_.RefreshDetailsWindow(request.field);
        QRMLInterviewBrowser* browser = browser_;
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
    DeleteCopiesAsking(copies, {});
}

void MainViewPageHost::DeleteQuestionCopy(const FormRec& copy)
{
    DeleteCopiesAsking({copy}, "Are you sure you want to delete this copy?");
}

void MainViewPageHost::DeleteCopiesAsking(const std::vector<FormRec>& copies, const std::string& plainQuestion)
{
    // The deletion asks the user: after the page's call has returned.
    QTimer::singleShot(0, &view_, [this, copies, plainQuestion] {
        if (view_.Host() == nullptr || view_.Manager() == nullptr) return;
        Forms::FormRecList list;
        for (const FormRec& copy : copies) list.Add(copy);
        if (!Forms::DeleteFormsWithDependents(*view_.Host(), list, false, plainQuestion)) return;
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
