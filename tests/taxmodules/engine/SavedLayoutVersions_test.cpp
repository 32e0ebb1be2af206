// Each stand-in catalogue's saved layout is pinned to its version: a return
// saved under one layout is read as that layout whenever the version matches,
// so a layout changed under an old version makes earlier returns unreadable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/CatalogJson.h"
#include "taxmodules/engine/SavedLayout.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

struct Pinned {
    std::string version;
    std::string digest;
};

// The forms, ids and field layouts, without the version text.
std::string LayoutDigest(Engine::Catalog catalog)
{
    catalog.version.clear();
    const std::vector<unsigned char> bytes = Engine::SavedLayout::WriteModuleMap(catalog);
    std::ostringstream out;
    out << std::hex << Engine::SavedLayout::Fnv1a(bytes) << '-' << bytes.size();
    return out.str();
}

// One line a catalogue: file, tab, version, tab, digest.
std::map<std::string, Pinned> ReadPins(const std::string& path)
{
    std::map<std::string, Pinned> pins;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        if (line.empty() || line[0] == '#' || second == std::string::npos) continue;
        pins[line.substr(0, first)] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    }
    return pins;
}

// Every stand-in catalogue of forms, read, by its file name.
std::map<std::string, Engine::Catalog> StandInCatalogues()
{
    std::map<std::string, Engine::Catalog> catalogues;
    for (const auto& entry : std::filesystem::directory_iterator(STANDIN_CATALOGS)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || name.find("_features") != std::string::npos) continue;
        Engine::Catalog catalog;
        std::string error;
        EXPECT_TRUE(Engine::CatalogJson::Parse(EngineTest::ReadFile(entry.path()), catalog, error)) << name << ": " << error;
        catalogues[name] = std::move(catalog);
    }
    return catalogues;
}

TEST(StandInCatalogues, SavedLayoutChangesOnlyWithANewVersion)
{
    const std::string pinPath = EngineTest::DataPath("saved_layouts.tsv");
    const std::map<std::string, Pinned> pins = ReadPins(pinPath);
    std::map<std::string, Pinned> now;
    for (const auto& [name, catalog] : StandInCatalogues())
        now[name] = {catalog.version, LayoutDigest(catalog)};
    ASSERT_FALSE(now.empty());
    if (std::getenv("UPDATE_SAVED_LAYOUTS") != nullptr) {
        std::ofstream out(pinPath, std::ios::trunc);
        out << "# catalogue\tversion\tsaved layout; rewrite with UPDATE_SAVED_LAYOUTS=1 after giving a changed catalogue a new version\n";
        for (const auto& [name, pin] : now) out << name << '\t' << pin.version << '\t' << pin.digest << '\n';
        GTEST_SKIP() << "rewrote " << pinPath;
    }
    for (const auto& [name, pin] : now) {
        const auto old = pins.find(name);
        ASSERT_NE(old, pins.end()) << name << " is not pinned: run this test once with UPDATE_SAVED_LAYOUTS=1";
        if (old->second.version == pin.version)
            EXPECT_EQ(old->second.digest, pin.digest)
                << name << ": the saved layout changed but the version is still \"" << pin.version
                << "\"; give the catalogue a new version, then run this test with UPDATE_SAVED_LAYOUTS=1";
        else
            EXPECT_EQ(old->second.version, pin.version)
                << name << " has a new version: run this test with UPDATE_SAVED_LAYOUTS=1 to pin its layout";
    }
    for (const auto& [name, pin] : pins)
        EXPECT_TRUE(now.count(name) != 0) << name << " is pinned but gone: rewrite the pins";
}

// What the practice reads of every federal catalogue: the preparer's state
// and foreign country as choices whose values are the two-letter codes a
// return stores, and each payer link field bound by copy number to a field
// of its form.
TEST(StandInCatalogues, FederalModulesOfferThePreparersChoicesAndPayerLinks)
{
    for (const char* type : {"1040", "1041", "1065", "1120", "1120S", "990"}) {
        SCOPED_TRACE(type);
        Engine::Catalog catalog;
        std::string error;
        const std::filesystem::path file = std::filesystem::path(STANDIN_CATALOGS) / (std::string(type) + "_FEDERAL.json");
        ASSERT_TRUE(Engine::CatalogJson::Parse(EngineTest::ReadFile(file), catalog, error)) << error;
        for (const char* choice : {"PrepState", "PrepForeignCountry"}) {
            const Engine::CatalogField* field = nullptr;
            for (const Engine::CatalogForm& form : catalog.forms)
                for (const Engine::CatalogField& f : form.fields)
                    if (f.name == choice && form.name == "USNamedValues") field = &f;
            ASSERT_NE(nullptr, field) << choice;
            EXPECT_EQ(CalcModule::FieldKind::List, field->kind) << choice;
            ASSERT_GE(field->items.size(), 5u) << choice;
            for (const Engine::CatalogListItem& item : field->items)
                EXPECT_EQ(2u, item.value.size()) << choice << " " << item.text;
        }
        int links = 0;
        for (const Engine::CatalogNamed& named : catalog.named) {
            if (named.name.rfind("EIN_", 0) != 0) continue;
            ++links;
            EXPECT_TRUE(named.byNumber) << named.name;
        }
        const bool payerForms = std::string(type) == "1040" || std::string(type) == "1041";
        EXPECT_EQ(payerForms, links > 0);
    }
}

// A field whose value comes from forms it links offers them: the forms view
// opens a supporting form only from a field flagged so, and a form that hangs
// under such a field has no other way in.
TEST(StandInCatalogues, EveryLinkingFieldOffersItsSupportingForms)
{
    int linking = 0;
    for (const auto& [name, catalog] : StandInCatalogues())
        for (const Engine::CatalogForm& form : catalog.forms)
            for (const Engine::CatalogField& field : form.fields) {
                if (field.links.empty()) continue;
                ++linking;
                EXPECT_NE(field.flags & CalcModule::FieldFlag::HasSupportingForms, 0u)
                    << name << ": " << form.name << "." << field.name;
            }
    EXPECT_GT(linking, 10);
}

}  // namespace
