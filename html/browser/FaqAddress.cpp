/*
 * Builds the question page's address: ReadQuestionLink sorts a link into an id or a query, and
 * MakeFaqRedirectPage joins either with the facts in FaqContext.
 */
#include "html/browser/FaqAddress.h"

#include "foundation/strings/PercentCoding.h"

namespace Html {

namespace {

// Escapes already in the text stay as they are: links of pages arrive
// encoded.
std::string QueryValue(std::string_view text)
{
    return Tax::PercentEncode(text, {.keep = "-._~%"});
}

}  // namespace

std::string MakeFaqRedirectPage(std::string_view id, std::string_view extraQuery, const FaqContext& context)
{
    // Every '?' is dropped, not just a leading one, and a non-empty query brings its own '&':
    // "?t=a" becomes "t=a&" and goes in front of "id=".
    std::string extra;
    for (const char c : extraQuery)
        if (c != '?') extra += c;
    if (!extra.empty()) extra += '&';
    std::string page = "faq_redirect.asp?" + extra + "id=" + QueryValue(id) + "&year=2016";
    page += context.retailEdition ? "&product=retail" : "&product=desktopprep";
    if (context.freeEdition) page += "&desktopEdition=free";
    page += "&productType=" + QueryValue(context.productType);
    page += context.testServer ? "&debug=1" : "&final=1";
    page += "&hidden_cur_script=" + QueryValue(context.script) + "_" + QueryValue(context.question);
    return page;
}

FaqRequest ReadQuestionLink(std::string_view rest)
{
    // The '?' stays in the query here; MakeFaqRedirectPage takes it out.
    if (!rest.empty() && rest.front() == '?') return {{}, std::string(rest)};
    return {std::string(rest), {}};
}

}  // namespace Html
