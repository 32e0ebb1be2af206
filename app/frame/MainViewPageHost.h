// The interview page in the main view: the question shown as a page in the
// interview browser over its page model, or, where the web engine was not
// prepared (batch runs, tests of other subsystems), as read-only rich text;
// and what the page asks of the view (IInterviewPageHost): the page's state,
// its fields' changes, questions and copies it opens or deletes, the popup
// calendar over its date fields and the line-item details of its amounts.
// The view keeps the question's road.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interview/pages/qrml/InterviewPageHost.h"

class CTaxModuleManager;
class CTaxView;
class DesktopInterviewManager;
class QRMLInterview;
class QTextBrowser;
class QWidget;
struct stQuestion;
class IFieldDetails;
class PageCalendarHost;
class QRMLInterviewBrowser;

class MainViewPageHost : public IInterviewPageHost {
public:
    // The view and the details role must outlive the host.
    MainViewPageHost(CTaxView& view, IFieldDetails& details);
    ~MainViewPageHost() override;
    MainViewPageHost(const MainViewPageHost&) = delete;
    MainViewPageHost& operator=(const MainViewPageHost&) = delete;

    // Whether questions show as pages: the program prepared the web engine.
    static bool UsesPageBrowser();

    // The page model over the program's module host and interview manager.
    void MakeModel(CTaxModuleManager& host, DesktopInterviewManager* manager);
    // The page browser and its page model; null while the question shows as
    // text.
    QRMLInterviewBrowser* Browser() const { return browser_; }
    QRMLInterview* Model() const { return model_.get(); }
    // What stands where the page goes: the browser once made, else the text.
    QWidget* Widget() const;
    // The HTML the mark-up driver made of the question on screen.
    const std::string& Html() const { return html_; }
    // The address of the page on screen ("quorin://app/<name>"); empty
    // while the question shows as text.
    std::string Address() const;
    // Shows the question: as a page (the browser made and its shell loaded
    // on first use), the page opening at its top after a jump; else as text.
    void ShowQuestion(stQuestion& question, bool afterJump);
    // Puts the current values back into the page after values changed
    // outside it (the form window, another dialog).
    void RefreshValues();
    // The keyboard to the page's first (1) or last (2) element.
    void FocusElement(int which);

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
    // The page's delete-form button: the question's own copy, with the
    // button's question.
    void DeleteQuestionCopy(const FormRec& copy);

private:
    void DeleteCopiesAsking(const std::vector<FormRec>& copies, const std::string& plainQuestion);
    CTaxView& view_;
    IFieldDetails& details_;
    bool EnsureBrowser();

    PageViewState viewState_;
    QTextBrowser* text_;
    QRMLInterviewBrowser* browser_ = nullptr;
    std::unique_ptr<QRMLInterview> model_;
    std::string html_;
    // While the browser lives a date picked in the popup calendar goes into
    // its focused input.
    std::unique_ptr<PageCalendarHost> calendarHost_;
};
