// The document manager over a real return file: keys and stored names of
// imports, the size bound, a failed file among several, loading, temporary
// copies, hostile stored names, deletion, Save As and the open return's
// saves through its host.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "attachments/manager/AttachmentHost.h"
#include "attachments/manager/DocumentManager.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/misc/Misc.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Attachments::DocumentManager;
using Attachments::ImageAttachment;

// Runs a DocumentManager over a return file created on disk for each fixture test, with
// PromptScript answering the file picker and message boxes. Source writes input files, Import
// feeds them through the picker, and Reopened reads the saved result back through a second store.
// Extracted copies land in the folder named by TempFolder and are listed in a manifest there, so
// each test names a manifest of its own. Small store and host subclasses refuse writes, refuse
// deletions or count saves. ReadAll reads in binary so that contents compare byte for byte.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement, so
// the bytes are flushed and the file closed before the caller goes on.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TempFolder()
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    return folder;
}

// One stored name per line. A manifest that does not exist also gives an empty list, so an empty
// result does not tell a missing file from an empty one.
std::vector<std::string> ManifestLines(const std::string& manifest)
{
    std::vector<std::string> lines;
    std::ifstream in(TempFolder() + manifest);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A store whose attachment writes fail, as on a full disk.
class RefusingStore : public Tax::DesktopDataManager {
public:
    // Only attachment writes fail; creating and saving the file still work, which OpenNew depends
    // on.
    int SetAttachment(const Tax::xstring&, const void*, std::size_t, const void*, std::size_t) override { return 0; }
};

// Claims one store as the open return, by address, and counts the saves asked of it. SaveReturn
// reports success without writing, so any change to the file on disk would have to come from the
// manager itself.
class CountingHost : public Attachments::NoAttachmentHost {
public:
    explicit CountingHost(const Tax::DesktopDataManager* store_) : store(store_) {}
    bool IsOpenReturnStore(const Tax::DesktopDataManager* asked) override { return asked == store; }
    bool SaveReturn() override
    {
        ++saves;
        return true;
    }
    // Borrowed and only compared, so the host does not keep the store alive.
    const Tax::DesktopDataManager* store;
    int saves = 0;
};

// Each test gets a new fixture object with its own folder and return file. Managers are locals of
// the test body and so are destroyed before the store they point to.
class DocumentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("docmanager");
        returnPath = (folder / "Return.qa6").string();
        OpenNew(store);
    }

    // Returns void because the ASSERT macros leave the function they stand in. A failure during
    // SetUp skips the test body, but a test that calls this itself would run on. The save puts the
    // file on disk, so that another store can open it.
    void OpenNew(Tax::DesktopDataManager& target)
    {
        ASSERT_EQ(1, target.Create(returnPath));
        ASSERT_EQ(1, target.Save());
    }

    std::string Source(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        WriteAll(path, bytes);
        return path.string();
    }

    // Imports through the picker, as the Attachments dialog does.
    bool Import(DocumentManager& manager, std::vector<std::string> paths, std::vector<std::string>* added = nullptr)
    {
        // The script lasts for this one dialog, which leaves a test free to queue further prompts
        // of its own afterwards.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Add Attachment", std::move(paths));
        return manager.AddFromDialog(added);
    }

    // The manager of the same file opened afresh.
    std::unique_ptr<DocumentManager> Reopened(Tax::DesktopDataManager& reader)
    {
        // EXPECT is used since ASSERT cannot stand in a function that returns a value. The manager
        // keeps a pointer to the reader, so callers declare the reader first and let it outlive
        // the result.
        EXPECT_EQ(1, reader.Open(returnPath, Tax::OpenFlags::OpenReadWrite));
        auto manager = std::make_unique<DocumentManager>(&reader, nullptr, "reader.mf", false);
        manager->LoadAttachments();
        return manager;
    }

    fs::path folder;
    std::string returnPath;
    // Stays open while a reader opens the same path, so a reader sees only what has been saved.
    Tax::DesktopDataManager store;
};

