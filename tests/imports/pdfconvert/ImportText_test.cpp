// The text operations that take the conversion's loose texts apart: names,
// addresses, states, countries, relationships, identification numbers and
// amounts.

#include <gtest/gtest.h>

#include <string>

#include "imports/pdfconvert/ImportTables.h"
#include "imports/pdfconvert/ImportText.h"

namespace {

using namespace ImportModel;

// Makes the std::string that GoogleTest wants from a name generator. The suites below have
// different row types, so each passes its row's name through a generic lambda to this one
// function.
std::string CaseName(const char* name)
{
    return name;
}

// --- names -----------------------------------------------------------------

struct FullNameCase {
    const char* name;
    const char* text;
    bool keepMiddle;
    const char* first;
    const char* middle;
    const char* last;
};

// Each row of the table runs as a test of its own, so one failing name doesn't hide the others.
class FullNames : public ::testing::TestWithParam<FullNameCase> {};

TEST_P(FullNames, SplitFullNameGivesFirstMiddleAndLast)
{
    // The outputs start with text that no row expects. That shows SplitFullName clears the parts
    // it finds nothing for, as with CHER, where middle and last must come back empty.
    std::string first = "x";
    std::string middle = "x";
    std::string last = "x";
    SplitFullName(GetParam().text, first, middle, last, GetParam().keepMiddle);
    EXPECT_EQ(first, GetParam().first);
    EXPECT_EQ(middle, GetParam().middle);
    EXPECT_EQ(last, GetParam().last);
}

// The first word is the first name and the last name takes the rest, apart from a single letter
// after the first word, which becomes the middle name when keepMiddle is set and loses its point:
// JOHN Q. PUBLIC gives Q. ANN is longer than an initial, so it goes to the last name as ANN SMITH.
// Without keepMiddle the initial isn't dropped but stays in front of the last name, as Q PUBLIC.
INSTANTIATE_TEST_SUITE_P(
    Names, FullNames,
    ::testing::Values(FullNameCase{"InitialWithPointKept", "JOHN Q. PUBLIC", true, "JOHN", "Q", "PUBLIC"},
                      FullNameCase{"LongMiddleWordJoinsTheLastName", "MARY ANN SMITH", true, "MARY", "", "ANN SMITH"},
                      FullNameCase{"InitialNotKept", "JOHN Q PUBLIC", false, "JOHN", "", "Q PUBLIC"},
                      FullNameCase{"OneWord", "CHER", true, "CHER", "", ""},
                      FullNameCase{"TwoWords", " JANE   DOE ", true, "JANE", "", "DOE"},
                      FullNameCase{"FourWords", "ANA M DE SOUSA", true, "ANA", "M", "DE SOUSA"}),
    [](const auto& row) { return CaseName(row.param.name); });

// Both splits trim the text first and return false when no space is left in it. The outputs then
// keep what they held, so a caller may pass fields that are already filled.
TEST(ImportText, SplitAtSpacesLeavesOutputsWithoutASpace)
{
    std::string left = "kept";
    std::string right = "kept";
    EXPECT_FALSE(SplitAtFirstSpace("  ONEWORD  ", left, right));
    EXPECT_FALSE(SplitAtLastSpace("", left, right));
    EXPECT_EQ(left, "kept");
    EXPECT_EQ(right, "kept");
    // Blanks at the cut are trimmed from both halves, so the double blank after A leaves B C with
    // none in front. Cutting at the last space instead keeps the same double blank inside the left
    // half.
    ASSERT_TRUE(SplitAtFirstSpace(" A  B C ", left, right));
    EXPECT_EQ(left, "A");
    EXPECT_EQ(right, "B C");
    ASSERT_TRUE(SplitAtLastSpace(" A  B C ", left, right));
    EXPECT_EQ(left, "A  B");
    EXPECT_EQ(right, "C");
}

TEST(ImportText, SplitTrailingNumberTakesTheLastRunOfDigitsAndHyphens)
{
    std::string number;
    std::string before;
    ASSERT_TRUE(SplitTrailingNumber("JANE DOE 123-45-6789", number, before));
    EXPECT_EQ(number, "123-45-6789");
    EXPECT_EQ(before, "JANE DOE");
    // A text that is all number is still a success, with nothing before it.
    ASSERT_TRUE(SplitTrailingNumber("123-45-6789", number, before));
    EXPECT_EQ(number, "123-45-6789");
    EXPECT_EQ(before, "");
    number = before = "kept";
    EXPECT_FALSE(SplitTrailingNumber("JANE DOE", number, before));
    EXPECT_EQ(number, "kept");
    // The result is the index where the run starts, here the hyphen at 1. The run needn't end the
    // text, as the B after it shows. Without a run the result is -1, so 0 remains a real position.
    EXPECT_EQ(FindTrailingNumber("A-1 B"), 1);
    EXPECT_EQ(FindTrailingNumber(""), -1);
}

// --- ZIP codes, cities and states ----------------------------------------------

struct ZipCase {
    const char* name;
    const char* text;
    bool endsWithZip;
};

// The check looks only at the end of a line, so what stands before the ZIP code matters just for
// where the code begins.
class ZipEndings : public ::testing::TestWithParam<ZipCase> {};

TEST_P(ZipEndings, EndsWithZipCode)
{
    EXPECT_EQ(EndsWithZipCode(GetParam().text), GetParam().endsWithZip);
}

// The last word, which may begin after a blank or a comma, must be five digits or five, a hyphen
// and four. A hyphen left at the end is tolerated after other text but not when the code stands
// alone. Nothing is trimmed here: one trailing space makes the answer false, so the caller has to
// trim first. Letters that resemble digits are not corrected.
INSTANTIATE_TEST_SUITE_P(Zips, ZipEndings,
                         ::testing::Values(ZipCase{"FiveDigits", "ANYTOWN OH 43004", true},
                                           ZipCase{"NineDigits", "ANYTOWN OH 43004-1234", true},
                                           ZipCase{"FourDigits", "ANYTOWN OH 4300", false},
                                           ZipCase{"Alone", "43004", true},
                                           ZipCase{"AfterAComma", "ANYTOWN,43004", true},
                                           ZipCase{"TrailingHyphen", "ANYTOWN 43004-", true},
                                           ZipCase{"TrailingHyphenAlone", "43004-", false},
                                           ZipCase{"HyphenMisplaced", "ANYTOWN 4300-41234", false},
                                           ZipCase{"Letters", "ANYTOWN 43OO4", false},
                                           ZipCase{"TrailingSpace", "ANYTOWN 43004 ", false}),
                         [](const auto& row) { return CaseName(row.param.name); });

// A looser test than EndsWithZipCode: letters around the digits don't matter, only the counts do.
// ZIP 430041234 passes with nine digits and no hyphen, while 4300-4-1234 also has nine digits but
// fails on its second hyphen.
TEST(ImportText, LooksLikeZipCodeCountsDigitsAndHyphens)
{
    EXPECT_TRUE(LooksLikeZipCode("43004"));
    EXPECT_TRUE(LooksLikeZipCode("43004-1234"));
    EXPECT_TRUE(LooksLikeZipCode("ZIP 430041234"));
    EXPECT_FALSE(LooksLikeZipCode("4300-4-1234"));
    EXPECT_FALSE(LooksLikeZipCode("4300"));
    EXPECT_FALSE(LooksLikeZipCode("IL"));
}

// The city, state and zip given and the three expected back. A text in foreign marks an address
// abroad.
struct CityCase {
    const char* name;
    const char* city;
    const char* state;
    const char* zip;
    const char* foreign;
    const char* expectedCity;
    const char* expectedState;
    const char* expectedZip;
};

class CityLines : public ::testing::TestWithParam<CityCase> {};

TEST_P(CityLines, SplitCityStateZip)
{
    // SplitCityStateZip reads and rewrites the same three strings, so each is both input and
    // output and needs a copy of the row's text.
    std::string city = GetParam().city;
    std::string state = GetParam().state;
    std::string zip = GetParam().zip;
    SplitCityStateZip(city, state, zip, GetParam().foreign);
    EXPECT_EQ(city, GetParam().expectedCity);
    EXPECT_EQ(state, GetParam().expectedState);
    EXPECT_EQ(zip, GetParam().expectedZip);
}

// The ZIP code comes off the city line first, then the state in front of it. ANYTOWN TEXAS 75001
// gives 75001, TX and ANYTOWN. A state that isn't known is still taken off the city but ends up
// empty, as with XX. Fields that are already given steer the split: with 62704 in zip the line
// SPRINGFIELD IL yields IL, whereas ANYTOWN OH without any ZIP code stays whole. With a foreign
// country state and zip are emptied and only the city is kept.
INSTANTIATE_TEST_SUITE_P(
    Cities, CityLines,
    ::testing::Values(CityCase{"StateWrittenOut", "ANYTOWN TEXAS 75001", "", "", "", "ANYTOWN", "TX", "75001"},
                      CityCase{"UnknownStateEmptied", "ANYTOWN XX 75001", "", "", "", "ANYTOWN", "", "75001"},
                      CityCase{"NineDigitZipGetsItsHyphen", "ANYTOWN OH 430041234", "", "", "", "ANYTOWN", "OH",
                               "43004-1234"},
                      CityCase{"ForeignEmptiesStateAndZip", "TORONTO", "ON", "M5V", "CANADA", "TORONTO", "", ""},
                      CityCase{"CheckBoxNoiseRemoved", "Check jointly, ANYTOWN, OH. 43004", "", "", "", "ANYTOWN",
                               "OH", "43004"},
                      CityCase{"StateHoldsTheZip", "ANYTOWN", "ohio 43004", "", "", "ANYTOWN", "OH", "43004"},
                      CityCase{"ZipGivenStateFromTheLine", "SPRINGFIELD IL", "", "62704", "", "SPRINGFIELD", "IL",
                               "62704"},
                      CityCase{"OneWordBeforeTheZip", "ANYTOWN 43004", "", "", "", "ANYTOWN", "", "43004"},
                      CityCase{"NoZipAnywhere", "ANYTOWN OH", "", "", "", "ANYTOWN OH", "", ""}),
    [](const auto& row) { return CaseName(row.param.name); });

TEST(ImportText, ReplaceStateNameTriesLongerNamesFirst)
{
    // WEST VIRGINIA ends with another state's name. If VIRGINIA were tried first the text would
    // become WHEELING WEST VA.
    std::string text = "WHEELING WEST VIRGINIA";
    ReplaceStateName(text);
    EXPECT_EQ(text, "WHEELING WV");
    // The same trap inside a single word: ARKANSAS ends with KANSAS, and the shorter name would
    // leave ARKS.
    text = "LITTLE ROCK ARKANSAS";
    ReplaceStateName(text);
    EXPECT_EQ(text, "LITTLE ROCK AR");
    text = " wichita kansas ";
    ReplaceStateName(text);
    EXPECT_EQ(text, "wichita KS");
    // A text that already ends in a code holds no name to replace and comes back unchanged.
    text = "ANYTOWN OH";
    ReplaceStateName(text);
    EXPECT_EQ(text, "ANYTOWN OH");
}

TEST(ImportText, StateNameOfCodeKnowsTheStatesDcAndPuertoRicoInAnyCase)
{
    EXPECT_EQ(StateNameOfCode("wv"), "West Virginia");
    EXPECT_EQ(StateNameOfCode("DC"), "District of Columbia");
    EXPECT_EQ(StateNameOfCode("PR"), "Puerto Rico");
    // PW is a postal code too, but lies outside the set this lookup covers, so it gives the same
    // empty name as XX or an empty code.
    EXPECT_EQ(StateNameOfCode("PW"), "");
    EXPECT_EQ(StateNameOfCode("XX"), "");
    EXPECT_EQ(StateNameOfCode(""), "");
}

TEST(ImportText, ReplaceSuffixTrimsAndIgnoresCase)
{
    std::string text = " 12 MAIN STREET ";
    EXPECT_TRUE(ReplaceSuffix(text, "street", "ST"));
    EXPECT_EQ(text, "12 MAIN ST");
    // The text is trimmed even when the suffix isn't found. The return value, not a change in the
    // text, tells whether something was replaced.
    text = " 12 MAIN ";
    EXPECT_FALSE(ReplaceSuffix(text, "STREET", "ST"));
    EXPECT_EQ(text, "12 MAIN");
}

// --- addresses ---------------------------------------------------------------

struct AddressCase {
    const char* name;
    const char* line;
    const char* street;
    const char* city;
    const char* state;
    const char* zip;
};

// The line holds a whole address, and each row states how it falls into four parts.
class OneLineAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OneLineAddresses, SplitOneLineAddress)
{
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
    SplitOneLineAddress(GetParam().line, street, city, state, zip);
    EXPECT_EQ(street, GetParam().street);
    EXPECT_EQ(city, GetParam().city);
    EXPECT_EQ(state, GetParam().state);
    EXPECT_EQ(zip, GetParam().zip);
}

