#include "modules/features/FeatureNames.h"

#include <gtest/gtest.h>

#include <span>

#include "modules/features/DisabledFeatures.h"
#include "modules/features/DisabledFeaturesLoader.h"

namespace {

namespace FN = Tax::FeatureName;

const Tax::xstring* const kConsulted[] = {
    &FN::ADDSTATE, &FN::AMENDEDQNA, &FN::CGREPORT, &FN::CSVIMPORT, &FN::DEPRREPORT, &FN::DONASST, &FN::EFILE,
    &FN::ESTIMATEDPAYMENTSREPORT, &FN::FAFSA, &FN::FEDERALEXTENSIONQNA, &FN::FEDREFUNDSTATUS, &FN::CS, &FN::JTSEP,
    &FN::K1EXPORT, &FN::K1IMPORT, &FN::NATAVG, &FN::OFX, &FN::PREVIEWFORMPRINTING, &FN::PRINTBLANKFORMS,
    &FN::PRINTCUSTOMREPORT, &FN::PRINTFEDEFINSTRUCTIONS, &FN::PRINTSTATEEFINSTRUCTIONS, &FN::PROFESSIONALREPORTS,
    &FN::PROGRAMHELP, &FN::DEDAZOVIRUVEVE, &FN::PYCOMP, &FN::RELEASENOTES, &FN::RESTARTQNA, &FN::TAXCALC, &FN::LK,
    &FN::VPS, &FN::W2IMPORT};
const Tax::xstring* const kDocumentOnly[] = {&FN::ABTESTING, &FN::DEVICEOCR, &FN::FIXMYRETURN, &FN::IMAGEATTACH,
                                             &FN::LE, &FN::LOGEVERYTHING, &FN::PDFIMPORT, &FN::PYIMPORT,
                                             &FN::STPLANNER, &FN::STOCKASST, &FN::VIDEO};

const std::span<const Tax::xstring* const> kGroups[] = {kConsulted, kDocumentOnly};

TEST(FeatureNames, TextsAreUpperCaseLettersAndDigits)
{
    std::size_t count = 0;
    for (std::span<const Tax::xstring* const> group : kGroups)
        for (const Tax::xstring* name : group) {
            ++count;
            ASSERT_FALSE(name->IsEmpty());
            for (char c : *name)
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << *name;
        }
    EXPECT_EQ(43u, count);
}

// A name switched off in one return type's document is on for the others,
// and every name a table does not list is on, the W-2 import excepted.
TEST(FeatureNames, OnlyTheListedNameIsOffAndOnlyForItsType)
{
    FeatureSwitchTables tables;
    ParseDisabledFeatures(tables[3], R"({"disabledFeatures":[{"features":[{"feature":"JtSep","stopFeature":true}]}]})",
                          "1065");
    DisabledFeatures features(&tables);
    for (int type = 1; type <= 6; ++type) {
        features.setReturnType(type);
        for (std::span<const Tax::xstring* const> group : kGroups)
            for (const Tax::xstring* name : group) {
                const bool off = *name == FN::W2IMPORT || (type == 4 && *name == FN::JTSEP);
                EXPECT_EQ(off, features.isFeatureDisabled(*name)) << *name << " type " << type;
            }
    }
}

}  // namespace
