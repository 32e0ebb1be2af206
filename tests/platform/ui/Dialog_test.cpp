#include "platform/ui/Dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/MessageMapBuilder.h"
#include "tests/support/DialogScript.h"
#include "tests/support/QtApp.h"

namespace {

using namespace platform::ui;
using platform::IDCANCEL;
using platform::IDOK;

// A dialog that counts its hooks and can refuse OK, as a dialog checking its
// fields would.
class CountingDialog : public Dialog {
public:
    using Dialog::Dialog;

    int inits = 0;
    int oks = 0;
    int cancels = 0;
    bool refuseOk = false;
    int endInInit = 0;  // non-zero: OnInitDialog ends the dialog with it
    std::string typed;

    void OnOK() override
    {
        ++oks;
        if (!refuseOk) Dialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancels;
        Dialog::OnCancel();
    }

protected:
    bool OnInitDialog() override
    {
        ++inits;
        if (endInInit) EndDialog(endInInit);
        return true;
    }
};

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

// A modal dialog ended from its own loop returns the id it was ended with.
TEST_F(DialogTest, RealModalRunReturnsTheEndingId)
{
    struct Case {
        const char* label;
        std::function<void(CountingDialog&)> end;
        int expected;
    };
    const std::vector<Case> cases = {
        {"accept is OnOK", [](CountingDialog& d) { d.accept(); }, IDOK},
        {"reject is OnCancel", [](CountingDialog& d) { d.reject(); }, IDCANCEL},
        {"EndDialog with an own id", [](CountingDialog& d) { d.EndDialog(1201); }, 1201},
        {"WM_CLOSE cancels", [](CountingDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
        {"EndDialog with 0", [](CountingDialog& d) { d.EndDialog(0); }, 0},
    };
    TestSupport::RealModalDialogs real;
    for (const Case& c : cases) {
        CountingDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible()) << c.label;
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog) << c.label;
            c.end(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.label;
        EXPECT_EQ(dialog.inits, 1) << c.label;
        EXPECT_FALSE(dialog.isVisible()) << c.label;
        EXPECT_FALSE(dialog.IsRunningModal()) << c.label;
    }
}

// A dialog opens on its first control with the button that goes on as the
// default, so Enter goes on; what the dialog chose itself stays. The print
// center's and many small dialogs once opened with nothing focused.
TEST_F(DialogTest, ADialogOpensOnItsFirstControlWithItsOnwardButtonDefault)
{
    struct Case {
        const char* label;
        std::vector<const char*> buttons;  // in creation order
        const char* chosen;                // the dialog's own default, or null
        bool ownFocus;                     // the dialog focuses its second edit
        const char* expectedDefault;
        const char* expectedFocus;
    };
    const std::vector<Case> cases = {
        {"help first", {"&Help", "Cancel", "OK"}, nullptr, false, "OK", "first"},
        {"a question", {"&Yes", "&No"}, nullptr, false, "&Yes", "first"},
        {"a save", {"Cancel", "&Save"}, nullptr, false, "&Save", "first"},
        // The tip of the day: Enter closes it, it does not print.
        {"print beside close", {"&Print", "&Close"}, nullptr, false, "&Close", "first"},
        {"its own default and focus", {"OK", "Cancel"}, "Cancel", true, "Cancel", "second"},
        // Without one the toolkit's own choice, its first button.
        {"no onward button", {"Apply", "Cancel"}, nullptr, false, "Apply", "first"},
    };
    TestSupport::RealModalDialogs real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CountingDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(QStringLiteral("Name"), &dialog);
        auto* first = new QLineEdit(&dialog);
        first->setObjectName(QStringLiteral("first"));
        auto* second = new QLineEdit(&dialog);
        second->setObjectName(QStringLiteral("second"));
        layout->addWidget(label);
        layout->addWidget(first);
        layout->addWidget(second);
        for (const char* text : c.buttons) {
            auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
            if (c.chosen != nullptr && std::string(text) == c.chosen) button->setDefault(true);
            layout->addWidget(button);
        }
        if (c.ownFocus) second->setFocus();
        std::string focused;
        std::string byDefault;
        QTimer::singleShot(0, &dialog, [&] {
            if (QWidget* widget = dialog.focusWidget()) focused = widget->objectName().toStdString();
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->isDefault()) byDefault = button->text().toStdString();
            dialog.reject();
        });
        dialog.DoModal();
        EXPECT_EQ(focused, c.expectedFocus);
        EXPECT_EQ(byDefault, c.expectedDefault);
    }
}

