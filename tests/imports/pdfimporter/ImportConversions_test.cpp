/*
 * Runs the importer's text conversions over tables of input and expected output. They cover check
 * marks, social security and phone numbers, birth dates and capital amounts. The functions take
 * plain texts, so no return or form is set up, and a failing row prints its input.
 */
#include "imports/pdfimporter/ImportConversions.h"

#include <gtest/gtest.h>

namespace {

using namespace PdfImport;

struct TextCase {
    const char* in;
    const char* out;
};

TEST(ImportConversions, CheckTexts)
{
    // The whole text is compared: "0" counts as unchecked, while "00" and " 0" become "1".
    const TextCase cases[] = {{"0", "0"}, {"", "0"}, {"FALSE", "0"}, {"false", "0"}, {"X", "1"},
                              {"true", "1"}, {"Yes", "1"}, {"00", "1"}, {" 0", "1"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(c.out, NormalizeCheckText(c.in)) << "'" << c.in << "'";
}

TEST(ImportConversions, SocialSecurityNumbers)
{
    // A dash appears once a digit follows it, so "123" stays bare, "1234" gives "123-4" and
    // "123456" gives "123-45-6".
    const TextCase cases[] = {{"123 45 6789", "123-45-6789"}, {"123456789", "123-45-6789"}, {"1234", "123-4"},
                              {"123", "123"},                 {"123-45-6789", "123-45-6789"}, {"", ""},
                              {"12345", "123-45"},            {"123456", "123-45-6"}};
    for (const TextCase& c : cases)
        EXPECT_EQ(c.out, FormatSsnText(c.in)) << "'" << c.in << "'";
}

TEST(ImportConversions, PhoneNumbers)
{
    // Punctuation is dropped before grouping: "55-5" is three digits, too few for brackets.
    const TextCase cases[] = {{"555-123-4567", "(555)123-4567"}, {"(555) 123-4567", "(555)123-4567"},
                              {"5551234567", "(555)123-4567"},   {"555", "555"},
                              {"55-5", "555"},                   {"5551", "(555)1"},
                              {"", ""}};
    for (const TextCase& c : cases)
        EXPECT_EQ(c.out, FormatPhoneText(c.in)) << "'" << c.in << "'";
}

TEST(ImportConversions, DatesOfBirth)
{
    struct Case {
        const char* day;
        const char* month;
        const char* year;
        const char* date;
    };
    // Month names must be whole, in either case shown. Numbers tolerate stray characters: " 7x"
    // reads as 7.
    const Case cases[] = {
        {"5", "March", "2009", "03/05/2009"}, {"5", "Mar", "2009", ""},           {"", "", "", ""},
        {"5", "MARCH", "2009", "03/05/2009"}, {"29", "2", "2016", "02/29/2016"},  {"29", "2", "2015", ""},
        {"05", "03", "2009", "03/05/2009"},   {" 7x", "12", "2001y", "12/07/2001"}, {"1", "13", "2009", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.date, MakeDateText(c.day, c.month, c.year)) << c.day << "/" << c.month << "/" << c.year;
}

TEST(ImportConversions, CapitalAmountsSplitIntoGainAndLoss)
{
    struct Case {
        const char* amount;
        const char* target;
        const char* out;
    };
    // The target's name decides: "-3,000" gives a loss field "3000" and a gain field nothing.
    // Cents are cut, and BeginInv passes unchanged.
    const Case cases[] = {
        {"-3,000", "CapLoss", "3000"},        {"-3,000", "NetSTCapLoss", "3000"}, {"-3,000", "NetSTCapGain", ""},
        {"1,234.56", "NetLTCapGain", "1234"}, {"1,234.56", "NetLTCapLoss", ""},   {"1,234.56", "CapLoss", "1234"},
        {"0", "CapLoss", ""},                 {"0", "NetLTCapGain", ""},          {"(3,000)", "CapLoss", ""},
        {"(3,000)", "NetSTCapLoss", ""},      {"-3,000", "BeginInv", "-3,000"},   {"", "CapLoss", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, SplitCapitalAmount(c.amount, c.target)) << c.amount << " " << c.target;
}

}  // namespace
