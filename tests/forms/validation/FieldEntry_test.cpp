/*
 * Puts typed text, list choices and clicks into fake fields and checks what each leaves in the
 * field, in its form and in the calls made to the services. The services object counts those
 * calls, so a test reads its results from these three objects after an entry. A stored entry
 * should mark the field as the user's, mark the form as changed and report the return as modified
 * once. A table checks on its own the rule that decides whether that report is due.
 */
#include <string>

#include <gtest/gtest.h>

#include "forms/validation/FieldEntry.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/forms/support/FakeCalcField.h"

namespace {

using namespace Forms;
using FormsTest::FakeCalcField;
using FormsTest::FakeCalcForm;
namespace FieldFlag = CalcModule::FieldFlag;
namespace FieldKind = CalcModule::FieldKind;
namespace CopyFlag = CalcModule::CopyFlag;

// The counters are not reset, so a test that stores twice through one object sees the sum.
class CountingServices : public NullEntryServices {
public:
    int modified = 0;
    int ssnWarnings = 0;
    void SetReturnModified() override { ++modified; }
    void WarnSsnAltered(ICalcField&) override { ++ssnWarnings; }
};

// The marks every stored entry leaves, whichever entry point stored it.
void ExpectUserMarks(FakeCalcField& field, FakeCalcForm& form, const CountingServices& services)
{
    EXPECT_EQ(field.flags & FieldFlag::UserEntry, FieldFlag::UserEntry);
    EXPECT_EQ(form.flags & CopyFlag::Changed, CopyFlag::Changed);
    // Exactly one report is expected, so call this helper after the first store a services object
    // has seen, not after a later one.
    EXPECT_EQ(services.modified, 1);
    EXPECT_GE(field.commits, 1);
}

TEST(FieldEntry, WhenAnEntryMarksTheReturnModified)
{
    struct Row {
        const char* name;
        std::uint32_t copyFlags;
        std::uint32_t fieldFlags;
        bool withCopy;
        bool modifies;
    };
    // Either NoModify flag is enough to stop the report, and the flag on the field still counts
    // when there is no copy.
    const Row rows[] = {
        {"plain field of a copy", 0, 0, true, true},
        {"field without a copy", 0, 0, false, true},
        {"copy that is not saved", CopyFlag::NoModify, 0, true, false},
        {"field that is not saved", 0, FieldFlag::NoModify, true, false},
        {"field that is not saved, no copy", 0, FieldFlag::NoModify, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeCalcForm form;
        FakeCalcField field;
        form.flags = row.copyFlags;
        field.flags = row.fieldFlags;
        EXPECT_EQ(EntryModifiesReturn(field, row.withCopy ? &form : nullptr), row.modifies);
    }
}

TEST(FieldEntry, TypedEntryIsCheckedStoredAndMarked)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::Ssn);
    form.Add(field);
    CountingServices services;
    EntryResult result = StoreTypedEntry(field, &form, "123456789", services, ValidateFlag::WarnSsn);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(field.text, "123-45-6789");
    EXPECT_EQ(services.ssnWarnings, 1);
    ExpectUserMarks(field, form, services);

    // A refused entry must leave the text of the first one in place, which is why the same field
    // is used again.
    result = StoreTypedEntry(field, &form, "12-34", services);
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.message, EntryMessage::Ssn);
    EXPECT_EQ(field.text, "123-45-6789");
}

TEST(FieldEntry, ListChoiceIsMarkedAndNoChoiceGoesBackToTheModule)
{
    FakeCalcForm form;
    FakeCalcField field(FieldKind::TextList);
    form.Add(field);
    CountingServices services;
    StoreListEntry(field, &form, 2, services);
    EXPECT_EQ(field.listIndex, 2);
    ExpectUserMarks(field, form, services);

    // Taking the choice back with -1 commits twice, so the count is compared with the one before
    // the call.
    const int commits = field.commits;
    StoreListEntry(field, &form, -1, services);
    EXPECT_EQ(field.listIndex, -1);
    EXPECT_EQ(field.flags & FieldFlag::UserEntry, 0u);
    EXPECT_EQ(field.commits, commits + 2);
}

TEST(FieldEntry, ClickFlipsACheckBoxOrSelectsAnOptionInItsGroup)
{
    FakeCalcForm form;
    FakeCalcField box(FieldKind::CheckBox, 4);
    FakeCalcField option(FieldKind::Option, 5);
    form.Add(box);
    form.Add(option);
    CountingServices services;
    StoreChoiceEntry(box, &form, false, services);
    EXPECT_EQ(box.intValue, 1);
    ExpectUserMarks(box, form, services);
    // The second click has to find a held value of 1, which it turns into 0.
    box.hasValue = true;
    StoreChoiceEntry(box, &form, false, services);
    EXPECT_EQ(box.intValue, 0);

    StoreChoiceEntry(option, &form, true, services);
    // The size is asserted first because the next line would otherwise read past the end of an
    // empty vector.
    ASSERT_EQ(form.groupSelections.size(), 1u);
    EXPECT_EQ(form.groupSelections[0], 5);
    EXPECT_EQ(option.flags & FieldFlag::UserEntry, FieldFlag::UserEntry);
    // Without a copy a group option is flipped like a check box.
    FakeCalcField loose(FieldKind::Option, 6);
    StoreChoiceEntry(loose, nullptr, true, services);
    EXPECT_EQ(loose.intValue, 1);
}

}  // namespace
