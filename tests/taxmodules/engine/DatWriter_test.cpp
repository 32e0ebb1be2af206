#include "taxmodules/gen/DatWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/PrivateProfile.h"
#include "store/keyedfile/KeyedLayout.h"
#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/gen/ModuleInfoWriter.h"
#include "taxmodules/gen/OutputFile.h"
#include "taxmodules/gen/ResourceWriter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

Engine::Catalog Fixture(const char* name)
{
    Engine::Catalog catalog;
    std::string error;
    EXPECT_TRUE(Engine::CatalogJson::Parse(EngineTest::ReadFile(EngineTest::DataPath(name)), catalog, error));
    return catalog;
}

TEST(DatWriter, ModuleDataFileOpensAsVersion10)
{
    const auto folder = TestSupport::MakeTempDir("dat");
    const std::string path = EngineTest::BuildDat("federal_v1.json", folder, "1040_FEDERAL.DAT");
    const std::string bytes = EngineTest::ReadFile(path);
    ASSERT_GT(bytes.size(), Tax::KeyedLayout::kHeaderSize);
    EXPECT_EQ(10, Tax::KeyedLayout::ReadInt32(reinterpret_cast<const unsigned char*>(bytes.data()) + 100));
    EXPECT_EQ(0, bytes.compare(0, sizeof Tax::KeyedLayout::kTitle - 1, Tax::KeyedLayout::kTitle));

    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(path));
    EXPECT_EQ(3u, data.GetCount());
    ASSERT_EQ(8, data.GetDataSize("module"));
    char module[8];
    ASSERT_EQ(1, data.GetData("MODULE", module));
    EXPECT_STREQ("FEDERAL", module);
    std::string version(static_cast<std::size_t>(data.GetDataSize("VERSION")), '\0');
    data.GetData("VERSION", version.data());
    EXPECT_STREQ("12/01/2016 1.0", version.c_str());

    std::string catalogText(static_cast<std::size_t>(data.GetDataSize("CATALOG")), '\0');
    ASSERT_EQ(1, data.GetData("CATALOG", catalogText.data()));
    EXPECT_EQ(Engine::CatalogJson::Write(Fixture("federal_v1.json")), catalogText);
}

// The keys of a module data file as stored, in stored order.
std::vector<std::string> StoredKeys(const std::string& bytes)
{
    std::vector<std::string> keys;
    std::size_t at = Tax::KeyedLayout::kHeaderSize;
    while (at < bytes.size() && bytes[at] != '\0') {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos)
            break;
        keys.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return keys;
}

// Form layouts are kept under form names such as "USTopicList": they are
// stored upper-cased like every other key, and found by any case.
TEST(DatWriter, StoresEveryKeyUpperCased)
{
    const TaxModulesGen::DatWriter::Blobs extra = {{"USTopicList", {1, 2}}, {"iv_usInterview", {3}}};
    const std::vector<unsigned char> built = TaxModulesGen::DatWriter::Build(Fixture("federal_v1.json"), extra);
    const std::string bytes(built.begin(), built.end());
    EXPECT_EQ(StoredKeys(bytes),
              (std::vector<std::string>{"CATALOG", "IV_USINTERVIEW", "MODULE", "USTOPICLIST", "VERSION"}));

    const auto folder = TestSupport::MakeTempDir("dat");
    const std::string path = (folder / "1040_FEDERAL.DAT").string();
    std::string error;
    ASSERT_TRUE(TaxModulesGen::DatWriter::Write(Fixture("federal_v1.json"), path, error, extra)) << error;
    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(path));
    ASSERT_EQ(2, data.GetDataSize("USTopicList"));
    unsigned char blob[2] = {};
    ASSERT_EQ(1, data.GetData("ustopiclist", blob));
    EXPECT_EQ(2, blob[1]);
    EXPECT_TRUE(data.KeyExists("IV_USINTERVIEW"));
}

