/*
 * Judges the input fields of the practice pages by a data type name. Check takes a whole value and
 * TakesKey a single typed character; both turn the name into a Type through TypeOf and keep no
 * state between calls. Check hands typed values to the form fields' rules and swaps in page
 * messages for some of them, while free text is decoded from UTF-8 here and judged code point by
 * code point. A key that TakesKey lets through can still end in a value that Check refuses, since
 * keys are judged without their position.
 */
#include "forms/validation/PageFieldChecks.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/validation/FieldValidation.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ModuleConstants.h"

namespace Forms::PageFields {

namespace {

namespace TextFormat = CalcModule::TextFormat;

enum class Type { Default, Ssn, Ptin, Ein, Zip, Phone, NumericOnly, NonNumeric, Email };

// Matches the whole name without regard to case, so "ssn" gives Ssn; an empty or unknown name
// falls through to Default.
Type TypeOf(std::string_view name)
{
    const std::string upper = AsciiUpper(std::string(name));
    static const struct {
        const char* name;
        Type type;
    } kTypes[] = {{"SSN", Type::Ssn},     {"PTIN", Type::Ptin},           {"EIN", Type::Ein},
                  {"ZIP", Type::Zip},     {"PHONE", Type::Phone},         {"NUMERICONLY", Type::NumericOnly},
                  {"EMAIL", Type::Email}, {"NONNUMERIC", Type::NonNumeric}};
    for (const auto& known : kTypes)
        if (upper == known.name) return known.type;
    return Type::Default;
}

// The code points of a UTF-8 text; nothing for a malformed one.
std::optional<std::vector<std::uint32_t>> CodePoints(std::string_view text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a continuation byte.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Must come before the inner loop, which reads length - 1 further bytes without a bounds
        // check of its own.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // The shift leaves just the payload bits of the lead. For C3 A9 the mask is 0x7F >> 2 =
        // 0x1F, giving 3, and the next byte makes (3 << 6) | 0x29 = 0xE9.
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// The characters of the pages' free text: no control character, no DEL,
// nothing beyond Latin-1.
bool IsPageTextCharacter(std::uint32_t point) { return point >= 32 && point != 127 && point <= 255; }

// ASCII digits only: a superscript two (U+00B2) counts as text, so a NonNumeric field takes it.
bool IsDigit(std::uint32_t point) { return point >= '0' && point <= '9'; }

// The text kind of the form fields whose rule a data type shares.
int TextKindOf(Type type)
{
    switch (type) {
    case Type::Ptin: return TextFormat::Ptin;
    case Type::Zip: return TextFormat::ZipCode;
    case Type::NumericOnly: return TextFormat::NumbersOnly;
    case Type::Email: return TextFormat::Email;
    default: return TextFormat::String;
    }
}

// A bad character wins over a digit wherever it stands, because the digit verdict waits until the
// loop has ended: "3" followed by a line break gives the invalid-characters message.
std::string FreeTextProblem(Type type, std::string_view value)
{
    const std::optional<std::vector<std::uint32_t>> points = CodePoints(value);
    if (!points) return kInvalidCharactersMessage;
    bool digits = false;
    for (const std::uint32_t point : *points) {
        if (!IsPageTextCharacter(point)) return kInvalidCharactersMessage;
        digits = digits || IsDigit(point);
    }
    return type == Type::NonNumeric && digits ? kNoNumbersMessage : "";
}

}  // namespace

// The pages' texts are the form fields' with a full stop.
std::string SsnMessage() { return std::string(EntryMessage::Ssn) + "."; }
std::string ZipMessage() { return TextKindMessage(TextFormat::ZipCode) + "."; }

// Works on a copy of the value, which the SSN, phone and PTIN rules may rewrite; when one of these
// refuses, the whole result is replaced so that the caller gets back what was typed.
Checked Check(std::string_view dataType, std::string_view value)
{
    Checked checked{"", std::string(value)};
    if (value.empty()) return checked;
    std::string& text = checked.value;
    // Takes the form fields' wording where the pages show a message of their own.
    std::string ignored;
    switch (const Type type = TypeOf(dataType)) {
    case Type::Ssn:
        if (!NormaliseSsn(text)) checked = {SsnMessage(), std::string(value)};
        break;
    case Type::Ein:
        if (!IsValidEin(text)) checked.message = kEinMessage;
        break;
    case Type::Phone:
        if (!NormalisePhone(text)) checked = {kPhoneMessage, std::string(value)};
        break;
    case Type::Ptin:
        // Upper-cased before the check, so a lower-case prefix letter is judged, and returned, as
        // a capital.
        text = AsciiUpper(text);
        if (!CheckTextFormat(text, TextKindOf(type), ignored)) checked = {kPtinMessage, std::string(value)};
        break;
    case Type::Zip:
        if (!CheckTextFormat(text, TextKindOf(type), ignored)) checked.message = ZipMessage();
        break;
    case Type::NumericOnly:
    case Type::Email:
        // These two types have no page wording, so the rule writes its message straight into the
        // result.
        CheckTextFormat(text, TextKindOf(type), checked.message);
        break;
    case Type::Default:
    case Type::NonNumeric:
        checked.message = FreeTextProblem(type, value);
        break;
    }
    return checked;
}

bool TakesKey(std::string_view dataType, std::string_view key)
{
    const std::optional<std::vector<std::uint32_t>> points = CodePoints(key);
    // An empty key, malformed UTF-8 or more than one code point is refused for all data types.
    if (!points || points->size() != 1) return false;
    const std::uint32_t c = points->front();
    // The bound on c comes before the cast to char, which would otherwise cut U+012D down to 0x2D
    // and take it for a hyphen.
    const auto among = [c](std::string_view set) { return c < 128 && set.find(static_cast<char>(c)) != std::string_view::npos; };
    switch (TypeOf(dataType)) {
    // The letters are there for the word DIED, which the SSN rule takes in place of a number.
    case Type::Ssn: return IsDigit(c) || among("-DIEdie");
    case Type::Ptin: return IsDigit(c) || among("PSps");
    case Type::Ein:
    case Type::Zip: return IsDigit(c) || c == '-';
    case Type::Phone: return IsDigit(c) || among("()-");
    case Type::NumericOnly: return IsDigit(c);
    case Type::NonNumeric: return IsPageTextCharacter(c) && !IsDigit(c);
    case Type::Email: return c > 32 && c < 127;
    case Type::Default: return IsPageTextCharacter(c);
    }
    return false;
}

}  // namespace Forms::PageFields
