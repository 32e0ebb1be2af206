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
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/navigation/InterviewSteps.h"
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
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/Document.h"
#include "platform/core/Prompt.h"
#include "platform/ui/MessageMapBuilder.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/CDIBButton.h"
#include "forms/overrides/COverrideDlg.h"
#include "forms/overrides/OverrideRules.h"
#include "forms/supporting/FormDeletion.h"
#include "view/controls/IControlsHost.h"

using namespace platform::ui;

namespace {

// The most sub-step tabs.
constexpr int kMaxTabs = 15;

CTaxView::DetailsOpener g_detailsOpener = nullptr;

// The page hosts of the views alive, newest last, and the host that was
// installed before the first of them. Views may go in any order (a new
// return makes its view before the old one is gone), so a host leaving is
// taken out wherever it stands and the one installed after it is always
// alive.
struct PageHostList {
    std::vector<IControlsHost*> live;
    IControlsHost* outer = nullptr;
};

PageHostList& PageHosts()
{
    static PageHostList list;
    return list;
}


CCalendarWnd* PopupCalendar()
{
    CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr ? frame->FrameApplication().GetPopupCalendar() : nullptr;
}

}  // namespace

// While its page browser is shown, a date picked in the popup calendar goes
// into the view's focused input; the rest is answered by the host installed
// before any view's.
class CTaxView::PageCalendarHost : public IControlsHost {
public:
    explicit PageCalendarHost(QRMLInterviewBrowser& browser) : browser_(browser)
    {
        PageHostList& hosts = PageHosts();
        IControlsHost* before = SetControlsHost(this);
        if (hosts.live.empty()) hosts.outer = before;
        hosts.live.push_back(this);
    }
    ~PageCalendarHost() override
    {
        PageHostList& hosts = PageHosts();
        std::erase(hosts.live, this);
        if (hosts.live.empty()) {
            SetControlsHost(hosts.outer);
            hosts.outer = nullptr;
        } else if (&ControlsHost() == this) {
            SetControlsHost(hosts.live.back());
        }
    }
    PageCalendarHost(const PageCalendarHost&) = delete;
    PageCalendarHost& operator=(const PageCalendarHost&) = delete;

    void SetPageDateText(const std::string& text) override { browser_.SetFocusedDate(text); }
    bool IsCalendarEnabled() override { return Outer().IsCalendarEnabled(); }
    bool IsMainView(const QWidget* window) override { return Outer().IsMainView(window); }
    bool IsFormsView(const QWidget* window) override { return Outer().IsFormsView(window); }
    QWidget* MainWindow() override { return Outer().MainWindow(); }
    bool IsEdition(int code) override { return Outer().IsEdition(code); }
    std::string ProductType() override { return Outer().ProductType(); }
    std::string ReturnTypeName(int type) override { return Outer().ReturnTypeName(type); }
    std::string PreparerEditionName() override { return Outer().PreparerEditionName(); }
    std::string WebSiteHost() override { return Outer().WebSiteHost(); }
    void RequestUpdateCheck() override { Outer().RequestUpdateCheck(); }

private:
    static IControlsHost& Outer()
    {
        static IControlsHost defaults;
        IControlsHost* outer = PageHosts().outer;
        return outer != nullptr ? *outer : defaults;
    }
    // The view's child: it outlives the host, which the view destroys first.
    QRMLInterviewBrowser& browser_;
};

bool CTaxView::UsesPageBrowser()
{
    // The program prepares the engine before its application exists.
    return QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
}

void CTaxView::SetDetailsOpener(DetailsOpener opener)
{
    g_detailsOpener = opener;
}

CTaxView::CTaxView(QWidget* parent)
    : View(parent),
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

namespace {

CTaxView::PageButtonHandler& InstalledPageButtons()
{
    static CTaxView::PageButtonHandler handler;
    return handler;
}

}  // namespace

CTaxView::PageButtonHandler CTaxView::SetPageButtonHandler(PageButtonHandler handler)
{
    PageButtonHandler previous = std::move(InstalledPageButtons());
    InstalledPageButtons() = std::move(handler);
    return previous;
}

