/*
 * Turns the line items and note a user posts for one form field into records in the return's data
 * store, and builds the page that shows them again. BuildDetailsHtml writes numbered input names,
 * ReadDetailsPost gathers those names back into rows, and LinesFromPost makes records and a total
 * of the rows. SaveFromPost runs the whole path: limits and the override warning come first, then
 * the records are written, and last the total is entered as the field's value. The record methods
 * share the field pointer found in the constructor, from which their store keys are made.
 */
#include "forms/details/FieldDetails.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "forms/validation/FieldValidation.h"
#include "foundation/dates/TaxDate.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Forms {

namespace {

namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;

// A '+' the user typed is kept as this reference in the stored texts.
constexpr std::string_view kPlusReference = "&#43;";

// Goes through the C string, so the copy ends at the first NUL character.
std::string Text(const Tax::xstring& text) { return std::string(text.c_str()); }

// A stored text as the page shows it: the '+' reference undone, then escaped.
std::string Shown(const std::string& stored) { return Tax::HtmlEscape(StrReplacedAll(stored, kPlusReference, "+")); }

// A posted text as it is stored: '+' as its reference, cut to `limit` bytes
// without splitting a character.
std::string Stored(const std::string& posted, std::size_t limit)
{
    // The limit applies after the replacement, where each '+' takes five bytes.
    std::string text = StrReplacedAll(posted, "+", kPlusReference);
    if (text.size() > limit) {
        std::size_t length = limit;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it
        // stands before a first byte. With a limit of 3, "abé" is four bytes long and text[3] is
        // the second byte of "é"; length drops to 2 and "ab" is kept. The index is valid because
        // the text is longer than the limit here.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        text.resize(length);
    }
    return text;
}

// "txtDescr_12" with prefix "txtDescr_" gives 12; 0 for anything else.
int RowNumber(std::string_view name, std::string_view prefix)
{
    // The size test also refuses a bare prefix with no number after it.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return 0;
    const std::string_view digits = name.substr(prefix.size());
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole rest must be digits that fit an int: "12x", "-3", "0" and a number too large all
    // give 0, which the caller takes as "not this field".
    if (error != std::errc() || end != digits.data() + digits.size() || value <= 0)
        return 0;
    return value;
}

// The kinds whose value can be a sum of lines; SaveFromPost leaves the value of other kinds alone.
bool IsNumberKind(int kind) { return kind == FieldKind::Amount || kind == FieldKind::Integer; }

// The amount in the field's unit, saturating, not yet held to the limit.
std::int64_t ReadUnlimited(const std::string& text, int fieldKind)
{
    // Both kinds are parsed as money first; the integer division then drops the cents toward zero,
    // so "12.99" gives 1299 and then 12 for an integer field.
    const std::int64_t cents = ParseMoneyToCents(text.c_str());
    return fieldKind == FieldKind::Integer ? cents / 100 : cents;
}

// Lets LinesFromPost notice an amount that is too large before clamping hides it.
bool WithinLimit(std::int64_t value, int fieldKind)
{
    const std::int64_t limit = DetailsLimit(fieldKind);
    return value >= -limit && value <= limit;
}

}  // namespace

