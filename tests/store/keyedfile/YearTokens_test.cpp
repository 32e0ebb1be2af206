#include "store/keyedfile/YearTokens.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    const char* token;
    bool expands;
    const char* output;
};

TEST(YearTokensTest, ExpandsKnownTokensIgnoringCase)
{
    const TokenCase cases[] = {
        {"<!YEAR>", true, "x2016"},      {"<!year>", true, "x2016"},      {"<!Company>", true, "xQuorin"},
        {"<!LASTYEAR>", true, "x2015"},  {"<!NEXTYEAR>", true, "x2017"},  {"<!LAST2YEAR>", true, "x2014"},
        {"<!NEXT2YEAR>", true, "x2018"}, {"<!LAST3YEAR>", true, "x2013"}, {"<!NEXT3YEAR>", true, "x2019"},
        {"<!LAST4YEAR>", true, "x2012"}, {"<!NEXT4YEAR>", true, "x2020"}, {"<!LAST5YEAR>", true, "x2011"},
        {"<!NEXT5YEAR>", true, "x2021"}, {"<!LAST6YEAR>", false, "x"},    {"<!YEAR> ", false, "x"},
        {"<YEAR>", false, "x"},          {"<br>", false, "x"},            {"", false, "x"},
        {"<!", false, "x"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.token);
        Tax::xstring out = "x";
        EXPECT_EQ(c.expands, Tax::ExpandYearToken(c.token, out));
        EXPECT_EQ(c.output, out);
    }
}

}  // namespace
