#include "view/controls/GenericEditRules.h"

#include <cctype>

#include "foundation/strings/StrHelpers.h"

namespace Controls {

namespace {

bool IsNumberType(int type) { return type == kFieldAmount || type == kFieldInteger || type == kFieldRate; }

int NumberAt(const std::string& text, std::size_t from)
{
    return from < text.size() ? LeadingNumber(text.substr(from, 2)) : 0;
}

class Update {
public:
    Update(const std::string& text, int caret) : text_(text), caret_(caret) {}

    void Refuse(int reason)
    {
        result_.refusals.push_back(reason);
        if (caret_ > 0 && caret_ <= static_cast<int>(text_.size())) {
            text_.erase(static_cast<std::size_t>(caret_ - 1), 1);
            --caret_;
        }
    }
    std::string& Text() { return text_; }
    int& Caret() { return caret_; }
    GenericEditChange Done()
    {
        result_.text = text_;
        result_.caret = caret_;
        result_.changed = true;
        return result_;
    }

private:
    std::string text_;
    int caret_;
    GenericEditChange result_;
};

// A sign at the start, one point, blanks: what a number takes besides digits.
bool NumberCharacterAllowed(const std::string& typed, int p, char c)
{
    if (c == ' ')
        return true;
    if (c == '.') {
        const std::size_t first = typed.find('.');
        return first == std::string::npos || typed.find('.', first + 1) == std::string::npos;
    }
    return c == '-' && p == 1;
}

// The month before the first separator and the day before the second of a
// date being typed; false (with the reason) when one is out of range.
bool DateSeparatorAllowed(const std::string& typed, int p, int& reason)
{
    if (p == 3 && (NumberAt(typed, 0) < 1 || NumberAt(typed, 0) > 12)) {
        reason = kRefusedMonth;
        return false;
    }
    if (p == 6 && (NumberAt(typed, 3) < 1 || NumberAt(typed, 3) > 31)) {
        reason = kRefusedDay;
        return false;
    }
    return true;
}

}  // namespace

int LeadingNumber(const std::string& text)
{
    int value = 0;
    for (char c : text) {
        if (!AsciiIsDigit(c) || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

GenericEditChange ApplyGenericMask(const std::string& mask, int fieldType, const std::string& text, int caret,
                                   int textLimit)
{
    GenericEditChange unchanged{text, caret, false, {}};
    if (mask.empty() || caret <= 0 || caret > static_cast<int>(mask.size()) || caret > static_cast<int>(text.size()))
        return unchanged;
    const int p = caret;
    const char c = text[static_cast<std::size_t>(p - 1)];
    const char m = mask[static_cast<std::size_t>(p - 1)];
    const bool dateWithDigits = fieldType == kFieldDate && AsciiIsDigit(text[0]);
    const bool atLimit = textLimit > 0 && static_cast<int>(text.size()) >= textLimit;
    Update update(text, caret);
    std::string& n = update.Text();

    if (m == '#') {
        if (AsciiIsDigit(c))
            return update.Done();
        if (IsNumberType(fieldType)) {
            if (!NumberCharacterAllowed(text, p, c))
                update.Refuse(kRefusedCharacter);
        } else if (fieldType == kFieldDate) {
            const bool dateMark = c == '.' || c == '/' || c == '-';
            if (dateWithDigits && dateMark && p == 2 && NumberAt(text, 0) >= 1 && NumberAt(text, 0) <= 12) {
                // "1/" becomes "01/".
                n = std::string("0") + text[0] + "/" + text.substr(2);
                update.Caret() = p + 1;
            } else if (dateWithDigits && dateMark && p == 5 && NumberAt(text, 3) >= 1 && NumberAt(text, 3) <= 31) {
                n = text.substr(0, 3) + "0" + text[3] + "/" + text.substr(5);
                update.Caret() = p + 1;
            } else {
                update.Refuse(kRefusedCharacter);
            }
        } else if (fieldType == kFieldLeadingD) {
            if (text[0] != 'd' && text[0] != 'D')
                update.Refuse(kRefusedCharacter);
        } else {
            update.Refuse(kRefusedCharacter);
        }
        return update.Done();
    }
    if (m == 'c' || m == 'x') {
        if (!(AsciiIsLetter(c) || (m == 'x' && AsciiIsDigit(c))))
            update.Refuse(kRefusedCharacter);
        return update.Done();
    }

    // A separator's place.
    if (std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(m))) {
        int reason = kRefusedCharacter;
        if (dateWithDigits && !DateSeparatorAllowed(text, p, reason))
            update.Refuse(reason);
        else
            n[static_cast<std::size_t>(p - 1)] = m;
        return update.Done();
    }
    const bool digitNext = static_cast<std::size_t>(p) < mask.size() && mask[static_cast<std::size_t>(p)] == '#';
    if (digitNext) {
        if (AsciiIsDigit(c)) {
            int reason = kRefusedCharacter;
            if (dateWithDigits && !DateSeparatorAllowed(text, p, reason)) {
                update.Refuse(reason);
            } else if (atLimit) {
                n[static_cast<std::size_t>(p - 1)] = m;
            } else {
                // The separator goes in before the digit.
                n = text.substr(0, static_cast<std::size_t>(p - 1)) + m + text.substr(static_cast<std::size_t>(p - 1));
                update.Caret() = p + 1;
            }
        } else if (IsNumberType(fieldType)) {
            if (!NumberCharacterAllowed(text, p, c))
                update.Refuse(kRefusedCharacter);
        } else if (fieldType == kFieldDate) {
            if (dateWithDigits) {
                int reason = kRefusedCharacter;
                if (c != '.' && c != '-' && c != '/')
                    update.Refuse(kRefusedCharacter);
                else if (!DateSeparatorAllowed(text, p, reason))
                    update.Refuse(reason);
                else
                    n[static_cast<std::size_t>(p - 1)] = '/';
            }
        } else if (fieldType == kFieldLeadingD) {
            if (text[0] != 'd' && text[0] != 'D')
                update.Refuse(kRefusedCharacter);
        } else {
            update.Refuse(kRefusedCharacter);
        }
        return update.Done();
    }
    if (AsciiIsLetter(c)) {
        if (atLimit) {
            n[static_cast<std::size_t>(p - 1)] = m;
        } else {
            n = text.substr(0, static_cast<std::size_t>(p - 1)) + m + text.substr(static_cast<std::size_t>(p - 1));
            update.Caret() = p + 1;
        }
    } else {
        update.Refuse(kRefusedCharacter);
    }
    return update.Done();
}

}  // namespace Controls
