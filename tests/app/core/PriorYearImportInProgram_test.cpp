// File > Import > the prior year's return on the real main window, offscreen,
// over the stand-in 1040 modules: the command starts a new client return on
// the import question, whose button picks the 2015 return (written by the
// stand-in module itself, its identification that of the prior year's final
// version) and brings it in, then shows the summary of what came in.
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "foundation/constants/CommandIds.h"
#include "imports/summary/CImportSummaryDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/access/FormLocator.h"
#include "modules/returndata/ReturnData.h"
#include "platform/ui/Document.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "platform/core/Folders.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/DialogControls.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

class PriorYearImportInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // The taxpayer's first name in the open return.
    static std::string FirstName()
    {
        return FormLocator(&theModuleManager, "USWTPINFO", 1, true).GetText("TaxpayerFName", 0).c_str();
    }
    // Writes the stand-ins' 2015 return of a taxpayer named Pat beside the
    // program, through the running module host, and leaves a fresh return.
    fs::path WritePriorYearReturn()
    {
        Tax::DesktopDataManager prior;
        theModuleManager.SetDataManager(&prior);
        ReturnData::ResetReturn(theModuleManager);
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Pat");
        // Last year's W-2 and 1099-INT, which this year may not need.
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        for (const char* form : {"USDW2", "USD1099INT"})
            EXPECT_NE(forms->AddFormCopy(forms->GetFormId(form), CalcModule::AddCopyMode::New, nullptr), nullptr);
        FormLocator(&theModuleManager, "USDW2", 1, true).SetText("EmpName", 0, "Acme Tools");
        FormLocator(&theModuleManager, "USD1099INT", 1, true).SetText("PayerName", 0, "First Bank");
        EXPECT_EQ(1, ReturnData::Save(theModuleManager));
        prior.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        const fs::path path = program / "Prior.qa5";
        EXPECT_EQ(1, prior.Create(path.string().c_str()));
        EXPECT_EQ(1, prior.Save());
        prior.Close(true);
        theModuleManager.SetDataManager(&theDataManager);
        ReturnData::ResetReturn(theModuleManager);
        app->SetModified(false);
        return path;
    }
    void ChooseImportCommand()
    {
        QAction* import = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportPriorYear);
        ASSERT_NE(import, nullptr) << "File > Import > Quorin 2015 Client Return(s)...";
        import->trigger();
        Pump();
    }
    // The import question the single-return edition's menu item leads to;
    // in this preparer edition the item imports into new clients instead
    // (ClientBatchInProgram).
    void GoToImportQuestion()
    {
        app->Views().GotoMenuQuestion("IV_USStep1", "ImportDesktop");
        Pump();
    }
};

TEST_F(PriorYearImportInProgram, TheImportQuestionsButtonBringsTheReturnIn)
{
    NewReturn();
    const fs::path prior = WritePriorYearReturn();
    GoToImportQuestion();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USSTEP1_IMPORTDESKTOP");
    EXPECT_NE(Interview()->PageHost().Html().find("IDC_IMPORT"), std::string::npos) << "the page offers the import";
    EXPECT_EQ(FirstName(), "");

    // Cancelling the picker changes nothing.
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select Quorin 2015 Return", {});
        Interview()->OnHtmlButton("IDC_IMPORT", "");
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(Shown(), "IV_USSTEP1_IMPORTDESKTOP");
        EXPECT_EQ(FirstName(), "");
        // The picker starts in the user's own folders, not where the
        // program was started from.
        ASSERT_FALSE(prompts.Prompts().empty());
        const std::string start = prompts.Prompts().back().caption;
        EXPECT_TRUE(start == platform::DocumentsDirectory(false) || start == platform::HomeDirectory()) << start;
    }

    // The summary of what came in shows before the interview goes on; the
    // user ticks the 1099-INT and deletes it.
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Quorin 2015 Return", {prior.string()});
    prompts.Expect("Are you sure you want to delete the selected forms?", platform::IDYES);
    TestSupport::DialogScript dialogs;
    std::vector<std::string> listed;
    dialogs.Expect("CImportSummaryDlg", platform::IDOK, [&](platform::ui::Dialog& d) {
        auto& summary = dynamic_cast<CImportSummaryDlg&>(d);
        EXPECT_EQ(FirstName(), "Pat") << "the summary follows the import";
        QTreeWidgetItem* interest = nullptr;
        for (QTreeWidgetItemIterator it(summary.Tree()); *it != nullptr; ++it) {
            listed.push_back((*it)->text(0).toStdString());
            if ((*it)->text(0).contains(QStringLiteral("First Bank"))) interest = *it;
        }
        ASSERT_NE(interest, nullptr);
        interest->setCheckState(0, Qt::Checked);
        Controls::FindControlAs<QPushButton>(&summary, CImportSummaryDlg::kDeleteSelected)->click();
    });
    Interview()->OnHtmlButton("IDC_IMPORT", "");
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(dialogs.Pending(), 0u) << "the summary of the imported forms";
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Documents Received"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Federal Form W-2 - Acme Tools"), listed.end())
        << ::testing::PrintToString(listed);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USD1099INT")), 0) << "the ticked copy is gone";
    EXPECT_EQ(forms->GetCopyCount(forms->GetFormId("USDW2")), 1);
    EXPECT_EQ(FirstName(), "Pat");
    EXPECT_TRUE(app->GetActiveDocument()->IsModified());
    EXPECT_EQ(Shown(), "IV_USSTEP1_Q1") << "an individual return goes on to the personal information";
}

// The user cancels the save question of his changed return: nothing is
// imported into it and the interview stays where it was.
TEST_F(PriorYearImportInProgram, KeepingTheChangedReturnAtTheSaveQuestionImportsNothing)
{
    NewReturn();
    WritePriorYearReturn();
    FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Lee");
    app->SetModified(true);
    const std::string before = Shown();
    TestSupport::PromptScript prompts;
    prompts.Expect("has been modified", platform::IDCANCEL);
    ChooseImportCommand();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(FirstName(), "Lee");
    EXPECT_EQ(Shown(), before);
}

}  // namespace
