// The local K-1 store over K1Import16.dat: what it writes, how it lists, and
// that a damaged or held file is never replaced.
#include "prepdata/k1/K1DataLocal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/SharedFile.h"
#include "prepdata/k1/K1Stores.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

namespace fs = std::filesystem;
using Tax::K1DataLocal;
using Tax::K1FieldMap;
using Tax::K1Key;

// Binary mode keeps the bytes unchanged for the comparisons with what was written. A file that
// cannot be opened reads as an empty string, so a vanished file fails a comparison and does not
// pass for an untouched one.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class K1DataLocalTest : public PrepDataTest::PrepDataFolder {
protected:
    fs::path FilePath() const { return dir / "K1Import16.dat"; }

    // Writes one whole K-1, name and fields, through its own store and commits it. The store ends
    // with the call, so the test can open the same file afterwards. A failed ASSERT leaves this
    // helper but not the test that called it.
    void Export(const K1Key& key, const std::string& name, const K1FieldMap& map)
    {
        K1DataLocal store(K1DataLocal::kWrite, "test");
        ASSERT_TRUE(store.IsOpen());
        ASSERT_TRUE(store.saveK1Import(key, name));
        ASSERT_TRUE(store.saveK1ImportData(key, map));
        ASSERT_TRUE(store.Commit());
    }

    // Type 1 is written as 1065 in the record keys, so this K-1's key text is
    // 1065_123-45-6789_98-7654321.
    const K1Key partner{1, "123-45-6789", "98-7654321"};
    const K1FieldMap fields{{"USSCHK1.Ordinary", "1234.56"}, {"USSCHK1.Interest", "10.05"}};
};

TEST_F(K1DataLocalTest, RecordsAreStoredUnderTheirKeysPrivately)
{
    Export(partner, "ABC Partners", fields);
    // Export names no path, so this ties the store's default to the file the other tests inspect
    // through FilePath().
    EXPECT_EQ(FilePath().string(), K1DataLocal::DefaultPath());
    struct stat info {};
    ASSERT_EQ(0, ::stat(FilePath().c_str(), &info));
    // The mask leaves the permission bits of st_mode: the owner may read and write, group and
    // others get nothing. The record keys alone already hold social security numbers.
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    // The raw keys are checked apart from K1DataLocal. A changed key text that saving and reading
    // share would still round-trip, but would no longer find the records in files already written.
    const auto disk = OnDisk(FilePath().string());
    ASSERT_NE(nullptr, disk);
    // One K-1 is two records under the same key text: DATA_ holds the company name and MAP_ the
    // field map.
    EXPECT_TRUE(disk->KeyExists("DATA_1065_123-45-6789_98-7654321"));
    EXPECT_TRUE(disk->KeyExists("MAP_1065_123-45-6789_98-7654321"));

    K1DataLocal store(K1DataLocal::kRead, "test");
    std::string name;
    ASSERT_TRUE(store.getK1Import(partner, name));
    EXPECT_EQ("ABC Partners", name);
    K1FieldMap read;
    ASSERT_TRUE(store.getK1ImportData(partner, read));
    EXPECT_EQ(fields, read);
}

TEST_F(K1DataLocalTest, ListingFiltersByExactSsnAndType)
{
    Export(partner, "ABC Partners", fields);
    // A K-1 saved with an empty field map still counts in a listing.
    Export(K1Key(3, "123-45-6789", "11-1111111"), "Estate of Lee", {});
    // The same EIN and name under another SSN: a listing that matched on anything but the SSN
    // would count this one too.
    Export(K1Key(1, "999-99-9999", "98-7654321"), "ABC Partners", fields);

    K1DataLocal store(K1DataLocal::kRead, "test");
    struct Case {
        const char* name;
        int type;
        const char* ssn;
        std::size_t count;
    };
    // Filter 4 takes types 1 and 2, filter 5 takes all three. For 123-45-6789 the file holds a
    // type 1 and a type 3 K-1, so 4 finds one and 5 finds two. The SSN is compared as text, so the
    // same digits without dashes find none.
    for (const Case& c : {Case{"partnership", 1, "123-45-6789", 1}, Case{"business", 4, "123-45-6789", 1},
                          Case{"every type", 5, "123-45-6789", 2}, Case{"estate", 3, "123-45-6789", 1},
                          Case{"S corporation", 2, "123-45-6789", 0},
                          Case{"other punctuation", 5, "123456789", 0}}) {
        // The list starts with one blank key. A listing that appended would come out one too long,
        // and the cases that expect 0 show that the list is emptied even when the answer is false.
        std::vector<K1Key> keys{K1Key()};
        EXPECT_EQ(c.count > 0, store.getK1ImportList(c.type, c.ssn, keys)) << c.name;
        EXPECT_EQ(c.count, keys.size()) << c.name;
    }
    std::vector<K1Key> keys;
    ASSERT_TRUE(store.getK1ImportList(1, "123-45-6789", keys));
    EXPECT_EQ(partner, keys.front());
}

