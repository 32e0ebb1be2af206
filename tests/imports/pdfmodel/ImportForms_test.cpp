/*
 * Tests the import's data model from the bottom up: data types by field id, the factories, the
 * properties of a form, the rows, and the lists and forms that hold rows. Rows and properties are
 * handed over by unique_ptr, and a refusal shows as false, null or -1, so many cases check refused
 * input. The plain row kinds used here are 0 for a care provider, 1 for a rental property, 2 for a
 * dependent, and 3 and 4 for the two sorts of supporting line. Forms differ in whether they
 * replace, refuse or append a row, which is why the same calls are tried on several of them.
 */
#include "imports/pdfmodel/ImportForms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "imports/pdfmodel/ImportFieldMaps.h"
#include "imports/pdfmodel/ImportRows.h"
#include "modules/importmodel/ImportForm.h"

namespace {

using namespace ImportModel;

// A row that counts how many of its kind are alive, so a test sees a refused
// or replaced row freed.
class CountedRow final : public IFormComplexProperty {
public:
    explicit CountedRow(int& alive) : alive_(alive) { ++alive_; }
    ~CountedRow() override { --alive_; }
    int GetRowType() const override { return RowType::Dependent; }
    bool IsComplete() const override { return true; }
    void SetValue(int, const std::string&) override {}
    std::string GetValue(int) override { return {}; }
    int GetMaxLength(int) const override { return 0; }

private:
    // Held by reference, so the counter must outlive the rows; the list test declares it before
    // the lists that own them.
    int& alive_;
};

// Field id 0 leaves the row blank. With another field id the kind must be 0 to 4, since the
// factory returns null for other kinds and the row is used at once.
std::unique_ptr<IFormComplexProperty> Row(int kind, int fieldId = 0, const std::string& value = {})
{
    auto row = CreateComplexProperty(kind);
    if (fieldId != 0)
        row->SetValue(fieldId, value);
    return row;
}

TEST(ImportDataTypes, FieldIdsHaveTheTypesAndLengthsOfTheirValues)
{
    struct Case {
        int fieldId;
        int type;
        int length;
    };
    // Amount, Ssn and Code share the length 11, so type and length are both compared. Ids without
    // a type of their own, such as 0 and 125, give None and 20.
    const Case cases[] = {
        {112, DataType::Amount, 11},      {125, DataType::None, 20},     {107, DataType::Description, 100},
        {1, DataType::Ssn, 11},           {9, DataType::MiddleInitial, 1}, {20, DataType::Apartment, 10},
        {22, DataType::State, 2},         {100, DataType::Phone, 13},    {175, DataType::Ein, 10},
        {194, DataType::None, 20},        {335, DataType::Code, 11},     {515, DataType::CheckBox, 1},
        {516, DataType::Code, 11},        {523, DataType::None, 20},     {807, DataType::None, 20},
        {849, DataType::State, 2},        {0, DataType::None, 20},       {214, DataType::Amount, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldId);
        EXPECT_EQ(c.type, DataTypeOfField(c.fieldId));
        EXPECT_EQ(c.length, MaxLengthOfDataType(DataTypeOfField(c.fieldId)));
    }
    // Type 12 gets the same length as None.
    EXPECT_EQ(20, MaxLengthOfDataType(12));
}

TEST(ImportFactories, PropertiesTakeTheTypeAndLengthOfTheirField)
{
    auto amount = CreateFormProperty(kTextPropertyKind, 112, 0);
    ASSERT_NE(nullptr, amount);
    // The type codes are checked as plain numbers: an Amount is 14, and the untyped field below
    // gives -1.
    EXPECT_EQ(14, amount->GetDataType());
    EXPECT_EQ(11, amount->GetMaxLength());
    EXPECT_EQ("", amount->GetValue());
    EXPECT_EQ("", amount->GetText());

    auto untyped = CreateFormProperty(kTextPropertyKind, 125, 2);
    EXPECT_EQ(-1, untyped->GetDataType());
    EXPECT_EQ(20, untyped->GetMaxLength());
    EXPECT_EQ(2, untyped->GetCopyIndex());

    EXPECT_EQ(100, CreateFormProperty(kTextPropertyKind, 107, 0)->GetMaxLength());
    // Field 107 is valid with the text kind above, so it is the property kind 1 that is refused
    // here.
    EXPECT_EQ(nullptr, CreateFormProperty(1, 107, 0));

    // The value is kept whole; the length is advice for the writer.
    amount->SetValue("123456789012345");
    EXPECT_EQ("123456789012345", amount->GetValue());
}

TEST(ImportFactories, FormsOfEachTypeAndTheRefusedTypes)
{
    struct Case {
        int type;
        int reported;
        const char* name;
    };
    // A form reports the type it was asked for, except that type 4 also makes a Schedule C and
    // reports 3.
    const Case made[] = {
        {0, 0, ""},           {1, 1, ""},           {2, 2, ""},           {3, 3, "Schedule C"},
        {4, 3, "Schedule C"}, {6, 6, "Schedule D"}, {7, 7, "Schedule E"}, {8, 8, "Schedule F"},
        {10, 10, "Form 2441"}, {14, 14, "Supporting Schedules"},
    };
    for (const Case& c : made) {
        SCOPED_TRACE(c.type);
        auto form = CreateImportForm(c.type, 0, 3);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(c.reported, form->GetFormType());
        EXPECT_EQ(c.name, form->GetName());
        // The supporting schedules carry the source id 6 whatever is passed in; the other forms
        // keep the 3 given here.
        EXPECT_EQ(c.type == 14 ? 6 : 3, form->GetSourceId());
    }
    for (int refused : {5, 9, 11, 12, 13, 15, -1, 500}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(nullptr, CreateImportForm(refused, 0, 3));
    }
    for (int kind : {0, 1, 2, 3, 4})
        EXPECT_NE(nullptr, CreateComplexProperty(kind)) << kind;
    EXPECT_EQ(nullptr, CreateComplexProperty(5));
    EXPECT_EQ(nullptr, CreateComplexProperty(-1));
}

// A stand-in for the W-2 import's maker.
class FakeW2Maker final : public IW2FormMaker {
public:
    // The test looks only at whether a form comes back and which index was asked for, so a
    // Schedule D serves as the form. lastIndex stays -1 until the first call.
    std::unique_ptr<IForm> MakeW2Form(int index) override
    {
        lastIndex = index;
        return std::make_unique<CPDFScheduleD>(-1);
    }
    int lastIndex = -1;
};

TEST(ImportFactories, TheW2FormComesFromTheInstalledMaker)
{
    FakeW2Maker maker;
    SetW2FormMaker(&maker);
    auto form = CreateImportForm(FormType::W2, 4, 9);
    // The factory keeps using the installed maker, which is a local here, so it is taken out
    // before it goes out of scope. The last check then shows that without a maker there is no W-2
    // form.
    SetW2FormMaker(nullptr);
    EXPECT_NE(nullptr, form);
    EXPECT_EQ(4, maker.lastIndex);
    EXPECT_EQ(nullptr, CreateImportForm(FormType::W2, 4, 9));
}

TEST(ImportForms, PropertiesAreFoundByFieldAndCopyIndex)
{
    auto form = CreateImportForm(FormType::Form1040, 0, 1);
    form->SetPropertyText(28, "Ann", 0);
    ASSERT_NE(nullptr, form->FindProperty(28, 0));
    // Field id and copy index together name a property: copy 1 is missing although copy 0 is set.
    EXPECT_EQ(nullptr, form->FindProperty(28, 1));
    EXPECT_EQ("Ann", form->GetPropertyText(28, 0));
    EXPECT_EQ("", form->GetPropertyText(28, 1));

    // A second text for the same field and copy replaces the first instead of adding a property.
    form->SetPropertyText(28, "Bea", 0);
    EXPECT_EQ("Bea", form->GetPropertyText(28, 0));
    form->RemoveProperty(28, 0);
    EXPECT_EQ(nullptr, form->FindProperty(28, 0));
    // A removed property reads as an empty text, so FindProperty is needed to tell missing from
    // empty.
    EXPECT_EQ("", form->GetPropertyText(28, 0));
}

TEST(ImportForms, FormsWithoutPropertiesIgnoreThem)
{
    for (int type : {FormType::Form2441, FormType::ScheduleE, FormType::SupportingSchedules}) {
        SCOPED_TRACE(type);
        auto form = CreateImportForm(type, 0, 1);
        // SetPropertyText returns nothing, so the loss shows only in the lookups and in
        // AddProperty's false.
        form->SetPropertyText(125, "Ann", 0);
        EXPECT_EQ(nullptr, form->FindProperty(125, 0));
        EXPECT_FALSE(form->AddProperty(CreateFormProperty(kTextPropertyKind, 125, 0)));
        EXPECT_EQ("", form->GetPropertyText(125, 0));
    }
}

// The 1040 pages' maps and readers set these ids on one form: every element
// of the three pages and of the additional dependents' statement, and the
// parts the readers split from names and addresses.
std::set<int> IdsSetOnThe1040()
{
    // A set, because the pages share ids: 102, for one, is on page types 0, 1 and 2.
    std::set<int> ids;
    for (int page : {0, 1, 2, 13}) {
        for (const auto& [fieldId, element] : ConverterFieldNames(page))
            ids.insert(fieldId);
    }
    for (int split : {9, 10, 22, 23, 95, 96, 99})
        ids.insert(split);
    return ids;
}

TEST(ImportForms, The1040HoldsEveryIdItsPagesSet)
{
    const std::set<int> ids = IdsSetOnThe1040();
    // Without this guard, empty maps would let both loops below pass almost without checking
    // anything.
    ASSERT_GT(ids.size(), 50U);
    auto form = CreateImportForm(FormType::Form1040, 0, 1);
    // All texts are set before the first is read, and each carries its own id, so a property that
    // was dropped or overwritten by a later one shows up.
    for (int fieldId : ids)
        form->SetPropertyText(fieldId, "v" + std::to_string(fieldId), 0);
    for (int fieldId : ids)
        EXPECT_EQ("v" + std::to_string(fieldId), form->GetPropertyText(fieldId, 0)) << fieldId;
}

TEST(ImportForms, AFullFormRefusesMorePropertiesAndReusesARemovedOnesPlace)
{
    struct Case {
        int type;
        int places;
    };
    for (const Case& c : {Case{FormType::ScheduleC, 30}, Case{FormType::ScheduleD, 5}, Case{FormType::ScheduleF, 25},
                          Case{FormType::Form1040, CPDFForm1040::kPlaces}}) {
        SCOPED_TRACE(c.type);
        auto form = CreateImportForm(c.type, 0, 1);
        // The ids from 1000 up differ from each other, so each property takes a place of its own
        // until the form is full.
        for (int n = 0; n < c.places; ++n)
            EXPECT_TRUE(form->AddProperty(CreateFormProperty(kTextPropertyKind, 1000 + n, 0)));
        EXPECT_FALSE(form->AddProperty(CreateFormProperty(kTextPropertyKind, 2000, 0)));
        // On a full form this call drops the text silently; AddProperty is the one that reports
        // it.
        form->SetPropertyText(2001, "lost", 0);
        EXPECT_EQ(nullptr, form->FindProperty(2001, 0));

        // Frees the first place and leaves the later ones alone. On Schedule D, with five places,
        // 1000 goes, 2001 gets in, and 1004 must still be found.
        form->RemoveProperty(1000, 0);
        form->SetPropertyText(2001, "kept", 0);
        EXPECT_EQ("kept", form->GetPropertyText(2001, 0));
        EXPECT_NE(nullptr, form->FindProperty(1000 + c.places - 1, 0));
    }
}

// The 1040's line ids are translated to the row's own: 30 to 517, 41 to 518, 65 to 522, and 71, 77
// and 83 to 523, 524 and 525. An id of another row, such as 501, reads empty and has length 0.
TEST(ImportRows, DependentTakesThe1040LinesAsItsParts)
{
    CDependent dependent;
    dependent.SetValue(30, "Ann");
    EXPECT_EQ("Ann", dependent.GetValue(517));
    dependent.SetValue(35, "Q");  // the middle initials are not a part
    EXPECT_EQ("Ann", dependent.GetValue(517));
    dependent.SetValue(41, "Lee");
    dependent.SetValue(65, "Daughter");
    dependent.SetValue(71, "04");
    dependent.SetValue(77, "09");
    dependent.SetValue(83, "2010");
    EXPECT_EQ("Lee", dependent.GetValue(518));
    EXPECT_EQ("Daughter", dependent.GetValue(522));
    EXPECT_EQ("04", dependent.GetValue(523));
    EXPECT_EQ("09", dependent.GetValue(524));
    EXPECT_EQ("2010", dependent.GetValue(525));
    EXPECT_EQ("", dependent.GetValue(501));  // another row's id
    EXPECT_EQ(25, dependent.GetMaxLength(517));
    EXPECT_EQ(12, dependent.GetMaxLength(520));
    EXPECT_EQ(0, dependent.GetMaxLength(501));
    EXPECT_EQ(RowType::Dependent, dependent.GetRowType());
}

TEST(ImportRows, DependentSsnJoinsItsParts)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* third;
        const char* ssn;
    };
    // An empty second part ends the joining, so "123", "" and "6789" give "123". A whole number in
    // the first part is taken as it is and the other parts are ignored.
    const Case cases[] = {
        {"three parts", "123", "45", "6789", "123456789"},
        {"empty second part", "123", "", "6789", "123"},
        {"whole number in the first part", "123456789", "45", "6789", "123456789"},
        {"no third part", "123", "45", "", "12345"},
        {"hyphenated number", "123-45-6789", "", "", "123-45-6789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDependent dependent;
        dependent.SetValue(519, c.first);
        dependent.SetValue(520, c.second);
        dependent.SetValue(521, c.third);
        EXPECT_EQ(c.ssn, dependent.GetValue(519));
        EXPECT_EQ(c.ssn, dependent.GetValue(519));  // asked again, not joined twice
        // After the number has been read, the second part reads empty even in the cases that set
        // it to "45".
        EXPECT_EQ("", dependent.GetValue(520));
    }
}

