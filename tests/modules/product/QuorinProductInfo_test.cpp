#include "modules/product/QuorinProductInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/services/AppServices.h"
#include "modules/product/FAQLinks.h"
#include "tests/modules/interface/ModuleMocks.h"

namespace {

using testing::_;
using testing::NiceMock;
using testing::Return;
using testing::StrCaseEq;
using Tax::xstring;

// A federal module with the two forms the 1040NR and 1040-SS tests read:
// USWRESIDENCY (id 7, field F1040NR id 3) and USF1040SS (id 9, field
// Print1040SS id 4), each with copy number 1.
class FederalStub {
public:
    FederalStub()
    {
        ON_CALL(forms, GetFormId(_)).WillByDefault(Return(0));
        ON_CALL(forms, GetFormId(StrCaseEq("USWRESIDENCY"))).WillByDefault(Return(7));
        ON_CALL(forms, GetFormId(StrCaseEq("USF1040SS"))).WillByDefault(Return(9));
        ON_CALL(forms, GetFormCopy(7, 1)).WillByDefault(Return(&residency));
        ON_CALL(forms, GetFormCopy(9, 1)).WillByDefault(Return(&ss));
        ON_CALL(forms, GetFieldId(7, StrCaseEq("F1040NR"), 0)).WillByDefault(Return(3));
        ON_CALL(forms, GetFieldId(9, StrCaseEq("Print1040SS"), 0)).WillByDefault(Return(4));
        ON_CALL(residency, GetField(3)).WillByDefault(Return(&nrField));
        ON_CALL(ss, GetField(4)).WillByDefault(Return(&ssField));
        SetValues(0, 0);
    }
    void SetValues(int nr, int print1040ss)
    {
        ON_CALL(nrField, HasValue()).WillByDefault(Return(nr));
        ON_CALL(ssField, HasValue()).WillByDefault(Return(print1040ss));
    }

    NiceMock<ModuleMocks::MockFormManager> forms;
    NiceMock<ModuleMocks::MockCalcForm> residency;
    NiceMock<ModuleMocks::MockCalcForm> ss;
    NiceMock<ModuleMocks::MockCalcField> nrField;
    NiceMock<ModuleMocks::MockCalcField> ssField;
};

class QuorinProductInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteSourceCode("", "");
        info.setModuleManager(nullptr, [this] { return federalLoaded ? &federal.forms : nullptr; });
    }
    static void WriteSourceCode(const std::string& user, const std::string& machine)
    {
        Tax::AppServices().WriteProfileString("SETTINGS", "SOURCE_CODE", user, false);
        Tax::AppServices().WriteProfileString("SETTINGS", "SOURCE_CODE", machine, true);
    }

    FederalStub federal;
    bool federalLoaded = true;
    Tax::QuorinProductInfo info;
};

TEST_F(QuorinProductInfoTest, IsThePreparerProduct)
{
    EXPECT_TRUE(info.isPreparer());
    EXPECT_EQ(info.getProductCode(), 100);
    EXPECT_TRUE(info.isProductRange100());
    EXPECT_EQ(info.getEdition(), 12);
}

TEST_F(QuorinProductInfoTest, SourceCodeComesFromTheUserSettingThenTheMachineSetting)
{
    info.setSourceCode("START");
    WriteSourceCode("USER", "MACHINE");
    // Clearing the type keeps what the object holds.
    info.setReturnType(0);
    EXPECT_EQ(info.getSourceCode(), "START");
    info.setReturnType(1);
    EXPECT_EQ(info.getSourceCode(), "USER");
    WriteSourceCode("", "MACHINE2");
    info.setReturnType(2);
    EXPECT_EQ(info.getSourceCode(), "MACHINE2");
    EXPECT_EQ(info.readSourceCodeSetting(), "MACHINE2");
}

TEST_F(QuorinProductInfoTest, SetSourceCodeSavesInBothStores)
{
    info.setSourceCode("SRC42");
    EXPECT_EQ(info.getSourceCode(), "SRC42");
    EXPECT_EQ(Tax::AppServices().GetProfileString("SETTINGS", "SOURCE_CODE", {}, false), "SRC42");
    EXPECT_EQ(Tax::AppServices().GetProfileString("SETTINGS", "SOURCE_CODE", {}, true), "SRC42");
}

