#include "foundation/strings/UrlDecoder.h"

#include "foundation/strings/PercentCoding.h"

void UrlDecoder::Decode(std::string& out) const
{
    Tax::PercentDecode(*m_source, out, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Fail});
}