TEST_F(DocumentManagerTest, ImportsKeyTheFileByItsLettersAndDigits)
{
    DocumentManager manager(&store, nullptr, "keys.mf", true);
    const std::string scan = Source("My Scan (2).pdf", "%PDF-1.4 scan");
    std::vector<std::string> added;
    // One file chosen three times brings a clash of keys: the first takes the plain key and the
    // repeats get _0 and _1.
    ASSERT_TRUE(Import(manager, {scan, scan, scan}, &added));
    EXPECT_EQ((std::vector<std::string>{"DOCATTACH_MYSCAN2", "DOCATTACH_MYSCAN2_0", "DOCATTACH_MYSCAN2_1"}), added);

    const ImageAttachment* first = manager.FindAttachment("DOCATTACH_MYSCAN2");
    ASSERT_NE(nullptr, first);
    // The title keeps the spaces and brackets that key and stored name lose; only the extension is
    // cut off.
    EXPECT_EQ("My Scan (2)", first->title);
    ASSERT_EQ(1u, first->detailCount());
    EXPECT_EQ("myscan2.pdf", first->Details()[0].storedFileName);
    EXPECT_EQ("My Scan (2).pdf", first->Details()[0].fileName);
    EXPECT_EQ("pdf", first->Details()[0].fileType);
    // The 13 bytes are the length of the text written by Source: 8 up to the version, a space and
    // 4 letters.
    EXPECT_EQ(13, first->Details()[0].fileSize);
    EXPECT_EQ(Attachments::ProductType::desktop, first->Details()[0].productType);
    ASSERT_EQ(1u, first->tagCount());
    // The import itself adds this tag; the test never sets one.
    EXPECT_EQ("2016 Taxes", first->Tags()[0].name);
    // The stored name carries the key's suffix, so the three copies do not share one temporary
    // file.
    EXPECT_EQ("myscan2_1.pdf", manager.FindAttachment("DOCATTACH_MYSCAN2_1")->Details()[0].storedFileName);


    // The choice of files counts once in the return's usage record.
    InterfaceStats stats;
    ASSERT_TRUE(InterfaceStats::Read(&store, stats));
    EXPECT_EQ(1, stats.Get(InterfaceStats::AttachmentsAdded));
}

TEST_F(DocumentManagerTest, AFileNamedWithoutLetterOrDigitIsStoredUnderANameThatCanBeShown)
{
    DocumentManager manager(&store, nullptr, "unnamed.mf", true);
    std::vector<std::string> added;
    // Nothing is left of either name once other characters are dropped, so both fall back to
    // "document", and the second clashes with the first.
    ASSERT_TRUE(Import(manager, {Source("(~).pdf", "%PDF-1.4 a"), Source("__.png", "png")}, &added));
    ASSERT_EQ((std::vector<std::string>{"DOCATTACH_DOCUMENT", "DOCATTACH_DOCUMENT_0"}), added);
    const ImageAttachment* first = manager.FindAttachment("DOCATTACH_DOCUMENT");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("(~)", first->title);
    EXPECT_EQ("document.pdf", first->Details()[0].storedFileName);
    // A stored name without a stem would give an empty temporary path and a failed extraction, so
    // both are checked for each key.
    for (const std::string& key : added) {
        EXPECT_FALSE(manager.GetTempPath(key).empty()) << key;
        EXPECT_TRUE(manager.extractAttachment(key)) << key;
        EXPECT_TRUE(fs::exists(manager.GetTempPath(key))) << key;
    }
    // The key is already in use here, yet this call gives it back without a suffix.
    EXPECT_EQ("DOCATTACH_DOCUMENT", manager.MakeKey("()", true));
}

TEST_F(DocumentManagerTest, FilesOfTwentyMebibytesAreRefused)
{
    DocumentManager manager(&store, nullptr, "size.mf", true);
    const std::string fits = (folder / "fits.pdf").string();
    const std::string over = (folder / "over.pdf").string();
    // The files must exist before resize_file can grow them, which saves writing 20 MB of content.
    WriteAll(fits, "");
    WriteAll(over, "");
    // The limit itself is excluded: one byte less is imported, exactly the limit is refused.
    fs::resize_file(fits, Attachments::kFileSizeLimit - 1);
    fs::resize_file(over, Attachments::kFileSizeLimit);

    ASSERT_TRUE(Import(manager, {fits}));
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Add Attachment", {over})
        .Expect("Failed to import file " + over + ", error: The file you've selected is too large.  The maximum "
                "allowed size is 20MB.",
                platform::IDOK);
    // No file came in through this choice, so the result is false, and the count stays at the one
    // imported before.
    EXPECT_FALSE(manager.AddFromDialog(nullptr));
    EXPECT_EQ(1u, manager.Count());
}

