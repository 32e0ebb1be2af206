/*
 * Tests the catalogue parser from JSON text to normalised catalogue and back. Good input goes
 * through ParseOk, and the checks then look at what the parser filled in or reordered: ids, print
 * sequences, gathered named values. Text written from a parsed catalogue must parse and write to
 * the same text again. Bad input must make Parse return false with a message, and a table of cases
 * pairs a faulty text with a fragment of that message.
 */
#include "taxmodules/engine/CatalogJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/interface/ModuleConstants.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;

// A failed parse marks the test as failed but does not stop it, so tests that index into the forms
// assert their count first.
Engine::Catalog ParseOk(const std::string& text)
{
    Engine::Catalog catalog;
    std::string error;
    EXPECT_TRUE(Engine::CatalogJson::Parse(text, catalog, error)) << error;
    return catalog;
}

// Names are compared exactly, case included. The result refers into the catalogue passed in, so
// that catalogue must outlive it.
const Engine::CatalogForm& Form(const Engine::Catalog& catalog, const std::string& name)
{
    for (const auto& form : catalog.forms)
        if (form.name == name)
            return form;
    ADD_FAILURE() << "no form " << name;
    // A reference needs an object behind it, so a miss returns an empty form that lives as long as
    // the program and the caller's next checks can still run.
    static Engine::CatalogForm none;
    return none;
}

const Engine::CatalogField& FieldOf(const Engine::CatalogForm& form, const std::string& name)
{
    for (const auto& field : form.fields)
        if (field.name == name)
            return field;
    ADD_FAILURE() << "no field " << name;
    static Engine::CatalogField none;
    return none;
}

TEST(CatalogJson, FixtureIsNormalised)
{
    const Engine::Catalog catalog = ParseOk(EngineTest::ReadFile(EngineTest::DataPath("federal_v1.json")));
    EXPECT_EQ("FEDERAL", catalog.module);
    EXPECT_TRUE(catalog.isFederal);
    ASSERT_EQ(4u, catalog.forms.size());
    for (std::size_t i = 0; i < catalog.forms.size(); ++i)
        EXPECT_EQ(i + 1, catalog.forms[i].id);

    // Rows take consecutive ids: Dependent has 6..8, so Yes is 9.
    const auto& main = Form(catalog, "USMain");
    EXPECT_EQ(6, FieldOf(main, "Dependent").id);
    EXPECT_EQ(3, FieldOf(main, "Dependent").rows);
    EXPECT_EQ(9, FieldOf(main, "Yes").id);
    EXPECT_EQ(14, main.fieldIdCount);
    EXPECT_EQ(FieldKind::List, FieldOf(main, "Status").kind);
    EXPECT_EQ(FieldFlag::Calculated | FieldFlag::WholeDollars, FieldOf(main, "Tax").flags);
    EXPECT_EQ(500000, FieldOf(main, "Gift").max.number);

    // Free named values gather in the named-values form.
    const auto& named = Form(catalog, "USNamedValues");
    EXPECT_EQ(FormProperty::Required | FormProperty::Hidden, named.properties);
    ASSERT_EQ(2u, named.fields.size());
    EXPECT_EQ(FieldKind::Integer, FieldOf(named, "HasRestartedQNA").kind);
    EXPECT_EQ(1, FieldOf(named, "HasRestartedQNA").defaultValue.number);
    ASSERT_EQ(6u, catalog.named.size());
    EXPECT_EQ("USNamedValues", catalog.named[4].form);
    EXPECT_TRUE(catalog.named[3].byRow);

    // Print sequences follow the folder properties.
    EXPECT_EQ(1, main.printSequence.at(PrintSet::FormsAndSchedules));
    // Numbering restarts per print set: W2 is 1 among the documents received although USMain is 1
    // among the forms. at() throws, and so fails the test, when the form has no place in the set.
    EXPECT_EQ(1, Form(catalog, "W2").printSequence.at(PrintSet::DocumentsReceived));
    EXPECT_EQ(1, named.printSequence.at(PrintSet::Hidden));
    EXPECT_EQ(0u, Form(catalog, "USStmt").printSequence.size());
}