// The state and ZIP code come off the end in either order, then the last street word or direction
// divides street from city: 9 OAK AVE NW keeps its NW. Without a street word the last two words
// become the city, so 5 ELM HILL VALLEY gives HILL VALLEY, but with only two words just the last
// one does, and 5 ELM gives ELM. If the street word is the last word, nothing would be left for
// the city, so the entire part goes there and the street stays empty.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OneLineAddresses,
    ::testing::Values(
        AddressCase{"SuffixAfterDirection", "123 N MAIN ST SPRINGFIELD IL 62704", "123 N MAIN ST", "SPRINGFIELD", "IL",
                    "62704"},
        AddressCase{"DirectionAfterSuffix", "9 OAK AVE NW, GRAND RAPIDS, MI 49503", "9 OAK AVE NW", "GRAND RAPIDS",
                    "MI", "49503"},
        AddressCase{"NoStreetWord", "5 ELM HILL VALLEY CA 90210", "5 ELM", "HILL VALLEY", "CA", "90210"},
        AddressCase{"NoStreetWordTwoWords", "5 ELM CA 90210", "5", "ELM", "CA", "90210"},
        AddressCase{"ZipBeforeState", "77 PINE RD AUSTIN 78701 TX", "77 PINE RD", "AUSTIN", "TX", "78701"},
        AddressCase{"SuffixEndsTheStreetPart", "12 KING BLVD CA 90210", "", "12 KING BLVD", "CA", "90210"}),
    [](const auto& row) { return CaseName(row.param.name); });