TEST(ImportRows, ProviderKeepsANameAnEmptyTextWouldErase)
{
    CDependentCareProvider provider;
    EXPECT_FALSE(provider.IsComplete());
    provider.SetValue(504, "1 Main St");
    EXPECT_TRUE(provider.IsComplete());
    provider.SetValue(501, "Kim");
    // An empty text leaves the name 501 as it was, whereas the identification number 503 further
    // down can be emptied.
    provider.SetValue(501, "");
    EXPECT_EQ("Kim", provider.GetValue(501));
    provider.SetValue(503, "12-3456789");
    provider.SetValue(503, "");
    EXPECT_EQ("", provider.GetValue(503));
    EXPECT_EQ("", provider.GetValue(517));
    EXPECT_EQ(12, provider.GetMaxLength(503));
    EXPECT_EQ(0, provider.GetMaxLength(509));
}

TEST(ImportRows, RentalCodesAndPropertyTypes)
{
    struct Step {
        int fieldId;
        const char* text;
        const char* code;  // 515 afterwards
        const char* type;  // 516 afterwards
    };
    // The steps share one property, so each starts from the state the step before left and their
    // order matters. Code 7 turns "2" into "-1". For the type, "0" and an empty text leave the old
    // value, and "12b" is read up to its digits as 12.
    const Step steps[] = {
        {0, "", "-1", ""},        {515, "2", "2", ""},  {515, "7", "-1", ""}, {515, "0", "0", ""},
        {515, "x", "0", ""},      {516, "0", "0", ""},  {516, "3", "0", "3"}, {516, "", "0", "3"},
        {516, "0", "0", "3"},     {516, "12b", "0", "12"}, {515, "-1", "-1", "12"},
    };
    CRentalRoyaltyProperty property;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.fieldId) + " " + step.text);
        if (step.fieldId != 0)
            property.SetValue(step.fieldId, step.text);
        EXPECT_EQ(step.code, property.GetValue(515));
        EXPECT_EQ(step.type, property.GetValue(516));
    }
}

