// The answers a page gives for the fields it shows, one way for the
// interview page (QRMLInterview) and the classic page (Classic::ClassicPage),
// which are thin adapters over it: fields found by element id or field
// reference, the value texts a page shows, the fields a page may write,
// entries checked and stored through the forms' one entry routine (a text
// by its field's kind, with range and format; a check box, option or pick
// list as a choice the field's kind allows), the keys of an input, the
// copies a copy list names for deletion and the bookmarks. Logic only: the
// view is reached through IInterviewPageHost. User-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "interview/pages/qrml/InterviewPageHost.h"
#include "modules/interface/FormRec.h"

class CTaxModuleManager;
class ICalcField;
class ICalcForm;
class InterviewManager;

// A form copy and one of its fields; either may be null.
struct ResolvedField {
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    explicit operator bool() const { return copy != nullptr && field != nullptr; }
};

class PageAnswers {
public:
    // The page's answer to a key refused by the input's mask.
    static constexpr const char* kKeyRefused = "error:Please enter the value as %s";

    // A field as a page names it: module name (upper case), form, copy, field.
    using FieldAddress = std::tuple<std::string, std::uint16_t, std::uint16_t, std::uint16_t>;

    // One key on an input's text: "BAK" and "DEL" (in place of the mask)
    // edit it, any other key goes through the field's mask.
    struct KeyEdit {
        enum Result { Accepted, MaxLength, Refused } result = Accepted;
        std::string text;
        int caret = 0;
    };

    // The copy numbers of a copy list's deletion: each part up to the first
    // empty one, a whole number 1 to 65535; other parts are passed over.
    struct CopyNumbers {
        std::vector<std::uint16_t> numbers;
        std::vector<std::string> passedOver;
    };

    PageAnswers(CTaxModuleManager& host, InterviewManager* interview);

    // Null: entries are stored without notices, nothing is asked or shown.
    void SetHost(IInterviewPageHost* host) { pageHost_ = host; }
    IInterviewPageHost* Host() const { return pageHost_; }

    // --- fields ---
    // An element id "<prefix>_<module>_<form>_<copy>_<field>".
    ResolvedField ResolveElementId(const std::string& id) const;
    // A field reference "Form.Field(row),copy" read as on a page of that form
    // copy: no copy part (or CURRENTCOPY) the page's own copy of that form,
    // else the n-th of the form's copies, or with `copyNumbers` copy n.
    ResolvedField ResolveFieldRef(const FormRec& page, const std::string& reference, bool copyNumbers = false) const;
    ResolvedField Resolve(const FieldAddress& address) const;
    FieldAddress AddressOf(const ResolvedField& target) const;
    // The field by module index, form, copy and field id; module 0 when the
    // copy's module is not loaded.
    FormRec FormRecOf(const ResolvedField& target) const;
    // "<module>_<form>_<copy>_<field>": an element id after its prefix, the
    // key of the field in the page's scripts.
    static std::string ElementKey(const FieldAddress& address);
    // The value as the page shows it (`display`: as printed, "$" and item
    // texts); a taxpayer number masked but for its last four digits.
    static std::string ValueText(ICalcForm* copy, ICalcField* field, bool display = false);
    static bool HasValue(const ResolvedField& target);
    // The value came over by a transfer (the prior year's return, a
    // converted file): it is stored back with the transfer marks.
    static bool IsConverted(const ResolvedField& target);
    // The user may type over the value without an override.
    static bool TakesEntries(ICalcField& field);
    // A date the user may pick in the popup calendar.
    static bool TakesCalendar(ICalcField& field);
    // "{items:[…],index:n}" of a dynamic list, as the pages rebuild it; empty
    // for a field of another kind.
    static std::string DynamicListScript(ICalcField& field);
    // The script of IInterviewPageHost::SetFieldText.
    static std::string FieldTextScript(const std::string& id, const std::string& text,
                                       const std::optional<std::string>& shown);

    // --- what the page may write ---
    void ClearShown() { shown_.clear(); }
    void Show(const FieldAddress& address) { shown_.insert(address); }
    const std::set<FieldAddress>& ShownFields() const { return shown_; }
    // The page may write the element's field: one the page was built with,
    // no calculated one; otherwise a log line naming `caller` (the page's
    // own qualified call).
    bool MayWrite(const std::string& id, const ResolvedField& target, const char* caller) const;

