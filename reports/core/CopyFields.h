// A form copy's values read by field name, the way the return's reports read
// them: a field the form does not have reads as an empty text, no value and
// 0, and `Has` says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ICalcField;
class ICalcForm;
class IFormManager;

namespace Reports {

// The field ids and form names of one build. A module finds a field by name
// by walking its form's fields, and a report reads the same few fields of
// hundreds of copies: each name of each form is looked up once. A name is
// known by its address, so each must stay as it is while the ids live (a
// literal, or a text the build keeps unchanged); the same name at another
// address is only looked up once more.
class FieldIds {
public:
    std::uint16_t Of(IFormManager& forms, std::uint16_t formId, const char* name, std::uint16_t row);
    const std::string& FormName(IFormManager& forms, std::uint16_t formId);

private:
    struct Id {
        const IFormManager* forms = nullptr;
        std::uint16_t formId = 0;
        std::uint16_t row = 0;
        const char* name = nullptr;  // null: a free slot
        std::uint16_t id = 0;
    };
    struct Name {
        const IFormManager* forms;
        std::uint16_t formId;
        std::string name;
    };
    static std::size_t Slot(const char* name, std::uint16_t formId, std::uint16_t row, std::size_t mask);
    void Grow();

    // Open addressing by the name's address, form and row; a power of two
    // in size, at most half full.
    std::vector<Id> ids;
    std::size_t used = 0;
    std::vector<Name> names;
};

class CopyFields {
public:
    // The copy may be null: everything then reads as missing. With `ids` the
    // look-ups go through the build's ids, which must outlive this.
    explicit CopyFields(ICalcForm* copy, FieldIds* ids = nullptr);

    ICalcForm* Copy() const { return copy; }
    std::uint16_t FormId() const { return formId; }
    std::uint16_t Number() const;
    // The form's name as its module spells it.
    std::string FormName() const;

    // Whether the form has the field (at that row).
    bool Has(const char* field, std::uint16_t row = 0) const;
    // At most buffer - 1 characters, as the reports' buffers hold (128 for
    // most, 255 for the K-1 and basis reports).
    std::string Text(const char* field, std::uint16_t row = 0, std::size_t buffer = 128) const;
    // The same text escaped for the page at the end of `out`, `empty` for
    // none (ReportText).
    void AppendText(std::string& out, const char* field, const char* empty, std::uint16_t row = 0,
                    std::size_t buffer = 128) const;
    std::int64_t Amount(const char* field, std::uint16_t row = 0) const;
    // The amount when the form has the field (Has), with one look-up.
    std::optional<std::int64_t> AmountIfAny(const char* field, std::uint16_t row = 0) const;
    std::int32_t Date(const char* field, std::uint16_t row = 0) const;
    double Float(const char* field, std::uint16_t row = 0) const;
    bool HasValue(const char* field, std::uint16_t row = 0) const;

    // Reads by a field id found once for many copies of one form (Id, or the
    // form manager's GetFieldId); id 0 reads as missing, as above.
    std::uint16_t Id(const char* field, std::uint16_t row = 0) const { return FieldId(field, row); }
    std::string TextById(std::uint16_t id, std::size_t buffer = 128) const;
    // The same text (buffer 128) read into the caller's `into`, for a cell
    // written at once: no string is made. Valid while `into` holds it.
    struct TextBuffer {
        char text[128];
    };
    std::string_view ViewById(std::uint16_t id, TextBuffer& into) const;
    // Whether that text begins with `c` (not '\0'): only its first byte is
    // looked at.
    bool StartsWithById(std::uint16_t id, char c) const;
    std::int64_t AmountById(std::uint16_t id) const;
    std::int32_t DateById(std::uint16_t id) const;

private:
    std::uint16_t FieldId(const char* field, std::uint16_t row) const;
    ICalcField* Field(const char* field, std::uint16_t row) const;

    ICalcForm* copy = nullptr;
    IFormManager* forms = nullptr;
    std::uint16_t formId = 0;
    FieldIds* ids = nullptr;
};

// Texts read from copies for rows that are sorted before they are written:
// kept one after the other in one string, each ended by a '\0', so a row
// holds two numbers for a text and costs no allocation.
struct TextSpan {
    std::uint32_t at = 0;
    std::uint32_t length = 0;
};

class Texts {
public:
    // The field's text as CopyFields::Text reads it (at most buffer - 1
    // characters); a missing field (id 0) reads as empty.
    TextSpan Read(ICalcForm* copy, std::uint16_t fieldId, std::size_t buffer = 128);
    std::string_view View(TextSpan span) const { return {store.data() + span.at, span.length}; }
    // Valid until the next Read.
    const char* CString(TextSpan span) const { return store.data() + span.at; }
    // Room for `bytes` more.
    void Reserve(std::size_t bytes) { store.reserve(store.size() + bytes); }

private:
    std::string store;
};

// The copy a row is grouped under, read once: whether there is one, its form
// id and copy number.
struct GroupCopy {
    bool present = false;
    std::uint16_t formId = 0;
    std::uint16_t number = 0;

    static GroupCopy Of(ICalcForm* copy);
};

// The reports' order of two rows by the copies they are grouped under: 1
// when the first has none or comes after the second (greater form id, then
// copy number), -1 when only the second has none or it comes before, 0 for
// the same group copy.
inline int CompareGroupCopies(const GroupCopy& first, const GroupCopy& second)
{
    if (!first.present)
        return 1;
    if (!second.present)
        return -1;
    if (first.formId > second.formId || (first.formId == second.formId && first.number > second.number))
        return 1;
    return first.formId == second.formId && first.number == second.number ? 0 : -1;
}
int CompareGroupCopies(ICalcForm* first, ICalcForm* second);

}  // namespace Reports
