// The interview view: the window and the question's road (start, Continue,
// Back, the question switch), and the page's requests handed to the role
// IPageRequests it was made with. Its parts are classes of their own that it
// holds: the step bar (MainViewStepBar), the page (MainViewPageHost), the
// commands on the page's field (MainViewFieldCommands), the form pane under
// the page (MainViewFormPane), the question's form copy (QuestionFormCopy),
// where the children stand (MainViewWindowLayout) and the help pane
// (MainViewHelpPane).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/constants/WindowMessages.h"
#include "interview/qrml/InterviewPageText.h"
#include "app/frame/MainViewServices.h"
#include "app/frame/MainViewFieldCommands.h"
#include "app/frame/MainViewFormPane.h"
#include "app/frame/MainViewHelpPane.h"
#include "app/frame/MainViewPageHost.h"
#include "app/frame/MainViewStepBar.h"
#include "app/frame/MainViewWindowLayout.h"
#include "app/frame/QuestionFormCopy.h"
#include "interview/scripts/InterviewView.h"
#include "platform/ui/View.h"

class CRefundBox;
class CTaxDetailsWnd;
class CTaxModuleManager;
class ICalcField;
class DesktopInterviewManager;
class QLabel;
class QPushButton;
struct stQuestion;

class CTaxView : public platform::ui::View, public IInterviewView, public Quorin::IInterviewPageText {
    Q_OBJECT

public:
    // --- the help navigation pane beside the page (MainViewHelpPane) ---
    QWidget* HelpPane() const { return helpPane_.Widget(); }
    // The pane still shows an earlier question: it is rebuilt once the
    // question's page has loaded.
    bool HelpPaneDue() const { return helpPane_.Due(); }
    // The pane's help button, as if pressed: the pane builds its page again.
    void ClickHelpButton();

    // The roles must outlive the view.
    CTaxView(QWidget* parent, const MainViewServices& services);
    ~CTaxView() override;

    // The program's interview manager and module host; the view registers
    // as the manager's view and as the renderer's page. Without them the
    // view only keeps the requests it is sent.
    void SetInterview(DesktopInterviewManager* manager, CTaxModuleManager* host);

    // Script + "_" + question of the last start request; "IV_USInterview_Step1"
    // until one comes.
    const std::string& GetStartQuestion() const { return startQuestion_; }
    int GetStartFlags() const { return startFlags_; }
    static constexpr int kAfterJumpFlag = 0x400;
    // Script + "_" + name of the question on screen; "" before the first.
    const std::string& GetShownQuestion() const { return shownQuestion_; }

    // The return type's form name ("1040" ...; empty for none).
    static std::string ReturnTypeName(int returnType);
    // What the view's heading shows: the return type, the file, the question
    // and the note.
    std::string GetText() const;

    // Continue: the manager's next question; false at the end of the road.
    // Questions named "AUDIT-GLUE-" are passed over (their set-fields
    // applied) and a question whose form does not exist is skipped with a
    // log line. Each step forward is counted in the open return.
    bool Continue();
    // Back: the question visited before the one on screen; false when there
    // is none.
    bool Back();

    QPushButton* ContinueButton() const { return continueButton_; }
    QPushButton* BackButton() const { return backButton_; }
    // The filing page's Submit button: shown while the question on screen
    // carries the submit layout (the page element of that name).
    QPushButton* SubmitButton() const { return submitButton_; }

    // A page button ("IDC_CREATEEFFILE" ...) with its script text, to the
    // page-requests role; its owner moves the interview on itself
    // (Continue) when the button says so.
    void OnHtmlButton(const std::string& button, const std::string& script);

    // What the page asks by navigating (CTaxViewRequests.cpp): each
    // navigation of the page (0 the browser navigates, 1 cancelled) and the
    // links handed on (WindowMessage::PageLink, or posted by the view
    // itself), to the page-requests role.
    int OnPageNavigation(const std::string& url, bool inFrame);
    int OnPageLink(const std::string& link);
    // Hands a link on after the current navigation has been decided.
    void PostPageLink(const std::string& link);
    // Goes to the question (load flags as message 0x814).
    void GoToQuestion(const std::string& script, const std::string& question, int flags);
    // The view's own commands besides the field commands (Continue, the
    // keys it consumes, Alt+C and Alt+B); the rest of its commands (the
    // refund boxes, the privacy page, the e-file keys) go to the
    // page-requests role. True when handled.
    bool OnViewCommand(int command);

    // --- the step bar (MainViewStepBar) ---
    MainViewStepBar& StepBar() { return stepBar_; }
    const MainViewStepBar& StepBar() const { return stepBar_; }
    // Builds the tabs of the current step again (a state attached or
    // removed, answers changed) and presses the question's.
    void RefreshStepTabs();
    // Opens the question of a sub-step's script id ("IV_USINTERVIEW_STEP3").
    void OpenScriptId(const std::string& scriptId);
    // The question the manager holds rendered again, with the heading.
    void ShowQuestionAgain();
    // The heading, the step-two tab and Back and Continue follow the
    // question on screen.
    void Refresh();
    // The program's module host and interview manager; null until given.
    CTaxModuleManager* Host() const { return host_; }
    DesktopInterviewManager* Manager() const { return manager_; }

