// The page model over the real stand-in 1040 modules with the program's
// interview manager, and a page host that records what the page model tells
// the view and answers its questions from members the test sets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/validation/FieldValidation.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/qrml/InterviewPageText.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/InterviewView.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace PagesTest {

class CountingEntryServices : public Forms::NullEntryServices {
public:
    void SetReturnModified() override { ++modified; }
    int modified = 0;
};

class RecordingPageHost : public IInterviewPageHost {
public:
    bool IsInterviewViewActive() override { return active; }
    PageViewState& ViewState() override { return view; }
    void FieldChanged(const FieldChangeNotice& notice, int wParam) override
    {
        changes.push_back({notice.field, notice.value != nullptr ? notice.value : "(null)", notice.listChoice,
                           notice.formId, wParam});
    }
    void FieldFocused(std::uint16_t fieldId, std::uint16_t formId) override { focused.push_back({fieldId, formId}); }
    void OpenQuestion(const PageQuestionRequest& request) override { opened.push_back(request); }
    void ViewCommand(int command) override { commands.push_back(command); }
    void PageLoaded() override { ++loaded; }
    Forms::IEntryServices& EntryServices() override { return entry; }
    HtmlBrowser::PageElement ActiveElement() override { return activeElement; }
    void SetFieldText(const std::string& id, const std::string& text, const std::optional<std::string>& shown) override
    {
        if (id == activeElement.id && (!shown || *shown == activeElement.value)) activeElement.value = text;
        put.push_back(text);
    }
    void ExecScript(const std::string& script) override { scripts.push_back(script); }
    void BrowserScreenOrigin(int& x, int& y) override { x = 100; y = 200; }
    bool CalendarEnabled() override { return calendarEnabled; }
    bool CalendarShown() override { return calendarShown; }
    void ShowCalendar(int x, int y, const std::string& date) override
    {
        calendarShown = true;
        calendarAt = {x, y};
        calendarDate = date;
        ++calendarOpened;
    }
    void DismissCalendar() override { calendarShown = false; }
    bool AskYesNo(const std::string&) override { return true; }
    bool Is1040Return() override { return true; }
    void ShowDetails(const DetailsRequest& request) override { details.push_back(request); }
    void OpenDonationAssistant() override { ++donation; }
    void DeleteCopies(const std::vector<FormRec>& copies) override { deleted.push_back(copies); }

    struct Change {
        ICalcField* field;
        std::string value;
        int listChoice;
        int formId;
        int wParam;
    };
    bool active = true;
    PageViewState view;
    std::vector<Change> changes;
    std::vector<std::pair<int, int>> focused;
    std::vector<PageQuestionRequest> opened;
    std::vector<int> commands;
    int loaded = 0;
    CountingEntryServices entry;
    HtmlBrowser::PageElement activeElement;
    std::vector<std::string> put;
    std::vector<std::string> scripts;
    bool calendarEnabled = true;
    bool calendarShown = false;
    std::pair<int, int> calendarAt;
    std::string calendarDate;
    int calendarOpened = 0;
    std::vector<DetailsRequest> details;
    int donation = 0;
    std::vector<std::vector<FormRec>> deleted;
};

class NullView : public IInterviewView {
public:
    void OnInterviewMessage(unsigned, std::uintptr_t, const void*) override {}
    bool IsCurrentView() const override { return true; }
    void SetUpFormRec(stQuestion&) override {}
};

// The interview page's field texts, as the interview view gives them while
// it is the current view.
class PageText : public Quorin::IInterviewPageText {
public:
    bool GetFieldText(std::string& out, ICalcForm* copy, ICalcField* field, int display) override
    {
        Quorin::FormatFieldPageText(out, copy, field, display);
        return true;
    }
};

class PagesFixture : public ::testing::Test {
protected:
    PagesFixture();
    void SetUp() override;
    void TearDown() override;

    // Loads the 1040 question (script "IV_USInterview") on the first copy of
    // its form (made when there is none) and shows it; the page text.
    std::string Show(const std::string& question, const std::string& script = "IV_USInterview");
    // The element id of a field of the shown question's copy: "FTXT_FEDERAL_<form>_<copy>_<field>".
    std::string ElementId(const char* prefix, const char* form, const char* field, int position = 1);
    ICalcField* FieldOf(const char* form, const char* field, int position = 1);
    // Types text into a field as the page does: focus, key by key, leave.
    std::string Type(const std::string& id, const std::string& text);

    EndToEnd::RealModuleHost real;
    std::filesystem::path folder;
    DesktopInterviewManager manager;
    NullView view;
    PageText pageText;
    RecordingPageHost page;
    QRMLInterview model;
};

}  // namespace PagesTest
