#include "modules/features/DisabledFeatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/strings/StrHelpers.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "tests/modules/features/FakeModule.h"
#include "tests/support/LogCapture.h"

namespace {

using FakeModules::FakeModule;

// A switch set over tables of its own, with a federal module (and optionally
// a CA module) held in memory.
class DisabledFeaturesTest : public ::testing::Test {
protected:
    DisabledFeaturesTest() : federal("FEDERAL", "12/01/2016 1.0", true), features(&tables)
    {
        features.SetModuleLookup([this](const char* name) -> IFormManager* {
            const std::string wanted = AsciiUpper(name);
            if (wanted == "FEDERAL")
                return federal.Manager();
            if (state && wanted == state->name)
                return state->Manager();
            return nullptr;
        });
    }

    // Parses the document into the 1040 table and selects it.
    void Use1040(const std::string& document)
    {
        ParseDisabledFeatures(tables[0], document, "1040");
        features.setReturnType(1);
    }

    FeatureSwitchTables tables;
    FakeModule federal;
    std::unique_ptr<FakeModule> state;
    DisabledFeatures features;
};

TEST_F(DisabledFeaturesTest, NoTableSelectedSwitchesNothingOff)
{
    ParseDisabledFeatures(tables[0], R"({"disabledFeatures":[{"final":true,"features":[
        {"feature":"EFILE","stopFeature":true,"stopView":true,"stopPrint":true,"stopEfile":true,
         "disabledForms":["USF8888"],"efileAndPrintingCheck":[{"check":"USF8888.AMOUNT","reasonText":"R"}]}]}]})",
                          "1040");
    federal.AddForm("USF8888", {"AMOUNT"});
    federal.AddCopy("USF8888", {{"AMOUNT", "5"}});

    for (int type : {-1, 0, 7, 42}) {
        SCOPED_TRACE(type);
        features.setReturnType(1);
        features.setReturnType(type);
        EXPECT_EQ(nullptr, features.GetCurrentTable());
        EXPECT_FALSE(features.isFeatureDisabled("W2IMPORT"));
        EXPECT_FALSE(features.isFeatureDisabled("EFILE"));
        EXPECT_TRUE(features.isFeatureEnabled("EFILE"));
        EXPECT_FALSE(features.isFormDisabled("USF8888"));
        EXPECT_TRUE(features.isFormEnabled("USF8888"));
        EXPECT_FALSE(features.isFormPrintDisabled("USF8888"));
        EXPECT_TRUE(features.isFormPrintEnabled("USF8888"));
        EXPECT_FALSE(features.isFinal());
        EXPECT_FALSE(features.isEfileBlocked());
        EXPECT_FALSE(features.isPrintBlocked());
        EXPECT_EQ("", features.getEfileStopReasons());
        EXPECT_EQ("", features.getPrintStopReasons());
        EXPECT_EQ("", features.getPrintStopSummary());
    }
    features.setReturnType(1);
    EXPECT_TRUE(features.isFinal());
    EXPECT_TRUE(features.isEfileBlocked());
}

TEST_F(DisabledFeaturesTest, W2ImportIsOffOnceATypeIsSelectedInTheExactSpellingOnly)
{
    EXPECT_FALSE(features.isFeatureDisabled("W2IMPORT"));
    for (int type = 1; type <= 6; ++type) {
        features.setReturnType(type);
        EXPECT_TRUE(features.isFeatureDisabled("W2IMPORT")) << type;
        // The lower-case spelling is looked up like any other name.
        EXPECT_FALSE(features.isFeatureDisabled("w2import")) << type;
    }
    ParseDisabledFeatures(tables[1], R"({"disabledFeatures":[{"features":[{"feature":"W2Import","stopFeature":true}]}]})",
                          "1120S");
    features.setReturnType(2);
    EXPECT_TRUE(features.isFeatureDisabled("w2import"));
    // A document cannot switch the W-2 import back on.
    ParseDisabledFeatures(tables[2], R"({"disabledFeatures":[{"features":[{"feature":"W2IMPORT","stopFeature":false}]}]})",
                          "1120");
    features.setReturnType(3);
    EXPECT_TRUE(features.isFeatureDisabled("W2IMPORT"));

    // The document's own word, which the interview's W-2 pages follow.
    EXPECT_FALSE(features.isSwitchedOffByDocument("W2IMPORT"));
    features.setReturnType(2);
    EXPECT_TRUE(features.isSwitchedOffByDocument("W2IMPORT"));
    features.setReturnType(1);
    EXPECT_FALSE(features.isSwitchedOffByDocument("W2IMPORT"));
    features.setReturnType(0);
    EXPECT_FALSE(features.isSwitchedOffByDocument("W2IMPORT"));
}

