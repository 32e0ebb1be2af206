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
#include "app/frame/CRefundBox.h"
#include "app/frame/LeaveChecks.h"
#include "document/taxdoc/CTaxDoc.h"
#include "forms/window/CFormWnd.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/services/AppServices.h"
#include "forms/edit/EntryServices.h"
#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "help/navpane/CHelpNavView.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/PageFileText.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/navigation/HistoryWalk.h"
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

namespace {

// Before a move to `request` with the start flags: walking back out of
// another script marks the question's back-link chain in the visited
// questions and answers the set-fields of the question on screen to undo
// once the move succeeded (empty: none); a jump back marks the question on
// screen to be passed over.
std::vector<std::string> PrepareHistoryMove(DesktopInterviewManager* manager, const stQuestion& request, int flags)
{
    std::vector<std::string> undo;
    stQuestion* current = manager != nullptr ? manager->GetCurrentQuestion() : nullptr;
    if (current == nullptr) return undo;
    const bool back = (flags & (LoadFlags::kBack | LoadFlags::kForward)) != 0;
    const bool jump = (flags & LoadFlags::kForward) != 0;
    const bool otherScript = current->m_strScript != request.m_strScript;
    if (back && otherScript) {
        if (!jump && current->m_setFields) undo = *current->m_setFields;
        manager->MarkBackLinkChain(&request, 0, jump);
    } else if (jump) {
        current->m_bDone = 1;
    } else if (!back && otherScript && current->m_bReopened != 0) {
        current->m_bDone = 0;
    }
    return undo;
}

}  // namespace

