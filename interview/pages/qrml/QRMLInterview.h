// The page model of the interview: turns a question's mark-up into the page
// the user answers (the mark-up driver's output in the fixed page shell with
// the page header's hidden inputs), writes it for the interview browser's
// hidden frame, and answers the page's calls: element ids and field
// references resolved to fields of form copies, keys checked, values
// validated and committed through the forms' one validation routine, page
// posts with Continue and Back, and the aids around a field (details,
// calendar, context menu, bookmarks). Logic only: the view and its browser
// are reached through IInterviewPageHost. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/pages/qrml/QRMLPageHeader.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class InterviewManager;
struct stQuestion;

// A form copy and one of its fields; either may be null.
struct ResolvedField {
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    explicit operator bool() const { return copy != nullptr && field != nullptr; }
};

// The field commands of the context menu and their states.
struct FieldMenuState {
    bool show = false;
    bool estimateEnabled = false, estimateChecked = false;
    bool overrideEnabled = false, clearOverrideEnabled = false;
    bool copyEnabled = false, cutEnabled = false, pasteEnabled = false, undoEnabled = false;
    bool calendarEnabled = false;
    std::string calendarText = "S&how Calendar";
};

class QRMLInterview {
public:
    // Messages the model logs and answers with.
    static constexpr const char* kKeyRefused = "error:Please enter the value as %s";
    static constexpr const char* kDonationQuestion =
        "If you have entered this value using Dudivozi Rodizozid and you change it here, this will overwrite the "
        "Dudivozi Rodizozid value. Are you sure you want to modify this value?";

    QRMLInterview(CTaxModuleManager& host, InterviewManager* interview);
    virtual ~QRMLInterview();
    QRMLInterview(const QRMLInterview&) = delete;
    QRMLInterview& operator=(const QRMLInterview&) = delete;

    // The view and browser the page answers through; null: none (the page
    // then is built but not written, and calls change nothing).
    void SetHost(IInterviewPageHost* host) { pageHost_ = host; }
    IInterviewPageHost* Host() const { return pageHost_; }
    // The file name the hidden frame loads; the page is written under it.
    void SetDataFrameName(const std::string& name) { dataFrameName_ = name; }

    // The question's page for its form copy; written under the data-frame
    // name while the interview view is active. Empty on failure.
    std::string ShowQuestion(const char* text, const FormRec* formRec, const stQuestion* question);
    // The page shell around already expanded content.
    std::string BuildPage(const std::string& content);
    // The page file last written (its path; empty before).
    std::string PagePath() const { return pageFile_.GetFilePath(); }

    const FormRec& CurrentFormRec() const { return formRec_; }

    // A page naming a button that stands in for Continue (any case).
    static bool PageHasOwnButtons(const std::string& content);

    // --- field access ---
    ResolvedField ResolveElementId(const std::string& id) const;
    ResolvedField ResolveFieldRef(const std::string& reference) const;
    // A field reference read as on a page of that form copy; with
    // `copyNumbers` an explicit copy part is a copy number, not a position.
    ResolvedField ResolveFieldRefOn(const FormRec& page, const std::string& reference,
                                    bool copyNumbers = false) const;
    static std::string FormatFieldValue(ICalcForm* copy, ICalcField* field, bool display);
    ICalcField* GetFocusedField() const;

