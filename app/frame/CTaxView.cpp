#include "app/frame/CTaxView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "document/taxdoc/CTaxDoc.h"
#include "forms/window/CFormWnd.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "forms/edit/EntryServices.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/Document.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MessageMapBuilder.h"
#include "view/controls/CDIBButton.h"

using namespace platform::ui;

bool CTaxView::UsesPageBrowser()
{
    // The program prepares the engine before its application exists.
    return QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
}

CTaxView::CTaxView(QWidget* parent, const MainViewServices& services)
    : View(parent),
      services_(services),
      stepBar_(*this),
      pageHost_(*this, services.details),
      fieldCommands_(*this),
      formPane_(*this),
      label_(new QLabel(this)),
      page_(new QTextBrowser(this)),
      backButton_(new QPushButton(tr("Back"), this)),
      continueButton_(new QPushButton(tr("Continue"), this)),
      submitButton_(new QPushButton(tr("Submit"), this))
{
    // The heading is kept for what the view reports; the tabs show where
    // the user is.
    label_->setWordWrap(true);
    label_->hide();
    page_->setReadOnly(true);
    page_->setOpenLinks(false);
    page_->setObjectName("interviewText");
    backButton_->setObjectName("interviewBack");
    continueButton_->setObjectName("interviewContinue");
    submitButton_->setObjectName("IDC_CREATEEFFILE");
    submitButton_->setVisible(false);
    MakeRefundBox();
    MakeWindowChildren();
    connect(continueButton_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(backButton_, &QPushButton::clicked, this, [this] { Back(); });
    connect(submitButton_, &QPushButton::clicked, this, [this] { OnHtmlButton("IDC_CREATEEFFILE", ""); });
    helpPane_ = MakeHelpPane();
    Refresh();
}

void CTaxView::OnHtmlButton(const std::string& button, const std::string& script)
{
    services_.requests.OnPageButton(*this, button, script);
}

void CTaxView::OnDestroy()
{
    Tax::AppServices().WriteProfileString("SETTINGS", "LAST VIEW OPENED", "Interview");
    View::OnDestroy();
}

CTaxView::~CTaxView()
{
    if (model_) model_->SetHost(nullptr);
    if (browser_ != nullptr) browser_->SetPageModel(nullptr);
    if (manager_ != nullptr && manager_->GetNotifyWindow() == this)
        manager_->SetNotifyWindow(nullptr);
    if (Quorin::InterviewPageText() == this)
        Quorin::SetInterviewPageText(nullptr);
}

void CTaxView::SetInterview(DesktopInterviewManager* manager, CTaxModuleManager* host)
{
    manager_ = manager;
    host_ = host;
    if (manager_ != nullptr)
        manager_->SetNotifyWindow(this);
    Quorin::SetInterviewPageText(this);
    if (host_ != nullptr) {
        model_ = std::make_unique<QRMLInterview>(*host_, manager_);
        model_->SetHost(&pageHost_);
        if (manager_ != nullptr) CBookmarkMgr::InstallLookup(*host_, *manager_);
        if (browser_ != nullptr) browser_->SetPageModel(model_.get());
    }
}

std::string CTaxView::ReturnTypeName(int returnType)
{
    switch (returnType) {
    case Tax::ReturnType::Form1040: return "1040";
    case Tax::ReturnType::Form1120S: return "1120S";
    case Tax::ReturnType::Form1120: return "1120";
    case Tax::ReturnType::Form1065: return "1065";
    case Tax::ReturnType::Form1041: return "1041";
    case Tax::ReturnType::Form990: return "990";
    default: return {};
    }
}

std::string CTaxView::GetText() const
{
    return label_->text().toStdString();
}

void CTaxView::OnUpdate(View*, std::intptr_t hint)
{
    if (IsCurrentView()) formPane_.OnUpdate(hint);
    // A view made again while the interview has a question shows it.
    if (manager_ != nullptr && shownQuestion_.empty() && IsCurrentView() && manager_->GetCurrentQuestion() != nullptr)
        RenderCurrentQuestion();
    else
        RefreshPageValues();
    Refresh();
}

void CTaxView::Refresh()
{
    std::string type = ReturnTypeName(Tax::AppServices().GetReturnType());
    std::string text = "Return: " + (type.empty() ? std::string("none") : "Form " + type) + "\n";
    const Document* document = GetDocument();
    std::string file;
    if (document) file = document->GetPathName().empty() ? document->GetTitle() : document->GetPathName();
    text += "File: " + (file.empty() ? std::string("(not saved)") : file) + "\n";
    text += "Question: " + (shownQuestion_.empty() ? startQuestion_ : shownQuestion_);
    if (browser_ == nullptr) text += "\nThe question is shown as text.";
    label_->setText(QString::fromStdString(text));
    stepBar_.ReloadStepTwoTab();
    backButton_->setEnabled(!shownQuestion_.empty() && CanGoBack());
    continueButton_->setEnabled(manager_ != nullptr && !shownQuestion_.empty());
}

const MessageMap& CTaxView::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<CTaxView>(View::GetMessageMap())
                                      .ON_MESSAGE(WindowMessage::CommitEntry, &CTaxView::OnCommitField)
                                      .ON_MESSAGE(WindowMessage::ValuesChanged, &CTaxView::OnIdleUpdate)
                                      .ON_MESSAGE(WindowMessage::StartQuestion, &CTaxView::OnStartQuestion)
                                      .ON_MESSAGE(WindowMessage::InterviewNotify, &CTaxView::OnInterviewNotify)
                                      .ON_MESSAGE(WindowMessage::PageButton, &CTaxView::OnButtonMessage)
                                      .ON_MESSAGE(WindowMessage::BeforeNavigate, &CTaxView::OnBeforeNavigateMessage)
                                      .ON_MESSAGE(WindowMessage::PageLink, &CTaxView::OnPageLinkMessage)
                                      .ON_MESSAGE(WindowMessage::CurrentFormRec, &CTaxView::OnBrowserFormRec)
                                      .ON_MESSAGE(WindowMessage::CurrentModule, &CTaxView::OnCurrentModule)
                                      .ON_MESSAGE(WindowMessage::FieldChanged, &CTaxView::OnShowChangeMessage)
                                      .ON_MESSAGE(WindowMessage::GoToField, &CTaxView::OnGoToFieldMessage)
                                      .ON_MESSAGE(WindowMessage::PaintChildBackground, &CTaxView::OnPaintChildBackground)
                                      .ON_MESSAGE(WindowMessage::FieldDecimals, &CTaxView::OnFieldDecimalsMessage)
                                      .ON_MESSAGE(WindowMessage::AnsweredZeroFirst, &CTaxView::OnAnswerZero)
                                      .ON_MESSAGE(WindowMessage::AnsweredZeroSecond, &CTaxView::OnAnswerZero)
                                      .ON_MESSAGE(WindowMessage::TaxCalculator, &CTaxView::OnTaxCalculator)
                                      .ON_MESSAGE(WindowMessage::AnsweredOne, &CTaxView::OnAnswerOne)
                                      .ON_MESSAGE(WindowMessage::StockAssistant, &CTaxView::OnStockAssistant)
                                      .ON_MESSAGE(WindowMessage::RefreshQuestion, &CTaxView::OnRefreshQuestion)
                                      .ON_MESSAGE(WindowMessage::HelpLink, &CTaxView::OnHelpLink)
                                      .ON_MESSAGE(WindowMessage::PageLoaded, &CTaxView::OnDocumentComplete)
                                      .ON_MESSAGE(WindowMessage::OpenSearchTopic, &CTaxView::OnOpenSearchTopic)
                                      .ON_MESSAGE(WindowMessage::ReviewCapitalGain, &CTaxView::OnCapitalGainsRequest)
                                      .Build();
    return map;
}

