/*
 * Follows a state module from the request for it to the files on disk. A StateDownloadSet is built
 * from a return type and the chosen states, its product codes go into the request body, and the
 * JSON reply then marks states as ready or not released. The package tests work separately on
 * bytes made by BuildStatePackage, which InstallStatePackage checks for size, checksum and content
 * before it writes into the program folder. Each of those tests starts with an empty temporary
 * folder, so whatever is found there afterwards came from the installation.
 */
#include "online/updates/StateDownload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "online/updates/StatePackage.h"
#include "platform/core/PrivateProfile.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Well formed as a SHA-256 in hexadecimal, with 64 digits, but not the checksum of the package it
// is later compared with.
const std::string kDigest(64, 'a');

// extra is raw JSON that brings its own leading comma. Nothing is escaped here, so code and url
// must not contain quotes.
std::string Product(const std::string& code, const std::string& url, const std::string& extra = "")
{
    return R"({"ProductCode":")" + code + R"(","DownloadURL":")" + url + "\"" + extra + "}";
}

std::string Reply(const std::vector<std::string>& products)
{
    std::string text = R"({"Products":[)";
    // The comma goes before every product but the first, so an empty list gives valid JSON as
    // well.
    for (std::size_t i = 0; i < products.size(); ++i) text += (i ? "," : "") + products[i];
    return text + "]}";
}

// Built from kDigest during static initialisation, which runs from top to bottom within a file, so
// it has to stay below it.
const std::string kGood = R"(,"Size":10,"Sha256":")" + kDigest + "\"";

TEST(StateDownload, FourProductCodesPerStateInCodeOrder)
{
    Updates::StateDownloadSet set;
    // The states go in as NY, CA and come out with CA first; within a state the editions keep the
    // order STD, FRE, PLU, PRM.
    set.Build(1, {"NY", "CA"});
    EXPECT_EQ(set.ProductCodes(),
              (std::vector<std::string>{"16PRSTDGS1CAZDW", "16PRFREGS1CAZDW", "16PRPLUGS1CAZDW", "16PRPRMGS1CAZDW",
                                        "16PRSTDGS1NYZDW", "16PRFREGS1NYZDW", "16PRPLUGS1NYZDW", "16PRPRMGS1NYZDW"}));
    EXPECT_TRUE(set.HasPending());
}

TEST(StateDownload, RequestBodyIsStyledWithSortedMembers)
{
    Updates::StateDownloadSet set;
    set.Build(4, {"CA"});
    const std::string body = Updates::BuildAutoInstallBody("clerk", "pa\"ss", set);
    // The whole text is compared, so indentation, member order and the final line break all count.
    // The quote inside the password must arrive escaped.
    EXPECT_EQ(body,
              "{\n   \"Password\" : \"pa\\\"ss\",\n   \"Products\" : [\n      {\n         \"ProductCode\" : "
              "\"16PNSTDGS1CAZDW\"\n      },\n      {\n         \"ProductCode\" : \"16PNFREGS1CAZDW\"\n      },\n"
              "      {\n         \"ProductCode\" : \"16PNPLUGS1CAZDW\"\n      },\n      {\n         \"ProductCode\" : "
              "\"16PNPRMGS1CAZDW\"\n      }\n   ],\n   \"UserId\" : \"clerk\"\n}\n");
}

TEST(StateDownload, ReplyMarksStatesReadyOrNotReleased)
{
    // The first two rows differ in order alone. A product without an address marks the state as
    // not released while no installer has been taken; an installer that comes later makes the
    // state ready but leaves that mark set. So notReleased can be true for a ready state.
    const struct {
        const char* name;
        std::vector<std::string> products;
        std::vector<std::string> ready;
        bool caNotReleased;
    } cases[] = {
        {"installer first",
         {Product("16PRSTDGS1CAZDW", "https://dl.test/ta16CA1040_prep.exe", kGood), Product("16PRFREGS1CAZDW", "")},
         {"CA"},
         false},
        {"installer second",
         {Product("16PRFREGS1CAZDW", ""), Product("16PRSTDGS1CAZDW", "https://dl.test/ta16CA1040_prep.exe", kGood)},
         {"CA"},
         true},
        {"no installer", {Product("16PRSTDGS1CAZDW", "")}, {}, true},
        {"plain http is refused", {Product("16PRSTDGS1CAZDW", "http://dl.test/a.exe", kGood)}, {}, false},
        {"no checksum", {Product("16PRSTDGS1CAZDW", "https://dl.test/a.exe", R"(,"Size":10)")}, {}, false},
        {"no size", {Product("16PRSTDGS1CAZDW", "https://dl.test/a.exe", R"(,"Sha256":")" + kDigest + "\"")}, {}, false},
        {"a state not chosen is not installed",
         {Product("16PRSTDGS1NYZDW", "https://dl.test/ny.exe", kGood)},
         {},
         false},
        {"a short code names no state", {Product("16PRSTDGS1CAZD", "https://dl.test/a.exe", kGood)}, {}, false},
    };
    for (const auto& c : cases) {
        Updates::StateDownloadSet set;
        set.Build(1, {"CA"});
        // The result tells that the reply could be read, not that a product was accepted: rows
        // with a refused product return true as well.
        EXPECT_TRUE(Updates::ApplyAutoInstallReply(Reply(c.products), set)) << c.name;
        EXPECT_EQ(set.ReadyStates(), c.ready) << c.name;
        EXPECT_EQ(set.Entry("CA").notReleased, c.caNotReleased) << c.name;
        // CA is the one state asked for, so it stays pending until it is ready, even when it is
        // marked as not released.
        EXPECT_EQ(set.HasPending(), c.ready.empty()) << c.name;
    }
    Updates::StateDownloadSet set;
    set.Build(1, {"CA"});
    EXPECT_FALSE(Updates::ApplyAutoInstallReply("<html>", set));
    // The size may come as text, and an upper-case checksum is stored in lower case, so that it
    // can be compared with the lower-case output of Sha256Hex.
    ASSERT_TRUE(Updates::ApplyAutoInstallReply(
        Reply({Product("16PRSTDGS1CAZDW", "https://dl.test/a.exe", R"(,"Size":"10","Sha256":")" + std::string(64, 'B') +
                                                                      R"(","Version":"16.4")")}),
        set));
    EXPECT_EQ(set.Entry("CA").source.size, 10u);
    EXPECT_EQ(set.Entry("CA").source.sha256, std::string(64, 'b'));
    EXPECT_EQ(set.Entry("CA").source.version, "16.4");
}

