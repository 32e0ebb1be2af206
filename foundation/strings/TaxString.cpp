#include "foundation/strings/TaxString.h"

#include <cstdlib>
#include <cstring>

namespace {

// The one shared empty text. Never written, never freed.
char g_emptyText[1] = {'\0'};

bool IsShared(const char* text)
{
    return text == g_emptyText;
}

// malloc'd copy of count bytes plus a terminator; null when out of memory.
char* CopyText(const char* text, std::size_t count)
{
    char* copy = static_cast<char*>(std::malloc(count + 1));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, text, count);
    copy[count] = '\0';
    return copy;
}

int CompareTexts(const char* a, const char* b)
{
    return std::strcmp(a, b != nullptr ? b : "");
}

}  // namespace

TaxString::TaxString() noexcept : m_text(g_emptyText) {}

TaxString::TaxString(const TaxString& other) noexcept : m_text(g_emptyText)
{
    if (char* copy = CopyText(other.m_text, std::strlen(other.m_text)))
        m_text = copy;
}

TaxString::TaxString(TaxString&& other) noexcept : m_text(other.m_text)
{
    other.m_text = g_emptyText;
}

TaxString::TaxString(const char* text) noexcept : m_text(g_emptyText)
{
    if (text == nullptr)
        return;
    if (char* copy = CopyText(text, std::strlen(text)))
        m_text = copy;
}

TaxString::~TaxString()
{
    if (!IsShared(m_text))
        std::free(m_text);
}

void TaxString::Adopt(char* text) noexcept
{
    if (!IsShared(m_text))
        std::free(m_text);
    m_text = text;
}

TaxString& TaxString::operator=(const TaxString& other) noexcept
{
    if (this != &other)
        *this = other.m_text;
    return *this;
}

TaxString& TaxString::operator=(TaxString&& other) noexcept
{
    if (this != &other) {
        Adopt(other.m_text);
        other.m_text = g_emptyText;
    }
    return *this;
}

TaxString& TaxString::operator=(const char* text) noexcept
{
    if (text == nullptr || text == m_text)
        return *this;
    // Copy first: text may point into our own buffer.
    if (char* copy = CopyText(text, std::strlen(text)))
        Adopt(copy);
    return *this;
}

TaxString& TaxString::operator=(char ch) noexcept
{
    if (char* copy = CopyText(&ch, 1))
        Adopt(copy);
    return *this;
}

void TaxString::Append(const char* text, std::size_t count) noexcept
{
    const std::size_t oldLength = std::strlen(m_text);
    char* joined = static_cast<char*>(std::malloc(oldLength + count + 1));
    if (joined == nullptr)
        return;
    std::memcpy(joined, m_text, oldLength);
    std::memcpy(joined + oldLength, text, count);
    joined[oldLength + count] = '\0';
    Adopt(joined);
}

TaxString& TaxString::operator+=(const TaxString& other) noexcept
{
    Append(other.m_text, std::strlen(other.m_text));
    return *this;
}

TaxString& TaxString::operator+=(const char* text) noexcept
{
    if (text != nullptr)
        Append(text, std::strlen(text));
    return *this;
}

TaxString& TaxString::operator+=(char ch) noexcept
{
    Append(&ch, 1);
    return *this;
}

void TaxString::Empty() noexcept
{
    Adopt(g_emptyText);
}

std::size_t TaxString::GetLength() const noexcept
{
    return std::strlen(m_text);
}

bool operator==(const TaxString& a, const TaxString& b) noexcept
{
    return CompareTexts(a.m_text, b.m_text) == 0;
}

bool operator==(const TaxString& a, const char* b) noexcept
{
    return CompareTexts(a.m_text, b) == 0;
}

std::strong_ordering operator<=>(const TaxString& a, const TaxString& b) noexcept
{
    return CompareTexts(a.m_text, b.m_text) <=> 0;
}

std::strong_ordering operator<=>(const TaxString& a, const char* b) noexcept
{
    return CompareTexts(a.m_text, b) <=> 0;
}

TaxString operator+(const TaxString& a, const TaxString& b) noexcept
{
    TaxString result(a);
    result += b;
    return result;
}

TaxString operator+(const TaxString& a, char b) noexcept
{
    TaxString result(a);
    result += b;
    return result;
}

TaxString operator+(const TaxString& a, const char* b) noexcept
{
    TaxString result(a);
    result += b;
    return result;
}

TaxString operator+(char a, const TaxString& b) noexcept
{
    TaxString result;
    result = a;
    result += b;
    return result;
}

TaxString operator+(const char* a, const TaxString& b) noexcept
{
    TaxString result(a);
    result += b;
    return result;
}