    // --- the refund box (federal and state refund or balance due) ---
    CRefundBox* RefundBox() const { return refundBox_; }
    // The box read again from the modules (on every idle pass; it reads
    // only when the figures moved).
    void ReadRefundBox();

    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // --- the interview manager's view ---
    void OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam) override;
    bool IsCurrentView() const override;
    void SetUpFormRec(stQuestion& question) override;

    // --- the form copy a question works on (QuestionFormCopy) ---
    QuestionFormCopy& FormCopy() { return formCopy_; }
    const FormRec& ViewFormRec() const { return formCopy_.Record(); }

    // --- the form pane under the page (MainViewFormPane) ---
    MainViewFormPane& FormPane() { return formPane_; }
    // The document pane shows the open return's attachment of that key (the
    // documents overview for a key without one).
    void ShowDocumentPane(const std::string& key);

    // The page's focused value, then the form window's pending entry; false
    // keeps the user on the question.
    bool CommitField();
    // Leaving the view (lParam 1 of the commit message): a copy made only for
    // the page on screen and left empty goes; a page that stays makes it again.
    void DropUntouchedPageCopy();

    // --- the renderer's page: a field's current value ---
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override;

    // --- the page and what it asks of the view (MainViewPageHost) ---
    MainViewPageHost& PageHost() { return pageHost_; }

    // --- the commands that act on the page (MainViewFieldCommands) ---
    MainViewFieldCommands& FieldCommands() { return fieldCommands_; }

    // --- the details button beside the page's focused amount ---
    // The one-button details window (hidden until an amount or whole number
    // of the page takes the focus); a click opens that field's line-item
    // details and gives the keyboard back to the page.
    CTaxDetailsWnd* DetailsWindow() const { return detailsWnd_; }
    // Stands the button beside the page's focused field when it takes
    // details, else hides it.
    void PlaceDetailsWindow();
    // The field's details changed: the button beside it shows whether it
    // has details now.
    void RefreshDetailsWindow(const FormRec& field);

    // --- the window: where its children stand, its keys ---
    // Places every child over the client rectangle (MainViewWindowLayout);
    // runs on each size change once a question was shown.
    void RecalcLayout();
    MainViewWindowLayout& WindowLayout() { return windowLayout_; }
    // Enter and Tab in the form window move between its fields; Shift+Tab
    // on a step tab goes to the page's last element, Tab on the first step
    // tab to its first; keys typed in the form window are counted in the
    // return's usage record.
    bool PreTranslateMessage(QEvent* event) override;

    // --- navigation: Back, the question switch (CTaxViewNavigation.cpp) ---
    // What the question on screen is: 2 an interview page (its script's
    // name has "IV_"), 4 a form script's question.
    enum PageKindValue : int { kInterviewPageKind = 2, kFormPageKind = 4 };
    int PageKind() const { return pageKind_; }
    // The CONTINUE link: checks the field of the named copy (selector empty:
    // the first copy; "CurrentCopy": the copy on screen when it is that
    // form's; a number: that position), then Continue.
    void ContinueWithCheck(const std::string& form, const std::string& field, const std::string& selector);
    // The question on screen shown again after the field being edited was
    // committed (a refused commit changes nothing).
    void RefreshQuestion();
    // --- more commands of the view, with their enabling (CTaxViewCommands.cpp) ---
    // The view's commands reach it from the menus and keys too.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    // WindowMessage::PageLoaded: the panes, tabs and the focus follow the
    // question.
    platform::ui::LRESULT OnDocumentComplete(platform::ui::WPARAM, platform::ui::LPARAM);

private:
    // The manager's next question that is shown (glue and missing-form
    // questions passed over); false at the end of the road.
    bool WalkOn();
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    platform::ui::LRESULT OnStartQuestion(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Gives the question on screen its form copy and renders it.
    void ShowCurrentQuestion();
    void RenderCurrentQuestion();
    void MakeWindowChildren();

    MainViewServices services_;
    MainViewStepBar stepBar_;
    MainViewPageHost pageHost_;
    MainViewFieldCommands fieldCommands_;
    MainViewFormPane formPane_;
    QuestionFormCopy formCopy_;
    MainViewWindowLayout windowLayout_;
    MainViewHelpPane helpPane_;
    QLabel* label_;
    CRefundBox* refundBox_ = nullptr;
    CTaxDetailsWnd* detailsWnd_ = nullptr;
    FormRec detailsField_;
    QPushButton* backButton_;
    QPushButton* continueButton_;
    QPushButton* submitButton_;
    DesktopInterviewManager* manager_ = nullptr;
    CTaxModuleManager* host_ = nullptr;
    std::string startQuestion_ = "IV_USInterview_Step1";
    int startFlags_ = 0;
    // The question being shown was reached by a jump (start flag 0x400);
    // its page opens at its top.
    bool afterJump_ = false;
    std::string shownQuestion_;
    // Navigation (CTaxViewNavigation.cpp): the page kind and what every
    // question switch does before and after (the frame told, auto-save
    // paused, a kept copy handed over).
    int pageKind_ = kInterviewPageKind;
    class QuestionSwitch {
    public:
        QuestionSwitch(CTaxView& view, stQuestion& question);
        ~QuestionSwitch();
        QuestionSwitch(const QuestionSwitch&) = delete;
        QuestionSwitch& operator=(const QuestionSwitch&) = delete;

    private:
        CTaxView& view_;
    };
    // The children are laid out on size changes once a question was shown.
    bool layoutEnabled_ = false;

protected:
    // Records the interview as the view last shown.
    void OnDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};