DetailsPost ReadDetailsPost(const HtmlBrowser::PostedFields& fields)
{
    DetailsPost post;
    // A field the page did not post reads as an empty text, the same as one left blank.
    const auto value = [&](const char* name) -> std::string {
        const auto it = fields.find(Tax::xstring(name));
        return it != fields.end() ? Text(it->second) : std::string();
    };
    const std::string command = value("cmdAction");
    const std::size_t amp = command.find('&');
    // Without a '&' amp is npos and the whole command becomes the action.
    post.action = command.substr(0, amp);
    // The page tells how many attachments are tied to the field after the
    // action ("/save&assocCount=2"), or as a field of its own.
    std::string count = value("assocCount");
    // A count inside the command wins over the separate field. When no further '&' follows, find
    // gives npos and the length stays larger than what is left, so substr runs to the end of the
    // command.
    if (amp != std::string::npos) {
        const std::string marker = "assocCount=";
        const std::size_t at = command.find(marker, amp);
        if (at != std::string::npos)
            count = command.substr(at + marker.size(), command.find('&', at) - at - marker.size());
    }
    // An empty count leaves the default of -1. A text that is not wholly a number, such as "2x",
    // or a negative one is also turned into -1, so 0 means the page really said zero.
    if (!count.empty()) {
        int n = 0;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), n);
        post.attachmentCount = error == std::errc() && end == count.data() + count.size() && n >= 0 ? n : -1;
    }
    post.note = value("txtNote");
    post.initialTotal = value("InitTotal");

    // The map gathers the separate inputs of one row under its number and sorts by value, so row
    // 10 follows row 9 although "txtDate_10" sorts before "txtDate_9" as text. Gaps cost nothing:
    // rows 1 and 5000 make two entries.
    std::map<int, DetailsPost::Row> rows;
    for (const auto& [name, text] : fields) {
        const std::string_view key(name.c_str());
        // RowNumber gives 0 for a name with another prefix, which makes the test false and passes
        // the name on to the next one; names that match none are ignored.
        if (const int n = RowNumber(key, "txtDate_"))
            rows[n].date = Text(text);
        else if (const int d = RowNumber(key, "txtDescr_"))
            rows[d].description = Text(text);
        else if (const int a = RowNumber(key, "txtAmount_"))
            rows[a].amount = Text(text);
        else if (const int i = RowNumber(key, "txtImported_"))
            rows[i].imported = Text(text) == "true" || Text(text) == "1";
    }
    // The row numbers have done their work once the order is fixed, so only the rows move on,
    // including blank ones that LinesFromPost drops later.
    for (auto& [number, row] : rows)
        post.rows.push_back(std::move(row));
    return post;
}

std::int64_t DetailsLimit(int fieldKind)
{
    // The engine's limit is in cents; dividing by 100 gives an integer field the same limit in
    // whole dollars.
    return fieldKind == FieldKind::Integer ? Tax::AmountMath::kAmountLimit / 100 : Tax::AmountMath::kAmountLimit;
}

std::int64_t ReadDetailsAmount(const std::string& text, int fieldKind)
{
    const std::int64_t limit = DetailsLimit(fieldKind);
    // Clamps silently, which suits a value that is merely compared, as SaveFromPost does with the
    // initial total. Typed lines go through ReadUnlimited instead, so that an excess is reported.
    return std::clamp<std::int64_t>(ReadUnlimited(text, fieldKind), -limit, limit);
}

std::string DetailsTotalText(std::int64_t total, int fieldKind)
{
    if (fieldKind == FieldKind::Integer)
        return std::to_string(total);
    const bool negative = total < 0;
    // The sign is taken off in unsigned arithmetic, because negating the smallest 64-bit value
    // would overflow. Keeping the sign apart also saves it for small amounts: -5 has magnitude 5,
    // so the dollars are 0, the cents are padded to "05" and the text is "-0.05".
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(total) : static_cast<std::uint64_t>(total);
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2)
        cents.insert(0, 1, '0');
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

PostedLines LinesFromPost(const DetailsPost& post, int fieldKind)
{
    // Lines in the order of their row numbers, empty rows left out, never
    // more than a record holds.
    PostedLines posted;
    const std::int64_t limit = DetailsLimit(fieldKind);
    for (const DetailsPost::Row& row : post.rows) {
        // The page fills up with blank rows, so these are normal. The imported mark alone does not
        // make a row count as filled.
        if (row.IsEmpty())
            continue;
        // Counts the lines kept, not the rows seen, so blank rows use up no room. Rows after the
        // last one that fits enter neither the record nor the total.
        if (posted.lines.size() >= static_cast<std::size_t>(FieldDetails::kMaxLines))
            break;
        LineItemDetails::Record line;
        // Day number 0 stands for "no date"; BuildDetailsHtml shows it as a blank input.
        line.date = row.date.empty() ? 0 : TaxDate(row.date.c_str()).GetDays();
        line.description = Stored(row.description, FieldDetails::kMaxDescription);
        // Read without the limit on purpose: after a clamp WithinLimit would always agree and the
        // excess would go unnoticed.
        const std::int64_t amount = row.amount.empty() ? 0 : ReadUnlimited(row.amount, fieldKind);
        posted.beyondLimit = posted.beyondLimit || !WithinLimit(amount, fieldKind);
        // The clamped amount keeps the record within range even though SaveFromPost refuses the
        // page once beyondLimit is set.
        line.amount = std::clamp<std::int64_t>(amount, -limit, limit);
        line.extra = row.imported ? 1 : 0;
        posted.total = Tax::AmountMath::Add(posted.total, line.amount);
        posted.lines.push_back(std::move(line));
    }
    // The sum needs its own check, since lines that each fit can still add up to too much.
    posted.beyondLimit = posted.beyondLimit || !WithinLimit(posted.total, fieldKind);
    return posted;
}

