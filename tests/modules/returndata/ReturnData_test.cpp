// The return-data sequences of the whole return over fake modules and a real
// return store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/dates/TaxDate.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/returndata/ReturnData.h"
#include "modules/returndata/ReturnDataViews.h"
#include "platform/core/Prompt.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/modules/returndata/FakeModuleHost.h"
#include "tests/modules/returndata/ReturnDataTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"

namespace {

using ReturnDataTest::AmountOf;
using ReturnDataTest::BlobOf;
using ReturnDataTest::FakeModuleHost;
using ReturnDataTest::KeysOf;
using ReturnDataTest::SetBlob;
using ReturnDataTest::TextOf;
using TestSupport::PromptScript;

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A federal module with a required main form, W-2s and a form without
// copies; CA and NY are loaded by the tests that want them.
class HostReturnData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The document prepares a new return before anything else.
        ASSERT_EQ(1, h.host.InitModuleForms());
        h.federal.AddForm("USF1040", {"TAX"}, 0x2);
        h.federal.AddForm("W2", {"WAGES", "EMPLOYER"});
        h.federal.AddForm("USF8888", {"AMOUNT"});
        h.ca.AddForm("CA540", {"TAX"});
        h.ny.AddForm("IT201", {"TAX"});
    }
    void TearDown() override
    {
        for (const char* key : {"ADTRACKING", "CUSTOMERID"})
            Tax::AppServices().DeleteProfileValue("SETTINGS", key);
    }

    // A return with entries on the federal module and CA (switched on).
    void FillReturn()
    {
        h.federal.AddCopy("USF1040", {{"TAX", "1200"}});
        h.federal.AddCopy("W2", {{"WAGES", "30000"}, {"EMPLOYER", "Acme"}});
        h.federal.AddCopy("W2", {{"WAGES", "12500"}, {"EMPLOYER", "Bolt"}});
        ASSERT_TRUE(h.AddState("CA"));
        h.ca.AddCopy("CA540", {{"TAX", "310"}});
    }

    FakeModuleHost h;
};

// --- saving ---

