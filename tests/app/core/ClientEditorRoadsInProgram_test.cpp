// The client editor on the road of a new client in the running program of
// the preparer edition, every dialog's buttons pressed and the page typed
// into as the user does: Add in the client manager, the return type chosen
// in Add Client, the editor's fields typed, its State list chosen by the
// state's code, OK. What the editor takes reaches the return's fields of
// every return type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/view/CClientManager.h"
#include "foundation/constants/CommandIds.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/states/CAddStates.h"
#include "tests/app/core/InterviewPageDriver.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

using InterviewProgramTest::InterviewPageDriver;

// The dialog's push button of that text (its mnemonic left out).
QPushButton* Button(QWidget& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove('&') == text && button->isVisible()) return button;
    return nullptr;
}

class ClientEditorRoads : public InterviewPageDriver {
protected:
    void BeforeStart() override
    {
        for (const char* type : {"1120S", "1120", "1065", "1041", "990"})
            AppTest::StageType(QUORIN_MODULE_DIR, program, type);
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
    }
    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }
    // Add Client: the new-client option clicked, the type picked from the
    // list with the keys, OK pressed.
    static void ChooseNewClient(ClientEdit::CAddClientDlg& add, const std::string& entry)
    {
        add.show();
        QTest::mouseClick(add.Option(ClientEdit::kOptionNewClient), Qt::LeftButton);
        QComboBox* types = add.Types();
        QTest::keyClicks(types, QString::fromStdString(entry));
        ASSERT_EQ(types->currentText().toStdString(), entry);
        QPushButton* ok = Button(add, "OK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    // A box of the editor's page clicked into and typed over, left by Tab.
    void TypeInBox(const std::string& id, const std::string& keys)
    {
        ASSERT_NO_FATAL_FAILURE(ClickOn(ById(id)));
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Driven()->GetPageState().focused.id == id; })) << id;
        QTest::keyClick(PageInput(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(PageInput(), QString::fromStdString(keys));
    }
    std::string Value(const std::string& id)
    {
        return PageScript("(function(){var e=" + ById(id) + ";return e?e.value:'<none>';})()");
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

struct EditorCase {
    const char* entry;
    int addCode;
    const char* nameBox;
    bool offersStates;
    const char* form;
};

// Each return type's new client: the names, the street, the city, the state
// chosen by typing "TX" in the State list (which shows every state), the ZIP;
// for the estate the fiduciary's title and names. The return's address
// fields hold them all, and the 1040's address line and its "Where do you
// live?" page show the ZIP (the list was empty, the ZIP of a 1040 and a 1065
// was lost, and the fiduciary never reached the return).
TEST_F(ClientEditorRoads, WhatTheEditorTakesReachesTheReturnOfEveryType)
{
    const EditorCase cases[] = {
        {"1040 Client", 389, "TaxpayerFName", true, "USWTPINFO"},   {"1120S Client", 392, "BusName", true, "USWBASICINFO"},
        {"1120 Client", 391, "BusName", false, "USWBASICINFO"},     {"1065 Client", 390, "BusName", false, "USWBASICINFO"},
        {"1041 Client", 463, "EstateName", false, "USWBASICINFO"},  {"990 Client", 3744, "BusName", false, "USWBASICINFO"},
    };
    Frame()->resize(1280, 1000);
    Frame()->show();
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.entry);
        // The client before is left unsaved.
        TestSupport::PromptScript prompts;
        if (&c != &cases[0]) prompts.Expect("has been modified", platform::IDNO);
        CClientManager* manager = Manager();
        ASSERT_NE(manager, nullptr);
        int stateOptions = 0;
        std::string chosenState;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(c.addCode, [&](ClientEdit::CAddClientDlg& add) {
            ChooseNewClient(add, c.entry);
        });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            editor.resize(900, 700);
            editor.show();
            DrivenBrowser page(*this, *editor.GetBrowser());
            ASSERT_TRUE(BrowserTest::WaitFor([&] {
                return PageScript("(function(){var s=" + ById("ClientState") + ";return s?String(s.options.length):'0';})()") != "0";
            })) << "the editor's page shows";
            stateOptions = std::stoi(PageScript("String(" + ById("ClientState") + ".options.length)"));
            if (std::string(c.nameBox) == "TaxpayerFName") {
                ASSERT_NO_FATAL_FAILURE(TypeInBox("TaxpayerFName", "Robin"));
                ASSERT_NO_FATAL_FAILURE(TypeInBox("TaxpayerLName", "Example"));
            } else {
                ASSERT_NO_FATAL_FAILURE(TypeInBox(c.nameBox, "Example Holdings"));
            }
            if (c.addCode == 463) {
                ASSERT_NO_FATAL_FAILURE(TypeInBox("FidTitle", "Trustee"));
                ASSERT_NO_FATAL_FAILURE(TypeInBox("FidFirst", "Jordan"));
                ASSERT_NO_FATAL_FAILURE(TypeInBox("FidLast", "Lee"));
            }
            ASSERT_NO_FATAL_FAILURE(TypeInBox("ClientStreet", "12 Elm Street"));
            // From the city on with the keys: Tab to the State list, the
            // state's code, Tab to the ZIP.
            ASSERT_NO_FATAL_FAILURE(TypeInBox("ClientCity", "Austin"));
            QTest::keyClick(PageInput(), Qt::Key_Tab);
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Driven()->GetPageState().focused.id == "ClientState"; }));
            QTest::keyClicks(PageInput(), "TX");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Value("ClientState") == "TX"; })) << Value("ClientState");
            chosenState = Value("ClientState");
            QTest::keyClick(PageInput(), Qt::Key_Tab);
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return Driven()->GetPageState().focused.id == "ClientZipCode"; }));
            QTest::keyClicks(PageInput(), "78701");
            ASSERT_NO_FATAL_FAILURE(ClickOn(ByText("OK")));
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return editor.isHidden() || editor.result() != 0; }));
        });
        if (c.offersStates) {
            dialogs.ExpectType<CAddStates>(platform::IDCANCEL, [](CAddStates& states) {
                states.show();
                QPushButton* cancel = Button(states, "Cancel");
                ASSERT_NE(cancel, nullptr);
                QTest::mouseClick(cancel, Qt::LeftButton);
            });
        }
        QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_GE(stateOptions, 51) << "the State list has the states";
        EXPECT_EQ(chosenState, "TX");

        FormLocator address(&theModuleManager, c.form, 1, false);
        EXPECT_EQ(std::string(address.GetText("Address", 0).c_str()),
                  "12 Elm Street");
        EXPECT_EQ(std::string(address.GetText("City", 0).c_str()), "Austin");
        EXPECT_EQ(std::string(address.GetText("State", 0).c_str()), "TX");
        EXPECT_EQ(std::string(address.GetText("Zip", 0).c_str()), "78701");
        if (c.addCode == 389) {
            EXPECT_EQ(std::string(FormLocator(&theModuleManager, "USF1040", 1, false).GetText("CityStateZip", 0).c_str()),
                      "Austin, TX 78701");
            ASSERT_TRUE(Shows([&] { app->Views().GotoInterviewQuestion("IV_USInterview", "Address"); }));
            EXPECT_EQ(PageScript("(function(){var i=" + ByLabel("ZIP code") + ";return i?i.value:'<none>';})()"), "78701");
        }
        if (c.addCode == 463) {
            EXPECT_EQ(std::string(address.GetText("FiduciaryName", 0).c_str()), "Jordan Lee, Trustee");
        }
    }
}

}  // namespace
