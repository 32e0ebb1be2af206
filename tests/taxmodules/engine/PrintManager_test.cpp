#include "taxmodules/engine/PrintManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "modules/interface/ICalcForm.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/ModuleConstants.h"
#include "taxmodules/engine/Rules.h"
#include "tests/modules/interface/ModuleMocks.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/taxmodules/engine/EngineFixture.h"

namespace {

using namespace CalcModule;
using EngineTest::ManagerPtr;
using EngineTest::PrintPtr;
using testing::_;

class PrintManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto folder = TestSupport::MakeTempDir("print");
        print.reset(Engine::MakePrintManager(EngineTest::BuildDat("federal_v1.json", folder, "1040_FEDERAL.DAT")));
        ASSERT_EQ(1, print->Initialize());
        forms = EngineTest::MakeFederal();
        forms->Activate();
        print->SetFormManager(forms.get());
        print->SetAppObject(&app);
        ON_CALL(app, AddPrintItem(_)).WillByDefault([this](IPrintItem* item) { reported.push_back(item); });
        w2 = forms->GetFormId("W2");
    }
    void TearDown() override
    {
        print.reset();
        forms.reset();
    }

    testing::NiceMock<ModuleMocks::MockTaxAppObject> app;
    std::vector<IPrintItem*> reported;
    PrintPtr print;
    ManagerPtr forms;
    std::uint16_t w2 = 0;
};

TEST_F(PrintManagerTest, PrintCommandsReportTheirItems)
{
    ICalcForm* first = forms->AddFormCopy(w2, AddCopyMode::New, nullptr);
    ICalcForm* second = forms->AddFormCopy(w2, AddCopyMode::New, nullptr);

    EXPECT_EQ(2, print->RunPrintCommand("printw2s", PrintCommandDefaultArgument));
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ(first, reported[0]->GetForm());
    EXPECT_EQ(second, reported[1]->GetForm());
    EXPECT_EQ(PrintItemKind::FormCopy, reported[0]->GetKind());
    EXPECT_EQ(1, reported[0]->GetPageCount());
    EXPECT_EQ(print.get(), reported[0]->GetPrintManager());
    char name[64];
    reported[0]->GetFileName(name, sizeof name);
    EXPECT_STREQ("W2", name);

    EXPECT_EQ(1, print->RunPrintCommand("PrintSchK1Copies", 2));
    EXPECT_EQ(second, reported.back()->GetForm());
    EXPECT_EQ(0, print->RunPrintCommand("PrintNothing", PrintCommandDefaultArgument));
    EXPECT_EQ(3, print->GetItemCount());
    print->ClearPrintItems();
    EXPECT_EQ(0, print->GetItemCount());
}

TEST_F(PrintManagerTest, ReturnInFormsAndSchedulesOrder)
{
    forms->AddFormCopy(w2, AddCopyMode::New, nullptr);
    // Only the main form is in the Forms and Schedules set.
    EXPECT_EQ(1, print->QueueReturn());
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(forms->GetFormId("USMain"), reported[0]->GetForm()->GetFormId());
    EXPECT_EQ(1, print->HasPrintLayout(w2));
    EXPECT_EQ(0, print->HasPrintLayout(99));
    EXPECT_EQ(0, print->QueueFormCopy(nullptr));
}

TEST_F(PrintManagerTest, PagesWatermarkAndMasking)
{
    print->SetWatermark("DRAFT|Not for filing");
    print->SetMaskIdNumbers(1);
    EXPECT_EQ(1, print->QueuePage("string:<p>Hi</p>", PrintItemFlag::Landscape));
    EXPECT_EQ(1, print->QueuePage("help/page.htm", 0));
    print->SetWatermark(nullptr);
    print->SetMaskIdNumbers(0);
    EXPECT_EQ(1, print->AddNamedPage("W2"));
    EXPECT_EQ(1, print->AddHtmlItem("<p>", "item", PrintItemFlag::PageNumbers));
    EXPECT_EQ(0, print->QueuePage("", 0));
    ASSERT_EQ(4u, reported.size());

    EXPECT_EQ(PrintItemKind::HtmlText, reported[0]->GetKind());
    char text[64];
    reported[0]->GetFileName(text, sizeof text);
    EXPECT_STREQ("<p>Hi</p>", text);
    EXPECT_EQ(1, reported[0]->HasFlag(PrintItemFlag::Landscape));
    EXPECT_EQ(1, reported[0]->HasFlag(PrintItemFlag::Watermark));
    EXPECT_EQ(1, reported[0]->HasFlag(PrintItemFlag::MaskIds));
    reported[0]->GetWatermark(text, sizeof text);
    EXPECT_STREQ("DRAFT|Not for filing", text);
    EXPECT_EQ(PrintItemKind::HtmlFile, reported[1]->GetKind());

    // A form name queues the blank form.
    EXPECT_EQ(PrintItemKind::FormCopy, reported[2]->GetKind());
    EXPECT_EQ(nullptr, reported[2]->GetForm());
    EXPECT_EQ(0, reported[2]->HasFlag(PrintItemFlag::Watermark));
    EXPECT_EQ(1, reported[3]->HasFlag(PrintItemFlag::PageNumbers));
    reported[3]->SetPageCount(4);
    EXPECT_EQ(4, reported[3]->GetPageCount());
    EXPECT_EQ(0, reported[3]->GetElementCount());
    EXPECT_EQ(nullptr, reported[3]->GetElement(0));
}

TEST_F(PrintManagerTest, NamedListsAndPictures)
{
    const std::uint32_t size = print->GetNamedListSize("BlankForms");
    const char expected[] = "USMain\0Main form\0W2\0Form W-2\0";
    ASSERT_EQ(sizeof expected, size);
    std::vector<char> bytes(size);
    ASSERT_EQ(1, print->GetNamedList("BLANKFORMS", bytes));
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), size));
    bytes.pop_back();
    EXPECT_EQ(0, print->GetNamedList("BLANKFORMS", bytes));
    EXPECT_EQ(0u, print->GetNamedListSize("PREPBLANKFORMS"));
    EXPECT_EQ(0u, print->GetPictureSize("logo"));
}

TEST(PrintManager, InitializeNeedsTheDataFile)
{
    const auto folder = TestSupport::MakeTempDir("print");
    PrintPtr print(Engine::MakePrintManager((folder / "missing.DAT").string()));
    EXPECT_EQ(0, print->Initialize());
    EXPECT_EQ(0, print->QueueReturn());
}

// The catalogue is read at the first print command or named list, so a
// damaged one is met there: nothing prints, no list, and the log says why.
TEST(PrintManager, ADamagedCatalogueFoundAtFirstUsePrintsNothing)
{
    TestSupport::LogCapture log;
    const auto folder = TestSupport::MakeTempDir("print");
    const auto damaged = folder / "1040_FEDERAL.DAT";
    std::ofstream(damaged) << "not a module data file";
    PrintPtr print(Engine::MakePrintManager(damaged.string()));
    ASSERT_EQ(1, print->Initialize());
    ManagerPtr forms = EngineTest::MakeFederal();
    forms->Activate();
    print->SetFormManager(forms.get());
    forms->AddFormCopy(forms->GetFormId("W2"), AddCopyMode::New, nullptr);

    EXPECT_EQ(0, print->RunPrintCommand("printw2s", PrintCommandDefaultArgument));
    EXPECT_EQ(0u, print->GetNamedListSize("BlankForms"));
    EXPECT_TRUE(log.Contains("Engine::PrintManager::PrintCatalog cannot open the module data file")) << log.Dump();
}

}  // namespace