// The page's focused value, then the form window's pending entry; 0 keeps
// the user on the question.
LRESULT CTaxView::OnCommitField(WPARAM, LPARAM)
{
    if (browser_ != nullptr && model_ && model_->ValidateFocusedField() == 0) return 0;
    return formPane_.Commit() ? 1 : 0;
}

LRESULT CTaxView::OnIdleUpdate(WPARAM wParam, LPARAM lParam)
{
    return OnRefundChanged(wParam, lParam);
}

// The manager loads the requested question (linked to the one on screen,
// recorded in the history); a question that does not load leaves the one on
// screen, and the manager has logged why.
LRESULT CTaxView::OnStartQuestion(WPARAM wParam, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const stQuestion*>(lParam);
    if (!request) return 1;
    startQuestion_ = request->FullName();
    startFlags_ = static_cast<int>(wParam);
    afterJump_ = (startFlags_ & kAfterJumpFlag) != 0;
    // A move in the history (0x10 with back or forward) reopens the entry at
    // the history position without recording it again.
    const int moves = startFlags_ & (LoadFlags::kBack | LoadFlags::kForward);
    // With nothing in the history yet there is nothing to move in: the
    // question is recorded as the first entry.
    const bool historyMove = (startFlags_ & 0x10) != 0 && moves != 0 && manager_ != nullptr && manager_->GetHistoryCount() > 0;
    const std::vector<std::string> undo = PrepareHistoryMove(*request, startFlags_);
    if (manager_ != nullptr && manager_->LoadQuestion(request->FullName(), historyMove ? moves : LoadFlags::kLink | moves)) {
        if (!undo.empty()) ApplySetFields(undo, kUndoSetFields);
        stQuestion* shown = manager_->GetCurrentQuestion();
        if (historyMove && shown != nullptr) shown->m_nHistoryIndex = manager_->GetHistoryPosition();
        if (shown != nullptr && request->m_formRec.formId != 0) {
            // The request names its copy (a bookmark, a history entry).
            manager_->SetFormRec(shown, &request->m_formRec);
            manager_->m_bWalkedBack = 0;
            RenderCurrentQuestion();
        } else {
            ShowCurrentQuestion();
        }
    }
    Refresh();
    return 1;
}

