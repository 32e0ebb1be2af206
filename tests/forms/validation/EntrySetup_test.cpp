/*
 * Checks how a field is turned into the settings of its edit box and which hint text goes with it.
 * EditSetupFor derives mask, entry kind, limit and starting text from the field's kind, length,
 * flags and value; EntryHintText words the expected entry. Both work on a FakeCalcField filled in
 * by the test, so no tax module has to be loaded.
 */
#include <string>

#include <gtest/gtest.h>

#include "foundation/dates/TaxDate.h"
#include "forms/validation/EntrySetup.h"
#include "forms/validation/FieldValidation.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"

namespace {

using namespace Forms;
using FormsTest::FakeCalcField;
namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;

TEST(EditSetup, MaskKindLimitAndStartingTextByFieldKind)
{
    struct Row {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a row's preparation
        // can use only the field it is handed.
        void (*prepare)(FakeCalcField&);
        const char* mask;
        int entryKind;
        int limit;
        const char* text;
    };
    // For text fields textKind can pick a mask while the entry kind stays Text. The limit is then
    // the mask's length, separators included: 10 for a zip code, 19 for four groups of four with
    // three dashes.
    const Row rows[] = {
        {"ssn masked",
         [](FakeCalcField& f) {
             // The starting text hides all but the last four digits, while the limit of 11 still
             // leaves room for nine digits and two dashes.
             f.kind = FieldKind::Ssn;
             f.text = "123-45-6789";
         },
         "###-##-####", FieldKind::Ssn, 11, "***-**-6789"},
        {"ein", [](FakeCalcField& f) { f.kind = FieldKind::Ein; }, "##-#######", FieldKind::Ein, 10, ""},
        {"amount with cents",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Amount;
             // Amounts are held in cents, so 123456 appears as 1,234.56.
             f.amount = 123456;
             f.hasValue = true;
         },
         "##################", FieldKind::Amount, 18, "1,234.56"},
        {"whole-dollar amount",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Amount;
             // The flag changes only the display: 123400 is still in cents and appears as 1,234.
             f.flags = FieldFlag::WholeDollars;
             f.amount = 123400;
             f.hasValue = true;
         },
         "##################", FieldKind::Amount, 18, "1,234"},
        {"blank amount", [](FakeCalcField& f) { f.kind = FieldKind::Amount; }, "##################", FieldKind::Amount, 18, ""},
        // The limit holds the largest amount the field allows with its
        // separators: a million and more is never cut.
        {"amount of millions",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Amount;
             f.minAmount = 0;
             // In cents this is 9,999,999,999.99, which takes 16 characters with its three commas
             // and the point; hence the mask and limit of 16.
             f.maxAmount = 999999999999;
             f.amount = 123456789;
             f.hasValue = true;
         },
         "################", FieldKind::Amount, 16, "1,234,567.89"},
        {"decimal",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Decimal;
             // For a decimal, length is the number of places shown, so 0.25 is padded to 0.250.
             f.length = 3;
             f.real = 0.25;
             f.hasValue = true;
         },
         "#######", FieldKind::Decimal, 8, "0.250"},
        {"date",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Date;
             // TaxDate takes the day before the month: 4, 7 is July 4, shown month first.
             f.date = TaxDate(4, 7, 2016).GetDays();
             f.hasValue = true;
         },
         "##/##/####", FieldKind::Date, 10, "07/04/2016"},
        {"phone",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Phone;
             f.text = "(555)123-4567";
         },
         "(###)###-####", FieldKind::Phone, 13, "(555)123-4567"},
        {"integer",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Integer;
             f.intValue = -42;
             f.hasValue = true;
         },
         "#########", FieldKind::Integer, 9, "-42"},
        {"text default limit", [](FakeCalcField& f) { f.kind = FieldKind::Text; }, "", FieldKind::Text, 25, ""},
        {"text own limit",
         [](FakeCalcField& f) {
             f.kind = FieldKind::Text;
             // A length set on the field replaces the default limit of 25.
             f.length = 35;
         },
         "", FieldKind::Text, 35, ""},
        {"zip", [](FakeCalcField& f) { f.textKind = 3, f.kind = FieldKind::Text; }, "#####-####", FieldKind::Text, 10,
         ""},
        {"five digits", [](FakeCalcField& f) { f.textKind = 6, f.kind = FieldKind::Text; }, "#####", FieldKind::Text, 5,
         ""},
        {"ptin", [](FakeCalcField& f) { f.textKind = 9, f.kind = FieldKind::Text; }, "c########", FieldKind::Text, 9,
         ""},
        {"grouped code", [](FakeCalcField& f) { f.textKind = 10, f.kind = FieldKind::Text; }, "xxxx-xxxx-xxxx-xxxx",
         FieldKind::Text, 19, ""},
        {"dependent's ssn in a text field",
         [](FakeCalcField& f) {
             // The number is recognised by its shape, not by the field's kind: it is hidden like
             // an Ssn field, yet mask and limit stay those of plain text.
             f.kind = FieldKind::Text;
             f.text = "123-45-6789";
         },
         "", FieldKind::Text, 25, "***-**-6789"},
        {"linked form text after seven blanks",
         [](FakeCalcField& f) {
             // With this flag the text ahead of the blanks is dropped and only the name after them
             // is shown.
             f.kind = FieldKind::Text;
             f.flags = FieldFlag::SpawnLink;
             f.text = "W2       Acme Tools";
         },
         "", FieldKind::Text, 25, "Acme Tools"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh field for each row keeps flags or values from leaking into the next.
        FakeCalcField field;
        row.prepare(field);
        const EditSetup setup = EditSetupFor(field, true);
        EXPECT_EQ(setup.mask, row.mask);
        EXPECT_EQ(setup.entryKind, row.entryKind);
        EXPECT_EQ(setup.limit, row.limit);
        EXPECT_EQ(setup.initialText, row.text);
    }
}

TEST(EntryHint, TextByKindAndDateSubCode)
{
    FakeCalcField amount(FieldKind::Amount);
    amount.minAmount = 0;
    // The bounds are in cents too, so 123456789 is worded as $1,234,567.89.
    amount.maxAmount = 123456789;
    EXPECT_EQ(EntryHintText(amount, 0), "Please enter a dollar amount between $0.00 and $1,234,567.89");
    FakeCalcField date(FieldKind::Date);
    // The second argument selects the date message: 0 the format, 1 the month range, 2 the day
    // range.
    EXPECT_EQ(EntryHintText(date, 0), "Please enter a Date as mm/dd/yyyy");
    EXPECT_EQ(EntryHintText(date, 1), "A month must be between 1 and 12.");
    EXPECT_EQ(EntryHintText(date, 2), "A day must be between 1 and 31.");
    FakeCalcField zip(FieldKind::Text);
    zip.textKind = 3;
    EXPECT_EQ(EntryHintText(zip, 0), "Please enter a zip code as ##### or #####-####");
    // The same field with another textKind has no hint, which is an empty string.
    zip.textKind = 8;
    EXPECT_EQ(EntryHintText(zip, 0), "");
    FakeCalcField phone(FieldKind::Phone);
    EXPECT_EQ(EntryHintText(phone, 0), EntryMessage::Phone);
    FakeCalcField check(FieldKind::Option);
    EXPECT_EQ(EntryHintText(check, 0), "");
}

}  // namespace