TEST_F(DisabledFeaturesTest, FeatureNamesMatchInAnyLetterCaseAndPerReturnType)
{
    Use1040(R"({"disabledFeatures":[{"features":[{"feature":"efile","stopFeature":true},
                                                  {"feature":"K1EXPORT","stopFeature":false}]}]})");
    for (const char* name : {"EFILE", "efile", "EFile"})
        EXPECT_TRUE(features.isFeatureDisabled(name)) << name;
    EXPECT_FALSE(features.isFeatureDisabled("K1EXPORT"));
    EXPECT_FALSE(features.isFeatureDisabled("PYCOMP"));
    EXPECT_FALSE(features.isFeatureEnabled("EFILE"));

    features.setReturnType(5);
    EXPECT_FALSE(features.isFeatureDisabled("EFILE"));
}

TEST_F(DisabledFeaturesTest, LaterSetsOverwriteFinalAndVersion)
{
    Use1040(R"({"disabledFeatures":[{"version":3,"final":true},{"features":[]}]})");
    EXPECT_FALSE(features.isFinal());
    EXPECT_EQ(0, tables[0].version);

    ParseDisabledFeatures(tables[1], R"({"disabledFeatures":[{"version":3},{"version":7,"final":true}]})", "1120S");
    features.setReturnType(2);
    EXPECT_TRUE(features.isFinal());
    EXPECT_EQ(7, tables[1].version);
}

TEST_F(DisabledFeaturesTest, ALaterOccurrenceSetsEveryFlagAndKeepsAllChecks)
{
    Use1040(R"({"disabledFeatures":[
        {"features":[{"feature":"CGREPORT","stopFeature":true,"stopEfile":true,
                      "efileAndPrintingCheck":[{"check":"usf8949.gain","reasonText":"first"}]}]},
        {"features":[{"feature":"cgreport",
                      "efileAndPrintingCheck":[{"check":"USF8949.LOSS","reasonField":"usf8949.why","reasonText":"Second"}]}]}]})");
    EXPECT_FALSE(features.isFeatureDisabled("CGREPORT"));
    const FeatureSwitch& entry = tables[0].features.at("CGREPORT");
    EXPECT_FALSE(entry.stopEfile);
    ASSERT_EQ(2u, entry.checks.size());
    EXPECT_EQ("USF8949.GAIN", entry.checks[0].check);
    EXPECT_EQ("first", entry.checks[0].reasonText);
    EXPECT_EQ("USF8949.LOSS", entry.checks[1].check);
    EXPECT_EQ("USF8949.WHY", entry.checks[1].reasonField);
    EXPECT_EQ("Second", entry.checks[1].reasonText);
}

TEST_F(DisabledFeaturesTest, FormListsFollowTheFlagsOfEachOccurrence)
{
    Use1040(R"({"disabledFeatures":[{"features":[
        {"feature":"A","stopPrint":true,"stopView":false,"disabledForms":["usf8606","USF8606"]},
        {"feature":"B","stopView":true,"disabledForms":["UsF5695"]},
        {"feature":"C","disabledForms":["USF1116"]},
        {"feature":"C","stopView":null,"stopPrint":0,"disabledForms":["USF1116"]}]}]})");

    struct Case {
        const char* form;
        bool noView;
        bool noPrint;
    };
    const Case cases[] = {
        {"USF8606", false, true}, {"usf8606", false, true}, {"Usf8606", false, true},
        {"USF5695", true, false}, {"usf5695", true, false}, {"USF1116", false, false},
        {"USW2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.noView, features.isFormDisabled(c.form));
        EXPECT_EQ(!c.noView, features.isFormEnabled(c.form));
        EXPECT_EQ(c.noPrint, features.isFormPrintDisabled(c.form));
        EXPECT_EQ(!c.noPrint, features.isFormPrintEnabled(c.form));
    }
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"USF8606"}), tables[0].noPrintForms);
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"USF5695"}), tables[0].noViewForms);
    // Each occurrence keeps its forms once.
    EXPECT_EQ((Tax::xarray<Tax::xstring>{"USF1116", "USF1116"}), tables[0].features.at("C").forms);
}

TEST_F(DisabledFeaturesTest, FilingIsBlockedOnlyWhenACheckedFieldHoldsAValue)
{
    federal.AddForm("USF8888", {"AMOUNT"});
    Use1040(R"({"disabledFeatures":[{"features":[{"feature":"SPLIT","stopEfile":true,
        "efileAndPrintingCheck":[{"check":"USF8888.AMOUNT","reasonText":"Form 8888 is not final."}]}]}]})");

    EXPECT_FALSE(features.isEfileBlocked());
    federal.AddCopy("USF8888");
    federal.AddCopy("USF8888", {{"AMOUNT", ""}});
    EXPECT_FALSE(features.isEfileBlocked());
    EXPECT_EQ("", features.getEfileStopReasons());

    federal.AddCopy("USF8888", {{"AMOUNT", "100"}});
    EXPECT_TRUE(features.isEfileBlocked());
    EXPECT_FALSE(features.isPrintBlocked());
    EXPECT_EQ("<qr-list type=\"bullet\">Form 8888 is not final.</qr-list>", features.getEfileStopReasons());
    EXPECT_EQ("", features.getPrintStopReasons());
}

