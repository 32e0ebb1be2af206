// The submission record: item kinds, the queries over the items, the shared
// cursor, and the stream the return keeps (bytes pinned, older item
// versions, damaged streams).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "efile/record/TransactionManager.h"
#include "foundation/serial/BinaryInArchive.h"
#include "foundation/serial/BinaryOutArchive.h"
#include "tests/support/LogCapture.h"

namespace {

using Quorin::TransactionManager;
using Quorin::TransactionModule;

// Expected bytes written by hand, independent of the archive.
struct Bytes {
    std::vector<unsigned char> data;
    // Writes the lowest byte first by shifting, so the result does not depend on the machine's own
    // byte order: 0x01020304 becomes 04 03 02 01. Returning the object lets a whole record be
    // written as one chain.
    Bytes& U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    // The value becomes unsigned before the shift, so a negative number is taken as its plain
    // two's complement bits, low byte first.
    Bytes& I64(std::int64_t v)
    {
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& F64(double v)
    {
        // Copies the bit pattern of the double instead of converting its value; a cast would turn
        // 34.95 into 34.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        return I64(static_cast<std::int64_t>(bits));
    }
    // A text has no length in front; it ends at its zero byte. An empty text therefore still takes
    // one byte.
    Bytes& Text(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        return *this;
    }
    Bytes& Byte(unsigned char b)
    {
        data.push_back(b);
        return *this;
    }
    // An item's fields 2 to 16.
    Bytes& ItemCore(const std::string& name, std::int32_t returnType, std::int32_t kind, std::int32_t efStatus,
                    std::uint32_t flags, std::uint32_t fedLinkType)
    {
        // Fifteen fields in stream order. The item's version goes before them and is written by
        // the caller, and the codes and texts of later versions follow. For "FED" this makes 54
        // bytes: 5 for the two texts, 48 for twelve numbers and 1 for the last byte.
        Text(name).Text("").I32(returnType).I32(0).I32(kind).I32(0).U32(0).U32(0).I32(efStatus).I32(0).I32(0);
        return U32(flags).U32(fedLinkType).I32(0).Byte(0);
    }
};

// Builds an item that is chosen for filing unless the caller passes 0 as flags; the remaining
// constructor values are zero or empty, so a test states just what it depends on.
std::unique_ptr<TransactionModule> Item(const std::string& name, std::int32_t returnType = 0,
                                        std::uint32_t flags = Quorin::kFlagSelected)
{
    return std::make_unique<TransactionModule>(name, returnType, 0, 0u, "", 0, 0, 0, flags, "");
}

std::vector<unsigned char> Written(const TransactionManager& record)
{
    Tax::BinaryOutArchive out;
    out << record;
    return std::vector<unsigned char>(out.begin(), out.end());
}

// Reads into the caller's record instead of returning a new one, so a test can fill the record
// first and see what a read leaves alone.
void Read(TransactionManager& record, const std::vector<unsigned char>& bytes)
{
    Tax::BinaryInArchive in(bytes);
    in >> record;
}

TEST(TransactionKinds, NamesDecideTheKind)
{
    // The near misses set the limits of the rules: "C07" and "c12" are kind 14, but "C7" has one
    // digit too few and "CA1" a letter in place of a digit, so both give 0. "FEDERAL" gives 0 as
    // well, because a name must match as a whole and not by its start.
    const struct {
        const char* name;
        std::int32_t kind;
    } cases[] = {
        {"FED", 1},    {"fed", 1},           {"NY", 2},    {"ny", 2},       {"GS", 2},        {"PR", 2},
        {"ZZ", 0},     {"RETURN", 4},        {"AUDIT", 5}, {"LEGAL", 6},    {"LEGAL2", 7},    {"UNFUNDEDBANK", 9},
        {"DEDAZOVIRUVEVE", 10}, {"AMX", 14}, {"C07", 14},  {"c12", 14},     {"C7", 0},        {"CA1", 0},
        {"BANK", 15},  {"PYIMPORT", 16},     {"", 0},      {"FEDERAL", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, Quorin::TransactionKindOf(c.name)) << c.name;
        // The item must work out the same kind from its name as the free function does, since the
        // kind is not passed to the constructor.
        EXPECT_EQ(c.kind, Item(c.name)->GetKind()) << c.name;
    }
    EXPECT_TRUE(Item("AUDIT")->IsAddOn());
    EXPECT_TRUE(Item("PYIMPORT")->IsAddOn());
    EXPECT_FALSE(Item("BANK")->IsAddOn());
    EXPECT_TRUE(Item("C07", 0, 0)->IsAdjustment()) << "kind 14 without the flag";
    // Here the name gives kind 2 and the flag alone makes it an adjustment, so either the kind or
    // the flag is enough.
    EXPECT_TRUE(Item("NY", 0, Quorin::kFlagAdjustment)->IsAdjustment());

    // 18 is in set A though it lies outside the range 3 to 17, so neither test can stand in for
    // the other. The range includes both of its ends.
    EXPECT_TRUE(TransactionModule::InReturnTypeSetA(18));
    EXPECT_FALSE(TransactionModule::InReturnTypeSetA(2));
    EXPECT_FALSE(TransactionModule::InReturnTypeRange3To17(18));
    EXPECT_TRUE(TransactionModule::InReturnTypeRange3To17(3));
    EXPECT_TRUE(TransactionModule::InReturnTypeRange3To17(17));
    EXPECT_TRUE(TransactionModule::InReturnTypeSetB(12));
    EXPECT_FALSE(TransactionModule::InReturnTypeSetB(1));
}

TEST(TransactionRecord, LookupsAndSelectionQuestions)
{
    // Positions follow the order of adding: FED 0, ny 1, CA 2, RETURN 3. The checks below compare
    // pointers from GetModuleAt with these positions.
    TransactionManager record;
    record.AddModule(Item("FED", 1));
    record.AddModule(Item("ny", 0));
    record.AddModule(Item("CA", 5, 0));  // listed, not selected
    record.AddModule(Item("RETURN"));

    EXPECT_EQ(record.GetModuleAt(1), record.FindModule("NY", 0)) << "no case in the name";
    EXPECT_EQ(nullptr, record.FindModule("NY", 1)) << "the ReturnType must match";
    EXPECT_FALSE(record.IsSelectedStateModule("NY")) << "the exact name only";
    EXPECT_TRUE(record.IsSelectedStateModule("ny"));
    EXPECT_FALSE(record.IsSelectedStateModule("CA")) << "not selected";
    // With four items, position 4 is the first one past the end; it and a negative position give
    // null instead of reading outside the list.
    EXPECT_EQ(nullptr, record.GetModuleAt(4));
    EXPECT_EQ(nullptr, record.GetModuleAt(-1));

    EXPECT_TRUE(record.HasSelectedFederalModule());
    EXPECT_TRUE(record.HasSelectedStateModule());
    EXPECT_FALSE(record.IsStateOnlyFiling());
    // FED's ReturnType 1 is what puts it in set A. The selected state has ReturnType 0, which is
    // not in the set, so the state question below is answered with no.
    EXPECT_TRUE(record.HasSelectedFederalInSetA());
    EXPECT_FALSE(record.HasSelectedStateInSetA()) << "CA's ReturnType 5 is in the set but CA is not selected";
    // The names are joined in list order without a separator and in the case they were added with;
    // the unselected CA is left out.
    EXPECT_EQ("FEDnyRETURN", record.GetSelectedModuleNames());
    EXPECT_EQ(record.GetModuleAt(0), record.GetFirstSelectedFederalModule());

    // The setters find their item as FindModule does, by name in any case and by ReturnType, and
    // return the changed item. Null means nothing matched and nothing was set, as with TX below.
    EXPECT_EQ(record.GetModuleAt(1), record.SetModuleEfStatus("NY", 0, 9));
    EXPECT_EQ(9, record.GetModuleAt(1)->GetEfStatus());
    EXPECT_EQ(nullptr, record.SetModuleEnrolmentId("TX", 0, 7));
    EXPECT_EQ(record.GetModuleAt(0), record.SetModuleEnrolmentId("fed", 1, 77));
    EXPECT_EQ(77u, record.GetModuleAt(0)->GetEnrolmentId());

    // A federal item that is listed but not selected does not count, so this record is still a
    // filing of states alone.
    TransactionManager stateOnly;
    stateOnly.AddModule(Item("FED", 0, 0));
    stateOnly.AddModule(Item("NY", 11));
    EXPECT_TRUE(stateOnly.IsStateOnlyFiling());
    EXPECT_TRUE(stateOnly.HasSelectedInSetA());
}

TEST(TransactionRecord, TheCursorWalksOneKind)
{
    TransactionManager record;
    // With no items there is nothing for the cursor to stand on, so the answer is null.
    EXPECT_EQ(nullptr, record.GetCurrentModule());
    record.AddModule(Item("FED"));
    record.AddModule(Item("NY"));
    record.AddModule(Item("RETURN"));
    record.AddModule(Item("CA"));

    EXPECT_EQ(record.GetModuleAt(0), record.GetCurrentModule()) << "a new record's cursor stands on the first";
    // A reset puts the cursor before the first item, not on it. That is why the current item is
    // null here and why the next search can still find position 0.
    record.ResetCursor();
    EXPECT_EQ(nullptr, record.GetCurrentModule());
    // Each search starts after the cursor and stops at the next item of the kind asked for: kind 2
    // passes FED and lands on 1, then passes RETURN and lands on 3.
    EXPECT_EQ(record.GetModuleAt(1), record.GetNextModule(2));
    EXPECT_EQ(record.GetModuleAt(1), record.GetCurrentModule());
    EXPECT_EQ(record.GetModuleAt(3), record.GetNextModule(2));
    EXPECT_EQ(nullptr, record.GetNextModule(2));
    EXPECT_EQ(nullptr, record.GetNextModule(2)) << "stays past the last";
    EXPECT_EQ(nullptr, record.GetCurrentModule());

    record.ResetCursor();
    // Kind 0 matches items of whatever kind. The four items have the kinds 1, 2, 4 and 2, and the
    // loop ends because the search gives null after the last.
    int all = 0;
    while (record.GetNextModule(0) != nullptr)
        ++all;
    EXPECT_EQ(4, all);
}

// An empty record is 45 bytes: version, the double, three amounts, four
// empty texts, the flag and the count.
TEST(TransactionStream, EmptyRecordBytes)
{
    TransactionManager record;
    // The sum is 4 + 8 + 3 * 8 + 4 * 1 + 1 + 4 = 45. The size is checked apart from the bytes so
    // that a slip in the expected chain itself shows up.
    const std::vector<unsigned char> expected =
        Bytes().I32(1).F64(0.0).I64(0).I64(0).I64(0).Text("").Text("").Text("").Text("").Byte(0).U32(0).data;
    EXPECT_EQ(45u, expected.size());
    EXPECT_EQ(expected, Written(record));
}

TEST(TransactionStream, FederalAndNewYorkRecordBytesAndBack)
{
    TransactionManager record;
    // The values differ from field to field where possible, so that two fields written in the
    // wrong order change the bytes.
    record.SetBankProductPrice(34.95);
    record.SetOrderTotal(4995);
    record.SetAccountText(1, "acct");
    record.SetAccountText(5, "not stored");
    record.SetAccountFlag1(true);  // not stored
    record.SetAccountFlag2(true);
    record.AddModule(Item("FED", 0));
    // The constructor's order is not the stream's order: the qualifier is fifth here but is
    // written straight after the name, and the 6 goes behind the flags and the link type.
    auto ny = std::make_unique<TransactionModule>("NY", 0, 2, 1u, "Nonresident", 6, 1995, 160,
                                                  Quorin::kFlagSelected | Quorin::kFlag64, "P1");
    ny->SetGroupCode("G");
    ny->SetTexts({"one", ""});
    ny->SetEfStatus(8);
    // Four different bytes, so a wrong byte order cannot go unnoticed.
    ny->SetEnrolmentId(0x01020304u);
    record.AddModule(std::move(ny));

    Bytes expected;
    // The single flag byte holds flag 2. Flag 1 and text 5 have no place in the stream, so setting
    // them above must not change its length.
    expected.I32(1).F64(34.95).I64(4995).I64(0).I64(0).Text("acct").Text("").Text("").Text("").Byte(1).U32(2);
    expected.I32(5).ItemCore("FED", 0, 1, 0, 1, 0).Text("").Text("").U32(0);
    expected.I32(5).Text("NY").Text("Nonresident").I32(0).I32(2).I32(2).I32(0).U32(0x01020304u).U32(0).I32(8);
    // The flags value 65 is 1 for selected plus 64 for kFlag64.
    expected.I32(1995).I32(160).U32(65).U32(1).I32(6).Byte(0).Text("P1").Text("G").U32(2).Text("one").Text("");
    EXPECT_EQ(expected.data, Written(record));

    TransactionManager back;
    // Set before the read, because text 5 is not in the stream: the read has to leave it as it was
    // and not clear it.
    back.SetAccountText(5, "kept");
    Read(back, expected.data);
    EXPECT_EQ(expected.data, Written(back)) << "reads back to the same bytes";
    EXPECT_EQ("kept", back.GetAccountText(5));
    EXPECT_FALSE(back.GetAccountFlag1());
    ASSERT_EQ(2, back.GetModuleCount());
    const TransactionModule* readNy = back.GetModuleAt(1);
    EXPECT_EQ("Nonresident", readNy->GetQualifier());
    EXPECT_EQ(std::vector<std::string>({"one", ""}), readNy->GetTexts());
    EXPECT_TRUE(readNy->HasFlag64());
    EXPECT_EQ("", readNy->GetServerMessage());
}

// Items of versions 3 and 4 are still read: version 3 without the codes and
// texts, version 4 with the codes and no texts.
TEST(TransactionStream, OlderItemVersionsRead)
{
    Bytes stream;
    // The record's own version stays 1 while its three items carry the versions 3, 4 and 5. The
    // version is kept per item, so one stream can mix them.
    stream.I32(1).F64(0).I64(1).I64(2).I64(3).Text("").Text("").Text("").Text("").Byte(0).U32(3);
    // A version 3 item ends with the core fields. If the reader went on to look for codes and
    // texts, it would take the next item's version bytes for them and lose its place.
    stream.I32(3).ItemCore("FED", 0, 1, 8, 1, 0);
    stream.I32(4).ItemCore("NY", 0, 2, 9, 1, 1).Text("P").Text("G");
    stream.I32(5).ItemCore("CA", 12, 2, 0, 1, 0).Text("").Text("").U32(1).Text("t");

    TransactionManager record;
    Read(record, stream.data);
    ASSERT_EQ(3, record.GetModuleCount());
    EXPECT_EQ(3, record.GetAmount3());
    const TransactionModule* fed = record.GetModuleAt(0);
    EXPECT_EQ(8, fed->GetEfStatus());
    EXPECT_EQ("", fed->GetProductCode());
    // Fields that an older version lacks are left empty, and no error follows from their absence.
    EXPECT_TRUE(fed->GetTexts().empty());
    const TransactionModule* ny = record.GetModuleAt(1);
    EXPECT_EQ(9, ny->GetEfStatus());
    EXPECT_EQ(1u, ny->GetFedLinkType());
    EXPECT_EQ("P", ny->GetProductCode());
    EXPECT_EQ("G", ny->GetGroupCode());
    EXPECT_TRUE(ny->GetTexts().empty());
    EXPECT_EQ(std::vector<std::string>({"t"}), record.GetModuleAt(2)->GetTexts());
    EXPECT_EQ(12, record.GetModuleAt(2)->GetReturnType());
}

TEST(TransactionStream, DamagedStreams)
{
    TestSupport::LogCapture log;
    TransactionManager original;
    original.AddModule(Item("FED"));

    {  // a record version other than 1: the four numbers read, the items kept
        TransactionManager record;
        record.AddModule(Item("FED"));
        // The four numbers come in before the reader gives up, so the record ends up half changed:
        // the new price and amounts stand beside the old item. The text "x" is not taken.
        Read(record, Bytes().I32(2).F64(12.5).I64(7).I64(8).I64(9).Text("x").data);
        EXPECT_EQ(12.5, record.GetBankProductPrice());
        EXPECT_EQ(7, record.GetOrderTotal());
        EXPECT_EQ(9, record.GetAmount3());
        EXPECT_EQ(1, record.GetModuleCount());
        EXPECT_EQ("", record.GetAccountText(1));
        EXPECT_TRUE(log.Contains("Error reading TransactionManager in operator >>"));
    }
    {  // no bytes at all (the key missing): logged, nothing changed
        TransactionManager record;
        record.SetOrderTotal(5);
        record.AddModule(Item("NY"));
        Read(record, {});
        EXPECT_EQ(5, record.GetOrderTotal());
        EXPECT_EQ(1, record.GetModuleCount());
    }
    {  // an item below version 3 stays at its defaults and ends the read
        Bytes stream;
        // The count promises two items, and the second one is whole. It is still not read, because
        // the reader stops at the first item it cannot understand instead of searching for the
        // next one.
        stream.I32(1).F64(0).I64(0).I64(0).I64(0).Text("").Text("").Text("").Text("").Byte(0).U32(2);
        stream.I32(2).I32(5).ItemCore("NY", 0, 2, 0, 1, 0).Text("").Text("").U32(0);
        TransactionManager record;
        Read(record, stream.data);
        ASSERT_EQ(1, record.GetModuleCount());
        // The refused item stays in the list with its default values, so a caller can meet an item
        // with an empty name and a ReturnType of -1.
        EXPECT_EQ("", record.GetModuleAt(0)->GetName());
        EXPECT_EQ(-1, record.GetModuleAt(0)->GetReturnType());
        EXPECT_EQ(-1, record.GetModuleAt(0)->GetPaymentCode());
        EXPECT_TRUE(log.Contains("Error reading TransactionModule in operator >>"));
    }
    {  // forged counts end with the bytes
        Bytes stream;
        // The stream claims 4294967295 items, and its one item claims as many texts. A count is
        // therefore an upper limit: reading has to stop where the bytes stop, and memory must not
        // be set aside by the count.
        stream.I32(1).F64(0).I64(0).I64(0).I64(0).Text("").Text("").Text("").Text("").Byte(0).U32(0xFFFFFFFFu);
        stream.I32(5).ItemCore("FED", 0, 1, 0, 1, 0).Text("").Text("").U32(0xFFFFFFFFu).Text("only");
        TransactionManager record;
        Read(record, stream.data);
        ASSERT_EQ(1, record.GetModuleCount());
        EXPECT_EQ(std::vector<std::string>({"only"}), record.GetModuleAt(0)->GetTexts());
    }
    {  // cut anywhere: never more items than whole versions fit, never a crash
        const std::vector<unsigned char> whole = Written(original);
        // The whole stream is 109 bytes, 45 for the record and 64 for the FED item, so the cuts
        // run from 0 to 108 bytes and fall inside each field in turn.
        for (std::size_t size = 0; size < whole.size(); ++size) {
            TransactionManager record;
            Read(record, std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(size)));
            EXPECT_LE(record.GetModuleCount(), 1) << size;
        }
    }
}

}  // namespace
