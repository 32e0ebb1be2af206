// The generator program as the build runs it: a malformed catalogue fails the
// step with a message naming the file and leaves the output untouched.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/gen/OutputFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

struct GeneratorRun {
    int exitCode = -1;
    std::string errors;
};

GeneratorRun Generate(const std::string& arguments, const std::filesystem::path& folder)
{
    const std::string errFile = (folder / "stderr.txt").string();
    const std::string command = std::string("'") + ENGINE_GENERATOR + "' " + arguments + " 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    GeneratorRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = EngineTest::ReadFile(errFile);
    return run;
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

TEST(Generator, WritesTheModuleDataFile)
{
    const auto folder = TestSupport::MakeTempDir("gen");
    const auto out = folder / "1040_FEDERAL.DAT";
    const GeneratorRun run = Generate("dat " + Quoted(EngineTest::DataPath("federal_v1.json")) + " " + Quoted(out), folder);
    ASSERT_EQ(0, run.exitCode) << run.errors;
    Tax::StaticDataManager data;
    EXPECT_EQ(1, data.Open(out.string()));
}

TEST(Generator, MalformedCatalogueFailsAndKeepsTheOldOutput)
{
    const auto folder = TestSupport::MakeTempDir("gen");
    const auto catalogue = folder / "broken.json";
    const auto out = folder / "1040_FEDERAL.DAT";
    std::string error;
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write(
        catalogue.string(),
        R"({"module":"FEDERAL","version":"12/01/2016 1.0","forms":[{"name":"USA","fields":[{"name":"F","kind":"amout"}]}]})",
        error));
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write(out.string(), "old", error));

    const GeneratorRun run = Generate("dat " + Quoted(catalogue) + " " + Quoted(out), folder);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.errors.find("broken.json")) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find("unknown kind \"amout\"")) << run.errors;
    EXPECT_EQ("old", EngineTest::ReadFile(out));

    const GeneratorRun notJson = Generate("resource " + Quoted(out) + " " + Quoted(folder / "r.cpp"), folder);
    EXPECT_EQ(1, notJson.exitCode);
    EXPECT_FALSE(std::filesystem::exists(folder / "r.cpp"));

    const GeneratorRun usage = Generate("frobnicate", folder);
    EXPECT_EQ(2, usage.exitCode);
}

TEST(Generator, DeepDocumentFailsWithAMessageInsteadOfAborting)
{
    const auto folder = TestSupport::MakeTempDir("gen");
    struct Case {
        const char* name;
        const char* mode;
        std::string text;
    };
    const Case cases[] = {
        {"feature document of 1,000 open brackets", "resource", std::string(1000, '[')},
        {"feature document of 100,000 open brackets", "resource", std::string(100000, '[')},
        {"catalogue of 100,000 open brackets", "dat", std::string(100000, '[')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = folder / "deep.json";
        const auto out = folder / "out";
        std::string error;
        ASSERT_TRUE(TaxModulesGen::OutputFile::Write(input.string(), c.text, error)) << error;
        const GeneratorRun run = Generate(std::string(c.mode) + " " + Quoted(input) + " " + Quoted(out), folder);
        EXPECT_EQ(1, run.exitCode) << run.errors;
        EXPECT_NE(std::string::npos, run.errors.find("levels of nesting")) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(Generator, WritesTheModuleInformationFile)
{
    const auto folder = TestSupport::MakeTempDir("gen");
    const auto ini = folder / "1040PrepModuleInfo16.ini";
    const GeneratorRun run = Generate("ini 1040 " + Quoted(ini) + " " + Quoted(EngineTest::DataPath("federal_v1.json")) + " " +
                                 Quoted(EngineTest::DataPath("state_ca.json")),
                             folder);
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const std::string text = EngineTest::ReadFile(ini);
    EXPECT_NE(std::string::npos, text.find("[PrepModules]\r\nCA=1\r\n")) << text;
}

// A module with hand-made layouts still gets its dependency file, so that the
// build knows which scripts it read and does not redo the step every time.
TEST(Generator, WritesTheDependencyFileAlsoWithLayoutDescriptions)
{
    const auto folder = TestSupport::MakeTempDir("gen");
    const auto scripts = folder / "scripts";
    std::filesystem::create_directory(scripts);
    std::string error;
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write((scripts / "IV_USMain.ivs").string(),
                                                 "<QUESTION>\n<NAME>\nStart\n</QUESTION>\n", error));
    ASSERT_TRUE(TaxModulesGen::OutputFile::Write(
        (folder / "USMain.json").string(),
        R"({"form":"USMain","page":{"width":816,"height":200},"records":[{"type":"field","field":"Wages","box":[10,10,100,20]}]})",
        error));
    const auto out = folder / "1040_FEDERAL.DAT";
    const auto depfile = folder / "1040_FEDERAL.DAT.d";
    const GeneratorRun run = Generate("dat " + Quoted(EngineTest::DataPath("federal_v1.json")) + " " + Quoted(out) + " " +
                                          Quoted(scripts) + " " + Quoted(depfile) + " " + Quoted(folder / "USMain.json"),
                                      folder);
    ASSERT_EQ(0, run.exitCode) << run.errors;
    const std::string text = EngineTest::ReadFile(depfile.string());
    EXPECT_NE(std::string::npos, text.find("IV_USMain.ivs")) << text;
    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(out.string()));
    EXPECT_TRUE(data.KeyExists("IV_USMAIN"));
    EXPECT_TRUE(data.KeyExists("USMain"));
}

}  // namespace