TEST_F(DocumentManagerTest, AnUnreadableFileStopsTheImportAfterSavingTheOnesBefore)
{
    DocumentManager manager(&store, nullptr, "three.mf", true);
    const std::string first = Source("first.png", "png bytes");
    const std::string missing = (folder / "missing.pdf").string();
    const std::string third = Source("third.csv", "a,b");

    TestSupport::PromptScript prompts;
    // The missing file is second of three, so the test sees both what was done before it and that
    // nothing is tried after it.
    prompts.ExpectFiles("Add Attachment", {first, missing, third})
        .Expect("Failed to import file " + missing +
                    ", error: Quorin has failed to open the selected file.\n\nAborting file import.",
                platform::IDOK);
    // True means that at least one file was imported, not that all were.
    EXPECT_TRUE(manager.AddFromDialog(nullptr));
    EXPECT_EQ("DOCATTACH_FIRST", manager.GetKeyAt(0));
    // An index past the end gives an empty key; third.csv would have stood here had the import
    // gone on.
    EXPECT_EQ("", manager.GetKeyAt(1));

    Tax::DesktopDataManager reader;
    // Reading through a second store shows that the first file was saved although the import was
    // aborted.
    const auto reopened = Reopened(reader);
    ASSERT_EQ(1u, reopened->Count());
    EXPECT_EQ("first", reopened->GetTitle("DOCATTACH_FIRST"));
}

TEST_F(DocumentManagerTest, ARefusedStoreWriteLeavesNoRecordBehind)
{
    RefusingStore refusing;
    // Creates its file over the path the fixture's own store has already used.
    OpenNew(refusing);
    DocumentManager manager(&refusing, nullptr, "refused.mf", true);
    ASSERT_EQ(1, refusing.LoadAttachments());
    // The capture has to be in place before the call whose message it is meant to catch.
    TestSupport::LogCapture log;
    EXPECT_EQ(Attachments::kAttachmentFailed, manager.AddFromFile(nullptr, "scan", "", Source("scan.png", "x")));
    // The list must not show an attachment whose bytes never reached the store.
    EXPECT_EQ(0u, manager.Count());
    EXPECT_TRUE(log.Contains(2, "AddFromFile - the store refused DOCATTACH_SCAN"));
}

TEST_F(DocumentManagerTest, LoadingTakesOnlyDocumentRecordsInTitleOrder)
{
    {
        DocumentManager manager(&store, nullptr, "load.mf", true);
        // Keys ignore letter case, so the last two clash and the second of them gets a suffix,
        // while their titles stay apart.
        ASSERT_TRUE(Import(manager, {Source("b.pdf", "b"), Source("A.pdf", "A"), Source("a.pdf", "a")}));
    }
    // Neither record belongs in the list: one has another prefix, and the other lacks the
    // underscore that ends DOCATTACH_.
    store.SetData("EFATTACH_FEDERAL_0_FORM8332", "not ours");
    store.SetData("DOCATTACHMENTS", "no prefix");
    ASSERT_EQ(1, store.Save());

    Tax::DesktopDataManager reader;
    const auto reopened = Reopened(reader);
    std::vector<std::string> titles;
    for (const ImageAttachment& attachment : reopened->List())
        titles.push_back(attachment.title);
    EXPECT_EQ((std::vector<std::string>{"A", "a", "b"}), titles);
}

