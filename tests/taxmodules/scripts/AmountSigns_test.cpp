// Every amount the user types into a stand-in catalogue's form says whether
// it can be negative: a minimum, or a label that names a figure that can be
// below zero (a gain or loss, a net, an adjustment, an income). W-2 boxes
// 3 to 12 once took negative amounts while box 1 refused them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <json/json.h>

#include "foundation/strings/StrHelpers.h"

namespace {

namespace fs = std::filesystem;

// Signed figures whose label does not say so.
const std::set<std::string> kSignedByName = {
    "1040_FEDERAL USWOTHINC Amount",         // an other-income line may be a loss
    "1040_FEDERAL USSCHD TOTSTA",            // Schedule D's totals are gains or losses
    "1040_FEDERAL USSCHD TOTSTB",
    "1040_FEDERAL USSCHD TOTSTC",
    "1040_FEDERAL USSCHD TOTSTNC",
    "1040_FEDERAL USSCHD TOTLTA",
    "1040_FEDERAL USSCHD TOTLTB",
    "1040_FEDERAL USSCHD TOTLTC",
    "1040_FEDERAL USSCHD TOTLTNC",
    "1041_FEDERAL USF1041 RentsRoyalties",   // line 5 takes partnership and estate losses
    "1065_FEDERAL USWK1SPECALLO Amount",     // a special allocation of a loss
    // A sale's figures stay as the broker's file, the 1099-B download or the
    // stock assistant give them (a short sale's proceeds, a correction).
    "1040_FEDERAL USDCapGain SALES",
    "1040_FEDERAL USDCapGain BASIS",
    "1040_FEDERAL USDCapGain AccMktDisc",
    "1040_FEDERAL USDCapGain WH",
    "1040_FEDERAL USDCapGain OFXWashSaleLossDisallowed",
    "1040_FEDERAL USDCapGain STWh",
    "1040_FEDERAL USDCapGain CSVSales",
    "1040_FEDERAL USDCapGain CSVBasis",
    "1040_FEDERAL USDCapGain CSVFedWH",
};

bool LabelSaysSigned(std::string label)
{
    AsciiMakeLower(label);
    for (const char* word : {"gain", "loss", "net ", "(net)", "adjust", "income", "revenue", "net assets",
                             "capital account", "negative"})
        if (label.find(word) != std::string::npos) return true;
    return false;
}

bool Has(const Json::Value& flags, const char* flag)
{
    for (const Json::Value& each : flags)
        if (each.isString() && each.asString() == flag) return true;
    return false;
}

TEST(CatalogAmounts, EveryTypedAmountThatCannotBeNegativeHasItsMinimum)
{
    std::ostringstream missing;
    int catalogs = 0;
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(CATALOG_DIR)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".json" || file.find("_features") != std::string::npos ||
            file.find('_') == std::string::npos)
            continue;
        std::ifstream in(entry.path());
        Json::Value catalog;
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &catalog, &errors)) << file << ": " << errors;
        ++catalogs;
        const std::string module = entry.path().stem().string();
        for (const Json::Value& form : catalog["forms"]) {
            for (const Json::Value& field : form["fields"]) {
                if (field["kind"].asString() != "amount" || Has(field["flags"], "calculated")) continue;
                ++checked;
                if (field.isMember("min")) continue;
                const std::string name = module + " " + form["name"].asString() + " " + field["name"].asString();
                if (LabelSaysSigned(field["label"].asString()) || kSignedByName.count(name) != 0) continue;
                missing << "\n  " << name << " (" << field["label"].asString() << ")";
            }
        }
    }
    EXPECT_GE(catalogs, 10);
    EXPECT_GT(checked, 500);
    EXPECT_EQ(missing.str(), "") << "typed amounts that take a negative without a word";
}

}  // namespace