void CTaxView::OnHtmlButton(const std::string& button, const std::string& script)
{
    // Copied: the handler may install another while it runs.
    const PageButtonHandler handler = InstalledPageButtons();
    if (handler)
        handler(*this, button, script);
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
    calendarHost_.reset();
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
        model_->SetHost(this);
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
    if (IsCurrentView() && formWindow_ != nullptr) {
        if (hint == 16) {
            // Master data came into the return: the form shows it too.
            formWindow_->SendMessage(WindowMessage::RefreshValues, 0, 0);
            formWindow_->viewport()->update();
        } else if (hint == 32 && formWindow_->GetFormCopy() != nullptr) {
            // The copy was made again: the window takes it anew.
            formWindow_->SetFormRec(formWindow_->GetFormRec());
            formWindow_->LoadFormLayout();
        }
    }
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
    ReloadStepTwoTab();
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
    return CommitFormWindow() ? 1 : 0;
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
    documentPaneRequested_ = false;
    documentPaneShown_ = false;
    if (formTitleTab_ != nullptr) formTitleTab_->SetCheck(true);
    layoutEnabled_ = true;
    UpdateStepBar(*question);
    formPaneState_ = 1;
    ShowQuestionForm(*question);
    QuestionShown(*question);
    RebuildHelpPane(*question);
    update();
    submitButton_->setVisible(question->m_strText.find("<qr-mef-submit-layout") != std::string::npos);
    if (UsesPageBrowser() && model_) {
        const bool shellLoadedNow = EnsurePageBrowser();
        browser_->SetAfterJump(afterJump_);
        afterJump_ = false;
        // The form under the page is drawn again once the page has loaded,
        // so it does not show the new copy before its question.
        if (formWindow_ != nullptr && formRec_.formId != 0) HoldFormWindowDrawing();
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
        connect(browser_, &QRMLInterviewBrowser::fieldMenuRequested, this, &CTaxView::ShowFieldMenu,
                Qt::QueuedConnection);
        browser_->setGeometry(page_->geometry());
        page_->hide();
        page_->setGeometry(0, 0, 0, 0);
        browser_->show();
        // The page has its own Back and Continue.
        backButton_->hide();
        continueButton_->hide();
        RecalcLayout();
        calendarHost_ = std::make_unique<PageCalendarHost>(*browser_);
    }
    if (browser_->IsShellLoaded()) return false;
    browser_->LoadShellPage();
    browser_->SetShellLoaded(true);
    return true;
}

// The Edit menu's field commands for the page's focused field; they go to
// this view, whose command handlers act on that field.
void CTaxView::ShowFieldMenu(const QPoint& screenPoint)
{
    if (browser_ == nullptr) return;
    const FieldMenuState& state = browser_->LastFieldMenu();
    QMenu menu(this);
    const auto add = [&](const std::string& text, int command, bool enabled, bool checked = false) {
        QAction* action = menu.addAction(QString::fromStdString(text));
        action->setEnabled(enabled);
        action->setCheckable(checked);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this, [this, command] { PostMessage(platform::ui::WM_COMMAND, command, 0); });
    };
    add("&Mark as Estimate", 32779, state.estimateEnabled, state.estimateChecked);
    add("O&verride field", 32777, state.overrideEnabled);
    add("C&lear Override", 32778, state.clearOverrideEnabled);
    add("&Open Supporting Form\tCtrl+M", 32776, false);
    menu.addSeparator();
    add("Cu&t", 57635, state.cutEnabled);
    add("&Copy", 57634, state.copyEnabled);
    add("&Paste", 57637, state.pasteEnabled);
    add("&Undo", 32866, state.undoEnabled);
    menu.addSeparator();
    add(state.calendarText, 3409, state.calendarEnabled);
    menu.exec(screenPoint);
}

