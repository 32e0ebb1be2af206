/*
 * Checks the object through which tax modules ask the application for data and services. Records
 * of a field are read from the return's store under a key built from the field's place in the
 * return, and line item details are checked before they are handed over. Product facts, form
 * managers and print tests come from the host, so they answer 0 or null until a module manager is
 * set. The object itself keeps the application handles, the forms view handler and the print item
 * list with its selection. The fixture connects the object to a mocked host and places one field
 * on a federal form copy.
 */
#include "modules/callback/CTaxAppObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "tests/modules/access/MockModuleHost.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrEq;
using ModuleMocks::MockCalcField;
using ModuleMocks::MockCalcForm;
using ModuleMocks::MockPrintItem;
using ModuleMocks::WriteText;
using Bytes = std::vector<unsigned char>;

constexpr std::uint16_t kFormF1 = 1;
constexpr std::uint16_t kFieldX1 = 8;

class AppObjectTest : public ::testing::Test {
protected:
    // The object needs the module manager before it can reach the store or the modules. The stubs
    // below supply each part of a record key: form and field names come from the form manager by
    // id, copy number and row from the mocks.
    void SetUp() override
    {
        app.SetModuleManager(&modules.host);
        // Row 1 of field X1 on copy 2 of the federal form F1.
        ON_CALL(field, GetForm()).WillByDefault(Return(&copy));
        ON_CALL(field, GetFieldId()).WillByDefault(Return(kFieldX1));
        ON_CALL(field, GetRow()).WillByDefault(Return(1));
        ON_CALL(copy, GetFormId()).WillByDefault(Return(kFormF1));
        ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(2));
        ON_CALL(copy, GetFormManager()).WillByDefault(Return(&modules.federal.forms));
        ON_CALL(modules.federal.forms, GetFormName(_, _, kFormF1))
            .WillByDefault(Invoke([](char* b, std::uint32_t s, std::uint16_t) { return WriteText("F1", b, s); }));
        ON_CALL(modules.federal.forms, GetFieldName(_, _, kFormF1, kFieldX1))
            .WillByDefault(Invoke([](char* b, std::uint32_t s, auto, auto) { return WriteText("X1", b, s); }));
    }

    // Returns the whole buffer on success and empty bytes on refusal. The 0xAA filling shows which
    // bytes were left alone. A fieldValues of 0 reads the DL record and 1 reads the FV record.
    Bytes Details(std::int32_t fieldValues, std::size_t bufferSize)
    {
        Bytes buffer(bufferSize, 0xAA);
        return app.GetFieldDetails(&field, buffer, fieldValues) ? buffer : Bytes{};
    }

    AccessTest::MockModuleHost modules;
    CTaxAppObject app;
    NiceMock<MockCalcForm> copy;
    NiceMock<MockCalcField> field;
};

// Copy number and row are padded with zeros to at least three digits, so 2 becomes 002 and row 0
// becomes 000. A longer number is not cut: 1234 stays 1234. The key for a null field, or a field
// without a form copy, is empty.
TEST_F(AppObjectTest, RecordKeysNameModuleFormCopyFieldAndRow)
{
    EXPECT_EQ("DL_FEDERAL_F1_002_X1_001", CTaxAppObject::MakeFieldRecordKey("DL", &field));
    EXPECT_EQ("FV_FEDERAL_F1_002_X1_001", CTaxAppObject::MakeFieldRecordKey("FV", &field));
    EXPECT_EQ("DN_FEDERAL_F1_002_X1_001", CTaxAppObject::MakeFieldRecordKey("DN", &field));

    ON_CALL(copy, GetCopyNumber()).WillByDefault(Return(1234));
    ON_CALL(field, GetRow()).WillByDefault(Return(0));
    EXPECT_EQ("DL_FEDERAL_F1_1234_X1_000", CTaxAppObject::MakeFieldRecordKey("DL", &field));

    // A field that cannot name its copy has no records.
    ON_CALL(field, GetForm()).WillByDefault(Return(nullptr));
    EXPECT_EQ("", CTaxAppObject::MakeFieldRecordKey("DL", &field));
    EXPECT_EQ("", CTaxAppObject::MakeFieldRecordKey("DL", nullptr));
}

// Nothing is in the store here. The sizes answer 0 and the reads answer 0, so a caller can take a
// size of 0 as no record.
TEST_F(AppObjectTest, AFieldWithoutRecordsAnswersZeroEverywhere)
{
    Bytes buffer(64);
    EXPECT_EQ(0u, app.GetFieldDetailsSize(&field, 0));
    EXPECT_EQ(0u, app.GetFieldDetailsSize(&field, 1));
    EXPECT_EQ(0, app.GetFieldDetails(&field, buffer, 0));
    EXPECT_EQ(0, app.GetFieldDetails(&field, buffer, 1));
    EXPECT_EQ(0u, app.GetFieldNoteSize(&field));
    EXPECT_EQ(0, app.GetFieldNote(&field, buffer));
}

