#pragma once

#include <compare>
#include <cstddef>

// A small heap string for form painting, dates and print lists: one pointer
// to a zero-terminated text from malloc. An empty TaxString points to one
// shared static empty text that is never written or freed, so the pointer
// is never null. Nothing throws: when memory runs out an operation keeps the
// old value.
class TaxString {
public:
    TaxString() noexcept;
    TaxString(const TaxString& other) noexcept;
    TaxString(TaxString&& other) noexcept;
    // A null text gives the empty text.
    TaxString(const char* text) noexcept;
    ~TaxString();

    TaxString& operator=(const TaxString& other) noexcept;
    TaxString& operator=(TaxString&& other) noexcept;
    // A null text is ignored.
    TaxString& operator=(const char* text) noexcept;
    TaxString& operator=(char ch) noexcept;

    TaxString& operator+=(const TaxString& other) noexcept;
    TaxString& operator+=(const char* text) noexcept;
    TaxString& operator+=(char ch) noexcept;

    void Empty() noexcept;

    const char* GetText() const noexcept { return m_text; }
    operator const char*() const noexcept { return m_text; }
    std::size_t GetLength() const noexcept;
    bool IsEmpty() const noexcept { return m_text[0] == '\0'; }

    // Compare the texts, never the pointers.
    friend bool operator==(const TaxString& a, const TaxString& b) noexcept;
    friend bool operator==(const TaxString& a, const char* b) noexcept;
    friend std::strong_ordering operator<=>(const TaxString& a, const TaxString& b) noexcept;
    friend std::strong_ordering operator<=>(const TaxString& a, const char* b) noexcept;

private:
    // Takes ownership of text, which must come from malloc (or be the
    // shared empty text); frees the old text.
    void Adopt(char* text) noexcept;
    // Appends count bytes of text; keeps the old value when out of memory.
    void Append(const char* text, std::size_t count) noexcept;

    char* m_text;
};

TaxString operator+(const TaxString& a, const TaxString& b) noexcept;
TaxString operator+(const TaxString& a, char b) noexcept;
TaxString operator+(const TaxString& a, const char* b) noexcept;
TaxString operator+(char a, const TaxString& b) noexcept;
TaxString operator+(const char* a, const TaxString& b) noexcept;
