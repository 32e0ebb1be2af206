#include "modules/host/CTaxModuleManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "modules/host/PreparerEdition.h"
#include "platform/core/PrivateProfile.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/modules/host/HostStubFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using HostTest::HostStubTest;
using HostTest::StubModule;
using testing::_;
using testing::Invoke;
using testing::Return;
using testing::StrEq;
using Names = std::vector<std::string>;

class ModuleManagerTest : public HostStubTest {
protected:
    void SetUp() override
    {
        HostStubTest::SetUp();
        host = std::make_unique<CTaxModuleManager>();
    }
    // Federal, California and New York loaded, the federal module prepared
    // for a return, the states off.
    void LoadForAReturn()
    {
        Stage("FEDERAL");
        Stage("CA");
        Stage("NY");
        Install({"CA", "NY"});
        ASSERT_EQ(host->LoadFederal(1, ""), 1);
        host->GetFederalModule()->ResetForReturn();
    }
    Names ModuleNames() const
    {
        Names names;
        for (int i = 1; i <= host->GetModuleCount(); ++i)
            names.push_back(host->GetModuleAt(i)->GetName());
        return names;
    }
};

TEST_F(ModuleManagerTest, FederalFirstThenInstalledStatesInCodeOrder)
{
    Stage("FEDERAL");
    for (const char* code : {"AZ", "AR", "AL", "AK", "CA"})
        Stage(code);
    Stage("CO", 1, HostTest::Variant::Full, /*withDataFile=*/false);
    // WI is installed but missing; NV is not in the host's state table; TX
    // is on disk but not installed; the file's keys ignore case (ak).
    Stage("NV");
    Stage("TX");
    Install({"WI", "CA", "AZ", "AR", "AL", "ak", "CO", "NV"});

    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    EXPECT_EQ(ModuleNames(), (Names{"FEDERAL", "AK", "AL", "AR", "AZ", "CA"}));
    EXPECT_EQ(host->GetFederalModule(), host->GetModuleAt(1));
    EXPECT_EQ(host->GetProductInfo()->getReturnType(), 1);
    EXPECT_TRUE(host->GetDisabledFeatures()->isFeatureDisabled("W2IMPORT")) << "the 1040 switch table is selected";
    EXPECT_EQ(EventsWith("CO Release"), Names{"CO Release"}) << "the state without data file was unloaded";

    // Loading again adds nothing that is already there, and asks the
    // module information file once for all the states.
    int loaded = 0;
    const std::uint64_t reads = platform::PrivateProfileReadCount();
    EXPECT_EQ(host->LoadStateModules(loaded, 1, ""), 1);
    EXPECT_EQ(platform::PrivateProfileReadCount() - reads, 1u);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(host->GetModuleCount(), 6);
}

TEST_F(ModuleManagerTest, FailedFederalLoadLeavesNoModule)
{
    StubModule& federal = Stage("FEDERAL");
    Stage("CA");
    Install({"CA"});
    ON_CALL(federal.forms, Initialize()).WillByDefault(Return(0));
    EXPECT_EQ(host->LoadFederal(1, ""), 0);
    EXPECT_EQ(host->GetModuleCount(), 0);
    EXPECT_EQ(host->GetFederalModule(), nullptr);
    EXPECT_EQ(host->FindModule("CA"), nullptr) << "no states without the federal module";
}

