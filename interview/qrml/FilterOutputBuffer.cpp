/*
 * Empties the caller's string and appends to it, asking for spare room ahead of need so that
 * single characters do not each cause a reallocation.
 */
#include "interview/qrml/FilterOutputBuffer.h"

FilterOutputBuffer::FilterOutputBuffer(std::string& out, std::size_t inputLength) : output(out)
{
    output.clear();
    output.reserve(inputLength);
}

void FilterOutputBuffer::Reserve(std::size_t needed)
{
    // With a capacity of 1000, a need of 1000 reserves 1256.
    if (needed >= output.capacity())
        output.reserve(needed + 256);
}

void FilterOutputBuffer::Append(char c)
{
    Reserve(output.size() + 1);
    output += c;
}

void FilterOutputBuffer::Append(std::string_view text)
{
    if (text.empty())
        return;
    Reserve(output.size() + text.size());
    output.append(text);
}
