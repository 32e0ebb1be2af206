#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tax {

// The program's string: a std::string with a virtual destructor (so types
// built on it can be deleted through an xstring pointer) and the text helpers
// the rest of the program relies on. Never delete one through std::string*:
// std::string's own destructor is not virtual.
//
// Indices and counts are signed byte positions starting at 0; a negative
// value behaves like the matching huge unsigned value (so Left(-1) is the
// whole text and Mid(-1) is empty). Where something is "found", a miss is -1.
//
// The implicit conversion to const char* stays valid until the string is next
// changed. The comparison and concatenation operators below are spelled out
// for xstring so mixed expressions never fall back to pointer comparison.
class xstring : public std::string {
public:
    using std::string::string;

    xstring() = default;
    xstring(const xstring&) = default;
    xstring(xstring&&) noexcept = default;
    xstring(const std::string& text) : std::string(text) {}
    xstring(std::string&& text) noexcept : std::string(std::move(text)) {}
    // A null text gives an empty string rather than undefined behaviour.
    xstring(const char* text) : std::string(text != nullptr ? text : "") {}
    template <std::input_iterator InputIt>
    xstring(InputIt first, InputIt last) : std::string(first, last) {}
    virtual ~xstring() = default;

    xstring& operator=(const xstring&) = default;
    xstring& operator=(xstring&&) noexcept = default;
    xstring& operator=(const std::string& text);
    xstring& operator=(std::string&& text) noexcept;
    xstring& operator=(const char* text);
    xstring& operator=(char ch);

    xstring& operator+=(const char* text);
    xstring& operator+=(const std::string& text);
    xstring& operator+=(char ch);

    operator const char*() const { return c_str(); }

    // Any integer index, so s[i] never competes with the built-in
    // pointer subscript reached through the conversion above. No range check.
    template <typename Index>
        requires std::is_integral_v<Index>
    char& operator[](Index index)
    {
        return std::string::operator[](static_cast<size_type>(index));
    }
    template <typename Index>
        requires std::is_integral_v<Index>
    const char& operator[](Index index) const
    {
        return std::string::operator[](static_cast<size_type>(index));
    }

    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return empty(); }
    void Empty() { clear(); }
    // atoi: leading blanks, optional sign, digits up to the first other byte.
    int ToInt() const;

    xstring Left(int count) const;
    xstring Mid(int start) const;
    xstring Mid(int start, int count) const;
    xstring Right(int count) const;

    // Case-sensitive; -1 when absent or start is past the end.
    int Find(const char* text, int start = 0) const;
    int Find(const std::string& text, int start = 0) const;
    int Find(char ch, int start = 0) const;
    int ReverseFind(char ch) const;

    // Returns the new length; nothing changes when index is not below it.
    int Delete(int index, int count = 1);
    void SetAt(int index, char ch);

    // Returns the number of replacements; replaced text is not searched again.
    int Replace(const char* oldText, const char* newText);
    int Replace(char oldChar, char newChar);
    bool ReplaceFirst(const char* oldText, const char* newText, bool caseSensitive = true);

    // Byte-wise in the C locale: only a-z / A-Z change.
    xstring& MakeUpper();
    xstring& MakeLower();
    // Keeps the digits 0-9 only.
    xstring& MakeNumeric();

    xstring& Trim(const char* chars = " \t\r\n");
    xstring& TrimLeft(const char* chars = " \t\r\n");
    xstring& TrimRight(const char* chars = " \t\r\n");

    // Negative, 0 or positive, comparing lower-cased bytes.
    int CompareNoCase(const char* text) const;
    int CompareNoCase(const std::string& text) const;

    // Field n (1-based) of a delimited line; quotes group and are dropped,
    // a run of blanks is one blank delimiter.
    xstring GetField(int n, char delimiter) const;
    // Argument n (1-based) of the first parenthesised list, trimmed.
    xstring GetArgument(int n) const;
    // Token from pos up to the next delimiter; pos moves past it, or to the
    // length when no delimiter follows.
    xstring Tokenize(char delimiter, int& pos) const;

    // Append the pieces between delimiters to out (not cleared first).
    // Split skips empty pieces; SplitKeepEmpty keeps them. delimiter must not
    // be empty.
    void Split(const char* delimiter, std::vector<xstring>& out) const;
    void SplitKeepEmpty(const char* delimiter, std::vector<xstring>& out) const;

    // Plain text search for <tag>...</tag>; no attributes, entities or
    // nesting. n is 1-based. Returns whether out is non-empty.
    bool GetXMLElement(xstring& out, const char* tag, int n = 1) const;
    std::vector<xstring> GetXMLElements(const char* tag) const;
    // "/a/b[2]/c": each step picks the n-th element inside the previous one.
    xstring GetXMLPath(const char* path) const;

    friend bool operator==(const xstring& a, const xstring& b) noexcept { return a.compare(b) == 0; }
    friend bool operator==(const xstring& a, const std::string& b) noexcept { return a.compare(b) == 0; }
    friend bool operator==(const xstring& a, const char* b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const xstring& a, const xstring& b) noexcept
    {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const xstring& a, const std::string& b) noexcept
    {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const xstring& a, const char* b) { return a.compare(b) <=> 0; }

    friend xstring operator+(const xstring& a, const xstring& b);
    friend xstring operator+(const xstring& a, const std::string& b);
    friend xstring operator+(const xstring& a, std::string&& b);
    friend xstring operator+(const std::string& a, const xstring& b);
    friend xstring operator+(const xstring& a, const char* b);
    friend xstring operator+(const char* a, const xstring& b);
    friend xstring operator+(const xstring& a, char b);
    friend xstring operator+(char a, const xstring& b);
    friend xstring operator+(xstring&& a, const xstring& b);
    friend xstring operator+(xstring&& a, const std::string& b);
    friend xstring operator+(xstring&& a, std::string&& b);
    friend xstring operator+(std::string&& a, const xstring& b);
    friend xstring operator+(xstring&& a, const char* b);
    friend xstring operator+(xstring&& a, char b);
};

// Prints the text quoted; test frameworks find it by name, so failed
// comparisons show the text instead of a list of characters.
void PrintTo(const xstring& text, std::ostream* out);

}  // namespace Tax

template <>
struct std::hash<Tax::xstring> {
    std::size_t operator()(const Tax::xstring& s) const noexcept { return std::hash<std::string>()(s); }
};
