#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/validation/EntrySetup.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/ModuleConstants.h"

namespace {

using namespace Forms;
namespace FieldKind = CalcModule::FieldKind;

struct KeyCase {
    const char* name;
    int kind;
    const char* mask;
    const char* text;  // the control's text after the keystroke
    int caret;         // characters before the caret; the typed one is caret - 1
    int limit;
    int result;
    const char* textAfter;
    int caretAfter;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const KeyCase& row, std::ostream* os) { *os << row.name; }

const char* const kSsn = "###-##-####";
const char* const kAmount = "###########";
const char* const kDate = "##/##/####";

const std::vector<KeyCase> kCases = {
    // SSN: the dashes go in as the digits are typed.
    {"SsnDigitAfterThreeGetsDash", FieldKind::Ssn, kSsn, "1234", 4, 11, FormatResult::Accepted, "123-4", 5},
    {"SsnDigitAfterFiveGetsDash", FieldKind::Ssn, kSsn, "123-456", 7, 11, FormatResult::Accepted, "123-45-6", 8},
    {"SsnTypedDashKept", FieldKind::Ssn, kSsn, "123-", 4, 11, FormatResult::Accepted, "123-", 4},
    {"SsnLetterRejected", FieldKind::Ssn, kSsn, "12a", 3, 11, FormatResult::Rejected, "12a", 3},
    {"SsnDiedMayBeTyped", FieldKind::Ssn, kSsn, "DIE", 3, 11, FormatResult::Accepted, "DIE", 3},
    {"SsnDiedPastTheDashPosition", FieldKind::Ssn, kSsn, "DIED", 4, 11, FormatResult::Accepted, "DIED", 4},
    // A digit at a dash position of a full text replaces nothing beyond the limit.
    {"DigitAtLiteralWithTextAtLimit", FieldKind::Ssn, "##-#", "1234", 3, 4, FormatResult::Accepted, "12-4", 3},
    // Numbers: a point first becomes "0.", one point only, a minus first only.
    {"AmountPointFirstBecomesZeroPoint", FieldKind::Amount, kAmount, ".", 1, 11, FormatResult::Accepted, "0.", 2},
    {"AmountSecondPointRejected", FieldKind::Amount, kAmount, "1.5.", 4, 11, FormatResult::Rejected, "1.5.", 4},
    {"AmountPointAfterDigits", FieldKind::Amount, kAmount, "12.", 3, 11, FormatResult::Accepted, "12.", 3},
    {"AmountMinusFirst", FieldKind::Amount, kAmount, "-", 1, 11, FormatResult::Accepted, "-", 1},
    {"AmountMinusLaterRejected", FieldKind::Amount, kAmount, "12-", 3, 11, FormatResult::Rejected, "12-", 3},
    {"AmountBlankAccepted", FieldKind::Integer, "#########", "12 ", 3, 9, FormatResult::Accepted, "12 ", 3},
    {"AmountLetterRejected", FieldKind::Decimal, "#######", "1a", 2, 8, FormatResult::Rejected, "1a", 2},
    // Dates: separators padded and normalised, month and day checked.
    {"DateSingleDigitMonthPadded", FieldKind::Date, kDate, "5.", 2, 10, FormatResult::Accepted, "05/", 3},
    {"DateSingleDigitDayPadded", FieldKind::Date, kDate, "05/3-", 5, 10, FormatResult::Accepted, "05/03/", 6},
    {"DateDigitGetsSlash", FieldKind::Date, kDate, "123", 3, 10, FormatResult::Accepted, "12/3", 4},
    {"DateDashAtSlashBecomesSlash", FieldKind::Date, kDate, "12-", 3, 10, FormatResult::Accepted, "12/", 3},
    {"DateMonth13AtSeparator", FieldKind::Date, kDate, "13/", 3, 10, FormatResult::BadMonth, "13/", 3},
    {"DateMonth13BeforeDigit", FieldKind::Date, kDate, "134", 3, 10, FormatResult::BadMonth, "134", 3},
    {"DateDay32AtSeparator", FieldKind::Date, kDate, "12/32/", 6, 10, FormatResult::BadDay, "12/32/", 6},
    {"DateMonthZeroNotPadded", FieldKind::Date, kDate, "0.", 2, 10, FormatResult::Rejected, "0.", 2},
    {"DateLetterInDigitsRejected", FieldKind::Date, kDate, "1x", 2, 10, FormatResult::Rejected, "1x", 2},
    {"DateTypedAsWordPasses", FieldKind::Date, kDate, "Va", 2, 10, FormatResult::Accepted, "Va", 2},
    // Literal and letter positions of other masks.
    {"PhoneParenthesisInserted", FieldKind::Phone, "(###)###-####", "5", 1, 13, FormatResult::Accepted, "(5", 2},
    {"ZipDashInserted", FieldKind::Text, "#####-####", "123456", 6, 10, FormatResult::Accepted, "12345-6", 7},
    {"PtinLetterFirst", FieldKind::Text, "c########", "P", 1, 9, FormatResult::Accepted, "P", 1},
    {"PtinDigitFirstRejected", FieldKind::Text, "c########", "1", 1, 9, FormatResult::Rejected, "1", 1},
    {"GroupedCodeDashInserted", FieldKind::Text, "xxxx-xxxx-xxxx-xxxx", "ABCDE", 5, 19, FormatResult::Accepted,
     "ABCD-E", 6},
    {"GroupedCodePunctuationRejected", FieldKind::Text, "xxxx-xxxx-xxxx-xxxx", "ABCD!", 5, 19,
     FormatResult::Rejected, "ABCD!", 5},
    // Nothing to filter.
    {"CaretPastTheMask", FieldKind::Amount, "###", "1234", 4, 11, FormatResult::Accepted, "1234", 4},
    {"CaretAtStart", FieldKind::Amount, kAmount, "", 0, 11, FormatResult::Accepted, "", 0},
};

class FormatFieldInputCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FormatFieldInputCases, FiltersTheTypedCharacter)
{
    const KeyCase& c = GetParam();
    std::string text = c.text;
    int caret = c.caret;
    bool changed = false;
    EXPECT_EQ(FormatFieldInput(text, c.mask, caret, c.limit, changed, c.kind), c.result);
    EXPECT_EQ(text, c.textAfter);
    EXPECT_EQ(caret, c.caretAfter);
}