TEST_F(AppObjectTest, RecordsAreReadFromTheReturnStore)
{
    LineItemDetails details;
    details.Add({0, "Union dues", 42000, 0});
    const Bytes detailBlob = details.Build();
    const Bytes valueBlob{1, 2, 3};
    const std::string note = "Ask about the second job";
    // Keys in any case: the store upper-cases them.
    ASSERT_EQ(1, modules.store.SetData("dl_federal_f1_002_x1_001", detailBlob));
    ASSERT_EQ(1, modules.store.SetData("FV_FEDERAL_F1_002_X1_001", valueBlob));
    ASSERT_EQ(1, modules.store.SetData("DN_FEDERAL_F1_002_X1_001", note.c_str()));

    EXPECT_EQ(detailBlob.size(), app.GetFieldDetailsSize(&field, 0));
    EXPECT_EQ(detailBlob, Details(0, detailBlob.size()));
    EXPECT_EQ(3u, app.GetFieldDetailsSize(&field, 1));
    // The record has 3 bytes and the buffer 4. The read succeeds and leaves the last byte at 0xAA,
    // so a larger buffer is accepted and not cleared.
    EXPECT_EQ((Bytes{1, 2, 3, 0xAA}), Details(1, 4));

    // The size includes the terminating zero. The note has 24 characters, so 25 bytes are needed,
    // and the buffer of 24 bytes further down is refused rather than given a cut text.
    ASSERT_EQ(note.size() + 1, app.GetFieldNoteSize(&field));
    Bytes buffer(note.size() + 1);
    ASSERT_EQ(1, app.GetFieldNote(&field, buffer));
    EXPECT_EQ(note, reinterpret_cast<const char*>(buffer.data()));

    // A buffer smaller than the record gets nothing.
    EXPECT_EQ(Bytes{}, Details(0, detailBlob.size() - 1));
    Bytes small(note.size());
    EXPECT_EQ(0, app.GetFieldNote(&field, small));
    // Another row has no records.
    ON_CALL(field, GetRow()).WillByDefault(Return(2));
    EXPECT_EQ(0u, app.GetFieldDetailsSize(&field, 0));
}

