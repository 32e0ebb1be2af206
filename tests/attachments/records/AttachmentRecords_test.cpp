// The attachment records' stored form (exact bytes, nested versions, short
// and damaged data), their type rules, identifiers and order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "attachments/records/AttachmentRecords.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Attachments;
using Bytes = std::vector<unsigned char>;

// Every "now" of the records reads this.
class FixedClock : public ::testing::Test {
protected:
    // SetClock hands back the clock it replaces, and the destructor puts that one back, so the
    // fixed time of 1450000000 seconds ends with each test. Under it, two records built at
    // different moments of a test agree on any time they take from the clock, which the
    // comparisons with a default record rely on.
    FixedClock() { previous = SetClock([] { return Seconds{1'450'000'000}; }); }
    ~FixedClock() override { SetClock(previous); }
    Clock previous;
};

// Gives the exact bytes the archive stores for one record. The tests compare these, cut them short
// or overwrite single bytes before handing them to Read.
template <typename R>
Bytes Written(const R& record)
{
    Tax::BinaryOutArchive out;
    out << record;
    return Bytes(out.begin(), out.end());
}

// Reads into a default record, so a field the data does not reach shows its default afterwards.
// When consumed is given, it receives the archive's position after the read, which tells how many
// bytes the reader took.
template <typename R>
R Read(const Bytes& bytes, std::int32_t* consumed = nullptr)
{
    Tax::BinaryInArchive in(bytes);
    R record;
    in >> record;
    if (consumed)
        *consumed = in.GetPosition();
    return record;
}

// All three lists are filled, and the status differs from the default NotReviewed so that a
// skipped read shows. Other tests depend on the order of the tags: "2016 Taxes" at index 0 and
// "Receipts" at index 1.
ImageAttachment SampleAttachment()
{
    ImageAttachment a("DOCATTACH_W2", "tax", 100, "W-2 scan", "from work", 200, ReviewedStatus::Reviewed);
    ImageAssociation link;
    link.id = "q";
    link.description = "Form 1040";
    link.moduleName = "FEDERAL";
    link.formName = "F1040";
    link.copyId = 1;
    link.fieldIndex = 7;
    a.addAssociation(link);
    a.addDetail("", "w2.pdf", "pdf", "", 1234, 0, ProductType::desktop, 0, "w2.pdf");
    a.addTag("2016 Taxes");
    a.addTag("Receipts");
    return a;
}

TEST_F(FixedClock, EmptyRecordsHaveTheirStoredSizes)
{
    // The 40 bytes are the version (4), two empty strings (1 each), createDate (8), two more empty
    // strings (1 each), a second time (8), the status (4) and three list counts (4 each).
    // kMinimumSize must stay equal to this.
    EXPECT_EQ(ImageAttachment::kMinimumSize, Written(ImageAttachment{}).size());
    EXPECT_EQ(40u, Written(ImageAttachment{}).size());
    EXPECT_EQ(24u, Written(ImageAssociation{}).size());
    // 4 for the version, 8 for the seven empty strings and the empty spareText, 16 for the two
    // times and 16 for the four 4-byte numbers make 44.
    EXPECT_EQ(44u, Written(ImageDetail{}).size());
    EXPECT_EQ(23u, Written(ImageTag{}).size());
}

TEST_F(FixedClock, AttachmentRoundTripsWithItsLists)
{
    const ImageAttachment written = SampleAttachment();
    const Bytes bytes = Written(written);
    std::int32_t consumed = 0;
    const ImageAttachment read = Read<ImageAttachment>(bytes, &consumed);
    // Equality alone would miss a field that the comparison leaves out. The consumed count shows
    // that no byte is left over, and writing the read record again must give the same bytes.
    EXPECT_EQ(written, read);
    EXPECT_EQ(static_cast<std::int32_t>(bytes.size()), consumed);
    EXPECT_EQ(bytes, Written(read));
}

TEST_F(FixedClock, DetailStoresLastUpdatedBeforeProductTypeAndSpareTextLast)
{
    // Each field gets a value of its own, so two fields stored in swapped order change the bytes.
    // The eight different bytes of createDate also pin the byte order.
    ImageDetail d;
    d.id = "i";
    d.taxId = "t";
    d.attachmentId = "a";
    d.createDate = 0x0102030405060708;
    d.filePath = "p";
    d.fileName = "n";
    d.storedFileName = "s";
    d.spareText = "x";
    d.fileType = "f";
    d.fileSize = 0x11;
    d.fileDsn = 0x22;
    d.productType = ProductType::desktop;
    d.lastUpdated = 0x33;
    d.spareNumber = 0x44;

    Tax::BinaryOutArchive expected;
    expected.saveInt(1);
    for (const char* text : {"i", "t", "a"})
        expected.saveString(text);
    expected.saveInt64(0x0102030405060708);
    for (const char* text : {"p", "n", "s", "f"})
        expected.saveString(text);
    expected.saveInt(0x11);
    expected.saveInt(0x22);
    expected.saveInt64(0x33);
    // ProductType::desktop is stored as 2, after lastUpdated and not next to the file's other
    // numbers. Moving either one breaks the stored form even though a round trip would still
    // succeed.
    expected.saveInt(2);
    expected.saveInt(0x44);
    expected.saveString("x");
    EXPECT_EQ(Bytes(expected.begin(), expected.end()), Written(d));
    EXPECT_EQ(d, Read<ImageDetail>(Written(d)));
}

TEST_F(FixedClock, NestedRecordOfAnotherVersionKeepsDefaultsAndTakesOnlyItsVersion)
{
    TestSupport::LogCapture log;
    // One association of version 2, then the details' count (0) and one tag.
    Tax::BinaryOutArchive bytes;
    bytes.saveInt(1);
    bytes.saveString("DOCATTACH_X");
    bytes.saveString("");
    bytes.saveInt64(5);
    bytes.saveString("title");
    bytes.saveString("");
    bytes.saveInt64(6);
    bytes.saveInt(0);
    bytes.saveUInt(1);
    // This is the association's version, and nothing of its body follows. The reader must take
    // these 4 bytes and go straight on to the details' count; reading any association fields here
    // would shift the details and the tags.
    bytes.saveInt(2);
    bytes.saveUInt(0);
    bytes.saveUInt(1);
    Bytes tag = Written(ImageTag{});
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    // Room enough that the association's count is believed.
    bytes.resize(bytes.size() + 24, 0);

    const ImageAttachment read = Read<ImageAttachment>(Bytes(bytes.begin(), bytes.end()));
    // The unreadable association still counts as an element, with default fields, so the list
    // keeps the length that was stored.
    ASSERT_EQ(1u, read.associationCount());
    EXPECT_EQ(ImageAssociation{}, read.Associations()[0]);
    EXPECT_EQ(0u, read.detailCount());
    EXPECT_EQ(1u, read.tagCount());
    EXPECT_TRUE(log.Contains(2, "ImageAssociation) - unknown version 2")) << log.Dump();
}

TEST_F(FixedClock, AttachmentOfAnotherVersionIsNotRead)
{
    TestSupport::LogCapture log;
    Bytes bytes = Written(SampleAttachment());
    // The low byte of the version comes first, so changing byte 0 turns version 1 into 2.
    bytes[0] = 2;
    std::int32_t consumed = 0;
    EXPECT_EQ(ImageAttachment{}, Read<ImageAttachment>(bytes, &consumed));
    // Only the 4 bytes of the version are taken, and the rest of the record is left unread.
    EXPECT_EQ(4, consumed);
    EXPECT_TRUE(log.Contains("ImageAttachment) - unknown version 2"));
}

// Three cuts of the same kind of data: inside a string, between two lists, and inside the version
// itself.
TEST_F(FixedClock, ShortDataKeepsTheFieldsItDoesNotHold)
{
    const ImageAttachment full = SampleAttachment();
    const Bytes bytes = Written(full);

    // Cut inside the title: id, taxId and createDate are read, the rest
    // keeps its defaults.
    const std::size_t titleStart = 4 + full.id.size() + 1 + full.taxId.size() + 1 + 8;
    // With the id "DOCATTACH_W2" and the taxId "tax", titleStart is 4 + 13 + 4 + 8 = 29. The cut
    // at 32 leaves 3 bytes of the title, and a title cut short is dropped rather than kept in
    // part.
    const ImageAttachment cutInTitle =
        Read<ImageAttachment>(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(titleStart + 3)));
    EXPECT_EQ(full.id, cutInTitle.id);
    EXPECT_EQ(full.createDate, cutInTitle.createDate);
    EXPECT_EQ("", cutInTitle.title);
    EXPECT_EQ(ReviewedStatus::NotReviewed, cutInTitle.reviewedStatus);
    EXPECT_EQ(0u, cutInTitle.associationCount());

    // Cut before the tags' count: the lists already read keep their
    // elements, the tags are empty.
    const std::size_t tagsCount =
        bytes.size() - 4 - Written(full.Tags()[0]).size() - Written(full.Tags()[1]).size();
    // Counted from the end: the two tags and the 4 bytes of their count are taken off, so the data
    // stops right after the last detail.
    const ImageAttachment cutBeforeTags =
        Read<ImageAttachment>(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tagsCount)));
    EXPECT_EQ(full.Associations(), cutBeforeTags.Associations());
    EXPECT_EQ(full.Details(), cutBeforeTags.Details());
    EXPECT_EQ(0u, cutBeforeTags.tagCount());

    // Two bytes are too few even for the 4-byte version, which leaves a wholly default record.
    EXPECT_EQ(ImageAttachment{}, Read<ImageAttachment>(Bytes{1, 0}));
}

TEST_F(FixedClock, HugeCountsYieldNoMoreElementsThanTheBytesLeftHold)
{
    TestSupport::LogCapture log;
    Tax::BinaryOutArchive bytes;
    bytes.saveInt(1);
    for (int i = 0; i < 2; ++i)
        bytes.saveString("");
    bytes.saveInt64(0);
    for (int i = 0; i < 2; ++i)
        bytes.saveString("");
    bytes.saveInt64(0);
    bytes.saveInt(0);
    // The largest count the 4 bytes can hold stands where the associations' count belongs, with
    // only 100 bytes after it. A reader that reserved or looped by this number would exhaust
    // memory or time.
    bytes.saveUInt(0xFFFFFFFF);
    bytes.resize(bytes.size() + 100, 0);

    const ImageAttachment read = Read<ImageAttachment>(Bytes(bytes.begin(), bytes.end()));
    // 100 / 24 allows at most 4 elements. The test fixes this upper limit and leaves open how many
    // the reader really makes.
    EXPECT_LE(read.associationCount(), 100u / ImageAssociation::kMinimumSize);
    EXPECT_TRUE(log.Contains("a count of 4294967295 is beyond the bytes left")) << log.Dump();
}

TEST_F(FixedClock, EnumerationsKeepTheirValueWhenTheStoredOneIsUnknown)
{
    TestSupport::LogCapture log;
    Bytes attachment = Written(ImageAttachment{});
    // reviewedStatus is the 4 bytes before the three counts.
    const std::size_t status = attachment.size() - 16;
    // In the empty record the status begins at 40 - 16 = 24, as 4 bytes of status and 12 bytes of
    // counts end it.
    attachment[status] = 5;
    EXPECT_EQ(ReviewedStatus::NotReviewed, Read<ImageAttachment>(attachment).reviewedStatus);
    EXPECT_TRUE(log.Contains("unknown status 5"));

    ImageDetail detail;
    // From the end come the empty spareText (1), spareNumber (4) and then the product type (4), so
    // it starts at 44 - 9 = 35.
    const std::size_t product = Written(detail).size() - 1 - 4 - 4;
    // 3 is a known value and is taken over as reserved. 4 is unknown, so the record keeps the
    // online it was built with, and only this one is logged.
    for (const auto& [stored, expected] : {std::pair{3, ProductType::reserved}, std::pair{4, ProductType::online}}) {
        Bytes bytes = Written(detail);
        bytes[product] = static_cast<unsigned char>(stored);
        EXPECT_EQ(expected, Read<ImageDetail>(bytes).productType) << stored;
    }
    EXPECT_TRUE(log.Contains("unknown product type 4"));
    EXPECT_FALSE(log.Contains("unknown product type 3"));
}

// One row of the type rules. The name becomes part of the test's name, so it may hold only letters
// and digits and must be unique among the rows.
struct TypeCase {
    const char* name;
    ProductType product;
    const char* fileType;
    const char* fileName;
    bool image, pdf, doc, xls, csv;
};

class DetailTypes : public ::testing::TestWithParam<TypeCase> {};

// All five questions are asked for each row, so a detail that answers to two types at once fails
// as well.
TEST_P(DetailTypes, FollowTheProductsTypeText)
{
    const TypeCase& c = GetParam();
    ImageDetail d;
    d.productType = c.product;
    d.fileType = c.fileType;
    d.fileName = c.fileName;
    EXPECT_EQ(c.image, d.isImage());
    EXPECT_EQ(c.pdf, d.isPdf());
    EXPECT_EQ(c.doc, d.isDoc());
    EXPECT_EQ(c.xls, d.isXls());
    EXPECT_EQ(c.csv, d.isCsv());
}

// Desktop rows are judged by fileType: "PDF" with the name "x.jpg" is a PDF. Online rows are
// judged by the file name: "scan.JPG" is a picture although its fileType says "pdf", and a name
// without a dot counts as the type in full. Letter case does not matter, and a bare "image/"
// matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Records, DetailTypes,
    ::testing::Values(TypeCase{"DesktopPdfUpper", ProductType::desktop, "PDF", "x.jpg", false, true, false, false, false},
                      TypeCase{"DesktopMimePng", ProductType::desktop, "image/PNG", "", true, false, false, false, false},
                      TypeCase{"DesktopBareMime", ProductType::desktop, "image/", "", false, false, false, false, false},
                      TypeCase{"DesktopDocx", ProductType::desktop, "docx", "", false, false, true, false, false},
                      TypeCase{"DesktopXlsx", ProductType::desktop, "XLSX", "", false, false, false, true, false},
                      TypeCase{"DesktopCsv", ProductType::desktop, "csv", "", false, false, false, false, true},
                      TypeCase{"OnlineTakesFileName", ProductType::online, "pdf", "scan.JPG", true, false, false, false,
                               false},
                      TypeCase{"OnlineNameWithoutDot", ProductType::online, "", "pdf", false, true, false, false,
                               false}),
    [](const ::testing::TestParamInfo<TypeCase>& c) { return std::string(c.param.name); });

