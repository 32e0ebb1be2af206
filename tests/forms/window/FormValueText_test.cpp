// What a form shows of a value: the colour of the field's state and the text
// by the field's kind.

#include "forms/window/FormValueText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using namespace CalcModule;
using testing::_;
using testing::Invoke;
using testing::NiceMock;
using testing::Return;

// A field with a kind, flags and one value.
class Field : public NiceMock<ModuleMocks::MockCalcField> {
public:
    // The default actions capture `this` and read the members at each call, so a value set after
    // construction is still seen. Setters return the field so that calls can be chained.
    Field(std::uint16_t kind, std::uint32_t flags) : flags_(flags)
    {
        ON_CALL(*this, GetKind()).WillByDefault(Return(kind));
        // Answers 1 when at least one of the asked bits is set, not only when all are.
        ON_CALL(*this, HasFlag(_)).WillByDefault(Invoke([this](std::uint32_t bits) { return (flags_ & bits) ? 1 : 0; }));
        ON_CALL(*this, GetText(_, _)).WillByDefault(Invoke([this](char* buffer, std::uint32_t size) {
            // Cuts the text to leave room for the NUL and returns the number of bytes copied
            // without it. `size` must be at least 1, because size - 1 is unsigned.
            const std::size_t n = std::min<std::size_t>(text_.size(), size - 1);
            std::memcpy(buffer, text_.data(), n);
            buffer[n] = '\0';
            return static_cast<std::int32_t>(n);
        }));
        ON_CALL(*this, GetTextLength()).WillByDefault(Invoke([this] { return static_cast<std::int32_t>(text_.size()); }));
        ON_CALL(*this, HasValue()).WillByDefault(Invoke([this] { return hasValue_ ? 1 : 0; }));
    }
    Field& Amount(std::int64_t cents)
    {
        // Zero counts as no value, which is what lets a zero amount come out blank.
        hasValue_ = cents != 0;
        ON_CALL(*this, GetAmount()).WillByDefault(Return(cents));
        return *this;
    }
    Field& Text(const std::string& text)
    {
        text_ = text;
        hasValue_ = !text.empty();
        return *this;
    }
    Field& Int(std::int32_t value)
    {
        hasValue_ = value != 0;
        ON_CALL(*this, GetInt()).WillByDefault(Return(value));
        return *this;
    }
    Field& Date(std::int32_t days)
    {
        // Unlike the other setters this one leaves `hasValue_` alone, so a date field reports no
        // value even with a day number set.
        ON_CALL(*this, GetDate()).WillByDefault(Return(days));
        return *this;
    }
    Field& Decimal(double value, int decimals)
    {
        hasValue_ = value != 0;
        ON_CALL(*this, GetFloat()).WillByDefault(Return(value));
        // The number of decimals travels through GetLength.
        ON_CALL(*this, GetLength()).WillByDefault(Return(decimals));
        return *this;
    }

private:
    std::uint32_t flags_;
    std::string text_;
    bool hasValue_ = false;
};

// Protected beats overridden, which beats calculated. DefaultCalc takes the calculated colour away
// again, so such a field looks entered unless Estimate is set as well.
TEST(FieldColor, FirstStateThatAppliesWins)
{
    using namespace FormValueText;
    const struct {
        std::uint32_t flags;
        std::uint32_t color;
    } cases[] = {
        {FieldFlag::Protected | FieldFlag::Overridden | FieldFlag::Calculated, kProtectedColor},
        {FieldFlag::Overridden | FieldFlag::Calculated, kOverriddenColor},
        {FieldFlag::Calculated, kCalculatedColor},
        {FieldFlag::Calculated | FieldFlag::DefaultCalc, kEnteredColor},
        {FieldFlag::Calculated | FieldFlag::DefaultCalc | FieldFlag::Estimate, kEstimateColor},
        {FieldFlag::Estimate, kEstimateColor},
        {FieldFlag::UserEntry, kEnteredColor},
        {0, kEnteredColor},
    };
    for (const auto& c : cases) {
        Field field(FieldKind::Amount, c.flags);
        EXPECT_EQ(FieldColor(field), c.color) << std::hex << c.flags;
    }
    EXPECT_EQ(kCalculatedColor, 0xFF0000u) << "blue, red in the low byte";
}

