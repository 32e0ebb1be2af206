/*
 * Runs texts through the check-and-store function for form fields and compares the answer, the
 * field, the form and the calls made to the services. The main table has one row per case: a setup
 * prepares the field, the text is entered, and a callback inspects what the field holds. The
 * shared test body then adds the marks that a user's entry must leave, or must not leave when it
 * is refused. Separate tests cover what one call cannot show, such as a transfer followed by an
 * empty one, or a default value that returns once the entry is cleared. A last table tests the
 * text format check directly.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/dates/TaxDate.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"

namespace {

using namespace Forms;
using FormsTest::FakeCalcField;
using FormsTest::FakeCalcForm;
namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;
namespace CopyFlag = CalcModule::CopyFlag;

// Counts what storing asked of the program.
class RecordingServices : public IEntryServices {
public:
    // The counters and the list of notices grow over the life of the object, so a test with
    // several calls compares running totals.
    int modified = 0;
    int ssnWarnings = 0;
    // These two are inputs that a test sets: whether the notice for clearing a default is wanted,
    // and whether the user ticks its box when it appears.
    bool warningOn = true;
    bool tickBox = false;
    std::vector<std::string> notices;
    int turnedOff = 0;

    void SetReturnModified() override { ++modified; }
    void WarnSsnAltered(ICalcField&) override { ++ssnWarnings; }
    bool IsDefaultClearWarningOn() override { return warningOn; }
    // The return value stands for the tick in the notice's box. True should lead to a call of
    // TurnOffDefaultClearWarning.
    bool ShowClearingNotice(const std::string& text) override
    {
        notices.push_back(text);
        return tickBox;
    }
    // This counts the request without changing warningOn, so a test that needs the setting off has
    // to clear it itself.
    void TurnOffDefaultClearWarning() override { ++turnedOff; }
};

// One entry and its expected outcome. The message also decides which outcome is expected, so a row
// that should be refused must carry its text. The message is a plain pointer, and the string
// behind it must outlive the table.
struct CommitCase {
    const char* name;
    int kind;
    const char* text;
    int flags;
    // Prepares the field (bounds, flags, the value it already holds).
    std::function<void(FakeCalcField&)> setup;
    // Empty: the entry is accepted.
    const char* message;
    // Checks what the field holds afterwards.
    std::function<void(FakeCalcField&)> expect;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const CommitCase& row, std::ostream* os) { *os << row.name; }

// The refusals name the character (written out here, not made by the code).
const std::string kCannotTake =
    "You have entered one or more invalid characters into this field. Please re-enter manually. It cannot take ";
// These strings must stay above kCases. The table stores their c_str() pointers, and objects at
// namespace scope in one source file are built in order of definition, so a string defined below
// the table would be read before it exists.
const std::string kCannotTakeO = kCannotTake + "\"O\".";
const std::string kCannotTakeA = kCannotTake + "\"a\".";
const std::string kCannotTakeX = kCannotTake + "\"x\".";
const std::string kCannotTakePoint = kCannotTake + "\".\".";
const std::string kCannotTakeParenthesis = kCannotTake + "\"(\".";
const std::string kCannotTakeTab = kCannotTake + "a tab.";
const std::string kCannotTakeLineBreak = kCannotTake + "a line break.";
// The two bytes are the UTF-8 form of one no-break space, and the message must quote them together
// as one character.
const std::string kCannotTakeNoBreakSpace = kCannotTake + "\"\xc2\xa0\".";
const std::string kElevenForTen = "Enter at most 10 characters (11 were entered).";

constexpr int kUser = ValidateFlag::UserEntry;
constexpr int kTransfer = ValidateFlag::Transfer;

void NoSetup(FakeCalcField&) {}
void HoldsAmount(FakeCalcField& f)
{
    // Amounts are held in cents, so this is 777.00. The helpers write the members directly, which
    // leaves setterCalls at zero for Unchanged to check.
    f.amount = 77700;
    f.hasValue = true;
}
void HoldsDate(FakeCalcField& f)
{
    // The arguments are day, month and year, so this is April 15, 2016.
    f.date = TaxDate(15, 4, 2016).GetDays();
    f.hasValue = true;
}
void HoldsText(FakeCalcField& f)
{
    f.text = "kept";
    f.hasValue = true;
}
// Counting setter calls is stricter than comparing values: it also catches a store that happens to
// write the value already held.
void Unchanged(FakeCalcField& f) { EXPECT_EQ(f.setterCalls, 0); }

// Each row gets a fresh field and form, so the order of rows does not matter. In the amount rows,
// 1234.567 rounds to 1235.00 and is stored as 123500 cents, and -1234.50 goes away from zero to
// -1235.00.
const std::vector<CommitCase> kCases = {
    // Amounts.
    {"AmountWithGroupingAndCents", FieldKind::Amount, " $1,234.56 ", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.amount, 123456); }},
    {"AmountWholeDollarsRoundsUp", FieldKind::Amount, "1234.567", kUser,
     [](FakeCalcField& f) { f.flags = FieldFlag::WholeDollars; }, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.amount, 123500); }},
    {"AmountWholeDollarsNegativeHalfAwayFromZero", FieldKind::Amount, "-1234.50", kUser,
     [](FakeCalcField& f) { f.flags = FieldFlag::WholeDollars; }, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.amount, -123500); }},
    {"AmountBelowTheFieldsMinimum", FieldKind::Amount, "-5", kUser,
     [](FakeCalcField& f) {
         // The bounds are in cents too: -5 is read as -500, which is below 0, and the maximum of
         // 100000 appears in the message as $1000.00, without a grouping comma.
         HoldsAmount(f);
         f.minAmount = 0;
         f.maxAmount = 100000;
     },
     "Please enter a dollar amount between $0.00 and $1000.00",
     [](FakeCalcField& f) {
         Unchanged(f);
         EXPECT_EQ(f.amount, 77700);
     }},
    {"AmountNegativeBoundShownWithMinus", FieldKind::Amount, "5", kUser,
     [](FakeCalcField& f) {
         // An entry of 5 is 500 cents and so exceeds the maximum of 0. The point of the row is the
         // message, where the minus stands after the dollar sign.
         f.minAmount = -250;
         f.maxAmount = 0;
     },
     "Please enter a dollar amount between $-2.50 and $0.00", Unchanged},
    // Regression: the reading stopped at the first other character, so the
    // digits before it were stored and the rest dropped without a word.
    {"AmountWithALetterOForAZero", FieldKind::Amount, "1O00", kUser, HoldsAmount, kCannotTakeO.c_str(),
     [](FakeCalcField& f) {
         Unchanged(f);
         EXPECT_EQ(f.amount, 77700);
     }},
    {"AmountThatIsAWord", FieldKind::Amount, "abc", kUser, HoldsAmount, kCannotTakeA.c_str(), Unchanged},
    // Regression: "12a50" went in as 1,250.00 on the form, the letter dropped unseen.
    {"AmountWithALetterInside", FieldKind::Amount, "12a50", kUser, HoldsAmount, kCannotTakeA.c_str(), Unchanged},
    {"AmountWithTwoPoints", FieldKind::Amount, "1.2.3", kUser, HoldsAmount, kCannotTakePoint.c_str(), Unchanged},
    {"AmountInParentheses", FieldKind::Amount, "(5.00)", kUser, HoldsAmount, kCannotTakeParenthesis.c_str(),
     Unchanged},
    // Integers.
    {"IntegerStored", FieldKind::Integer, " 7 ", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.intValue, 7); }},
    {"IntegerOutOfRange", FieldKind::Integer, "13", kUser,
     [](FakeCalcField& f) {
         // The upper bound is 12, so 13 is the first number refused.
         f.minInt = 0;
         f.maxInt = 12;
     },
     "Please enter a number between 0 and 12", Unchanged},
    {"IntegerWithTrailingLetters", FieldKind::Integer, "12abc", kUser, NoSetup, kCannotTakeA.c_str(),
     Unchanged},
    // Dates.
    {"DateGetsTheDefaultYear", FieldKind::Date, "12/31", kUser, [](FakeCalcField& f) { f.defaultYear = 2016; }, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.date, TaxDate(31, 12, 2016).GetDays()); }},
    {"DateThreeDigitYear", FieldKind::Date, "1/1/201", kUser, HoldsDate, EntryMessage::InvalidYear, Unchanged},
    {"DateNotADate", FieldKind::Date, "13/45/2016", kUser, HoldsDate, EntryMessage::InvalidDate,
     [](FakeCalcField& f) {
         Unchanged(f);
         EXPECT_EQ(f.date, TaxDate(15, 4, 2016).GetDays());
     }},
    // Regression: a transferred date that does not parse used to be stored
    // (as a blank date), wiping the one the field held.
    {"InvalidDateTransferredKeepsTheOldDate", FieldKind::Date, "13/45/2016", kTransfer, HoldsDate,
     EntryMessage::InvalidDate,
     [](FakeCalcField& f) {
         // The transfer keeps the same promise as a typed entry: no setter is called, and April
         // 15, 2016 is still there.
         Unchanged(f);
         EXPECT_EQ(f.date, TaxDate(15, 4, 2016).GetDays());
     }},
    {"DateOutsideTheFieldsRange", FieldKind::Date, "01/01/2015", kUser,
     [](FakeCalcField& f) {
         // Date bounds are day numbers as GetDays returns them, while the message writes them as
         // dates. The entry falls a year before the first bound.
         f.minDate = TaxDate(1, 1, 2016).GetDays();
         f.maxDate = TaxDate(31, 12, 2016).GetDays();
     },
     "Enter a date between 01/01/2016 and 12/31/2016", Unchanged},
    {"DateSpecialValueWhereARealDateIsNeeded", FieldKind::Date, "Various", kUser,
     [](FakeCalcField& f) { f.flags = FieldFlag::RealDateOnly; }, EntryMessage::SpecificDate, Unchanged},
    {"DateSpecialValueAllowed", FieldKind::Date, "Various", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.date, TaxDate::kVarious); }},
    {"DateZeroOnADefaultField", FieldKind::Date, "0", kUser,
     [](FakeCalcField& f) {
         // The field holds a date beforehand, so a result of 0 proves that the entry replaced it.
         // The shared body also expects the user's mark, so a typed 0 counts as an entry here and
         // not as clearing the field.
         HoldsDate(f);
         f.flags = FieldFlag::DefaultCalc;
     },
     "", [](FakeCalcField& f) { EXPECT_EQ(f.date, 0); }},
    // Decimals.
    {"DecimalRoundedToItsPlaces", FieldKind::Decimal, "3.14159", kUser, [](FakeCalcField& f) { f.length = 2; }, "",
     [](FakeCalcField& f) { EXPECT_DOUBLE_EQ(f.real, 3.14); }},
    {"DecimalOutOfRange", FieldKind::Decimal, "1.5", kUser,
     [](FakeCalcField& f) {
         // The limits are whole numbers, but the message shows them with six decimals.
         f.minReal = 0;
         f.maxReal = 1;
     },
     "Please enter a number between 0.000000 and 1.000000", Unchanged},
    {"DecimalWithTrailingLetters", FieldKind::Decimal, "1.5x", kUser, NoSetup, kCannotTakeX.c_str(),
     Unchanged},
    // Texts by text kind.
    {"TextPlain", FieldKind::Text, "Acme Tools", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "Acme Tools"); }},
    {"TextZipNineCharactersFails", FieldKind::Text, "12345-678", kUser,
     [](FakeCalcField& f) {
         // The text has nine characters, one short of the long zip form. The held text lets the
         // check show that a refusal keeps it.
         HoldsText(f);
         f.textKind = 3;
     },
     "Please enter a zip code as ##### or #####-####",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "kept"); }},
    {"TextZipTenCharactersPasses", FieldKind::Text, "12345-6789", kUser, [](FakeCalcField& f) { f.textKind = 3; }, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "12345-6789"); }},
    {"ListTextNameWithDigit", FieldKind::TextList, "Smith 3rd", kUser, [](FakeCalcField& f) { f.textKind = 1; },
     "Numbers are not allowed in this field.  If you are attempting to enter a name suffix, use Roman Numerals "
     "(i.e. III instead of 3rd).",
     Unchanged},
    // Identifying numbers.
    {"SsnNineDigitsGetTheirDashes", FieldKind::Ssn, "123456789", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "123-45-6789"); }},
    {"SsnWithALetterInside", FieldKind::Ssn, "123-4A-6789", kUser, HoldsText, EntryMessage::Ssn, Unchanged},
    {"SsnDashesInTheWrongPlaces", FieldKind::Ssn, "12-345-6789", kUser, HoldsText, EntryMessage::Ssn, Unchanged},
    {"SsnDiedInAnyCase", FieldKind::Ssn, "died", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "DIED"); }},
    {"EinValid", FieldKind::Ein, "12-3456789", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "12-3456789"); }},
    {"EinWithoutDash", FieldKind::Ein, "123456789", kUser, HoldsText, EntryMessage::Ein, Unchanged},
    {"PhoneAsTheMaskWritesIt", FieldKind::Phone, "(555)123-4567", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "(555)123-4567"); }},
    {"PhoneTenDigitsPutIntoForm", FieldKind::Phone, "5551234567", kUser, NoSetup, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "(555)123-4567"); }},
    // Regression: any text of 13 characters or more without a blank used
    // to pass as a phone number.
    {"PhoneLongTextRefused", FieldKind::Phone, "not-a-phone-number", kUser, HoldsText, EntryMessage::Phone,
     Unchanged},
    {"PhoneWithBlanksRefused", FieldKind::Phone, "(555) 123-4567", kUser, HoldsText, EntryMessage::Phone, Unchanged},
    {"PhoneShortRefused", FieldKind::Phone, "555-1234", kUser, HoldsText, EntryMessage::Phone, Unchanged},
    // Characters outside the printable ASCII range.
    {"TabRefused", FieldKind::Text, "a\tb", kUser, HoldsText, kCannotTakeTab.c_str(), Unchanged},
    // Regression: a pasted address of two lines was joined and cut without a word.
    {"LineBreakRefused", FieldKind::Text, "1 Elm St\nApt 4", kUser, HoldsText, kCannotTakeLineBreak.c_str(), Unchanged},
    {"TextLongerThanItsFieldRefused", FieldKind::Text, "abcdefghijk", kUser, [](FakeCalcField& f) { HoldsText(f); f.length = 10; },
     kElevenForTen.c_str(), Unchanged},
    {"TextAsLongAsItsFieldStored", FieldKind::Text, "abcdefghij", kUser, [](FakeCalcField& f) { f.length = 10; }, "",
     [](FakeCalcField& f) { EXPECT_EQ(f.text, "abcdefghij"); }},
    {"HighByteRefused", FieldKind::Amount, "12\xc2\xa0", kUser, HoldsAmount, kCannotTakeNoBreakSpace.c_str(),
     Unchanged},
};

// The body below serves each row of kCases, so a new case needs a row and no new test.
class ValidateFieldInputCases : public ::testing::TestWithParam<CommitCase> {};

// The result is checked for each row, and the marks for rows whose flags include kUser. Other rows
// rely on their own callback for the state of the field.
TEST_P(ValidateFieldInputCases, ChecksAndStoresByKind)
{
    const CommitCase& c = GetParam();
    FakeCalcForm form;
    // The kind is given to the field here and passed again as an argument below, so the two agree
    // in these cases.
    FakeCalcField field(static_cast<std::uint16_t>(c.kind));
    form.Add(field);
    c.setup(field);
    // Taken after the setup, so that flags the row itself sets, such as WholeDollars, belong to
    // the state a refusal must preserve.
    const std::uint32_t flagsBefore = field.flags;
    RecordingServices services;
    const EntryResult result = ValidateFieldInput(c.kind, c.text, &form, &field, c.flags, services);
    // An empty message in the row means that the entry should pass.
    const bool accepted = *c.message == '\0';
    EXPECT_EQ(result.accepted, accepted);
    EXPECT_EQ(result.message, c.message);
    c.expect(field);
    if (accepted && (c.flags & kUser) != 0) {
        // The mask leaves out the flags set by the setup, which may remain beside the user's mark.
        EXPECT_EQ(field.flags & FieldFlag::UserEntry, FieldFlag::UserEntry);
        EXPECT_EQ(form.flags & CopyFlag::Changed, CopyFlag::Changed);
        EXPECT_EQ(services.modified, 1);
        EXPECT_GE(field.commits, 1);
    } else if (!accepted && (c.flags & kUser) != 0) {
        // A refusal must leave no trace: the flags are compared whole, and neither the form nor
        // the services may have been touched.
        EXPECT_EQ(field.flags, flagsBefore);
        EXPECT_EQ(form.flags, 0u);
        EXPECT_EQ(services.modified, 0);
        EXPECT_EQ(field.commits, 0);
    }
}

// The row names become test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(ByKind, ValidateFieldInputCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommitCase>& row) { return std::string(row.param.name); });

TEST(ValidateFieldInput, WithoutAStoringFlagOnlyChecks)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::Amount);
    form.Add(field);
    RecordingServices services;
    EntryResult result;
    // Flags of 0 ask for the check alone. The amount is valid, yet no setter, commit or mark may
    // follow.
    result = ValidateFieldInput(FieldKind::Amount, "12.00", &form, &field, 0, services);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(field.setterCalls, 0);
    EXPECT_EQ(field.commits, 0);
    EXPECT_EQ(field.flags, 0u);
    // A null field is checked too, and an empty text with it does nothing.
    result = ValidateFieldInput(FieldKind::Ssn, "12", nullptr, nullptr, kUser, services);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.message, EntryMessage::Ssn);
    // Here the text is empty and there is no field to clear, so the call has to succeed without
    // using either null pointer.
    result = ValidateFieldInput(FieldKind::Amount, "", nullptr, nullptr, kUser, services);
    EXPECT_TRUE(result.accepted);
}

TEST(ValidateFieldInput, CopiesAndFieldsThatDoNotMarkTheReturnModified)
{
    // One services object serves both turns, so the final zero covers the form's flag and the
    // field's flag together.
    RecordingServices services;
    EntryResult result;
    for (int which = 0; which < 2; ++which) {
        FakeCalcForm form;
        FakeCalcField field(FieldKind::Amount);
        form.Add(field);
        if (which == 0)
            form.flags = CopyFlag::NoModify;
        else
            field.flags = FieldFlag::NoModify;
        // NoModify does not block the entry: 5 is still stored as 500 cents, and just the report
        // to the services stays away.
        result = ValidateFieldInput(FieldKind::Amount, "5", &form, &field, kUser, services);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(field.amount, 500);
    }
    EXPECT_EQ(services.modified, 0);
}

TEST(ValidateFieldInput, TransferMarksWithoutUserMarks)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::Amount);
    form.Add(field);
    RecordingServices services;
    ValidateFieldInput(FieldKind::Amount, "10", &form, &field, ValidateFlag::TransferOnly, services);
    EXPECT_EQ(field.amount, 1000);
    // The whole flag word is compared, not one bit, so a user's mark set beside the transfer mark
    // would fail the test.
    EXPECT_EQ(field.flags, FieldFlag::TransferEntry);
    EXPECT_EQ(field.commits, 1);
    // An empty transfer takes the transferred mark away again.
    ValidateFieldInput(FieldKind::Amount, "", &form, &field, ValidateFlag::TransferOnly, services);
    EXPECT_EQ(field.flags & FieldFlag::Transferred, 0u);
    // This covers both calls: neither the stored transfer nor the empty one reports the return as
    // modified.
    EXPECT_EQ(services.modified, 0);
}

TEST(ValidateFieldInput, SsnWarningOnlyWhenAsked)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::Ssn);
    form.Add(field);
    RecordingServices services;
    ValidateFieldInput(FieldKind::Ssn, "123-45-6789", &form, &field, kUser, services);
    EXPECT_EQ(services.ssnWarnings, 0);
    // The first call stored a number without asking for the warning and left the counter at 0. The
    // total of 1 therefore belongs to this call.
    ValidateFieldInput(FieldKind::Ssn, "987-65-4321", &form, &field, kUser | ValidateFlag::WarnSsn, services);
    EXPECT_EQ(services.ssnWarnings, 1);
    EXPECT_EQ(field.text, "987-65-4321");
}

// The module recalculates a default field to 250.00 whenever it holds no entry.
void DefaultIs250(FakeCalcField& f)
{
    // A user's entry is left alone, which lets the typed 100.00 survive a recalculation. The
    // members are written directly, as the module's own result and not as an entry.
    if ((f.flags & FieldFlag::UserEntry) == 0) {
        f.amount = 25000;
        f.hasValue = true;
    }
}

// The steps build on each other: an entry covers the default, clearing brings the default back and
// shows the notice, and a later clearing ticks the notice's box.
TEST(ValidateFieldInput, ClearingADefaultFieldRestoresItsValueAndShowsTheNoticeUntilTicked)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::Amount);
    form.Add(field);
    field.flags = FieldFlag::DefaultCalc;
    field.recalculate = DefaultIs250;
    RecordingServices services;
    EntryResult result;
    result = ValidateFieldInput(FieldKind::Amount, "100", &form, &field, kUser, services);
    // If the entry had not replaced the default, finding 250.00 after the clearing would prove
    // nothing, so the test stops here.
    ASSERT_EQ(field.amount, 10000);

    // The user's mark has to be off when the field is recalculated, because DefaultIs250 writes
    // nothing while it is set. The amount would otherwise not return to 25000.
    result = ValidateFieldInput(FieldKind::Amount, "", &form, &field, kUser, services);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(field.flags & FieldFlag::UserEntry, 0u);
    EXPECT_EQ(field.amount, 25000);
    // The count is asserted so that reading the first notice below stays within the vector.
    ASSERT_EQ(services.notices.size(), 1u);
    EXPECT_EQ(services.notices[0], EntryMessage::ClearingNotice);
    EXPECT_EQ(services.turnedOff, 0);

    services.tickBox = true;
    // The field already shows its default, but an empty entry raises the notice again. The ticked
    // box then turns the warning off once.
    result = ValidateFieldInput(FieldKind::Amount, "", &form, &field, kUser, services);
    EXPECT_EQ(services.notices.size(), 2u);
    EXPECT_EQ(services.turnedOff, 1);

    // With the setting off the notice stays away.
    services.warningOn = false;
    result = ValidateFieldInput(FieldKind::Amount, "", &form, &field, kUser, services);
    EXPECT_EQ(services.notices.size(), 2u);
}

TEST(CheckTextFormat, TextKinds)
{
    struct Row {
        int textKind;
        const char* text;
        bool valid;
    };
    // The near misses carry the rules. For kind 3, 1234-56789 has the length of a long zip but its
    // dash is one place early. For kind 10, one text lacks the last dash and another ends in
    // punctuation. Kinds 9 and 10 also accept an empty text.
    const Row rows[] = {
        {1, "O'Brien III", true}, {1, "Jr 2", false},          {2, "12345", true},
        {2, "12a", false},        {6, "0042", true},           {3, "12345", true},
        {3, "1234", false},       {3, "123456789", false},     {3, "1234-56789", false},
        {4, "Abc", true},         {4, "Ab c", false},          {5, "name@example.com", true},
        {5, "name@", false},      {7, "Ab12", true},           {7, "Ab-12", false},
        {9, "", true},            {9, "P12345678", true},      {9, "S12345678", true},
        {9, "X12345678", false},  {9, "P1234567", false},      {10, "", true},
        {10, "AB12-CD34-EF56-GH78", true}, {10, "AB12-CD34-EF56GH78", false}, {10, "AB12-CD34-EF56-GH7!", false},
        {8, "anything 123", true},
    };
    for (const Row& row : rows) {
        // A new string for each row keeps the message of an earlier refusal from being taken for
        // this row's.
        std::string message;
        EXPECT_EQ(CheckTextFormat(row.text, row.textKind, message), row.valid)
            << "kind " << row.textKind << " text '" << row.text << "'";
        // The message must be filled exactly when the text is refused, so a refusal without an
        // explanation fails too.
        EXPECT_EQ(message.empty(), row.valid) << row.text;
    }
}

}  // namespace