TEST_F(K1DataLocalTest, NamesStayAlignedWithTheKeys)
{
    Export(partner, "ABC Partners", fields);
    Export(K1Key(2, "123-45-6789", "22-2222222"), "Acme S Corp", fields);
    K1DataLocal store(K1DataLocal::kRead, "test");
    std::vector<std::string> names;
    // The middle key was never stored. It still takes a place in the answer, as an empty name, so
    // that names[i] belongs to keys[i]; leaving it out would put Acme S Corp beside the wrong key.
    // The call answers true all the same.
    ASSERT_TRUE(store.getK1Imports({partner, K1Key(1, "123-45-6789", "00-0000000"), K1Key(2, "123-45-6789", "22-2222222")},
                                   names));
    EXPECT_EQ((std::vector<std::string>{"ABC Partners", "", "Acme S Corp"}), names);
}

TEST_F(K1DataLocalTest, ExportingAgainReplacesAndKeepsTheOthers)
{
    Export(partner, "ABC Partners", fields);
    Export(K1Key(1, "222-22-2222", "98-7654321"), "ABC Partners", fields);
    // The same key again with a new name and one field instead of two. Interest has to be gone
    // afterwards: the stored map is replaced as a whole, not merged.
    Export(partner, "ABC Partners LLP", {{"USSCHK1.Ordinary", "99.99"}});

    K1DataLocal store(K1DataLocal::kRead, "test");
    std::string name;
    ASSERT_TRUE(store.getK1Import(partner, name));
    EXPECT_EQ("ABC Partners LLP", name);
    K1FieldMap read;
    ASSERT_TRUE(store.getK1ImportData(partner, read));
    EXPECT_EQ((K1FieldMap{{"USSCHK1.Ordinary", "99.99"}}), read);
    std::vector<K1Key> keys;
    // The K-1 of the other SSN was written by an earlier store and has to survive the later
    // commit.
    EXPECT_TRUE(store.getK1ImportList(5, "222-22-2222", keys));
}

TEST_F(K1DataLocalTest, ReadStoreMakesAnEmptyFileWhereNoneWasAndWritesNothing)
{
    {
        K1DataLocal store(K1DataLocal::kRead, "test");
        EXPECT_TRUE(store.IsOpen());
        // A store opened for reading refuses a save at once, even though it is open and has just
        // made its file.
        EXPECT_FALSE(store.saveK1Import(partner, "x"));
        std::vector<K1Key> keys;
        EXPECT_FALSE(store.getK1ImportList(5, partner.Ssn, keys));
    }
    EXPECT_TRUE(fs::exists(FilePath()));
    // A mode that is neither opens nothing.
    K1DataLocal none(FilePath().string(), 0, "test");
    EXPECT_FALSE(none.IsOpen());
}

// A damaged, foreign or held file keeps its bytes; the store answers false.
TEST_F(K1DataLocalTest, ExistingFileIsNeverReplaced)
{
    const std::string garbage = "not a data file, but a partner's K-1 may be in here";
    {
        std::ofstream out(FilePath(), std::ios::binary);
        out << garbage;
    }
    // Both modes have to refuse the file. The write store matters most, since starting over with a
    // new file would destroy what is there.
    for (int mode : {K1DataLocal::kRead, K1DataLocal::kWrite}) {
        K1DataLocal store(mode, "test");
        EXPECT_FALSE(store.IsOpen());
        EXPECT_FALSE(store.saveK1Import(partner, "x"));
        // The entry put in beforehand shows that a failed read empties the caller's map, so old
        // fields cannot be taken for those of this K-1.
        K1FieldMap read{{"kept", "1"}};
        EXPECT_FALSE(store.getK1ImportData(partner, read));
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(store.Commit());
    }
    // Compared after both stores have ended, so a write made while closing would be noticed as
    // well.
    EXPECT_EQ(garbage, FileBytes(FilePath()));

    // From here the file is a good one, but another handle holds it.
    fs::remove(FilePath());
    Export(partner, "ABC Partners", fields);
    const std::string made = FileBytes(FilePath());
    platform::SharedFile held;
    // The holder denies reading to others, so the write store below cannot open the file. It has
    // to answer that it is not open and must not make a fresh file in its place.
    ASSERT_EQ(platform::FileError::None,
              Tax::OpenFlags::OpenSharedFile(held, FilePath().string(), Tax::OpenFlags::ReadWriteDenyRead));
    K1DataLocal blocked(K1DataLocal::kWrite, "test");
    EXPECT_FALSE(blocked.IsOpen());
    held.Close();
    EXPECT_EQ(made, FileBytes(FilePath()));
}