TEST(DataFieldText, AmountsRightAlignedWithOrWithoutCents)
{
    Field cents(FieldKind::Amount, FieldFlag::Calculated);
    // Amounts are whole cents: 123456789 is 1,234,567.89.
    cents.Amount(123456789);
    const auto full = FormValueText::DataFieldText(cents, 4 | 32, false);
    EXPECT_EQ(full.text, "1,234,567.89");
    // The caller's 4 | 32 does not contain bit 2; the function adds it for an amount whatever the
    // record asks for.
    EXPECT_TRUE(full.flags & 2) << "right";
    EXPECT_FALSE(full.flags & 1);

    Field whole(FieldKind::Amount, FieldFlag::Calculated | FieldFlag::WholeDollars);
    // -500000 cents is -5,000 dollars, and WholeDollars drops the cents along with the point.
    whole.Amount(-500000);
    EXPECT_EQ(FormValueText::DataFieldText(whole, 0, false).text, "-5,000");

    Field blank(FieldKind::Amount, FieldFlag::Calculated);
    blank.Amount(0);
    EXPECT_EQ(FormValueText::DataFieldText(blank, 0, false).text, "");
}

// On paper a whole-dollar amount ends in a point where the form's cents
// would stand; amounts with cents, empty amounts and other kinds are as on
// the screen.
TEST(DataFieldText, PrintedWholeDollarsEndInAPoint)
{
    // `cents` has no bearing on the Integer row, whose value 7 is set in the loop.
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint32_t flags;
        std::int64_t cents;
        const char* printed;
    };
    const Case cases[] = {
        {"whole dollars", FieldKind::Amount, FieldFlag::WholeDollars, 123400, "1,234."},
        {"negative whole dollars", FieldKind::Amount, FieldFlag::WholeDollars, -500000, "-5,000."},
        {"with cents", FieldKind::Amount, 0, 123456, "1,234.56"},
        {"empty amount", FieldKind::Amount, FieldFlag::WholeDollars, 0, ""},
        {"a count", FieldKind::Integer, 0, 0, "7"},
    };
    for (const Case& c : cases) {
        Field field(c.kind, c.flags);
        field.Amount(c.cents);
        // Has to come after Amount: Amount(0) marks the field as empty, and Int(7) marks it as
        // filled again.
        if (c.kind == FieldKind::Integer)
            field.Int(7);
        EXPECT_EQ(FormValueText::PrintedDataFieldText(field, 0, false).text, c.printed) << c.name;
    }
}

// Day number 0 stands for no date and is drawn blank, unless the Entered flag says that it was put
// there on purpose.
TEST(DataFieldText, DatesShowOnlyWhenSetOrEntered)
{
    Field blank(FieldKind::Date, 0);
    blank.Date(0);
    EXPECT_EQ(FormValueText::DataFieldText(blank, 0, false).text, "");

    TaxDate date(TaxString("04/18/2017"));
    Field set(FieldKind::Date, 0);
    // The date must show although the mock's HasValue still answers 0, so the day number alone has
    // to be enough.
    set.Date(date.GetDays());
    EXPECT_EQ(FormValueText::DataFieldText(set, 0, false).text, "04/18/2017");

    Field entered(FieldKind::Date, FieldFlag::Entered);
    entered.Date(0);
    // The expected text is taken from TaxDate itself, so this checks that day 0 is drawn, not how
    // it is spelled.
    EXPECT_EQ(FormValueText::DataFieldText(entered, 0, false).text, TaxDate(0).GetText());
}

