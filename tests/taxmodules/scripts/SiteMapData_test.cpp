// The hand-written site maps and Q&A search terms of every return type: each
// target names a question of a script of the same type, and the module data
// files hold them under the keys the program reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "foundation/strings/StrHelpers.h"
#include "store/keyedfile/StaticDataManager.h"

namespace {

namespace fs = std::filesystem;

// "SCRIPT_QUESTION" of every question of the type's scripts, upper-cased.
std::set<std::string> Questions(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".ivs") continue;
        std::ifstream in(entry.path());
        std::string line;
        bool name = false;
        while (std::getline(in, line)) {
            StrTrim(line, " \t\r");
            if (name && !line.empty()) names.insert(AsciiUpper(entry.path().stem().string() + "_" + line));
            name = AsciiUpper(line) == "<NAME>";
        }
    }
    return names;
}

// The targets of a data file's records: field `column` (from 0) at '|', then
// its ','-separated parts.
std::vector<std::string> Targets(const fs::path& file, int column)
{
    std::vector<std::string> targets;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        std::stringstream fields(line);
        std::string field;
        for (int i = 0; i <= column; ++i) std::getline(fields, field, '|');
        std::stringstream parts(field);
        std::string part;
        while (std::getline(parts, part, ',')) targets.push_back(part);
    }
    return targets;
}

class SiteMapData : public ::testing::TestWithParam<const char*> {};

TEST_P(SiteMapData, EveryTargetNamesAQuestionAndTheDataFileHoldsTheBlocks)
{
    const fs::path folder = fs::path(SCRIPTS_DIR) / GetParam();
    const std::set<std::string> questions = Questions(folder);
    ASSERT_FALSE(questions.empty());
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const bool map = entry.path().extension() == ".sitemap";
        if (!map && entry.path().extension() != ".qna") continue;
        ++files;
        const std::vector<std::string> targets = Targets(entry.path(), map ? 2 : 1);
        EXPECT_FALSE(targets.empty()) << entry.path();
        for (const std::string& target : targets)
            EXPECT_TRUE(questions.count(AsciiUpper(target))) << entry.path().filename() << ": " << target;
    }
    EXPECT_GE(files, 2) << "a site map and search terms";

    Tax::StaticDataManager data;
    ASSERT_EQ(1, data.Open(Tax::xstring((fs::path(QUORIN_MODULE_DIR) / (std::string(GetParam()) + "_FEDERAL.DAT")).string())));
    EXPECT_GT(data.GetDataSize(Tax::xstring("SITEMAP")), 0);
    EXPECT_GT(data.GetDataSize(Tax::xstring("QNASEARCH")), 0);
}

INSTANTIATE_TEST_SUITE_P(Types, SiteMapData, ::testing::Values("1040", "1120S", "1120", "1065", "1041", "990"));

}  // namespace
