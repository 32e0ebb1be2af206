// The 1099 import's question on the real main window, offscreen, over the
// stand-in 1040 modules: File > Import > 1099 Information reaches it and its
// page offers the Import 1099 button (which Imports_test.cpp presses).
#include <QAction>
#include <QMenuBar>

#include "app/core/CTaxApp.h"
#include "foundation/constants/CommandIds.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class InvestmentImportInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_F(InvestmentImportInProgram, TheImportQuestionOffersTheButton)
{
    NewReturn();
    QAction* item =
        platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::Import1099Information);
    ASSERT_NE(item, nullptr) << "File > Import > 1099 Information";
    item->trigger();
    Pump();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Shown(), "IV_USINVESTMENT_Q10AIMPORT");
    const std::string page = Interview()->PageHost().Html();
    EXPECT_NE(page.find("IDC_IMPORTOFX"), std::string::npos) << "the page offers the 1099 import";
    EXPECT_NE(page.find("Import 1099"), std::string::npos);
}

}  // namespace
