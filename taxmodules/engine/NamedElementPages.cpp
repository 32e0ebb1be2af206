// The pages the print manager queues by name and lays out element by element.
#include "taxmodules/engine/ElementPages.h"
#include "foundation/strings/StrHelpers.h"
#include "taxmodules/engine/EngineText.h"

namespace Engine::ElementPages {

namespace {

// The blank Form 8949: part I (short term) on page 1, part II (long term)
// on page 2, each with the columns a sale is entered in.
ElementPage Blank8949(bool longTerm)
{
    ElementPage page;
    page.name = longTerm ? "US_2016_8949_2" : "US_2016_8949_1";
    page.elements = {
        {27, 3, 5, 70, "Form 8949 (2016)"},
        {21, 5, 5, 70, "Sales and Other Dispositions of Capital Assets"},
        {21, 8, 5, 70,
         longTerm ? "Part II  Long-Term. Transactions involving capital assets you held more than 1 year"
                  : "Part I  Short-Term. Transactions involving capital assets you held 1 year or less"},
        {11, 11, 5, 70, "(a) Description of property   (b) Date acquired   (c) Date sold or disposed of"},
        {11, 12, 5, 70, "(d) Proceeds (sales price)   (e) Cost or other basis   (h) Gain or (loss)"},
        {11, 60, 5, 70, "Page " + std::string(longTerm ? "2" : "1") + " of Form 8949 (2016)"},
    };
    return page;
}

}  // namespace

std::optional<ElementPage> NamedPage(const std::string& name)
{
    if (StrEqualNoCase(name, "US_2016_8949_1"))
        return Blank8949(false);
    if (StrEqualNoCase(name, "US_2016_8949_2"))
        return Blank8949(true);
    return std::nullopt;
}

}  // namespace Engine::ElementPages