TEST_F(QuorinProductInfoTest, DisplayNameAndVariantTests)
{
    struct Case {
        const char* name;
        int type;
        int nr;
        int ss;
        bool loaded;
        const char* display;
    };
    const Case cases[] = {
        {"plain 1040", 1, 0, 0, true, "1040"},
        {"1040NR", 1, 1, 0, true, "1040NR"},
        {"1040-SS wins over NR", 1, 1, 1, true, "1040-SS"},
        {"1040-SS", 1, 0, 1, true, "1040-SS"},
        {"no federal module", 1, 1, 1, false, "1040"},
        {"business return never asks", 2, 1, 1, true, "1120S"},
        {"exempt organisation", 6, 0, 0, true, "990"},
    };
    for (const Case& c : cases) {
        federal.SetValues(c.nr, c.ss);
        federalLoaded = c.loaded;
        info.setReturnType(c.type);
        EXPECT_EQ(info.getProductDisplayName(), c.display) << c.name;
        EXPECT_EQ(info.is1040NR(), c.type == 1 && c.loaded && c.nr > 0) << c.name;
        EXPECT_EQ(info.is1040SS(), c.type == 1 && c.loaded && c.ss > 0) << c.name;
    }
}

TEST_F(QuorinProductInfoTest, MissingFormOrCopyOrFieldAnswersFalse)
{
    federal.SetValues(1, 1);
    info.setReturnType(1);
    ON_CALL(federal.forms, GetFormCopy(7, 1)).WillByDefault(Return(nullptr));
    EXPECT_FALSE(info.is1040NR());
    ON_CALL(federal.forms, GetFieldId(9, StrCaseEq("Print1040SS"), 0)).WillByDefault(Return(0));
    EXPECT_FALSE(info.is1040SS());
}

class HelpTopicsTest : public QuorinProductInfoTest {
protected:
    void SetUp() override
    {
        QuorinProductInfoTest::SetUp();
        FAQLinks::ClearLinks();
        FAQLinks::loadFAQDefaultLinksText(R"({"faqlinks":[{"version":1,"links":[
            {"description":"","faqid":"0","prepfinal":["HELP1041_STEP1_TOPIC3"]},
            {"description":"First 1041","faqid":"11","prepfinal":["HELP1041_STEP1_TOPIC1"]},
            {"description":"Second 1041","faqid":"12","prepfinal":["HELP1041_STEP1_TOPIC2"]},
            {"description":"Business four","faqid":"40","prepfinal":["HELPBUSINESS_STEP4_TOPIC2"]},
            {"description":"Trust six","faqid":"60","prepfinal":["HELP1041_STEP6_TOPIC1"]},
            {"description":"Business six","faqid":"61","prepfinal":["HELPBUSINESS_STEP6_TOPIC1"]},
            {"description":"Individual four","faqid":"41","prepfinal":["HELP1040_STEP4_TOPIC3"]}
        ]}]})");
    }
    void TearDown() override { FAQLinks::ClearLinks(); }

    std::vector<std::string> Topics(int type, int step)
    {
        info.setReturnType(type);
        const auto& topics = info.getDefaultHelpTopics(step);
        return {topics.begin(), topics.end()};
    }
};

TEST_F(HelpTopicsTest, KeysFollowStepAndType)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Topics(5, 1), (V{"First 1041|11", "Second 1041|12"})) << "an empty text adds nothing";
    EXPECT_EQ(Topics(4, 4), (V{"Business four|40"}));
    EXPECT_EQ(Topics(1, 4), (V{"Individual four|41"}));
    EXPECT_EQ(Topics(5, 6), (V{"Trust six|60"}));
    EXPECT_EQ(Topics(6, 6), (V{"Business six|61"}));
    EXPECT_EQ(Topics(2, 6), (V{"Business six|61"}));
    EXPECT_EQ(Topics(5, 8), V{});
    EXPECT_EQ(Topics(5, 0), V{});
    EXPECT_EQ(Topics(0, 4), V{});
    EXPECT_EQ(Topics(0, 1), V{});
}

TEST_F(HelpTopicsTest, ListIsRebuiltOnEveryCall)
{
    EXPECT_EQ(Topics(5, 1).size(), 2u);
    EXPECT_TRUE(Topics(5, 8).empty());
}

}  // namespace
