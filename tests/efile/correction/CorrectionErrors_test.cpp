// Reading the correction error text into rejections, the question a
// rejection names, and the form copy it names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "efile/correction/CorrectionErrors.h"

namespace {

using Quorin::EFModuleError;

// Reduces the errors to their titles, so one comparison checks how many there are and in which
// order.
std::vector<std::string> Titles(const std::vector<EFModuleError>& errors)
{
    std::vector<std::string> titles;
    for (const EFModuleError& error : errors)
        titles.push_back(error.title);
    return titles;
}

TEST(CorrectionErrors, TwoRejectionsAreReadElementByElement)
{
    // The text is a row of name=value pairs joined by "&". Every list ends its elements with a
    // bar, and elements at the same place in the lists make up one error: "IND-031", "2" and
    // "Name" are all second, so they belong to the second.
    const std::vector<EFModuleError> errors =
        Efile::ReadCorrectionErrors("ErrorCount=2&ErrorCode=R0000-504|IND-031|&ErrorFormCopy=1|2|"
                                    "&ErrorTitle=Wages|Name|&ErrorDesc=Box 1 differs|SSN mismatch|"
                                    "&ErrorQuestion=IV_USEF_W2Wages|IV_USEF_TPInfo|");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, "R0000-504");
    EXPECT_EQ(errors[0].formCopy, "1");
    EXPECT_EQ(errors[0].title, "Wages");
    EXPECT_EQ(errors[0].description, "Box 1 differs");
    EXPECT_EQ(errors[0].question, "IV_USEF_W2Wages");
    EXPECT_EQ(errors[1].code, "IND-031");
    EXPECT_EQ(errors[1].formCopy, "2");
    EXPECT_EQ(errors[1].question, "IV_USEF_TPInfo");
}

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    const char* text;
    std::vector<std::string> titles;
};

class ReadCorrectionErrors : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCorrectionErrors, Titles)
{
    EXPECT_EQ(Titles(Efile::ReadCorrectionErrors(GetParam().text)), GetParam().titles);
}

