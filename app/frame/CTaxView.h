// The interview view: a line with the open return and the question, the
// step bar (seven step buttons and a tab per sub-step of the current step),
// the question as a page the user answers in the interview browser, and
// Continue and Back buttons that move the interview manager. Where the web
// engine was not prepared (batch runs, tests of other subsystems) the
// question shows as read-only rich text instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/WindowMessages.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/qrml/InterviewPageText.h"
#include "app/frame/MainViewLayout.h"
#include "interview/scripts/InterviewView.h"
#include "platform/ui/View.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class CFormWnd;
class CRefundBox;
class CTaxModuleManager;
class ICalcField;
class DesktopInterviewManager;
class QRMLInterview;
class QRMLInterviewBrowser;
class QLabel;
class QPushButton;
class QTextBrowser;
struct stQuestion;

class CTaxView : public platform::ui::View,
                 public IInterviewView,
                 public Quorin::IInterviewPageText,
                 public IInterviewPageHost {
    Q_OBJECT

public:
    // Handlers that other parts of the program add to the view without
    // touching its message table: a private message, or a command id. A
    // message hook answers the message; a command hook answers true when it
    // handled the command. Installing for the same key replaces the handler;
    // an empty handler removes it.
    using MessageHook = std::function<platform::ui::LRESULT(CTaxView&, platform::ui::WPARAM, platform::ui::LPARAM)>;
    using CommandHook = std::function<bool(CTaxView&, int command)>;
    static void SetMessageHook(unsigned int message, MessageHook hook);
    static void SetCommandHook(int command, CommandHook hook);
    // Called after every question the view switches to (the refund box,
    // the navigation bar, sub-step tabs refresh there); keyed by name.
    using QuestionShownHook = std::function<void(CTaxView&, const stQuestion&)>;
    static void SetQuestionShownHook(const std::string& name, QuestionShownHook hook);

    // --- the help navigation pane (control id 33218, right of the page
    // under the refund boxes) ---
    // The factory makes the pane's widget as a child of the view; the
    // rebuild hook runs after every question the view switches to. Without
    // a factory the view keeps an empty pane. Installing replaces; an empty
    // function removes.
    static constexpr int kHelpPaneControlId = 33218;
    using HelpPaneFactory = std::function<QWidget*(QWidget* parent)>;
    using HelpPaneRebuildHook = std::function<void(CTaxView& view, QWidget* pane, const stQuestion& question)>;
    static void SetHelpPaneFactory(HelpPaneFactory factory);
    static void SetHelpPaneRebuildHook(HelpPaneRebuildHook hook);
    // The pane (never null once the view is made).
    QWidget* HelpPane() const { return helpPane_; }

    explicit CTaxView(QWidget* parent = nullptr);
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
    // The HTML the mark-up driver made of the question on screen.
    const std::string& GetPageHtml() const { return pageHtml_; }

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

    // A page button ("IDC_CREATEEFFILE" ...) with its script text. The
    // buttons belong to the subsystems that answer them: the handler
    // installed by the program (the e-file page buttons); without one
    // nothing happens. The handler moves the interview on itself
    // (Continue) when the button says so.
    using PageButtonHandler = std::function<void(CTaxView& view, const std::string& button, const std::string& script)>;
    static PageButtonHandler SetPageButtonHandler(PageButtonHandler handler);
    void OnHtmlButton(const std::string& button, const std::string& script);

    // What the page asks by navigating (CTaxViewRequests.cpp): each
    // navigation of the page (0 the browser navigates, 1 cancelled) and the
    // links handed on (WindowMessage::PageLink, or posted
    // by the view itself). Answered by the handlers the program installs;
    // without them navigations proceed and links are logged.
    using PageNavigationHandler = std::function<int(CTaxView& view, const std::string& url, bool inFrame)>;
    using PageLinkHandler = std::function<int(CTaxView& view, const std::string& link)>;
    static PageNavigationHandler SetPageNavigationHandler(PageNavigationHandler handler);
    static PageLinkHandler SetPageLinkHandler(PageLinkHandler handler);
    int OnPageNavigation(const std::string& url, bool inFrame);
    int OnPageLink(const std::string& link);
    // Hands a link on after the current navigation has been decided.
    void PostPageLink(const std::string& link);
    // Goes to the question (load flags as message 0x814).
    void GoToQuestion(const std::string& script, const std::string& question, int flags);
    // The view's own commands besides the field commands (Continue, the
    // keys it consumes, Alt+C and Alt+B); the rest of its commands (the
    // refund boxes, the privacy page, the e-file keys) go to the handler
    // the program installs. True when handled.
    using ViewCommandHandler = std::function<bool(CTaxView& view, int command)>;
    static ViewCommandHandler SetViewCommandHandler(ViewCommandHandler handler);
    bool OnViewCommand(int command);

    // The address of the interview page on screen ("quorin://app/<name>");
    // empty while the question shows as text.
    std::string PageAddress() const;

    // The page browser and its page model; null while the question shows as
    // text.
    QRMLInterviewBrowser* PageBrowser() const { return browser_; }
    QRMLInterview* PageModel() const { return model_.get(); }
    // Whether questions show as pages: the program prepared the web engine.
    static bool UsesPageBrowser();

    // --- the step bar ---
    // The step the question on screen belongs to (1..7), -1 before one.
    int CurrentStep() const { return currentStep_; }
    // The captions of the sub-step tabs, in order, and the pressed one (-1: none).
    std::vector<std::string> SubStepCaptions() const;
    int CurrentSubStep() const { return currentSubStep_; }
    // A click on the tab at that position (0-based): opens its question or
    // runs its action.
    void OnSubStepClicked(int position);
    // Builds the tabs of the current step again (a state attached or
    // removed, answers changed) and presses the question's.
    void RefreshStepTabs();

    // --- the refund box (federal and state refund or balance due) ---
    CRefundBox* RefundBox() const { return refundBox_; }
    // Message 0x80A: the box read again from the modules.
    platform::ui::LRESULT OnRefundChanged(platform::ui::WPARAM, platform::ui::LPARAM);

    // --- the sub-step tabs (ProgramCommand::FirstSubStep..LastSubStep) ---
    // A tab's command: commits the field being edited, then opens the
    // sub-step's first question or runs its state command.
    void OnSubStepTab(int commandId);
    // Checks only the tab of the selected sub-step.
    void RecheckSubStepTab();

    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // --- the interview manager's view ---
    void OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam) override;
    bool IsCurrentView() const override;
    void SetUpFormRec(stQuestion& question) override;

    // --- the form copy a question works on ---
    enum class FormSetUp {
        Set,          // the view's form record now names the question's copy (or none)
        Unchanged,    // a copy could not be found or made: nothing changed
        MissingForm,  // the question names a form its module does not have
    };
    // Finds or makes the copy the question's "<FORM>" names: NEWCOPY adds a
    // copy (at the form's copy limit the first copy, after the limit
    // message), FIRSTCOPY and REVIEWCOPY the first copy, CURRENTCOPY the
    // copy being worked on, a number that copy; a supporting form of the
    // form on screen is linked to its copy. With tellManager the question
    // takes the record too.
    FormSetUp SetUpQuestionForm(stQuestion& question, bool tellManager = true);
    // The form copy of the question on screen.
    const FormRec& ViewFormRec() const { return formRec_; }
    // A question's set-field list ("FORM.FIELD(row),COPY,VALUE"): check
    // values and options set as entered by the user; mode 1 undoes (every
    // value inverted). An option entry of value 0 ends the run.
    void ApplySetFields(const std::vector<std::string>& list, int mode);
    static constexpr int kUndoSetFields = 1;

    // --- the form pane under the page ---
    // The form window of the question's copy; null until a question asks for it.
    CFormWnd* FormWindow() const { return formWindow_; }
    // Whether the question on screen shows its form under the page.
    bool QuestionShowsForm() const;
    // The keyboard is in the form under the page (the user clicked into it).
    bool FormWindowHasKeyboard() const;
    // 0 minimised, 1 normal, 2 maximised (the page gives way); 1 at each
    // question.
    int FormPaneState() const { return formPaneState_; }
    void SetFormPaneState(int state);
    // Close, up and down; true when the command was one of them.
    bool OnFormPaneCommand(int command);

    // --- leaving a question ---
    // The fields of a consent page: Yes, signature, date, No, and the
    // spouse's signature and date (empty: none).
    struct ConsentFields {
        const char* yes;
        const char* signature;
        const char* date;
        const char* no;
        const char* secondSignature;
        const char* secondDate;
    };
    // What keeps the user on a consent page (empty: nothing): Yes without
    // signature(s) or date(s), or neither choice made. A form or copy that
    // does not exist passes.
    static std::string CheckConsentBoxes(CTaxModuleManager& host, int moduleIndex, const std::string& form,
                                         const ConsentFields& fields, bool jointReturn);
    // The message of the consent page the question is (empty: none, or passed).
    static std::string LeaveQuestionMessage(CTaxModuleManager& host, const stQuestion& question, bool jointReturn);
    // Before Continue leaves the question on screen: true (after showing
    // the message) when the user must stay.
    bool CheckLeaveQuestion();
    // The filing status of the open return is married filing jointly.
    bool IsJointReturn() const;

    // --- the renderer's page: a field's current value ---
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override;

    // --- what the page model asks of the view and its browser ---
    bool IsInterviewViewActive() override;
    PageViewState& ViewState() override { return viewState_; }
    void FieldChanged(const FieldChangeNotice& notice, int wParam) override;
    void FieldFocused(std::uint16_t fieldId, std::uint16_t formId) override;
    void OpenQuestion(const PageQuestionRequest& request) override;
    void ViewCommand(int command) override;
    void PageLoaded() override;
    Forms::IEntryServices& EntryServices() override;
    HtmlBrowser::PageElement ActiveElement() override;
    void SetFieldText(const std::string& id, const std::string& text, const std::optional<std::string>& shown) override;
    void ExecScript(const std::string& script) override;
    void BrowserScreenOrigin(int& x, int& y) override;
    bool CalendarEnabled() override;
    bool CalendarShown() override;
    void ShowCalendar(int x, int y, const std::string& date) override;
    void DismissCalendar() override;
    bool AskYesNo(const std::string& text) override;
    bool Is1040Return() override;
    void ShowDetails(const DetailsRequest& request) override;
    void OpenDonationAssistant() override;
    void DeleteCopies(const std::vector<FormRec>& copies) override;

    // The field commands of the page's field menu (and the Edit menu's
    // while the page has the focus): estimate, override, clipboard and undo,
    // and the popup calendar.
    void OnFieldCommand(int command);
    // Puts the current values back into the page after values changed
    // outside it (the form window, another dialog).
    void RefreshPageValues();

    // --- the window: layout, painting, keys, the document pane ---
    static constexpr int kFormWindowId = 403;
    static constexpr int kDocumentBrowserId = 473;
    // Places every child over the client rectangle (MainViewLayout); runs on
    // each size change once a question was shown.
    void RecalcLayout();
    const MainViewLayout::Output& LastLayout() const { return layout_; }
    // The step tab of step 1..7; null outside.
    CDIBButton* StepTab(int step) const;
    // The close (450), up (447), down (446) buttons, the title tabs (474,
    // 475) and the privacy button (458); null for another id.
    CDIBButton* PaneButton(int command) const;
    // The step-2 tab's face and window text for a return type.
    static const char* StepTwoFace(int returnType, const char** windowText = nullptr);
    // The document pane in place of the form window: the attachments page
    // of the question's document key.
    void ShowDocumentPane();
    bool DocumentPaneShown() const { return documentPaneShown_; }
    QTextBrowser* DocumentBrowser() const { return documentBrowser_; }
    // The control id of the visible child under a point (view coordinates);
    // -1 over none.
    int ToolHitTest(const QPoint& point) const;
    // Enter and Tab in the form window move between its fields; Shift+Tab
    // on a step tab goes to the page's last element, Tab on the first step
    // tab to its first; keys typed in the form window are counted in the
    // return's usage record.
    bool PreTranslateMessage(QEvent* event) override;
    // Paints the view's background (tab band, form panel, page frame);
    // children of the view are left out when asked.
    void PaintBackground(QPainter& painter, bool leaveOutChildren);

    // The line-item details popup of a field (the forms' details dialog);
    // replaceable until the forms provide it. Answers whether the field has
    // details afterwards.
    using DetailsOpener = bool (*)(QWidget* owner, const FormRec& field, bool amount);
    static void SetDetailsOpener(DetailsOpener opener);

    // --- navigation: step tabs, Back, the question switch (CTaxViewNavigation.cpp) ---
    // The step tabs' commands, steps 1..7 (there is no 122); 0 for any other.
    static const int kStepCommands[7];
    static int StepOfCommand(int command);
    // The first question of a step (1..7): the state step's comes from the
    // return's state script ("IV_USINTERVIEW_STEP4DESKTOP"); empty question
    // for none.
    struct StepTarget {
        std::string script;
        std::string question;
    };
    static StepTarget StepQuestion(int step, bool businessReturn, const std::string& stateScript);
    // A step tab: the field being edited is committed (refused: the tab of
    // the current step is checked again), then the step's first question.
    // The state step first tells the user when no state module is loaded,
    // or offers the loaded states when none is active; its question follows
    // the states then chosen. True when the command was a step command.
    bool OnStepCommand(int command);
    // The no-state notice or the offer of states, as the state step needs.
    void OfferStates();
    // Checks the tab of the current step only.
    void CheckCurrentStepTab();
    // Go Back is possible: the history position is not the first entry.
    bool CanGoBack() const;
    // What the question on screen is: 2 an interview page (its script's
    // name has "IV_"), 4 a form script's question.
    static constexpr int kInterviewPageKind = 2;
    static constexpr int kFormPageKind = 4;
    int PageKind() const { return pageKind_; }
    // The CONTINUE link: checks the field of the named copy (selector empty:
    // the first copy; "CurrentCopy": the copy on screen when it is that
    // form's; a number: that position), then Continue.
    void ContinueWithCheck(const std::string& form, const std::string& field, const std::string& selector);
    // The question on screen shown again after the field being edited was
    // committed (a refused commit changes nothing).
    void RefreshQuestion();
    // After states were added: the state step's tabs made again while it is
    // the current step (with force also when nothing changed).
    void RefreshStateStep(bool force);
    // The interview manager's notification as a message (0x818).
    platform::ui::LRESULT OnInterviewNotify(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Before a move to `request` with the start flags: walking back out of
    // another script marks the question's back-link chain in the visited
    // questions and answers the set-fields of the question on screen to
    // undo once the move succeeded (empty: none); a jump back marks the
    // question on screen to be passed over.
    std::vector<std::string> PrepareHistoryMove(const stQuestion& request, int flags);
    // The partner offer's consent page: what keeps the user there (empty:
    // he may go on). Installed by the program; without it the page passes.
    using PartnerConsentCheck = std::function<std::string(const stQuestion& question, CTaxModuleManager& host)>;
    static PartnerConsentCheck SetPartnerConsentCheck(PartnerConsentCheck check);
    // --- more commands of the view, with their enabling (CTaxViewCommands.cpp) ---
    // Line-item details of the focused field (Ctrl+D and its key).
    static constexpr int kLineItemDetailsKey = 115;
    // The browser's undo command.
    static constexpr int kBrowserUndo = 15;
    // Prints the view as it shows on the default printer; false when
    // nothing was printed (the user was told why).
    bool PrintViewPage();
    // The Edit menu's state of a field command of the page.
    void UpdatePageFieldCommand(int command, platform::ui::CmdUI& ui);
    // The form window under the page is not drawn while a question's page
    // loads (at most kFormDrawingHoldMs).
    static constexpr int kFormDrawingHoldMs = 3000;
    void HoldFormWindowDrawing();
    void ReleaseFormWindowDrawing();
    // Whether a command the view decides is enabled now; nullopt for the
    // commands it leaves to the frame and the application.
    std::optional<bool> CommandEnabled(int command);
    // The view's commands reach it from the menus and keys too.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    // WindowMessage::PageLoaded: the panes, tabs and the focus follow the
    // question.
    platform::ui::LRESULT OnDocumentComplete(platform::ui::WPARAM, platform::ui::LPARAM);
    // WindowMessage::OpenSearchTopic: the Q&A search's topic in the
    // interview; counted.
    platform::ui::LRESULT OnOpenSearchTopic(platform::ui::WPARAM, platform::ui::LPARAM lParam);
    // WindowMessage::ReviewCapitalGain: reviews that capital-gain copy in the
    // interview.
    platform::ui::LRESULT OnCapitalGainsRequest(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    // A focused page field on which the view's field commands act; null
    // without one.
    ICalcField* FocusedField();

private:
    // The commands above; true when the command was one of them.
    bool OnMoreViewCommand(int command);

private:
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    platform::ui::LRESULT OnCommitField(platform::ui::WPARAM, platform::ui::LPARAM);
    // Sets the question's copy; a question whose form is missing is passed
    // over (false).
    bool PrepareQuestionForm(stQuestion& question);
    // The manager's next question that is shown (glue and missing-form
    // questions passed over); false at the end of the road.
    bool WalkOn();
    // Loads the question's copy into the form window when it shows one.
    void ShowQuestionForm(const stQuestion& question);
    // CFormWnd host flag: a copy loaded leaves the keyboard where it is.
    static constexpr int kFormLoadLeavesKeyboard = 16;
    void LayOutFormPane();
    // The form window's pending entry; true when it was stored (or none).
    bool CommitFormWindow();
    void QuestionShown(const stQuestion& question);
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    platform::ui::LRESULT OnIdleUpdate(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnStartQuestion(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnButtonMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnBeforeNavigateMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnPageLinkMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Gives the question on screen its form copy and renders it.
    void ShowCurrentQuestion();
    void RenderCurrentQuestion();
    void Refresh();
    // Makes the page browser and loads its shell; true when it was loaded now.
    bool EnsurePageBrowser();
    // Presses the step of the question on screen and rebuilds its tabs.
    void UpdateStepBar(const stQuestion& question);
    void BuildSubStepTabs();
    void GoToScriptId(const std::string& scriptId);
    void ShowFieldMenu(const QPoint& screenPoint);

    QWidget* MakeRefundBox();
    void MakeWindowChildren();
    void ReloadStepTwoTab();
    void FocusPageElement(int which);
    void CountFormKey();
    bool OnTitleTabCommand(int command);
    platform::ui::LRESULT ForwardToFormWindow(unsigned int message, platform::ui::WPARAM wParam,
                                              platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnShowChangeMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnGoToFieldMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnFieldDecimalsMessage(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnBrowserFormRec(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnCurrentModule(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnAnswerZero(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnAnswerOne(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnTaxCalculator(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnStockAssistant(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnRefreshQuestion(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnHelpLink(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnPaintChildBackground(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    QWidget* MakeHelpPane();
    void RebuildHelpPane(const stQuestion& question);

    QLabel* label_;
    CRefundBox* refundBox_ = nullptr;
    QTextBrowser* page_;
    QRMLInterviewBrowser* browser_ = nullptr;
    std::unique_ptr<QRMLInterview> model_;
    PageViewState viewState_;
    std::vector<CDIBButton*> stepButtons_;
    std::vector<CDIBButton*> tabButtons_;
    std::vector<std::string> tabCaptions_;
    int currentStep_ = -1;
    int currentSubStep_ = -1;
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
    std::string pageHtml_;
    FormRec formRec_;
    CFormWnd* formWindow_ = nullptr;
    int formPaneState_ = 1;
    // Navigation (CTaxViewNavigation.cpp): the page kind, the copy the
    // interview manager asked the view to keep, and what every question
    // switch does before and after (the frame told, auto-save paused).
    int pageKind_ = kInterviewPageKind;
    bool keepFormRec_ = false;
    class QuestionSwitch {
    public:
        QuestionSwitch(CTaxView& view, stQuestion& question);
        ~QuestionSwitch();
        QuestionSwitch(const QuestionSwitch&) = delete;
        QuestionSwitch& operator=(const QuestionSwitch&) = delete;

    private:
        CTaxView& view_;
    };
    QWidget* helpPane_ = nullptr;
    // The popup calendar's host while the page browser shows: installed
    // as the controls' host for as long as this view lives.
    class PageCalendarHost;
    std::unique_ptr<PageCalendarHost> calendarHost_;
    // The window's own children and state.
    MainViewLayout::Output layout_;
    bool layoutEnabled_ = false;
    int stepTwoType_ = -1;
    CDIBButton* closeButton_ = nullptr;
    CDIBButton* upButton_ = nullptr;
    CDIBButton* downButton_ = nullptr;
    CDIBButton* formTitleTab_ = nullptr;
    CDIBButton* documentTitleTab_ = nullptr;
    CDIBButton* privacyButton_ = nullptr;
    QTextBrowser* documentBrowser_ = nullptr;
    bool documentPaneShown_ = false;
    bool documentPaneRequested_ = false;
    std::string documentKey_;
    CDIBitmap background_;
    CDIBitmap corners_[4];  // top right, top left, bottom right, bottom left

protected:
    // Records the interview as the view last shown.
    void OnDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};