TEST_F(DisabledFeaturesTest, ReasonsAreListedOncePerFeatureAndComeFromFieldsWhenNotWritten)
{
    federal.AddForm("USF8888", {"AMOUNT", "NOTE"});
    federal.AddForm("USF5695", {"CREDIT"});
    federal.AddCopy("USF8888", {{"AMOUNT", "1"}, {"NOTE", "Split refunds wait for an update."}});
    federal.AddCopy("USF5695", {{"CREDIT", "2"}});
    Use1040(R"({"disabledFeatures":[{"features":[
        {"feature":"B","stopPrint":true,"efileAndPrintingCheck":[
            {"check":"USF8888.AMOUNT","reasonText":"Same"},
            {"check":"USF5695.CREDIT","reasonText":"Same"},
            {"check":"USF5695.CREDIT","reasonText":"Sam"},
            {"check":"USF8888.AMOUNT","reasonField":"usf8888.note"},
            {"check":"USF8888.AMOUNT","reasonField":"USF8888.MISSING"},
            {"check":"USF9999.NOFORM","reasonText":"never"}]},
        {"feature":"A","stopPrint":true,"efileAndPrintingCheck":[{"check":"USF5695.CREDIT","reasonText":"Same"}]}]}]})");

    const Tax::xstring item = "<qr-list type=\"bullet\">";
    const Tax::xstring end = "</qr-list>";
    // Feature A comes first in name order; within B "Same" is kept once, "Sam"
    // is contained in it, and the reason field that does not exist gives
    // nothing.
    EXPECT_EQ(item + "Same" + end + item + "Same" + end + item + "Split refunds wait for an update." + end,
              features.getPrintStopReasons());
    EXPECT_TRUE(features.isPrintBlocked());
    EXPECT_EQ("Fed - Same,} Fed - Same,} Fed - Split refunds wait for an update.,", features.getPrintStopSummary());
}

TEST_F(DisabledFeaturesTest, PrintStopSummaryOfOneReasonAndOfNone)
{
    federal.AddForm("USF8888", {"AMOUNT"});
    Use1040(R"({"disabledFeatures":[{"features":[{"feature":"X","stopPrint":true,
        "efileAndPrintingCheck":[{"check":"USF8888.AMOUNT","reasonText":"R"}]}]}]})");
    EXPECT_EQ("", features.getPrintStopSummary());
    federal.AddCopy("USF8888", {{"AMOUNT", "1"}});
    EXPECT_EQ("Fed - R,", features.getPrintStopSummary());
}

TEST_F(DisabledFeaturesTest, ReasonFieldOfAStateFormIsReadFromThatState)
{
    state = std::make_unique<FakeModule>("CA", "12/01/2016 1.0", false);
    state->AddForm("CA540", {"WHY"});
    state->AddCopy("CA540", {{"WHY", "California forms are not final."}});
    federal.AddForm("USF8888", {"AMOUNT"});
    federal.AddCopy("USF8888", {{"AMOUNT", "1"}});
    Use1040(R"({"disabledFeatures":[{"features":[{"feature":"X","stopEfile":true,
        "efileAndPrintingCheck":[{"check":"USF8888.AMOUNT","reasonField":"CA540.WHY"},
                                 {"check":"CA540.WHY","reasonText":"state checks never apply"}]}]}]})");
    EXPECT_EQ("<qr-list type=\"bullet\">California forms are not final.</qr-list>", features.getEfileStopReasons());
}

TEST_F(DisabledFeaturesTest, WithoutModulesNoCheckApplies)
{
    DisabledFeatures bare(&tables);
    ParseDisabledFeatures(tables[0], R"({"disabledFeatures":[{"features":[{"feature":"X","stopEfile":true,
        "efileAndPrintingCheck":[{"check":"USF8888.AMOUNT","reasonText":"R"}]}]}]})", "1040");
    bare.setReturnType(1);
    EXPECT_FALSE(bare.isEfileBlocked());
    EXPECT_EQ("", bare.getEfileStopReasons());
}

