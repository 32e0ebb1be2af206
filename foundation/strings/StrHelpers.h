#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Free text helpers over std::string behind several Tax::xstring members.
// Each takes the string to change or fill as its first argument.

// ASCII case: only 'a'-'z' and 'A'-'Z' change, whatever the locale, so the
// bytes of UTF-8 text pass untouched.
// Inline: the mark-up scan and the table lookups fold case at every tag.
constexpr char AsciiUpperChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
void AsciiMakeUpper(std::string& text);
void AsciiMakeLower(std::string& text);

// ASCII classes: only ASCII bytes belong, whatever the locale.
constexpr bool AsciiIsDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool AsciiIsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool AsciiIsLetterOrDigit(char c)
{
    return AsciiIsLetter(c) || AsciiIsDigit(c);
}
constexpr bool AsciiIsHexDigit(char c)
{
    return AsciiIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Whether text is one or more of them; an empty text is neither. A caller
// that needs a number to fit checks the length itself.
bool StrAllDigits(std::string_view text);
bool StrAllHexDigits(std::string_view text);

// Bytes as two hexadecimal digits each, in the case asked for.
enum class HexCase { Lower, Upper };
std::string StrHexEncode(std::string_view bytes, HexCase letters = HexCase::Lower);
// The bytes of two digits each (either case). False, with out emptied, for
// an odd length or any other character.
bool StrHexDecode(std::string_view hex, std::string& out);

// Searches; "NoCase" ones ignore ASCII case only. An empty part is found
// everywhere.
bool StrContains(std::string_view text, std::string_view part);
bool StrContainsNoCase(std::string_view text, std::string_view part);
// Whether text at pos begins with prefix (false when pos is past the end).
inline bool StrStartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix)
{
    if (pos > text.size() || text.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (AsciiUpperChar(text[pos + i]) != AsciiUpperChar(prefix[i]))
            return false;
    return true;
}
inline bool StrStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return StrStartsWithNoCase(text, 0, prefix);
}
// The same at a position in NUL-ended text, read no further than the prefix
// (a scanner's cursor, where measuring the rest would cost a pass).
bool StrStartsWithNoCase(const char* text, std::string_view prefix);
inline bool StrEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StrStartsWithNoCase(a, 0, b);
}
bool StrEndsWithNoCase(std::string_view text, std::string_view suffix);
// Order of texts with ASCII case ignored: byte by byte as lower case
// (unsigned), a text before every longer text it begins.
bool StrLessNoCase(std::string_view a, std::string_view b);
// Case-sensitive: whether text at pos begins with prefix (false when pos is
// past the end).
inline bool StrStartsWith(std::string_view text, std::size_t pos, std::string_view prefix)
{
    return pos <= text.size() && text.substr(pos).starts_with(prefix);
}
// Position of part at or after from; npos when absent.
std::size_t StrFindNoCase(std::string_view text, std::string_view part, std::size_t from = 0);

// Every occurrence of from (case-sensitive) replaced by to, left to right,
// the search resuming behind each replacement (so "aaa" with "aa" -> "b"
// gives "ba", and a replacement holding from is not searched again). An
// empty from changes nothing. Returns the number of replacements.
std::size_t StrReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The same on a copy.
std::string StrReplacedAll(std::string text, std::string_view from, std::string_view to);
// The same with from found whatever its ASCII case.
std::size_t StrReplaceAllNoCase(std::string& text, std::string_view from, std::string_view to);

// The pieces of text between separators, empty ones kept (n separators give
// n + 1 pieces; an empty text one empty piece).
std::vector<std::string> StrSplit(std::string_view text, char separator);
// The same without the empty pieces (an empty text, or one of separators
// only, gives none).
std::vector<std::string> StrSplitNonEmpty(std::string_view text, char separator);

// Appends the UTF-8 bytes of a code point (at most U+10FFFF; the caller
// keeps out surrogates).
void AppendUtf8(std::string& out, std::uint32_t code);

// The blanks a trim removes unless told otherwise: ASCII space, tab, CR, LF,
// VT and FF. No other byte is a blank (not a no-break space, not a byte of
// UTF-8), so trimming never cuts into a character.
inline constexpr std::string_view kAsciiBlanks = " \t\r\n\v\f";
constexpr bool AsciiIsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Text without leading / trailing / both bytes of chars (the blanks unless
// named). A caller that must keep some blanks names its own set.
std::string StrTrimmed(std::string_view text, std::string_view chars = kAsciiBlanks);
std::string StrTrimmedLeft(std::string_view text, std::string_view chars = kAsciiBlanks);
std::string StrTrimmedRight(std::string_view text, std::string_view chars = kAsciiBlanks);
// The same as a view into text, for parsers that walk views; it lives only
// as long as what text views.
std::string_view StrTrimView(std::string_view text, std::string_view chars = kAsciiBlanks);

// Remove leading / trailing / both characters that belong to chars (a null
// chars removes nothing).
void StrTrimLeft(std::string& text, const char* chars);
void StrTrimRight(std::string& text, const char* chars);
void StrTrim(std::string& text, const char* chars);

// Field n (1-based) of text split at delimiter. Double quotes group a field
// and are dropped; with a blank delimiter a run of blanks counts once.
// out is emptied first and stays empty for a null text.
void StrGetField(std::string& out, const char* text, int n, char delimiter);

// Argument n (1-based) of the first parenthesised list in text; nested
// parentheses stay inside the argument, quotes are dropped, the result is
// trimmed of blanks, tabs and line ends. out is emptied first.
void StrGetArgument(std::string& out, const char* text, int n);

// The file name part of a path (no drive, no folders), with its extension
// (dot included) when withExtension is set. Both '/' and '\\' separate
// folders. Empty for a null path.
std::string GetFileNameFromPath(const char* path, bool withExtension);
