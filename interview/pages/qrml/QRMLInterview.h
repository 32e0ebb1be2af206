// The page model of the interview: turns a question's mark-up into the page
// the user answers (the mark-up driver's output in the fixed page shell with
// the page header's hidden inputs), writes it for the interview browser's
// hidden frame, and answers the page's calls through the pages' shared
// answers (PageAnswers): element ids and field references resolved to
// fields of form copies, keys checked, values and choices stored through
// the forms' one entry routine, page posts with Continue and Back, and the
// aids around a field (details, calendar, context menu, bookmarks). Logic
// only: the view and its browser are reached through IInterviewPageHost.
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "html/browser/HtmlPageFile.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/pages/qrml/PageAnswers.h"
#include "interview/pages/qrml/QRMLPageHeader.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class InterviewManager;
struct stQuestion;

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
    static constexpr const char* kDonationQuestion =
        "If you have entered this value using Dudivozi Rodizozid and you change it here, this will overwrite the "
        "Dudivozi Rodizozid value. Are you sure you want to modify this value?";

    QRMLInterview(CTaxModuleManager& host, InterviewManager* interview);
    virtual ~QRMLInterview();
    QRMLInterview(const QRMLInterview&) = delete;
    QRMLInterview& operator=(const QRMLInterview&) = delete;

    // The view and browser the page answers through; null: none (the page
    // then is built but not written, and calls change nothing).
    void SetHost(IInterviewPageHost* host)
    {
        pageHost_ = host;
        answers_.SetHost(host);
    }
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
    // The page as last written into that file (res: addresses with '#' as
    // "%23"); empty before.
    const std::string& WrittenPage() const { return pageFile_.GetText(); }

    const FormRec& CurrentFormRec() const { return formRec_; }

    // --- field access ---
    ResolvedField ResolveElementId(const std::string& id) const { return answers_.ResolveElementId(id); }
    // A field reference read as on the page's form copy.
    ResolvedField ResolveFieldRef(const std::string& reference) const
    {
        return answers_.ResolveFieldRef(formRec_, reference);
    }
    ICalcField* GetFocusedField() const;
    // The page's display-group test: the referenced field holds a value.
    bool DITest(const std::string& reference) const { return PageAnswers::HasValue(ResolveFieldRef(reference)); }

    // --- answers ---
    std::string OnFieldFocus(const std::string& id);
    std::string ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                 int maxLength, const std::string& mask, int start, int end);
    // The keys the page has asked about, counted from construction: the page
    // types the keys the filter always takes as typed itself once the
    // field is edited.
    int KeysAsked() const { return keysAsked_; }
    std::string ValidateFieldValue(const std::string& id, const std::string& text);
    // The focused field's value checked and stored; 0 (the message shown
    // beside it) when it was refused.
    int ValidateFocusedField();
    void ValidateCombo(const std::string& id, int index);
    void OnCheckboxClicked(const std::string& id, bool checked);
    void OnButtonClicked(const std::string& name, const std::string& id);
    // A posted form: each field's value stored by its control (check box,
    // option group, list, text), then "hidaction" Continue (sent) or Back
    // (posted); a refused value keeps the page with its message shown.
    void OnPostForm(const std::vector<std::pair<std::string, std::string>>& fields);
    // False when a value typed was refused (its message shown beside its
    // input); a check or choice its field refuses is logged.
    bool SetPostedFieldValue(const std::string& name, const std::string& value);
    // A collapsible-list link: each "|"-separated field reference checked
    // and committed, then the interview continues.
    void OnCollapsibleListClicked(const std::string& references);
    // The script that puts the fields' values back into the page (after
    // values changed outside it: the form window, another dialog).
    // `afterLoad`: the values the page could not show as it was built, put
    // in once it has loaded; a control the user changed by then keeps it.
    std::string RefreshFieldValuesScript(bool afterLoad = false) const;
    // The script that rebuilds the page's dynamic lists (kind 13) whose
    // entries no longer match their field's items; after every list choice.
    std::string RefreshDynamicListsScript(bool afterLoad = false) const;
    // The copies of a form of the page's module named by ":"-separated copy
    // numbers (up to the first empty one) go to the host's deletion; false
    // when none is named.
    bool DeleteForms(std::uint16_t formId, const std::string& copies);

    // --- aids ---
    int OnDetailsClicked(const std::string& id);
    void ShowFocusedFieldDetails();
    // The page's field that took the focus last; empty on a new page.
    const std::string& LastFocusedId() const { return focusedId_; }
    // The field of a page element that takes line-item details (an amount
    // or a whole number typed into a box); no form id for any other.
    FormRec DetailsFieldOf(const std::string& id) const;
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
    std::string OnProcessBookmark(const std::string& first, const std::string& second, const std::string& action)
    {
        return answers_.ProcessBookmark(first, second, action);
    }
    std::string ShowBookmark() { return answers_.BookmarkList(); }

    // The fields the page on screen was built with.
    const std::set<PageAnswers::FieldAddress>& ShownFields() const { return answers_.ShownFields(); }

private:
    void RecordShownFields(const std::string& markup);
    std::string ShownFieldsScript(const char* function, bool afterLoad,
                                  const std::function<std::string(ICalcForm&, ICalcField&)>& entry) const;
    // `text` checked and stored as the entry of the focused field `id`, the
    // page shown the stored value or the refusal; 0 when refused.
    int EnterFocusedValue(const std::string& id, const std::string& text);
    void ShowRefusal(const std::string& id, const std::string& message);

    CTaxModuleManager& host_;
    InterviewManager* interview_;
    IInterviewPageHost* pageHost_ = nullptr;
    PageAnswers answers_;
    QRMLPageHeader header_;
    Html::HtmlPageFile pageFile_;
    FormRec formRec_;
    std::string dataFrameName_;
    int keysAsked_ = 0;
    // The page's element that took the focus last (this page's).
    std::string focusedId_;
};