TEST_F(ModuleManagerTest, UnloadAllGoesInReverseLoadOrder)
{
    Stage("FEDERAL");
    for (const char* code : {"NY", "CA", "AZ"})
        Stage(code);
    Install({"NY", "CA", "AZ"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    events.clear();
    host->UnloadAll();
    EXPECT_EQ(EventsWith(" Release"), (Names{"NY Release", "CA Release", "AZ Release", "FEDERAL Release"}));
    EXPECT_EQ(host->GetModuleCount(), 0);
    EXPECT_EQ(host->GetFederalModule(), nullptr);
    EXPECT_EQ(host->GetProductInfo()->getReturnType(), 0);
}

TEST_F(ModuleManagerTest, SwitchingReturnTypesLoadsTheOtherTypesModules)
{
    Stage("FEDERAL", 1);
    Stage("CA", 1);
    Install({"CA"}, "1040");
    Stage("FEDERAL", 2);
    Stage("TX", 2);
    Stage("AK", 2);
    Install({"TX", "AK"}, "1120S");

    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    EXPECT_EQ(ModuleNames(), (Names{"FEDERAL", "CA"}));
    host->UnloadAll();
    ASSERT_EQ(host->LoadFederal(2, ""), 1);
    EXPECT_EQ(ModuleNames(), (Names{"FEDERAL", "AK", "TX"}));
    EXPECT_STREQ(host->GetProductInfo()->getProductType(), "1120S");
    EXPECT_EQ(host->GetModuleAt(1)->GetFormManager(), &stubs[2]->forms) << "the 1120S federal module";
}

TEST_F(ModuleManagerTest, Lookups)
{
    StubModule& federal = Stage("FEDERAL");
    StubModule& ca = Stage("CA");
    Stage("NY");
    Install({"CA", "NY"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);

    EXPECT_EQ(host->GetModuleAt(0), nullptr);
    EXPECT_EQ(host->GetModuleAt(4), nullptr);
    EXPECT_EQ(host->GetModuleAt(-1), nullptr);
    EXPECT_EQ(host->GetModuleIndex("ca"), 2);
    EXPECT_EQ(host->GetModuleIndex("federal"), 1);
    EXPECT_EQ(host->GetModuleIndex("AZ"), 0);
    EXPECT_EQ(host->GetModuleIndex(nullptr), 0);
    EXPECT_EQ(host->FindModule("Ny"), host->GetModuleAt(3));
    EXPECT_EQ(host->FindModule("AZ"), nullptr);
    EXPECT_EQ(host->FindModuleByFormManager(&ca.forms), host->GetModuleAt(2));
    EXPECT_EQ(host->FindModuleByFormManager(&federal.forms), host->GetFederalModule());
    EXPECT_EQ(host->FindModuleByFormManager(nullptr), nullptr);
    testing::NiceMock<ModuleMocks::MockFormManager> stranger;
    EXPECT_EQ(host->FindModuleByFormManager(&stranger), nullptr);
}

TEST_F(ModuleManagerTest, ActiveModulesCountOnlySwitchedOnOnes)
{
    LoadForAReturn();
    EXPECT_EQ(host->GetActiveModuleCount(), 1);
    host->FindModule("NY")->SetActive(1);
    EXPECT_EQ(host->GetActiveModuleCount(), 2);
    EXPECT_EQ(host->GetActiveModuleAt(1), host->GetFederalModule());
    EXPECT_EQ(host->GetActiveModuleAt(2), host->FindModule("NY")) << "CA, switched off, is skipped";
    EXPECT_EQ(host->GetActiveModuleAt(3), nullptr);
    EXPECT_EQ(host->GetActiveModuleAt(0), nullptr);
}

TEST_F(ModuleManagerTest, SetActiveLinksTheStateAndRecordsTheRefundChange)
{
    StubModule& federal = Stage("FEDERAL");
    StubModule& ca = Stage("CA");
    Install({"CA"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    Tax::DesktopDataManager store;
    host->SetDataManager(&store);
    host->GetFederalModule()->ResetForReturn();
    // The federal refund moves while California is attached.
    bool attached = false;
    ON_CALL(federal.forms, GetNamedAmount(StrEq("RefundOwe"))).WillByDefault(Invoke([&attached](const char*) {
        return attached ? std::int64_t{90000} : std::int64_t{100000};
    }));
    ON_CALL(federal.forms, AttachState(&ca.forms)).WillByDefault(Invoke([&](IFormManager*) {
        attached = true;
        events.push_back("FEDERAL AttachState CA");
    }));
    ON_CALL(federal.forms, DetachState(&ca.forms)).WillByDefault(Invoke([&](IFormManager*) {
        attached = false;
        events.push_back("FEDERAL DetachState CA");
    }));
    ON_CALL(ca.forms, GetNamedAmount(StrEq("RefundOwe"))).WillByDefault(Return(-4000));
    host->SetRefundSnapshot(new RefundSnapshot(host.get()));
    RefundSnapshot* snapshot = host->GetRefundSnapshot();
    snapshot->Clear();
    snapshot->RecordChange(RefundSnapshot::MakeChange(RefundChangeEditForm, "baseline"));
    ASSERT_EQ(snapshot->GetHistory().size(), 1u);
    events.clear();

    CTaxModule* module = host->FindModule("CA");
    module->SetActive(1);
    EXPECT_EQ(module->IsActive(), 1);
    EXPECT_EQ(events, (Names{"CA Activate", "FEDERAL AttachState CA", "FEDERAL RecalculateAll"}));
    ASSERT_EQ(snapshot->GetHistory().size(), 2u);
    EXPECT_EQ(snapshot->GetHistory()[1].type, 4);
    EXPECT_EQ(snapshot->GetHistory()[1].description, "Add State - CA");
    EXPECT_EQ(snapshot->GetHistory()[1].changeAmounts,
              (std::map<std::string, std::int64_t>{{"CA", -4000}, {"FEDERAL", -10000}}));

    events.clear();
    module->SetActive(1);
    EXPECT_TRUE(events.empty()) << "already on";
    EXPECT_EQ(snapshot->GetHistory().size(), 2u);

    module->SetActive(0);
    EXPECT_EQ(module->IsActive(), 0);
    EXPECT_EQ(events, (Names{"FEDERAL DetachState CA", "CA Reset", "FEDERAL RecalculateAll"}));
    ASSERT_EQ(snapshot->GetHistory().size(), 3u);
    EXPECT_EQ(snapshot->GetHistory()[2].type, 12);
    EXPECT_EQ(snapshot->GetHistory()[2].description, "Remove State - CA");

    events.clear();
    host->GetFederalModule()->SetActive(0);
    EXPECT_TRUE(events.empty()) << "the federal module is always on";
    EXPECT_EQ(host->GetFederalModule()->IsActive(), 1);
    EXPECT_EQ(snapshot->GetHistory().size(), 3u);
}

TEST_F(ModuleManagerTest, SetActiveWithoutSnapshotStillSwitches)
{
    Stage("FEDERAL");
    Stage("CA");
    Install({"CA"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    ASSERT_EQ(host->GetRefundSnapshot(), nullptr);
    host->FindModule("CA")->SetActive(1);
    EXPECT_EQ(host->FindModule("CA")->IsActive(), 1);
}

TEST_F(ModuleManagerTest, AddModule)
{
    Stage("FEDERAL");
    Stage("CA");
    Stage("NY");  // on disk, not installed
    Install({"CA"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);

    events.clear();
    EXPECT_EQ(host->AddModule("ca"), 1);
    EXPECT_EQ(host->GetModuleCount(), 2) << "a loaded state is only switched on";
    EXPECT_EQ(host->FindModule("CA")->IsActive(), 1);
    EXPECT_EQ(EventsWith("Activate"), Names{"CA Activate"});

    EXPECT_EQ(host->AddModule("NY"), 1);
    EXPECT_EQ(ModuleNames(), (Names{"FEDERAL", "CA", "NY"}));
    EXPECT_EQ(host->FindModule("NY")->IsActive(), 1);

    EXPECT_EQ(host->AddModule("AZ"), 0) << "no files";
    EXPECT_EQ(host->GetModuleCount(), 3);

    // Switched off, a state stays loaded.
    host->FindModule("NY")->SetActive(0);
    EXPECT_EQ(host->GetModuleCount(), 3);
}

TEST_F(ModuleManagerTest, ResetAllModulesGoesFromTailToHead)
{
    LoadForAReturn();
    host->AddModule("CA");
    events.clear();
    host->ResetAllModules();
    EXPECT_EQ(events, (Names{"FEDERAL DetachState NY", "NY Reset", "FEDERAL DetachState CA", "CA Reset",
                             "FEDERAL Reset"}));
    EXPECT_EQ(host->GetActiveModuleCount(), 0);
}

TEST_F(ModuleManagerTest, InitModuleFormsPreparesEveryModuleForANewReturn)
{
    StubModule& federal = Stage("FEDERAL");
    Stage("CA");
    Install({"CA"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    Tax::DesktopDataManager store;
    host->SetDataManager(&store);
    host->GetFederalModule()->ResetForReturn();
    host->AddModule("CA");
    host->SetRefundSnapshot(new RefundSnapshot(host.get()));
    host->GetRefundSnapshot()->RecordChange(RefundSnapshot::MakeChange(RefundChangeEditForm, "old return"));
    events.clear();

    EXPECT_EQ(host->InitModuleForms(), 1);
    // Every module leaves the old return (tail to head), then each is reset
    // for the new one in load order.
    EXPECT_EQ(events, (Names{"FEDERAL DetachState CA", "CA Reset", "FEDERAL Reset", "FEDERAL Activate",
                             "FEDERAL DetachState CA", "CA Reset"}));
    EXPECT_EQ(host->GetFederalModule()->IsActive(), 1);
    EXPECT_EQ(host->FindModule("CA")->IsActive(), 0);
    ASSERT_NE(host->GetRefundSnapshot(), nullptr);
    EXPECT_TRUE(host->GetRefundSnapshot()->GetHistory().empty()) << "a fresh refund history";

    ON_CALL(federal.forms, Activate()).WillByDefault(Return(0));
    EXPECT_EQ(host->InitModuleForms(), 0);
    EXPECT_EQ(host->GetRefundSnapshot(), nullptr) << "no snapshot for a return that could not be prepared";
}

TEST_F(ModuleManagerTest, CurrentRefundsCoverFederalAndEveryProductState)
{
    StubModule& federal = Stage("FEDERAL");
    StubModule& ca = Stage("CA");
    StubModule& ny = Stage("NY");
    Install({"CA", "NY"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    host->GetFederalModule()->ResetForReturn();
    ON_CALL(federal.forms, GetNamedAmount(StrEq("RefundOwe"))).WillByDefault(Return(1234));
    ON_CALL(ca.forms, GetNamedAmount(StrEq("RefundOwe"))).WillByDefault(Return(-55));
    ON_CALL(ny.forms, GetNamedAmount(StrEq("RefundOwe"))).WillByDefault(Return(77));
    host->AddModule("CA");

    const auto refunds = host->GetCurrentRefunds();
    EXPECT_EQ(refunds.size(), 45u) << "FEDERAL and the 44 states of the 1040 product";
    EXPECT_EQ(refunds.at("FEDERAL"), 1234);
    EXPECT_EQ(refunds.at("CA"), -55);
    EXPECT_EQ(refunds.at("NY"), 0) << "loaded but not active";
    EXPECT_EQ(refunds.at("AL"), 0) << "not loaded";
}

TEST_F(ModuleManagerTest, HostHandsOutItsMembers)
{
    EXPECT_NE(host->GetProductInfo(), nullptr);
    EXPECT_EQ(host->GetProductInfo()->getModuleManager(), host.get());
    EXPECT_EQ(host->GetDisabledFeatures()->GetOwner(), host.get());
    EXPECT_EQ(host->GetRefundSnapshot(), nullptr);
    EXPECT_EQ(host->GetAppObject(), nullptr);
    EXPECT_EQ(host->GetTransactionManager(), nullptr);
    EXPECT_EQ(host->GetReturnStore(), nullptr);
    EXPECT_EQ(host->GetProductInfo()->getReturnType(), 0);

    // Replacing the snapshot deletes the previous one (checked under ASan).
    host->SetRefundSnapshot(new RefundSnapshot(host.get()));
    host->SetRefundSnapshot(new RefundSnapshot(host.get()));
    host->SetRefundSnapshot(nullptr);
    EXPECT_EQ(host->GetRefundSnapshot(), nullptr);
}

TEST_F(ModuleManagerTest, ProductInfoSeesTheFederalModule)
{
    StubModule& federal = Stage("FEDERAL");
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    testing::NiceMock<ModuleMocks::MockCalcForm> copy;
    testing::NiceMock<ModuleMocks::MockCalcField> field;
    ON_CALL(federal.forms, GetFormId(StrEq("USF1040SS"))).WillByDefault(Return(3));
    ON_CALL(federal.forms, GetFormCopy(3, 1)).WillByDefault(Return(&copy));
    ON_CALL(federal.forms, GetFieldId(3, StrEq("Print1040SS"), 0)).WillByDefault(Return(8));
    ON_CALL(copy, GetField(8)).WillByDefault(Return(&field));
    ON_CALL(field, HasValue()).WillByDefault(Return(1));
    EXPECT_EQ(host->GetProductInfo()->getProductDisplayName(), "1040-SS");
    host->UnloadAll();
    host->GetProductInfo()->setReturnType(1);
    EXPECT_EQ(host->GetProductInfo()->getProductDisplayName(), "1040") << "no federal module, no -SS";
}

// The figures generation moves with everything the host does that may change
// the return's figures, and stays for what only reads them, so the refund
// displays can compare it instead of reading every module on each idle pass.
struct GenerationCase {
    const char* name;
    void (*act)(CTaxModuleManager& host);
    bool moves;
};

void PrintTo(const GenerationCase& row, std::ostream* os) { *os << row.name; }

class FiguresGeneration : public ModuleManagerTest, public testing::WithParamInterface<GenerationCase> {};

// Over federal, California (switched on) and New York (loaded, off).
TEST_P(FiguresGeneration, MovesWhenTheModulesChangeOnly)
{
    LoadForAReturn();
    if (HasFatalFailure()) return;
    host->AddModule("CA");
    const std::uint64_t before = host->GetFiguresGeneration();
    GetParam().act(*host);
    EXPECT_EQ(host->GetFiguresGeneration() != before, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleHost, FiguresGeneration,
    testing::Values(
        GenerationCase{"StateSwitchedOn", [](CTaxModuleManager& h) { h.FindModule("NY")->SetActive(1); }, true},
        GenerationCase{"StateSwitchedOff", [](CTaxModuleManager& h) { h.FindModule("CA")->SetActive(0); }, true},
        GenerationCase{"StateAdded", [](CTaxModuleManager& h) { h.AddModule("NY"); }, true},
        GenerationCase{"StateFlagOfTheReturnData", [](CTaxModuleManager& h) { h.FindModule("NY")->SetActiveFlag(1); },
                       true},
        GenerationCase{"StateResetForAReturn", [](CTaxModuleManager& h) { h.FindModule("CA")->ResetForReturn(); }, true},
        GenerationCase{"AllModulesReset", [](CTaxModuleManager& h) { h.ResetAllModules(); }, true},
        GenerationCase{"NewReturnPrepared", [](CTaxModuleManager& h) { h.InitModuleForms(); }, true},
        GenerationCase{"AllUnloaded", [](CTaxModuleManager& h) { h.UnloadAll(); }, true},
        GenerationCase{"ModulesLoadedAgain",
                       [](CTaxModuleManager& h) {
                           h.UnloadAll();
                           const std::uint64_t unloaded = h.GetFiguresGeneration();
                           h.LoadFederal(1, "");
                           EXPECT_NE(h.GetFiguresGeneration(), unloaded);
                       },
                       true},
        GenerationCase{"CopyDeleted",
                       [](CTaxModuleManager& h) {
                           testing::NiceMock<ModuleMocks::MockCalcForm> copy;
                           h.GetFederalModule()->DeleteFormCopy(&copy, 0);
                       },
                       true},
        GenerationCase{"ActiveStateSwitchedOnAgain", [](CTaxModuleManager& h) { h.FindModule("CA")->SetActive(1); },
                       false},
        GenerationCase{"FederalSwitchedOff", [](CTaxModuleManager& h) { h.GetFederalModule()->SetActive(0); }, false},
        GenerationCase{"ActiveStateAddedAgain", [](CTaxModuleManager& h) { h.AddModule("CA"); }, false},
        GenerationCase{"FiguresRead",
                       [](CTaxModuleManager& h) {
                           h.GetCurrentRefunds();
                           h.GetActiveModuleCount();
                           h.FindModule("CA")->GetNamedAmount("RefundOwe");
                           h.GetModuleAt(2);
                       },
                       false},
        GenerationCase{"StoreSet", [](CTaxModuleManager& h) { h.SetDataManager(nullptr); }, false}),
    [](const testing::TestParamInfo<GenerationCase>& row) { return std::string(row.param.name); });

}  // namespace

namespace {

TEST(PreparerEditionName, TierWordFollowsTheEdition)
{
    CTaxModuleManager host;
    EXPECT_EQ(PreparerEdition::GetPreparerEditionName(nullptr), "");
    EXPECT_EQ(PreparerEdition::GetPreparerEditionName(&host), "Standard") << "no return type: edition 12";
    const std::pair<int, const char*> cases[] = {
        {7, "Enterprise"}, {8, "Enterprise"}, {16, "Unlimited"}, {3, "Professional"}, {10, "Professional"}};
    for (const auto& [edition, word] : cases) {
        host.GetProductInfo()->setInstalledEdition(edition);
        host.GetProductInfo()->setReturnType(1);
        EXPECT_EQ(PreparerEdition::GetPreparerEditionName(&host), word) << edition;
    }
}

}  // namespace

namespace {

// The edition each type's installation records decides the running edition:
// a firm-wide installation runs the firm-wide tier, anything else the
// preparer edition.
TEST_F(HostStubTest, EditionComesFromTheTypesInstallation)
{
    const struct {
        const char* name;
        const char* typeText;
        int returnType;
        const char* recorded;  // null: no edition in the file
        int edition;
        bool logged;
    } cases[] = {
        {"nothing recorded", "1040", 1, nullptr, 3, false},
        {"firm-wide", "1040", 1, "PROF", 6, false},
        {"any case", "1065", 4, "prof", 6, false},
        {"network tier", "1120S", 2, "PRON", 10, false},
        {"unlimited tier", "990", 6, "PROU", 16, false},
        {"not a preparer edition", "1041", 5, "IND", 3, true},
        {"not an edition", "1120", 3, "FIRMWIDE", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream file(folder / (std::string(c.typeText) + "PrepModuleInfo16.ini"), std::ios::trunc);
            file << "[VersionInfo]\n" << c.typeText << "PREP_VERSION=1.0\n";
            if (c.recorded != nullptr) file << c.typeText << "PREP_EDITION=" << c.recorded << "\n";
        }
        TestSupport::LogCapture log;
        EXPECT_EQ(c.edition, PreparerEdition::InstalledEdition(c.returnType));
        CTaxModuleManager product;
        product.GetProductInfo()->setReturnType(c.returnType);
        EXPECT_EQ(c.edition, product.GetProductInfo()->getEdition());
        EXPECT_EQ(c.edition == 6 || c.edition == 10, product.GetProductInfo()->isEdition(6));
        EXPECT_EQ(c.logged, log.Contains(2, "PreparerEdition::InstalledEdition")) << log.Dump();
    }
    // No return type: the edition before one is chosen.
    CTaxModuleManager none;
    none.GetProductInfo()->setReturnType(0);
    EXPECT_EQ(Tax::ProductInfo::kNoReturnTypeEdition, none.GetProductInfo()->getEdition());
}

}  // namespace
