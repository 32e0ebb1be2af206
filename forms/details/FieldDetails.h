#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "forms/overrides/OverrideRules.h"
#include "forms/validation/FieldValidation.h"
#include "html/browser/PostedForm.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/interface/FormRec.h"

class CTaxModule;
class CTaxModuleManager;
class ICalcField;
class ICalcForm;
namespace Tax {
class DesktopDataManager;
}

namespace Forms {

// Said when the lines of a page, or one of them, go beyond the largest
// amount a field holds; nothing of the page is saved and it stays open.
inline constexpr const char* kDetailsBeyondLimitMessage =
    "These lines add up to more than this field can hold (99,999,999,999.99, or 99,999,999,999 for a whole "
    "number). Please correct the amounts.";

// What the details page posted, read field by field (the browser layer has
// split the body before decoding). Rows are taken by the numbers their names
// carry, in order; the count the page posts is never trusted for sizes.
struct DetailsPost {
    struct Row {
        std::string date;
        std::string description;
        std::string amount;
        bool imported = false;
        bool IsEmpty() const { return date.empty() && description.empty() && amount.empty(); }
    };
    // "/save", "/closeDetails", "/Help" (the part of cmdAction before '&').
    std::string action;
    // Attachments tied to the field, as the page counts them; -1 when it
    // did not say.
    int attachmentCount = -1;
    std::string note;
    std::string initialTotal;
    std::vector<Row> rows;
};
DetailsPost ReadDetailsPost(const HtmlBrowser::PostedFields& fields);

// The largest line or total of lines, either sign, in the field's unit: the
// engine's amount limit in cents for an amount field, the same limit in whole
// dollars (99,999,999,999) for an integer field.
std::int64_t DetailsLimit(int fieldKind);
// An amount text of the page as the field's kind reads it: money ("12.5"
// is 1250 cents, "1,234" 123400) for amounts, whole numbers for integers;
// held inside DetailsLimit.
std::int64_t ReadDetailsAmount(const std::string& text, int fieldKind);
// The field's new value text: cents as "-7.05" for amounts, the number for
// integers.
std::string DetailsTotalText(std::int64_t total, int fieldKind);

// The lines a posted page stores: non-empty rows in the order of their
// numbers, at most a record's worth, texts as stored, amounts by the
// field's kind and held inside DetailsLimit.
struct PostedLines {
    std::vector<LineItemDetails::Record> lines;
    // Their sum in the field's unit (saturating).
    std::int64_t total = 0;
    // A typed amount or the total lies beyond DetailsLimit: the page is
    // refused whole (kDetailsBeyondLimitMessage), never saved cut down.
    bool beyondLimit = false;
};
PostedLines LinesFromPost(const DetailsPost& post, int fieldKind);

// What saving details asks of the user: the override warning the first time
// a calculated field would take the lines' total, and a refused total.
class IDetailsPrompts {
public:
    virtual ~IDetailsPrompts() = default;
    virtual void ShowOverrideWarning() = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

// The line-item details of one field of the open return: lines ("DL_"),
// note ("DN_"), the has-details mark, the details page and a posted page
// saved back. Built on the stack for one field; the records' layout and
// keys are the callback object's (LineItemDetails, MakeFieldRecordKey).
class FieldDetails {
public:
    static constexpr int kMaxLines = static_cast<int>(LineItemDetails::MaxRecords);
    static constexpr std::size_t kMaxDescription = LineItemDetails::DescriptionSize - 1;
    static constexpr std::size_t kMaxNote = 2048;
    static constexpr int kShownRows = 20;

    // field: the copy's address with the field id in its fourth value.
    FieldDetails(CTaxModuleManager& host, const FormRec& field);

    // Module, copy and field of the address; null when any is missing.
    ICalcField* Field() const { return field_; }
    ICalcForm* Copy() const { return copy_; }
    // "DL_…"/"DN_…"/"FV_…" of the field; empty when it cannot be found.
    std::string DetailKey() const;
    std::string NoteKey() const;
    std::string ValuesKey() const;
    // Any of the three records is in the return.
    bool HasDetails() const;

    // The stored lines (none for a missing, empty or damaged record) and
    // note.
    std::vector<LineItemDetails::Record> ReadLines() const;
    std::string ReadNote() const;

    // Writes the lines (at most kMaxLines) and sets the has-details mark.
    bool StoreLines(const std::vector<LineItemDetails::Record>& lines);
    bool StoreNote(const std::string& note);
    // Removes lines and note and clears the mark.
    void DeleteDetails();
    void SetHasDetails(bool on);
    // Takes the lines out (leaving imported ones out when asked); the note
    // stays.
    std::vector<LineItemDetails::Record> TakeRows(bool skipImported);

    // The frame page of the details dialog: the lines table (amount and
    // integer fields), the row count, the note, the attachment lists. Every
    // text from the return is escaped.
    std::string BuildDetailsHtml(bool withTable, bool digitPattern) const;

    // Saves a posted page: true when saved (the dialog may close). Lines
    // beyond the limit are refused with kDetailsBeyondLimitMessage before
    // anything is stored. The override warning is shown once per dialog
    // (overrideAcknowledged is the dialog's flag); a refused total shows its
    // message; each keeps the dialog open. deleteWhenEmpty: no line and no
    // note remove the records.
    bool SaveFromPost(const DetailsPost& post, bool deleteWhenEmpty, bool& overrideAcknowledged,
                      IDetailsPrompts& prompts, IEntryServices& entry, IFieldStateServices& state);

private:
    Tax::DesktopDataManager* Store() const;

    CTaxModuleManager& host_;
    FormRec address_;
    CTaxModule* module_ = nullptr;
    ICalcForm* copy_ = nullptr;
    ICalcField* field_ = nullptr;
};

}  // namespace Forms
