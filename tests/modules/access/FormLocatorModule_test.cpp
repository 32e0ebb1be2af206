// The locator and the access layer against the real stand-in 1040 federal
// module, loaded by the real host from a temporary program folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/services/AppServices.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleAccess.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own program folder, store, application object and host, with the federal
// module loaded and reset. Tests reach the module through FormLocator and ModuleAccess, or
// directly through the two pointers that SetUp fills in.
class FederalModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path modules = QUORIN_MODULE_DIR;
        const char* files[] = {"1040_FEDRULE.so", "1040_FEDPAGES.so", "1040_FEDERAL.DAT"};
        // The files are checked before anything is loaded. A skip in SetUp keeps the test body
        // from running, but TearDown still runs, so it has to cope with a host that has loaded
        // nothing.
        for (const char* name : files) {
            if (!fs::exists(modules / name))
                GTEST_SKIP() << "stand-in module file missing: " << (modules / name);
        }
        folder = TestSupport::MakeTempDir("program");
        for (const char* name : files)
            fs::copy_file(modules / name, folder / name);
        // The host loads from the program folder, so the folder must be set before LoadFederal.
        platform::SetProgramDirectory(folder.string());

        // The store and the application object are connected before the load, and the host and the
        // application object each get a pointer to the other.
        host.SetDataManager(&store);
        app.SetModuleManager(&host);
        host.SetAppObject(&app);
        ASSERT_EQ(1, host.LoadFederal(Tax::ReturnType::Form1040, ""));
        federal = host.GetFederalModule();
        ASSERT_NE(nullptr, federal);
        ASSERT_EQ(1, federal->ResetForReturn());
        forms = federal->GetFormManager();
        // A copy is added just where the reset left none, so a form that already has one does not
        // end up with two and position 1 stays the copy the tests read.
        for (const char* form : {"USF1040", "USWTPINFO"}) {
            if (forms->GetCopyCount(forms->GetFormId(form)) == 0) {
                ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr));
            }
        }
    }

    void TearDown() override
    {
        // The modules are unloaded while the store, the application object and the program folder
        // they were loaded with are still in place; the folder setting is cleared afterwards so
        // that it does not leak into the next test.
        host.UnloadAll();
        platform::SetProgramDirectory("");
    }

    ICalcForm* AddW2()
    {
        return forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr);
    }

    std::int64_t Amount(const char* form, const char* field)
    {
        // Reads row 0 of the copy at position 1, in cents. A missing field gives -1, so it cannot
        // be mistaken for a line whose amount is 0.
        ICalcField* f = FormLocator(&host, form, 1, true).GetField(field, 0);
        return f != nullptr ? f->GetAmount() : -1;
    }

    fs::path folder;
    Tax::DesktopDataManager store;
    CTaxAppObject app;
    // Declared after the store and the application object, so it is destroyed before them; it
    // holds pointers to both.
    CTaxModuleManager host;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
};

TEST_F(FederalModuleTest, WagesWrittenOnTwoW2CopiesReachTheFederalTotals)
{
    ASSERT_NE(nullptr, AddW2());
    ASSERT_NE(nullptr, AddW2());

    FormLocator first(&host, "USDW2", 1, true);
    // The form name is given in lower case on purpose: it must find the same form as the
    // upper-case name, while position 2 picks the other copy.
    FormLocator second(&host, "usdw2", 2, true);
    ASSERT_NE(nullptr, first.GetForm());
    ASSERT_NE(nullptr, second.GetForm());
    ASSERT_NE(first.GetForm(), second.GetForm());
    first.SetText("EmpName", 0, "Acme Widgets");
    first.SetText("Wages", 0, "30000");
    first.SetText("FedWH", 0, "3100");
    second.SetText("Wages", 0, "12500.00");
    second.SetText("FedWH", 0, "1400");

    // The values read back from the copies as entered.
    EXPECT_TRUE(first.HasValue("Wages", 0));
    // Text is entered in dollars and amounts come back in cents, so "30000" reads as 3000000.
    EXPECT_EQ(3000000, first.GetField("Wages", 0)->GetAmount());
    EXPECT_EQ("Acme Widgets", first.GetText("EmpName", 0));
    EXPECT_TRUE(first.GetForm()->HasFlag(CalcModule::CopyFlag::UserModified));
    EXPECT_TRUE(first.GetField("Wages", 0)->HasFlag(CalcModule::FieldFlag::UserModified));

    // The module recalculated the return on each commit.
    EXPECT_EQ(4250000, Amount("USF1040", "Wages"));
    EXPECT_EQ(4250000, federal->GetNamedAmount("AGI"));
    EXPECT_EQ(450000, Amount("USF1040", "FedWH"));
    EXPECT_EQ(1, ModuleAccess::GetReturnFormKind(host));
    // The W-2 values were entered without asking for an override, so they count as the user's
    // changes to the copies but not as overridden fields.
    EXPECT_EQ(0, ModuleAccess::HasOverriddenFields(*federal));
    EXPECT_EQ(1, ModuleAccess::HasFormCopyFlagged(*federal, "USDW2"));
}

TEST_F(FederalModuleTest, OverridingACalculatedLineIsMarkedAndFound)
{
    ASSERT_NE(nullptr, AddW2());
    FormLocator(&host, "USDW2", 1, true).SetText("Wages", 0, "20000");

    FormLocator form1040(&host, "USF1040", 1, true);
    ICalcField* wages = form1040.GetField("Wages", 0);
    ASSERT_NE(nullptr, wages);
    // This must hold for the rest of the test to mean anything, because the override mark is set
    // just on calculated fields.
    ASSERT_TRUE(wages->HasFlag(CalcModule::FieldFlag::Calculated));

    // The last argument asks for the override. The typed 25000 must then stand at 2500000 cents,
    // although the W-2 wages would give 2000000.
    form1040.SetText("Wages", 0, "25000", true);
    EXPECT_TRUE(wages->HasFlag(CalcModule::FieldFlag::Overridden));
    EXPECT_EQ(2500000, wages->GetAmount());
    EXPECT_EQ(1, ModuleAccess::HasOverriddenFields(*federal));
}

TEST_F(FederalModuleTest, CheckBoxesSetAndClear)
{
    ASSERT_NE(nullptr, AddW2());
    FormLocator w2(&host, "USDW2", 1, true);
    // For a check box, having a value means being ticked, so clearing it must make HasValue false
    // again and not leave an entered "no" behind.
    w2.SetCheck("Spouse", 0, true);
    EXPECT_TRUE(w2.HasValue("Spouse", 0));
    w2.SetCheck("Spouse", 0, false);
    EXPECT_FALSE(w2.HasValue("Spouse", 0));
}

}  // namespace
