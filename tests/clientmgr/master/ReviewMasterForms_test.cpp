// Review Master Forms over a local master file: which forms of the
// installed types need a look, the page's data frame, the "do not show
// again" box, and the posts that open the master forms sheet or close.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/master/ReviewMasterForms.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using MasterPrefs::CReviewMasterForms;

// Stands in for the program around the page. Its sets are the answers and its vector and counter
// the record, so a test steers the page by editing them. Stored forms are keyed by return type and
// form name together, so a letter stored for the 1065 says nothing about the 1040's.
class Services : public MasterPrefs::IReviewMasterFormsServices {
public:
    bool IsInstalled(int returnType) override { return installed.count(returnType) != 0; }
    bool MasterFormExists(const std::string& form, int returnType) override
    {
        return stored.count({returnType, form}) != 0;
    }
    bool OpenSheet(int returnType, int page) override
    {
        // The request is noted before the answer is given, so a sheet that refuses to open still
        // counts as asked for.
        opened.emplace_back(returnType, page);
        return sheetAnswer;
    }
    void RefreshViews() override { ++refreshed; }

    // Type 1 is the 1040; a test about the S corporation (2) or the 1065 (4) replaces this set
    // first.
    std::set<int> installed = {1};
    std::set<std::pair<int, std::string>> stored;
    std::vector<std::pair<int, int>> opened;
    bool sheetAnswer = true;
    int refreshed = 0;
};

class ReviewMasterFormsTest : public PrepDataTest::SignedInFolder {
protected:
    // Opens the store anew on each call, so it sees what was saved and not what a page object
    // holds. For a type without saved flags the caller gets the defaults, as the getter's answer
    // is not checked.
    static Tax::MasterFormsFlags Flags(int returnType)
    {
        Tax::MasterFormsFlags flags;
        Tax::CreateMasterFormsMan(1, "ReviewMasterFormsTest", false)->GetMasterFormsFlags(returnType, flags);
        return flags;
    }
    static void SaveFlags(int returnType, const Tax::MasterFormsFlags& flags)
    {
        // A failed ASSERT in a helper ends the helper, not the calling test, which would run on
        // with the old flags.
        ASSERT_TRUE(Tax::CreateMasterFormsMan(2, "ReviewMasterFormsTest", false)->SaveMasterFormsFlags(returnType, flags));
    }
    void StoreAll(int returnType)
    {
        // The order is that of the page's form index: charge by form is 0 and the K-1 letter 3, as
        // the opened pairs further down show.
        for (const char* form : {"USWPREPMASTERCBF", "USWPREPMASTERINV", "USWPREPMASTERLET", "USWPREPMASTERK1LET"})
            services.stored.insert({returnType, form});
    }

    Services services;
};

TEST_F(ReviewMasterFormsTest, OnlyThe1040InstalledAndNothingStored)
{
    CReviewMasterForms review(services);
    EXPECT_TRUE(review.needsReview());
    const Html::DataFrameFields frame = review.writeDataForm();
    // The whole map is compared, so a row too many fails as well. Form rows are expected for the
    // installed type alone, and with no flags saved the default warnings make each missing form
    // ask for review.
    const Html::DataFrameFields expected = {
        {"embedded", "0"},
        {"Exists_990", "0"},
        {"Exists_1040", "1"},
        {"Exists_1041", "0"},
        {"Exists_1065", "0"},
        {"Exists_1120", "0"},
        {"Exists_1120S", "0"},
        {"FormExists_1040_BillingInvoice", "0"},
        {"FormExists_1040_ChargeByForm", "0"},
        {"FormExists_1040_InstructionLetter", "0"},
        {"FormReview_1040_BillingInvoice", "1"},
        {"FormReview_1040_ChargeByForm", "1"},
        {"FormReview_1040_InstructionLetter", "1"},
    };
    EXPECT_EQ(frame, expected) << "a 1040 has no K-1 letter";
}

