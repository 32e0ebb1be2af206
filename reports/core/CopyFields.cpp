/*
 * Reads the fields of one form copy for the reports: a field name and row become a numeric id, the
 * copy turns the id into a field, and the text, amount, date or float is taken from that.
 * CopyFields does these steps, through a FieldIds cache when it is given one and by asking the
 * form manager each time when not. A missing copy, id or field gives an empty or zero result.
 * Texts gathers many field texts into one string and hands out their positions, and GroupCopy
 * reduces a copy to plain values for comparing.
 */
#include "reports/core/CopyFields.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "reports/core/ReportCells.h"

namespace Reports {

namespace {

// The largest text buffer a report reads into on the stack.
constexpr std::size_t kStackText = 256;

std::string FormNameOf(IFormManager& forms, std::uint16_t formId)
{
    char buffer[256] = {};
    forms.GetFormName(buffer, sizeof buffer, formId);
    // Ends a name that filled the whole buffer, so at most 255 characters are kept; an unwritten
    // buffer gives an empty name.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// The field's text into `text` (`buffer` characters); its length.
std::size_t ReadField(ICalcField* field, char* text, std::size_t buffer)
{
    // Zeroed first, as a module may fill the buffer without ending it. The
    // reports' usual size by eight wide stores: the compiler's own inline
    // zeroing is a string instruction slow to start.
    if (buffer == 128) {
#if defined(__SSE2__)
        // Eight stores of 16 bytes cover the 128; the unaligned form is needed because a char
        // buffer promises no 16-byte alignment.
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 16), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 32), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 48), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 64), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 80), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 96), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 112), zero);
#else
        std::memset(text, 0, 128);
#endif
    } else {
        std::memset(text, 0, buffer);
    }
    const std::int32_t said = field->GetText(text, static_cast<std::uint32_t>(buffer));
    // Cuts a text that filled the buffer and guarantees that the scans below stop. It needs a
    // buffer of at least one character, which the callers ensure.
    text[buffer - 1] = '\0';
    // Where the module ended the text at the length it gave, the text is
    // that long unless a '\0' stands inside it: the few bytes are looked at
    // one by one, which is quicker than a wide scan of bytes just written.
    if (said >= 0 && static_cast<std::size_t>(said) < buffer && text[said] == '\0') {
        // A given length of 5 over "AB", '\0', "CD", '\0' passes the test above, yet the text
        // counts as 2 long.
        const auto end = static_cast<std::size_t>(said);
        std::size_t length = 0;
        while (length < end && text[length] != '\0')
            ++length;
        return length;
    }
    // Reached when the given length is negative, too large or not at an end: 3 for "ABCDE" is
    // ignored and 5 returned.
    return std::strlen(text);
}

}  // namespace

// Hashes the address of the name, not its letters, so equal text at another address gets its own
// entry. The mask must be a power of two less one; collisions only cost extra steps, as Of
// compares the full key.
std::size_t FieldIds::Slot(const char* name, std::uint16_t formId, std::uint16_t row, std::size_t mask)
{
    const auto address = reinterpret_cast<std::uintptr_t>(name);
    return ((address >> 3) ^ (address >> 11) ^ (std::size_t{formId} * 31u) ^ row) & mask;
}

void FieldIds::Grow()
{
    std::vector<Id> old = std::move(ids);
    // Sizes run 64, 128, 256 and so on, staying powers of two as the mask requires.
    ids.assign(old.empty() ? 64 : old.size() * 2, Id{});
    const std::size_t mask = ids.size() - 1;
    for (const Id& entry : old) {
        if (entry.name == nullptr)
            continue;
        // The mask has changed, so each place is worked out anew. The old entries are distinct, so
        // the first free slot will do without comparing keys.
        std::size_t slot = Slot(entry.name, entry.formId, entry.row, mask);
        while (ids[slot].name != nullptr)
            slot = (slot + 1) & mask;
        ids[slot] = entry;
    }
}

