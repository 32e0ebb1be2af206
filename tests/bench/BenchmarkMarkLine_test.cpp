// The marks the program writes for the benchmarks, read back: every kind
// round trips, and a damaged line is no mark.
#include <gtest/gtest.h>

#include <string>

#include "app/core/BenchmarkMarkLine.h"

namespace {

using Marks::Mark;

// Each mark is written and read again, so a change to only one side of the format shows up here.
// The values differ from one another, so two fields swapped on the way cannot pass unnoticed.
TEST(MarkLine, EachKindReadsBackWhatWasWritten)
{
    Mark page;
    page.kind = Mark::Kind::PageShown;
    page.ns = 123456789012;
    page.question = "IV_USInterview_W2Entry";
    page.heading = {12, 148, 640, 28};
    // The exact text is pinned once, because a round trip alone would also pass if writer and
    // reader changed together. A rectangle is written as x, y, width, height, and a button that
    // was not set leaves no field at all.
    EXPECT_EQ(Marks::FormatMarkLine(page),
              "mark=page-shown ns=123456789012 question=IV_USInterview_W2Entry heading=12,148,640,28");
    const auto pageBack = Marks::ParseMarkLine(Marks::FormatMarkLine(page));
    ASSERT_TRUE(pageBack.has_value());
    EXPECT_EQ(pageBack->question, page.question);
    EXPECT_EQ(pageBack->heading.y, 148);
    EXPECT_EQ(pageBack->heading.height, 28);
    // A button missing from the line reads back as no value, not as a rectangle of zeros.
    EXPECT_FALSE(pageBack->continueButton.has_value());

    page.continueButton = Marks::ScreenRect{700, 600, 120, 34};
    const auto withButton = Marks::ParseMarkLine(Marks::FormatMarkLine(page));
    ASSERT_TRUE(withButton.has_value());
    ASSERT_TRUE(withButton->continueButton.has_value());
    EXPECT_EQ(withButton->continueButton->x, 700);
    EXPECT_EQ(withButton->continueButton->width, 120);
    // The two buttons are optional independently: a line with only a continue button must not fill
    // in the back button.
    EXPECT_FALSE(withButton->backButton.has_value());
    page.backButton = Marks::ScreenRect{140, 600, 200, 34};
    const auto withBack = Marks::ParseMarkLine(Marks::FormatMarkLine(page));
    ASSERT_TRUE(withBack.has_value());
    ASSERT_TRUE(withBack->backButton.has_value());
    EXPECT_EQ(withBack->backButton->x, 140);
    // With both buttons on the line each keeps its own place, x 140 for back and x 700 for
    // continue.
    EXPECT_EQ(withBack->continueButton->x, 700);

    Mark refund;
    refund.kind = Mark::Kind::RefundDrawn;
    refund.ns = 5;
    // The comma matters: it separates the numbers of a rectangle, but inside a value it is plain
    // text and must survive.
    refund.value = "$1,234";
    const auto refundBack = Marks::ParseMarkLine(Marks::FormatMarkLine(refund));
    ASSERT_TRUE(refundBack.has_value());
    EXPECT_EQ(refundBack->kind, Mark::Kind::RefundDrawn);
    EXPECT_EQ(refundBack->value, "$1,234");

    Mark work;
    work.kind = Mark::Kind::InputWork;
    work.ns = 7;
    work.us = 4200;
    // The carriage return sticks to the end of the line. Left there it could become part of the
    // last field, and a number followed by other characters is refused, as the TimeNotANumber row
    // shows.
    const auto workBack = Marks::ParseMarkLine(Marks::FormatMarkLine(work) + "\r");
    ASSERT_TRUE(workBack.has_value()) << "a carriage return before the newline";
    EXPECT_EQ(workBack->us, 4200);
}

TEST(MarkLine, BlanksInANameCannotSplitTheLine)
{
    Mark refund;
    refund.kind = Mark::Kind::RefundDrawn;
    refund.ns = 1;
    // Blanks, newlines and equals signs are what give a line its structure. Each becomes one
    // underscore, so " = " turns into three and the length is kept, while "$" and "-" stay. The
    // change is one way: the reader returns the underscores.
    refund.value = "$ 1 = 2\nmark=input-work";
    const std::string line = Marks::FormatMarkLine(refund);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto back = Marks::ParseMarkLine(line);
    ASSERT_TRUE(back.has_value());
    // The value carries a second "mark=input-work". Had its newline or equals sign survived, the
    // reader could have taken it for a mark of another kind.
    EXPECT_EQ(back->kind, Mark::Kind::RefundDrawn);
    EXPECT_EQ(back->value, "$_1___2_mark_input-work");
}

// The name becomes the end of the test's name, so it must be unique and free of blanks.
struct BadLine {
    const char* name;
    const char* line;
};

class MarkLineRefused : public testing::TestWithParam<BadLine> {};

TEST_P(MarkLineRefused, IsNoMark)
{
    EXPECT_FALSE(Marks::ParseMarkLine(GetParam().line).has_value());
}

// Rows for a known kind spoil one thing in a line that would otherwise read. Together they show
// what each kind needs besides its time: a page its question and heading, a refund a value that is
// not empty, input work its microseconds. An optional field that is present but malformed, such as
// a continue button of three numbers, refuses the whole line too.
INSTANTIATE_TEST_SUITE_P(
    Lines, MarkLineRefused,
    testing::Values(BadLine{"Empty", ""},
                    BadLine{"FirstPaintLine", "first-paint-ns=12 fsyncs=2"},
                    BadLine{"UnknownKind", "mark=page-gone ns=1"},
                    BadLine{"NoTime", "mark=input-work us=5"},
                    BadLine{"NegativeTime", "mark=input-work ns=-1 us=5"},
                    BadLine{"TimeNotANumber", "mark=input-work ns=12x us=5"},
                    BadLine{"PageWithoutHeading", "mark=page-shown ns=1 question=Q"},
                    BadLine{"PageWithoutQuestion", "mark=page-shown ns=1 heading=1,2,3,4"},
                    BadLine{"HeadingOfThreeNumbers", "mark=page-shown ns=1 question=Q heading=1,2,3"},
                    BadLine{"HeadingOfFiveNumbers", "mark=page-shown ns=1 question=Q heading=1,2,3,4,5"},
                    BadLine{"ContinueOfThreeNumbers", "mark=page-shown ns=1 question=Q heading=1,2,3,4 continue=1,2,3"},
                    BadLine{"NegativeWidth", "mark=page-shown ns=1 question=Q heading=1,2,-3,4"},
                    BadLine{"HeadingBeyondAnyScreen", "mark=page-shown ns=1 question=Q heading=1,2,3,99999999"},
                    BadLine{"RefundWithoutValue", "mark=refund-drawn ns=1 value="},
                    BadLine{"WorkWithoutTime", "mark=input-work ns=1"},
                    BadLine{"FieldWithoutEquals", "mark=input-work ns=1 us=2 junk"}),
    [](const testing::TestParamInfo<BadLine>& row) { return std::string(row.param.name); });

// A field with an unknown name is skipped so long as it has the name=value form. The bare word
// "junk" in the FieldWithoutEquals row refuses the line instead.
TEST(MarkLine, UnknownFieldsArePassedOver)
{
    const auto mark = Marks::ParseMarkLine("mark=input-work ns=1 us=2 later=field");
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->us, 2);
}

}  // namespace