// Each step is looked up only when the one before it was found, so a missing module leaves the
// manager, copy and field null as well. A field id of 0 gives a copy without a field. The host is
// held by reference and must outlive this object.
FieldDetails::FieldDetails(CTaxModuleManager& host, const FormRec& field) : host_(host), address_(field)
{
    module_ = host_.GetModuleAt(field.moduleIndex);
    IFormManager* manager = module_ != nullptr ? module_->GetFormManager() : nullptr;
    copy_ = manager != nullptr ? manager->GetFormCopy(field.formId, field.copyNumber) : nullptr;
    field_ = copy_ != nullptr && field.fieldId != 0 ? copy_->GetField(field.fieldId) : nullptr;
}

Tax::DesktopDataManager* FieldDetails::Store() const { return host_.GetDataManager(); }

// The three keys differ in their prefix and come from the same field pointer. Callers test for an
// empty key before they go to the store.
std::string FieldDetails::DetailKey() const { return Text(CTaxAppObject::MakeFieldRecordKey("DL", field_)); }
std::string FieldDetails::NoteKey() const { return Text(CTaxAppObject::MakeFieldRecordKey("DN", field_)); }
std::string FieldDetails::ValuesKey() const { return Text(CTaxAppObject::MakeFieldRecordKey("FV", field_)); }

// Asks the store itself, not the field's HasDetails flag. One record is enough, so a field with
// just an "FV" record counts too, and DeleteDetails does not remove that one.
bool FieldDetails::HasDetails() const
{
    Tax::DesktopDataManager* store = Store();
    if (store == nullptr || field_ == nullptr)
        return false;
    for (const std::string& key : {DetailKey(), ValuesKey(), NoteKey()})
        if (!key.empty() && store->KeyExists(key.c_str()))
            return true;
    return false;
}

std::vector<LineItemDetails::Record> FieldDetails::ReadLines() const
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = DetailKey();
    std::vector<unsigned char> blob;
    // A result of 0 from GetData is treated like a missing record, so callers see an empty list in
    // either case and cannot tell the two apart.
    if (store == nullptr || key.empty() || !store->KeyExists(key.c_str()) || store->GetData(key.c_str(), blob) == 0)
        return {};
    LineItemDetails details;
    // A damaged record reads as no lines; the parser never reads past it.
    if (details.Parse(blob) != LineItemDetails::ParseResult::Ok)
        return {};
    return details.Records();
}

std::string FieldDetails::ReadNote() const
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = NoteKey();
    std::vector<unsigned char> blob;
    if (store == nullptr || key.empty() || !store->KeyExists(key.c_str()) || store->GetData(key.c_str(), blob) == 0)
        return {};
    // The note is kept as plain bytes without a header or terminator, exactly as StoreNote writes
    // them; the blob's size is the note's length.
    return std::string(blob.begin(), blob.end());
}

void FieldDetails::SetHasDetails(bool on)
{
    if (field_ != nullptr)
        field_->SetFlags(FieldFlag::HasDetails, on ? 1 : 0);
}

// Replaces the whole record, so the caller must pass all lines that should remain. An empty list
// still writes a record and sets the mark; SaveFromPost counts on DeleteDetails to undo that when
// nothing is left.
bool FieldDetails::StoreLines(const std::vector<LineItemDetails::Record>& lines)
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = DetailKey();
    if (store == nullptr || key.empty())
        return false;
    LineItemDetails details;
    // Stops at the first line the record does not take; lists from LinesFromPost are already held
    // to kMaxLines.
    for (const LineItemDetails::Record& line : lines)
        if (!details.Add(line))
            break;
    // The mark is set after SetData reports 1, so a failed write does not flag a field as having
    // details.
    if (store->SetData(key.c_str(), details.Build()) != 1)
        return false;
    SetHasDetails(true);
    return true;
}

// The text must already be in stored form, with '+' replaced and the length cut; SaveFromPost
// passes it through Stored first.
bool FieldDetails::StoreNote(const std::string& note)
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = NoteKey();
    if (store == nullptr || key.empty())
        return false;
    const std::vector<unsigned char> bytes(note.begin(), note.end());
    if (store->SetData(key.c_str(), bytes) != 1)
        return false;
    SetHasDetails(true);
    return true;
}