TEST(ImportRows, RentalPropertyIsCompleteWhenItsPlaceIsDescribed)
{
    CRentalRoyaltyProperty property;
    for (int fieldId : {509, 510, 511, 512}) {
        property.SetValue(fieldId, "x");
        EXPECT_FALSE(property.IsComplete()) << fieldId;
    }
    // Setting 513 completes the property even with an empty text, while filled texts in 509 to 512
    // do not.
    property.SetValue(513, "");
    EXPECT_TRUE(property.IsComplete());
}

// Each kind holds ten consecutive ids: kind 3 starts at 532 and ends at 541, kind 4 starts at 526
// and ends at 535. One step outside, at 531 or 536, the text is dropped.
TEST(ImportRows, SupportingLinesAreTenTextsFromTheirKindsBase)
{
    CPDFSuppSchedulesProperty lineA(3);
    CPDFSuppSchedulesProperty lineB(4);
    lineA.SetValue(532, "a0");
    lineA.SetValue(541, "a9");
    lineA.SetValue(531, "ignored");
    lineB.SetValue(526, "b0");
    lineB.SetValue(536, "ignored");
    EXPECT_EQ("a0", lineA.GetValue(532));
    EXPECT_EQ("a9", lineA.GetValue(541));
    EXPECT_EQ("", lineA.GetValue(531));
    EXPECT_EQ("b0", lineB.GetValue(526));
    EXPECT_EQ("", lineB.GetValue(536));
    EXPECT_EQ(3, lineA.GetRowType());
    EXPECT_EQ(4, lineB.GetRowType());
    EXPECT_EQ(100, lineB.GetMaxLength(999));
}