// A details blob starts with one byte for the number of records, and the records follow. Each case
// breaks one rule, and each must give size 0, a refused read and a log entry.
TEST_F(AppObjectTest, DamagedLineItemDetailsAreNeverHandedToAModule)
{
    struct Case {
        const char* label;
        Bytes blob;
    };
    // Room for one record while the count byte says 3, so reading by the count would run past the
    // end.
    Bytes truncated(LineItemDetails::BlobSize(1), 0);
    truncated[0] = 3;
    // The length fits the count of 251, so it is the limit of 250 records that rejects this blob.
    Bytes tooMany(LineItemDetails::BlobSize(251), 0);
    tooMany[0] = 251;
    // One record whose amount is the highest 64-bit number, far beyond the
    // engine's amount limit.
    Bytes hugeAmount(LineItemDetails::BlobSize(1), 0);
    hugeAmount[0] = 1;
    // The 1 skips the count byte. Seven bytes of 0xFF and a last byte of 0x7F form the highest
    // signed 64-bit number in little-endian order, while the count and length stay correct.
    std::memset(hugeAmount.data() + 1 + LineItemDetails::AmountOffset, 0xFF, 7);
    hugeAmount[1 + LineItemDetails::AmountOffset + 7] = 0x7F;
    const Case cases[] = {{"count past the blob", truncated},
                          {"more than 250 records", tooMany},
                          {"amount beyond the limit", hugeAmount},
                          {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh capture for each case, so the log entry of one case cannot satisfy the check of
        // the next.
        TestSupport::LogCapture log;
        ASSERT_EQ(1, modules.store.SetData("DL_FEDERAL_F1_002_X1_001", c.blob));
        EXPECT_EQ(0u, app.GetFieldDetailsSize(&field, 0));
        EXPECT_EQ(Bytes{}, Details(0, 40000));
        EXPECT_TRUE(log.Contains(2, "CTaxAppObject::GetFieldDetails")) << log.Dump();
    }
    // Field values and notes have no such layout and pass as stored.
    ASSERT_EQ(1, modules.store.SetData("FV_FEDERAL_F1_002_X1_001", truncated));
    EXPECT_EQ(truncated.size(), app.GetFieldDetailsSize(&field, 1));
}

// The expected values are taken from the host's own product information, so the test checks that
// answers are passed on as 1 or 0 and does not depend on which edition is set.
TEST_F(AppObjectTest, ProductFactsComeFromTheHostsProductInformation)
{
    Tax::QuorinProductInfo& product = *modules.host.GetProductInfo();
    for (int code : {1, 2, 4, 6, 10, 12, 13, 14, 15, 3, 16})
        EXPECT_EQ(product.isEdition(code) ? 1 : 0, app.IsEdition(code)) << "edition " << code;
    EXPECT_EQ(1, app.AlwaysTrue());
    EXPECT_EQ(0, app.AlwaysFalse());
    EXPECT_EQ(0, app.IsStopped());

    // The program's product code (100) lies in neither range.
    EXPECT_EQ(product.isProductRange300() ? 1 : 0, app.IsProductRange300());
    EXPECT_EQ(product.isProductRange400() ? 1 : 0, app.IsProductRange400());
    EXPECT_EQ(0, app.IsProductRange300());
    EXPECT_EQ(0, app.IsProductRange400());
}

// A named value above 0 means yes and is answered as 1, so the 2 in the 1040NR case gives 1 and -1
// gives 0. Print1040NR answers 1 if either the NR or the NREZ value is set.
TEST_F(AppObjectTest, PrintTestsReadTheFederalNamedValues)
{
    struct Case {
        const char* label;
        int ss;
        int nr;
        int nrez;
        int expectSS;
        int expectNR;
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0, 0},       {"1040-SS", 1, 0, 0, 1, 0}, {"1040NR", 0, 2, 0, 0, 1},
        {"1040NR-EZ", 0, 0, 1, 0, 1},  {"negative values", -1, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        ON_CALL(modules.federal.forms, GetNamedInt(StrEq("Print1040SS"))).WillByDefault(Return(c.ss));
        ON_CALL(modules.federal.forms, GetNamedInt(StrEq("Print1040NR"))).WillByDefault(Return(c.nr));
        ON_CALL(modules.federal.forms, GetNamedInt(StrEq("Print1040NREZ"))).WillByDefault(Return(c.nrez));
        EXPECT_EQ(c.expectSS, app.Print1040SS()) << c.label;
        EXPECT_EQ(c.expectNR, app.Print1040NR()) << c.label;
    }
}

// Module names match in any case. An unknown name, a null name and a module that is not loaded
// give null, and after UnloadAll the federal manager is gone as well, so the print test answers 0.
TEST_F(AppObjectTest, FormManagersOfLoadedModulesByName)
{
    EXPECT_EQ(&modules.federal.forms, app.GetFederalFormManager());
    EXPECT_EQ(nullptr, app.GetFormManager("ca"));
    ASSERT_TRUE(modules.AddCalifornia());
    EXPECT_EQ(&modules.ca.forms, app.GetFormManager("ca"));
    EXPECT_EQ(&modules.ca.forms, app.GetFormManager("CA"));
    EXPECT_EQ(&modules.federal.forms, app.GetFormManager("Federal"));
    EXPECT_EQ(nullptr, app.GetFormManager("NY"));
    EXPECT_EQ(nullptr, app.GetFormManager(nullptr));

    modules.host.UnloadAll();
    EXPECT_EQ(nullptr, app.GetFederalFormManager());
    EXPECT_EQ(0, app.Print1040SS());
}

// SetModuleManager is not called here. Each call must give its empty answer instead of reaching
// for a host, and clearing the print items must work too.
TEST(AppObjectWithoutHostTest, AnswersNothingBeforeTheHostIsSet)
{
    CTaxAppObject app;
    NiceMock<MockCalcField> field;
    Bytes buffer(8);
    EXPECT_EQ(0u, app.GetFieldDetailsSize(&field, 0));
    EXPECT_EQ(0, app.GetFieldNote(&field, buffer));
    EXPECT_EQ(0, app.IsEdition(12));
    EXPECT_EQ(0, app.IsStopped());
    EXPECT_EQ(0, app.Print1040NR());
    EXPECT_EQ(nullptr, app.GetFederalFormManager());
    EXPECT_EQ(nullptr, app.GetFormManager("FEDERAL"));
    app.ClearPrintItems();
    EXPECT_EQ(0, app.GetPrintItemCount());
}

TEST_F(AppObjectTest, ApplicationHandles)
{
    // The handles are plain pointers that are stored and returned, so the addresses of two local
    // variables are enough to tell them apart.
    int instance = 0;
    int window = 0;
    EXPECT_EQ(nullptr, app.GetAppInstance());
    EXPECT_EQ(nullptr, app.GetMainWindow());
    app.SetAppInstance(&instance);
    app.SetMainWindow(&window);
    EXPECT_EQ(&instance, app.GetAppInstance());
    EXPECT_EQ(&window, app.GetMainWindow());
}

// A form is shown when both a main window and a forms view handler are set; the handler then gets
// the copy and its answer is returned. With one of them absent, or with a null copy, the answer is
// 0.
TEST_F(AppObjectTest, ShowFormInTreeOnlyThroughTheCurrentFormsView)
{
    int window = 0;
    std::vector<ICalcForm*> shown;
    auto formsView = [&](ICalcForm* c) {
        shown.push_back(c);
        return 1;
    };

    // No main window: nothing is sent.
    app.SetFormsViewHandler(formsView);
    EXPECT_EQ(0, app.ShowFormInTree(&copy));
    // The interview is the current view: no forms view to ask.
    app.SetMainWindow(&window);
    // An empty handler takes the place of the earlier one, so the window alone is not enough.
    app.SetFormsViewHandler({});
    EXPECT_EQ(0, app.ShowFormInTree(&copy));
    EXPECT_TRUE(shown.empty());

    app.SetFormsViewHandler(formsView);
    EXPECT_EQ(1, app.ShowFormInTree(&copy));
    EXPECT_EQ(std::vector<ICalcForm*>{&copy}, shown);
    EXPECT_EQ(0, app.ShowFormInTree(nullptr));
}

class PrintItemsTest : public AppObjectTest {
protected:
    void AddThree()
    {
        // The null in the middle must not take a place in the list; otherwise items[1] and
        // items[2] would move up by one index.
        app.AddPrintItem(&items[0]);
        app.AddPrintItem(nullptr);
        app.AddPrintItem(&items[1]);
        app.AddPrintItem(&items[2]);
    }

    NiceMock<MockPrintItem> items[3];
};

// SelectPrintItem returns the item at the index and also makes it the selected one, so after the
// loop the last item, items[2], remains selected.
TEST_F(PrintItemsTest, ItemsKeepTheirOrderAndNullIsIgnored)
{
    AddThree();
    ASSERT_EQ(3, app.GetPrintItemCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(&items[i], app.SelectPrintItem(i));
    EXPECT_EQ(&items[2], app.GetSelectedPrintItem());
}

// An index outside the list, whether 3 of 3 items or -1, does more than answer null: it also drops
// the selection made before.
TEST_F(PrintItemsTest, SelectingPastTheEndClearsTheSelection)
{
    AddThree();
    app.SelectPrintItem(1);
    EXPECT_EQ(nullptr, app.SelectPrintItem(3));
    EXPECT_EQ(nullptr, app.GetSelectedPrintItem());
    app.SelectPrintItem(1);
    EXPECT_EQ(nullptr, app.SelectPrintItem(-1));
    EXPECT_EQ(nullptr, app.GetSelectedPrintItem());
}

// The selection follows the item and not its index. Removing index 0 moves the selected items[1]
// from index 1 to 0 and it stays selected; removing index 0 again takes that item out and clears
// the selection.
TEST_F(PrintItemsTest, RemovingTheSelectedItemClearsTheSelection)
{
    AddThree();
    app.SelectPrintItem(1);
    EXPECT_EQ(1, app.RemovePrintItem(0));
    EXPECT_EQ(&items[1], app.GetSelectedPrintItem());
    EXPECT_EQ(1, app.RemovePrintItem(0));
    EXPECT_EQ(nullptr, app.GetSelectedPrintItem());
    EXPECT_EQ(1, app.GetPrintItemCount());
    EXPECT_EQ(&items[2], app.SelectPrintItem(0));

    // A refused removal answers 0 and changes neither the list nor the selection, unlike selecting
    // with a bad index.
    EXPECT_EQ(0, app.RemovePrintItem(1));
    EXPECT_EQ(0, app.RemovePrintItem(-1));
    EXPECT_EQ(1, app.GetPrintItemCount());
    EXPECT_EQ(&items[2], app.GetSelectedPrintItem());
}

TEST_F(PrintItemsTest, ClearingAsksEveryActiveModulesPrintManager)
{
    ASSERT_TRUE(modules.AddCalifornia());
    AddThree();
    app.SelectPrintItem(0);
    // ClearPrintItems is called twice below. The federal module is active both times, and
    // California is switched off before the second call, hence 2 and 1. gMock needs the
    // expectations in place before the first call.
    EXPECT_CALL(modules.federal.printer, ClearPrintItems()).Times(2);
    EXPECT_CALL(modules.ca.printer, ClearPrintItems()).Times(1);

    app.ClearPrintItems();
    EXPECT_EQ(0, app.GetPrintItemCount());
    EXPECT_EQ(nullptr, app.GetSelectedPrintItem());

    // A state switched off keeps its items out of the run.
    modules.host.FindModule("CA")->SetActive(0);
    app.ClearPrintItems();
}

}  // namespace
