#include "taxmodules/engine/CatalogJson.h"

#include <gtest/gtest.h>

#include <string>

#include "modules/interface/ModuleConstants.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;

Engine::Catalog ParseOk(const std::string& text)
{
    Engine::Catalog catalog;
    std::string error;
    EXPECT_TRUE(Engine::CatalogJson::Parse(text, catalog, error)) << error;
    return catalog;
}

const Engine::CatalogForm& Form(const Engine::Catalog& catalog, const std::string& name)
{
    for (const auto& form : catalog.forms)
        if (form.name == name)
            return form;
    ADD_FAILURE() << "no form " << name;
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
    EXPECT_EQ(1, Form(catalog, "W2").printSequence.at(PrintSet::DocumentsReceived));
    EXPECT_EQ(1, named.printSequence.at(PrintSet::Hidden));
    EXPECT_EQ(0u, Form(catalog, "USStmt").printSequence.size());
}

TEST(CatalogJson, WrittenCatalogueReadsBackTheSame)
{
    for (const char* fixture : {"federal_v1.json", "federal_v2.json", "state_ca.json"}) {
        const Engine::Catalog first = ParseOk(EngineTest::ReadFile(EngineTest::DataPath(fixture)));
        const std::string written = Engine::CatalogJson::Write(first);
        const Engine::Catalog second = ParseOk(written);
        EXPECT_EQ(written, Engine::CatalogJson::Write(second)) << fixture;
    }
}

TEST(CatalogJson, ExplicitIdsPlaceFormsAndFields)
{
    const Engine::Catalog catalog = ParseOk(R"({"module":"NY","version":"2016-12-01 3","forms":[
        {"name":"NYB","id":2,"fields":[{"name":"B","kind":"text","id":2},{"name":"A","kind":"amount","id":1}]},
        {"name":"NYA","id":1}]})");
    ASSERT_EQ(2u, catalog.forms.size());
    EXPECT_EQ("NYA", catalog.forms[0].name);
    EXPECT_EQ("NYB", catalog.forms[1].name);
    EXPECT_EQ("A", catalog.forms[1].fields[0].name);
    EXPECT_FALSE(catalog.isFederal);
}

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
        bool parsed = true;
        EXPECT_NO_THROW(parsed = Engine::CatalogJson::Parse(c.json, catalog, error));
        EXPECT_FALSE(parsed);
        EXPECT_EQ(0u, error.find("not valid JSON: ")) << error;
        EXPECT_NE(std::string::npos, error.find("levels of nesting")) << error;
    }
}

#define MODULE_HEAD R"("module":"FEDERAL","version":"12/01/2016 1.0")"

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogJsonRefuses,
    testing::Values(
        BadCatalogue{"NotJson", "{ module: FEDERAL", "not valid JSON"},
        BadCatalogue{"DuplicateKey", R"({"module":"FEDERAL","module":"CA","version":"1/1/2016 1","forms":[]})",
                     "not valid JSON"},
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