TEST_F(HostReturnData, SaveWritesEveryKeyOfTheModules)
{
    h.federal.AddCopy("USF1040", {{"TAX", "1200"}});
    for (int copy = 1; copy <= 10; ++copy)
        h.federal.AddCopy("W2", {{"WAGES", std::to_string(copy * 1000)}});
    h.federal.amounts["RefundChangeIndicator"] = 123456;
    ASSERT_TRUE(h.AddState("CA"));
    ASSERT_TRUE(h.AddState("NY"));
    h.host.FindModule("NY")->SetActive(0);
    h.ca.amounts = {{"RefundOwe", -50}, {"PropRefund", 700}};
    h.ny.amounts = {{"RefundOwe", 1}, {"PropRefund", 2}, {"PropRefund2", 3}};
    Tax::AppServices().WriteProfileString("SETTINGS", "ADTRACKING", "spring-mailing");
    // Module data keys left from before are not carried into the save.
    h.store.SetData("FORMDATA_FEDERAL_OLDFORM_1", "old");
    h.store.SetData("MODDATA_TX", "12/01/2015 1.0 ACTIVE");
    h.store.SetData("DL_FEDERAL_W2_001_WAGES_000", "details");

    ASSERT_EQ(1, ReturnData::Save(h.host));

    std::set<std::string> expected = {
        "APPDATA",           "SOURCECODE",        "ADTRACKING",         "DL_FEDERAL_W2_001_WAGES_000",
        "MODDATA_FEDERAL",   "MODVER_FEDERAL",    "REFUNDOWE_FEDERAL",  "MODMAP_FEDERAL",
        "FORMMAP_FEDERAL_USF1040", "FORMDATA_FEDERAL_USF1040_1", "FORMMAP_FEDERAL_W2",
        "MODDATA_CA",        "MODVER_CA",         "REFUNDOWE_CA",       "REFUNDOWE_CA_PROP",
        "MODMAP_CA",         "MODDATA_NY",        "MODVER_NY",          "REFUNDOWE_NY",
        "REFUNDOWE_NY_PROP", "REFUNDOWE_NY_PROP2", "MODMAP_NY"};
    for (int copy = 1; copy <= 10; ++copy)
        expected.insert("FORMDATA_FEDERAL_W2_" + std::to_string(copy));
    EXPECT_EQ(expected, KeysOf(h.store));

    EXPECT_EQ("2016 PREPARER FINAL 1040 ", TextOf(h.store, "APPDATA"));
    EXPECT_EQ("spring-mailing", TextOf(h.store, "ADTRACKING"));
    EXPECT_EQ("12/01/2016 1.0 ACTIVE", TextOf(h.store, "MODDATA_FEDERAL"));
    EXPECT_EQ("12/01/2016 1.0 ACTIVE", TextOf(h.store, "MODDATA_CA"));
    EXPECT_EQ("12/01/2016 1.0", TextOf(h.store, "MODDATA_NY"));
    EXPECT_EQ("0.0", TextOf(h.store, "MODVER_FEDERAL"));
    EXPECT_EQ(123456, AmountOf(h.store, "REFUNDOWE_FEDERAL"));
    EXPECT_EQ(-50, AmountOf(h.store, "REFUNDOWE_CA"));
    EXPECT_EQ(700, AmountOf(h.store, "REFUNDOWE_CA_PROP"));
    EXPECT_EQ(1, AmountOf(h.store, "REFUNDOWE_NY"));
    EXPECT_EQ(2, AmountOf(h.store, "REFUNDOWE_NY_PROP"));
    EXPECT_EQ(3, AmountOf(h.store, "REFUNDOWE_NY_PROP2"));
    EXPECT_EQ("MAP:12/01/2016 1.0", BlobOf(h.store, "MODMAP_FEDERAL"));
    EXPECT_EQ("FORMMAP:W2", BlobOf(h.store, "FORMMAP_FEDERAL_W2"));
    EXPECT_EQ("COPY:WAGES=10000;", BlobOf(h.store, "FORMDATA_FEDERAL_W2_10"));
    EXPECT_EQ("COPY:TAX=1200;", BlobOf(h.store, "FORMDATA_FEDERAL_USF1040_1"));
    // Values are texts with their NUL.
    EXPECT_EQ(22, h.store.GetDataSize("MODDATA_FEDERAL"));
}

TEST_F(HostReturnData, SaveWritesTheInstalledModuleVersions)
{
    std::ofstream(h.ProgramFolder() / "1040PrepModuleInfo16.ini")
        << "[VersionInfo]\n1040PREP_VERSION=16.0.7\nCA1040PREP_VERSION=16.0.2\n";
    ASSERT_TRUE(h.AddState("CA"));
    ASSERT_EQ(1, ReturnData::Save(h.host));
    EXPECT_EQ("16.0.7", TextOf(h.store, "MODVER_FEDERAL"));
    EXPECT_EQ("16.0.2", TextOf(h.store, "MODVER_CA"));
}

TEST_F(HostReturnData, SaveSetsTheHeaderDescriptionFromTheFiveNamedTexts)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> texts;
        const char* description;
    };
    const Case cases[] = {
        {"all five",
         {{"TaxpayerLName", "Smith"}, {"TaxpayerFName", "Ann"}, {"TaxpayerMName", "B"},
          {"TaxpayerSSN", "123-45-6789"}, {"PrepContactEmail", "ann@example.com"}},
         "Smith|Ann|B|123-45-6789|ann@example.com"},
        {"bars removed", {{"TaxpayerLName", "Smith|Jones"}, {"PrepContactEmail", "|a|"}}, "SmithJones||||a"},
        {"none", {}, "||||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.federal.namedTexts = c.texts;
        ASSERT_EQ(1, ReturnData::Save(h.host));
        EXPECT_EQ(c.description, h.store.GetMap().GetDescription());
    }
}

TEST_F(HostReturnData, SaveAnswers0AtTheFirstFailedWrite)
{
    ICalcForm* copy = h.federal.AddCopy("W2", {{"WAGES", "1"}});
    auto* mock = static_cast<ModuleMocks::MockCalcForm*>(copy);
    EXPECT_CALL(*mock, SaveData(::testing::_)).WillOnce(::testing::Return(0));
    EXPECT_EQ(0, ReturnData::Save(h.host));
    // What was written before stays; nothing after it was written.
    EXPECT_TRUE(h.store.KeyExists("MODDATA_FEDERAL"));
    EXPECT_FALSE(h.store.KeyExists("FORMDATA_FEDERAL_W2_1"));
}