// The fixtures and every stand-in catalogue: the normalised text a data file
// keeps reads back to the same catalogue.
TEST(CatalogJson, WrittenCatalogueReadsBackTheSame)
{
    std::vector<std::filesystem::path> files;
    for (const char* fixture : {"federal_v1.json", "federal_v2.json", "state_ca.json"})
        files.emplace_back(EngineTest::DataPath(fixture));
    for (const auto& entry : std::filesystem::directory_iterator(STANDIN_CATALOGS))
        if (entry.path().extension() == ".json" && entry.path().filename().string().find("_features") == std::string::npos)
            files.push_back(entry.path());
    ASSERT_GT(files.size(), 10u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const Engine::Catalog first = ParseOk(EngineTest::ReadFile(file));
        const std::string written = Engine::CatalogJson::Write(first);
        const Engine::Catalog second = ParseOk(written);
        // Compares the two written texts, not the file with its copy: the first write may differ
        // from the file, since parsing normalises it, but a second round must change nothing.
        EXPECT_EQ(written, Engine::CatalogJson::Write(second));
    }
}

// The module and version members as a string literal without braces, so it joins the literals
// around it; the text after it begins with a comma.
#define MODULE_HEAD R"("module":"FEDERAL","version":"12/01/2016 1.0")"

// How the JSON itself is read: what counts as absent or as a whole number,
// what text around the value passes, and in what order members are taken.
TEST(CatalogJson, ReadsTheJsonByItsOwnRules)
{
    {
        SCOPED_TRACE("a member set to null is absent");
        // Null is tried on a text, a list, two ids, a limit and an item's value, and each must act
        // as if the member were not written.
        const auto catalog = ParseOk("{" MODULE_HEAD R"(,"title":null,"named":null,"forms":[{"name":"USA","id":null,
            "fields":[{"name":"F","kind":"list","id":null,"min":null,"items":[{"text":"a","value":null}]}]}]})");
        ASSERT_EQ(1u, catalog.forms.size());
        EXPECT_EQ("", catalog.title);
        EXPECT_EQ(1, catalog.forms[0].id);
        // An item without a value of its own takes its text, a, as the value.
        EXPECT_EQ("a", catalog.forms[0].fields[0].items[0].value);
        EXPECT_FALSE(catalog.forms[0].fields[0].min.present);
    }
    {
        SCOPED_TRACE("a whole-valued real is a whole number");
        // 1e1 is 10, 2.0 is 2 and 250e-1 is 25. The kind may be given as a number too: 7 is the
        // text kind. The flags combine -0.0, which counts as 0, with 4294967295, the largest
        // 32-bit value.
        const auto catalog = ParseOk("{" MODULE_HEAD R"(,"forms":[{"name":"USA","maxCopies":1e1,
            "fields":[{"name":"F","kind":7.0,"rows":2.0,"flags":[-0.0,4294967295],"length":250e-1}]}]})");
        ASSERT_EQ(1u, catalog.forms.size());
        EXPECT_EQ(10, catalog.forms[0].maxCopies);
        const auto& field = catalog.forms[0].fields[0];
        EXPECT_EQ(FieldKind::Text, field.kind);
        EXPECT_EQ(2, field.rows);
        EXPECT_EQ(0xFFFFFFFFu, field.flags);
        EXPECT_EQ(25, field.length);
    }
    {
        SCOPED_TRACE("decimals, whole numbers past 64 bits and tiny reals");
        // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit integer
        // holds, so it must be read as a real. 1e-400 is too small for a double and becomes 0, not
        // an error.
        const auto catalog = ParseOk("{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[
            {"name":"D","kind":"decimal","min":0.1,"max":18446744073709551616,"default":1e-400},
            {"name":"A","kind":"amount","min":-9223372036854775808,"max":9223372036854775807}]}]})");
        ASSERT_EQ(1u, catalog.forms.size());
        ASSERT_EQ(2u, catalog.forms[0].fields.size());
        const auto& decimal = catalog.forms[0].fields[0];
        EXPECT_EQ(0.1, decimal.min.real);
        EXPECT_EQ(18446744073709551616.0, decimal.max.real);
        EXPECT_EQ(0.0, decimal.defaultValue.real);
        // The ends of the 64-bit range must arrive as integers. A detour through a double would
        // round 9223372036854775807 up to 9223372036854775808.
        EXPECT_EQ(INT64_MIN, catalog.forms[0].fields[1].min.number);
        EXPECT_EQ(INT64_MAX, catalog.forms[0].fields[1].max.number);
    }
    {
        SCOPED_TRACE("a byte-order mark, blanks and trailing commas pass");
        // Commas are left hanging after the last member of the form, after the last form and after
        // the last member of the root.
        const auto catalog = ParseOk("\xEF\xBB\xBF \t\r\n{" MODULE_HEAD R"(,"forms":[{"name":"USA",},],} )" "\n");
        EXPECT_EQ(1u, catalog.forms.size());
    }
    {
        SCOPED_TRACE("escapes, a NUL among them, stay in the text");
        const auto catalog = ParseOk("{" MODULE_HEAD R"(,"title":"a\u0000b \ud83d\ude00 \u00e9","forms":[]})");
        // The length is given because the string would otherwise end at the NUL. In bytes: a, NUL,
        // b and a blank make 4, the emoji from the surrogate pair 4, a blank 1 and the accented
        // letter 2, together 11.
        EXPECT_EQ(std::string("a\0b \xF0\x9F\x98\x80 \xC3\xA9", 11), catalog.title);
    }
    {
        SCOPED_TRACE("members named by a key are taken in name order");
        const auto catalog = ParseOk("{" MODULE_HEAD R"(,"forms":[{"name":"USA"}],
            "printCommands":{"b":["USA"],"B":["USA"],"a":[]},"namedLists":{"z":[],"y":[["1","2"]]},
            "printLists":{"01":[{"label":"second"}],"1":[{"label":"third"}],"001":[{"label":"first"}]}})");
        ASSERT_EQ(3u, catalog.printCommands.size());
        ASSERT_EQ(2u, catalog.namedLists.size());
        // Order is by character code, not by place in the text: B (66) comes before a (97), and a
        // before b (98).
        EXPECT_EQ("B", catalog.printCommands[0].first);
        EXPECT_EQ("a", catalog.printCommands[1].first);
        EXPECT_EQ("y", catalog.namedLists[0].first);
        // The keys 01, 1 and 001 all stand for list 1. Their entries are joined in the order of
        // the keys as text, 001, 01, 1, hence first, second, third.
        ASSERT_EQ(3u, catalog.printLists.at(1).size());
        EXPECT_EQ("first", catalog.printLists.at(1)[0].label);
        EXPECT_EQ("third", catalog.printLists.at(1)[2].label);
    }
}