// One table serves two functions with the same signature; the marker field picks which one a row
// calls.
struct ApartmentCase {
    const char* name;
    const char* street;
    bool marker;  // SplitApartmentMarker, else SplitAddressApartment
    bool split;
    const char* expectedStreet;
    const char* apartment;
};

class Apartments : public ::testing::TestWithParam<ApartmentCase> {};

TEST_P(Apartments, SplitTheApartmentOffTheStreet)
{
    std::string street = GetParam().street;
    // A value no street yields, so a row that isn't split can show that the apartment was left
    // alone.
    std::string apartment = "none";
    EXPECT_EQ(GetParam().marker ? SplitApartmentMarker(street, apartment) : SplitAddressApartment(street, apartment),
              GetParam().split);
    EXPECT_EQ(street, GetParam().expectedStreet);
    EXPECT_EQ(apartment, GetParam().apartment);
}

// The marker form looks for SUITE, APT or a hash sign and drops it with its point, so APT. 4 gives
// 4. The other form has no marker to go by: it takes the last word only if the word before it is a
// street word or a direction. That splits 123 MAIN ST 4 and 40 ELM N 2B but leaves 123 MAIN 4
// whole, because MAIN is neither.
INSTANTIATE_TEST_SUITE_P(
    Streets, Apartments,
    ::testing::Values(ApartmentCase{"Suite", "12 OAK AVE SUITE 200", true, true, "12 OAK AVE", "200"},
                      ApartmentCase{"Hash", "9 PINE RD #3", true, true, "9 PINE RD", "3"},
                      ApartmentCase{"AptWithPoint", "123 MAIN ST APT. 4", true, true, "123 MAIN ST", "4"},
                      ApartmentCase{"AptInsideAWord", "1 APTOS WAY", true, true, "1", "OS WAY"},
                      ApartmentCase{"NoMarker", "123 MAIN ST", true, false, "123 MAIN ST", "none"},
                      ApartmentCase{"LastWordAfterStreetWord", "123 MAIN ST 4", false, true, "123 MAIN ST", "4"},
                      ApartmentCase{"DirectionCounts", "40 ELM N 2B", false, true, "40 ELM N", "2B"},
                      ApartmentCase{"NoStreetWord", "123 MAIN 4", false, false, "123 MAIN 4", "none"},
                      ApartmentCase{"OneWord", "POBOX", false, false, "POBOX", "none"}),
    [](const auto& row) { return CaseName(row.param.name); });