TEST(ImportRowLists, AddAndSetAtFollowEachListsRule)
{
    // Add fills places 0 to 2 and then gives -1, although SetAt still reaches index 20. The list
    // therefore holds 21 rows, the last 18 of them through SetAt.
    CRentalRoyaltyPropertyList rentals;
    EXPECT_EQ(0, rentals.Add(Row(1)));
    EXPECT_EQ(1, rentals.Add(Row(1)));
    EXPECT_EQ(2, rentals.Add(Row(1)));
    EXPECT_EQ(-1, rentals.Add(Row(1)));
    for (int index = 3; index <= 20; ++index)
        EXPECT_TRUE(rentals.SetAt(Row(1), index)) << index;
    EXPECT_FALSE(rentals.SetAt(Row(1), 21));
    EXPECT_EQ(21, rentals.GetCount());

    int alive = 0;
    // Dependents have places 0 to 30, and SetAt replaces what is there. The count is of filled
    // places, so one row at index 4 counts as 1.
    CDependentList dependents;
    EXPECT_TRUE(dependents.SetAt(std::make_unique<CountedRow>(alive), 4));
    EXPECT_TRUE(dependents.SetAt(std::make_unique<CountedRow>(alive), 4));
    EXPECT_EQ(1, alive) << "the replaced dependent is freed";
    EXPECT_EQ(1, dependents.GetCount());
    EXPECT_TRUE(dependents.SetAt(Row(2), 30));
    EXPECT_FALSE(dependents.SetAt(Row(2), 31));

    // Providers keep the row that came first: SetAt refuses a taken place, and Add goes to the
    // first free one, here 0 although 2 is filled.
    CDependentCareProviderList providers;
    EXPECT_TRUE(providers.SetAt(Row(0, 501, "first"), 2));
    EXPECT_FALSE(providers.SetAt(std::make_unique<CountedRow>(alive), 2));
    EXPECT_EQ(1, alive) << "the refused row is freed";
    EXPECT_EQ("first", providers.GetAt(2)->GetValue(501));
    EXPECT_EQ(0, providers.Add(Row(0)));
    EXPECT_FALSE(providers.SetAt(Row(0), 16));
}