TEST_F(FixedClock, EmptyFileTypeComesFromTheStoredName)
{
    // The type is made from the text after the dot, in lower case: "a.BMP" gives "image/bmp".
    // Without a dot, or with nothing after it, the type falls back to "image/jpeg".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"3.gif", "image/gif"}, {"a.BMP", "image/bmp"}, {"3.", "image/jpeg"}, {"noext", "image/jpeg"}};
    for (const auto& [stored, type] : cases) {
        ImageAttachment a;
        a.addDetail("", stored, "", "", 0, 0, ProductType::desktop, 0, "");
        EXPECT_EQ(type, a.Details()[0].fileType) << stored;
    }
    // A type that is given wins over the stored name, even where the two disagree.
    ImageAttachment kept;
    kept.addDetail("", "3.gif", "pdf", "", 0, 0, ProductType::desktop, 0, "");
    EXPECT_EQ("pdf", kept.Details()[0].fileType);
}

TEST_F(FixedClock, AssociationIdentifiersGrowByALetterPerCollision)
{
    std::vector<unsigned int> letters;
    std::size_t next = 0;
    // The source hands out the listed numbers in turn. The at() throws once more letters are drawn
    // than the test planned, so the number of draws is checked too.
    const LetterSource before = SetLetterSource([&] { return letters.at(next++); });
    ImageAttachment a("DOCATTACH_A", "tax", 0, "", "", 0, ReviewedStatus::NotReviewed);

    letters = {2};
    a.addAssociation("Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    // 'c' is taken, then "cc"; 'a' + 26 wraps to 'a'.
    ImageAssociation cc;
    // An association that brings its own id keeps it, which is how "cc" gets taken before the next
    // draw.
    cc.id = "cc";
    a.addAssociation(cc);
    // The second form draws 2 for "c", which is taken, then 2 for "cc", also taken, then 26, which
    // wraps to 'a' and gives the free "cca".
    letters.insert(letters.end(), {2, 2, 26});
    a.addAssociation("Schedule A", "FEDERAL", "Q1", "", "SCHA", 1, 0);
    // Restored before the first ASSERT, since a failing ASSERT leaves the function at once and
    // would leave behind a source that refers to dead local variables.
    SetLetterSource(before);

    ASSERT_EQ(3u, a.associationCount());
    EXPECT_EQ("c", a.Associations()[0].id);
    EXPECT_EQ("cca", a.Associations()[2].id);
    // The link was added without these two values; they are filled in from the attachment that
    // owns it.
    EXPECT_EQ("tax", a.Associations()[2].taxId);
    EXPECT_EQ("DOCATTACH_A", a.Associations()[2].attachmentId);
    EXPECT_EQ("Q1", a.Associations()[2].script);
}

TEST(AttachmentOrder, TitlesSortByTheirBytes)
{
    std::vector<ImageAttachment> list(5);
    // The last title is an accented letter in UTF-8, starting with the byte 0xC3. Compared as
    // unsigned bytes it sorts after "b"; compared as signed ones it would come first.
    const char* titles[] = {"b", "A", "a", "ab", "\xC3\xA9"};
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].title = titles[i];
    std::sort(list.begin(), list.end(), lessByTitle);
    std::vector<std::string> sorted;
    for (const ImageAttachment& a : list)
        sorted.push_back(a.title);
    EXPECT_EQ((std::vector<std::string>{"A", "a", "ab", "b", "\xC3\xA9"}), sorted);
}

TEST_F(FixedClock, ListOperationsTellWhetherTheListChanged)
{
    ImageAttachment a = SampleAttachment();
    ImageTag tag;
    EXPECT_TRUE(a.getTag(1, tag));
    EXPECT_EQ("Receipts", tag.name);
    // A failed getTag leaves the caller's tag as it was, so it still holds "Receipts" from the
    // call before.
    EXPECT_FALSE(a.getTag(2, tag));
    EXPECT_EQ("Receipts", tag.name);
    EXPECT_FALSE(a.removeTag(2));
    EXPECT_TRUE(a.removeTag(0));
    EXPECT_EQ(1u, a.tagCount());
    EXPECT_TRUE(a.removeAssociation(0));
    // The sample has a single association, so the second removal meets an empty list and reports
    // no change.
    EXPECT_FALSE(a.removeAssociation(0));
}

}  // namespace
