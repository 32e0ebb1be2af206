// The return files' types on the desktop: what is written (golden files),
// that a second start writes nothing, that only changes are written again,
// and that the user's own default applications stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/filetypes/ReturnFileTypes.h"
#include "tests/support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as empty text, so the searches in it find nothing and the test fails there.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<int> AllTypes()
{
    return {1, 2, 3, 4, 5, 6};
}

// The tools are not run: their calls are recorded, and the caches they
// would make are made.
class ReturnFileTypes : public ::testing::Test {
protected:
    // A new folder for each test keeps one test's written files from looking like an earlier start
    // to the next.
    void SetUp() override
    {
        root = TestSupport::MakeTempDir("filetypes");
        folders = {(root / "data").string(), (root / "config").string()};
    }

    FileTypes::Outcome Register(const std::string& program, const std::vector<int>& types)
    {
        ranTools.clear();
        return FileTypes::RegisterReturnFileTypes(folders, program, types, [this](const std::vector<std::string>& command) {
            ranTools.push_back(fs::path(command.front()).filename().string());
            // The tool's first argument is the folder it works on; a command without one throws
            // here and fails the test.
            const fs::path folder = command.at(1);
            // Opening the stream is what creates the cache file, which stays empty. Its name
            // depends on the tool just recorded: globs2 for update-mime-database, mimeinfo.cache
            // for the other.
            std::ofstream(folder / (ranTools.back() == "update-mime-database" ? "globs2" : "mimeinfo.cache")) << "";
            return true;
        });
    }

    // Tests that compare the names of the tools run ask this first, since those expectations hold
    // only where both tools are on the PATH.
    bool HaveTools() const
    {
        return !FileTypes::FindOnPath("update-mime-database").empty() &&
               !FileTypes::FindOnPath("update-desktop-database").empty();
    }

    fs::path root;
    FileTypes::Folders folders;
    std::vector<std::string> ranTools;
};

TEST_F(ReturnFileTypes, TheFilesWrittenAreTheGoldenOnes)
{
    const FileTypes::Outcome outcome = Register("/opt/Quorin 2016/quorin", AllTypes());
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(outcome.written.size(), 13u) << "six MIME packages, six desktop entries, the default applications";

    const fs::path golden = QUORIN_FILETYPES_GOLDEN;
    // One type is compared as whole files, byte for byte, together with the list of defaults. The
    // table below then checks the parts that differ from type to type.
    EXPECT_EQ(Read(root / "data/mime/packages/quorin16return.xml"), Read(golden / "quorin16return.xml"));
    EXPECT_EQ(Read(root / "data/applications/quorin16return.desktop"), Read(golden / "quorin16return.desktop"));
    EXPECT_EQ(Read(root / "config/mimeapps.list"), Read(golden / "mimeapps.list"));

    // Each type by its own extension, id and name.
    struct Case {
        const char* file;
        const char* glob;
        const char* name;
    };
    const Case cases[] = {
        {"quorin16return", "*.qa6", "Individual Tax Return"},
        {"quorin16partnershipreturn", "*.qp6", "Partnership Tax Return"},
        {"quorin16ccorporationreturn", "*.qc6", "C Corporation Tax Return"},
        {"quorin16scorporationreturn", "*.qs6", "S Corporation Tax Return"},
        {"quorin16exemptorgreturn", "*.qx6", "Exempt Organization Tax Return"},
        {"quorin16estatesreturn", "*.qe6", "Estates and Trusts Tax Return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string package = Read(root / "data/mime/packages" / (std::string(c.file) + ".xml"));
        EXPECT_NE(package.find(std::string("type=\"application/x-") + c.file + "\""), std::string::npos) << package;
        EXPECT_NE(package.find(std::string("<glob pattern=\"") + c.glob + "\"/>"), std::string::npos);
        EXPECT_NE(package.find(std::string("<comment>") + c.name + "</comment>"), std::string::npos);
        const std::string entry = Read(root / "data/applications" / (std::string(c.file) + ".desktop"));
        // The line break right after the semicolon shows that the entry names this one type and no
        // other.
        EXPECT_NE(entry.find(std::string("MimeType=application/x-") + c.file + ";\n"), std::string::npos) << entry;
    }
    if (HaveTools()) {
        // The order counts as well: the MIME database is updated before the desktop database.
        EXPECT_EQ(ranTools, (std::vector<std::string>{"update-mime-database", "update-desktop-database"}));
    }
}

TEST_F(ReturnFileTypes, ASecondStartWritesNothingAndRunsNoTool)
{
    Register("/usr/lib/quorin/quorin", AllTypes());
    // The time stamp would also show a file rewritten with the same content, which the outcome's
    // own list might not tell.
    const auto stamp = fs::last_write_time(root / "data/applications/quorin16return.desktop");
    const FileTypes::Outcome again = Register("/usr/lib/quorin/quorin", AllTypes());
    EXPECT_TRUE(again.written.empty());
    // Register emptied the list before the second call, so the tools of the first start do not
    // show here.
    EXPECT_TRUE(ranTools.empty());
    EXPECT_EQ(stamp, fs::last_write_time(root / "data/applications/quorin16return.desktop"));
}

TEST_F(ReturnFileTypes, OnlyWhatChangedIsWrittenAgain)
{
    if (!HaveTools()) GTEST_SKIP() << "update-mime-database or update-desktop-database is not installed";
    Register("/usr/lib/quorin/quorin", AllTypes());

    // The program moved: the desktop entries follow, the MIME types stay.
    FileTypes::Outcome moved = Register("/opt/quorin/quorin", AllTypes());
    // Six and not seven: the list of defaults refers to the entries by file name, so a new program
    // path changes nothing in it.
    EXPECT_EQ(moved.written.size(), 6u);
    // The MIME packages do not hold the program's path, so their database needs no update.
    EXPECT_EQ(ranTools, std::vector<std::string>{"update-desktop-database"});

    // A damaged MIME package is put right.
    std::ofstream(root / "data/mime/packages/quorin16estatesreturn.xml") << "<broken";
    moved = Register("/opt/quorin/quorin", AllTypes());
    // Of the files written before, just the damaged one is replaced, and the desktop database is
    // left alone because no entry changed.
    EXPECT_EQ(moved.written, std::vector<std::string>{(root / "data/mime/packages/quorin16estatesreturn.xml").string()});
    EXPECT_EQ(ranTools, std::vector<std::string>{"update-mime-database"});
}

TEST_F(ReturnFileTypes, OnlyInstalledTypesAreRegisteredAndNoneWritesNothing)
{
    Register("/usr/lib/quorin/quorin", {1, 2});
    std::vector<std::string> entries;
    for (const auto& file : fs::directory_iterator(root / "data/applications"))
        if (file.path().extension() == ".desktop") entries.push_back(file.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"quorin16return.desktop", "quorin16scorporationreturn.desktop"}));

    const fs::path other = TestSupport::MakeTempDir("filetypes-none");
    // This call goes past Register because it needs a folder where nothing was ever registered.
    const FileTypes::Outcome none =
        FileTypes::RegisterReturnFileTypes({(other / "data").string(), (other / "config").string()}, "/x/quorin", {},
                                           [](const std::vector<std::string>&) { return true; });
    EXPECT_TRUE(none.written.empty());
    // With no types, the list of defaults is not even created as an empty file.
    EXPECT_FALSE(fs::exists(other / "config/mimeapps.list"));
}