TEST(ImportRowLists, RemoveAtHandsTheRowBackAndOutsideIndexesDoNothing)
{
    CDependentList list;
    list.SetTag(7);
    EXPECT_EQ(7, list.GetTag());
    ASSERT_TRUE(list.SetAt(Row(2, 517, "Ann"), 3));
    // RemoveAt gives ownership back to the caller, so the row and its text stay usable after it
    // has left the list.
    auto removed = list.RemoveAt(3);
    ASSERT_NE(nullptr, removed);
    EXPECT_EQ("Ann", removed->GetValue(517));
    EXPECT_EQ(nullptr, list.GetAt(3));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.RemoveAt(-1));
    EXPECT_EQ(nullptr, list.RemoveAt(31));
    EXPECT_EQ(nullptr, list.GetAt(31));
    // PutAt returns nothing: an index outside the list is ignored, and a second row at index 0
    // replaces the first without raising the count.
    list.PutAt(31, Row(2));
    EXPECT_EQ(0, list.GetCount());
    list.PutAt(0, Row(2));
    list.PutAt(0, Row(2, 517, "Bo"));
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ("Bo", list.GetAt(0)->GetValue(517));
}

TEST(ImportForms, RowOperationsPerForm)
{
    auto f1040 = CreateImportForm(FormType::Form1040, 0, 1);
    EXPECT_TRUE(f1040->SetRow(Row(2, 517, "Ann"), RowKind::Dependent, 0));
    EXPECT_TRUE(f1040->SetRow(Row(2, 517, "Bo"), RowKind::Dependent, 0));
    EXPECT_EQ("Bo", f1040->GetRow(RowKind::Dependent, 0)->GetValue(517));
    EXPECT_EQ(nullptr, f1040->GetRow(RowKind::CareProvider, 0));
    EXPECT_FALSE(f1040->SetRow(Row(0), RowKind::CareProvider, 1));
    EXPECT_EQ(1, f1040->GetRowCount(RowKind::CareProvider));  // the dependents, whatever the kind
    // PlaceRow refuses a taken place, where SetRow above replaced the row.
    EXPECT_FALSE(f1040->PlaceRow(RowKind::Dependent, 0, Row(2)));
    EXPECT_TRUE(f1040->PlaceRow(RowKind::Dependent, 1, Row(2)));
    // Two dependents are held at this point. Deletion ignores the kind just as the count does, so
    // naming a care provider removes dependent 0 and leaves one.
    f1040->DeleteRow(RowKind::CareProvider, 0);
    EXPECT_EQ(1, f1040->GetRowCount(RowKind::Dependent));

    // These three forms hold no rows: they refuse each attempt, yet count as valid and without an
    // empty row.
    for (int type : {FormType::ScheduleC, FormType::ScheduleD, FormType::ScheduleF}) {
        SCOPED_TRACE(type);
        auto form = CreateImportForm(type, 0, 1);
        EXPECT_FALSE(form->SetRow(Row(2), RowKind::Dependent, 0));
        EXPECT_FALSE(form->PlaceRow(RowKind::Dependent, 0, Row(2)));
        EXPECT_EQ(nullptr, form->GetRow(RowKind::Dependent, 0));
        EXPECT_EQ(0, form->GetRowCount(RowKind::Dependent));
        EXPECT_TRUE(form->IsValid());
        EXPECT_FALSE(form->HasEmptyRow());
    }
}