// An id of 0 is cached too, so a field the form lacks is asked for only once. The name must not be
// null, which marks a free slot, and its address must go on meaning the same text while the cache
// is used.
std::uint16_t FieldIds::Of(IFormManager& forms, std::uint16_t formId, const char* name, std::uint16_t row)
{
    // Keeps the table at most half full: with 64 slots, 32 entries fit and the next call doubles
    // it. This also gives an empty table its first slots before the mask is taken, and leaves a
    // free slot to end the search below.
    if (2 * (used + 1) > ids.size())
        Grow();
    const std::size_t mask = ids.size() - 1;
    std::size_t slot = Slot(name, formId, row, mask);
    for (;; slot = (slot + 1) & mask) {
        Id& entry = ids[slot];
        if (entry.name == nullptr)
            break;
        if (entry.name == name && entry.formId == formId && entry.row == row && entry.forms == &forms)
            return entry.id;
    }
    ids[slot] = {&forms, formId, row, name, forms.GetFieldId(formId, name, row)};
    ++used;
    return ids[slot].id;
}

const std::string& FieldIds::FormName(IFormManager& forms, std::uint16_t formId)
{
    for (const Name& entry : names)
        if (entry.formId == formId && entry.forms == &forms)
            return entry.name;
    names.push_back({&forms, formId, FormNameOf(forms, formId)});
    return names.back().name;
}

// Both pointers are kept as given, so the copy and the cache must outlive the reader. The manager
// and form id are fetched once here for the later lookups.
CopyFields::CopyFields(ICalcForm* copy_, FieldIds* ids_) : copy(copy_), ids(ids_)
{
    if (copy != nullptr) {
        forms = copy->GetFormManager();
        formId = copy->GetFormId();
    }
}

std::uint16_t CopyFields::Number() const
{
    return copy != nullptr ? copy->GetCopyNumber() : 0;
}

std::string CopyFields::FormName() const
{
    if (forms == nullptr)
        return {};
    return ids != nullptr ? ids->FormName(*forms, formId) : FormNameOf(*forms, formId);
}

std::uint16_t CopyFields::FieldId(const char* field, std::uint16_t row) const
{
    if (forms == nullptr)
        return 0;
    return ids != nullptr ? ids->Of(*forms, formId, field, row) : forms->GetFieldId(formId, field, row);
}

ICalcField* CopyFields::Field(const char* field, std::uint16_t row) const
{
    const std::uint16_t id = FieldId(field, row);
    // A nonzero id needs a form manager, which the constructor takes only from a copy that is not
    // null, so the copy is not tested again.
    return id != 0 ? copy->GetField(id) : nullptr;
}

bool CopyFields::Has(const char* field, std::uint16_t row) const
{
    // Tells whether the form knows the field, not whether it is filled in; HasValue answers that.
    return FieldId(field, row) != 0;
}

std::string CopyFields::Text(const char* field, std::uint16_t row, std::size_t buffer) const
{
    return TextById(FieldId(field, row), buffer);
}

std::string CopyFields::TextById(std::uint16_t id, std::size_t buffer) const
{
    // The id comes from the caller here, so it may be nonzero even without a copy, and both are
    // tested.
    ICalcField* f = id != 0 && copy != nullptr ? copy->GetField(id) : nullptr;
    if (f == nullptr || buffer == 0)
        return {};
    if (buffer <= kStackText) {
        char text[kStackText];
        const std::size_t length = ReadField(f, text, buffer);
        return std::string(text, length);
    }
    std::vector<char> text(buffer, '\0');
    const std::size_t length = ReadField(f, text.data(), buffer);
    return std::string(text.data(), length);
}

// The view points into the caller's buffer, so it holds only until that buffer is reused or goes
// away.
std::string_view CopyFields::ViewById(std::uint16_t id, TextBuffer& into) const
{
    ICalcField* f = id != 0 && copy != nullptr ? copy->GetField(id) : nullptr;
    if (f == nullptr)
        return {};
    return {into.text, ReadField(f, into.text, sizeof into.text)};
}