TEST(CatalogJson, NestingIsCountedPerValue)
{
    // The root is level 1: 64 levels read as JSON, a value on level 65 does not.
    auto nested = [](int levels, const char* inner) {
        // The root object takes level 1, so levels - 1 brackets reach the level asked for and
        // inner starts on the next one. With 63 there are 62 brackets on levels 2 to 63, and inner
        // stands on level 64.
        return "{" MODULE_HEAD R"(,"forms":[],"named":)" + std::string(levels - 1, '[') + inner +
               std::string(levels - 1, ']') + "}";
    };
    Engine::Catalog catalog;
    std::string error;
    EXPECT_FALSE(Engine::CatalogJson::Parse(nested(63, "[]"), catalog, error));
    // This complaint is about what named holds, so the JSON itself was read: the empty array on
    // level 64 is still allowed.
    EXPECT_EQ("named[0]: must be an object", error);
    // The 1 inside the array on level 64 is on level 65; a plain number counts as a level just
    // like an array.
    EXPECT_FALSE(Engine::CatalogJson::Parse(nested(63, "[1]"), catalog, error));
    EXPECT_NE(std::string::npos, error.find("levels of nesting")) << error;
    EXPECT_FALSE(Engine::CatalogJson::Parse(nested(64, "[]"), catalog, error));
    EXPECT_NE(std::string::npos, error.find("levels of nesting")) << error;
}