TEST_F(DocumentManagerTest, ViewersGetAFreshCopyListedOnce)
{
    DocumentManager manager(&store, nullptr, "view.mf", true);
    // The length is given because the bytes contain a zero, at which the constructor for plain C
    // strings would stop: 8 bytes, the zero and 4 letters make 13.
    const std::string bytes("\x89PNG\r\n\x1a\n\0scan", 13);
    ASSERT_TRUE(Import(manager, {Source("scan.png", bytes)}));
    const std::string temp = manager.GetTempPath("DOCATTACH_SCAN");
    EXPECT_EQ(TempFolder() + "scan.png", temp);

    ASSERT_TRUE(manager.extractAttachment("DOCATTACH_SCAN"));
    // Another return's file of the same name is never shown in its place.
    WriteAll(temp, "another client's scan");
    ASSERT_TRUE(manager.extractAttachment("DOCATTACH_SCAN"));
    EXPECT_EQ(bytes, ReadAll(temp));
    // Two extractions write one manifest line, as the name is already listed the second time.
    EXPECT_EQ((std::vector<std::string>{"scan.png"}), ManifestLines("view.mf"));
    struct stat info {};
    ASSERT_EQ(0, ::stat(temp.c_str(), &info));
    // Only the owner may read or write the copy. The mask drops the file type bits that st_mode
    // also holds.
    EXPECT_EQ(0600u, info.st_mode & 0777);

    EXPECT_FALSE(manager.extractAttachment("DOCATTACH_NONE"));
}

TEST_F(DocumentManagerTest, TrackedCopiesGoWithTheManager)
{
    // Declared outside the block so that the path can still be checked once the manager's
    // destructor has removed the copy and its manifest.
    std::string temp;
    {
        DocumentManager manager(&store, nullptr, "tracked.mf", true);
        ASSERT_TRUE(Import(manager, {Source("w2.pdf", "w2")}));
        ASSERT_TRUE(manager.extractAttachment("DOCATTACH_W2"));
        temp = manager.GetTempPath("DOCATTACH_W2");
        ASSERT_TRUE(fs::exists(temp));
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(TempFolder() + "tracked.mf"));
}

// A stored name as a record might hold it, and what PlainStoredName must make of it.
struct NameCase {
    const char* stored;
    const char* plain;
};

class StoredNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoredNames, StayPlainNamesOfTheTemporaryFolder)
{
    EXPECT_EQ(GetParam().plain, Attachments::PlainStoredName(GetParam().stored));
}

// Everything up to the last slash or backslash goes first, so "w2.p/df" leaves "df". Of several
// dots only the last stays, making "a.b.c" into "ab.c", and spaces, semicolons and hyphens are
// dropped. A name with no stem, such as ".pdf", becomes empty.
INSTANTIATE_TEST_SUITE_P(Manager, StoredNames,
                         ::testing::Values(NameCase{"myscan2.pdf", "myscan2.pdf"}, NameCase{"../x.pdf", "x.pdf"},
                                           NameCase{"/etc/y", "y"}, NameCase{"..\\..\\z.png", "z.png"},
                                           NameCase{"a.b.c", "ab.c"}, NameCase{"..", ""}, NameCase{".pdf", ""},
                                           NameCase{"", ""}, NameCase{"my scan;rm -rf.pdf", "myscanrmrf.pdf"},
                                           NameCase{"w2.p/df", "df"}),
                         [](const ::testing::TestParamInfo<NameCase>& c) {
                             // Test names may hold only letters, digits and underscores, so the
                             // cases are numbered and not named after their strings.
                             return "Case" + std::to_string(c.index);
                         });

TEST_F(DocumentManagerTest, AHostileStoredNameNeverLeavesTheTemporaryFolder)
{
    DocumentManager manager(&store, nullptr, "hostile.mf", true);
    ASSERT_TRUE(Import(manager, {Source("scan.png", "bytes")}));
    ImageAttachment* attachment = manager.FindAttachment("DOCATTACH_SCAN");
    ASSERT_NE(nullptr, attachment);
    // Changes the record in memory through the pointer into the manager's list; the next
    // extraction works from this name.
    attachment->Details()[0].storedFileName = "../../escaped.png";
    ASSERT_TRUE(manager.extractAttachment("DOCATTACH_SCAN"));
    EXPECT_EQ(TempFolder() + "escaped.png", manager.GetTempPath("DOCATTACH_SCAN"));
    // The path is resolved as text only, to the place two folders up where a literal use of the
    // name would have written.
    EXPECT_FALSE(fs::exists(fs::path(TempFolder() + "../../escaped.png").lexically_normal()));

    // Nothing usable remains of this name. The empty path must then fail the extraction, since
    // joining it to the folder would name the folder itself.
    attachment->Details()[0].storedFileName = "..";
    EXPECT_EQ("", manager.GetTempPath("DOCATTACH_SCAN"));
    EXPECT_FALSE(manager.extractAttachment("DOCATTACH_SCAN"));
}