void CTaxView::UpdateStepBar(const stQuestion& question)
{
    const std::string image = StrTrimmed(question.m_strNav.substr(0, question.m_strNav.find(',')));
    const int step = InterviewSteps::GetStepIndex(image, currentStep_);
    if (step != currentStep_) {
        currentStep_ = step;
        BuildSubStepTabs();
    }
    for (std::size_t i = 0; i < stepButtons_.size(); ++i)
        stepButtons_[i]->SetCheck(static_cast<int>(i) + 1 == currentStep_);
    // The tab of the question's sub-step is pressed; a state's own
    // questions name none and press their state's tab.
    std::string subStep = StrTrimmed(question.m_strSubNav);
    if (currentStep_ == 4 && subStep.empty() && host_ != nullptr)
        if (CTaxModule* module = host_->GetModuleAt(question.m_formRec.moduleIndex))
            if (IFormManager* forms = module->GetFormManager()) {
                char title[128] = {};
                forms->GetModuleTitle(title, sizeof title);
                subStep = title;
            }
    if (AsciiUpper(subStep) == "NONE") return;
    currentSubStep_ = -1;
    for (std::size_t i = 0; i < tabCaptions_.size(); ++i) {
        const bool pressed = currentSubStep_ < 0 && AsciiUpper(tabCaptions_[i]) == AsciiUpper(subStep);
        if (pressed) currentSubStep_ = static_cast<int>(i);
        tabButtons_[i]->SetCheck(pressed);
    }
}

void CTaxView::BuildSubStepTabs()
{
    for (CDIBButton* button : tabButtons_) {
        button->hide();
        button->deleteLater();
    }
    tabButtons_.clear();
    tabCaptions_.clear();
    currentSubStep_ = -1;
    if (host_ == nullptr || currentStep_ < 1) {
        RecalcLayout();
        return;
    }
    const std::vector<SubStep> list = InterviewSteps(*host_).GetSubSteps(currentStep_);
    QFont font("Open Sans");
    font.setPixelSize(10 * 96 / 72);
    const QFontMetrics metrics(font);
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) < kMaxTabs; ++i) {
        // The face is chosen by the caption's width.
        const int width = metrics.horizontalAdvance(QString::fromStdString(list[i].label));
        const char* face = width <= 61    ? "IDB_STAB"
                           : width <= 87  ? "IDB_SMTAB"
                           : width <= 125 ? "IDB_MTAB"
                           : width > 143  ? "IDB_LTAB"
                                          : "IDB_MLTAB";
        auto* tab = new CDIBButton(this);
        if (!tab->CreateTabButton(0, 0, this, ProgramCommand::FirstSubStep + static_cast<int>(i), face, 47, list[i].label, i == 0,
                                  1)) {
            Tax::Log(2, (std::string("CTaxView::BuildSubStepTabs could not make the tab ") + list[i].label).c_str());
            delete tab;
            break;
        }
        tab->SetCaptionFont("Open Sans", 10, false, false);
        tab->SetNoHoverColor(true);
        tab->SetNoFocusRect(true);
        tab->setFocusPolicy(Qt::ClickFocus);
        tab->setObjectName(QString("interviewSubStep%1").arg(i));
        tabButtons_.push_back(tab);
        tabCaptions_.push_back(list[i].label);
    }
    RecalcLayout();
}

void CTaxView::RefreshStepTabs()
{
    BuildSubStepTabs();
    if (manager_ != nullptr)
        if (const stQuestion* question = manager_->GetCurrentQuestion(); question != nullptr && !shownQuestion_.empty())
            UpdateStepBar(*question);
}

std::vector<std::string> CTaxView::SubStepCaptions() const
{
    return tabCaptions_;
}

void CTaxView::OnSubStepClicked(int position)
{
    OnSubStepTab(ProgramCommand::FirstSubStep + position);
}

void CTaxView::GoToScriptId(const std::string& scriptId)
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

// ---------------------------------------------------------------- page host

bool CTaxView::IsInterviewViewActive()
{
    return IsCurrentView();
}

void CTaxView::FieldChanged(const FieldChangeNotice&, int wParam)
{
    // Fields the page did not write (the EIN book) show their new values;
    // the forms view refreshes its own window when it is shown again.
    if (wParam == 3) RefreshPageValues();
    // The form under the page shows what the page stored, and what the
    // module calculated from it, at once.
    if (formWindow_ != nullptr && formWindow_->isVisible()) formWindow_->viewport()->update();
}

void CTaxView::FieldFocused(std::uint16_t, std::uint16_t)
{
}

void CTaxView::OpenQuestion(const PageQuestionRequest& request)
{
    if (manager_ == nullptr) return;
    // The page's own call is still under way: the question opens after it.
    const PageQuestionRequest copy = request;
    QTimer::singleShot(0, this, [this, copy] {
        if (!manager_->LoadQuestion(copy.script + "_" + copy.question, LoadFlags::kLink)) {
            Refresh();
            return;
        }
        if (stQuestion* question = manager_->GetCurrentQuestion(); question != nullptr) {
            if (copy.formRec.formId != 0)
                manager_->SetFormRec(question, &copy.formRec);
            else if (!question->m_strForm.empty())
                SetUpFormRec(*question);
        }
        RenderCurrentQuestion();
        Refresh();
    });
}