// Masking hides all digits but the last four and leaves the dashes where they are.
TEST(DataFieldText, IdentifyingNumbersMaskedWhenAsked)
{
    Field ssn(FieldKind::Ssn, 0);
    ssn.Text("123-45-6789");
    EXPECT_EQ(FormValueText::DataFieldText(ssn, 0, false).text, "123-45-6789");
    EXPECT_EQ(FormValueText::DataFieldText(ssn, 0, true).text, "***-**-6789");

    Field ein(FieldKind::Ein, 0);
    ein.Text("12-3456789");
    EXPECT_EQ(FormValueText::DataFieldText(ein, 0, true).text, "**-***6789");

    // A plain text field is masked too when its content is shaped like such a number, so the
    // field's kind alone does not decide.
    Field dashed(FieldKind::Text, 0);
    dashed.Text("987-65-4321");
    EXPECT_EQ(FormValueText::DataFieldText(dashed, 0, true).text, "***-**-4321");
    // A partly typed number is hidden as the interview pages hide it.
    Field partial(FieldKind::Text, 0);
    // The last four digits stay, counted across the dash: of 98765432 that is 5432, which leaves
    // the 5 of the middle group visible.
    partial.Text("987-65-432");
    EXPECT_EQ(FormValueText::DataFieldText(partial, 0, true).text, "***-*5-432");
    Field plain(FieldKind::Text, 0);
    // Ends in five digits but does not have the shape of a number to hide, so it stays whole even
    // with masking on.
    plain.Text("Acme 12345");
    EXPECT_EQ(FormValueText::DataFieldText(plain, 0, true).text, "Acme 12345");
}

// A number kept as bare digits (typed on an interview page) is drawn, on the
// screen and on paper, in its usual form; anything else as it is kept.
TEST(DataFieldText, BareIdentifyingNumbersAreDrawnInTheirUsualForm)
{
    // Nine digits are grouped 3-2-4 for an Ssn and 2-7 for an Ein. Eight digits, a word or an
    // empty text do not fit and are left as they are.
    const struct {
        std::uint16_t kind;
        const char* kept;
        const char* shown;
        const char* masked;
    } cases[] = {{FieldKind::Ssn, "400001234", "400-00-1234", "***-**-1234"},
                 {FieldKind::Ein, "123456789", "12-3456789", "**-***6789"},
                 {FieldKind::Ssn, "40000123", "40000123", nullptr},
                 {FieldKind::Ssn, "DIED", "DIED", nullptr},
                 {FieldKind::Ssn, "", "", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        Field field(c.kind, 0);
        field.Text(c.kept);
        EXPECT_EQ(FormValueText::DataFieldText(field, 0, false).text, c.shown);
        // A null `masked` means that the row makes no statement about the masked text.
        if (c.masked != nullptr) {
            EXPECT_EQ(FormValueText::DataFieldText(field, 0, true).text, c.masked);
        }
    }
}

// Only a field with the SpawnLink flag is cut at the seven blanks; the same text in a plain field
// is drawn in full.
TEST(DataFieldText, LinkedTextShowsThePartBeforeSevenBlanks)
{
    Field linked(FieldKind::Text, FieldFlag::SpawnLink);
    linked.Text("Interest       see statement");
    EXPECT_EQ(FormValueText::DataFieldText(linked, 0, false).text, "Interest");
    Field plain(FieldKind::Text, 0);
    plain.Text("Interest       see statement");
    EXPECT_EQ(FormValueText::DataFieldText(plain, 0, false).text, "Interest       see statement");
}

TEST(DataFieldText, NumbersRightAligned)
{
    Field count(FieldKind::Integer, FieldFlag::Calculated);
    count.Int(3);
    const auto value = FormValueText::DataFieldText(count, 0, false);
    EXPECT_EQ(value.text, "3");
    // Bit 2, right alignment, is added for a count as it is for an amount, though the caller
    // passes 0.
    EXPECT_TRUE(value.flags & 2);

    Field ratio(FieldKind::Decimal, 0);
    // 0.125 is exact in binary, so this is a true half: rounding to even would give 0.12, rounding
    // away from zero gives 0.13.
    ratio.Decimal(0.125, 2);
    EXPECT_EQ(FormValueText::DataFieldText(ratio, 0, false).text, "0.13") << "halves round away from zero";
}

}  // namespace
