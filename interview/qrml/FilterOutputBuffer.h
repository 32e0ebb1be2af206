#pragma once

#include <string>
#include <string_view>

// The output of one filtering pass, written straight into the caller's
// string: every processor of the pass appends here through its Emit. Sized
// to the input at the start and grown in steps of 256 characters beyond the
// need.
class FilterOutputBuffer {
public:
    FilterOutputBuffer(std::string& output, std::size_t inputLength);
    FilterOutputBuffer(const FilterOutputBuffer&) = delete;
    FilterOutputBuffer& operator=(const FilterOutputBuffer&) = delete;

    void Append(char c);
    void Append(std::string_view text);
    const std::string& Text() const { return output; }

private:
    void Reserve(std::size_t needed);

    std::string& output;
};