TEST_F(DisabledFeaturesTest, NoticeAndStopTest)
{
    const Tax::xstring notice = features.GetNotFinalizedText();
    EXPECT_EQ(0, notice.Find("This section has not been finalized at this time."));
    EXPECT_NE(-1, notice.Find("Quorin recommends you return to this section prior to completion"));
    EXPECT_EQ(notice, features.GetFormMessage());
    EXPECT_FALSE(features.isStopped());
    features.setReturnType(1);
    EXPECT_FALSE(features.isStopped());
}

// --- the document parser ---

TEST(ParseDisabledFeatures, TextThatIsNotJsonLogsOneLineAndLeavesTheTableEmpty)
{
    TestSupport::LogCapture log;
    FeatureSwitchTable table;
    ParseDisabledFeatures(table, "these features are switched off", "1065");
    ASSERT_EQ(1u, log.lines().size()) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(2, log.lines()[0].level);
    EXPECT_EQ(0u, log.lines()[0].text.find("JSON parse error for 1065disabled features: ")) << log.lines()[0].text;
    EXPECT_TRUE(table.features.empty());
    EXPECT_FALSE(table.final);
}

TEST(ParseDisabledFeatures, EmptyTextChangesNothingAndLogsNothing)
{
    TestSupport::LogCapture log;
    FeatureSwitchTable table;
    table.version = 4;
    ParseDisabledFeatures(table, "", "1040");
    EXPECT_EQ(4, table.version);
    EXPECT_TRUE(log.lines().empty());
}

TEST(ParseDisabledFeatures, MembersOfAnotherShapeAreSkippedNotThrown)
{
    struct Case {
        const char* name;
        const char* document;
    };
    const Case cases[] = {
        {"root array", R"([1,2,3])"},
        {"sets object", R"({"disabledFeatures":{"features":[]}})"},
        {"set text", R"({"disabledFeatures":["x"]})"},
        {"features text", R"({"disabledFeatures":[{"features":"EFILE"}]})"},
        {"flag text", R"({"disabledFeatures":[{"features":[{"feature":"EFILE","stopFeature":"yes"}]}]})"},
        {"forms object", R"({"disabledFeatures":[{"features":[{"feature":"EFILE","disabledForms":{"a":1}}]}]})"},
        {"check text", R"({"disabledFeatures":[{"features":[{"feature":"EFILE","efileAndPrintingCheck":["x"]}]}]})"},
        {"version text", R"({"disabledFeatures":[{"version":"two","final":"no"}]})"},
        {"feature number", R"({"disabledFeatures":[{"features":[{"feature":12,"stopFeature":1}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureSwitchTable table;
        EXPECT_NO_THROW(ParseDisabledFeatures(table, c.document, "1040"));
    }
}

TEST(ParseDisabledFeatures, DeepNestingIsLoggedNotThrown)
{
    struct Case {
        const char* name;
        std::string document;
    };
    const Case cases[] = {
        {"1,000 open brackets", std::string(1000, '[')},
        {"100,000 open brackets", std::string(100000, '[')},
        {"deep inside a feature",
         R"({"disabledFeatures":[{"version":9,"features":[{"feature":"EFILE","disabledForms":)" +
             std::string(1000, '[')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        FeatureSwitchTable table;
        table.version = 4;
        EXPECT_NO_THROW(ParseDisabledFeatures(table, c.document, "1040"));
        ASSERT_EQ(1u, log.lines().size()) << ::testing::PrintToString(log.texts());
        EXPECT_TRUE(log.Contains(2, "JSON parse error for 1040disabled features: ")) << log.Dump();
        EXPECT_TRUE(log.Contains("levels of nesting")) << log.Dump();
        EXPECT_EQ(4, table.version) << "nothing of a refused document is used";
        EXPECT_TRUE(table.features.empty());
    }
}

TEST(ParseDisabledFeatures, CutDocumentKeepsWhatWasReadBeforeTheError)
{
    TestSupport::LogCapture log;
    FeatureSwitchTable table;
    ParseDisabledFeatures(table, R"({"disabledFeatures":[{"final":true,"features":[{"feature":"EFILE","stopFeature":true}]}]
                                     trailing garbage)",
                          "1040");
    EXPECT_TRUE(log.Contains(2, "JSON parse error for 1040disabled features: "));
    // Whatever the reader built stays usable.
    EXPECT_NO_THROW((void)table.features.size());
}

TEST(FedRuleLibraryName, OnePerReturnType)
{
    const char* expected[] = {"1040_FEDRULE.so", "1120S_FEDRULE.so", "1120_FEDRULE.so",
                              "1065_FEDRULE.so", "1041_FEDRULE.so", "990_FEDRULE.so"};
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(expected[type - 1], GetFedRuleLibraryName(type)) << type;
    EXPECT_EQ("", GetFedRuleLibraryName(0));
    EXPECT_EQ("", GetFedRuleLibraryName(7));
}

}  // namespace
