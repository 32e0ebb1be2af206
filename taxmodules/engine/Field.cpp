/*
 * Holds the value of one form field and converts it between cents, integers, reals, day numbers
 * and text. The kind in the catalogue definition decides which of number, real and text is in use,
 * and the methods branch on it. Entries refuse a protected field and, list selection aside, pass
 * through the Store methods, which apply the limits. The rules write through the Calc methods
 * instead, which yield to a user's override and mark the field computed. Value getters call
 * Current first, so a read during a bulk write can bring the figures up to date; the setters leave
 * recalculation to Commit.
 */
#include "taxmodules/engine/Field.h"

#include <cmath>
#include <limits>

#include "foundation/misc/AmountMath.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/EngineText.h"
#include "taxmodules/engine/FormCopy.h"
#include "taxmodules/engine/Module.h"

namespace Engine {

namespace {

using namespace CalcModule;

// Entry limits when the catalogue gives none: 99,999,999,999.99 dollars.
constexpr std::int64_t kAmountLimit = Tax::AmountMath::kAmountLimit;
// GetMinFloat and GetMaxFloat report this same bound, so the range announced to callers is the one
// StoreReal enforces.
constexpr double kRealLimit = 1e15;

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a bare cast would give
// a negative figure.
std::int32_t ClampInt(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Rounds half away from zero: 0.125 gives 13 cents and -0.125 gives -13.
std::int64_t RealToCents(double value)
{
    const double cents = std::round(value * 100.0);
    // This test must precede the cast, since converting a double that does not fit 64 bits is
    // undefined. A value that cannot be used counts as 0 cents.
    if (!std::isfinite(cents) || std::fabs(cents) > 9e16)
        return 0;
    return static_cast<std::int64_t>(cents);
}

}  // namespace

// The owner and the definition are held by reference, so both must outlive the field. The flags
// start as the catalogue's and the value starts blank.
Field::Field(FormCopy& owner, const CatalogField& definition, std::uint16_t id, std::uint16_t rowNumber)
    : copy(owner), def(definition), fieldId(id), row(rowNumber), flags(definition.flags)
{
}

bool Field::IsNumberKind() const
{
    return def.kind == FieldKind::Amount || def.kind == FieldKind::Integer || def.kind == FieldKind::Date ||
           def.kind == FieldKind::Option || def.kind == FieldKind::CheckBox;
}

bool Field::IsRealKind() const
{
    return def.kind == FieldKind::Decimal;
}

// Text is whatever the other two tests leave over, so a new kind that is added to neither of them
// keeps its value in text. Lists belong here too.
bool Field::IsTextKind() const
{
    return !IsNumberKind() && !IsRealKind();
}

// Blanks all three stores whatever the kind, and drops flags gained since, such as an override.
// The computed mark stays, so reading a field the rules once wrote still goes through RecalcIfDue.
void Field::Clear()
{
    flags = def.flags;
    number = 0;
    real = 0.0;
    text.clear();
}

// Checks only what the store can hold, not the catalogue's minimum and maximum. The 32-bit range
// matters because GetDate and AsText cast a day number down without a check of their own.
bool Field::CanRestoreNumber(std::int64_t value) const
{
    if (def.kind == FieldKind::Amount)
        return Tax::AmountMath::InLimit(value);
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

bool Field::Overridden() const
{
    return (flags & FieldFlag::Overridden) != 0;
}

ICalcForm* Field::GetForm()
{
    return &copy;
}

// Kinds other than text report 0, whatever format the catalogue gives them.
std::int32_t Field::GetFormat()
{
    return IsTextKind() ? def.format : 0;
}

// True when at least one of the given bits is set, not only when all of them are.
std::int32_t Field::HasFlag(std::uint32_t bits)
{
    return (flags & bits) != 0 ? 1 : 0;
}

void Field::SetFlags(std::uint32_t bits, std::int32_t on)
{
    if (on != 0)
        flags |= bits;
    else
        flags &= ~bits;
}

// The value getters call this before they look at the store. AsText is const and does not, so
// GetText and GetTextLength call it first on its behalf.
void Field::Current()
{
    // Inside a bulk write the figures wait for its end; a value the rules
    // compute, read meanwhile, is brought up to date first.
    if (computed || (flags & FieldFlag::Calculated) != 0)
        copy.Owner().RecalcIfDue();
}

std::int32_t Field::Commit()
{
    copy.Owner().Recalc();
    return 1;
}

// Zero counts as no value for numbers and reals, so a typed 0 looks blank here; HasEntry tells the
// two apart by the Entered flag.
std::int32_t Field::HasValue()
{
    Current();
    if (IsNumberKind())
        return number != 0 ? 1 : 0;
    if (IsRealKind())
        return real != 0.0 ? 1 : 0;
    return text.empty() ? 0 : 1;
}

std::int32_t Field::HasEntry()
{
    Current();
    return HasValue() > 0 || (flags & FieldFlag::Entered) != 0 ? 1 : 0;
}

// An amount is answered in whole dollars: 1250 cents round to 1300 and give 13. Text that does not
// parse gives 0.
std::int32_t Field::GetInt()
{
    Current();
    if (def.kind == FieldKind::Amount)
        return ClampInt(Text::RoundToDollars(number) / 100);
    if (IsNumberKind())
        return ClampInt(number);
    // Limiting the real to 3e9 either way keeps llround within range, yet leaves it beyond 32 bits
    // so that ClampInt still saturates.
    if (IsRealKind())
        return ClampInt(static_cast<std::int64_t>(std::llround(std::fmax(std::fmin(real, 3e9), -3e9))));
    std::int64_t value = 0;
    return Text::ParseInteger(text, value) ? ClampInt(value) : 0;
}

// Answers cents. An integer counts as whole dollars, so 12 gives 1200; dates, options and check
// boxes have no amount and give 0.
std::int64_t Field::GetAmount()
{
    Current();
    if (def.kind == FieldKind::Amount)
        return number;
    if (def.kind == FieldKind::Integer)
        return Tax::AmountMath::Mul(number, 100);
    if (IsRealKind())
        return RealToCents(real);
    if (IsTextKind()) {
        std::int64_t cents = 0;
        return Text::ParseAmount(text, cents) ? cents : 0;
    }
    return 0;
}

double Field::GetFloat()
{
    Current();
    if (IsRealKind())
        return real;
    if (def.kind == FieldKind::Amount)
        return static_cast<double>(number) / 100.0;
    if (IsNumberKind())
        return static_cast<double>(number);
    double value = 0.0;
    return Text::ParseReal(text, value) ? value : 0.0;
}

std::int32_t Field::GetDate()
{
    Current();
    if (def.kind == FieldKind::Date)
        return static_cast<std::int32_t>(number);
    if (IsTextKind()) {
        std::int32_t day = 0;
        return Text::ParseDate(text, day) ? day : 0;
    }
    return 0;
}

// Zero is written as blank text, in step with HasValue. Options and check boxes show "X" for any
// nonzero number, so the number itself cannot be read back from the text.
std::string Field::AsText() const
{
    switch (def.kind) {
    case FieldKind::Amount:
        return number == 0 ? std::string() : Text::FormatAmount(number, (flags & FieldFlag::WholeDollars) != 0);
    case FieldKind::Integer:
        return number == 0 ? std::string() : std::to_string(number);
    case FieldKind::Date:
        return Text::FormatDate(static_cast<std::int32_t>(number));
    case FieldKind::Option:
    case FieldKind::CheckBox:
        return number != 0 ? std::string("X") : std::string();
    case FieldKind::Decimal:
        // For a decimal field the catalogue length serves as the number of decimals, with 2 when
        // none is given.
        return real == 0.0 ? std::string() : Text::FormatReal(real, def.length > 0 ? def.length : 2);
    default:
        return text;
    }
}

std::int32_t Field::GetText(char* buffer, std::uint32_t size)
{
    Current();
    // A text goes out as it stands; the other kinds are written out first.
    return IsTextKind() ? Text::CopyOut(text, buffer, size) : Text::CopyOut(AsText(), buffer, size);
}

// Gives the full length without the NUL, so a buffer for GetText needs one byte more to avoid a
// cut.
std::int32_t Field::GetTextLength()
{
    Current();
    return static_cast<std::int32_t>(AsText().size());
}

// The gate for entered numbers. A refusal leaves the old number in place, and zero passes whatever
// the minimum says, so a field can be blanked.
bool Field::StoreNumber(std::int64_t value)
{
    if (def.kind == FieldKind::Amount) {
        // Rounding comes before the limit test. With a maximum of 10000 cents, 10040 rounds to
        // 10000 and is accepted, while 10050 rounds to 10100 and is refused.
        if ((flags & FieldFlag::WholeDollars) != 0)
            value = Text::RoundToDollars(value);
        const std::int64_t low = def.min.present ? def.min.number : -kAmountLimit;
        const std::int64_t high = def.max.present ? def.max.number : kAmountLimit;
        if (value != 0 && (value < low || value > high))
            return false;
    } else if (def.kind == FieldKind::Date) {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return false;
        // Limits apply to positive day numbers only; zero and negative ones pass untested. A
        // catalogue limit of 0 or below counts as no limit.
        if (value > 0 && ((def.min.present && def.min.number > 0 && value < def.min.number) ||
                          (def.max.present && def.max.number > 0 && value > def.max.number)))
            return false;
    } else {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return false;
        if (value != 0 && ((def.min.present && value < def.min.number) || (def.max.present && value > def.max.number)))
            return false;
    }
    number = value;
    return true;
}

bool Field::StoreReal(double value)
{
    // NaN must go first: it fails both comparisons below and would otherwise be stored.
    if (!std::isfinite(value))
        return false;
    const double low = def.min.present ? def.min.real : -kRealLimit;
    const double high = def.max.present ? def.max.real : kRealLimit;
    if (value != 0.0 && (value < low || value > high))
        return false;
    real = value;
    return true;
}

// A list accepts an item's value or its display text in any letter case, but stores the item's own
// value, so the spelling stays uniform for GetListIndex. An empty text clears the list; an unknown
// one is refused. Other texts are cut to the catalogue length rather than refused.
bool Field::StoreText(std::string_view value)
{
    if (def.kind == FieldKind::List && !value.empty()) {
        for (const CatalogListItem& item : def.items) {
            if (StrEqualNoCase(item.value, value) || StrEqualNoCase(item.text, value)) {
                text = item.value;
                return true;
            }
        }
        return false;
    }
    text = def.length > 0 ? Text::CutUtf8(value, static_cast<std::size_t>(def.length)) : std::string(value);
    return true;
}

// Blank input stores zero for the number and real kinds. The Protected flag is not looked at here;
// SetText does that before calling.
bool Field::FromText(std::string_view value)
{
    const std::string_view trimmed = StrTrimView(value);
    switch (def.kind) {
    case FieldKind::Amount: {
        std::int64_t cents = 0;
        if (!trimmed.empty() && !Text::ParseAmount(trimmed, cents))
            return false;
        return StoreNumber(cents);
    }
    case FieldKind::Integer: {
        std::int64_t whole = 0;
        if (!trimmed.empty() && !Text::ParseInteger(trimmed, whole))
            return false;
        return StoreNumber(whole);
    }
    case FieldKind::Date: {
        std::int32_t day = 0;
        return Text::ParseDate(trimmed, day) && StoreNumber(day);
    }
    case FieldKind::Option:
    case FieldKind::CheckBox: {
        if (trimmed.empty() || trimmed == "0")
            return StoreNumber(0);
        if (StrEqualNoCase(trimmed, "X") || StrEqualNoCase(trimmed, "yes") ||
            StrEqualNoCase(trimmed, "true") || StrEqualNoCase(trimmed, "on"))
            return StoreNumber(1);
        // Other whole numbers are kept as given if the limits allow: "2" stores 2, while a word
        // such as "no" does not parse and is refused.
        std::int64_t whole = 0;
        return Text::ParseInteger(trimmed, whole) && StoreNumber(whole);
    }
    case FieldKind::Decimal: {
        double parsed = 0.0;
        if (!trimmed.empty() && !Text::ParseReal(trimmed, parsed))
            return false;
        return StoreReal(parsed);
    }
    default:
        // Text kinds get the untrimmed value, so surrounding spaces are kept.
        return StoreText(value);
    }
}

// The value means whole dollars for an amount field: 25 is stored as 2500 cents.
std::int32_t Field::SetInt(std::int32_t value)
{
    if ((flags & FieldFlag::Protected) != 0)
        return 0;
    // Widening before the multiplication matters: 30,000,000 dollars are 3,000,000,000 cents, more
    // than 32 bits hold.
    if (def.kind == FieldKind::Amount)
        return StoreNumber(static_cast<std::int64_t>(value) * 100) ? 1 : 0;
    if (IsNumberKind())
        return StoreNumber(value) ? 1 : 0;
    if (IsRealKind())
        return StoreReal(value) ? 1 : 0;
    return StoreText(value == 0 ? std::string() : std::to_string(value)) ? 1 : 0;
}

// An integer field takes the amount in rounded dollars, so 1250 cents store 13. Zero becomes an
// empty text in text fields, and dates, options and check boxes refuse.
std::int32_t Field::SetAmount(std::int64_t cents)
{
    if ((flags & FieldFlag::Protected) != 0)
        return 0;
    if (def.kind == FieldKind::Amount)
        return StoreNumber(cents) ? 1 : 0;
    if (def.kind == FieldKind::Integer)
        return StoreNumber(Text::RoundToDollars(cents) / 100) ? 1 : 0;
    if (IsRealKind())
        return StoreReal(static_cast<double>(cents) / 100.0) ? 1 : 0;
    if (IsTextKind())
        return StoreText(cents == 0 ? std::string() : Text::FormatAmount(cents, false)) ? 1 : 0;
    return 0;
}

std::int32_t Field::SetDouble(double value)
{
    if ((flags & FieldFlag::Protected) != 0 || !std::isfinite(value))
        return 0;
    if (IsRealKind())
        return StoreReal(value) ? 1 : 0;
    if (def.kind == FieldKind::Amount)
        return StoreNumber(RealToCents(value)) ? 1 : 0;
    if (def.kind == FieldKind::Integer) {
        // Keeps llround within its range; StoreNumber then applies the exact 32-bit bounds.
        if (std::fabs(value) > 3e9)
            return 0;
        return StoreNumber(std::llround(value)) ? 1 : 0;
    }
    return 0;
}

std::int32_t Field::SetDate(std::int32_t dayNumber)
{
    if ((flags & FieldFlag::Protected) != 0)
        return 0;
    if (def.kind == FieldKind::Date)
        return StoreNumber(dayNumber) ? 1 : 0;
    if (IsTextKind())
        return StoreText(Text::FormatDate(dayNumber)) ? 1 : 0;
    return 0;
}

// Stores the number as it is for options, check boxes and integers. Other kinds go through SetInt,
// where an amount field reads it as dollars.
std::int32_t Field::SetCheck(std::int32_t value)
{
    if ((flags & FieldFlag::Protected) != 0)
        return 0;
    if (def.kind == FieldKind::Option || def.kind == FieldKind::CheckBox || def.kind == FieldKind::Integer)
        return StoreNumber(value) ? 1 : 0;
    return SetInt(value);
}

// A null pointer is taken as an empty text, which blanks the field.
std::int32_t Field::SetText(const char* value)
{
    if ((flags & FieldFlag::Protected) != 0)
        return 0;
    return FromText(value != nullptr ? value : "") ? 1 : 0;
}

// An out-of-range amount is pinned to the engine's limit here, where StoreNumber would refuse it;
// the catalogue's own minimum and maximum are not applied.
bool Field::CalcNumber(std::int64_t value)
{
    // Set before the override test, so even a field that keeps the user's value counts as one the
    // rules write, and Current treats it so.
    computed = true;
    if (Overridden())
        return false;
    if (def.kind == FieldKind::Amount && (flags & FieldFlag::WholeDollars) != 0)
        value = Text::RoundToDollars(value);
    // A calculated amount stays inside the limit, so whatever is saved loads again.
    if (def.kind == FieldKind::Amount)
        value = Tax::AmountMath::ClampToLimit(value);
    if (IsRealKind()) {
        real = static_cast<double>(value);
        return true;
    }
    if (IsTextKind()) {
        text = value == 0 ? std::string() : std::to_string(value);
        return true;
    }
    number = value;
    return true;
}

// A NaN or infinite result is refused and leaves the previous value standing.
bool Field::CalcReal(double value)
{
    computed = true;
    if (Overridden() || !std::isfinite(value))
        return false;
    if (IsRealKind())
        real = value;
    else if (def.kind == FieldKind::Amount)
        number = Tax::AmountMath::ClampToLimit(RealToCents(value));
    else if (IsNumberKind())
        number = std::llround(value);
    else
        text = Text::FormatReal(value, def.length > 0 ? def.length : 2);
    return true;
}

// Text kinds take the value as given, without the length cut or list match of StoreText. Other
// kinds are parsed by FromText and can be refused by its limits.
bool Field::CalcText(std::string_view value)
{
    computed = true;
    if (Overridden())
        return false;
    if (IsTextKind()) {
        text = std::string(value);
        return true;
    }
    return FromText(value);
}

std::int32_t Field::GetMinInt()
{
    return def.min.present && IsNumberKind() ? ClampInt(def.min.number) : std::numeric_limits<std::int32_t>::min();
}

std::int32_t Field::GetMaxInt()
{
    return def.max.present && IsNumberKind() ? ClampInt(def.max.number) : std::numeric_limits<std::int32_t>::max();
}

std::int64_t Field::GetMinAmount()
{
    return def.min.present && def.kind == FieldKind::Amount ? def.min.number : -kAmountLimit;
}

std::int64_t Field::GetMaxAmount()
{
    return def.max.present && def.kind == FieldKind::Amount ? def.max.number : kAmountLimit;
}

double Field::GetMinFloat()
{
    return def.min.present && IsRealKind() ? def.min.real : -kRealLimit;
}

double Field::GetMaxFloat()
{
    return def.max.present && IsRealKind() ? def.max.real : kRealLimit;
}

// Zero means no limit, which agrees with StoreNumber ignoring date limits that are not positive.
std::int32_t Field::GetMinDate()
{
    return def.min.present && def.kind == FieldKind::Date ? static_cast<std::int32_t>(def.min.number) : 0;
}

std::int32_t Field::GetMaxDate()
{
    return def.max.present && def.kind == FieldKind::Date ? static_cast<std::int32_t>(def.max.number) : 0;
}

std::int32_t Field::GetListCount()
{
    return static_cast<std::int32_t>(ListItems().size());
}

// Exact matches are tried over the whole list first, so of two items that differ only in letter
// case the right one is found. Blank or unmatched text gives -1.
std::int32_t Field::GetListIndex()
{
    Current();
    if (text.empty())
        return -1;
    const std::vector<CatalogListItem> items = ListItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value == text)
            return static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (StrEqualNoCase(items[i].value, text))
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t Field::SetListIndex(std::int32_t index)
{
    const std::vector<CatalogListItem> items = ListItems();
    // A list drawn from another form may have no items at the moment, yet it passes here so that
    // index -1 can still clear it.
    if ((flags & FieldFlag::Protected) != 0 || (items.empty() && def.itemsForm.empty()))
        return 0;
    if (index == -1) {
        text.clear();
        return 1;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return 0;
    text = items[static_cast<std::size_t>(index)].value;
    return 1;
}

// An index out of range yields an empty text instead of an error, so a caller cannot tell it from
// an item with blank text.
std::int32_t Field::GetListText(std::int32_t index, char* buffer, std::uint32_t size)
{
    const std::vector<CatalogListItem> items = ListItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return Text::CopyOut("", buffer, size);
    return Text::CopyOut(items[static_cast<std::size_t>(index)].text, buffer, size);
}

std::int32_t Field::GetListValue(std::int32_t index, char* buffer, std::uint32_t size)
{
    const std::vector<CatalogListItem> items = ListItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return Text::CopyOut("", buffer, size);
    return Text::CopyOut(items[static_cast<std::size_t>(index)].value, buffer, size);
}

}  // namespace Engine