TEST_F(DocumentManagerTest, DeletingTakesTheAttachmentOutOfStoreListAndTemporaryFolder)
{
    DocumentManager manager(&store, nullptr, "delete.mf", true);
    ASSERT_TRUE(Import(manager, {Source("scan.png", "scan"), Source("w2.pdf", "w2")}));
    ASSERT_TRUE(manager.extractAttachment("DOCATTACH_W2"));
    // Taken before the deletion, as the key no longer leads to an attachment afterwards.
    const std::string temp = manager.GetTempPath("DOCATTACH_W2");

    manager.DeleteAttachment("DOCATTACH_W2");
    EXPECT_EQ(nullptr, manager.FindAttachment("DOCATTACH_W2"));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(ManifestLines("delete.mf").empty());

    Tax::DesktopDataManager reader;
    const auto reopened = Reopened(reader);
    ASSERT_EQ(1u, reopened->Count());
    EXPECT_EQ("DOCATTACH_SCAN", reopened->GetKeyAt(0));
    // The record and the stored bytes are separate things, so the store's own attachment keys are
    // checked besides the manager's list.
    ASSERT_EQ(1, reader.LoadAttachments());
    EXPECT_EQ((std::vector<Tax::xstring>{"DOCATTACH_SCAN"}), reader.GetAttachmentKeys());
}

TEST_F(DocumentManagerTest, SaveAsWritesOnlyAfterThePickerAndReportsTheWrite)
{
    DocumentManager manager(&store, nullptr, "saveas.mf", true);
    const std::string bytes = "%PDF w2 bytes";
    ASSERT_TRUE(Import(manager, {Source("w2.pdf", bytes)}));
    const fs::path target = folder / "out" / "W-2 copy.pdf";
    fs::create_directory(folder / "out");
    // The target exists beforehand, so a cancelled picker can be seen to leave it untouched and a
    // confirmed one to replace it.
    WriteAll(target, "old");

    {
        TestSupport::PromptScript prompts;
        // An empty choice stands for a cancelled picker.
        prompts.ExpectFiles("Save Attachment As", {});
        EXPECT_FALSE(manager.SaveAttachmentAs("DOCATTACH_W2"));
        EXPECT_EQ("old", ReadAll(target));
    }
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save Attachment As", {target.string()});
        EXPECT_TRUE(manager.SaveAttachmentAs("DOCATTACH_W2"));
        EXPECT_EQ(bytes, ReadAll(target));
        // The picker is the only prompt; replacing the old file brings no further question.
        ASSERT_EQ(1u, prompts.Prompts().size());
    }
    {
        TestSupport::PromptScript prompts;
        // The folder does not exist, so the write fails after a valid choice, and the caller must
        // learn of it.
        prompts.ExpectFiles("Save Attachment As", {(folder / "no such folder" / "x.pdf").string()});
        EXPECT_FALSE(manager.SaveAttachmentAs("DOCATTACH_W2"));
    }
    // No title and no extension: nothing to propose, no picker.
    ImageAttachment bare("DOCATTACH_BARE", "", 0, "", "", 0, Attachments::ReviewedStatus::NotReviewed);
    bare.addDetail("", "", "", "", 0, 0, Attachments::ProductType::desktop, 0, "");
    // Put straight into the list, because an import would have given the record a title and names.
    manager.InsertSorted(bare);
    TestSupport::PromptScript none;
    EXPECT_FALSE(manager.SaveAttachmentAs("DOCATTACH_BARE"));
}

