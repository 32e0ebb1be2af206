/*
 * Holds the tip rules as functions without state: which tip comes next, how its number becomes a
 * page name and back, and where a link leads. TipPageName and TipNumberOfPage must agree, since
 * the number stored for a page is read from its name.
 */
#include "help/tips/TipOfTheDay.h"

#include <charconv>

#include "foundation/strings/StrHelpers.h"

namespace Tips {

int NextTip(int lastShown, bool keystoneEdition)
{
    int tip = lastShown + 1;
    if (keystoneEdition && (tip == 5 || tip == 23)) ++tip;
    // Follows the edition skip so that the raised number is checked too; anything outside 1 to
    // kTipCount restarts at 1.
    if (tip > kTipCount || tip < 1) tip = 1;
    return tip;
}

std::string TipPageName(int tip)
{
    return std::string(kTipFolder) + "PrepTip" + std::to_string(tip) + ".htm";
}

int TipNumberOfPage(std::string_view pageName)
{
    if (pageName.size() < 4) return 0;
    const std::string_view stem = pageName.substr(0, pageName.size() - 4);
    // "PrepTip7.htm" loses its last four characters, and the text after the last p is "7". Without
    // leading digits from_chars leaves number at 0.
    const std::size_t p = stem.find_last_of("pP");
    const std::string_view digits = p == std::string_view::npos ? stem : stem.substr(p + 1);
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::string StyledTipPage(std::string_view html)
{
    std::string page =
        "<style type=\"text/css\"> #prepTip {width:470px;}\r\n"
        "#prepTip img {float:left; padding-top:10px;}\r\n"
        "#prepTip #tip {float:left; width:350px; padding-left:20px;}\r\n"
        "#prepTip #tip ul {margin:0; padding:0;}\r\n"
        "#prepTip #tip li {margin:4px 0 5px 12px;}\r\n"
        "</style>";
    page += html;
    return page;
}

TipLink DecideTipLink(std::string_view url)
{
    std::string lower = AsciiLower(url);
    if (lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:"))
        return {true, std::move(lower)};
    // A page of the book, by its name after any folder.
    const std::size_t slash = url.find_last_of("\\/");
    // "tips/PrepTip9.htm" keeps only "PrepTip9.htm", which is then put under the tip folder.
    return {false, std::string(kTipFolder) + std::string(slash == std::string_view::npos ? url : url.substr(slash + 1))};
}

}  // namespace Tips