void CTaxView::ViewCommand(int command)
{
    if (command == ProgramCommand::Continue)
        Continue();
    else if (command == ProgramCommand::GoBack)
        QTimer::singleShot(0, this, [this] { Back(); });
}

void CTaxView::PageLoaded()
{
    OnDocumentComplete(0, 0);
}

Forms::IEntryServices& CTaxView::EntryServices()
{
    static Forms::NullEntryServices none;
    if (host_ == nullptr) return none;
    static Forms::ProgramEntryServices program(nullptr);
    program.SetHost(host_);
    return program;
}

HtmlBrowser::PageElement CTaxView::ActiveElement()
{
    return browser_ != nullptr ? browser_->GetPageState().focused : HtmlBrowser::PageElement{};
}

void CTaxView::SetFieldText(const std::string& id, const std::string& text, const std::optional<std::string>& shown)
{
    if (browser_ != nullptr) browser_->ExecScript(PageAnswers::FieldTextScript(id, text, shown));
}

void CTaxView::ExecScript(const std::string& script)
{
    if (browser_ != nullptr) browser_->ExecScript(script);
}

void CTaxView::BrowserScreenOrigin(int& x, int& y)
{
    const QPoint origin = browser_ != nullptr ? browser_->mapToGlobal(QPoint(0, 0)) : QPoint();
    x = origin.x();
    y = origin.y();
}

bool CTaxView::CalendarEnabled()
{
    // The popup calendar's own setting (SETTINGS CALENDAR): a date field
    // opens it as it takes the focus. The field menu's command opens it
    // whatever the setting.
    return PopupCalendar() != nullptr && ControlsHost().IsCalendarEnabled();
}

bool CTaxView::CalendarShown()
{
    CCalendarWnd* calendar = PopupCalendar();
    return calendar != nullptr && calendar->IsOpen();
}

void CTaxView::ShowCalendar(int x, int y, const std::string& date)
{
    QTimer::singleShot(0, this, [this, x, y, date] {
        if (CCalendarWnd* calendar = PopupCalendar(); calendar != nullptr && browser_ != nullptr)
            calendar->ShowForPage(browser_, x, y, date, true);
    });
}

void CTaxView::DismissCalendar()
{
    if (CCalendarWnd* calendar = PopupCalendar()) calendar->Dismiss();
}

