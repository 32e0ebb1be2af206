// The answer center's redirect page: the question or the search, then what
// the program tells about itself, in the page's order.
#include <gtest/gtest.h>

#include "html/browser/FaqAddress.h"

namespace {

using Html::FaqContext;
using Html::MakeFaqRedirectPage;

// Baseline context for the table below. Neither the year nor the edition flags are set here, so
// year=2016, product=desktopprep and final=1 in the expected pages do not come from this function.
FaqContext Desktop1040()
{
    FaqContext context;
    context.productType = "1040";
    context.script = "IV_USInterview";
    context.question = "Step1";
    return context;
}

TEST(FaqAddress, TheRedirectPageNamesTheQuestionAndTheProgramsFacts)
{
    // The name is printed on failure, since all cases share one EXPECT line.
    struct Case {
        const char* name;
        const char* id;
        const char* extra;
        FaqContext context;
        const char* page;
    };
    // Three flags set at once: product turns from desktopprep to retail, desktopEdition=free
    // follows it, and debug=1 takes the place of final=1.
    FaqContext retailFreeTest = Desktop1040();
    retailFreeTest.retailEdition = true;
    retailFreeTest.freeEdition = true;
    retailFreeTest.testServer = true;
    retailFreeTest.productType = "1120S";
    FaqContext noQuestion = Desktop1040();
    // With both parts empty the underscore that joins them is still written, so the page ends in
    // hidden_cur_script=_ instead of losing the parameter.
    noQuestion.script.clear();
    noQuestion.question.clear();
    // The extra query loses its own question marks, so "a=1?b=2?" becomes "a=1b=2" and is joined
    // to the id with '&'. In an id, blank, '&', '=' and '#' are escaped but '%' is left alone;
    // escaping it too would turn who%20pays into who%2520pays.
    const Case cases[] = {
        {"EmptyIdAndQuery", "", "", Desktop1040(),
         "faq_redirect.asp?id=&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        {"QuestionId", "1201", "", Desktop1040(),
         "faq_redirect.asp?id=1201&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        // The search's query stands between the page's '?' and the id.
        {"SearchQuery", "", "?t=5&searchCopy=w%202", Desktop1040(),
         "faq_redirect.asp?t=5&searchCopy=w%202&id=&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        {"EveryQuestionMarkOfTheQueryGoes", "", "a=1?b=2?", Desktop1040(),
         "faq_redirect.asp?a=1b=2&id=&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        {"RetailFreeEditionOnTheTestServer", "7", "", retailFreeTest,
         "faq_redirect.asp?id=7&year=2016&product=retail&desktopEdition=free&productType=1120S&debug=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        {"NoQuestionOnScreen", "", "", noQuestion,
         "faq_redirect.asp?id=&year=2016&product=desktopprep&productType=1040&final=1&hidden_cur_script=_"},
        // An id's own text cannot add parameters; escapes it came with stay.
        {"IdCannotAddParameters", "WHO PAYS&debug=1#x", "", Desktop1040(),
         "faq_redirect.asp?id=WHO%20PAYS%26debug%3D1%23x&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
        {"EscapesOfTheIdStay", "who%20pays", "", Desktop1040(),
         "faq_redirect.asp?id=who%20pays&year=2016&product=desktopprep&productType=1040&final=1"
         "&hidden_cur_script=IV_USInterview_Step1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.page, MakeFaqRedirectPage(c.id, c.extra, c.context)) << c.name;
}

TEST(FaqAddress, AQuestionLinkIsASearchQueryOrAnId)
{
    // A link that starts with '?' goes whole into extraQuery, mark included, and leaves the id
    // empty. MakeFaqRedirectPage is what drops the mark later.
    const Html::FaqRequest search = Html::ReadQuestionLink("?t=5&searchCopy=w2");
    EXPECT_EQ("", search.id);
    EXPECT_EQ("?t=5&searchCopy=w2", search.extraQuery);
    const Html::FaqRequest question = Html::ReadQuestionLink("who-can-i-claim");
    EXPECT_EQ("who-can-i-claim", question.id);
    EXPECT_EQ("", question.extraQuery);
    // An empty link has no leading '?', and its id comes out empty.
    EXPECT_EQ("", Html::ReadQuestionLink("").id);
}

}  // namespace
