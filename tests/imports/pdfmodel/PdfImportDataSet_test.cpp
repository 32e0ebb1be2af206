/*
 * Exercises a PdfImportDataSet by itself, with no tax return behind it. Forms go in through
 * AddForm, which takes them over, so a test that wants to recognise a form later copies its raw
 * pointer before the move and compares addresses with what GetForm returns. Where freeing matters,
 * a small form class counts its own destructions, and the count shows whether a form was kept,
 * replaced, refused or removed. The later tests turn to the field catalogue, which has names after
 * BuildFieldNames has run, and to loading without a host.
 */
#include "imports/pdfmodel/PdfImportDataSet.h"

#include <gtest/gtest.h>

#include "imports/pdfmodel/ImportForms.h"

namespace {

using namespace ImportModel;

// A form that records its own destruction, so a test sees which forms the
// data set freed.
class TracedForm final : public CPDFForm {
public:
    // The counter belongs to the test and is held by reference, so the count can still be read
    // once the form is gone.
    TracedForm(int type, int& destroyed) : CPDFForm("traced", type, 1, 1), destroyed_(destroyed) {}
    ~TracedForm() override { ++destroyed_; }

private:
    int& destroyed_;
};

TEST(PdfImportDataSet, ANewSetIsEmpty)
{
    PdfImportDataSet set;
    // Several of these types hold forms in other tests and some, such as 9's neighbour 500, hold
    // none; an empty set must answer both sorts with zero and null.
    for (int type : {0, 1, 2, 3, 4, 6, 7, 8, 10, 14, 500}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(0, set.GetFormCount(type));
        EXPECT_EQ(nullptr, set.GetForm(type, 0));
    }
    EXPECT_EQ(PdfImportDataSet::kOriginPdf, set.GetOrigin());
    EXPECT_EQ(0, set.GetFormVariant());
    set.SetFormVariant(2);
    EXPECT_EQ(2, set.GetFormVariant());
}

TEST(PdfImportDataSet, ScheduleCTypesShareTheirPlaces)
{
    PdfImportDataSet set;
    ASSERT_TRUE(set.AddForm(CreateImportForm(3, 0, 1), 3));
    auto second = CreateImportForm(4, 1, 1);
    // The address is read before the move, because the moved-from unique_ptr is empty afterwards.
    const IForm* secondForm = second.get();
    ASSERT_TRUE(set.AddForm(std::move(second), 4));
    EXPECT_EQ(2, set.GetFormCount(3));
    EXPECT_EQ(2, set.GetFormCount(4));
    EXPECT_EQ(secondForm, set.GetForm(4, 1));
    // Indexes count from 0 across both types: the type 3 form took index 0, so the type 4 form is
    // at index 1 whichever of the two types is asked for.
    EXPECT_EQ(secondForm, set.GetForm(3, 1));
}

TEST(PdfImportDataSet, SingleFormTypesReplaceTheFormHeld)
{
    PdfImportDataSet set;
    int destroyed = 0;
    ASSERT_TRUE(set.AddForm(std::make_unique<TracedForm>(0, destroyed), 0));
    auto second = CreateImportForm(0, 0, 1);
    const IForm* secondForm = second.get();
    // Types 0, 1 and 2 share one place, so adding under type 1 frees the form added under type 0
    // and the counter goes from 0 to 1.
    ASSERT_TRUE(set.AddForm(std::move(second), 1));
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1, set.GetFormCount(0));
    // The index is not looked at for a single-form type: index 5 still gives the one form held.
    EXPECT_EQ(secondForm, set.GetForm(2, 5));

    ASSERT_TRUE(set.AddForm(CreateImportForm(6, 0, 1), 6));
    EXPECT_EQ(1, set.GetFormCount(6));
    EXPECT_NE(nullptr, set.GetForm(6, 9));
    ASSERT_TRUE(set.AddForm(CreateImportForm(14, 0, 1), 14));
    // A type 14 form is accepted by AddForm but is not reported: its count stays 0 and GetForm
    // answers null.
    EXPECT_EQ(0, set.GetFormCount(14));
    EXPECT_EQ(nullptr, set.GetForm(14, 0));
}

