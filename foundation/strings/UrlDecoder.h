#pragma once

#include <string>

// Decodes form data ("a+b%2Fc"). Holds a pointer to the source, which must
// outlive the decoder.
class UrlDecoder {
public:
    explicit UrlDecoder(const std::string& source) : m_source(&source) {}
    // Binding a temporary would leave the pointer dangling.
    explicit UrlDecoder(std::string&&) = delete;

    // '+' becomes a blank and "%XY" one byte. A '%' without two hex digits
    // after it makes the whole result empty, never a partial text.
    void Decode(std::string& out) const;

private:
    const std::string* m_source;
};