bool CTaxView::AskYesNo(const std::string& text)
{
    return platform::MessageBox(text, "Quorin", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

bool CTaxView::Is1040Return()
{
    return Tax::AppServices().GetReturnType() == Tax::ReturnType::Form1040;
}

void CTaxView::ShowDetails(const DetailsRequest& request)
{
    // The dialog opens after the page's call has returned, and the page
    // learns the field's state when it closes.
    QTimer::singleShot(0, this, [this, request] {
        if (g_detailsOpener == nullptr) {
            Tax::Log(2, "CTaxView::ShowDetails has no details dialog to open");
            return;
        }
        const bool hasDetails = g_detailsOpener(this, request.field, request.amount);
        // The total of the details went into the field.
        RefreshPageValues();
        if (browser_ != nullptr && host_ != nullptr)
            if (CTaxModule* module = host_->GetModuleAt(request.field.moduleIndex))
                browser_->DetailsClosed("FTXT_" + AsciiUpper(module->GetName()) + "_" +
                                            std::to_string(request.field.formId) + "_" +
                                            std::to_string(request.field.copyNumber) + "_" +
                                            std::to_string(request.field.fieldId),
                                        hasDetails);
    });
}

void CTaxView::DeleteCopies(const std::vector<FormRec>& copies)
{
    // The deletion asks the user: after the page's call has returned.
    QTimer::singleShot(0, this, [this, copies] {
        if (host_ == nullptr || manager_ == nullptr) return;
        Forms::FormRecList list;
        for (const FormRec& copy : copies) list.Add(copy);
        if (!Forms::DeleteFormsWithDependents(*host_, list)) return;
        // The question shows again; when its own copy went, over the form's
        // first copy left (or none).
        if (stQuestion* question = manager_->GetCurrentQuestion(); question != nullptr) {
            const FormRec& own = question->m_formRec;
            CTaxModule* module = own.formId != 0 ? host_->GetModuleAt(own.moduleIndex) : nullptr;
            IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
            if (forms != nullptr && forms->GetFormCopy(own.formId, own.copyNumber) == nullptr) {
                FormRec first = own;
                ICalcForm* copy = forms->GetFormCopyAt(own.formId, 1);
                first.copyNumber = copy != nullptr ? static_cast<std::uint16_t>(copy->GetCopyNumber()) : 0;
                manager_->SetFormRec(question, &first);
            }
        }
        RenderCurrentQuestion();
        Refresh();
    });
}

bool CTaxView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int command = static_cast<int>(LowWord(wParam));
    switch (command) {
    case ProgramCommand::MarkEstimate:
    case ProgramCommand::Override:
    case ProgramCommand::ClearOverride:
    case ProgramCommand::ShowCalendar:
    case platform::ui::ID_EDIT_COPY:
    case platform::ui::ID_EDIT_CUT:
    case platform::ui::ID_EDIT_PASTE:
    case 32866:
    case platform::ui::ID_EDIT_UNDO:
        if (browser_ != nullptr) {
            OnFieldCommand(command);
            return true;
        }
        break;
    default:
        if (OnFormPaneCommand(command)) return true;
        if (OnStepCommand(command)) return true;
        if (command >= ProgramCommand::FirstSubStep && command <= ProgramCommand::LastSubStep) {
            OnSubStepTab(command);
            return true;
        }
        if (OnTitleTabCommand(command)) return true;
        if (OnViewCommand(command)) return true;
        break;
    }
    return View::OnCommand(wParam, lParam);
}

void CTaxView::OnFieldCommand(int command)
{
    if (browser_ == nullptr || !model_) return;
    // The clipboard and undo act on the page's focused input.
    if (command == 32866 || command == platform::ui::ID_EDIT_UNDO) {
        browser_->ExecWB(kBrowserUndo);
        viewState_.edited = true;
        return;
    }
    const std::pair<int, int> edits[] = {{platform::ui::ID_EDIT_COPY, 12}, {platform::ui::ID_EDIT_CUT, 11}, {platform::ui::ID_EDIT_PASTE, 13}};
    for (const auto& [id, browserCommand] : edits)
        if (id == command) {
            browser_->ExecWB(browserCommand);
            if (command != platform::ui::ID_EDIT_COPY) viewState_.edited = true;
            return;
        }
    const HtmlBrowser::PageElement element = ActiveElement();
    if (command == ProgramCommand::ShowCalendar) {
        if (CalendarShown())
            DismissCalendar();
        else
            model_->ShowCalendar(element.id, true);
        return;
    }
    const ResolvedField target = model_->ResolveElementId(element.id);
    if (!target) return;
    auto* services = dynamic_cast<Forms::IFieldStateServices*>(&EntryServices());
    if (services == nullptr) return;
    ICalcField& field = *target.field;
    if (command == ProgramCommand::MarkEstimate && Forms::MayMarkEstimate(field)) {
        Forms::ToggleEstimate(field, *services);
    } else if (command == ProgramCommand::Override && Forms::MayOverride(field)) {
        // Overriding from the interview asks first.
        const Forms::OverrideQuestion question{.besideInterview = true};
        if (Forms::AskOverride(field, FormRec{}, host_, *services, question) != Forms::OverrideAnswer::Overridden) return;
        services->SetReturnModified();
    } else if (command == ProgramCommand::ClearOverride && Forms::IsOverridden(field)) {
        // The calculated value comes back into the page.
        Forms::SetFieldOverride(&field, false, *services);
        services->FieldStateChanged(field);
        services->SetReturnModified();
        RefreshPageValues();
    }
}

void CTaxView::RefreshPageValues()
{
    if (browser_ != nullptr && !shownQuestion_.empty()) browser_->RefreshPageValues();
}

void CTaxView::OpenDonationAssistant()
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->PostMessage(platform::ui::WM_COMMAND, ProgramCommand::DonationAssistant, 0);
}
