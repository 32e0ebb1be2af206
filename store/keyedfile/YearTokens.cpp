#include "store/keyedfile/YearTokens.h"

namespace Tax {

namespace {

struct YearToken {
    const char* token;
    const char* replacement;
};

// Tax year 2016 and the years around it that form texts refer to.
constexpr YearToken kYearTokens[] = {
    {"<!YEAR>", "2016"},      {"<!COMPANY>", "Quorin"},  {"<!LASTYEAR>", "2015"},  {"<!NEXTYEAR>", "2017"},
    {"<!LAST2YEAR>", "2014"}, {"<!NEXT2YEAR>", "2018"}, {"<!LAST3YEAR>", "2013"}, {"<!NEXT3YEAR>", "2019"},
    {"<!LAST4YEAR>", "2012"}, {"<!NEXT4YEAR>", "2020"}, {"<!LAST5YEAR>", "2011"}, {"<!NEXT5YEAR>", "2021"},
};

}  // namespace

bool ExpandYearToken(const xstring& token, xstring& out)
{
    if (!token.starts_with("<!"))
        return false;
    for (const YearToken& entry : kYearTokens) {
        if (token.CompareNoCase(entry.token) == 0) {
            out += entry.replacement;
            return true;
        }
    }
    return false;
}

}  // namespace Tax