// In these rows the number of errors is the smaller of the count and the longest list: a count of
// 4000000000 with titles A and B gives two, and a count of 2 with one title and two codes gives
// two, the second without a title. A count that is missing, zero, negative or no number gives
// none. In "100%+sure" the percent sign has no two hex digits after it, so it stays, while the
// plus still becomes a blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCorrectionErrors,
    ::testing::Values(
        ReadCase{"NoCount", "ErrorTitle=A|", {}}, ReadCase{"ZeroCount", "ErrorCount=0&ErrorTitle=A|", {}},
        ReadCase{"NegativeCount", "ErrorCount=-3&ErrorTitle=A|", {}},
        ReadCase{"CountIsNoNumber", "ErrorCount=x&ErrorTitle=A|", {}},
        ReadCase{"CountBelowTheLists", "ErrorCount=1&ErrorTitle=A|B|", {"A"}},
        // A count past the lists adds no empty errors: none could get a page.
        ReadCase{"CountLargerThanTheLists", "ErrorCount=4000000000&ErrorTitle=A|B|&ErrorQuestion=Q|", {"A", "B"}},
        ReadCase{"ShortListsGiveEmptyElements", "ErrorCount=2&ErrorTitle=A|&ErrorCode=1|2|", {"A", ""}},
        ReadCase{"LastElementWithoutItsBar", "ErrorCount=2&ErrorTitle=A|B", {"A", "B"}},
        // Form-encoded: blanks as '+', other bytes escaped; the bars and the
        // pairs' marks as they separate.
        ReadCase{"FormEncoded", "ErrorCount=2&ErrorTitle=Wages+on+W-2|Name%2C+SSN|", {"Wages on W-2", "Name, SSN"}},
        ReadCase{"EncodedNames", "Error%43ount=1&ErrorTitle=A|", {"A"}},
        // Decoded only after the cut: an escaped bar, ampersand or equals sign
        // is part of its title and adds no error.
        ReadCase{"InjectedBarAddsNoError", "ErrorCount=3&ErrorTitle=A%7CB%7C|", {"A|B|"}},
        ReadCase{"InjectedPairAddsNothing", "ErrorCount=1&ErrorTitle=A%26ErrorTitle%3DB|", {"A&ErrorTitle=B"}},
        ReadCase{"BrokenEscapeKept", "ErrorCount=1&ErrorTitle=100%+sure|", {"100% sure"}}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

TEST(CorrectionErrors, AQuestionElementSplitsAtItsSecondUnderscore)
{
    // Underscores after the second stay in the question, as in USDW2_eftrigger. With a single
    // underscore the split is there, and with none the whole element is the question and the
    // script is empty.
    const std::map<std::string, std::pair<std::string, std::string>> cases = {
        {"IV_USEF_W2Wages", {"IV_USEF", "W2Wages"}},
        {"IV_USEF_USDW2_eftrigger", {"IV_USEF", "USDW2_eftrigger"}},
        {"USEF_W2Wages", {"USEF", "W2Wages"}},
        {"W2Wages", {"", "W2Wages"}},
        {"", {"", ""}},
    };
    for (const auto& [element, expected] : cases) {
        // Both start as "x" to show that the split overwrites them even when its result is empty.
        std::string script = "x", question = "x";
        Efile::SplitErrorQuestion(element, script, question);
        EXPECT_EQ(std::make_pair(script, question), expected) << element;
    }
}

TEST(CorrectionErrors, TheCopyNumberIsASixteenBitNumberOrNothing)
{
    // Blanks around the number are allowed, but "2a" is refused as a whole and not read as 2. The
    // answer 0 means no copy, which is why copy numbers start at 1.
    EXPECT_EQ(Efile::ErrorCopyNumber("3"), 3);
    EXPECT_EQ(Efile::ErrorCopyNumber(" 65535 "), 65535);
    EXPECT_EQ(Efile::ErrorCopyNumber("65536"), 0);
    EXPECT_EQ(Efile::ErrorCopyNumber("2a"), 0);
    EXPECT_EQ(Efile::ErrorCopyNumber(""), 0);
}

// Copies of a form at positions 1..5; a trigger set on some of them.
struct CopyCase {
    const char* name;
    // Counts from 1. When some triggers are set it counts among the triggered positions, otherwise
    // it is the position itself.
    std::uint16_t copyNumber;
    std::vector<int> triggered;  // positions whose e-file trigger is set
    int existing;                // positions 1..existing exist
    // The position found, or 0 for none.
    int expected;
};

class FindRejectedCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(FindRejectedCopy, Position)
{
    const CopyCase& c = GetParam();
    // Stands for reading the form's trigger field: 1 when the position is in the case's list,
    // otherwise 0.
    const auto trigger = [&](int position) {
        for (int set : c.triggered)
            if (set == position) return 1;
        return 0;
    };
    // Kept apart from the trigger, so that a case can set a trigger on a position that does not
    // exist.
    const auto exists = [&](int position) { return position >= 1 && position <= c.existing; };
    EXPECT_EQ(Efile::FindRejectedCopy(c.copyNumber, 5, trigger, exists), c.expected);
}

// Copy 2 with triggers at 2, 4 and 5 is the second triggered position, 4. Copy 3 with triggers at
// 1 and 4 is 0: once a trigger is set, the search does not fall back to position 3. The position
// found must also exist, so copy 1 with its trigger at 4 and three copies present gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindRejectedCopy,
    ::testing::Values(CopyCase{"NoTriggerTakesTheCopyNumber", 3, {}, 5, 3},
                      CopyCase{"NoTriggerAndNoSuchCopy", 3, {}, 2, 0},
                      CopyCase{"CopyZeroIsNoCopy", 0, {}, 5, 0},
                      CopyCase{"OnlyTriggeredPositionsCount", 2, {2, 4, 5}, 5, 4},
                      CopyCase{"FirstTriggered", 1, {3}, 5, 3},
                      CopyCase{"FewerTriggeredThanTheNumber", 3, {1, 4}, 5, 0},
                      CopyCase{"TriggeredPositionGone", 1, {4}, 3, 0}),
    [](const ::testing::TestParamInfo<CopyCase>& row) { return std::string(row.param.name); });

}  // namespace