INSTANTIATE_TEST_SUITE_P(Keystrokes, FormatFieldInputCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(FormatFieldInput, TypingANineDigitSsnKeyByKeyInsertsBothDashes)
{
    std::string text;
    int caret = 0;
    for (char key : std::string("123456789")) {
        text.insert(static_cast<std::size_t>(caret), 1, key);
        ++caret;
        bool changed = false;
        ASSERT_EQ(FormatFieldInput(text, "###-##-####", caret, 11, changed, FieldKind::Ssn), FormatResult::Accepted);
    }
    EXPECT_EQ(text, "123-45-6789");
    EXPECT_EQ(caret, 11);
}

// The inputs whose keys the pages and the form window filter: the page's
// own masks by field kind, and the form window's masks that have no literal.
struct PlainKeysCase {
    const char* name;
    std::string mask;
    int kind;  // as the filter reads it
    int limit;
    std::string keys;
};
void PrintTo(const PlainKeysCase& row, std::ostream* os) { *os << row.name; }

std::string PrintableRun(char first, char last)
{
    std::string run;
    for (char c = first; c <= last; ++c)
        run += c;
    return run;
}
const std::string kAllPrintable = PrintableRun(' ', '~');
const std::string kDigits = "0123456789";
const std::string kLetters = PrintableRun('A', 'Z') + PrintableRun('a', 'z');

std::vector<PlainKeysCase> PlainKeysCases()
{
    return {
        {"PageAmountUnmasked", PageInputMask(FieldKind::Amount), FieldKind::Amount, 255, kAllPrintable},
        {"PageIntegerUnmasked", PageInputMask(FieldKind::Integer), FieldKind::Integer, 255, kAllPrintable},
        {"PageDecimalUnmasked", PageInputMask(FieldKind::Decimal), FieldKind::Decimal, 255, kAllPrintable},
        {"PageTextUnmasked", PageInputMask(FieldKind::Text), FieldKind::Text, 35, kAllPrintable},
        {"PageListKindFiltersNothing", PageInputMask(FieldKind::List), KeyFilterKind(FieldKind::List), 0,
         kAllPrintable},
        // A literal within reach: a digit there gets the literal before it.
        {"PageDateMasked", PageInputMask(FieldKind::Date), FieldKind::Date, 10, ""},
        {"PageSsnMasked", PageInputMask(FieldKind::Ssn), FieldKind::Ssn, 11, ""},
        {"PageEinMasked", PageInputMask(FieldKind::Ein), FieldKind::Ein, 10, ""},
        {"PagePhoneMasked", PageInputMask(FieldKind::Phone), FieldKind::Phone, 13, ""},
        {"DateLimitedBeforeItsFirstSlash", "##/##/####", FieldKind::Date, 2, kDigits},
        {"NoLimitReachesTheWholeMask", "##/##/####", FieldKind::Date, 0, ""},
        // A number's blank passes every digit position; a point or minus
        // depends on the text.
        {"FormAmountDigitsAndBlank", "###########", FieldKind::Amount, 11, " " + kDigits},
        {"FormIntegerDigitsAndBlank", "#########", FieldKind::Integer, 9, " " + kDigits},
        {"PinDigitsOnly", "#####", FieldKind::Text, 5, kDigits},
        {"LetterPositionsLettersOnly", "ccc", FieldKind::Text, 3, kLetters},
        {"AlphanumericPositions", "xxxx", FieldKind::Text, 4, kDigits + kLetters},
        {"PtinLetterThenDigitsNone", "c########", FieldKind::Text, 9, ""},
        {"GroupedCodeLiteralNone", "xxxx-xxxx-xxxx-xxxx", FieldKind::Text, 19, ""},
    };
}

std::string Sorted(std::string keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

class PlainKeysOfInputs : public ::testing::TestWithParam<PlainKeysCase> {};

TEST_P(PlainKeysOfInputs, AreTheKeysTakenAsTyped)
{
    const PlainKeysCase& c = GetParam();
    EXPECT_EQ(PlainKeys(c.mask, c.kind, c.limit), Sorted(c.keys));
}

// Each key of the set, typed over each text the input may hold (numbers,
// dates, words, a second point, a leading minus), at each caret and over
// each selection that keeps the text within the limit, is inserted as it
// is with the caret after it, as the page's key rule inserts it before the
// filter: so a page that inserts these keys itself stores what the rule
// would have made.
TEST_P(PlainKeysOfInputs, EachKeyGoesInUnchangedWhateverTheTextAndCaret)
{
    const PlainKeysCase& c = GetParam();
    const char* const texts[] = {"",      "1",  "12",      "123",        "12.5", "1.2.",   "-3",  "-",
                                 ".",     "05", "05/0",    "12/31/",     "Va",   "DIED",   "d",   "abc",
                                 "ab12",  "  ", "123-45-", "(916)555-",  "0.",   "99999", "P123", "ABCD-"};
    for (const char key : PlainKeys(c.mask, c.kind, c.limit)) {
        for (const std::string text : texts) {
            const int length = static_cast<int>(text.size());
            for (int start = 0; start <= length; ++start) {
                for (int end = start; end <= length; ++end) {
                    if (c.limit > 0 && length - (end - start) + 1 > c.limit)
                        continue;
                    const std::string typed = text.substr(0, static_cast<std::size_t>(start)) + key +
                                              text.substr(static_cast<std::size_t>(end));
                    std::string after = typed;
                    int caret = start + 1;
                    bool changed = false;
                    const int result = FormatFieldInput(after, c.mask, caret, c.limit, changed, c.kind);
                    ASSERT_EQ(result, FormatResult::Accepted)
                        << "key '" << key << "' over \"" << text << "\" at " << start << ".." << end;
                    ASSERT_EQ(after, typed) << "key '" << key << "' over \"" << text << "\" at " << start;
                    ASSERT_EQ(caret, start + 1) << "key '" << key << "' over \"" << text << "\" at " << start;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PlainKeysOfInputs, ::testing::ValuesIn(PlainKeysCases()),
                         [](const ::testing::TestParamInfo<PlainKeysCase>& row) { return std::string(row.param.name); });

TEST(EntryChecks, SmallHelpers)
{
    EXPECT_TRUE(HasOnlyPrintableCharacters("Acme, Inc. ~"));
    EXPECT_FALSE(HasOnlyPrintableCharacters("tab\there"));
    EXPECT_FALSE(HasOnlyPrintableCharacters("caf\xc3\xa9"));
    EXPECT_TRUE(IsValidBankIdentificationNumber("AB-1.2;3"));
    EXPECT_FALSE(IsValidBankIdentificationNumber("AB-1.2;"));
    EXPECT_FALSE(IsValidBankIdentificationNumber("AB_1.2;3"));
    EXPECT_TRUE(IsValidMonthPrefix("12/"));
    EXPECT_FALSE(IsValidMonthPrefix("00"));
    EXPECT_FALSE(IsValidMonthPrefix("13"));
    EXPECT_TRUE(IsValidDayPart("01/31"));
    EXPECT_FALSE(IsValidDayPart("01/32"));
    EXPECT_FALSE(IsValidDayPart("01/"));
    EXPECT_TRUE(HasSecondDecimalPoint("1.2.3"));
    EXPECT_FALSE(HasSecondDecimalPoint("1.23"));
}

}  // namespace