// --- opening ---

TEST_F(HostReturnData, ValuesSurviveSaveAndReopenOfTheFile)
{
    h.CreateReturnFile();
    FillReturn();
    h.federal.amounts["RefundChangeIndicator"] = 4500;
    ASSERT_EQ(1, ReturnData::Save(h.host));
    ASSERT_TRUE(h.SaveCloseAndReopen());

    h.host.ResetAllModules();
    ASSERT_EQ(0, h.federal.CopyCount("W2"));
    ASSERT_EQ(1, ReturnData::Load(h.host));

    EXPECT_EQ("30000", h.federal.Value("W2", 1, "WAGES"));
    EXPECT_EQ("Bolt", h.federal.Value("W2", 2, "EMPLOYER"));
    EXPECT_EQ("1200", h.federal.Value("USF1040", 1, "TAX"));
    EXPECT_EQ("310", h.ca.Value("CA540", 1, "TAX"));
    EXPECT_EQ(1, h.host.FindModule("CA")->IsActive());
    EXPECT_EQ((std::vector<IFormManager*>{h.ca.Manager()}), h.federal.attached);
    EXPECT_EQ(h.federal.Manager(), h.ca.federalManager);
    EXPECT_NE(nullptr, h.host.GetRefundSnapshot());

    // The module data keys are gone from the store; the others stay.
    for (const std::string& key : KeysOf(h.store))
        EXPECT_FALSE(ReturnDataKeys::IsModuleDataKey(key)) << key;
    for (const char* key : {"APPDATA", "SOURCECODE", "MODVER_FEDERAL", "REFUNDOWE_FEDERAL", "REFUNDOWE_CA_PROP"})
        EXPECT_TRUE(h.store.KeyExists(key)) << key;
}

TEST_F(HostReturnData, CopiesAreNumberedByTheModuleInKeyOrder)
{
    h.store.SetData("MODDATA_FEDERAL", "12/01/2016 1.0 ACTIVE");
    SetBlob(h.store, "FORMDATA_FEDERAL_W2_7", "COPY:WAGES=7;");
    SetBlob(h.store, "FORMDATA_FEDERAL_W2_3", "COPY:WAGES=3;");
    // Keys of other modules, and without a form name, are not this module's.
    SetBlob(h.store, "FORMDATA_FEDERALX_W2_1", "COPY:WAGES=99;");
    SetBlob(h.store, "FORMDATA_FEDERAL__1", "COPY:WAGES=98;");
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ((std::vector<std::uint16_t>{1, 2}), h.federal.CopyNumbers("W2"));
    EXPECT_EQ("3", h.federal.Value("W2", 1, "WAGES"));
    EXPECT_EQ("7", h.federal.Value("W2", 2, "WAGES"));
}

TEST_F(HostReturnData, AStateSavedSwitchedOffStaysOffAndItsFormsAreNotRead)
{
    FillReturn();
    h.host.FindModule("CA")->SetActive(0);
    h.ca.AddCopy("CA540", {{"TAX", "5"}});
    ASSERT_EQ(1, ReturnData::Save(h.host));
    ASSERT_EQ("12/01/2016 1.0", TextOf(h.store, "MODDATA_CA"));
    // Data a switched-off state had would not be loaded even when present.
    SetBlob(h.store, "FORMDATA_CA_CA540_1", "COPY:TAX=5;");

    h.host.FindModule("CA")->SetActive(1);
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ(0, h.host.FindModule("CA")->IsActive());
    EXPECT_EQ(0, h.ca.CopyCount("CA540"));
    EXPECT_TRUE(h.federal.attached.empty());
}