TEST_F(DocumentManagerTest, TheOpenReturnIsSavedThroughItsDocument)
{
    CountingHost host(&store);
    // The host is global and this one is a local, so the previous host must be put back before the
    // test ends. The checks in between use EXPECT, which does not return early and skip that.
    Attachments::IAttachmentHost* previous = Attachments::SetAttachmentHost(&host);
    DocumentManager manager(&store, nullptr, "host.mf", true);
    const auto before = fs::last_write_time(returnPath);
    EXPECT_TRUE(Import(manager, {Source("scan.png", "scan")}));
    EXPECT_EQ(1, host.saves);
    // An unchanged write time shows that the manager left the file to its host and did not save
    // the store as well.
    EXPECT_EQ(before, fs::last_write_time(returnPath));
    // Adding a link saves at once, again through the host.
    manager.AddAssociationAndSave("DOCATTACH_SCAN", "Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    EXPECT_EQ(2, host.saves);
    Attachments::SetAttachmentHost(previous);
}

TEST_F(DocumentManagerTest, TagGroupsAndClientListFollowTheList)
{
    DocumentManager manager(&store, nullptr, "groups.mf", true);
    ASSERT_TRUE(Import(manager, {Source("receipt.jpg", "r"), Source("w2.pdf", "w")}));
    // The tags differ only in letter case. They must fall into one group, named as the first
    // attachment in the list spells it.
    manager.FindAttachment("DOCATTACH_RECEIPT")->addTag("receipts");
    manager.FindAttachment("DOCATTACH_W2")->addTag("Receipts");

    std::vector<Attachments::TagGroup> groups;
    manager.GroupByTag(groups);
    // The second group is the tag each import adds, which both attachments share.
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("2016 Taxes", groups[0].name);
    EXPECT_EQ(2u, groups[0].attachments.size());
    EXPECT_EQ("receipts", groups[1].name);
    EXPECT_EQ(2u, groups[1].attachments.size());
    EXPECT_TRUE(manager.HasTag("DOCATTACH_W2", "RECEIPTS"));

    // Each entry holds key, title and extension, in the order of the list.
    EXPECT_EQ((std::vector<Tax::ClientAttachmentRec>{{"DOCATTACH_RECEIPT", "receipt", "jpg"},
                                                      {"DOCATTACH_W2", "w2", "pdf"}}),
              manager.ClientAttachmentList());
    EXPECT_TRUE(manager.IsImage("DOCATTACH_RECEIPT"));
    EXPECT_FALSE(manager.IsImage("DOCATTACH_W2"));
}

// A store that keeps what it is asked to delete, as a read-only file would.
class KeepingStore : public Tax::DesktopDataManager {
public:
    // Zero reports the refusal; the other operations are those of the real store.
    int DeleteAttachment(const Tax::xstring&) override { return 0; }
};

TEST_F(DocumentManagerTest, RecordsAreNamedByTheirStoreKeyAndUnreadableOnesSkipped)
{
    // A record whose bytes name another attachment, and one with no bytes.
    ImageAttachment other("DOCATTACH_OTHER", "", 0, "real", "", 0, Attachments::ReviewedStatus::NotReviewed);
    other.addDetail("", "real.png", "png", "", 1, 0, Attachments::ProductType::desktop, 0, "real.png");
    other.addAssociation("Form 1040", "FEDERAL", "", "", "F1040", 1, 0);
    // Written to the store directly, past the manager, so that the key and the id inside the bytes
    // can disagree.
    store.SetData("DOCATTACH_REAL", Attachments::ToBytes(other));
    store.SetData("DOCATTACH_EMPTY", std::vector<unsigned char>{});
    TestSupport::LogCapture log;
    DocumentManager manager(&store, nullptr, "named.mf", true);
    manager.LoadAttachments();
    ASSERT_EQ(1u, manager.Count());
    EXPECT_EQ("DOCATTACH_REAL", manager.GetKeyAt(0));
    EXPECT_EQ("real", manager.GetTitle("DOCATTACH_REAL"));
    EXPECT_EQ("", manager.GetTitle("DOCATTACH_OTHER"));
    const ImageAttachment& read = manager.List().front();
    // The store key replaces the id in details and links too. The click script takes its key from
    // the detail, so a stale id there would open the wrong attachment.
    EXPECT_EQ("DOCATTACH_REAL", read.Details()[0].attachmentId);
    EXPECT_EQ("DOCATTACH_REAL", read.Associations()[0].attachmentId);
    EXPECT_EQ("showImage(\"DOCATTACH_REAL\");return false;", manager.GetItemClickScript(read.Details()[0], 0, false));
    EXPECT_TRUE(log.Contains(2, "the record of DOCATTACH_EMPTY could not be read")) << log.Dump();
}

TEST_F(DocumentManagerTest, ARefusedDeletionKeepsTheAttachmentListed)
{
    KeepingStore keeping;
    OpenNew(keeping);
    DocumentManager manager(&keeping, nullptr, "keeping.mf", true);
    ASSERT_TRUE(Import(manager, {Source("scan.png", "scan")}));
    ASSERT_TRUE(manager.extractAttachment("DOCATTACH_SCAN"));
    // The store is asked first and refuses, so the list entry and the temporary copy must both
    // stay; otherwise the attachment would vanish here and come back on the next load.
    manager.DeleteAttachment("DOCATTACH_SCAN");
    EXPECT_NE(nullptr, manager.FindAttachment("DOCATTACH_SCAN"));
    EXPECT_TRUE(fs::exists(manager.GetTempPath("DOCATTACH_SCAN")));
}

TEST_F(DocumentManagerTest, ThumbnailsArePicturesCopiesOrTheTypesIcons)
{
    DocumentManager manager(&store, nullptr, "icons.mf", true);
    // The capital extension checks that a picture is recognised in either case, while its
    // temporary name is in small letters.
    ASSERT_TRUE(Import(manager, {Source("scan.PNG", "p"), Source("w2.pdf", "w"), Source("notes.docx", "d"),
                                 Source("sheet.xls", "x"), Source("list.csv", "c"), Source("other.txt", "t")}));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DOCATTACH_SCAN", TempFolder() + "scan.png"},
        {"DOCATTACH_W2", "/PNG/IDP_IMAGE-PDF"},
        {"DOCATTACH_NOTES", "/PNG/IDP_IMAGE-DOC"},
        {"DOCATTACH_SHEET", "/PNG/IDP_IMAGE-XLS"},
        {"DOCATTACH_LIST", "/PNG/IDP_IMAGE-CSV"},
        {"DOCATTACH_OTHER", ""},
    };
    for (const auto& [key, expected] : cases) {
        const std::string url = manager.GetThumbnailUrlOf(key);
        if (!expected.starts_with("/PNG/"))
            EXPECT_EQ(expected, url) << key;
        else
            EXPECT_TRUE(url.starts_with("res://") && url.ends_with(expected)) << key << ": " << url;
    }
    EXPECT_EQ("", manager.GetThumbnailUrlOf("DOCATTACH_NONE"));
}

