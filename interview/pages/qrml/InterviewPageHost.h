// What the interview page model asks of the view and the browser it serves:
// the view's state around the focused field, its messages, the page's
// active element, the popup calendar and the details popup. The interview
// view implements it over its browser; tests implement it over a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/validation/FieldValidation.h"
#include "html/browser/PageState.h"
#include "modules/interface/FormRec.h"

class ICalcField;

// The record sent with "field changed" (0x811): the field, the new value
// text (null: the receiver re-reads the field), the new list choice of a
// list field (else 0) and the form id. It lives on the sender's stack.
struct FieldChangeNotice {
    ICalcField* field = nullptr;
    const char* value = nullptr;
    std::int16_t listChoice = 0;
    std::uint16_t formId = 0;
};

// The items of the view that follow the focused field.
struct PageViewState {
    // The focused field's text changed since it took focus.
    bool edited = false;
    // A valid entry was stored; a field that takes focus gets its value.
    bool refreshOnFocus = false;
    // The page's form copy with the id of the field that last took focus.
    FormRec focusedField;
};

// A question to open, with the form copy it works on.
struct PageQuestionRequest {
    std::string script;
    std::string question;
    FormRec formRec;
    // The view's load flags (0x10 | 0x01 for a bookmark).
    int flags = 0;
};

// What the line-item details popup is asked to show.
struct DetailsRequest {
    FormRec field;       // the copy and the field
    bool amount = false; // kinds 1 and 2
    std::string page;    // the details page, prepared
};

class IInterviewPageHost {
public:
    // The view's messages and commands.

    virtual ~IInterviewPageHost() = default;

    // Whether the interview view is the active view.
    virtual bool IsInterviewViewActive() = 0;
    virtual PageViewState& ViewState() = 0;
    // 0x811 (sent): wParam 0 after a page wrote the field, 3 after the EIN
    // book filled fields.
    virtual void FieldChanged(const FieldChangeNotice& notice, int wParam) = 0;
    // 0x812 (sent): the field that took focus.
    virtual void FieldFocused(std::uint16_t fieldId, std::uint16_t formId) = 0;
    // 0x818: open a question on a form copy.
    virtual void OpenQuestion(const PageQuestionRequest& request) = 0;
    // Continue (110) is sent; Go Back (32861) is posted.
    virtual void ViewCommand(int command) = 0;
    // The question page finished loading in the shell (0x83E, posted).
    virtual void PageLoaded() = 0;
    // What storing an entry asks of the program (return modified, notices).
    virtual Forms::IEntryServices& EntryServices() = 0;

    // The page's active element as the page last reported it.
    virtual HtmlBrowser::PageElement ActiveElement() = 0;
    // Puts `text` into the page's text input `id`; with `shown`, only while
    // the input still shows that text: the script may reach the page after
    // keys the user typed since, which stay (PageAnswers::FieldTextScript).
    virtual void SetFieldText(const std::string& id, const std::string& text,
                              const std::optional<std::string>& shown) = 0;
    // Runs a script in the page (never waits for it).
    virtual void ExecScript(const std::string& script) = 0;
    // Where the page's browser sits on the screen (its client origin).
    virtual void BrowserScreenOrigin(int& x, int& y) = 0;

    // The popup calendar: enabled by its own switch, shown or not.
    virtual bool CalendarEnabled() = 0;
    virtual bool CalendarShown() = 0;
    // Opens it at a screen point with a starting date; after the current
    // page call has returned.
    virtual void ShowCalendar(int x, int y, const std::string& date) = 0;
    virtual void DismissCalendar() = 0;

    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // The open return is a 1040.
    virtual bool Is1040Return() = 0;
    // Shows the line-item details popup modally (after the page call).
    virtual void ShowDetails(const DetailsRequest& request) = 0;
    // Command 1051 to the main window (the donation assistant).
    virtual void OpenDonationAssistant() = 0;
    // Copies a page's copy list deletes: the forms' one deletion (asking the
    // user) runs after the page call, then the page is shown again.
    virtual void DeleteCopies(const std::vector<FormRec>& copies) = 0;
};

// A page with no view behind it: the interview view is active, every
// message is dropped, nothing is asked, no calendar and no popup (batch
// work, benchmarks, fuzzing).
class NullInterviewPageHost : public IInterviewPageHost {
public:
    bool IsInterviewViewActive() override { return true; }
    PageViewState& ViewState() override { return state; }
    void FieldChanged(const FieldChangeNotice&, int) override {}
    void FieldFocused(std::uint16_t, std::uint16_t) override {}
    void OpenQuestion(const PageQuestionRequest&) override {}
    void ViewCommand(int) override {}
    void PageLoaded() override {}
    Forms::IEntryServices& EntryServices() override { return entry; }
    HtmlBrowser::PageElement ActiveElement() override { return element; }
    void SetFieldText(const std::string& id, const std::string& text, const std::optional<std::string>& shown) override
    {
        if (id == element.id && (!shown || *shown == element.value)) element.value = text;
    }
    void ExecScript(const std::string&) override {}
    void BrowserScreenOrigin(int& x, int& y) override { x = y = 0; }
    bool CalendarEnabled() override { return false; }
    bool CalendarShown() override { return false; }
    void ShowCalendar(int, int, const std::string&) override {}
    void DismissCalendar() override {}
    bool AskYesNo(const std::string&) override { return false; }
    bool Is1040Return() override { return true; }
    void ShowDetails(const DetailsRequest&) override {}
    void OpenDonationAssistant() override {}
    void DeleteCopies(const std::vector<FormRec>&) override {}

    PageViewState state;
    Forms::NullEntryServices entry;
    HtmlBrowser::PageElement element;
};