// A modal dialog opened in the middle of a busy step shows the ordinary
// cursor; the step's wait cursor is back when the dialog ends.
TEST_F(DialogTest, AModalRunSetsTheWaitCursorAside)
{
    TestSupport::RealModalDialogs real;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    CountingDialog dialog;
    const QCursor* during = reinterpret_cast<const QCursor*>(1);
    QTimer::singleShot(0, &dialog, [&] {
        during = QApplication::overrideCursor();
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(during, nullptr) << "the wait cursor stayed over the dialog";
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DialogTest, EndDialogInsideOnInitDialogShowsNothing)
{
    TestSupport::RealModalDialogs real;
    CountingDialog dialog;
    dialog.endInInit = 7;
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogTest, ScriptedAnswersRunTheDialogsOwnButtons)
{
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CountingDialog>(IDOK, [](CountingDialog& d) { d.typed = "secret"; })
        .ExpectType<CountingDialog>(IDCANCEL)
        .Expect("CountingDialog", 1202);

    CountingDialog first;
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(first.typed, "secret");
    EXPECT_FALSE(first.isVisible());

    CountingDialog second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.cancels, 1);

    CountingDialog third;
    EXPECT_EQ(third.DoModal(), 1202);
    EXPECT_EQ(third.oks + third.cancels, 0);
    EXPECT_EQ(dialogs.Pending(), 0u);
}

// A dialog whose OK refuses (a field fails its check) is answered again.
TEST_F(DialogTest, RefusedOkAsksTheScriptAgain)
{
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CountingDialog", IDOK).Expect("CountingDialog", IDCANCEL);
    CountingDialog dialog;
    dialog.refuseOk = true;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(DialogTest, UnscriptedModalDialogFailsTheTestInsteadOfWaiting)
{
    CountingDialog dialog;
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = dialog.DoModal(), "Unscripted modal dialog");
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogTest, ObjectNameNamesTheDialogForScripts)
{
    CountingDialog dialog;
    EXPECT_NE(dialog.DialogName().find("CountingDialog"), std::string::npos);
    dialog.setObjectName("CAutoSaveDlg");
    EXPECT_EQ(dialog.DialogName(), "CAutoSaveDlg");
    TestSupport::DialogScript dialogs;
    dialogs.Expect("AutoSave", IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// Answers that never end the dialog must not hang the test.
class AlwaysOk : public DialogResponder {
public:
    std::optional<int> Answer(Dialog&) override
    {
        ++asked;
        return IDOK;
    }
    int asked = 0;
};

TEST_F(DialogTest, ResponderThatNeverEndsTheDialogGivesUp)
{
    AlwaysOk responder;
    DialogResponder* previous = SetDialogResponder(&responder);
    CountingDialog dialog;
    dialog.refuseOk = true;
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(responder.asked, 100);
    SetDialogResponder(previous);
}

// Commands the dialog does not handle go on to the application.
class CommandDialog : public Dialog {
public:
    int own = 0;
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map =
            MessageMapBuilder<CommandDialog>(Dialog::GetMessageMap()).ON_COMMAND(100, [](CommandDialog& d) { ++d.own; }).Build();
        return map;
    }
};

class CommandApp : public Application {
public:
    int reached = 0;
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map =
            MessageMapBuilder<CommandApp>(Application::GetMessageMap()).ON_COMMAND(200, [](CommandApp& a) { ++a.reached; }).Build();
        return map;
    }
};

TEST_F(DialogTest, CommandsGoToTheDialogThenTheApplication)
{
    CommandApp app;
    CommandDialog dialog;
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, 100), 1);
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, 200), 1);
    EXPECT_EQ(dialog.SendMessage(WM_COMMAND, 300), 0);
    EXPECT_EQ(dialog.own, 1);
    EXPECT_EQ(app.reached, 1);
}

}  // namespace
