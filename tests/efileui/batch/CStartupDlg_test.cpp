// The wait window of the batch's transfer: up, centred over the program,
// before the request goes out and still up when the answer is in; gone once
// the send is over, whatever the service answered.
#include "efileui/batch/CStartupDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QRectF>
#include <filesystem>
#include <fstream>
#include <string>

#include "efileui/batch/SendEFiles.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

using EfileBatch::CStartupDlg;
using EfileBatch::StartupWait;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Looks at the program's wait window as the transfer shows and hides it,
// with the requests the service had received by then.
class WaitProbe : public Efile::IWaitIndicator {
public:
    // Keeps references to both objects, so the wait window and the server have to outlive the
    // probe; the test declares it last for that reason.
    WaitProbe(StartupWait& wait, const FakeServer& server) : wait_(wait), server_(server) {}
    void Show() override
    {
        // The call is passed on first, since the dialog exists only after it. The values are then
        // copied, because the dialog will be gone by the time the test checks them.
        wait_.Show();
        CStartupDlg* dialog = wait_.Dialog();
        visibleAtShow = dialog && dialog->isVisible();
        modal = dialog && dialog->isModal();
        text = dialog ? dialog->Text() : std::string();
        parent = dialog ? dialog->parentWidget() : nullptr;
        centre = dialog ? QRectF(dialog->frameGeometry()).center() : QPointF();
        requestsAtShow = server_.RequestCount();
    }
    void Hide() override
    {
        // Here the order is reversed: the window is looked at before the call is passed on, as
        // hiding it also destroys it.
        visibleAtHide = wait_.Dialog() && wait_.Dialog()->isVisible();
        requestsAtHide = server_.RequestCount();
        wait_.Hide();
    }

    // The starting values are ones the test would reject: not visible, modal, 99 requests. If the
    // transfer never called the probe, the checks would fail instead of passing on defaults.
    bool visibleAtShow = false;
    bool visibleAtHide = false;
    bool modal = true;
    std::string text;
    QWidget* parent = nullptr;
    QPointF centre;
    std::size_t requestsAtShow = 99;
    std::size_t requestsAtHide = 99;

private:
    StartupWait& wait_;
    const FakeServer& server_;
};

// Searches the widgets of the whole application, so a dialog that was merely hidden, or that lost
// its parent, is found as well.
bool AnyStartupWindowLeft()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (qobject_cast<CStartupDlg*>(widget))
            return true;
    return false;
}

TEST(StartupWaitTest, ShownOverTheProgramForTheRequestAndGoneAfter)
{
    TestSupport::EnsureQtApplication();
    TestSupport::FakeAppServices app;
    TestSupport::TrustFakeServers trust;
    const std::filesystem::path dir = TestSupport::MakeTempDir("startupwait");
    app.Set("MASTERFORM", "PREPDATAPATH", dir.string() + "/");
    const std::string path = (dir / "A1B2.efr").string();
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before the transfer reads it. Its 6000 bytes keep the packet above the service's minimum
    // size.
    std::ofstream(path, std::ios::binary) << std::string(6000, 'x');

    // A shown window with a known place, 800 by 600 at (100, 100), so its centre lies near (500,
    // 400), apart from the frame. The dialog is compared with the frame's centre, not with the
    // screen's.
    QMainWindow program;
    program.setGeometry(100, 100, 800, 600);
    program.show();

    struct Case {
        const char* what;
        FakeReply reply;
        bool sent;
    };
    const Case cases[] = {
        {"confirmed", FakeReply::Text("Transfer Successful,S,FED,1,1\r\n"), true},
        {"refused", FakeReply::Text("Transfer Failed\r\n"), false},
        {"server error", FakeReply::Status(500), false},
    };
    for (const Case& c : cases) {
        // A new server for each case starts the request count at 0, which the checks at show and
        // hide rely on.
        FakeServer server(FakeServer::Https);
        server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", c.reply);
        app.Set("SERVICEADDRESS", "22", server.BaseUrl());
        StartupWait wait(&program);
        WaitProbe probe(wait, server);

        EXPECT_EQ(EfileBatch::TransferEFile(path, 1, &probe), c.sent) << c.what;

        EXPECT_TRUE(probe.visibleAtShow) << c.what;
        EXPECT_FALSE(probe.modal) << c.what << ": the program's thread goes on to send";
        EXPECT_EQ(probe.text, CStartupDlg::kWaitText) << c.what;
        EXPECT_EQ(probe.parent, &program) << c.what;
        // Centred; the window frames may put it a few pixels off.
        EXPECT_LE((probe.centre - QRectF(program.frameGeometry()).center()).manhattanLength(), 4.0) << c.what;
        // No request at show and one at hide place the exchange between the two calls, so the user
        // sees the window for the whole wait.
        EXPECT_EQ(probe.requestsAtShow, 0u) << c.what << ": up before the request";
        EXPECT_TRUE(probe.visibleAtHide) << c.what << ": still up when the answer is in";
        EXPECT_EQ(probe.requestsAtHide, 1u) << c.what;
        // The null pointer shows that the wait object let go of its dialog, the search that the
        // widget itself was deleted. The test runs no event loop of its own in between, so it
        // doesn't count on a later clean-up.
        EXPECT_EQ(wait.Dialog(), nullptr) << c.what;
        EXPECT_FALSE(AnyStartupWindowLeft()) << c.what;
    }
}

}  // namespace
