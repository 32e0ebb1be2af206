// What the interview page asks of the main view (IInterviewPageHost): the
// page's state, its fields' changes, questions and copies it opens or
// deletes, the popup calendar over its date fields and the line-item
// details of its amounts. The page model is given this host; the view owns
// it and keeps the browser and the question's road.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interview/pages/qrml/InterviewPageHost.h"

class CTaxView;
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

    // The page browser was made: while it lives a date picked in the popup
    // calendar goes into its focused input.
    void BrowserMade(QRMLInterviewBrowser& browser);

    bool IsInterviewViewActive() override;
    PageViewState& ViewState() override { return viewState_; }
    void FieldChanged(const FieldChangeNotice& notice, int wParam) override;
    void FieldFocused(std::uint16_t fieldId, std::uint16_t formId) override;
    void OpenQuestion(const PageQuestionRequest& request) override;
    void ViewCommand(int command) override;
    void PageLoaded() override;
    Forms::IEntryServices& EntryServices() override;
    HtmlBrowser::PageElement ActiveElement() override;
    void SetActiveElementValue(const std::string& value) override;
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

private:
    CTaxView& view_;
    IFieldDetails& details_;
    PageViewState viewState_;
    std::unique_ptr<PageCalendarHost> calendarHost_;
};