TEST_F(HostReturnData, AModuleWithoutSavedDataStartsAfresh)
{
    ASSERT_TRUE(h.AddState("CA"));
    h.store.SetData("MODDATA_FEDERAL", "12/01/2016 1.0 ACTIVE");
    const int activations = h.federal.activations;
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ(0, h.host.FindModule("CA")->IsActive());
    EXPECT_EQ(1, h.host.GetFederalModule()->IsActive());

    // The federal module without data is activated afresh.
    h.store.DeleteData("MODDATA_FEDERAL");
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_GT(h.federal.activations, activations);
}

TEST_F(HostReturnData, DataOfAnotherModuleVersionIsConverted)
{
    h.CreateReturnFile();
    FillReturn();
    ASSERT_EQ(1, ReturnData::Save(h.host));
    ASSERT_TRUE(h.SaveCloseAndReopen());
    // The return was saved by the 11/01/2016 modules.
    h.store.SetData("MODDATA_FEDERAL", "11/01/2016 0.9 ACTIVE");
    SetBlob(h.store, "MODMAP_FEDERAL", "MAP:OLD-FEDERAL");
    h.store.SetData("AppPreview16History", "old");
    h.store.SetData("AppP16PtrArray", "old");
    h.store.DeleteData("FORMDATA_FEDERAL_USF1040_1");
    Tax::AppServices().WriteProfileString("FORMSTREE", "ExpForm", "12");
    Tax::AppServices().WriteProfileString("FORMSTREE", "ExpCopy", "1");

    h.host.ResetAllModules();
    ASSERT_EQ(1, ReturnData::Load(h.host));

    ASSERT_EQ(2u, h.federal.imports.size());
    const auto& first = h.federal.imports[0];
    EXPECT_EQ("W2", first.formName);
    EXPECT_EQ(TaxDate(1, 11, 2016).GetDays(), first.savedDate);
    EXPECT_EQ("MAP:OLD-FEDERAL", first.moduleMap);
    EXPECT_EQ("MAP:OLD-FEDERAL", first.federalModuleMap);
    EXPECT_EQ("FORMMAP:W2", first.formMap);
    EXPECT_EQ("COPY:EMPLOYER=Acme;WAGES=30000;", first.formData);
    EXPECT_EQ("Bolt", h.federal.Value("W2", 2, "EMPLOYER"));
    // The required main form came back although no copy of it was saved.
    EXPECT_EQ(1, h.federal.CopyCount("USF1040"));
    // CA's version is unchanged: loaded without conversion.
    EXPECT_EQ("310", h.ca.Value("CA540", 1, "TAX"));
    EXPECT_TRUE(h.ca.imports.empty());

    EXPECT_FALSE(h.store.KeyExists("AppPreview16History"));
    EXPECT_FALSE(h.store.KeyExists("AppP16PtrArray"));
    EXPECT_EQ("", Tax::AppServices().GetProfileString("FORMSTREE", "ExpForm"));
    EXPECT_EQ("", Tax::AppServices().GetProfileString("FORMSTREE", "ExpCopy"));
}

TEST_F(HostReturnData, AStateOfAnotherVersionGetsTheFederalModuleMapToo)
{
    FillReturn();
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.SetData("MODDATA_CA", "10/01/2016 0.5 ACTIVE");
    SetBlob(h.store, "MODMAP_CA", "MAP:OLD-CA");
    ASSERT_EQ(1, ReturnData::Load(h.host));
    ASSERT_EQ(1u, h.ca.imports.size());
    EXPECT_EQ("MAP:OLD-CA", h.ca.imports[0].moduleMap);
    EXPECT_EQ("MAP:12/01/2016 1.0", h.ca.imports[0].federalModuleMap);
    EXPECT_EQ("CA540", h.ca.imports[0].formName);
    // Only the federal module clears the old layout's traces.
    Tax::AppServices().WriteProfileString("FORMSTREE", "ExpMod", "1");
    EXPECT_EQ("1", Tax::AppServices().GetProfileString("FORMSTREE", "ExpMod"));
    Tax::AppServices().DeleteProfileValue("FORMSTREE", "ExpMod");
}