    // --- entries ---
    // The text an input is left with. Unedited it is only checked, by the
    // field's kind, range and format; edited it is stored when the page may
    // write the field (the view told, the refund change recorded). The text
    // the page shows of a stored taxpayer number, masked, is no entry.
    // Answers "value:<text shown>", the refusal to show, or nothing.
    // `edited` is cleared; `valid` follows the check.
    std::string LeaveInput(const std::string& id, const ResolvedField& target, const std::string& text, bool& edited,
                           bool& valid, const char* caller);
    // A check box or option the user clicked (a box of a copy list's
    // deletion aside), a choice made in a pick list, a page button pressed
    // (its field checked, its question opened on the page's copy): each
    // written only where the page may write (MayWrite).
    void Check(const std::string& id, const ResolvedField& target, bool checked, const char* caller);
    void Choose(const std::string& id, const ResolvedField& target, int index, const char* caller);
    void PressButton(const std::string& buttonName, const std::string& id, const ResolvedField& target,
                     const FormRec& page, const char* caller);

    // The stores under those calls, for a caller that has asked MayWrite
    // itself (a post) or writes fields no page lists (a collapsible-list
    // link). Each store tells the view (FieldChanged) and records the
    // question's refund change; each refusal is logged with `caller`.
    // A text stored as the user's entry (a posted value) by the field's kind;
    // check boxes, options and lists take none.
    Forms::EntryResult EnterText(const std::string& id, const ResolvedField& target, const std::string& text,
                                 const char* caller);
    // A check box or option set or cleared (selected in its group when
    // set); over a field of another kind "1" or "0" is an entry of that
    // kind. False when refused (logged).
    bool EnterCheck(const std::string& id, const ResolvedField& target, bool checked, const char* caller);
    // The bank account's "Verified" box just ticked: its numbers are the
    // return's first bank input, unless one was kept before.
    void RecordBankAccountVerified(const ResolvedField& target);
    // A pick list's choice by index, -1 none (no user entry). The same
    // choice again stores nothing; one outside the list is refused.
    bool EnterChoice(const std::string& id, const ResolvedField& target, int index, const char* caller);
    // A pick list's choice by its item's text (any case), "None Selected"
    // none, as a posted list names it.
    bool EnterChoiceText(const std::string& id, const ResolvedField& target, const std::string& text,
                         const char* caller);
    // A collapsible-list link: each '|'-separated field reference, read on
    // the page's copy, checked as a click would; then the interview goes on.
    // A reference to no field is logged and passed over.
    void CheckListLink(const FormRec& page, const std::string& references, bool copyNumbers, const char* caller);

    // --- keys ---
    static KeyEdit EditForKey(ICalcField* field, const std::string& key, const std::string& text, int maxLength,
                              const std::string& mask, int start, int end);
    // The page's answer to a key edit: "<caret>:<text>", "maxlength:<text>"
    // or the refusal with the mask.
    static std::string KeyEditAnswer(const KeyEdit& edit, const std::string& text, const std::string& mask);
    // One key on the field's input: edited, the calendar closed on a
    // refusal; nothing is stored and the view is not told.
    std::string AnswerKey(const ResolvedField& target, const std::string& key, const std::string& text,
                          int maxLength, const std::string& mask, int start, int end);

    // --- copies ---
    static CopyNumbers ReadCopyNumbers(const std::string& copies);
    // The copies of a form of the page's module (the federal one without a
    // page) named by `copies` go to the host's deletion; false when none.
    bool DeleteCopies(const FormRec& page, std::uint16_t formId, const std::string& copies, const char* caller);

    // --- bookmarks ---
    // Action 1 adds, 2 removes by name, 3 follows, 4 removes by slot.
    std::string ProcessBookmark(const std::string& first, const std::string& second, const std::string& action);
    std::string BookmarkList();

private:
    // The question of a page button "<name>:<script>_<question>" opened on
    // the page's form copy; nothing without one.
    void OpenButtonQuestion(const std::string& buttonName, const FormRec& page);
    Forms::IEntryServices& EntryServices();
    int EntryOptions(const ResolvedField& target) const;
    void TellChanged(const ResolvedField& target, const char* text, int listChoice);
    void RecordRefundChange();
    // The text would overwrite the donation assistant's value and the user
    // said no to that: the field keeps it.
    bool KeepsDonationValue(const ResolvedField& target, const std::string& text);
    Forms::EntryResult StoreText(const ResolvedField& target, const std::string& text);

    CTaxModuleManager& host_;
    InterviewManager* interview_;
    IInterviewPageHost* pageHost_ = nullptr;
    Forms::NullEntryServices quiet_;
    std::set<FieldAddress> shown_;
};