TEST_F(K1DataLocalTest, DamagedMapBlobIsNotRead)
{
    Export(partner, "ABC Partners", fields);
    {
        // Writing below K1DataLocal keeps the data file itself valid, so the store opens and just
        // the two record blobs are bad.
        Tax::MiscDataManager raw;
        ASSERT_EQ(1, raw.Open(FilePath().string(), Tax::OpenFlags::ReadWriteDenyRead));
        // A field name with no value after it.
        ASSERT_EQ(1, raw.SetData("MAP_1065_123-45-6789_98-7654321", ToBytes("USSCHK1.Ordinary")));
        // A name record starts with a four-byte version; one byte is too short for it.
        ASSERT_EQ(1, raw.SetData("DATA_1065_123-45-6789_98-7654321", ToBytes("\x01")));
        ASSERT_EQ(1, raw.Save());
        raw.Close(true);
    }
    K1DataLocal store(K1DataLocal::kRead, "test");
    K1FieldMap read;
    EXPECT_FALSE(store.getK1ImportData(partner, read));
    // The two reads fail differently: getK1ImportData empties the map, while getK1Import leaves
    // the caller's name as it was.
    EXPECT_TRUE(read.empty());
    std::string name = "kept";
    EXPECT_FALSE(store.getK1Import(partner, name));
    EXPECT_EQ("kept", name);
}

TEST_F(K1DataLocalTest, CommitAnswersAFailedDiskWrite)
{
    K1DataLocal store(K1DataLocal::kWrite, "test");
    ASSERT_TRUE(store.saveK1Import(partner, "ABC Partners"));
    // The folder goes away while the store is open. A save that answered true is therefore no
    // proof that the record is on disk; the caller has to look at what Commit answers.
    fs::remove_all(dir);
    EXPECT_FALSE(store.Commit());
}

// One K-1 as the export of its business return writes it: the mapped fields
// of the Schedule K-1 and the 80 rental rows under the type's worksheet, the
// first one filled, the others empty.
K1FieldMap ExportedK1(const K1Key& key, const std::string& company)
{
    // Indexed by K1Type, with an unused entry for 0. The key must be of type 1, 2 or 3; the filter
    // values 4 and 5 would read past the array.
    static const char* const kRentForms[] = {"", "USWPartK1Rent.", "USWSCorpK1Rent.", "USWEstK1Rent."};
    // Drops the two digits and the dash, so 98-0004321 gives 0004321 and the Ordinary value
    // 000432125. That makes the amounts differ from K-1 to K-1. The EIN must have at least three
    // characters, or substr throws.
    const std::string number = key.Ein.substr(3);
    K1FieldMap map{{"USSchK1.CoName", company},         {"USSchK1.EIN", key.Ein},
                   {"USSchK1.SSN", key.Ssn},            {"USSchK1.Ordinary", number + "25"},
                   {"USSchK1.Interest", "1005"},        {"USSchK1.Dividends", "1200"},
                   {"USSchK1.RealEstate", "30000"}};
    // Three names a row make 240 entries, 247 with the seven above. The empty rows are written
    // too, and over 10,000 K-1s that comes to about 2.5 million entries, which is what makes the
    // file large.
    for (int row = 0; row < 80; ++row) {
        const std::string at = std::to_string(row);
        const std::string rent = kRentForms[key.K1Type];
        map[rent + "RealEstate_" + at] = row == 0 ? "30000" : "";
        map[rent + "ActName_" + at] = row == 0 ? company : "";
        map[rent + "PropType_" + at] = row == 0 ? "1" : "";
    }
    return map;
}