bool CTaxView::Continue()
{
    if (manager_ == nullptr) return false;
    // A value typed on the page and not yet left is stored first; a refused
    // one keeps the question on screen with its message.
    if (OnCommitField(0, 0) == 0) return false;
    if (CheckLeaveQuestion()) return false;
    const bool moved = WalkOn();
    if (GetDocument() != nullptr)
        if (auto* document = dynamic_cast<CTaxDoc*>(GetDocument())) document->AddQuestionAnswered();
    return moved;
}

bool CTaxView::WalkOn()
{
    // Glue questions and questions over a missing form are never shown;
    // the walk is bounded so a script of nothing else cannot loop.
    for (int passed = 0; passed < 1000; ++passed) {
        if (manager_->NextQuestion(0) == 0) {
            // The end of the interview's road: the main frame takes over.
            manager_->m_bWalkedBack = 0;
            manager_->m_resumeFormRec = FormRec{};
            if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->PostMessage(WindowMessage::InterviewEnd, 0, 0);
            Refresh();
            return false;
        }
        stQuestion* question = manager_->GetCurrentQuestion();
        if (question == nullptr) break;
        if (AsciiUpper(question->m_strName).find("AUDIT-GLUE-") != std::string::npos) {
            question->m_bKeep = 0;
            if (question->m_setFields && !question->m_setFields->empty()) ApplySetFields(*question->m_setFields, 0);
            SetUpQuestionForm(*question);
            manager_->m_bCopyLoop = 0;
            continue;
        }
        if (PrepareQuestionForm(*question)) break;
    }
    manager_->m_bWalkedBack = 0;
    manager_->m_resumeFormRec = FormRec{};
    RenderCurrentQuestion();
    Refresh();
    return true;
}

void CTaxView::ShowCurrentQuestion()
{
    stQuestion* question = manager_->GetCurrentQuestion();
    if (question == nullptr) return;
    // A question over a form that does not exist is passed over.
    if (!PrepareQuestionForm(*question)) {
        WalkOn();
        return;
    }
    manager_->m_bWalkedBack = 0;
    manager_->m_resumeFormRec = FormRec{};
    RenderCurrentQuestion();
}

bool CTaxView::PrepareQuestionForm(stQuestion& question)
{
    if (manager_->m_bCopyLoop) {
        // The copy loop moved on: the question works on the copy it reached.
        formRec_ = manager_->m_curFormRec;
        manager_->SetFormRec(&question, &formRec_);
        manager_->m_bCopyLoop = 0;
    } else if (keepFormRec_) {
        // The copy the manager's notice named stays (the switch records it).
    } else if (!question.m_strForm.empty() || question.m_formRec.formId != 0) {
        if (SetUpQuestionForm(question) == FormSetUp::MissingForm) return false;
    } else {
        formRec_ = FormRec{};
    }
    if (question.m_setFields && !question.m_setFields->empty()) ApplySetFields(*question.m_setFields, 0);
    return true;
}

