// Typing on the forms in the running program: the real main window with the
// program's own classes and the stand-in 1040 modules, driven by keys. A new
// 1040, the forms view, a W-2 with wages and withholding typed and tabbed
// over, the 1040's tax and refund following; saved, reopened, still there.
// Offscreen here; the same test runs under a real X display (Xvfb) as
// forms_entry_under_x.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramAppServices.h"
#include "app/core/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/document/CTaxDoc.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/app/core/ProgramWindowFixture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = CTaxApp::ViewKind;

class FormEntryInProgram : public AppTest::ProgramWindowTest {
protected:
    CTaxDoc* Doc() const { return dynamic_cast<CTaxDoc*>(app->GetActiveDocument()); }
    bool StatusShows(const char* text) const
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        if (frame == nullptr)
            return false;
        for (QLabel* label : frame->statusBar()->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(text))
                return true;
        return false;
    }
    std::string ClientData() const
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }
};

TEST_F(FormEntryInProgram, WagesTypedOnTheW2ChangeTheTaxAndRefundAndSurviveSaveAndReopen)
{
    app->SwitchView(ViewKind::Forms);
    Pump();
    ASSERT_NE(FormsView(), nullptr);
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();

    // The forms view of a new 1040, then its W-2.
    ASSERT_TRUE(app->OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Entry(), nullptr);
    ASSERT_NE(Window()->GetFormCopy(), nullptr);
    const std::int64_t taxBefore = Amount("USF1040", "Tax");
    const std::int64_t refundBefore = Amount("USF1040", "Refund");

    ASSERT_TRUE(TabTo("Wages"));
    Type("31000");
    ASSERT_TRUE(TabTo("FedWH"));
    EXPECT_TRUE(StatusShows("User entered field"));
    Type("3600");
    EXPECT_EQ(Amount("USDW2", "Wages"), 3100000);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 360000);
    // 31,000 - 6,300 - 4,050 = 20,650 taxable; Tax Table row 20,650-20,700,
    // single: 927.50 + 15% x (20,675 - 9,275) = 2,637.50 -> 2,638. Refund
    // 3,600 - 2,638 = 962.
    EXPECT_EQ(Amount("USF1040", "Tax"), 263800);
    EXPECT_EQ(Amount("USF1040", "Refund"), 96200);
    EXPECT_NE(Amount("USF1040", "Tax"), taxBefore);
    EXPECT_NE(Amount("USF1040", "Refund"), refundBefore);
    EXPECT_TRUE(Doc()->IsModified());

    // The 1040 on screen shows the new figures.
    ASSERT_TRUE(app->OpenForm({"FEDERAL", "USF1040", 1, false}));
    Pump();
    ASSERT_NE(Window(), nullptr);
    char buffer[64] = {};
    Window()->GetFormCopy()->GetField(Federal()->GetFieldId(Window()->GetFormRec().formId, "Tax", 0))
        ->GetText(buffer, sizeof buffer);
    EXPECT_NE(std::string(buffer).find("2638"), std::string::npos) << buffer;

    // Line 21's supporting form: its one entry opens at once, a new Other
    // Income Statement under this 1040. The status bar says what the field is.
    ASSERT_TRUE(TabTo("OtherInc"));
    EXPECT_TRUE(StatusShows("Calculated field"));
    Entry()->PassCommand(CMaskedEdit::kOpenSupportingForm);
    Pump();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->GetLayoutName(), "USWOTHINC");
    const std::uint16_t statementForm = Federal()->GetFormId("USWOTHINC");
    EXPECT_EQ(Federal()->GetChildCopiesOf(Federal()->GetFormCopyAt(Federal()->GetFormId("USF1040"), 1),
                                          statementForm),
              1);

    // Saved, a new return, reopened: the figures are back.
    const fs::path saved = fs::path(ClientData()) / "Typed.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        app->GetMainWnd()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    app->OnFileNew();
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), -1) << "a new return has no W-2";
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Amount("USDW2", "Wages"), 3100000);
    EXPECT_EQ(Amount("USDW2", "FedWH"), 360000);
    EXPECT_EQ(Amount("USF1040", "Tax"), 263800);
    EXPECT_EQ(Amount("USF1040", "Refund"), 96200);
}

}  // namespace