TEST(PdfImportDataSet, IndexesPastThePlacesAnswerNull)
{
    PdfImportDataSet set;
    for (int n = 0; n < 3; ++n) {
        set.AddForm(CreateImportForm(10, n, 1), 10);
        set.AddForm(CreateImportForm(7, n, 1), 7);
    }
    // Three forms fill indexes 0 to 2 of their type. Indexes beyond the places and a negative one
    // must give null, while index 2 still reaches the third form.
    EXPECT_EQ(nullptr, set.GetForm(10, 8));
    EXPECT_EQ(nullptr, set.GetForm(7, 24));
    EXPECT_EQ(nullptr, set.GetForm(7, -1));
    EXPECT_NE(nullptr, set.GetForm(7, 2));
}

TEST(PdfImportDataSet, OtherTypesAreRefusedAndFreed)
{
    PdfImportDataSet set;
    int destroyed = 0;
    // The set owns the form from the moment of the call, so a refusal has to destroy it; the
    // caller has nothing left to free.
    EXPECT_FALSE(set.AddForm(std::make_unique<TracedForm>(9, destroyed), 9));
    EXPECT_EQ(1, destroyed);
    EXPECT_FALSE(set.AddForm(nullptr, 3));
    EXPECT_EQ(0, set.GetFormCount(9));
}

TEST(PdfImportDataSet, RemovedFormsPlaceIsUsedAgainAndNoFormIsLost)
{
    struct Case {
        int type;
        int places;
    };
    for (const Case& c : {Case{10, PdfImportDataSet::kForm2441Places}, Case{3, PdfImportDataSet::kScheduleCPlaces},
                          Case{7, PdfImportDataSet::kScheduleEPlaces}, Case{8, PdfImportDataSet::kScheduleFPlaces}}) {
        SCOPED_TRACE(c.type);
        PdfImportDataSet set;
        int destroyed = 0;
        std::vector<const IForm*> added;
        for (int n = 0; n < c.places; ++n) {
            auto form = std::make_unique<TracedForm>(c.type, destroyed);
            // These addresses serve as identities. Once a form has been removed its entry must be
            // compared at most, not followed.
            added.push_back(form.get());
            ASSERT_TRUE(set.AddForm(std::move(form), c.type));
        }
        EXPECT_FALSE(set.AddForm(std::make_unique<TracedForm>(c.type, destroyed), c.type));
        EXPECT_EQ(1, destroyed) << "the form past the last place is freed";
        EXPECT_EQ(c.places, set.GetFormCount(c.type));

        // A form in the middle goes; the next form takes its place and the
        // last form keeps its own.
        set.RemoveForm(added[1], c.type);
        EXPECT_EQ(2, destroyed);
        // Removal leaves a gap instead of moving later forms down. The count is the number of
        // forms held, not the highest index plus one, so a loop up to the count can miss a form
        // behind a gap.
        EXPECT_EQ(c.places - 1, set.GetFormCount(c.type));
        EXPECT_EQ(nullptr, set.GetForm(c.type, 1));
        auto refill = CreateImportForm(c.type, 1, 1);
        const IForm* refillForm = refill.get();
        ASSERT_TRUE(set.AddForm(std::move(refill), c.type));
        EXPECT_EQ(refillForm, set.GetForm(c.type, 1));
        EXPECT_EQ(added.back(), set.GetForm(c.type, c.places - 1));
        EXPECT_EQ(c.places, set.GetFormCount(c.type));
    }
}