TEST(CatalogJson, ExplicitIdsPlaceFormsAndFields)
{
    // Both lists are written in reverse, so the order in the result can only come from the ids:
    // NYA with 1 goes before NYB with 2.
    const Engine::Catalog catalog = ParseOk(R"({"module":"NY","version":"2016-12-01 3","forms":[
        {"name":"NYB","id":2,"fields":[{"name":"B","kind":"text","id":2},{"name":"A","kind":"amount","id":1}]},
        {"name":"NYA","id":1}]})");
    ASSERT_EQ(2u, catalog.forms.size());
    EXPECT_EQ("NYA", catalog.forms[0].name);
    EXPECT_EQ("NYB", catalog.forms[1].name);
    EXPECT_EQ("A", catalog.forms[1].fields[0].name);
    EXPECT_FALSE(catalog.isFederal);
}

// One refused text. The name becomes part of the test's name, so GoogleTest allows letters, digits
// and underscores in it, and no name twice.
struct BadCatalogue {
    const char* name;
    const char* json;
    const char* expected;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const BadCatalogue& row, std::ostream* os) { *os << row.name; }

class CatalogJsonRefuses : public testing::TestWithParam<BadCatalogue> {};

TEST_P(CatalogJsonRefuses, WithAClearMessage)
{
    Engine::Catalog catalog;
    std::string error;
    EXPECT_FALSE(Engine::CatalogJson::Parse(GetParam().json, catalog, error));
    EXPECT_NE(std::string::npos, error.find(GetParam().expected)) << error;
}

