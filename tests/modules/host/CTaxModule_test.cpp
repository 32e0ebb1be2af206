#include "modules/host/CTaxModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/host/CTaxModuleManager.h"
#include "tests/modules/host/HostStubFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using HostTest::HostStubTest;
using HostTest::StubModule;
using HostTest::Variant;
using testing::_;
using testing::Return;

class CTaxModuleTest : public HostStubTest {
protected:
    void SetUp() override
    {
        HostStubTest::SetUp();
        host = std::make_unique<CTaxModuleManager>();
        host->SetAppObject(&appObject);
    }

    testing::NiceMock<ModuleMocks::MockTaxAppObject> appObject;
};

TEST_F(CTaxModuleTest, LoadsTheFederalModuleAndLinksItsPrintManager)
{
    StubModule& federal = Stage("FEDERAL");
    EXPECT_CALL(federal.forms, SetAppObject(&appObject));
    EXPECT_CALL(federal.forms, SetFederalManager(_)).Times(0);
    EXPECT_CALL(federal.print, SetFormManager(&federal.forms));
    EXPECT_CALL(federal.print, SetFederalFormManager(_)).Times(0);
    EXPECT_CALL(federal.print, SetAppObject(&appObject));

    CTaxModule module(host.get());
    ASSERT_EQ(module.Load("FEDERAL", 1, ""), 1);
    EXPECT_EQ(module.GetName(), "FEDERAL");
    EXPECT_EQ(module.GetVersion(), "12/01/2016 1.0");
    EXPECT_EQ(module.GetFormManager(), &federal.forms);
    EXPECT_EQ(module.GetPrintManager(), &federal.print);
    EXPECT_NE(module.GetLibraryHandle(), nullptr);
    EXPECT_NE(module.GetPrintLibraryHandle(), nullptr);
    EXPECT_EQ(module.IsFederal(), 1);
    EXPECT_EQ(module.IsActive(), 0) << "active only once reset for a return";
    EXPECT_EQ(EventsWith("Activate"), (std::vector<std::string>{"FEDERAL Activate"}));

    module.Unload();
    EXPECT_EQ(module.GetFormManager(), nullptr);
    EXPECT_EQ(module.GetPrintManager(), nullptr);
    EXPECT_EQ(module.GetLibraryHandle(), nullptr);
    EXPECT_EQ(module.GetPrintLibraryHandle(), nullptr);
    EXPECT_EQ(module.GetName(), "");
    EXPECT_EQ(module.GetVersion(), "");
    EXPECT_EQ(EventsWith("Release"), (std::vector<std::string>{"FEDERAL PrintRelease", "FEDERAL Release"}));
    module.Unload();
    EXPECT_EQ(EventsWith("Release").size(), 2u) << "a second unload releases nothing";
}

TEST_F(CTaxModuleTest, StateModuleIsLinkedToTheFederalModule)
{
    StubModule& federal = Stage("FEDERAL");
    StubModule& ca = Stage("CA");
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    EXPECT_CALL(ca.forms, SetFederalManager(&federal.forms));
    EXPECT_CALL(ca.forms, Activate()).Times(0);
    EXPECT_CALL(ca.print, SetFederalFormManager(&federal.forms));
    EXPECT_CALL(ca.print, SetFederalPrintManager(&federal.print));

    CTaxModule module(host.get());
    ASSERT_EQ(module.Load("CA", 1, ""), 1);
    EXPECT_EQ(module.GetPrintLibraryHandle(), nullptr) << "a state prints through its own library";
    EXPECT_EQ(module.IsStateModule(), 1);
}

struct FailureCase {
    const char* name;
    Variant variant;
    bool withDataFile;
    bool withPrintLibrary;
    int initialize;
    int activate;
    int printInitialize;
    // Releases expected after the failed load.
    std::vector<std::string> releases;
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const FailureCase& row, std::ostream* os) { *os << row.name; }

class LoadFailures : public CTaxModuleTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailures, EveryFailureAnswersZeroAndLeavesNothingLoaded)
{
    const FailureCase& c = GetParam();
    StubModule& federal = Stage("FEDERAL", 1, c.variant, c.withDataFile, c.withPrintLibrary);
    ON_CALL(federal.forms, Initialize()).WillByDefault(Return(c.initialize));
    ON_CALL(federal.forms, Activate()).WillByDefault(Return(c.activate));
    ON_CALL(federal.print, Initialize()).WillByDefault(Return(c.printInitialize));

