// The practice pages' field checks and key filters by data type: what each
// type takes, how a passing value is written, and the alert of a refusal.
#include <gtest/gtest.h>

#include <string>

#include "forms/validation/PageFieldChecks.h"

namespace {

namespace PageFields = Forms::PageFields;

// Refusals and passes go through one comparison: an empty expected message means the value passes,
// and the returned value is checked in both cases. A refused value has to come back as typed,
// while a passing one may be rewritten, as 123456789 becomes 123-45-6789 for an SSN.
TEST(PageFieldChecks, EachTypeTakesItsFormAndSaysWhyNot)
{
    // The expected wording is spelled out here, so a change to a message in the code fails the
    // test. The zip text ends with a period, unlike the one the form's own check gives.
    const std::string ssn = "Please enter a SSN as ###-##-####.";
    const std::string zip = "Please enter a zip code as ##### or #####-####.";
    const std::string noNumbers = "Numbers are not allowed in this field.\r\nIf you are attempting to enter a name "
                                  "suffix,\r\nuse Roman Numerals (i.e. III instead of 3rd).";
    const std::string invalid =
        "One or more invalid characters have been entered into this field. Please re-enter manually.";
    // The SSN and PHONE rows show bare digits being put into form, while EIN refuses digits
    // without the dash. An empty type refuses a control character as DEFAULT does, and CURRENCY
    // takes plain text as it is. For DEFAULT, a two-byte \xc3\xa9 passes, but the three-byte euro
    // sign and a sequence cut after \xc3 are refused.
    const struct {
        const char* type;
        const char* value;
        std::string message;  // empty: passes
        const char* shown;    // the value once passed (or as typed when refused)
    } cases[] = {
        {"SSN", "", "", ""},
        {"SSN", "123456789", "", "123-45-6789"},
        {"ssn", "123-45-6789", "", "123-45-6789"},
        {"SSN", "died", "", "DIED"},
        {"SSN", "12", ssn, "12"},
        {"SSN", "123-456-789", ssn, "123-456-789"},
        {"SSN", "12345678a", ssn, "12345678a"},
        {"PTIN", "p01234567", "", "P01234567"},
        {"PTIN", "S12345678", "", "S12345678"},
        {"PTIN", "P1234567", "Please enter a valid PTIN (P########) or SIDN (S########).", "P1234567"},
        {"PTIN", "X12345678", "Please enter a valid PTIN (P########) or SIDN (S########).", "X12345678"},
        {"EIN", "12-3456789", "", "12-3456789"},
        {"EIN", "12", "Please enter a EIN as ##-#######.", "12"},
        {"EIN", "123456789", "Please enter a EIN as ##-#######.", "123456789"},
        {"ZIP", "12345", "", "12345"},
        {"ZIP", "12345-6789", "", "12345-6789"},
        {"ZIP", "", "", ""},
        {"ZIP", "abc", zip, "abc"},
        {"ZIP", "1234", zip, "1234"},
        {"ZIP", "123456789", zip, "123456789"},
        {"PHONE", "(555)123-4567", "", "(555)123-4567"},
        {"PHONE", "5551234567", "", "(555)123-4567"},
        {"PHONE", "x", "Please enter a phone number as (###)###-####.", "x"},
        {"PHONE", "555-1234", "Please enter a phone number as (###)###-####.", "555-1234"},
        {"NUMERICONLY", "100002", "", "100002"},
        {"NUMERICONLY", "10a", "Only numbers are allowed in this field.", "10a"},
        {"NONNUMERIC", "O'Brien-Smith", "", "O'Brien-Smith"},
        {"NONNUMERIC", "Smith 3rd", noNumbers, "Smith 3rd"},
        {"NONNUMERIC", "Ann\tLee", invalid, "Ann\tLee"},
        {"DEFAULT", "Caf\xc3\xa9 & Sons <Tax>", "", "Caf\xc3\xa9 & Sons <Tax>"},
        {"DEFAULT", "Suite 4", "", "Suite 4"},
        {"DEFAULT", "line\nbreak", invalid, "line\nbreak"},
        {"DEFAULT", "euro \xe2\x82\xac", invalid, "euro \xe2\x82\xac"},
        {"DEFAULT", "cut \xc3", invalid, "cut \xc3"},
        {"", "del\x7f", invalid, "del\x7f"},
        {"CURRENCY", "any text", "", "any text"},
        {"EMAIL", "ann@example.com", "", "ann@example.com"},
        {"EMAIL", "ann", "Please enter a valid email address in the format: name@example.com", "ann"},
    };
    for (const auto& c : cases) {
        // The trace names the type and the value, since the rows have no name of their own.
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        const PageFields::Checked checked = PageFields::Check(c.type, c.value);
        EXPECT_EQ(checked.message, c.message);
        EXPECT_EQ(checked.value, c.shown);
    }
}

// A key is judged without the text around it, so this filter is looser than the full check: the
// letters of DIED pass for an SSN, although most texts made from them would be refused later.
TEST(PageFieldChecks, KeysEachTypeTakes)
{
    const struct {
        const char* type;
        const char* taken;
        const char* refused;
    } cases[] = {
        {"SSN", "0123456789-DIEdie", "a x/P"},
        {"PTIN", "PSps09", "Xx -"},
        {"EIN", "09-", "a (."},
        {"ZIP", "09-", "a (."},
        {"PHONE", "09()-", "a .+"},
        {"NUMERICONLY", "0123456789", "-a ."},
        {"NONNUMERIC", "aZ '-.", "09\t"},
        {"DEFAULT", "aZ 09&<", "\t\x7f"},
        {"EMAIL", "a@._-+", " \t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (const char* k = c.taken; *k != '\0'; ++k) EXPECT_TRUE(PageFields::TakesKey(c.type, std::string(1, *k))) << *k;
        // A refused key is printed as a number, because a tab or \x7f would not show in the
        // failure text.
        for (const char* k = c.refused; *k != '\0'; ++k)
            EXPECT_FALSE(PageFields::TakesKey(c.type, std::string(1, *k))) << static_cast<int>(*k);
    }
    // Beyond one character and beyond Latin-1.
    EXPECT_TRUE(PageFields::TakesKey("DEFAULT", "\xc3\xa9"));
    // The accented letter above is two bytes but one character and passes, so length is not
    // counted in bytes. The euro sign is also one character, but it lies beyond Latin-1.
    EXPECT_FALSE(PageFields::TakesKey("DEFAULT", "\xe2\x82\xac"));
    // Two characters are not one key, even though each of them would pass alone.
    EXPECT_FALSE(PageFields::TakesKey("DEFAULT", "ab"));
    EXPECT_FALSE(PageFields::TakesKey("DEFAULT", ""));
}

}  // namespace
