// The product feature model: which editions include which features.

#include <gtest/gtest.h>

#include <string>

#include "modules/product/ProductFeatures.h"

namespace {

constexpr const char* kModel = R"({"editions":[
    {"edition":3,"features":["BrightPath","EFILE"]},
    {"edition":10,"features":["EFILE"]},
    {"edition":"x","features":["SKIPPED"]},
    {"edition":11,"features":"not a list"},
    {"edition":12,"features":["OK", 7]}]})";

TEST(ProductFeatures, EachEditionIncludesTheFeaturesItLists)
{
    Tax::ProductFeatures model;
    ASSERT_TRUE(model.Load(kModel));
    const struct {
        const char* feature;
        int edition;
        bool business;
        bool included;
    } cases[] = {
        {"BRIGHTPATH", 3, false, true},  {"brightpath", 3, false, true},  {"BRIGHTPATH", 10, false, false},
        {"EFILE", 10, false, true},      {"EFILE", 4, false, false},      {"SKIPPED", 0, false, false},
        {"OK", 12, false, true},         {"BRIGHTPATH", 10, true, true},  {"ANYTHING", 99, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.included, model.isFeatureInEdition(c.feature, c.edition, c.business))
            << c.feature << " in " << c.edition << (c.business ? " (business)" : "");
    EXPECT_TRUE(model.Knows("efile"));
    EXPECT_FALSE(model.Knows("SKIPPED")) << "an entry without an edition number";
    EXPECT_FALSE(model.Knows("NEVERLISTED"));
}

TEST(ProductFeatures, AnythingButAModelLeavesItEmpty)
{
    for (const std::string& text : {std::string("not json"), std::string("[]"), std::string(R"({"editions":3})"),
                                   std::string(Tax::ProductFeatures::kMaxBytes + 1, ' ')}) {
        Tax::ProductFeatures model;
        ASSERT_TRUE(model.Load(kModel));
        EXPECT_FALSE(model.Load(text)) << text.substr(0, 20);
        EXPECT_TRUE(model.Empty());
        EXPECT_FALSE(model.Lists("EFILE", 10));
    }
}

}  // namespace