// A practice's file as exports leave it: 10,000 K-1s of partnerships, S
// corporations and estates. It unpacks past the bound of return files, and
// the K-1 store still reads it whole; the bound of return files stays for
// everything else.
TEST_F(K1DataLocalTest, APracticesTenThousandK1sWithTheirRentalRowsOpen)
{
    constexpr int kK1s = 10000;
    const K1Key wanted(1, "123-45-6789", "98-0004321");
    K1FieldMap wantedFields;
    {
        K1DataLocal store(K1DataLocal::kWrite, "test");
        for (int n = 0; n < kK1s; ++n) {
            char ssn[16];
            char ein[16];
            std::snprintf(ssn, sizeof ssn, "300-10-%04d", n);
            std::snprintf(ein, sizeof ein, "98-%07d", n);
            // Number 4321 is the K-1 looked up later. Its EIN fits the series, but its SSN is its
            // own, so a listing by that SSN must give exactly one key. The others go through types
            // 1, 2 and 3 in turn, the range ExportedK1 can take.
            const K1Key key = n == 4321 ? wanted : K1Key(1 + n % 3, ssn, ein);
            const std::string company = "Partnership " + std::to_string(n);
            const K1FieldMap map = ExportedK1(key, company);
            ASSERT_TRUE(store.saveK1Import(key, company));
            ASSERT_TRUE(store.saveK1ImportData(key, map));
            if (n == 4321) wantedFields = map;
        }
        ASSERT_TRUE(store.Commit());
    }

    Tax::MiscDataManager returnBound;
    // Proves that the file is large enough for the test to mean something: a plain manager refuses
    // it with -5. Were it to open here, the reads below would say nothing about the wider bound.
    EXPECT_EQ(-5, returnBound.Open(FilePath().string(), Tax::OpenFlags::ReadDenyWrite))
        << "the file is past the bound of return files";
    returnBound.Close(true);

    K1DataLocal store(K1DataLocal::kRead, "test");
    ASSERT_TRUE(store.IsOpen());
    std::vector<K1Key> keys;
    ASSERT_TRUE(store.getK1ImportList(5, wanted.Ssn, keys));
    EXPECT_EQ(std::vector<K1Key>{wanted}, keys);
    std::string name;
    ASSERT_TRUE(store.getK1Import(wanted, name));
    EXPECT_EQ("Partnership 4321", name);
    K1FieldMap read;
    ASSERT_TRUE(store.getK1ImportData(wanted, read));
    EXPECT_EQ(wantedFields, read);

    Tax::MiscDataManager after;
    EXPECT_EQ(-5, after.Open(FilePath().string(), Tax::OpenFlags::ReadDenyWrite))
        << "the wider bound ended with the K-1 store's open";
}

TEST_F(K1DataLocalTest, FindsTheFileInTheFoldersInTheirOrder)
{
    // With no file in place both lookups answer an empty path and leave the folder as it is,
    // unlike a store opened for reading, which makes the file.
    EXPECT_EQ("", Tax::FindK1ImportFile());
    EXPECT_EQ("", Tax::FindK1FileForConditions());
    EXPECT_FALSE(fs::exists(FilePath()));

    Export(partner, "ABC Partners", fields);
    const fs::path mainData = TestSupport::MakeTempDir("k1-maindata");
    app.Set("SETTINGS", "MAINDATADIR", mainData.string() + "/");
    fs::copy_file(FilePath(), mainData / "K1Import16.dat");
    // Both folders now hold the file, so the two lookups show their different order: the import
    // takes the one in the data folder, the conditions take the one in MAINDATADIR.
    EXPECT_EQ(FilePath().string(), Tax::FindK1ImportFile());
    EXPECT_EQ((mainData / "K1Import16.dat").string(), Tax::FindK1FileForConditions());
}

// The name the K-1 export proposes: the issuer's for a business return,
// made a plain file name in the folder the user picks.
TEST(K1ExportFileName, IssuersNameAsAPlainFileName)
{
    struct Case {
        const char* name;
        int returnType;
        const char* issuer;
        const char* expected;
    };
    // The first number is a return type, not a K1Type: 4, 2 and 5 issue K-1s here. Slashes and
    // line breaks become underscores, then leading points and trailing blanks go: ../../etc turns
    // into .._.._etc and then _.._etc. A name of points alone leaves nothing, so the plain file
    // name is used. A trailing point stays, hence Inc..dat.
    for (const Case& c : {Case{"partnership", 4, "Smith LLP", "K1Import16 - Smith LLP.dat"},
                          Case{"S corporation", 2, "Acme Inc.", "K1Import16 - Acme Inc..dat"},
                          Case{"estate", 5, "Estate of Lee", "K1Import16 - Estate of Lee.dat"},
                          Case{"no name", 4, "", "K1Import16.dat"},
                          Case{"an individual return", 1, "Pat", "K1Import16.dat"},
                          Case{"the 1120 issues no K-1s", 3, "Big Corp", "K1Import16.dat"},
                          Case{"slashes stay in the name", 4, "A/B\\C Partners", "K1Import16 - A_B_C Partners.dat"},
                          Case{"no way up", 4, "../../etc", "K1Import16 - _.._etc.dat"},
                          Case{"only points", 4, "..", "K1Import16.dat"},
                          Case{"a line break", 4, "Two\nLines ", "K1Import16 - Two_Lines.dat"}})
        EXPECT_EQ(Tax::K1ExportFileName(c.returnType, c.issuer), c.expected) << c.name;
}

}  // namespace
