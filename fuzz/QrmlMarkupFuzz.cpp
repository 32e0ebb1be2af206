// Question mark-up from the interview scripts and help pages: the tokenizer's
// readings at every '<' and the driver's whole pass (no return loaded, so
// field elements resolve to nothing and give their in-page warnings).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/TagParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* const end = text.c_str() + std::char_traits<char>::length(text.c_str());
    for (const char* at = text.c_str(); at != end; ++at) {
        if (*at != '<')
            continue;
        const char* cursor = at;
        Quorin::TagParser parser(&cursor);
        parser.GetTag();
        parser.GetSimpleTag();
        parser.GetAttribute("form-field");
        parser.GetTokenAttribute("title");
        std::vector<std::string> items;
        parser.GetArguments(items);
        parser.GetElementText("<qr-input", "</qr-input", true);
        cursor = at;
        parser.SkipElement("<qr-input", "</qr-input", "<qr-input", true);
        if (cursor < at || cursor > end)
            __builtin_trap();
        cursor = at;
        parser.SkipTag(true);
        if (cursor <= at || cursor > end)
            __builtin_trap();
        cursor = at;
        parser.FindText("</qr-", true);
        std::string value;
        HTMLTextFilter::GetLegacyAttribute(at, "SRC", value);
    }
    HTMLTextFilter filter;
    filter.m_bRewriteFonts = true;
    std::string out;
    filter.Filter(out, text);
    std::string marked;
    filter.HighlightText(marked, out, "tax");
    return 0;
}