    // --- answers ---
    std::string OnFieldFocus(const std::string& id);
    std::string ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                 int maxLength, const std::string& mask, int start, int end);
    // One key on an input's text: "BAK" and "DEL" (in place of the mask)
    // edit it, any other key goes through the field's mask. `field` null:
    // only the editing keys change the text.
    struct KeyEdit {
        enum Result { Accepted, MaxLength, Refused } result = Accepted;
        std::string text;
        int caret = 0;
    };
    static KeyEdit EditForKey(ICalcField* field, const std::string& key, const std::string& text, int maxLength,
                              const std::string& mask, int start, int end);
    // The page's answer to a key edit (caret and text, "maxlength:" or the
    // refusal with the mask).
    static std::string KeyEditAnswer(const KeyEdit& edit, const std::string& text, const std::string& mask);
    std::string ValidateFieldValue(const std::string& id, const std::string& text);
    // The focused field's value checked and stored; 0 (the message shown
    // beside it) when it was refused.
    int ValidateFocusedField();
    void ValidateCombo(const std::string& id, int index);
    void OnCheckboxClicked(const std::string& id, bool checked);
    void OnButtonClicked(const std::string& name, const std::string& id);
    void OnPostForm(const std::vector<std::pair<std::string, std::string>>& fields);
    void SetPostedFieldValue(const std::string& name, const std::string& value);
    // A collapsible-list link: each "|"-separated field reference checked
    // and committed, then the interview continues.
    void OnCollapsibleListClicked(const std::string& references);
    // The script that puts the fields' values back into the page (after
    // values changed outside it: the form window, another dialog).
    std::string RefreshFieldValuesScript() const;
    // The script that rebuilds the page's dynamic lists (kind 13) whose
    // entries no longer match their field's items; after every list choice.
    std::string RefreshDynamicListsScript() const;
    // The copies of a form of the page's module named by ":"-separated copy
    // numbers (up to the first empty one) go to the host's deletion; false
    // when none is named.
    bool DeleteForms(std::uint16_t formId, const std::string& copies);

    // --- aids ---
    int OnDetailsClicked(const std::string& id);
    void ShowFocusedFieldDetails();
    // `force`: the user asked by the field's menu; otherwise the popup
    // calendar's own setting decides.
    void ShowCalendar(const std::string& id, bool force = false);
    void HideCalendar();
    // A date picked in the popup calendar: the focused date field's new
    // entry, checked and stored like one the user typed.
    void SetFocusedDate(const std::string& date);
    // What the context menu of a page element offers: only a text input
    // of a field (menu kind 2) in the main view's interview window gets one.
    // editStatus: the browser's states of copy, cut, paste and undo (flag 2
    // enabled).
    FieldMenuState ContextMenuState(int menuKind, const HtmlBrowser::PageElement& element, bool isInterviewWindow,
                                    const std::array<int, 4>& editStatus) const;
    std::string OnProcessBookmark(const std::string& first, const std::string& second, const std::string& action);
    std::string ShowBookmark();

    // The fields the page on screen was built with: (module, form, copy, field).
    using FieldAddress = std::tuple<std::string, std::uint16_t, std::uint16_t, std::uint16_t>;
    const std::set<FieldAddress>& ShownFields() const { return shownFields_; }

private:
    void Commit(ICalcField& field, ICalcForm& copy, const FieldChangeNotice& extra);
    // A resolved field the page may write: one it was built with, not calculated.
    bool MayWrite(const std::string& id, const ResolvedField& target, const char* caller) const;
    void RecordShownFields(const std::string& markup);
    std::string ShownFieldsScript(const char* function,
                                  const std::function<std::string(ICalcForm&, ICalcField&)>& entry) const;
    void RecordRefundChange();
    // `text` checked and stored as the entry of the focused field `id`, the
    // page shown the stored value or the refusal; 0 when refused.
    int EnterFocusedValue(const std::string& id, const std::string& text);
    int ValidateOptions(ICalcField& field, bool federal) const;
    // `text` is what the page shows of the field's stored value masked (a
    // taxpayer number but for its last four digits), not the value itself.
    static bool IsStoredValueMasked(const ResolvedField& target, const std::string& text);

    CTaxModuleManager& host_;
    InterviewManager* interview_;
    IInterviewPageHost* pageHost_ = nullptr;
    QRMLPageHeader header_;
    Html::HtmlPageFile pageFile_;
    FormRec formRec_;
    std::string dataFrameName_;
    std::set<FieldAddress> shownFields_;
};
