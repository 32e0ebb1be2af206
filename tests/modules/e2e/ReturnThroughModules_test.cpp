// A 1040 return through the real stand-in modules: entered through the form
// copy locator, calculated by the modules, saved into a return file and
// opened again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/ReturnData.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "platform/core/Prompt.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/PromptScript.h"

namespace {

using EndToEnd::Files1040;
using EndToEnd::Files1120S;
using EndToEnd::RealModuleHost;
using TestSupport::PromptScript;

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Single, two W-2s: wages 30,000 + 12,500, federal withholding 3,100 + 1,400.
void EnterTwoW2s(RealModuleHost& r)
{
    ASSERT_EQ(1, r.host.InitModuleForms());
    r.Enter("USWTPINFO", 1, "FilingStatus", "Single");
    r.Enter("USWTPINFO", 1, "TaxpayerFName", "Ann");
    r.Enter("USWTPINFO", 1, "TaxpayerLName", "Example");
    r.Enter("USWTPINFO", 1, "TaxpayerSSN", "400-00-1234");
    ASSERT_EQ(1, r.AddFederalCopy("USDW2"));
    r.Enter("USDW2", 1, "EmpName", "Acme Tools");
    r.Enter("USDW2", 1, "Wages", "30000");
    r.Enter("USDW2", 1, "FedWH", "3100");
    ASSERT_EQ(2, r.AddFederalCopy("USDW2"));
    r.Enter("USDW2", 2, "EmpName", "Bolt Works");
    r.Enter("USDW2", 2, "Wages", "12500");
    r.Enter("USDW2", 2, "FedWH", "1400");
}

// The figures of the return above, computed by hand from the 2016 rules:
//   AGI                 30,000 + 12,500                        = 42,500
//   standard deduction  single, 2016                           =  6,300
//   exemption           one personal exemption, 2016           =  4,050
//   taxable income      42,500 - 6,300 - 4,050                 = 32,150
//   tax, 2016 Tax Table, row 32,150-32,200, single column      =  4,363
//     (the schedule on the row's midpoint 32,175: 927.50 + 15% of
//     22,900 = 4,362.50, whole dollars)
//   payments            3,100 + 1,400                          =  4,500
//   refund              4,500 - 4,363                          =    137
// No earned income credit: a single filer without children and with AGI
// above 14,880 gets none.
void ExpectHandComputedFigures(RealModuleHost& r)
{
    EXPECT_EQ(4250000, r.FederalAmount("AGI"));
    EXPECT_EQ(3215000, r.FederalAmount("TaxableIncome"));
    EXPECT_EQ(436300, r.FederalAmount("TotalTax"));
    EXPECT_EQ(450000, r.FederalAmount("TotalPayments"));
    EXPECT_EQ(13700, r.FederalAmount("Refund"));
    EXPECT_EQ(0, r.FederalAmount("AmountOwed"));
    EXPECT_EQ(13700, r.FederalAmount("RefundChangeIndicator"));
}

TEST(ReturnThroughModules, TwoW2sGiveTheTaxAndRefundOfTheTaxTable)
{
    RealModuleHost r(1, Files1040(false));
    ASSERT_TRUE(r.Loaded());
    EnterTwoW2s(r);
    ExpectHandComputedFigures(r);

    // The form itself, read through the locator, carries the same lines.
    FormLocator form(&r.host, "USF1040", 1, true);
    ASSERT_NE(nullptr, form.GetField("TaxableInc", 0));
    EXPECT_NE(std::string::npos, std::string(form.GetText("TaxableInc", 0)).find("32")) << form.GetText("TaxableInc", 0);
}

TEST(ReturnThroughModules, ValuesSurviveSaveAndReopenOfTheReturnFile)
{
    std::string path;
    {
        RealModuleHost r(1, Files1040());
        ASSERT_TRUE(r.Loaded());
        path = r.CreateReturnFile("Example.qa6");
        EnterTwoW2s(r);
        r.Enter("USWPREPINFO", 1, "PrepEmail", "prep@example.com");
        ASSERT_EQ(1, r.host.AddModule("CA"));
        ASSERT_TRUE(r.SaveAndClose());
    }

    // Another run of the program: fresh modules, the file opened from disk.
    RealModuleHost r(1, Files1040());
    ASSERT_TRUE(r.Loaded());
    ASSERT_EQ(1, r.host.InitModuleForms());
    EXPECT_EQ(1, r.Open(path));

    EXPECT_EQ(2, r.host.GetFederalModule()->GetFormManager()->GetCopyCount(
                     r.host.GetFederalModule()->GetFormManager()->GetFormId("USDW2")));
    EXPECT_EQ("Bolt Works", r.Read("USDW2", 2, "EmpName"));
    // The list keeps the value of the choice: 1 is single.
    EXPECT_EQ("1", r.Read("USWTPINFO", 1, "FilingStatus"));
    ExpectHandComputedFigures(r);
    EXPECT_EQ(1, r.host.FindModule("CA")->IsActive());
    EXPECT_EQ(0, r.host.FindModule("NY")->IsActive());

    // What the save wrote that stays in the open store, and the header.
    std::int64_t refund = 0;
    ASSERT_TRUE(ReturnDataKeys::ReadAmount(r.store, "REFUNDOWE_FEDERAL", refund));
    EXPECT_EQ(13700, refund);
    Tax::xstring appData;
    r.store.GetString("APPDATA", appData);
    EXPECT_EQ("2016 PREPARER FINAL 1040 ", appData);
    Tax::xstring version;
    r.store.GetString("MODVER_CA", version);
    EXPECT_EQ("1.5", version) << "the state module's version";
    EXPECT_EQ("Example|Ann||400-00-1234|prep@example.com", r.store.GetMap().GetDescription());
    EXPECT_FALSE(r.store.KeyExists("MODDATA_FEDERAL"));
    EXPECT_FALSE(r.store.KeyExists("FORMDATA_FEDERAL_USDW2_1"));
}

TEST(ReturnThroughModules, AValueWrittenThroughTheLocatorSurvivesTheFile)
{
    std::string path;
    {
        RealModuleHost r(1, Files1040(false));
        path = r.CreateReturnFile("Locator.qa6");
        EnterTwoW2s(r);
        FormLocator(&r.host, "USDW2", 1, true).SetText("Wages", 0, "31000");
        ASSERT_TRUE(r.SaveAndClose());
    }
    RealModuleHost r(1, Files1040(false));
    ASSERT_EQ(1, r.host.InitModuleForms());
    ASSERT_EQ(1, r.Open(path));
    EXPECT_EQ(4350000, r.FederalAmount("AGI"));
    EXPECT_NE(std::string::npos, std::string(r.Read("USDW2", 1, "Wages")).find("31")) << r.Read("USDW2", 1, "Wages");
}

TEST(ReturnThroughModules, DataOfAnotherFederalVersionIsConvertedByTheModule)
{
    std::string path;
    {
        RealModuleHost r(1, Files1040(false));
        path = r.CreateReturnFile("Old.qa6");
        EnterTwoW2s(r);
        ASSERT_EQ(1, ReturnData::Save(r.host));
        // As the 11/15/2016 modules would have saved it.
        r.store.SetData("MODDATA_FEDERAL", "11/15/2016 0.9 ACTIVE");
        r.store.SetData("AppP16PtrArray", "old");
        ASSERT_EQ(1, r.store.Save());
        r.store.Close(true);
    }
    RealModuleHost r(1, Files1040(false));
    ASSERT_EQ(1, r.host.InitModuleForms());
    ASSERT_EQ(1, r.Open(path));
    EXPECT_EQ("Acme Tools", r.Read("USDW2", 1, "EmpName"));
    ExpectHandComputedFigures(r);
    EXPECT_FALSE(r.store.KeyExists("AppP16PtrArray"));
}

TEST(ReturnThroughModules, StateDataWithoutItsModuleWarnsAndTheReturnOpens)
{
    std::string path;
    {
        RealModuleHost r(1, Files1040());
        path = r.CreateReturnFile("State.qa6");
        EnterTwoW2s(r);
        ASSERT_EQ(1, r.host.AddModule("CA"));
        ASSERT_EQ(1, r.host.AddModule("NY"));
        ASSERT_TRUE(r.SaveAndClose());
    }
    // This computer has NY, and CA's library without its data file.
    std::vector<std::string> files = Files1040(false);
    files.insert(files.end(), {"1040_NYRULE.so", "1040_NY.DAT", "1040_CARULE.so"});
    RealModuleHost r(1, files);
    ASSERT_EQ(nullptr, r.host.FindModule("CA"));
    ASSERT_EQ(1, r.host.InitModuleForms());
    PromptScript prompts;
    prompts.Expect("has California state data saved in it, but you do not have the California state module "
                   "installed",
                   platform::IDOK);
    EXPECT_EQ(1, r.Open(path));
    EXPECT_EQ(1u, prompts.Prompts().size());
    ExpectHandComputedFigures(r);
    EXPECT_EQ(1, r.host.FindModule("NY")->IsActive());
}

TEST(ReturnThroughModules, AReturnOfAnotherTypeIsRefused)
{
    std::string path;
    std::string before;
    {
        RealModuleHost r(2, Files1120S());
        ASSERT_TRUE(r.Loaded());
        path = r.CreateReturnFile("Business.qs6");
        ASSERT_EQ(1, r.host.InitModuleForms());
        ASSERT_TRUE(r.SaveAndClose());
        before = FileBytes(path);
    }
    RealModuleHost r(1, Files1040(false));
    ASSERT_EQ(1, r.host.InitModuleForms());
    PromptScript prompts;
    prompts.Expect("Unable to load return data.\n\nThe file was not created by a Quorin Business 1040 product.  "
                   "An empty return will be created.",
                   platform::IDOK);
    EXPECT_EQ(1, r.Open(path));
    EXPECT_EQ(0u, prompts.Pending());
    EXPECT_EQ("Untitled", std::filesystem::path(std::string(r.store.GetPath())).filename().string());
    EXPECT_EQ(0, r.FederalAmount("AGI"));
    EXPECT_EQ(before, FileBytes(path));
}

TEST(ReturnThroughModules, DamagedFormDataFailsTheOpenAndKeepsTheFile)
{
    std::string path;
    std::string before;
    {
        RealModuleHost r(1, Files1040(false));
        path = r.CreateReturnFile("Damaged.qa6");
        EnterTwoW2s(r);
        ASSERT_EQ(1, ReturnData::Save(r.host));
        r.store.SetData("FORMDATA_FEDERAL_USDW2_2", std::vector<unsigned char>{1, 2, 3});
        ASSERT_EQ(1, r.store.Save());
        r.store.Close(true);
        before = FileBytes(path);
    }
    RealModuleHost r(1, Files1040(false));
    ASSERT_EQ(1, r.host.InitModuleForms());
    PromptScript prompts;
    prompts.Expect("Unable to load the federal data of this return. The file has not been changed.", platform::IDOK);
    EXPECT_EQ(0, r.Open(path));
    EXPECT_EQ(0, r.FederalAmount("AGI"));
    EXPECT_EQ(before, FileBytes(path));
}

}  // namespace
