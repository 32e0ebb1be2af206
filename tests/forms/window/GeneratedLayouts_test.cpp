// The layouts the generator writes into the stand-in modules' data files:
// every form of every module has one, each walks to its end, its items run
// 1..n in tab order and name fields of the form; the hand-made layouts use
// every record type between them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "forms/window/FormLayout.h"
#include "store/keyedfile/StaticDataManager.h"
#include "taxmodules/engine/CatalogJson.h"

namespace {

namespace fs = std::filesystem;
using FormLayout::RecordType;

const char* const kDataFiles[] = {"1040_FEDERAL.DAT", "1040_CA.DAT", "1040_NY.DAT",   "1040_FL.DAT",
                                  "1041_FEDERAL.DAT", "1065_FEDERAL.DAT", "1120_FEDERAL.DAT", "1120S_FEDERAL.DAT",
                                  "1120S_CA.DAT",     "990_FEDERAL.DAT"};

struct ModuleLayouts {
    Engine::Catalog catalog;
    std::map<std::string, std::vector<unsigned char>> blobs;
};

ModuleLayouts Load(const char* file)
{
    ModuleLayouts out;
    const std::string path = (fs::path(QUORIN_MODULE_DIR) / file).string();
    std::string error;
    EXPECT_TRUE(Engine::CatalogJson::ReadDataFile(path, out.catalog, error)) << file << ": " << error;
    Tax::StaticDataManager data;
    EXPECT_EQ(1, data.Open(path.c_str())) << file;
    for (const Engine::CatalogForm& form : out.catalog.forms) {
        const std::int32_t size = data.GetDataSize(form.name);
        std::vector<unsigned char> blob(static_cast<std::size_t>(std::max(size, 0)));
        if (size > 0) {
            EXPECT_EQ(1, data.GetData(form.name, blob.data())) << form.name;
        }
        out.blobs[form.name] = std::move(blob);
    }
    data.Close();
    return out;
}

const Engine::CatalogField* FieldNamed(const Engine::CatalogForm& form, const std::string& name)
{
    for (const Engine::CatalogField& field : form.fields)
        if (strcasecmp(field.name.c_str(), name.c_str()) == 0)
            return &field;
    return nullptr;
}

class GeneratedLayouts : public testing::TestWithParam<const char*> {};

TEST_P(GeneratedLayouts, EveryFormHasAWholeLayoutWithItemsInTabOrder)
{
    const ModuleLayouts module = Load(GetParam());
    ASSERT_FALSE(module.catalog.forms.empty());
    for (const Engine::CatalogForm& form : module.catalog.forms) {
        SCOPED_TRACE(form.name);
        const std::vector<unsigned char>& blob = module.blobs.at(form.name);
        ASSERT_FALSE(blob.empty());
        const FormLayout::Layout layout = FormLayout::Read(blob);
        EXPECT_EQ(layout.end, FormLayout::WalkEnd::Complete);
        ASSERT_FALSE(layout.records.empty());
        EXPECT_EQ(layout.records.front().type, RecordType::PageHeader);
        EXPECT_GT(layout.pageHeight, 0);
        EXPECT_EQ(layout.pageWidth, 816) << "8.5 inches at 96 units per inch";
        std::vector<int> items;
        for (const FormLayout::Record& r : layout.records) {
            EXPECT_LE(r.top + r.height, layout.pageHeight + 1) << "record at " << r.offset;
            if (!r.IsItem())
                continue;
            items.push_back(r.item);
            if (r.IsExit())
                continue;
            const Engine::CatalogField* field = FieldNamed(form, r.fieldName);
            ASSERT_NE(field, nullptr) << r.fieldName;
            EXPECT_LT(r.row, field->rows) << r.fieldName;
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i], static_cast<int>(i) + 1) << "item numbers follow the stored order";
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, GeneratedLayouts, testing::ValuesIn(kDataFiles),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

// Visible fields of automatically laid out forms are all reachable; hidden
// ones are not shown.
TEST(GeneratedLayouts, AutomaticLayoutShowsEveryVisibleFieldOnce)
{
    const ModuleLayouts module = Load("1040_FEDERAL.DAT");
    for (const char* name : {"USWTPINFO", "USD1099INT", "USWOTHINC"}) {
        SCOPED_TRACE(name);
        const Engine::CatalogForm* form = nullptr;
        for (const Engine::CatalogForm& f : module.catalog.forms)
            if (f.name == name)
                form = &f;
        ASSERT_NE(form, nullptr);
        std::multiset<std::string> shown;
        for (const FormLayout::Record& r : FormLayout::Read(module.blobs.at(name)).records)
            if (r.HasField())
                shown.insert(r.fieldName + "#" + std::to_string(r.row));
        for (const Engine::CatalogField& field : form->fields)
            for (int row = 0; row < field.rows; ++row)
                EXPECT_EQ(shown.count(field.name + "#" + std::to_string(row)), (field.flags & 8) ? 0u : 1u)
                    << field.name << " row " << row;
    }
}

TEST(GeneratedLayouts, HandMadeLayoutsUseEveryRecordType)
{
    std::set<RecordType> used;
    const ModuleLayouts federal = Load("1040_FEDERAL.DAT");
    const ModuleLayouts california = Load("1040_CA.DAT");
    for (const auto* blob : {&federal.blobs.at("USF1040"), &federal.blobs.at("USDW2"), &california.blobs.at("CA540")})
        for (const FormLayout::Record& r : FormLayout::Read(*blob).records)
            used.insert(r.type);
    for (RecordType type : {RecordType::PageHeader, RecordType::TextBlock, RecordType::DataField, RecordType::Line,
                            RecordType::OptionField, RecordType::CheckBoxField, RecordType::ComboField,
                            RecordType::Shape, RecordType::HotSpot})
        EXPECT_TRUE(used.count(type)) << static_cast<int>(type);
}

}  // namespace