TEST_F(ReviewMasterFormsTest, WhatNeedsReview)
{
    // A stored form needs review when it was imported, a missing one when its warning is on. The
    // first row has its warnings on and still needs nothing, because the forms are there and were
    // not imported.
    const struct {
        const char* name;
        bool imported;
        bool stored;
        bool warningsOn;
        bool needed;
    } cases[] = {
        {"stored, not imported", false, true, true, false},
        {"stored and imported", true, true, true, true},
        {"missing, warnings off", false, false, false, false},
        {"missing", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.installed = {4};
        // The rows share one services object; without this the "missing" rows would still find the
        // forms stored by the first two.
        services.stored.clear();
        if (c.stored) StoreAll(4);
        Tax::MasterFormsFlags flags;
        flags.ImportMasterForms = c.imported;
        flags.MasterChargeByFormWarning = flags.MasterBillingInvoiceWarning = flags.MasterInstructionLetterWarning =
            flags.MasterScheduleK1LetterWarning = c.warningsOn;
        SaveFlags(4, flags);
        CReviewMasterForms review(services);
        EXPECT_EQ(review.needsReview(), c.needed);
        // Index 3 is the K-1 letter, a form the 1065 has and the 1040 lacks, so this also covers
        // the form not shared by both types.
        EXPECT_EQ(review.StateOf(4).needsReview[3], c.needed) << "the 1065's partner letter";
    }
}

TEST_F(ReviewMasterFormsTest, DoNotShowAgainClearsOnlyWhatNeededReviewForEveryType)
{
    services.installed = {1, 2};
    StoreAll(2);
    // Type 2 now has four stored and imported forms, all needing review. Type 1 has its charge by
    // form stored without an import, which needs none, and two missing forms, which do. One submit
    // must tell these apart.
    services.stored.insert({1, "USWPREPMASTERCBF"});
    Tax::MasterFormsFlags imported;
    imported.ImportMasterForms = true;
    SaveFlags(2, imported);
    CReviewMasterForms review(services);
    Html::DataFrameFields out;
    // The box and the close travel in one post: the flags have to be saved although the page goes
    // away, which is what the false answer means.
    EXPECT_FALSE(review.onSubmit({{"doNotShowAgainSelection", "TRUE"}, {"submitType", "close"}}, out));

    const Tax::MasterFormsFlags sCorp = Flags(2);
    // This mark is set for the type whose imported forms were dismissed; type 1, where missing
    // forms were dismissed, stays without it.
    EXPECT_TRUE(sCorp.ReviewMasterForms);
    EXPECT_FALSE(sCorp.MasterChargeByFormWarning);
    EXPECT_FALSE(sCorp.MasterScheduleK1LetterWarning);
    const Tax::MasterFormsFlags individual = Flags(1);
    EXPECT_TRUE(individual.MasterChargeByFormWarning) << "stored and not imported: it keeps its warning";
    EXPECT_FALSE(individual.MasterBillingInvoiceWarning);
    EXPECT_FALSE(individual.ReviewMasterForms);
    // A second page over the same services starts from the saved flags, so this shows that the
    // dismissal lasts beyond the page that took it.
    EXPECT_FALSE(CReviewMasterForms(services).needsReview());
}

TEST_F(ReviewMasterFormsTest, PostsOpenTheSheetOrClose)
{
    const struct {
        const char* name;
        HtmlBrowser::PostedFields posted;
        // Expected sheets as return type and form index: 4 and 3 are the 1065 and its K-1 letter.
        std::vector<std::pair<int, int>> opened;
        bool stays;
    } cases[] = {
        {"the 1065's partner letter",
         {{"submitType", "showMasterForm"}, {"formSelection", "ScheduleK1Letter"}, {"productTypeSelection", "1065"}},
         {{4, 3}},
         true},
        {"unknown texts are the 1040's charge by form",
         {{"submitType", "showMasterForm"}, {"formSelection", "Other"}, {"productTypeSelection", "2042"}},
         {{1, 0}},
         true},
        {"without a type nothing opens", {{"submitType", "showMasterForm"}, {"formSelection", "BillingInvoice"}}, {}, true},
        {"close", {{"submitType", "close"}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened list is emptied for each row, while the refresh counter runs on to the total
        // checked after the loop.
        services.opened.clear();
        CReviewMasterForms review(services);
        Html::DataFrameFields out;
        EXPECT_EQ(review.onSubmit(c.posted, out), c.stays);
        EXPECT_EQ(services.opened, c.opened);
        if (c.stays) {
            EXPECT_EQ(out.at("Exists_1040"), "1") << "the data frame is read again";
        }
    }
    // Two of the four rows open a sheet, which accounts for the two refreshes; the post without a
    // type and the close add none.
    EXPECT_EQ(services.refreshed, 2);
}

}  // namespace