// A module whose data cannot be taken must not start empty: the next save
// would overwrite its data on disk. The open fails and the file stays.
TEST_F(HostReturnData, AModuleWhoseDataFailsToLoadFailsTheOpenAndLeavesTheFile)
{
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        bool deleteKey;
        const char* message;
    };
    const Case cases[] = {
        {"damaged federal copy", "FORMDATA_FEDERAL_W2_1", "garbage", false,
         "Unable to load the federal data of this return. The file has not been changed."},
        {"damaged state copy", "FORMDATA_CA_CA540_1", "garbage", false,
         "Unable to load the CA data of this return. The file has not been changed."},
        {"unknown form", "FORMDATA_CA_CA999_1", "COPY:TAX=1;", false,
         "Unable to load the CA data of this return. The file has not been changed."},
        {"missing module map of another version", "MODMAP_CA", nullptr, true,
         "Unable to load the CA data of this return. The file has not been changed."},
        {"module data too long", "MODDATA_CA", nullptr, false,
         "Unable to load the CA data of this return. The file has not been changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModuleHost fresh;
        ASSERT_EQ(1, fresh.host.InitModuleForms());
        fresh.federal.AddForm("W2", {"WAGES"});
        fresh.ca.AddForm("CA540", {"TAX"});
        const std::string path = fresh.CreateReturnFile();
        fresh.federal.AddCopy("W2", {{"WAGES", "30000"}});
        ASSERT_TRUE(fresh.AddState("CA"));
        fresh.ca.AddCopy("CA540", {{"TAX", "310"}});
        ASSERT_EQ(1, ReturnData::Save(fresh.host));
        if (c.deleteKey) {
            fresh.store.DeleteData(c.key);
            fresh.store.SetData("MODDATA_CA", "10/01/2016 0.5 ACTIVE");
        } else if (c.value != nullptr) {
            SetBlob(fresh.store, c.key, c.value);
        } else {
            fresh.store.SetData(c.key, Tax::xstring(200, 'x'));
        }
        ASSERT_TRUE(fresh.SaveCloseAndReopen());
        const std::string before = FileBytes(path);

        TestSupport::LogCapture log;
        PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        EXPECT_EQ(0, ReturnData::Load(fresh.host));
        EXPECT_EQ(0u, prompts.Pending());
        ASSERT_EQ(1u, prompts.Prompts().size());
        EXPECT_EQ(c.message, prompts.Prompts()[0].text);
        EXPECT_EQ(platform::MB_ICONERROR, prompts.Prompts()[0].style & platform::MB_ICONMASK);
        EXPECT_TRUE(log.Contains(2, "ReturnData::Load unable to"));
        // No module keeps half of the return.
        EXPECT_EQ(0, fresh.federal.CopyCount("W2"));
        EXPECT_EQ(0, fresh.ca.CopyCount("CA540"));
        EXPECT_EQ(before, FileBytes(path));
    }
}

