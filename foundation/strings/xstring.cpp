#include "foundation/strings/xstring.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ostream>

#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

// Negative indices and counts behave as the huge unsigned values they would
// be in a 32-bit unsigned compare.
std::size_t AsUnsigned(int value)
{
    return static_cast<std::size_t>(static_cast<unsigned int>(value));
}

int ToIndex(std::size_t pos)
{
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int LowerByte(char ch)
{
    return static_cast<unsigned char>(AsciiLowerChar(ch));
}

int CompareNoCaseBytes(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = LowerByte(*a);
        const int cb = LowerByte(*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

void SplitInto(const std::string& text, const char* delimiter, std::vector<xstring>& out, bool keepEmpty)
{
    const std::size_t delimiterLength = delimiter != nullptr ? std::strlen(delimiter) : 0;
    std::size_t p = 0;
    if (delimiterLength > 0) {
        for (std::size_t f = text.find(delimiter, p); f != std::string::npos; f = text.find(delimiter, p)) {
            if (keepEmpty || f > p)
                out.emplace_back(text.substr(p, f - p));
            p = f + delimiterLength;
        }
    }
    if (keepEmpty || p < text.size())
        out.emplace_back(text.substr(p));
}

}  // namespace

xstring& xstring::operator=(const std::string& text)
{
    std::string::operator=(text);
    return *this;
}

xstring& xstring::operator=(std::string&& text) noexcept
{
    std::string::operator=(std::move(text));
    return *this;
}

xstring& xstring::operator=(const char* text)
{
    std::string::operator=(text != nullptr ? text : "");
    return *this;
}

xstring& xstring::operator=(char ch)
{
    std::string::operator=(ch);
    return *this;
}

xstring& xstring::operator+=(const char* text)
{
    if (text != nullptr)
        append(text);
    return *this;
}

xstring& xstring::operator+=(const std::string& text)
{
    append(text);
    return *this;
}

xstring& xstring::operator+=(char ch)
{
    push_back(ch);
    return *this;
}

int xstring::ToInt() const
{
    const char* p = c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Saturate like the C run time instead of overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

xstring xstring::Left(int count) const
{
    const std::size_t n = AsUnsigned(count);
    return n >= size() ? *this : xstring(substr(0, n));
}

xstring xstring::Mid(int start) const
{
    const std::size_t s = AsUnsigned(start);
    return s >= size() ? xstring() : xstring(substr(s));
}

xstring xstring::Mid(int start, int count) const
{
    const std::size_t s = AsUnsigned(start);
    if (s >= size())
        return xstring();
    return xstring(substr(s, count < 0 ? std::string::npos : static_cast<std::size_t>(count)));
}

xstring xstring::Right(int count) const
{
    const std::size_t n = AsUnsigned(count);
    return n >= size() ? *this : xstring(substr(size() - n));
}

int xstring::Find(const char* text, int start) const
{
    if (text == nullptr)
        return -1;
    return ToIndex(find(text, AsUnsigned(start)));
}

int xstring::Find(const std::string& text, int start) const
{
    return ToIndex(find(text, AsUnsigned(start)));
}

int xstring::Find(char ch, int start) const
{
    return ToIndex(find(ch, AsUnsigned(start)));
}

int xstring::ReverseFind(char ch) const
{
    return ToIndex(rfind(ch));
}

int xstring::Delete(int index, int count)
{
    const std::size_t i = AsUnsigned(index);
    if (i < size())
        erase(i, count < 0 ? std::string::npos : static_cast<std::size_t>(count));
    return GetLength();
}

void xstring::SetAt(int index, char ch)
{
    const std::size_t i = AsUnsigned(index);
    if (i < size())
        (*this)[i] = ch;
}

int xstring::Replace(const char* oldText, const char* newText)
{
    if (oldText == nullptr || *oldText == '\0')
        return 0;
    const std::size_t oldLength = std::strlen(oldText);
    const std::string_view replacement = newText != nullptr ? std::string_view(newText) : std::string_view();
    int count = 0;
    std::size_t p = 0;
    while (p < size()) {
        if (compare(p, oldLength, oldText) == 0) {
            replace(p, oldLength, replacement);
            p += replacement.size();
            ++count;
        } else {
            ++p;
        }
    }
    return count;
}

int xstring::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& ch : *this) {
        if (ch == oldChar) {
            ch = newChar;
            ++count;
        }
    }
    return count;
}

bool xstring::ReplaceFirst(const char* oldText, const char* newText, bool caseSensitive)
{
    if (oldText == nullptr)
        return false;
    const std::size_t oldLength = std::strlen(oldText);
    int pos = -1;
    if (caseSensitive) {
        pos = Find(oldText, 0);
    } else {
        const char* text = c_str();
        for (std::size_t p = 0; text[p] != '\0'; ++p) {
            if (StrStartsWithNoCase(text + p, std::string_view(oldText, oldLength))) {
                pos = static_cast<int>(p);
                break;
            }
        }
    }
    if (pos < 0)
        return false;
    replace(static_cast<std::size_t>(pos), oldLength, newText != nullptr ? newText : "");
    return true;
}

xstring& xstring::MakeUpper()
{
    AsciiMakeUpper(*this);
    return *this;
}

xstring& xstring::MakeLower()
{
    AsciiMakeLower(*this);
    return *this;
}

xstring& xstring::MakeNumeric()
{
    std::erase_if(*this, [](char ch) { return ch < '0' || ch > '9'; });
    return *this;
}

xstring& xstring::Trim(const char* chars)
{
    StrTrim(*this, chars);
    return *this;
}

xstring& xstring::TrimLeft(const char* chars)
{
    StrTrimLeft(*this, chars);
    return *this;
}

xstring& xstring::TrimRight(const char* chars)
{
    StrTrimRight(*this, chars);
    return *this;
}

int xstring::CompareNoCase(const char* text) const
{
    return CompareNoCaseBytes(c_str(), text != nullptr ? text : "");
}

int xstring::CompareNoCase(const std::string& text) const
{
    return CompareNoCaseBytes(c_str(), text.c_str());
}

xstring xstring::GetField(int n, char delimiter) const
{
    xstring out;
    StrGetField(out, c_str(), n, delimiter);
    return out;
}

xstring xstring::GetArgument(int n) const
{
    xstring out;
    StrGetArgument(out, c_str(), n);
    return out;
}

xstring xstring::Tokenize(char delimiter, int& pos) const
{
    const int found = Find(delimiter, pos);
    if (found < 0) {
        xstring token = Mid(pos);
        pos = GetLength();
        return token;
    }
    xstring token = Mid(pos, found - pos);
    pos = found + 1;
    return token;
}

void xstring::Split(const char* delimiter, std::vector<xstring>& out) const
{
    SplitInto(*this, delimiter, out, false);
}

void xstring::SplitKeepEmpty(const char* delimiter, std::vector<xstring>& out) const
{
    SplitInto(*this, delimiter, out, true);
}

bool xstring::GetXMLElement(xstring& out, const char* tag, int n) const
{
    out.clear();
    const std::string openTag = std::string("<") + tag + ">";
    const std::string closeTag = std::string("</") + tag + ">";
    int open = -1;
    int close = -1;
    int start = 0;
    int count = 0;
    for (;;) {
        open = Find(openTag, start);
        if (open < 0)
            break;
        close = Find(closeTag, open);
        start = close;
        if (++count == n)
            break;
    }
    if (open >= 0 && close > open) {
        const std::size_t from = static_cast<std::size_t>(open) + openTag.size();
        out.assign(*this, from, static_cast<std::size_t>(close) - from);
    }
    return !out.empty();
}

std::vector<xstring> xstring::GetXMLElements(const char* tag) const
{
    std::vector<xstring> result;
    const std::string openTag = std::string("<") + tag + ">";
    const std::string closeTag = std::string("</") + tag + ">";
    int start = 0;
    for (;;) {
        const int open = Find(openTag, start);
        if (open < 0)
            break;
        const int close = Find(closeTag, open);
        if (close < 0)
            break;
        const std::size_t from = static_cast<std::size_t>(open) + openTag.size();
        if (static_cast<std::size_t>(close) >= from)
            result.emplace_back(substr(from, static_cast<std::size_t>(close) - from));
        start = close;
    }
    return result;
}

xstring xstring::GetXMLPath(const char* path) const
{
    std::vector<xstring> steps;
    xstring(path != nullptr ? path : "").Split("/", steps);
    xstring current = *this;
    xstring result;
    for (const xstring& step : steps) {
        const xstring name = step.GetField(1, '[');
        const xstring indexPart = step.GetField(2, '[');
        const int index = indexPart.IsEmpty() ? 1 : indexPart.GetField(1, ']').ToInt();
        current.GetXMLElement(result, name, index);
        current = result;
    }
    return result;
}

xstring operator+(const xstring& a, const xstring& b)
{
    xstring r(a);
    r.append(b);
    return r;
}

xstring operator+(const xstring& a, const std::string& b)
{
    xstring r(a);
    r.append(b);
    return r;
}

xstring operator+(const xstring& a, std::string&& b)
{
    b.insert(0, a);
    return xstring(std::move(b));
}

xstring operator+(const std::string& a, const xstring& b)
{
    xstring r(a);
    r.append(b);
    return r;
}

xstring operator+(const xstring& a, const char* b)
{
    xstring r(a);
    r += b;
    return r;
}

xstring operator+(const char* a, const xstring& b)
{
    xstring r(a);
    r.append(b);
    return r;
}

xstring operator+(const xstring& a, char b)
{
    xstring r(a);
    r.push_back(b);
    return r;
}

xstring operator+(char a, const xstring& b)
{
    xstring r(1, a);
    r.append(b);
    return r;
}

xstring operator+(xstring&& a, const xstring& b)
{
    a.append(b);
    return std::move(a);
}

xstring operator+(xstring&& a, const std::string& b)
{
    a.append(b);
    return std::move(a);
}

xstring operator+(xstring&& a, std::string&& b)
{
    a.append(b);
    return std::move(a);
}

xstring operator+(std::string&& a, const xstring& b)
{
    a.append(b);
    return xstring(std::move(a));
}

xstring operator+(xstring&& a, const char* b)
{
    a += b;
    return std::move(a);
}

xstring operator+(xstring&& a, char b)
{
    a.push_back(b);
    return std::move(a);
}

void PrintTo(const xstring& text, std::ostream* out)
{
    *out << '"' << static_cast<const std::string&>(text) << '"';
}

}  // namespace Tax