TEST(ImportForms, Form2441IsValidWithANamedIdentifiedFirstProvider)
{
    struct Case {
        const char* name;
        const char* firstName;
        const char* tin;
        bool valid;
    };
    const Case cases[] = {
        {"named and identified", "Kim", "12-3456789", true},
        {"no identification number", "Kim", "", false},
        {"no first name", "", "12-3456789", false},
    };
    auto empty = CreateImportForm(FormType::Form2441, 0, 1);
    EXPECT_FALSE(empty->IsValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = CreateImportForm(FormType::Form2441, 0, 1);
        auto provider = Row(0, 501, c.firstName);
        provider->SetValue(503, c.tin);
        ASSERT_TRUE(form->SetRow(std::move(provider), RowKind::CareProvider, 0));
        EXPECT_EQ(c.valid, form->IsValid());
        // Unlike the 1040, this form refuses a second row at a taken index.
        EXPECT_FALSE(form->SetRow(Row(0), RowKind::CareProvider, 0));
    }
}

TEST(ImportForms, ScheduleEReportsAMissingOrEmptyProperty)
{
    auto form = CreateImportForm(FormType::ScheduleE, 0, 1);
    // A form without properties has no empty row; the check concerns gaps and blank rows among
    // those present.
    EXPECT_FALSE(form->HasEmptyRow());
    ASSERT_TRUE(form->SetRow(Row(1, 510, "1 Elm St"), RowKind::RentalProperty, 0));
    EXPECT_FALSE(form->HasEmptyRow());
    // The ZIP code in 513 does not count as a description, so this second property is reported as
    // empty.
    ASSERT_TRUE(form->SetRow(Row(1, 513, "12345"), RowKind::RentalProperty, 1));
    EXPECT_TRUE(form->HasEmptyRow()) << "a property with only its ZIP code";

    auto gap = CreateImportForm(FormType::ScheduleE, 0, 1);
    ASSERT_TRUE(gap->SetRow(Row(1, 510, "1 Elm St"), RowKind::RentalProperty, 0));
    ASSERT_TRUE(gap->SetRow(Row(1, 510, "2 Elm St"), RowKind::RentalProperty, 2));
    EXPECT_TRUE(gap->HasEmptyRow()) << "no property at index 1";
}

