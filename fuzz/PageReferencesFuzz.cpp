// Page texts and res: addresses from outside the program (a module's HTML
// resource, an address a page asks for): parsed, rewritten and cleaned up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/browser/HtmlPageFile.h"
#include "html/browser/ResourceReferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto ref = Html::ParseResourceReference(text);
    if (ref && (ref->module.empty() || ref->type.empty() || ref->name.empty() ||
                ref->name.find('/') != std::string::npos))
        __builtin_trap();
    Html::ServeResourceUrl(text);

    Html::ResolveResourceReferences(text);
    std::string attribute;
    Html::GetTagAttribute(attribute, text, "src");
    if (Html::SkipTag(text) > text.size())
        __builtin_trap();

    Html::HtmlPageFile page;
    page.Append(text);
    page.InsertScriptResource(7);
    page.ReplaceNoCase("a", "aa");
    page.SetIframeSource("data", "x_dataframe.htm");
    page.ResolveAssistantStyles();
    page.PrepareTemplate();
    Html::HtmlPageFile::GetTagAttribute(attribute, text, "id");
    return 0;
}
