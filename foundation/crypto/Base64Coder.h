#pragma once

#include <cstddef>

namespace Tax {

// Base64 with the standard alphabet (A-Z, a-z, 0-9, '+', '/', '=' padding)
// and no line breaks. The coder owns two buffers that it reuses between calls;
// a result stays valid until the next call that fills the same buffer or the
// destructor. Both buffers are always followed by at least one zero byte, so
// GetEncoded() is a zero-terminated text.
//
// Decoding always produces output (characters outside the alphabet contribute
// their low six bits, missing characters of a short last group count as
// padding); DecodeBytes/DecodeText also report whether the input was
// well-formed Base64 so that callers can refuse damaged data.
//
// A coder belongs to one thread at a time.
class CBase64Coder {
public:
    CBase64Coder() = default;
    CBase64Coder(const CBase64Coder&) = delete;
    CBase64Coder& operator=(const CBase64Coder&) = delete;
    virtual ~CBase64Coder();

    // Encodes the bytes of a zero-terminated text; nothing for null.
    virtual void EncodeText(const char* text);
    virtual void EncodeBytes(const unsigned char* data, std::size_t length);
    // Decode; false when the input was not well-formed Base64 (a character
    // outside the alphabet, padding anywhere but at the end of the last group,
    // or a last group of a single character). Blanks and control characters
    // 7-13 are skipped and do not count as errors. Null text decodes nothing.
    virtual bool DecodeText(const char* text);
    virtual bool DecodeBytes(const char* data, std::size_t length);

    virtual const unsigned char* GetDecoded() const;
    virtual const char* GetEncoded() const;
    virtual std::size_t GetDecodedLength() const;
    virtual std::size_t GetEncodedLength() const;

protected:
    // Make the buffer hold at least n units plus a terminating zero, then
    // zero it and reset its count. Grows in multiples of 4096 bytes.
    virtual void ReserveEncoded(std::size_t n);
    virtual void ReserveDecoded(std::size_t n);
    // Copies characters into the encoded buffer, dropping skipped characters.
    virtual void LoadEncoded(const char* data, std::size_t length);
    virtual void LoadDecoded(const unsigned char* data, std::size_t length);
    // Up to three bytes into four characters, appended to the encoded buffer.
    virtual void EncodeGroup(const unsigned char* bytes, std::size_t count);
    // Four decoding-table values into up to three bytes, appended to the
    // decoded buffer. 255 marks padding.
    virtual void DecodeGroup(const unsigned char* values);
    virtual void SplitGroup(const unsigned char* bytes, unsigned char* values) const;
    virtual void JoinGroup(const unsigned char* values, unsigned char* bytes) const;
    virtual bool IsSkippedChar(unsigned char c) const;

private:
    unsigned char* m_decoded = nullptr;
    std::size_t m_decodedCapacity = 0;
    std::size_t m_decodedLength = 0;
    char* m_encoded = nullptr;
    std::size_t m_encodedCapacity = 0;
    std::size_t m_encodedLength = 0;
};

}  // namespace Tax