TEST(ImportForms, SupportingSchedulesAppendLinesWhateverTheIndex)
{
    auto form = CreateImportForm(FormType::SupportingSchedules, 0, 1);
    // The index 57 is ignored: lines go to the next free place, so this one is read back at 0 and
    // the next at 1.
    EXPECT_TRUE(form->SetRow(Row(3, 532, "first"), RowKind::SupportingLineA, 57));
    EXPECT_TRUE(form->SetRow(Row(3, 532, "second"), RowKind::SupportingLineA, 0));
    EXPECT_EQ("first", form->GetRow(RowKind::SupportingLineA, 0)->GetValue(532));
    EXPECT_EQ("second", form->GetRow(RowKind::SupportingLineA, 1)->GetValue(532));
    EXPECT_EQ(2, form->GetRowCount(RowKind::SupportingLineA));
    EXPECT_EQ(0, form->GetRowCount(RowKind::SupportingLineB));
    // Deleting leaves a hole, and the second line does not move up to index 0.
    form->DeleteRow(RowKind::SupportingLineA, 0);
    EXPECT_EQ(nullptr, form->GetRow(RowKind::SupportingLineA, 0));

    // Each kind of line has its own places, so the other kind's lines take none of the room filled
    // here.
    for (int n = 0; n < CPDFSuppSchedules::kLinePlaces; ++n)
        EXPECT_TRUE(form->SetRow(Row(4), RowKind::SupportingLineB, 0));
    EXPECT_FALSE(form->SetRow(Row(4), RowKind::SupportingLineB, 0));
    EXPECT_EQ(nullptr, form->GetRow(RowKind::SupportingLineB, 200));

    // Dependents on this form do keep their index. PlaceRow replaces the row at 5, where the 1040
    // would refuse, and rental properties are not taken at all.
    EXPECT_TRUE(form->SetRow(Row(2, 517, "Ann"), RowKind::Dependent, 5));
    EXPECT_TRUE(form->PlaceRow(RowKind::Dependent, 5, Row(2, 517, "Bo")));
    EXPECT_EQ("Bo", form->GetRow(RowKind::Dependent, 5)->GetValue(517));
    EXPECT_FALSE(form->PlaceRow(RowKind::RentalProperty, 0, Row(1)));
    EXPECT_FALSE(form->SetRow(Row(1), RowKind::RentalProperty, 0));
}

}  // namespace