TEST(CatalogJson, DeepNestingIsRefusedNotThrown)
{
    struct Case {
        const char* name;
        std::string json;
    };
    // The first two texts are never closed, yet the message must be about depth: the limit has to
    // stop the reading before the end of the text is reached. The third closes all its brackets.
    const Case cases[] = {
        {"1,000 open brackets", std::string(1000, '[')},
        {"100,000 open brackets", std::string(100000, '[')},
        {"deep inside the forms", R"({"module":"FEDERAL","version":"12/01/2016 1.0","forms":)" +
                                      std::string(1000, '[') + std::string(1000, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Catalog catalog;
        std::string error;
        // Starts as true so that a throw, which skips the assignment, also fails the check below.
        bool parsed = true;
        EXPECT_NO_THROW(parsed = Engine::CatalogJson::Parse(c.json, catalog, error));
        EXPECT_FALSE(parsed);
        EXPECT_EQ(0u, error.find("not valid JSON: ")) << error;
        EXPECT_NE(std::string::npos, error.find("levels of nesting")) << error;
    }
}

// Some rows turn on a detail. In FirstUnknownByName the members come as zz, aa, Ab, but Ab is
// reported, being first by character code. FormTwice shows that USA and usa clash. In RowsOverlap
// F has two rows from id 1 and so takes 1 and 2, which leaves G's id 2 used twice.
// WholeNumberPast64Bits and FlagsPast32Bits are one above the largest signed 64-bit and unsigned
// 32-bit values. The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogJsonRefuses,
    testing::Values(
        BadCatalogue{"NotJson", "{ module: FEDERAL", "not valid JSON"},
        BadCatalogue{"DuplicateKey", R"({"module":"FEDERAL","module":"CA","version":"1/1/2016 1","forms":[]})",
                     "not valid JSON"},
        BadCatalogue{"DuplicateKeyDeep",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"US_A"},{"name":"USB","fields":[{"name":"F","kind":"text","label":"a","label":"b"}]}]})",
                     "duplicate key \"label\""},
        BadCatalogue{"Comment", "{" MODULE_HEAD R"(,"forms":[]} // the federal module)", "not valid JSON"},
        BadCatalogue{"TwoValues", "{" MODULE_HEAD R"(,"forms":[]} {})", "not valid JSON"},
        BadCatalogue{"Empty", "", "not valid JSON"},
        BadCatalogue{"NumberPastDouble", "{" MODULE_HEAD R"(,"forms":[],"title":1.8e308})", "not valid JSON"},
        BadCatalogue{"WholeNumberPast64Bits", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","id":9223372036854775808}]})",
                     "\"id\" must be a whole number"},
        BadCatalogue{"FlagsPast32Bits",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"text","flags":4294967296}]}]})",
                     "\"flags\" takes names or non-negative numbers"},
        BadCatalogue{"RealRows", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"text","rows":1.5}]}]})",
                     "\"rows\" must be a whole number"},
        BadCatalogue{"FirstUnknownByName", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","zz":1,"aa":2,"Ab":3}]})",
                     "unknown member \"Ab\""},
        BadCatalogue{"NoModule", R"({"version":"12/01/2016 1.0","forms":[]})", "\"module\" is required"},
        BadCatalogue{"LongModuleName", R"({"module":"California","version":"12/01/2016 1.0","forms":[]})",
                     "two-letter"},
        BadCatalogue{"OneWordVersion", R"({"module":"FEDERAL","version":"2016","forms":[]})", "two words"},
        BadCatalogue{"VersionWithoutDate", R"({"module":"FEDERAL","version":"first 1.0","forms":[]})", "a date"},
        BadCatalogue{"StateClaimsFederal", R"({"module":"CA","isFederal":true,"version":"1/1/2016 1","forms":[]})",
                     "isFederal"},
        BadCatalogue{"MisspeltMember", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","maxcopies":2}]})",
                     "unknown member \"maxcopies\""},
        BadCatalogue{"FormTwice", "{" MODULE_HEAD R"(,"forms":[{"name":"USA"},{"name":"usa"}]})", "used twice"},
        BadCatalogue{"UnderscoreInName", "{" MODULE_HEAD R"(,"forms":[{"name":"US_A"}]})", "may not contain"},
        BadCatalogue{"UnknownKind", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"amout"}]}]})",
                     "unknown kind \"amout\""},
        BadCatalogue{"FieldIdGap",
                     "{" MODULE_HEAD
                     R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"text","id":1},{"name":"G","kind":"text","id":3}]}]})",
                     "ids must run"},
        BadCatalogue{"RowsOverlap",
                     "{" MODULE_HEAD
                     R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"text","id":1,"rows":2},{"name":"G","kind":"text","id":2},{"name":"H","kind":"text","id":3}]}]})",
                     "used twice"},
        BadCatalogue{"ListWithoutItems", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"list"}]}]})",
                     "needs items"},
        BadCatalogue{"ItemsFromOnAText",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"text","itemsFrom":{"form":"USA","field":"F"}}]}]})",
                     "only a dynamic list"},
        BadCatalogue{"ItemsFromUnknownForm",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"dynamiclist","itemsFrom":{"form":"USB","field":"F"}}]}]})",
                     "USB"},
        BadCatalogue{"ItemsFromUnknownField",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"dynamiclist","itemsFrom":{"form":"USA","field":"G"}}]}]})",
                     "no field \"G\""},
        BadCatalogue{"GroupOnAmount",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"amount","group":1}]}]})",
                     "check group"},
        BadCatalogue{"BadAmountDefault",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","fields":[{"name":"F","kind":"amount","default":"12x"}]}]})",
                     "amount"},
        BadCatalogue{"ParentMissing", "{" MODULE_HEAD R"(,"forms":[{"name":"USA","parents":[{"form":"USNope"}]}]})",
                     "no form \"USNope\""},
        BadCatalogue{"FederalParentsInFederal",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA","federalParents":[{"form":"USB"}]}]})", "state modules"},
        BadCatalogue{"NamedFieldMissing",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USA"}],"named":[{"name":"N","form":"USA","field":"F"}]})",
                     "no field \"F\""},
        BadCatalogue{"NamedFormTaken",
                     "{" MODULE_HEAD R"(,"forms":[{"name":"USNamedValues"}],"named":[{"name":"N","kind":"integer"}]})",
                     "taken"},
        BadCatalogue{"PrintCommandForm", "{" MODULE_HEAD R"(,"forms":[],"printCommands":{"P":["USX"]}})",
                     "no form \"USX\""},
        BadCatalogue{"FormsNotArray", "{" MODULE_HEAD R"(,"forms":{}})", "forms: must be an array"}),
    [](const testing::TestParamInfo<BadCatalogue>& param) { return std::string(param.param.name); });

}  // namespace