TEST(ReturnFileTypeDefaults, TheUsersOwnChoicesAndOtherLinesStay)
{
    // Pairs of a MIME type and the desktop entry that is to open it; the added lines follow this
    // order.
    const std::vector<std::pair<std::string, std::string>> ours = {
        {"application/x-quorin16return", "quorin16return.desktop"},
        {"application/x-quorin16estatesreturn", "quorin16estatesreturn.desktop"}};
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // Added lines go to the end of the defaults section, before the blank line that parts it from
    // the next one. A type that already has a line keeps it, as other.desktop does. Text that
    // lacks its last line break gets one, then a blank line and the new section.
    const Case cases[] = {
        {"empty", "",
         "[Default Applications]\napplication/x-quorin16return=quorin16return.desktop;\n"
         "application/x-quorin16estatesreturn=quorin16estatesreturn.desktop;\n"},
        {"the user chose another program for one type",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "application/x-quorin16return=other.desktop;\n\n[Removed Associations]\nx/y=z.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "application/x-quorin16return=other.desktop;\n"
         "application/x-quorin16estatesreturn=quorin16estatesreturn.desktop;\n\n[Removed Associations]\n"
         "x/y=z.desktop;\n"},
        {"no section of defaults yet", "[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "application/x-quorin16return=quorin16return.desktop;\n"
         "application/x-quorin16estatesreturn=quorin16estatesreturn.desktop;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileTypes::WithDefaultApplications(c.before, ours), c.after);
        // Feeding the result back in must change nothing, since the program does this at each
        // start and the file would otherwise grow.
        EXPECT_EQ(FileTypes::WithDefaultApplications(c.after, ours), c.after) << "nothing more the second time";
    }
}

TEST(ReturnFileTypeDefaults, TheProgramPathIsQuotedForTheExecLine)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // A percent sign is doubled because a single one begins a field code such as %f. A space, a
    // double quote or a dollar sign puts the path in double quotes. The quote and the dollar also
    // get a backslash, itself doubled because desktop entry strings have their own escapes: a"b$c
    // is written a\\"b\\$c.
    const Case cases[] = {
        {"/usr/lib/quorin/quorin", "/usr/lib/quorin/quorin"},
        {"/opt/Quorin 2016/quorin", "\"/opt/Quorin 2016/quorin\""},
        {"/opt/100%/quorin", "/opt/100%%/quorin"},
        {"/opt/a\"b$c/quorin", "\"/opt/a\\\\\"b\\\\$c/quorin\""},
    };
    for (const Case& c : cases) EXPECT_EQ(FileTypes::ExecArgument(c.path), c.exec) << c.path;
}

}  // namespace