// --- relationships, numbers and amounts -------------------------------------------

TEST(ImportText, CompleteRelationshipTakesTheFirstWordHoldingTheText)
{
    // The text is trimmed, put in capitals and freed of digits, then the first table word
    // containing it wins, so the table's order matters. IN-LAW finds SON-IN-LAW, and an empty
    // text, contained in every word, finds the first one, SON. The search doesn't run the other
    // way, so GRANDSON isn't shortened to SON. Where nothing matches, the cleaned text remains:
    // NEPH3W becomes NEPHW.
    const std::pair<const char*, const char*> cases[] = {
        {"daught", "DAUGHTER"}, {"SON1", "SON"},           {"IN-LAW", "SON-IN-LAW"}, {"GRANDSON", "GRANDSON"},
        {"", "SON"},            {" foster ", "FOSTER CHILD"}, {"NEPH3W", "NEPHW"},
    };
    for (const auto& [text, expected] : cases) {
        std::string relationship = text;
        CompleteRelationship(relationship);
        EXPECT_EQ(relationship, expected) << text;
    }
}

TEST(ImportText, CleanIdNumberAndCleanAmountKeepTheirCharacters)
{
    // Digits, hyphens, underscores and inner blanks stay; the letter, the star, the tab and the
    // outer blank go.
    std::string id = " 123-45 6789_x*\t";
    CleanIdNumber(id);
    EXPECT_EQ(id, "123-45 6789_");
    // An opening parenthesis turns into a minus sign and the closing one is dropped, the
    // bookkeeping form of a negative amount. The comma stays, so a caller that converts the text
    // to a number has to deal with it.
    std::string amount = "(1,234.50)";
    CleanAmount(amount);
    EXPECT_EQ(amount, "-1,234.50");
    amount = "$ 12";
    CleanAmount(amount);
    EXPECT_EQ(amount, "12");
    // The parentheses needn't enclose the whole text: the opening one becomes a minus here too,
    // and the blank goes while the inner hyphen stays.
    amount = "(555) 123-4567";
    CleanAmount(amount);
    EXPECT_EQ(amount, "-555123-4567");
}

