/*
 * Searches, compares, replaces, splits, trims and converts text byte by byte, keeping no state
 * between calls. Case is folded through the ASCII helpers alone, so bytes of UTF-8 characters
 * compare exactly. The two in-place replacers share one routine and differ only in the search they
 * hand it, and the copying forms mostly wrap an in-place or view form. The field and argument
 * readers at the end scan NUL-ended text once, with a counter for the current piece and a flag for
 * open quotes.
 */
#include "foundation/strings/StrHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/strings/HexDigit.h"

namespace {

bool InSet(char ch, const char* chars)
{
    // strchr also finds the terminating NUL of chars, so a NUL in the text is ruled out first;
    // otherwise a trim would remove it.
    return chars != nullptr && ch != '\0' && std::strchr(chars, ch) != nullptr;
}

// Every hit of from (as find finds it) replaced by to, left to right, the
// search resuming behind each replacement. One pass into a new text, so many
// hits cost no more than one, and from and to may view text itself.
template <typename Find>
std::size_t ReplaceEach(std::string& text, std::string_view from, std::string_view to, Find find)
{
    // An empty from would be found at done again and again without moving it, and the loop would
    // not end.
    if (from.empty())
        return 0;
    std::string out;
    std::size_t count = 0;
    std::size_t done = 0;
    for (std::size_t hit = find(text, from, 0); hit != std::string_view::npos; hit = find(text, from, done)) {
        // done is the end of the last hit in the old text. With "a.b.c", "." and "--", the hits at
        // 1 and 3 copy "a" and "b", and the "c" is left for the append after the loop.
        out.append(text, done, hit - done);
        out.append(to);
        done = hit + from.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(text, done);
    // text is left untouched until here because find, from and to may still be reading it.
    text = std::move(out);
    return count;
}

}  // namespace

void AsciiMakeUpper(std::string& text)
{
    for (char& c : text)
        c = AsciiUpperChar(c);
}

void AsciiMakeLower(std::string& text)
{
    for (char& c : text)
        c = AsciiLowerChar(c);
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    AsciiMakeUpper(out);
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    AsciiMakeLower(out);
    return out;
}

bool StrContains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool StrContainsNoCase(std::string_view text, std::string_view part)
{
    return StrFindNoCase(text, part) != std::string_view::npos;
}

bool StrEndsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap round for a suffix longer than
    // the text.
    return text.size() >= suffix.size() && StrStartsWithNoCase(text, text.size() - suffix.size(), suffix);
}

bool StrStartsWithNoCase(const char* text, std::string_view prefix)
{
    // A null text counts as an empty one, which begins with the empty prefix only.
    if (text == nullptr)
        return prefix.empty();
    // A NUL in text differs from every byte of a prefix that goes on.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[i] == '\0' || AsciiUpperChar(text[i]) != AsciiUpperChar(prefix[i]))
            return false;
    return true;
}

bool StrLessNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Folding to lower case decides where the marks between 'Z' and 'a' fall: '_' (0x5F) sorts
        // before all letters. Unsigned bytes put non-ASCII text behind ASCII.
        const auto x = static_cast<unsigned char>(AsciiLowerChar(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLowerChar(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

std::size_t StrFindNoCase(std::string_view text, std::string_view part, std::size_t from)
{
    // An empty part is found at from itself, the end of the text included.
    if (part.empty())
        return from <= text.size() ? from : std::string_view::npos;
    // The room left is found by subtracting from the size, which cannot wrap once pos is below it;
    // pos + part.size() could.
    for (std::size_t pos = from; pos < text.size() && text.size() - pos >= part.size(); ++pos)
        if (StrStartsWithNoCase(text, pos, part))
            return pos;
    return std::string_view::npos;
}

std::vector<std::string> StrSplit(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // The last piece runs to the end of the text. A separator at the very end makes start
        // equal to the size, where substr is still valid and gives the empty last piece: "a,"
        // yields "a" and "".
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::vector<std::string> StrSplitNonEmpty(std::string_view text, char separator)
{
    std::vector<std::string> pieces = StrSplit(text, separator);
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    return pieces;
}

std::size_t StrReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    return ReplaceEach(text, from, to, [](std::string_view in, std::string_view part, std::size_t at) {
        return in.find(part, at);
    });
}

std::string StrReplacedAll(std::string text, std::string_view from, std::string_view to)
{
    StrReplaceAll(text, from, to);
    return text;
}

std::size_t StrReplaceAllNoCase(std::string& text, std::string_view from, std::string_view to)
{
    return ReplaceEach(text, from, to, [](std::string_view in, std::string_view part, std::size_t at) {
        return StrFindNoCase(in, part, at);
    });
}

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Each branch puts the length into the lead byte and six bits into each byte after it. U+20AC
    // takes the third branch: 0xE2, 0x82, 0xAC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool StrAllDigits(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is tested apart.
    return !text.empty() && std::all_of(text.begin(), text.end(), AsciiIsDigit);
}

bool StrAllHexDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), AsciiIsHexDigit);
}

