// The interview view. Until the interview pages arrive it is a placeholder:
// a line with the open return and the question, the question's mark-up as
// the mark-up driver renders it, shown as read-only rich text, and Continue
// and Back buttons that move the interview manager.
#pragma once

#include <functional>
#include <string>

#include "interview/qrml/InterviewPageText.h"
#include "interview/scripts/InterviewView.h"
#include "platform/ui/View.h"

class CTaxModuleManager;
class DesktopInterviewManager;
class QLabel;
class QPushButton;
class QTextBrowser;
struct stQuestion;

class CTaxView : public platform::ui::View, public IInterviewView, public Quorin::IInterviewPageText {
    Q_OBJECT

public:
    // Start question (wParam load flags, lParam const stQuestion*: the
    // navigation request).
    static constexpr unsigned int kStartQuestionMessage = 0x814;
    // Posted to the main frame when Continue finds no further question.
    static constexpr unsigned int kInterviewEndMessage = 0x850;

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

    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // --- the interview manager's view ---
    void OnInterviewMessage(unsigned message, std::uintptr_t wParam, const void* lParam) override;
    bool IsCurrentView() const override;
    void SetUpFormRec(stQuestion& question) override;

    // --- the renderer's page: a field's current value ---
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override;

private:
    platform::ui::LRESULT OnCommitField(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnIdleUpdate(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnStartQuestion(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    // Gives the question on screen its form copy and renders it.
    void ShowCurrentQuestion();
    void RenderCurrentQuestion();
    void Refresh();

    QLabel* label_;
    QTextBrowser* page_;
    QPushButton* backButton_;
    QPushButton* continueButton_;
    QPushButton* submitButton_;
    DesktopInterviewManager* manager_ = nullptr;
    CTaxModuleManager* host_ = nullptr;
    std::string startQuestion_ = "IV_USInterview_Step1";
    int startFlags_ = 0;
    std::string shownQuestion_;
    std::string pageHtml_;
};