TEST(ImportText, MoveTrailingDigitsToSsnOnlyWhenTheyMakeNineDigits)
{
    struct Case {
        const char* last;
        const char* ssn;
        const char* expectedLast;
        const char* expectedSsn;
    };
    // Digits at the end of a last name move to the front of the number only if both together make
    // nine. SMITH12 with 3456789 is 2 + 7 and moves; with a full number it would be 11, and SMITH1
    // with 3456789 is 8, so both stay. Hyphens don't count and are kept: 1 before 23-45-6789 gives
    // 123-45-6789. The last name is trimmed even if nothing moves.
    const Case cases[] = {
        {"SMITH12", "3456789", "SMITH", "123456789"},
        {"SMITH 1", "23-45-6789", "SMITH", "123-45-6789"},
        {"SMITH12", "123456789", "SMITH12", "123456789"},
        {"SMITH1", "3456789", "SMITH1", "3456789"},
        {" JONES ", "", "JONES", ""},
    };
    for (const Case& c : cases) {
        std::string last = c.last;
        std::string ssn = c.ssn;
        MoveTrailingDigitsToSsn(last, ssn);
        EXPECT_EQ(last, c.expectedLast) << c.last;
        EXPECT_EQ(ssn, c.expectedSsn) << c.last;
    }
}

