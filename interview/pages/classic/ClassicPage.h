// The answers of a classic page: a page whose inputs carry field references
// ("Form.Field(row),copy") as their ids and are bound to fields of the
// page's form copy. Focus reports, key checks, values, check boxes, lists
// and dynamic lists, collapsible-list links and page buttons, the per-field
// tests the page script asks, copies deleted and bookmarks, all answered
// through the pages' shared answers (PageAnswers) as on an interview page;
// what is the classic page's own is its field references, its validity and
// modified flags and its dialog's context menu. Logic only: the browser and
// its parent are reached through IInterviewPageHost. User-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "interview/pages/classic/ClassicPageBuilder.h"
#include "interview/pages/qrml/InterviewPageHost.h"
#include "interview/pages/qrml/PageAnswers.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class InterviewManager;

namespace Classic {

// The context menu of a field input on a classic page: what each item of
// the Edit menu offers.
struct ClassicMenuState {
    bool show = false;
    bool supportingEnabled = true, overrideEnabled = true, clearOverrideEnabled = true;
    bool estimateEnabled = true, estimateChecked = false, clearEstimatesEnabled = true;
    bool detailsEnabled = true;
    bool copyEnabled = true, cutEnabled = true, pasteEnabled = true;
    bool calendarEnabled = false;
    std::string calendarText = "S&how Calendar";
};

class ClassicPage {
public:
    // The browsers that show classic pages: the interview window and a
    // dialog's browser.
    static constexpr int kInterviewWindowId = 373;
    static constexpr int kDialogBrowserId = 371;

    ClassicPage(CTaxModuleManager& host, InterviewManager* interview);

    void SetHost(IInterviewPageHost* host)
    {
        pageHost_ = host;
        answers_.SetHost(host);
    }
    IInterviewPageHost* Host() const { return pageHost_; }

    // The page's form copy (module index, form, copy) and, fourth, the field
    // that last took focus on that form.
    FormRec& FieldRef() { return fieldRef_; }
    const FormRec& FieldRef() const { return fieldRef_; }
    void SetCopyNumbers(bool on) { copyNumbers_ = on; }
    bool CopyNumbers() const { return copyNumbers_; }
    void SetInterview(bool on) { interviewPage_ = on; }
    bool IsInterview() const { return interviewPage_; }
    bool IsValid() const { return valid_; }
    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }

    // Builds the page for a form copy (stored as the page's field
    // reference); the display values wait in PendingValues.
    BuiltPage Build(std::string_view body, const FormRec& formRec, const PageQuestion* question,
                    PageSettings settings);
    const std::map<std::string, std::string>& PendingValues() const { return pending_; }

    // --- fields ---
    ResolvedField ResolveFieldRef(const std::string& id) const;

    // --- entries ---
    std::string OnFocus(const std::string& id);
    std::string ValidateFieldValue(const std::string& id, const std::string& value);
    std::string ValidateKeyPress(const std::string& id, const std::string& key, const std::string& text,
                                 int maxLength, const std::string& mask, int start, int end);
    void OnCheckboxClicked(const std::string& id, bool checked);
    // Checks each '|'-separated field and has the parent continue.
    void OnCollapsibleListClicked(const std::string& references);
    // The field and question side of a page button (the browser reports the
    // button itself).
    void OnButtonClicked(const std::string& name, const std::string& id);

    // --- lists ---
    void ValidateCombo(const std::string& id, int choice);
    // The script that rebuilds the page's dynamic lists whose options no
    // longer match their field's items (texts compared trimmed).
    std::string RefreshDynamicListsScript() const;
    // The script that writes the pending display values into the page.
    std::string PendingValuesScript() const;
    std::string GetDropdownLong(const std::string& id) const;

    // --- per-field tests ---
    bool FieldHasDetails(const std::string& id) const;
    bool FieldFromVellumgate(const std::string& id) const;
    bool DITest(const std::string& reference) const;

    // --- page services ---
    // The copies to delete (form of the page's module, ':'-separated copy
    // numbers up to the first empty one); none named: nothing happens.
    bool DeleteForms(std::uint16_t formId, const std::string& copies);
    ClassicMenuState ContextMenuState(int menuKind, int controlId, const HtmlBrowser::PageElement& element,
                                      const int editStatus[3]) const;
    std::string ShowBookmark();
    std::string OnProcessBookmark(const std::string& first, const std::string& second, const std::string& action);

private:
    CTaxModuleManager& host_;
    IInterviewPageHost* pageHost_ = nullptr;
    PageAnswers answers_;
    FormRec fieldRef_;
    std::map<std::string, std::string> pending_;
    // The ids of the page's dynamic lists.
    std::vector<std::string> dynamicIds_;
    // The ids of the page's text inputs.
    std::vector<std::string> textIds_;
    bool valid_ = true;
    bool modified_ = false;
    bool copyNumbers_ = false;
    bool interviewPage_ = false;
};

}  // namespace Classic