TEST_F(HostReturnData, AFileOfAnotherYearOrTypeIsRefusedAndAnEmptyReturnCreated)
{
    struct Case {
        const char* name;
        const char* appData;
        const char* message;
    };
    const Case cases[] = {
        {"year 2015", "2015 PREPARER FINAL 1040 ",
         "Unable to load return data.\n\nThe file was not created by Quorin 2016.  An empty return will be created."},
        {"year 20160", "20160 PREPARER FINAL 1040 ",
         "Unable to load return data.\n\nThe file was not created by Quorin 2016.  An empty return will be created."},
        {"type 1120S", "2016 PREPARER FINAL 1120S ",
         "Unable to load return data.\n\nThe file was not created by a Quorin Business 1040 product.  An empty "
         "return will be created."},
        {"type missing", "2016 PREPARER FINAL",
         "Unable to load return data.\n\nThe file was not created by a Quorin Business 1040 product.  An empty "
         "return will be created."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = h.CreateReturnFile();
        FillReturn();
        ASSERT_EQ(1, ReturnData::Save(h.host));
        h.store.SetData("APPDATA", c.appData);
        ASSERT_TRUE(h.SaveCloseAndReopen());
        const std::string before = FileBytes(path);

        PromptScript prompts;
        prompts.Expect(c.message, platform::IDOK);
        EXPECT_EQ(1, ReturnData::Load(h.host));
        ASSERT_EQ(1u, prompts.Prompts().size());
        EXPECT_EQ(platform::MB_ICONERROR, prompts.Prompts()[0].style & platform::MB_ICONMASK);

        // An empty untitled return in place of the file, which is unchanged.
        EXPECT_EQ(0, KeysOf(h.store).count("APPDATA"));
        EXPECT_EQ("Untitled", std::filesystem::path(std::string(h.store.GetPath())).filename().string());
        EXPECT_EQ(0, h.federal.CopyCount("W2"));
        EXPECT_EQ(0, h.host.FindModule("CA")->IsActive());
        EXPECT_EQ(before, FileBytes(path));
        h.store.Close(true);
    }
}

TEST_F(HostReturnData, AStoreWithoutAppDataOpensWithoutTheChecks)
{
    FillReturn();
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.DeleteData("APPDATA");
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ("Acme", h.federal.Value("W2", 1, "EMPLOYER"));
}

TEST_F(HostReturnData, StateDataWithoutItsModuleWarnsOncePerStateAndOpens)
{
    FillReturn();
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.SetData("MODDATA_AZ", "12/01/2016 1.0 ACTIVE");
    SetBlob(h.store, "FORMDATA_AZ_AZ140_1", "COPY:TAX=1;");
    SetBlob(h.store, "FORMDATA_AZ_AZ140_2", "COPY:TAX=2;");
    h.store.SetData("MODDATA_OR", "12/01/2016 1.0 ACTIVE");
    // Saved switched off: nothing would be lost.
    h.store.SetData("MODDATA_TX", "12/01/2016 1.0");

    const char* const warning =
        "The Quorin return file you are loading has Arizona state data saved in it, but you do not have the "
        "Arizona state module installed on this computer.  If you save this return without installing and "
        "attaching the state module, you will lose the state data.";
    {
        PromptScript prompts;
        prompts.Expect(warning, platform::IDOK).Expect("Oregon state data", platform::IDOK);
        ASSERT_EQ(1, ReturnData::Load(h.host));
        ASSERT_EQ(2u, prompts.Prompts().size());
        EXPECT_EQ(warning, prompts.Prompts()[0].text);
        EXPECT_EQ(platform::MB_ICONWARNING, prompts.Prompts()[0].style & platform::MB_ICONMASK);
    }
    EXPECT_EQ("310", h.ca.Value("CA540", 1, "TAX"));

    // Saving now drops the state's data.
    ASSERT_EQ(1, ReturnData::Save(h.host));
    EXPECT_FALSE(h.store.KeyExists("MODDATA_AZ"));
    EXPECT_FALSE(h.store.KeyExists("FORMDATA_AZ_AZ140_1"));
}

TEST_F(HostReturnData, StateDataScanIsSkippedInBatchModeAndFailsOnAnUnreadableValue)
{
    FillReturn();
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.SetData("MODDATA_AZ", "12/01/2016 1.0 ACTIVE");
    {
        ReturnDataTest::BatchModeServices batch;
        ASSERT_EQ(1, ReturnData::Load(h.host));
    }

    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.SetData("MODDATA_AZ", std::vector<unsigned char>{'n', 'o', ' ', 'n', 'u', 'l'});
    TestSupport::LogCapture log;
    PromptScript prompts;
    prompts.Expect("Unable to load the AZ data of this return. The file has not been changed.", platform::IDOK);
    EXPECT_EQ(0, ReturnData::Load(h.host));
    EXPECT_TRUE(log.Contains(2, "MODDATA_AZ"));
}

// --- the refund-change report ---

class RefundChangeTest : public HostReturnData {
protected:
    // Saves the return with these amounts, then opens it with the modules
    // answering the current ones.
    void SaveThenOpenWith(std::int64_t federalNow, std::int64_t caNow)
    {
        ASSERT_EQ(1, ReturnData::Save(h.host));
        h.federal.amounts["RefundChangeIndicator"] = federalNow;
        h.ca.amounts["RefundOwe"] = caNow;
    }
};

TEST_F(RefundChangeTest, ChangedRefundsAreReportedAndRecorded)
{
    FillReturn();
    h.federal.amounts["RefundChangeIndicator"] = 10000;
    h.ca.amounts["RefundOwe"] = -150;
    SaveThenOpenWith(9950, -50);

    PromptScript prompts;
    prompts.Expect("Refund before $100.00\nRefund after $99.50", platform::IDOK)
        .Expect("Refund before $-1.50\nRefund after $-0.50", platform::IDOK);
    ASSERT_EQ(1, ReturnData::Load(h.host));
    ASSERT_EQ(2u, prompts.Prompts().size());
    EXPECT_EQ(0u, prompts.Prompts()[0].text.find("The refund amount for this FEDERAL return has changed:"));
    EXPECT_EQ(0u, prompts.Prompts()[1].text.find("The refund amount for this CA return has changed:"));
    EXPECT_EQ(platform::MB_ICONINFORMATION, prompts.Prompts()[0].style & platform::MB_ICONMASK);

    const CTaxModule::RefundChange& federal = h.host.GetFederalModule()->GetRefundChange();
    EXPECT_EQ(1, federal.changed);
    EXPECT_EQ(10000, federal.savedAmount);
    EXPECT_EQ(9950, federal.currentAmount);
    EXPECT_EQ(-150, h.host.FindModule("CA")->GetRefundChange().savedAmount);
}

TEST_F(RefundChangeTest, UnchangedOrUnsavedRefundsSayNothing)
{
    FillReturn();
    h.federal.amounts["RefundChangeIndicator"] = 10000;
    SaveThenOpenWith(10000, 0);
    PromptScript prompts;
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ(0, h.host.GetFederalModule()->GetRefundChange().changed);

    // A value of another size counts as not saved: both sides 0.
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.store.SetData("REFUNDOWE_FEDERAL", std::int32_t{500});
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST_F(RefundChangeTest, APreviewBuildsReturnOrBatchModeShowsNothingButRecords)
{
    FillReturn();
    h.federal.amounts["RefundChangeIndicator"] = 10000;
    SaveThenOpenWith(-1, 0);
    h.store.SetData("APPDATA", "2016 PREPARER PREVIEW 1040 ");
    {
        PromptScript prompts;
        ASSERT_EQ(1, ReturnData::Load(h.host));
        EXPECT_TRUE(prompts.Prompts().empty());
    }
    EXPECT_EQ(1, h.host.GetFederalModule()->GetRefundChange().changed);
    EXPECT_EQ(-1, h.host.GetFederalModule()->GetRefundChange().currentAmount);

    h.federal.amounts["RefundChangeIndicator"] = 10000;
    SaveThenOpenWith(-1, 0);
    ReturnDataTest::BatchModeServices batch;
    PromptScript prompts;
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_TRUE(prompts.Prompts().empty());
    EXPECT_EQ(1, h.host.GetFederalModule()->GetRefundChange().changed);
}

TEST_F(RefundChangeTest, SubReturnRefundsOfNewYork)
{
    ASSERT_TRUE(h.AddState("NY"));
    h.ny.amounts = {{"RefundOwe", 100}, {"PropRefund", 200}, {"PropRefund2", 300}};
    ASSERT_EQ(1, ReturnData::Save(h.host));
    h.ny.amounts = {{"RefundOwe", 100}, {"PropRefund", 250}, {"PropRefund2", 350}};

    PromptScript prompts;
    prompts.Expect("refund amount for this NY return has changed:\n\nRefund before $2.00\nRefund after $2.50",
                   platform::IDOK)
        .Expect("The NYC-202 (Spouse) refund amount for this NY ", platform::IDOK);
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ(0u, prompts.Pending());
    // Only the main amount fills the module's record.
    EXPECT_EQ(0, h.host.FindModule("NY")->GetRefundChange().changed);
}

TEST(RefundChangeBusiness, ScheduleKIncomeOfAnSCorporation)
{
    FakeModuleHost h(2);
    ASSERT_EQ(1, h.host.InitModuleForms());
    h.federal.amounts["RefundChangeIndicator"] = 500000;
    ASSERT_EQ(1, ReturnData::Save(h.host));
    EXPECT_EQ("2016 PREPARER FINAL 1120S ", TextOf(h.store, "APPDATA"));
    h.federal.amounts["RefundChangeIndicator"] = 450000;
    PromptScript prompts;
    prompts.Expect("The Schedule K income for this FEDERAL return has changed:\n\nSchedule K income before "
                   "$5000.00\nSchedule K income after $4500.00",
                   platform::IDOK);
    ASSERT_EQ(1, ReturnData::Load(h.host));
    EXPECT_EQ(0u, prompts.Pending());
}

// --- a new return and clearing the return ---

TEST_F(HostReturnData, ANewReturnIsEmptyWithAFreshRefundHistory)
{
    FillReturn();
    h.store.SetData(RefundSnapshot::kEventsKey, "old history");
    ASSERT_EQ(1, h.host.InitModuleForms());
    EXPECT_EQ(0, h.federal.CopyCount("W2"));
    EXPECT_EQ(1, h.host.GetFederalModule()->IsActive());
    EXPECT_EQ(0, h.host.FindModule("CA")->IsActive());
    ASSERT_NE(nullptr, h.host.GetRefundSnapshot());
    EXPECT_TRUE(h.host.GetRefundSnapshot()->GetHistory().empty());
    EXPECT_FALSE(h.store.KeyExists(RefundSnapshot::kEventsKey));

    h.federal.activateResult = 0;
    EXPECT_EQ(0, h.host.InitModuleForms());
}

TEST_F(HostReturnData, ClearingTheReturnKeepsTheStatesOnAndTheFieldValueRecords)
{
    FillReturn();
    ASSERT_TRUE(h.AddState("NY"));
    h.host.FindModule("NY")->SetActive(0);
    h.store.SetData("DL_FEDERAL_W2_001_WAGES_000", "details");
    h.store.SetData("DN_FEDERAL_W2_001_WAGES_000", "note");
    h.store.SetData("FV_FEDERAL_W2_001_WAGES_000", "value");
    h.store.SetData("DLX", "not a record");
    std::vector<int> hints;
    ReturnDataViews::SetUpdater([&hints](int hint) { hints.push_back(hint); });

    EXPECT_EQ(1, ReturnData::ResetReturn(h.host));
    ReturnDataViews::SetUpdater(nullptr);

    EXPECT_EQ(0, h.federal.CopyCount("W2"));
    EXPECT_EQ(0, h.ca.CopyCount("CA540"));
    EXPECT_EQ(1, h.host.FindModule("CA")->IsActive());
    EXPECT_EQ(0, h.host.FindModule("NY")->IsActive());
    EXPECT_FALSE(h.store.KeyExists("DL_FEDERAL_W2_001_WAGES_000"));
    EXPECT_FALSE(h.store.KeyExists("DN_FEDERAL_W2_001_WAGES_000"));
    EXPECT_TRUE(h.store.KeyExists("FV_FEDERAL_W2_001_WAGES_000"));
    EXPECT_TRUE(h.store.KeyExists("DLX"));
    EXPECT_EQ((std::vector<int>{32}), hints);
}

TEST_F(HostReturnData, DeleteModuleKeysRemovesOnlyTheFourKinds)
{
    for (const char* key : {"MODDATA_CA", "FORMDATA_FEDERAL_W2_1", "MODMAP_FEDERAL", "FORMMAP_FEDERAL_W2",
                            "MODVER_CA", "REFUNDOWE_CA", "APPDATA", "FV_FEDERAL_W2_001_X_000"})
        h.store.SetData(key, "x");
    ReturnData::DeleteModuleKeys(h.host);
    EXPECT_EQ((std::set<std::string>{"MODVER_CA", "REFUNDOWE_CA", "APPDATA", "FV_FEDERAL_W2_001_X_000"}),
              KeysOf(h.store));
}

TEST(ReturnDataWithoutStore, EverySequenceAnswers0)
{
    CTaxModuleManager host;
    TestSupport::LogCapture log;
    EXPECT_EQ(0, ReturnData::Load(host));
    EXPECT_EQ(0, ReturnData::Save(host));
    ReturnData::ShowRefundChanges(host);
    ReturnData::DeleteModuleKeys(host);
    EXPECT_TRUE(log.Contains(2, "ReturnData::Load no return store"));
}

}  // namespace
