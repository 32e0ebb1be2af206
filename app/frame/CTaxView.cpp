#include "app/frame/CTaxView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/frame/CMainFrame.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/services/AppServices.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/Document.h"
#include "platform/ui/MessageMapBuilder.h"

using namespace platform::ui;

namespace {

// The module of a form name: "US" forms are the federal module's, others
// the state module of their first two letters.
CTaxModule* ModuleOfForm(CTaxModuleManager& host, const std::string& form)
{
    const std::string prefix = InterviewScript::Upper(form.substr(0, 2));
    return prefix == "US" ? host.GetFederalModule() : host.FindModule(prefix.c_str());
}

// The history entry of the question before the history position; -1 when
// there is none (form entries are passed over: this view shows no forms).
int PreviousQuestionEntry(const InterviewManager& manager)
{
    for (int index = manager.GetHistoryPosition() - 1; index >= 0; --index) {
        const InterviewHistoryEntry* entry = manager.GetHistoryAt(index);
        if (entry != nullptr && entry->kind == InterviewHistoryEntry::kQuestion && entry->question) return index;
    }
    return -1;
}

}  // namespace

CTaxView::CTaxView(QWidget* parent)
    : View(parent),
      label_(new QLabel(this)),
      page_(new QTextBrowser(this)),
      backButton_(new QPushButton(tr("Back"), this)),
      continueButton_(new QPushButton(tr("Continue"), this)),
      submitButton_(new QPushButton(tr("Submit"), this))
{
    label_->setWordWrap(true);
    page_->setReadOnly(true);
    page_->setOpenLinks(false);
    backButton_->setObjectName("interviewBack");
    continueButton_->setObjectName("interviewContinue");
    submitButton_->setObjectName("IDC_CREATEEFFILE");
    submitButton_->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(submitButton_);
    buttons->addWidget(backButton_);
    buttons->addWidget(continueButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(page_, 1);
    layout->addLayout(buttons);
    connect(continueButton_, &QPushButton::clicked, this, [this] { Continue(); });
    connect(backButton_, &QPushButton::clicked, this, [this] { Back(); });
    connect(submitButton_, &QPushButton::clicked, this, [this] { OnHtmlButton("IDC_CREATEEFFILE", ""); });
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

CTaxView::~CTaxView()
{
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

void CTaxView::OnUpdate(View*, std::intptr_t)
{
    // A view made again while the interview has a question shows it.
    if (manager_ != nullptr && shownQuestion_.empty() && IsCurrentView() && manager_->GetCurrentQuestion() != nullptr)
        RenderCurrentQuestion();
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
    text += "Question: " + (shownQuestion_.empty() ? startQuestion_ : shownQuestion_) + "\n";
    text += "The interview pages are not built yet: the question is shown as text.";
    label_->setText(QString::fromStdString(text));
    backButton_->setEnabled(manager_ != nullptr && !shownQuestion_.empty() && PreviousQuestionEntry(*manager_) >= 0);
    continueButton_->setEnabled(manager_ != nullptr && !shownQuestion_.empty());
}

const MessageMap& CTaxView::GetMessageMap() const
{
    static const MessageMap map = MessageMapBuilder<CTaxView>(View::GetMessageMap())
                                      .ON_MESSAGE(FrameMessage::CommitField, &CTaxView::OnCommitField)
                                      .ON_MESSAGE(FrameMessage::IdleUpdate, &CTaxView::OnIdleUpdate)
                                      .ON_MESSAGE(kStartQuestionMessage, &CTaxView::OnStartQuestion)
                                      .Build();
    return map;
}

// No field is edited here yet, so the question may always be left.
LRESULT CTaxView::OnCommitField(WPARAM, LPARAM)
{
    return 1;
}

// The refund box comes with the interview pages.
LRESULT CTaxView::OnIdleUpdate(WPARAM, LPARAM)
{
    return 1;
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
    if (manager_ != nullptr &&
        manager_->LoadQuestion(request->FullName(), LoadFlags::kLink | (startFlags_ & (LoadFlags::kBack | LoadFlags::kForward))))
        ShowCurrentQuestion();
    Refresh();
    return 1;
}

bool CTaxView::Continue()
{
    if (manager_ == nullptr) return false;
    if (manager_->NextQuestion(0) == 0) {
        // The end of the interview's road: the main frame takes over.
        if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->PostMessage(kInterviewEndMessage, 0, 0);
        Refresh();
        return false;
    }
    ShowCurrentQuestion();
    Refresh();
    return true;
}

// Back is a move in the history: the question before the one on screen is
// loaded as a back move (the one on screen leaves the visited questions)
// with the form copy it had.
bool CTaxView::Back()
{
    if (manager_ == nullptr) return false;
    const int index = PreviousQuestionEntry(*manager_);
    if (index < 0) return false;
    const stQuestion& previous = *manager_->GetHistoryAt(index)->question;
    const std::string name = previous.FullName();
    const FormRec formRec = previous.m_formRec;
    if (!manager_->LoadQuestion(name, LoadFlags::kBack)) {
        Refresh();
        return false;
    }
    manager_->SetHistoryPosition(index);
    if (stQuestion* shown = manager_->GetCurrentQuestion(); shown != nullptr) {
        shown->m_nHistoryIndex = index;
        if (formRec.formId != 0)
            manager_->SetFormRec(shown, &formRec);
        else if (!shown->m_strForm.empty())
            SetUpFormRec(*shown);
    }
    RenderCurrentQuestion();
    Refresh();
    return true;
}

void CTaxView::ShowCurrentQuestion()
{
    stQuestion* question = manager_->GetCurrentQuestion();
    if (question == nullptr) return;
    if (manager_->m_bCopyLoop) {
        // The copy loop moved on: the question works on the copy it reached.
        const FormRec formRec = manager_->m_curFormRec;
        manager_->SetFormRec(question, &formRec);
        manager_->m_bCopyLoop = 0;
    } else if (!question->m_strForm.empty()) {
        SetUpFormRec(*question);
    }
    manager_->m_bWalkedBack = 0;
    manager_->m_resumeFormRec = FormRec{};
    RenderCurrentQuestion();
}

void CTaxView::RenderCurrentQuestion()
{
    stQuestion* question = manager_ != nullptr ? manager_->GetCurrentQuestion() : nullptr;
    if (question == nullptr) return;
    // The submission record follows the return's e-file choices and is
    // rebuilt on the filing step before its pages read it.
    if (host_ != nullptr)
        if (Quorin::QuorinTransactionManager* record = host_->GetTransactionManager())
            record->RefreshIfChanged(question->m_strScript, question->m_strName, host_);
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
    shownQuestion_ = question->FullName();
    page_->setHtml(QString::fromStdString(pageHtml_));
    submitButton_->setVisible(question->m_strText.find("<qr-mef-submit-layout") != std::string::npos);
}

void CTaxView::OnInterviewMessage(unsigned, std::uintptr_t, const void*)
{
    // The copy loop moved to another copy; the question that follows is
    // rendered with it once Continue has loaded it.
}

bool CTaxView::IsCurrentView() const
{
    const CMainFrame* frame = CMainFrame::GetMainFrame();
    return frame != nullptr && frame->GetActiveView() == this;
}

// "<FORM>" names the form and the copy: NEWCOPY adds one, CURRENTCOPY after
// a walk back is the copy of the question that sent the interview here, any
// other is the first copy, added when the form has none.
void CTaxView::SetUpFormRec(stQuestion& question)
{
    if (manager_ == nullptr || host_ == nullptr) return;
    const std::size_t comma = question.m_strForm.find(',');
    const std::string form = InterviewScript::Trim(question.m_strForm.substr(0, comma));
    const std::string selector =
        comma == std::string::npos ? std::string() : InterviewScript::Upper(InterviewScript::Trim(question.m_strForm.substr(comma + 1)));
    CTaxModule* module = form.size() > 2 ? ModuleOfForm(*host_, form) : nullptr;
    IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
    if (forms == nullptr) return;
    const std::uint16_t formId = forms->GetFormId(form.c_str());
    if (formId == 0) return;
    FormRec formRec;
    formRec.moduleIndex = static_cast<std::uint8_t>(host_->GetModuleIndex(module->GetName().c_str()));
    formRec.formId = formId;
    ICalcForm* copy = nullptr;
    if (selector == "NEWCOPY")
        copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    else if (selector == "CURRENTCOPY" && manager_->m_bWalkedBack && manager_->m_resumeFormRec.formId == formId)
        copy = forms->GetFormCopy(formId, manager_->m_resumeFormRec.copyNumber);
    if (copy == nullptr) copy = forms->GetFormCopyAt(formId, 1);
    if (copy == nullptr) copy = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    if (copy == nullptr) return;
    formRec.copyNumber = copy->GetCopyNumber();
    manager_->SetFormRec(&question, &formRec);
}

bool CTaxView::GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display)
{
    if (!IsCurrentView()) return false;
    Quorin::FormatFieldPageText(out, copy, field, display);
    return true;
}