    TestSupport::LogCapture log;
    CTaxModule module(host.get());
    EXPECT_EQ(module.Load("FEDERAL", 1, ""), 0);
    EXPECT_EQ(module.GetFormManager(), nullptr);
    EXPECT_EQ(module.GetPrintManager(), nullptr);
    EXPECT_EQ(module.GetLibraryHandle(), nullptr);
    EXPECT_EQ(module.GetPrintLibraryHandle(), nullptr);
    EXPECT_EQ(module.GetName(), "");
    EXPECT_EQ(module.GetStaticData().GetCount(), 0u);
    EXPECT_EQ(EventsWith("Release"), c.releases);
    EXPECT_TRUE(log.Contains(2, "CTaxModule::Load")) << log.Dump();
}

const std::vector<std::string> kFormOnly{"FEDERAL Release"};
const std::vector<std::string> kBoth{"FEDERAL PrintRelease", "FEDERAL Release"};

INSTANTIATE_TEST_SUITE_P(
    AllPaths, LoadFailures,
    testing::Values(FailureCase{"MissingFormExport", Variant::NoFormExport, true, true, 1, 1, 1, {}},
                    FailureCase{"NullFormManager", Variant::NullFormManager, true, true, 1, 1, 1, {}},
                    FailureCase{"InitializeZero", Variant::Full, true, true, 0, 1, 1, kFormOnly},
                    FailureCase{"MissingDataFile", Variant::Full, false, true, 1, 1, 1, kFormOnly},
                    FailureCase{"ActivateZero", Variant::Full, true, true, 1, 0, 1, kFormOnly},
                    FailureCase{"MissingPrintLibrary", Variant::Full, true, false, 1, 1, 1, kFormOnly},
                    FailureCase{"MissingPrintExport", Variant::NoPrintExport, true, true, 1, 1, 1, kFormOnly},
                    FailureCase{"NullPrintManager", Variant::NullPrintManager, true, true, 1, 1, 1, kFormOnly},
                    FailureCase{"PrintInitializeZero", Variant::Full, true, true, 1, 1, 0, kBoth}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(CTaxModuleTest, MissingLibraryAnswersZero)
{
    TestSupport::LogCapture log;
    CTaxModule module(host.get());
    EXPECT_EQ(module.Load("FEDERAL", 1, ""), 0);
    EXPECT_EQ(module.Load("CA", 1, ""), 0);
    EXPECT_EQ(module.Load("FEDERAL", 0, ""), 0) << "no return type, no prefix";
    EXPECT_EQ(module.Load(nullptr, 1, ""), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(CTaxModuleTest, FolderIsUsedVerbatim)
{
    Stage("FEDERAL");
    CTaxModule module(host.get());
    const std::string withoutSeparator = folder.string();
    EXPECT_EQ(module.Load("FEDERAL", 1, withoutSeparator), 0) << "no separator is added";
    EXPECT_EQ(module.Load("FEDERAL", 1, Folder()), 1);
}

TEST_F(CTaxModuleTest, ModuleFileNamesIgnoreCase)
{
    Stage("FEDERAL");
    namespace fs = std::filesystem;
    fs::rename(folder / "1040_FEDRULE.so", folder / "1040_fedrule.so");
    fs::rename(folder / "1040_FEDERAL.DAT", folder / "1040_Federal.dat");
    fs::rename(folder / "1040_FEDPAGES.so", folder / "1040_FedPages.SO");
    CTaxModule module(host.get());
    EXPECT_EQ(module.Load("FEDERAL", 1, ""), 1);
}

TEST_F(CTaxModuleTest, ResetForReturn)
{
    StubModule& federal = Stage("FEDERAL");
    Stage("CA");
    Install({"CA"});
    ASSERT_EQ(host->LoadFederal(1, ""), 1);
    CTaxModule* fed = host->GetModuleAt(1);
    CTaxModule* ca = host->GetModuleAt(2);
    ASSERT_NE(ca, nullptr);
    fed->GetRefundChange() = {1, 100, 200};
    ca->GetRefundChange() = {1, 5, 6};
    ca->SetActiveFlag(1);
    events.clear();

    EXPECT_EQ(fed->ResetForReturn(), 1);
    EXPECT_EQ(fed->IsActive(), 1);
    EXPECT_EQ(fed->GetRefundChange().changed, 0);
    EXPECT_EQ(fed->GetRefundChange().savedAmount, 0);
    EXPECT_EQ(ca->ResetForReturn(), 1);
    EXPECT_EQ(ca->IsActive(), 0);
    EXPECT_EQ(ca->GetRefundChange().currentAmount, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"FEDERAL Activate", "FEDERAL DetachState CA", "CA Reset"}));

    ON_CALL(federal.forms, Activate()).WillByDefault(Return(0));
    EXPECT_EQ(fed->ResetForReturn(), 0);
}

}  // namespace