TEST(OpenReturnManager, WithoutAReturnEveryOperationReportsFailure)
{
    DocumentManager& none = Attachments::OpenReturnManager();
    EXPECT_EQ(nullptr, none.Store());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Add Attachment", {"/nonexistent/scan.png"});
    EXPECT_FALSE(none.AddFromDialog(nullptr));
    EXPECT_FALSE(none.extractAttachment("DOCATTACH_SCAN"));
    EXPECT_FALSE(none.SaveAll());

    DocumentManager installed(nullptr, nullptr, "installed.mf", false);
    DocumentManager* previous = Attachments::SetOpenReturnManager(&installed);
    EXPECT_EQ(&installed, &Attachments::OpenReturnManager());
    Attachments::SetOpenReturnManager(previous);
    EXPECT_EQ(&none, &Attachments::OpenReturnManager());
}

TEST(DocumentManagerScripts, KeysTravelAsScriptStringLiterals)
{
    DocumentManager manager(nullptr, nullptr, "scripts.mf", false);
    Attachments::ImageDetail detail;
    detail.attachmentId = "DOCATTACH_A\");alert(1);//";
    EXPECT_EQ("showImage(\"DOCATTACH_A\\\");alert(1);//\");return false;",
              manager.GetItemClickScript(detail, 0, false));
    detail.attachmentId = "DOCATTACH_B";
    EXPECT_EQ("addAssociation(\"DOCATTACH_B\");return false;", manager.GetItemClickScript(detail, 0, true));
}

TEST(DocumentManagerTexts, UnknownCodesReadAsTheGeneralFailure)
{
    EXPECT_EQ(Attachments::WriteErrorText(1), Attachments::WriteErrorText(99));
    EXPECT_EQ(Attachments::WriteErrorText(8), Attachments::WriteErrorText(9));
    EXPECT_TRUE(Attachments::IsOpenableExtension("DOCX"));
    EXPECT_FALSE(Attachments::IsOpenableExtension("exe"));
    EXPECT_FALSE(Attachments::IsOpenableExtension("desktop"));
}

}  // namespace
