// Text from outside read by the string toolkit: form data and URL parts
// ("a+b%2Fc") decoded in every reading of broken escapes, tag attributes,
// character references and the JSON of page attributes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsonAttribute.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/TagAttributes.h"
#include "foundation/strings/UrlDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    UrlDecoder(text).Decode(out);
    if (out.size() > text.size())
        __builtin_trap();
    for (const auto bad : {Tax::BadPercentEscape::Fail, Tax::BadPercentEscape::Keep, Tax::BadPercentEscape::HexPrefix}) {
        Tax::PercentDecode(text, out, {.plusAsSpace = true, .badEscape = bad});
        if (out.size() > text.size())
            __builtin_trap();
    }
    // Whatever is encoded decodes back.
    if (!Tax::PercentDecode(Tax::PercentEncode(text), out) || out != text)
        __builtin_trap();

    for (const auto quotes : {Tax::AttributeQuotes::Pair, Tax::AttributeQuotes::Toggle}) {
        Tax::ReadTagAttribute(text, "src", out, {.quotes = quotes, .decodeEntities = true});
        if (out.size() > text.size())
            __builtin_trap();
    }
    if (Tax::HtmlUnescape(text).size() > text.size())
        __builtin_trap();
    Tax::DecodeJsonAttributeText(text);
    return 0;
}
