#include "modules/product/FAQLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

class FAQLinksTest : public testing::Test {
protected:
    void SetUp() override { FAQLinks::ClearLinks(); }
    void TearDown() override
    {
        FAQLinks::ClearLinks();
        FAQLinks::SetResourceReader(nullptr);
    }
    static std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (const auto& record : FAQLinks::GetLinks())
            keys.push_back(record.key + "=" + record.text);
        return keys;
    }
};

TEST_F(FAQLinksTest, RecordsAreSortedByKeyAndEqualKeysKeepLoadOrder)
{
    TestSupport::LogCapture log;
    FAQLinks::loadFAQDefaultLinksText(R"({"faqlinks":[{"version":3,"links":[
        {"description":"Year #TAXYEAR# and #TAXYEAR#","faqid":"7","prepfinal":["K2","K1"]},
        {"description":"Other","faqid":"8","preppreview":["K0"],"prepfinal":["K1"]},
        {"faqid":"9","prepfinal":["K3"]},
        {"description":"No keys","faqid":"10","prepfinal":null}
    ]}]})");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"K1=Year 2016 and 2016|7", "K1=Other|8", "K2=Year 2016 and 2016|7",
                                                "K3=Other|8"}))
        << "a link without description keeps the text before it";
    EXPECT_EQ(FAQLinks::FindLinkText("K1"), "Year 2016 and 2016|7");
    EXPECT_EQ(FAQLinks::FindLinkText("K0"), "") << "only prepfinal keys are read";
    EXPECT_EQ(FAQLinks::FindLinkText("k1"), "") << "keys are case-sensitive";
    EXPECT_TRUE(log.Contains(
        1, "FAQLinks::loadFAQDefaultLinks() - Successfully loaded version 3 of FAQDefaultLinks.txt"))
        << log.Dump();
}

TEST_F(FAQLinksTest, FirstLinkWithoutDescriptionGivesEmptyText)
{
    FAQLinks::loadFAQDefaultLinksText(
        R"({"faqlinks":[{"version":1,"links":[{"description":"","faqid":"1","prepfinal":["A","B"]}]}]})");
    ASSERT_EQ(FAQLinks::GetLinks().size(), 2u);
    EXPECT_EQ(FAQLinks::FindLinkText("A"), "");
}

TEST_F(FAQLinksTest, ParseErrorLogsBothLinesAndLeavesTheTableEmpty)
{
    TestSupport::LogCapture log;
    FAQLinks::loadFAQDefaultLinksText("{\"faqlinks\": [");
    EXPECT_TRUE(FAQLinks::GetLinks().empty());
    EXPECT_TRUE(log.Contains(2, "JSON parse error in FAQDefaultLinks.txt: ")) << log.Dump();
    EXPECT_TRUE(log.Contains(1, "Successfully loaded version  of FAQDefaultLinks.txt")) << log.Dump();
}

TEST_F(FAQLinksTest, WrongKindOfMemberStopsTheLoadButKeepsEarlierRecords)
{
    TestSupport::LogCapture log;
    FAQLinks::loadFAQDefaultLinksText(R"({"faqlinks":[{"version":2,"links":[
        {"description":"Good","faqid":"1","prepfinal":["A"]},
        {"description":{"not":"text"},"faqid":"2","prepfinal":["B"]}
    ]}]})");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"A=Good|1"}));
    EXPECT_TRUE(log.Contains(2, "FAQLinks::loadFAQDefaultLinks() - Unable to load version 2 FAQDefaultLinks.txt."))
        << log.Dump();
}

TEST_F(FAQLinksTest, ResourceReaderSuppliesTheText)
{
    FAQLinks::loadFAQDefaultLinks();
    EXPECT_TRUE(FAQLinks::GetLinks().empty()) << "no resource: an empty text";
    FAQLinks::SetResourceReader([] {
        return std::string(R"({"faqlinks":[{"version":1,"links":[{"description":"D","faqid":"5","prepfinal":["X"]}]}]})");
    });
    FAQLinks::loadFAQDefaultLinks();
    EXPECT_EQ(FAQLinks::FindLinkText("X"), "D|5");
}

}  // namespace