void CTaxView::RenderCurrentQuestion()
{
    stQuestion* question = manager_ != nullptr ? manager_->GetCurrentQuestion() : nullptr;
    if (question == nullptr) return;
    const QuestionSwitch switching(*this, *question);
    // The submission record follows the return's e-file choices and is
    // rebuilt on the filing step before its pages read it.
    if (host_ != nullptr)
        if (Quorin::QuorinTransactionManager* record = host_->GetTransactionManager())
            record->RefreshIfChanged(question->m_strScript, question->m_strName, host_);
    shownQuestion_ = question->FullName();
    formRec_ = question->m_formRec;
    formPane_.LeaveQuestion();
    layoutEnabled_ = true;
    stepBar_.Follow(*question);
    formPane_.ShowQuestion(*question);
    RebuildHelpPane(*question);
    update();
    submitButton_->setVisible(question->m_strText.find("<qr-mef-submit-layout") != std::string::npos);
    if (UsesPageBrowser() && model_) {
        const bool shellLoadedNow = EnsurePageBrowser();
        browser_->SetAfterJump(afterJump_);
        afterJump_ = false;
        // The form under the page is drawn again once the page has loaded,
        // so it does not show the new copy before its question.
        if (formPane_.FormWindow() != nullptr && formRec_.formId != 0) formPane_.HoldDrawing();
        // A question without a form of its own is built over the federal module.
        FormRec formRec = question->m_formRec;
        if (formRec.moduleIndex == 0) formRec.moduleIndex = 1;
        pageHtml_ = model_->ShowQuestion(question->m_strText.c_str(), &formRec, question);
        if (!shellLoadedNow) browser_->ReloadFrame("iviframe");
        return;
    }
    HTMLTextFilter filter;
    filter.m_pModuleManager = host_;
    filter.m_bRewriteFonts = true;
    if (host_ != nullptr && question->m_formRec.formId != 0)
        if (CTaxModule* module = host_->GetModuleAt(question->m_formRec.moduleIndex))
            if (IFormManager* forms = module->GetFormManager()) {
                filter.m_pFormManager = forms;
                filter.m_pFormCopy = forms->GetFormCopy(question->m_formRec.formId, question->m_formRec.copyNumber);
            }
    filter.Filter(pageHtml_, question->m_strText);
    page_->setHtml(QString::fromStdString(pageHtml_));
}

bool CTaxView::EnsurePageBrowser()
{
    if (browser_ == nullptr) {
        browser_ = new QRMLInterviewBrowser;
        browser_->setObjectName("interviewPage");
        browser_->SetPageModel(model_.get());
        browser_->Create(this, QRMLInterviewBrowser::kControlId);
        // Queued: the menu opens after the page's report of the click has returned.
        connect(
            browser_, &QRMLInterviewBrowser::fieldMenuRequested, this,
            [this](const QPoint& screenPoint) { fieldCommands_.ShowFieldMenu(screenPoint); }, Qt::QueuedConnection);
        browser_->setGeometry(page_->geometry());
        page_->hide();
        page_->setGeometry(0, 0, 0, 0);
        browser_->show();
        // The page has its own Back and Continue.
        backButton_->hide();
        continueButton_->hide();
        RecalcLayout();
        pageHost_.BrowserMade(*browser_);
    }
    if (browser_->IsShellLoaded()) return false;
    browser_->LoadShellPage();
    browser_->SetShellLoaded(true);
    return true;
}

void CTaxView::RefreshStepTabs()
{
    stepBar_.BuildSubStepTabs();
    if (manager_ != nullptr)
        if (const stQuestion* question = manager_->GetCurrentQuestion(); question != nullptr && !shownQuestion_.empty())
            stepBar_.Follow(*question);
}

void CTaxView::ShowQuestionAgain()
{
    RenderCurrentQuestion();
    Refresh();
}

void CTaxView::OpenScriptId(const std::string& scriptId)
{
    std::string script, question;
    if (!InterviewSteps::SplitScriptId(scriptId, script, question) || manager_ == nullptr) return;
    if (manager_->LoadQuestion(script + "_" + question, LoadFlags::kLink)) ShowCurrentQuestion();
    Refresh();
}

bool CTaxView::IsCurrentView() const
{
    const CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr && frame->GetActiveView() == this;
}

// The manager asks for the copy of a question it loads.
void CTaxView::SetUpFormRec(stQuestion& question)
{
    SetUpQuestionForm(question);
}

bool CTaxView::GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display)
{
    if (!IsCurrentView()) return false;
    Quorin::FormatFieldPageText(out, copy, field, display);
    return true;
}

bool CTaxView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int command = static_cast<int>(LowWord(wParam));
    if (MainViewFieldCommands::IsFieldCommand(command)) {
        if (browser_ != nullptr) {
            fieldCommands_.OnFieldCommand(command);
            return true;
        }
    } else if (formPane_.OnCommand(command) || stepBar_.OnCommand(command) || OnViewCommand(command)) {
        return true;
    }
    return View::OnCommand(wParam, lParam);
}

void CTaxView::RefreshPageValues()
{
    if (browser_ != nullptr && !shownQuestion_.empty()) browser_->RefreshPageValues();
}

