// The EIN book in the running program: the real main window over the
// stand-in 1040 modules, driven by keys in the forms view. A payer typed on
// one return's W-2 fills the next return's W-2 as its EIN is tabbed out of;
// a name typed first stays; the 1099-C's one-line address carries over; the
// book outlives a restart of the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAppServices.h"
#include "app/program/ProgramClasses.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "tests/app/core/FormsProgramFixture.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;
using ViewKind = TaxApp::ViewKind;

class EinBookInProgram : public FormsProgramTest::FormsProgram {
protected:
    void SetUp() override
    {
        FormsProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A book of this test's own, whatever other tests of the process typed.
        const fs::path data = TestSupport::MakeTempDir("clientdata");
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", (data.string() + "/").c_str());
    }
    // A new copy of the form in the forms view, the keyboard in its window.
    void OpenNew(const char* form)
    {
        app->Views().SwitchView(ViewKind::Forms);
        Pump();
        app->GetMainWnd()->show();
        app->GetMainWnd()->activateWindow();
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", form, 0, false}));
        Pump();
        ASSERT_NE(Window(), nullptr);
        ASSERT_NE(Entry(), nullptr);
        ASSERT_EQ(Window()->GetLayoutName(), form);
    }
    // Tabs forward to the field, or back with Shift+Tab when it lies behind.
    bool Reach(const char* field)
    {
        if (TabTo(field))
            return true;
        for (int i = 0; i < 200 && CurrentFieldName() != field; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            Pump();
        }
        return CurrentFieldName() == field;
    }
    void TypeInto(const char* field, const char* text)
    {
        ASSERT_TRUE(Reach(field)) << field;
        Type(text);
    }
    std::string Shown(const char* field) const
    {
        CFormWnd* window = Window();
        ICalcForm* copy = window != nullptr ? window->GetFormCopy() : nullptr;
        if (copy == nullptr)
            return "<no copy>";
        char text[256] = {};
        copy->GetField(Federal()->GetFieldId(window->GetFormRec().formId, field, 0))->GetText(text, sizeof text);
        return text;
    }
    // The window lets its copy go as the user moves on to the 1040.
    void LeaveForm()
    {
        ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USF1040", 1, false}));
        Pump();
    }
    // File > New, the changes of the return before not kept.
    void NewReturn()
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("save the changes", platform::IDNO);
        app->OnFileNew();
        Pump();
    }
    // Ends the program and starts it again over the same folders and settings.
    void Restart()
    {
        EndProgram();
        app = std::make_unique<CTaxApp>();
        // The second start would check for updates on the network.
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        ProgramClasses::Install(*app, std::make_unique<ProgramAppServices>(*app));
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
};

TEST_F(EinBookInProgram, PayerTypedOnOneW2FillsTheNextReturnsAndOutlivesARestart)
{
    OpenNew("USDW2");
    TypeInto("EIN", "12-3456789");
    EXPECT_EQ(Shown("EmpName"), "") << "an empty book fills nothing";
    TypeInto("EmpName", "Acme Tools");
    TypeInto("EmpAdd", "1 Main St");
    TypeInto("EmpCity", "Springfield");
    TypeInto("EmpState", "IL");
    TypeInto("EmpZip", "62701");
    LeaveForm();
    ASSERT_TRUE(fs::exists(EINDataLocal::GetCurrentYearPath()));

    NewReturn();
    OpenNew("USDW2");
    TypeInto("EIN", "12-3456789");
    EXPECT_EQ(Shown("EmpName"), "Acme Tools");
    EXPECT_EQ(Shown("EmpAdd"), "1 Main St");
    EXPECT_EQ(Shown("EmpCity"), "Springfield");
    EXPECT_EQ(Shown("EmpState"), "IL");
    EXPECT_EQ(Shown("EmpZip"), "62701");
    EXPECT_TRUE(Doc()->IsModified());

    Restart();
    OpenNew("USDW2");
    TypeInto("EIN", "12-3456789");
    EXPECT_EQ(Shown("EmpName"), "Acme Tools");
    EXPECT_EQ(Shown("EmpZip"), "62701");

    // On the next W-2 the employer's name is typed before the EIN: it stays,
    // and the rest of the address stays blank.
    OpenNew("USDW2");
    TypeInto("EmpName", "Acme Tools West");
    TypeInto("EIN", "12-3456789");
    EXPECT_EQ(Shown("EmpName"), "Acme Tools West");
    EXPECT_EQ(Shown("EmpCity"), "");
}

TEST_F(EinBookInProgram, CreditorsOneLineAddressCarriesToTheNextReturn)
{
    OpenNew("USD1099C");
    TypeInto("CredID", "98-7654321");
    TypeInto("CredName", "First Lender");
    TypeInto("CredAdd", "PO Box 9");
    TypeInto("CredCSZ", "Dover, DE 19901");
    LeaveForm();

    NewReturn();
    OpenNew("USD1099C");
    TypeInto("CredID", "98-7654321");
    EXPECT_EQ(Shown("CredName"), "First Lender");
    EXPECT_EQ(Shown("CredAdd"), "PO Box 9");
    EXPECT_EQ(Shown("CredCSZ"), "Dover, DE 19901");
}

}  // namespace