// The "FV" record stays, as this removes just what StoreLines and StoreNote write.
void FieldDetails::DeleteDetails()
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = DetailKey();
    if (store == nullptr || key.empty())
        return;
    store->DeleteData(key.c_str());
    store->DeleteData(NoteKey().c_str());
    SetHasDetails(false);
}

std::vector<LineItemDetails::Record> FieldDetails::TakeRows(bool skipImported)
{
    Tax::DesktopDataManager* store = Store();
    const std::string key = DetailKey();
    if (store == nullptr || key.empty() || !store->KeyExists(key.c_str()))
        return {};
    std::vector<LineItemDetails::Record> taken;
    // The lines must be read before the record is deleted below. With skipImported, lines whose
    // extra is 0, 1, 0 give back the first and third; the second goes with the record.
    for (const LineItemDetails::Record& line : ReadLines())
        if (!skipImported || line.extra == 0)
            taken.push_back(line);
    store->DeleteData(key.c_str());
    return taken;
}

std::string FieldDetails::BuildDetailsHtml(bool withTable, bool digitPattern) const
{
    // The leading space lets the attribute be appended straight after another one, and an empty
    // text leaves the tag unchanged.
    const std::string pattern = digitPattern ? " pattern=\"[0-9]*\"" : "";
    const int kind = field_ != nullptr ? field_->GetKind() : 0;
    const std::vector<LineItemDetails::Record> lines = ReadLines();
    std::string html = "<html><body>";
    if (withTable) {
        html += "<div class=\"details_table\" id=\"detailsDiv\"><table cellspacing=\"0\" class=\"details_table\" "
                "id=\"details_table\">";
        html += "<tr><th><a href=\"#\" onclick=\"sortDetails('Date');\" id=\"details-Date\">Date<span></span></a></th>"
                "<th><a href=\"#\" onclick=\"sortDetails('Descr');\" id=\"details-Descr\">Description<span></span></a>"
                "</th><th><a href=\"#\" onclick=\"sortDetails('Amount');\" id=\"details-Amount\">Amount<span></span>"
                "</a></th></tr>";
        // Writes one table row; a null line gives a blank one. The input names must keep the
        // prefixes that ReadDetailsPost looks for, or the typed values are lost on the way back.
        const auto row = [&](int n, const LineItemDetails::Record* line) {
            const std::string number = std::to_string(n);
            std::string date, imported, description, amount;
            if (line != nullptr) {
                date = line->date != 0 ? TaxDate(line->date).GetText() : std::string();
                // Written as "1" for an imported line, which ReadDetailsPost accepts beside
                // "true"; the empty value of a blank row reads as not imported.
                imported = std::to_string(line->extra);
                // Shown has already escaped the description, so it goes into the tag as it is,
                // while the date and amount are escaped where they are inserted.
                description = Shown(line->description);
                // An amount of zero is shown as a blank input. Otherwise the kind decides the
                // unit: 1250 is cents for an amount field but the plain number 1250 for the other
                // kinds.
                if (line->amount != 0 && field_ != nullptr) {
                    if (kind == FieldKind::Amount)
                        Misc::FormatCents(0, line->amount, amount);
                    else
                        amount = std::to_string(line->amount);
                }
            }
            html += "<tr id=\"body" + number + "\">";
            html += "<td><input name=\"txtDate_" + number + "\" class=\"details-field-date\" value=\"" +
                    Tax::HtmlEscape(date) + "\"" + pattern + " type=\"text\" size=\"12\" maxlength=\"10\" /></td>";
            html += "<td style=\"display:none\"><input type=\"hidden\" name=\"txtImported_" + number +
                    "\" value=\"" + imported + "\" /></td>";
            html += "<td id=\"txtDescr_" + number + "Row\"><input name=\"txtDescr_" + number +
                    "\" class=\"details-field-descr\" value=\"" + description +
                    "\" type=\"text\" size=\"82\" maxlength=\"80\" /></td>";
            html += "<td><input id=\"txtAmount_" + number + "\" name=\"txtAmount_" + number +
                    "\" class=\"details-field-amount\" value=\"" + Tax::HtmlEscape(amount) +
                    "\" type=\"text\" size=\"10\" maxlength=\"16\"" + pattern + " /></td>";
            html += "</tr>";
        };
        const int count = static_cast<int>(lines.size());
        for (int n = 1; n <= count; ++n)
            row(n, &lines[static_cast<std::size_t>(n - 1)]);
        // Fills the table up to kShownRows: 3 lines give blank rows 4 to 20, and 25 lines give
        // none. The posted nRows follows the same rule, 20 and 25 here.
        for (int n = count + 1; n <= kShownRows; ++n)
            row(n, nullptr);
        html += "</table></div>";
        html += "<input type=\"hidden\" id=\"nRows\" name=\"nRows\" value=\"" +
                std::to_string(std::max(count, kShownRows)) + "\">";
        // Has an id but no name, so the browser does not post it; it is there for the page's
        // script.
        html += "<input type=\"hidden\" id=\"maxLines\" value=\"" + std::to_string(kMaxLines) + "\">";
    }
    const std::string note = ReadNote();
    if (!note.empty())
        html += "<textarea id=\"details-comments\" rows=\"4\" cols=\"76\" name=\"txtNote\">" + Shown(note) +
                "</textarea>";
    // The attachments tied to the field come with the attachment manager.
    html += "<div id=\"navArea\"></div><div id=\"topLeftImageList\"></div></body></html>";
    return html;
}