TEST(ImportText, IsPlausibleOcrNumberGivesTheShareOfOnes)
{
    // Starts outside the range of a percentage, so a share that was never written can't pass for a
    // result.
    double share = -1;
    EXPECT_TRUE(IsPlausibleOcrNumber("111111111", share));
    EXPECT_DOUBLE_EQ(share, 100.0);
    EXPECT_FALSE(IsPlausibleOcrNumber("12A", share));
    // An empty text has no character to object to and counts as plausible. Its share must be 0,
    // not the outcome of dividing by a length of zero.
    EXPECT_TRUE(IsPlausibleOcrNumber("", share));
    EXPECT_DOUBLE_EQ(share, 0.0);
    // One of four digits is a 1, hence 25.
    EXPECT_TRUE(IsPlausibleOcrNumber("0210", share));
    EXPECT_DOUBLE_EQ(share, 25.0);
}

struct IdCase {
    const char* name;
    const char* text;
    bool dashed;
    bool validEin;
    bool validSsn;
};

class IdNumbers : public ::testing::TestWithParam<IdCase> {};

// Both checks run on the same text, which shows where they overlap as well as where they differ.
TEST_P(IdNumbers, EinAndSsnChecks)
{
    EXPECT_EQ(IsValidEinText(GetParam().text, GetParam().dashed), GetParam().validEin);
    EXPECT_EQ(IsValidSsnText(GetParam().text, GetParam().dashed), GetParam().validSsn);
}

// With dashed set the number of hyphens tells the two kinds apart: one for an EIN, two for an SSN,
// besides the nine digits. Only the count matters, so 123-456789 passes as an EIN. Without dashed,
// nine digits satisfy both checks, with blanks and underscores skipped, and a caller can't learn
// from the text which kind it has.
INSTANTIATE_TEST_SUITE_P(Ids, IdNumbers,
                         ::testing::Values(IdCase{"EinDashed", "12-3456789", true, true, false},
                                           IdCase{"SsnDashed", "123-45-6789", true, false, true},
                                           IdCase{"SsnOneHyphenOnly", "123-456789", true, true, false},
                                           IdCase{"NineDigitsDashedRequired", "123456789", true, false, false},
                                           IdCase{"NineDigitsAlone", "123456789", false, true, true},
                                           IdCase{"NineDigitsWithBlanks", "123 45 6789", false, true, true},
                                           IdCase{"UnderscoresAllowed", "123_45_6789", false, true, true},
                                           IdCase{"TenDigits", "1234567890", false, false, false},
                                           IdCase{"TenDigitsDashed", "12-34567890", true, false, false},
                                           IdCase{"Letter", "12-345678A", true, false, false},
                                           IdCase{"Empty", "", false, false, false}),
                         [](const auto& row) { return CaseName(row.param.name); });

// --- tables -------------------------------------------------------------------

TEST(ImportTables, CountryCodesAreTheAuthoritysTwoHundredFiftySix)
{
    EXPECT_EQ(CountryCodes().size(), 256u);
    EXPECT_EQ(CountryNameOfCode("CA"), "Canada");
    EXPECT_EQ(CountryNameOfCode("LI"), "Liberia");
    EXPECT_EQ(CountryNameOfCode("UK"), "United Kingdom");
    EXPECT_EQ(CountryNameOfCode("ZI"), "Zimbabwe");
    // The lookup takes codes exactly as listed, in capitals and two characters long, unlike
    // StateNameOfCode, which accepts any case.
    EXPECT_EQ(CountryNameOfCode("ca"), "");
    EXPECT_EQ(CountryNameOfCode("CAN"), "");
    for (const CountryCode& country : CountryCodes()) {
        EXPECT_EQ(country.code.size(), 2u) << country.name;
        // Looking each code up again exposes duplicates: two entries with one code but different
        // names can't both get their own name back.
        EXPECT_EQ(CountryNameOfCode(country.code), country.name) << "a code listed twice: " << country.code;
    }
}

}  // namespace