TEST(PdfImportDataSet, RemovingTheLastScheduleF)
{
    PdfImportDataSet set;
    set.AddForm(CreateImportForm(8, 0, 1), 8);
    set.AddForm(CreateImportForm(8, 1, 1), 8);
    set.RemoveForm(set.GetForm(8, 1), 8);
    EXPECT_EQ(1, set.GetFormCount(8));
    EXPECT_EQ(nullptr, set.GetForm(8, 1));

    // A form not held, and a single-form type, change nothing.
    auto stranger = CreateImportForm(8, 0, 1);
    // Forms are matched by address: this one is made with the same arguments as the form held at
    // index 0, yet it is not that form, so nothing is removed.
    set.RemoveForm(stranger.get(), 8);
    set.AddForm(CreateImportForm(0, 0, 1), 0);
    set.RemoveForm(set.GetForm(0, 0), 0);
    EXPECT_EQ(1, set.GetFormCount(8));
    EXPECT_EQ(1, set.GetFormCount(0));
}

TEST(PdfImportDataSet, ClearFreesEveryForm)
{
    PdfImportDataSet set;
    int destroyed = 0;
    for (int type : {0, 3, 6, 7, 8, 10, 14})
        set.AddForm(std::make_unique<TracedForm>(type, destroyed), type);
    set.Clear();
    EXPECT_EQ(7, destroyed);
    // Type 14 is left out because its count is 0 even after a form was added.
    for (int type : {0, 3, 6, 7, 8, 10})
        EXPECT_EQ(0, set.GetFormCount(type)) << type;
}

TEST(PdfImportDataSet, CatalogueNames)
{
    PdfImportDataSet set;
    EXPECT_EQ("", set.GetFieldName(1)) << "empty before it is built";
    set.BuildFieldNames();
    struct Case {
        int fieldId;
        const char* name;
    };
    // The ids are picked at the edges of runs. Ids 28 to 33 are six dependants, numbered 1 to 6
    // after the comma, and 34 is already unnamed; 125 and 126 share one name; 214 has a name and
    // 215 has none.
    const Case cases[] = {
        {125, "ProviderFName"}, {126, "ProviderFName"},      {3, ""},
        {214, "8914Line6"},     {28, "DependentFName,1"},    {33, "DependentFName,6"},
        {34, ""},               {87, "DepYr,6"},              {98, ""},
        {184, "PropertyAddr"},  {196, "PropertyType"},        {213, "PYAGI"},
        {112, "1040Line41"},    {0, ""},                      {215, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, set.GetFieldName(c.fieldId)) << c.fieldId;

    int named = 0;
    // Counting over a range wider than the catalogue catches a name gained or lost anywhere, and
    // shows that ids past its end give an empty text.
    for (int fieldId = 0; fieldId <= 600; ++fieldId)
        named += set.GetFieldName(fieldId).empty() ? 0 : 1;
    EXPECT_EQ(166, named);
}

TEST(PdfImportDataSet, LocateFieldPlacesThe1040Page)
{
    struct Case {
        int fieldId;
        int type;
        int copy;
    };
    // The cases sit at the ends of two runs, 1 to 51 and 64 to 112. For an id outside them the
    // answer is -1 and the copy argument keeps the 9 it came in with.
    const Case cases[] = {{1, 0, 1}, {51, 0, 1}, {52, -1, 9}, {63, -1, 9}, {64, 0, 1}, {112, 0, 1}, {113, -1, 9},
                          {0, -1, 9}};
    for (const Case& c : cases) {
        int copy = 9;
        EXPECT_EQ(c.type, PdfImportDataSet::LocateField(c.fieldId, copy)) << c.fieldId;
        EXPECT_EQ(c.copy, copy) << c.fieldId;
    }
}

TEST(PdfImportDataSet, LoadFromReturnWithoutAHostDoesNothing)
{
    PdfImportDataSet set;
    set.LoadFromReturn(nullptr, PdfImportDataSet::kOriginReturn);
    // The origin passed in was kOriginReturn; that it still reads kOriginPdf shows the call gave
    // up before storing anything.
    EXPECT_EQ(PdfImportDataSet::kOriginPdf, set.GetOrigin());
    EXPECT_EQ(0, set.GetFormCount(0));
}

}  // namespace