class StatePackageTest : public testing::Test {
protected:
    // File names are appended to program directly, so it has to end with a slash.
    void SetUp() override { program = TestSupport::MakeTempDir("program").string() + "/"; }
    bool Install(const std::string& bytes, const std::string& code = "CA", std::string version = "16.4")
    {
        // Size and checksum are taken from the same bytes and therefore match; a refusal through
        // this helper must come from the content or the state code.
        return Updates::InstallStatePackage(bytes, bytes.size(), Updates::Sha256Hex(bytes), "1040", code, version,
                                            program, reason);
    }
    std::string Info(const std::string& section, const std::string& key) const
    {
        // The default tells a missing entry from one that is present but empty.
        return platform::GetPrivateProfileString(section, key, "<none>", program + "1040PrepModuleInfo16.ini");
    }
    std::string program;
    std::string reason;
};

TEST_F(StatePackageTest, Sha256KnownAnswers)
{
    // Install computes its expected checksum with this same function, so a wrong hash would go
    // unnoticed there. These fixed values catch it.
    EXPECT_EQ(Updates::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Updates::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(StatePackageTest, AGoodPackageInstallsTheModuleFilesAndMarksItInstalled)
{
    // The literal is split because E is a hexadecimal digit and would otherwise join the \x7f
    // escape. The length of 8 keeps the zero byte and what follows it, where a plain C string
    // would end after four bytes.
    const std::string package =
        Updates::BuildStatePackage({{"1040_CARULE.so", std::string("\x7f" "ELF\0lib", 8)}, {"1040_ca.dat", "data"}});
    ASSERT_TRUE(Install(package)) << reason;
    std::ifstream library(program + "1040_CARULE.so", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(library), {}), std::string("\x7f" "ELF\0lib", 8));
    EXPECT_TRUE(fs::exists(program + "1040_CA.DAT")) << "the host's spelling";
    struct stat info {};
    ASSERT_EQ(::stat((program + "1040_CARULE.so").c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: the owner may write, everyone
    // may read, and nobody may execute.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(Info("PrepModules", "CA"), "1");
    EXPECT_EQ(Info("VersionInfo", "CA1040PREP_VERSION"), "16.4");
}

TEST_F(StatePackageTest, AnythingThatDoesNotMatchInstallsNothing)
{
    const std::string good = Updates::BuildStatePackage({{"1040_CARULE.so", "lib"}, {"1040_CA.DAT", "data"}});
    struct Case {
        const char* name;
        std::string bytes;
        std::string code;
    };
    // Even the cut package comes with a matching size and checksum, so it is the package's own
    // structure that has to give it away.
    const Case cases[] = {
        {"a folder in a name", Updates::BuildStatePackage({{"../1040_CARULE.so", "lib"}, {"1040_CA.DAT", "d"}}), "CA"},
        {"another module's file", Updates::BuildStatePackage({{"1040_NYRULE.so", "lib"}, {"1040_CA.DAT", "d"}}), "CA"},
        {"an extra file", Updates::BuildStatePackage({{"1040_CARULE.so", "l"}, {"1040_CA.DAT", "d"}, {"run.sh", "x"}}),
         "CA"},
        {"no data file", Updates::BuildStatePackage({{"1040_CARULE.so", "lib"}}), "CA"},
        {"cut short", good.substr(0, good.size() - 1), "CA"},
        {"no package", "MZ\x90\x00 an installer", "CA"},
        {"unknown state", good, "X/"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Install(c.bytes, c.code)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
    // Here the content is good and one stated value is wrong at a time, first the size by one
    // byte, then the checksum. The reason must name the value at fault.
    EXPECT_FALSE(Updates::InstallStatePackage(good, good.size() + 1, Updates::Sha256Hex(good), "1040", "CA", "", program,
                                              reason));
    EXPECT_NE(reason.find("size"), std::string::npos) << reason;
    EXPECT_FALSE(Updates::InstallStatePackage(good, good.size(), kDigest, "1040", "CA", "", program, reason));
    EXPECT_NE(reason.find("checksum"), std::string::npos) << reason;
    EXPECT_EQ(Info("PrepModules", "CA"), "<none>");
    // After all refusals the folder must be empty, which also rules out temporary files and a
    // module list left behind.
    for (const auto& entry : fs::directory_iterator(program)) ADD_FAILURE() << entry.path();
}

TEST_F(StatePackageTest, AVersionThatIsNoNumberIsNotWritten)
{
    const std::string good = Updates::BuildStatePackage({{"1040_CARULE.so", "lib"}, {"1040_CA.DAT", "data"}});
    // A line break in the version would start a new section in the INI file. The module is still
    // installed and marked, but its version entry is left out.
    ASSERT_TRUE(Install(good, "CA", "1\n[Evil]")) << reason;
    EXPECT_EQ(Info("PrepModules", "CA"), "1");
    EXPECT_EQ(Info("VersionInfo", "CA1040PREP_VERSION"), "<none>");
}

}  // namespace