// Two names that make one key would leave one blob unreadable (or replace the
// catalogue): the write is refused and names both.
TEST(DatWriter, RefusesNamesThatMakeOneKey)
{
    const struct {
        const char* name;
        TaxModulesGen::DatWriter::Blobs extra;
    } cases[] = {
        {"layout and script", {{"USTopicList", {1}}, {"USTOPICLIST", {2}}}},
        {"the catalogue's own key", {{"Catalog", {1}}}},
        {"the module's own key", {{"module", {1}}}},
    };
    const auto folder = TestSupport::MakeTempDir("dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(TaxModulesGen::DatWriter::Build(Fixture("federal_v1.json"), c.extra).empty());
        const std::string path = (folder / "1040_FEDERAL.DAT").string();
        EXPECT_FALSE(TaxModulesGen::DatWriter::Write(Fixture("federal_v1.json"), path, error, c.extra));
        EXPECT_NE(std::string::npos, error.find("the same key")) << error;
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The generator's own data files (the test modules): every key upper-cased.
TEST(DatWriter, GeneratedDataFilesStoreUpperCasedKeys)
{
    for (const char* file : {"1040_FEDERAL.DAT", "1040_CA.DAT"}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> keys =
            StoredKeys(EngineTest::ReadFile(std::string(ENGINE_TEST_MODULES) + "/" + file));
        ASSERT_GT(keys.size(), 3u);
        for (const std::string& key : keys)
            EXPECT_EQ(Tax::KeyedLayout::UpperKey(key), key);
    }
}

TEST(DatWriter, NarrowingRefusesOtherLayouts)
{
    EXPECT_TRUE(TaxModulesGen::DatWriter::ToModuleLayout({}).empty());
    std::vector<unsigned char> layout(120, 0);
    Tax::KeyedLayout::WriteInt32(layout.data() + 100, 10);
    EXPECT_TRUE(TaxModulesGen::DatWriter::ToModuleLayout(layout).empty());
}

TEST(ModuleInfoWriter, InstalledStatesAndVersions)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(TaxModulesGen::ModuleInfoWriter::Build(
        "1040", {Fixture("federal_v1.json"), Fixture("state_ca.json")}, text, error))
        << error;
    const auto folder = TestSupport::MakeTempDir("ini");
    const std::string ini = (folder / "1040PrepModuleInfo16.ini").string();
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write(ini, text, error)) << error;

    EXPECT_EQ("1", platform::GetPrivateProfileString("PrepModules", "CA", "", ini));
    EXPECT_EQ("", platform::GetPrivateProfileString("PrepModules", "NY", "", ini));
    EXPECT_EQ("1.0", platform::GetPrivateProfileString("VersionInfo", "1040PREP_VERSION", "", ini));
    EXPECT_EQ("12/01/2016", platform::GetPrivateProfileString("VersionInfo", "1040PREP_DATE", "", ini));
    EXPECT_EQ("1.0", platform::GetPrivateProfileString("VersionInfo", "CA1040PREP_VERSION", "", ini));

    EXPECT_EQ("", platform::GetPrivateProfileString("VersionInfo", "1040PREP_EDITION", "", ini))
        << "no edition asked for, none recorded";

    EXPECT_FALSE(TaxModulesGen::ModuleInfoWriter::Build(
        "1040", {Fixture("state_ca.json"), Fixture("state_ca.json")}, text, error));
    EXPECT_NE(std::string::npos, error.find("twice")) << error;
}

TEST(ModuleInfoWriter, RecordsTheEditionOfTheInstallation)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(TaxModulesGen::ModuleInfoWriter::Build("1065", {Fixture("federal_v1.json")}, text, error, "PROF"))
        << error;
    const auto folder = TestSupport::MakeTempDir("ini");
    const std::string ini = (folder / "1065PrepModuleInfo16.ini").string();
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write(ini, text, error)) << error;
    EXPECT_EQ("PROF", platform::GetPrivateProfileString("VersionInfo", "1065PREP_EDITION", "", ini));

    for (const char* bad : {"PRO F", "PRO\nX", "6="}) {
        EXPECT_FALSE(TaxModulesGen::ModuleInfoWriter::Build("1065", {Fixture("federal_v1.json")}, text, error, bad))
            << bad;
        EXPECT_NE(std::string::npos, error.find("edition")) << error;
    }
}

// Reads back the C++ literal the resource writer produced.
std::string Unescape(const std::string& literal)
{
    std::string out;
    bool inside = false;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '"') {
            inside = !inside;
        } else if (inside && c == '\\') {
            out += static_cast<char>(std::stoi(literal.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else if (inside) {
            out += c;
        }
    }
    return out;
}

TEST(ResourceWriter, LiteralCarriesEveryByte)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    all += "12\"?\\";
    EXPECT_EQ(all, Unescape(TaxModulesGen::ResourceWriter::Literal(all)));
}

TEST(ResourceWriter, SourceFromDocument)
{
    std::string source;
    std::string error;
    ASSERT_TRUE(TaxModulesGen::ResourceWriter::BuildSource(EngineTest::DataPath("1040_features.json"), source, error));
    EXPECT_NE(std::string::npos, source.find("kFeatureDocumentSize = " +
                                             std::to_string(EngineTest::ReadFile(
                                                 EngineTest::DataPath("1040_features.json")).size())));
    ASSERT_TRUE(TaxModulesGen::ResourceWriter::BuildSource("-", source, error));
    EXPECT_NE(std::string::npos, source.find("kFeatureDocumentSize = 2;"));

    const auto folder = TestSupport::MakeTempDir("res");
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write((folder / "bad.json").string(), "disabled: yes", error));
    EXPECT_FALSE(TaxModulesGen::ResourceWriter::BuildSource((folder / "bad.json").string(), source, error));
    EXPECT_NE(std::string::npos, error.find("not a JSON object")) << error;
    EXPECT_FALSE(TaxModulesGen::ResourceWriter::BuildSource((folder / "none.json").string(), source, error));
}

}  // namespace