bool CopyFields::StartsWithById(std::uint16_t id, char c) const
{
    // A missing field matches no character, while an empty text does match '\0'.
    ICalcField* f = id != 0 && copy != nullptr ? copy->GetField(id) : nullptr;
    if (f == nullptr)
        return false;
    // The first byte is the module's, or the '\0' set here when it wrote
    // none: the rest need not be cleared.
    char text[128];
    text[0] = '\0';
    f->GetText(text, sizeof text);
    return text[0] == c;
}

void CopyFields::AppendText(std::string& out, const char* field, const char* empty, std::uint16_t row,
                            std::size_t buffer) const
{
    ICalcField* f = Field(field, row);
    // Text handles these cases itself, giving an empty string for a missing field; the path below
    // spares the usual sizes a temporary string.
    if (f == nullptr || buffer == 0 || buffer > kStackText) {
        AppendReportText(out, Text(field, row, buffer), empty);
        return;
    }
    char text[kStackText];
    const std::size_t length = ReadField(f, text, buffer);
    AppendReportText(out, std::string_view(text, length), empty);
}

std::int64_t CopyFields::Amount(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int64_t CopyFields::AmountById(std::uint16_t id) const
{
    ICalcField* f = id != 0 && copy != nullptr ? copy->GetField(id) : nullptr;
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t CopyFields::DateById(std::uint16_t id) const
{
    ICalcField* f = id != 0 && copy != nullptr ? copy->GetField(id) : nullptr;
    return f != nullptr ? f->GetDate() : 0;
}

// Tells a field the form lacks (no value) from one it knows but the copy does not supply (0),
// which Amount reports alike.
std::optional<std::int64_t> CopyFields::AmountIfAny(const char* field, std::uint16_t row) const
{
    const std::uint16_t id = FieldId(field, row);
    if (id == 0)
        return std::nullopt;
    ICalcField* f = copy->GetField(id);
    return f != nullptr ? f->GetAmount() : 0;
}

std::int32_t CopyFields::Date(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetDate() : 0;
}

double CopyFields::Float(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    return f != nullptr ? f->GetFloat() : 0.0;
}

bool CopyFields::HasValue(const char* field, std::uint16_t row) const
{
    ICalcField* f = Field(field, row);
    // A negative answer counts as no value, like zero.
    return f != nullptr && f->HasValue() > 0;
}

TextSpan Texts::Read(ICalcForm* copy, std::uint16_t fieldId, std::size_t buffer)
{
    // The span holds an offset, not a pointer, because appending may move the store's characters.
    TextSpan span{static_cast<std::uint32_t>(store.size()), 0};
    ICalcField* field = fieldId != 0 && copy != nullptr ? copy->GetField(fieldId) : nullptr;
    if (field != nullptr && buffer > 0) {
        char onStack[kStackText];
        std::vector<char> onHeap(buffer > kStackText ? buffer : 0);
        char* text = buffer > kStackText ? onHeap.data() : onStack;
        span.length = static_cast<std::uint32_t>(ReadField(field, text, buffer));
        store.append(text, span.length);
    }
    // Added even after an empty or missing text, and not counted in the length: "AB" read into an
    // empty store gives offset 0, length 2, and the next text starts at 3.
    store += '\0';
    return span;
}

GroupCopy GroupCopy::Of(ICalcForm* copy)
{
    if (copy == nullptr)
        return {};
    return {true, copy->GetFormId(), copy->GetCopyNumber()};
}

// Either copy may be null, as GroupCopy::Of turns a null into a default value before the
// comparison.
int CompareGroupCopies(ICalcForm* first, ICalcForm* second)
{
    return CompareGroupCopies(GroupCopy::Of(first), GroupCopy::Of(second));
}

}  // namespace Reports