CTaxView::CTaxView(QWidget* parent, const MainViewServices& services)
    : View(parent),
      services_(services),
      stepBar_(*this),
      pageHost_(*this, services.details),
      fieldCommands_(*this),
      formPane_(*this),
      formCopy_(*this),
      windowLayout_(*this),
      helpPane_(services.helpPane),
      label_(new QLabel(this)),
      backButton_(new QPushButton(tr("Back"), this)),
      continueButton_(new QPushButton(tr("Continue"), this)),
      submitButton_(new QPushButton(tr("Submit"), this))
{
    // The heading is kept for what the view reports; the tabs show where
    // the user is.
    label_->setWordWrap(true);
    label_->hide();
    backButton_->setObjectName("interviewBack");
    continueButton_->setObjectName("interviewContinue");
    submitButton_->setObjectName("IDC_CREATEEFFILE");
    submitButton_->setVisible(false);
    submitButton_->setAutoDefault(true);
    refundBox_ = new CRefundBox(this);
    if (!refundBox_->Create()) Tax::Log(2, "CTaxView: the refund box's faces did not load");
    // The buttons' commands are the view's own.
    connect(refundBox_, &CRefundBox::command, this,
            [this](int id) { SendMessage(platform::ui::WM_COMMAND, static_cast<WPARAM>(id), 0); });
    MakeWindowChildren();
    connect(continueButton_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(backButton_, &QPushButton::clicked, this, [this] { Back(); });
    connect(submitButton_, &QPushButton::clicked, this, [this] { OnHtmlButton("IDC_CREATEEFFILE", ""); });
    helpPane_.Make(*this);
    Refresh();
}

void CTaxView::OnHtmlButton(const std::string& button, const std::string& script)
{
    services_.requests.OnPageButton(*this, button, script);
}

void CTaxView::ClickHelpButton()
{
    platform::ui::Window* pane = platform::ui::Window::FromWidget(HelpPane());
    if (pane == nullptr) return;
    std::string button = CHelpNavView::kHelpButton;
    pane->SendMessage(WindowMessage::PageButton, reinterpret_cast<platform::ui::WPARAM>(&button), 0);
}

void CTaxView::ShowDocumentPane(const std::string& key)
{
    formPane_.ShowDocumentPane(key);
}

void CTaxView::OnDestroy()
{
    Tax::AppServices().WriteProfileString("SETTINGS", "LAST VIEW OPENED", "Interview");
    View::OnDestroy();
}

CTaxView::~CTaxView()
{
    if (manager_ != nullptr && manager_->GetNotifyWindow() == this)
        manager_->SetNotifyWindow(nullptr);
    if (Quorin::InterviewPageText() == this)
        Quorin::SetInterviewPageText(nullptr);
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

void CTaxView::SetInterview(DesktopInterviewManager* manager, CTaxModuleManager* host)
{
    manager_ = manager;
    host_ = host;
    if (manager_ != nullptr)
        manager_->SetNotifyWindow(this);
    Quorin::SetInterviewPageText(this);
    if (host_ != nullptr) {
        pageHost_.MakeModel(*host_, manager_);
        if (manager_ != nullptr) CBookmarkMgr::InstallLookup(*host_, *manager_);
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
        pageHost_.RefreshValues();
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
    if (pageHost_.Browser() == nullptr) text += "\nThe question is shown as text.";
    label_->setText(QString::fromStdString(text));
    stepBar_.ReloadStepTwoTab();
    backButton_->setEnabled(!shownQuestion_.empty() && manager_ != nullptr && HistoryWalk::CanGoBack(*manager_));
    continueButton_->setEnabled(manager_ != nullptr && !shownQuestion_.empty());
}

bool CTaxView::CommitField()
{
    if (pageHost_.Browser() != nullptr && pageHost_.Model() != nullptr && pageHost_.Model()->ValidateFocusedField() == 0)
        return false;
    return formPane_.Commit();
}

void CTaxView::DropUntouchedPageCopy()
{
    if (!formCopy_.DropUntouchedPageCopy()) return;
    const std::string shown = shownQuestion_;
    QTimer::singleShot(0, this, [this, shown] {
        if (manager_ == nullptr || shownQuestion_ != shown || !IsCurrentView()) return;
        stQuestion* question = manager_->GetCurrentQuestion();
        if (question == nullptr || question->FullName() != shown) return;
        question->m_formRec = FormRec{};
        ShowCurrentQuestion();
    });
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
    const std::vector<std::string> undo = PrepareHistoryMove(manager_, *request, startFlags_);
    if (manager_ != nullptr && manager_->LoadQuestion(request->FullName(), historyMove ? moves : LoadFlags::kLink | moves)) {
        if (!undo.empty()) formCopy_.ApplySetFields(undo, QuestionFormCopy::kUndoSetFields);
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
    if (!CommitField()) return false;
    // The consent pages keep the user on the page until the consent is
    // answered, signed and dated.
    if (const stQuestion* question = manager_->GetCurrentQuestion();
        question != nullptr && host_ != nullptr && !shownQuestion_.empty()) {
        const std::string message =
            LeaveChecks::LeaveQuestionMessage(*host_, *question, &services_.partnerConsent);
        if (!message.empty()) {
            platform::MessageBox(message, "Quorin", platform::MB_OK);
            return false;
        }
    }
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
            if (question->m_setFields && !question->m_setFields->empty())
                formCopy_.ApplySetFields(*question->m_setFields, 0);
            // A glue question's copy is the script's doing, not a page's.
            formCopy_.SetUpCopy(*question, true, false);
            manager_->m_bCopyLoop = 0;
            continue;
        }
        if (formCopy_.Prepare(*question)) break;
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
    if (!formCopy_.Prepare(*question)) {
        WalkOn();
        return;
    }
    manager_->m_bWalkedBack = 0;
    manager_->m_resumeFormRec = FormRec{};
    RenderCurrentQuestion();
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
    formCopy_.Take(question->m_formRec);
    formPane_.LeaveQuestion();
    layoutEnabled_ = true;
    stepBar_.Follow(*question);
    formPane_.ShowQuestion(*question);
    update();
    submitButton_->setVisible(question->m_strText.find("<qr-mef-submit-layout") != std::string::npos);
    pageHost_.ShowQuestion(*question, afterJump_);
    afterJump_ = false;
    helpPane_.Follow(*question, pageHost_.Browser() != nullptr);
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
    formCopy_.SetUpCopy(question);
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
        if (pageHost_.Browser() != nullptr) {
            fieldCommands_.OnFieldCommand(command);
            return true;
        }
    } else if (formPane_.OnCommand(command) || stepBar_.OnCommand(command) || OnViewCommand(command)) {
        return true;
    }
    return View::OnCommand(wParam, lParam);
}