bool FieldDetails::SaveFromPost(const DetailsPost& post, bool deleteWhenEmpty, bool& overrideAcknowledged,
                                IDetailsPrompts& prompts, IEntryServices& entry, IFieldStateServices& state)
{
    if (field_ == nullptr || copy_ == nullptr)
        return false;
    const int kind = field_->GetKind();
    // True for a calculated number field that is neither a default calculation nor overridden yet:
    // taking the lines' total would replace a computed value.
    const bool needsOverride = field_->HasFlag(FieldFlag::Calculated) != 0 &&
                               field_->HasFlag(FieldFlag::DefaultCalc | FieldFlag::Overridden) == 0 &&
                               IsNumberKind(kind);
    // The limit is checked before the override question, so a refused page neither stores anything
    // nor uses up the one warning.
    const PostedLines posted = LinesFromPost(post, kind);
    if (posted.beyondLimit) {
        prompts.ShowMessage(kDetailsBeyondLimitMessage);
        return false;
    }
    // The first save shows the warning, sets the dialog's flag and stops; saving again finds the
    // flag set and goes on. The flag is a reference because it has to last between the calls.
    if (needsOverride && !overrideAcknowledged) {
        prompts.ShowOverrideWarning();
        overrideAcknowledged = true;
        return false;
    }
    if (!needsOverride)
        entry.SetReturnModified();

    // Becomes true when a note was written or at least one line was posted; it decides below
    // whether the records may go and whether the override is turned on or off.
    bool stored = false;
    const std::string note = Stored(post.note, kMaxNote);
    if (!note.empty())
        stored = StoreNote(note);

    // The earlier lines are replaced whole (an empty record when none is
    // left); with nothing stored, the records go unless attachments are
    // still tied to the field.
    StoreLines(posted.lines);
    stored = stored || !posted.lines.empty();
    // Also removes the empty record just written by StoreLines and clears the mark it set.
    if (!stored && deleteWhenEmpty)
        DeleteDetails();

    // The value is entered only when the total differs from the one the page opened with. If
    // InitTotal is "12.50" and the lines are 1000 and 250 cents, both sides are 1250 and a change
    // of dates or descriptions leaves the field's value alone.
    if (IsNumberKind(kind) && ReadDetailsAmount(post.initialTotal, kind) != posted.total) {
        // The override goes on when something was stored and off when nothing was, so emptying the
        // details gives the field back to its calculation.
        if (field_->HasFlag(FieldFlag::Calculated) != 0 && field_->HasFlag(FieldFlag::DefaultCalc) == 0)
            SetFieldOverride(field_, stored, state);
        // The total goes in as text through the same validation as a typed entry, so it can be
        // refused with a message; false then keeps the dialog open.
        const EntryResult result = ValidateFieldInput(kind, DetailsTotalText(posted.total, kind), copy_, field_,
                                                      ValidateFlag::UserEntry, entry);
        if (!result.accepted) {
            prompts.ShowMessage(result.message);
            return false;
        }
    }
    return true;
}

}  // namespace Forms
