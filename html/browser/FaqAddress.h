// The answer center's question pages are one redirect page of the web site,
// "faq_redirect.asp", whose query names the question, the tax year, the
// product, the edition, the return type, the server family and the
// interview question on screen. Pure logic; the web address is made from
// the page by the request layer's service 1.
#pragma once

#include <string>
#include <string_view>

namespace Html {

// What the redirect page is told about the running program.
struct FaqContext {
    bool retailEdition = false;  // edition 7 or 8
    bool freeEdition = false;    // edition 12
    std::string productType;     // "1040", "1120S", ...
    bool testServer = false;
    // The interview question on screen; both empty when there is none.
    std::string script;
    std::string question;
};

// "faq_redirect.asp?" + extra query (its '?' removed, '&' appended) + "id=..."
// and the program's facts. The id and the question's names are
// percent-encoded so that no text of theirs changes the query.
std::string MakeFaqRedirectPage(std::string_view id, std::string_view extraQuery, const FaqContext& context);

// A "question:" link's text after the scheme: a query ("?t=...&searchCopy=..."
// of the answer search) or a question id.
struct FaqRequest {
    std::string id;
    std::string extraQuery;
};
FaqRequest ReadQuestionLink(std::string_view rest);

}  // namespace Html
