// The feature switches as the real federal libraries carry them.

#include <gtest/gtest.h>

#include "modules/features/DisabledFeatures.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/features/FeatureNames.h"
#include "platform/core/Folders.h"
#include "tests/modules/e2e/RealModuleHost.h"

namespace {

using EndToEnd::Files1040;
using EndToEnd::Files1120S;
using EndToEnd::RealModuleHost;

TEST(FeatureSwitchesOfTheModules, TheSwitchDocumentOfEachTypeAnswersForThatType)
{
    std::vector<std::string> files = Files1040(false);
    const std::vector<std::string> business = Files1120S();
    files.insert(files.end(), business.begin(), business.end());
    RealModuleHost r(1, files);
    ASSERT_TRUE(r.Loaded());
    // Once at start-up, before the first type is selected; this test owns
    // the program-wide tables.
    FeatureSwitchTables tables;
    LoadDisabledFeatures(tables);
    DisabledFeatures features(&tables);
    features.SetOwner(&r.host);
    features.SetModuleLookup([&r](const char* name) -> IFormManager* {
        CTaxModule* module = r.host.FindModule(name);
        return module != nullptr ? module->GetFormManager() : nullptr;
    });

    features.setReturnType(1);
    EXPECT_TRUE(features.isFeatureDisabled(Tax::FeatureName::FAFSA));
    EXPECT_TRUE(features.isFeatureDisabled(Tax::FeatureName::W2IMPORT));
    EXPECT_FALSE(features.isFeatureDisabled(Tax::FeatureName::EFILE));
    EXPECT_TRUE(features.isFinal());
    EXPECT_TRUE(features.isFormDisabled("usf1040ss"));
    EXPECT_TRUE(features.isFormPrintDisabled("USF1040SS"));

    // Filing is stopped only once the return uses Form 1040-SS.
    ASSERT_EQ(1, r.host.InitModuleForms());
    EXPECT_FALSE(features.isEfileBlocked());
    EXPECT_FALSE(features.isPrintBlocked());
    ASSERT_EQ(1, r.AddFederalCopy("USF1040SS"));
    EXPECT_FALSE(features.isEfileBlocked());
    r.Enter("USF1040SS", 1, "Print1040SS", "X");
    EXPECT_TRUE(features.isEfileBlocked());
    EXPECT_TRUE(features.isPrintBlocked());
    EXPECT_EQ("<qr-list type=\"bullet\">Form 1040-SS is not final for 2016 and cannot be filed or printed "
              "yet.</qr-list>",
              features.getEfileStopReasons());
    EXPECT_EQ("Fed - Form 1040-SS is not final for 2016 and cannot be filed or printed yet.,",
              features.getPrintStopSummary());

    // The 1120S document switches nothing off.
    features.setReturnType(2);
    EXPECT_FALSE(features.isFeatureDisabled(Tax::FeatureName::FAFSA));
    EXPECT_FALSE(features.isFormDisabled("USF1040SS"));
    EXPECT_TRUE(features.isFinal());
    // Types whose library is not installed here: nothing but the W-2 import.
    features.setReturnType(4);
    EXPECT_FALSE(features.isFinal());
    EXPECT_FALSE(features.isFeatureDisabled(Tax::FeatureName::FAFSA));
    EXPECT_TRUE(features.isFeatureDisabled(Tax::FeatureName::W2IMPORT));
}

TEST(FeatureSwitchesOfTheModules, TheHostSelectsTheTableOfTheTypeItLoads)
{
    RealModuleHost r(1, Files1040(false));
    DisabledFeatures* features = r.host.GetDisabledFeatures();
    ASSERT_NE(nullptr, features);
    EXPECT_EQ(&r.host, features->GetOwner());
    EXPECT_EQ(&ProgramFeatureSwitchTables()[0], features->GetCurrentTable());
    EXPECT_TRUE(features->isFeatureDisabled(Tax::FeatureName::W2IMPORT));
}

}  // namespace