std::string StrHexEncode(std::string_view bytes, HexCase letters)
{
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be negative, and its shift would then index before the digits.
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

bool StrHexDecode(std::string_view hex, std::string& out)
{
    // Emptied before any digit is read, so hex must not be a view of out.
    out.clear();
    if (hex.size() % 2 != 0)
        return false;
    // Filled apart from out, so a bad digit halfway leaves out empty and not half written.
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]).Value();
        const int low = HexDigit(hex[i + 1]).Value();
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    out = std::move(bytes);
    return true;
}

std::string_view StrTrimView(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    // Nothing but chars: the empty view still points into text, at its end.
    if (first == std::string_view::npos)
        return text.substr(text.size());
    // One byte outside chars is known to exist, so the second search cannot fail. For "  ab "
    // first is 2 and the last is 3, a length of 2.
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

std::string StrTrimmed(std::string_view text, std::string_view chars)
{
    return std::string(StrTrimView(text, chars));
}

std::string StrTrimmedLeft(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    return std::string(first == std::string_view::npos ? text.substr(text.size()) : text.substr(first));
}

std::string StrTrimmedRight(std::string_view text, std::string_view chars)
{
    const std::size_t last = text.find_last_not_of(chars);
    // Without a byte to keep the length is 0; otherwise last + 1 includes the last kept byte.
    return std::string(text.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

void StrTrimLeft(std::string& text, const char* chars)
{
    if (text.empty())
        return;
    std::size_t i = 0;
    while (i < text.size() && InSet(text[i], chars))
        ++i;
    // Erased in one step after counting, so the rest of the text moves once.
    text.erase(0, i);
}

void StrTrimRight(std::string& text, const char* chars)
{
    if (text.empty())
        return;
    std::size_t end = text.size();
    while (end > 0 && InSet(text[end - 1], chars))
        --end;
    text.erase(end);
}

void StrTrim(std::string& text, const char* chars)
{
    StrTrimLeft(text, chars);
    StrTrimRight(text, chars);
}

void StrGetField(std::string& out, const char* text, int n, char delimiter)
{
    out.clear();
    if (text == nullptr || n <= 0)
        return;
    bool inQuotes = false;
    int field = 1;
    for (const char* p = text; *p != '\0' && field <= n; ++p) {
        // Quotes toggle wherever they stand, and a delimiter between them is plain text: field 2
        // of a,"b,c",d is b,c.
        if (!inQuotes && *p == delimiter) {
            if (delimiter == ' ') {
                // Stops on the last blank of the run, which the loop's step then passes. A leading
                // run still ends field 1, so " a b" has an empty field 1 and "a" as field 2.
                while (p[1] == ' ')
                    ++p;
            }
            // Once the counter passes n the loop condition ends the scan, and the rest of the text
            // is not read.
            ++field;
        } else if (*p == '"') {
            inQuotes = !inQuotes;
        } else if (field == n) {
            out += *p;
        }
    }
}

void StrGetArgument(std::string& out, const char* text, int n)
{
    out.clear();
    if (text == nullptr)
        return;
    // The list starts at the first '(' wherever it stands, even inside quotes.
    const char* p = std::strchr(text, '(');
    if (p == nullptr)
        return;
    ++p;
    int arg = 1;
    int depth = 0;
    bool inQuotes = false;
    for (; *p != '\0' && arg <= n; ++p) {
        const char ch = *p;
        // At depth 0 this closes the list itself; a deeper ')' belongs to the argument.
        if (!inQuotes && ch == ')' && depth <= 0)
            break;
        // Commas separate at depth 0 only: argument 2 of "f(a, g(b,c), d)" is collected as "
        // g(b,c)", and the trim at the end drops the blank.
        if (!inQuotes && depth == 0 && ch == ',')
            ++arg;
        else if (ch == '"')
            inQuotes = !inQuotes;
        else if (arg == n)
            out += ch;
        // Parentheses inside quotes are copied but not counted, so they need not balance.
        if (!inQuotes) {
            if (ch == '(')
                ++depth;
            else if (ch == ')')
                --depth;
        }
    }
    StrTrim(out, " \t\r\n");
}

std::string GetFileNameFromPath(const char* path, bool withExtension)
{
    if (path == nullptr)
        return std::string();
    std::string_view whole(path);
    // A drive prefix ("C:") belongs to no file name.
    if (whole.size() >= 2 && whole[1] == ':' && std::isalpha(static_cast<unsigned char>(whole[0])))
        whole.remove_prefix(2);
    const std::size_t slash = whole.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (!withExtension) {
        // Looked for in the name only, so a dot in a folder is ignored. The last dot counts:
        // "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot);
    }
    return std::string(name);
}
