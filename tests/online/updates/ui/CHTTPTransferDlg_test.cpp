/*
 * Exercises the upload dialog against a local HTTPS server, and its transport directly where
 * deadlines and stops are concerned. A transfer is two PUT requests to one address: a probe with
 * an empty body and, if that is accepted, the file itself. The dialog ends with IDOK whether or
 * not the upload worked, so the outcome has to be read from m_result, 1 or 0. Its fields must be
 * filled before DoModal, because the transfer runs inside that call. A stalling server and a
 * block-by-block transport give the stop tests a known moment to break off.
 */
#include "online/updates/ui/CHTTPTransferDlg.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/net/InternetSession.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimerClock.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

namespace {

namespace fs = std::filesystem;

class TransferTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        // Without this the client would have no reason to accept the test server's certificate.
        // The setting is not tied to the fixture, so TearDown has to take it back.
        platform::SetTrustedCaFile(TestSupport::FakeServer::CaFile());
        file = TestSupport::MakeTempDir("upload") / "return.xml";
        // The explicit length 3 keeps the NUL, where a plain literal would end. The resulting 5003
        // bytes expose both text-mode conversion and C-string handling on the way to the server.
        content = std::string(5000, 'r') + std::string("\0\r\n", 3);
        std::ofstream(file, std::ios::binary) << content;
    }
    void TearDown() override { platform::SetTrustedCaFile(""); }
    void Fill(CHTTPTransferDlg& dialog) const
    {
        dialog.m_localFile = file.string();
        dialog.m_server = TestSupport::FakeServer::kHost;
        dialog.m_port = static_cast<unsigned short>(server.Port());
        dialog.m_object = "/efile/return.xml";
        dialog.m_userName = "filer";
        dialog.m_password = "p@ss";
        dialog.m_secure = true;
    }
    // The Transfer button, then the dialog has ended itself.
    static TestSupport::DialogScript::Action ClickTransfer()
    {
        return [](platform::ui::Dialog& d) {
            // The transfer runs to its end within this click, which is why the result can be
            // checked on the very next line.
            QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CHTTPTransferDlg::kTransferButton),
                              Qt::LeftButton);
            EXPECT_EQ(d.Result(), platform::IDOK);
        };
    }

    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    fs::path file;
    std::string content;
    TestSupport::DialogScript dialogs;
};

TEST_F(TransferTest, TheServersStatusDecides)
{
    // Success ends between 206 and 207, so it is narrower than the whole 2xx range, and a redirect
    // counts as a failure.
    const std::pair<int, int> cases[] = {{201, 1}, {200, 1}, {204, 1}, {206, 1}, {207, 0}, {302, 0}, {500, 0}};
    for (const auto& [status, result] : cases) {
        // One server serves all rows; without clearing, the second row would find four requests
        // instead of two.
        server.ClearRequests();
        // Probe and upload use the same method and path, so only their order tells them apart: the
        // one-time 200 goes to the probe and the lasting answer below to the upload.
        server.AnswerOnce("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(200));
        server.Answer("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(status));
        dialogs.Expect("CHTTPTransferDlg", platform::IDOK, ClickTransfer());
        CHTTPTransferDlg dialog;
        Fill(dialog);
        TestSupport::LogCapture log;
        EXPECT_EQ(dialog.DoModal(), platform::IDOK);
        EXPECT_EQ(dialog.m_result, result) << status;
        EXPECT_FALSE(log.Contains("p@ss"));
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << status;
        EXPECT_EQ(requests[0].body, "") << "the probe sends nothing";
        EXPECT_EQ(requests[1].body, content) << "the file byte for byte";
        EXPECT_EQ(requests[1].Header("Content-Type"), "application/octet-stream");
        EXPECT_EQ(requests[1].Header("Authorization"), "Basic ZmlsZXI6cEBzcw==") << "filer:p@ss";
        EXPECT_EQ(requests[1].target, "/efile/return.xml") << "no account in the address";
        if (result == 1) {
            EXPECT_EQ(dialog.Progress()->value(), 100);
        }
    }
}

TEST_F(TransferTest, ARefusedProbeUploadsNothing)
{
    for (int status : {401, 404}) {
        server.ClearRequests();
        server.Answer("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(status));
        dialogs.Expect("CHTTPTransferDlg", platform::IDOK, ClickTransfer());
        CHTTPTransferDlg dialog;
        Fill(dialog);
        dialog.DoModal();
        EXPECT_EQ(dialog.m_result, 0);
        // The answer stays in force, so an upload sent in spite of the refusal would be answered
        // and counted as well.
        EXPECT_EQ(server.RequestCount(), 1u) << status;
    }
}

TEST_F(TransferTest, AMissingFileGivesNothingAfterTheProbe)
{
    server.Answer("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(200));
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, ClickTransfer());
    CHTTPTransferDlg dialog;
    Fill(dialog);
    // Has to follow Fill, which sets the path of the existing file.
    dialog.m_localFile = (file.parent_path() / "none.xml").string();
    dialog.DoModal();
    EXPECT_EQ(dialog.m_result, 0);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(TransferTest, AnEmptyFileIsSentWithLengthZero)
{
    // Opening with trunc and writing nothing cuts the file from SetUp down to zero bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc);
    server.Answer("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(201));
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, ClickTransfer());
    CHTTPTransferDlg dialog;
    Fill(dialog);
    dialog.DoModal();
    EXPECT_EQ(dialog.m_result, 1);
    EXPECT_EQ(server.LastRequest().Header("Content-Length"), "0");
    // The upload succeeds and yet the bar does not reach 100: with no bytes to send it never
    // moves.
    EXPECT_EQ(dialog.Progress()->value(), 0);
}

TEST_F(TransferTest, TheTransferStartsByItselfAfterTwoSeconds)
{
    server.Answer("PUT", "/efile/return.xml", TestSupport::FakeReply::Status(201));
    // Has to exist before the dialog, so that the dialog's timer runs on this clock and not on
    // real time.
    TestSupport::ManualTimerClock clock;
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, [&clock](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CHTTPTransferDlg&>(d);
        EXPECT_EQ(dialog.StatusText(), "Initializing Secure Connection 1...");
        // Pins the boundary: at 1999 ms the dialog is still open with result -1, and the one
        // further millisecond starts the transfer, which is over by the time Advance returns.
        clock.Advance(1999);
        EXPECT_EQ(d.Result(), -1);
        clock.Advance(1);
        EXPECT_EQ(d.Result(), platform::IDOK);
        EXPECT_EQ(dialog.StatusText(), "Uploading File via Secure Connection 1...");
    });
    CHTTPTransferDlg dialog;
    Fill(dialog);
    dialog.DoModal();
    EXPECT_EQ(dialog.m_result, 1);
}

// A transport that hands over the file block by block, as the real one does.
class BlockTransport : public Updates::IUploadTransport {
public:
    // Accepts at once and ignores the stop callback, so a cancel can take effect only in Put.
    int Probe(const Updates::UploadTarget&, const std::function<bool()>&) override { return 200; }
    int Put(const Updates::UploadTarget&, std::istream& in, std::uint64_t,
            const std::function<bool(std::uint64_t)>& step) override
    {
        char block[1024];
        std::uint64_t sent = 0;
        // Asked before the first read, so a stop that is already pending ends the upload with no
        // block taken.
        if (!step(sent)) return 0;
        for (;;) {
            in.read(block, sizeof block);
            // The byte count decides, not the stream state: a short last block sets the stream's
            // fail bit but still holds data. The fixture's 5003 bytes come as four full blocks and
            // one of 907.
            if (in.gcount() == 0) return 201;
            sent += static_cast<std::uint64_t>(in.gcount());
            ++blocks;
            // Runs before step is asked about the same block, so a cancel made here is seen at
            // once and the third block is never read.
            if (blocks == 2 && onSecondBlock) onSecondBlock();
            if (!step(sent)) return 0;
        }
    }
    int blocks = 0;
    std::function<void()> onSecondBlock;
};

TEST_F(TransferTest, CancelStopsBeforeTheNextBlock)
{
    auto owned = std::make_unique<BlockTransport>();
    // Taken before ownership moves into the dialog. The object itself stays where it is, so the
    // reference holds for as long as the dialog keeps the transport.
    BlockTransport& transport = *owned;
    CHTTPTransferDlg dialog(nullptr, std::move(owned));
    transport.onSecondBlock = [&dialog] {
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, CHTTPTransferDlg::kCancelButton),
                          Qt::LeftButton);
    };
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, ClickTransfer());
    Fill(dialog);
    dialog.DoModal();
    EXPECT_TRUE(dialog.CancelRequested());
    EXPECT_EQ(transport.blocks, 2);
    EXPECT_EQ(dialog.m_result, 0);
}

// A server that takes the connection and then says nothing for far longer
// than any test runs (it answers 201 only at its stop): an exchange that
// ends with status 0 was ended by its deadline or its stop, never by the
// server, whatever the machine's load.
class StalledUploadTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        TestSupport::FakeReply stall = TestSupport::FakeReply::Status(201);
        stall.delay = std::chrono::minutes(30);
        server.Answer("PUT", "/efile/return.xml", stall);
        // Filled for the tests that call the transport directly; the dialog test uses Fill
        // instead.
        target.secure = true;
        target.server = TestSupport::FakeServer::kHost;
        target.port = static_cast<std::uint16_t>(server.Port());
        // Left without its leading slash so that the deadline test can check that the transport
        // adds it.
        target.object = "efile/return.xml";
    }
    Updates::UploadTarget target;
};

TEST_F(StalledUploadTest, EachExchangeEndsAtItsDeadline)
{
    auto transport = Updates::MakeUploadTransport();
    target.deadlineMs = 400;
    TestSupport::LogCapture log;
    // The callback never asks for a stop and the server stays silent, so only the 400 ms deadline
    // can end the probe. The Put below runs into the same limit on its own.
    EXPECT_EQ(transport->Probe(target, [] { return true; }), 0);
    EXPECT_TRUE(log.Contains(2, "Updates::HttpUpload the upload failed: Timeout")) << log.Dump();

    std::istringstream in(content);
    EXPECT_EQ(transport->Put(target, in, content.size(), [](std::uint64_t) { return true; }), 0);
    EXPECT_EQ(server.LastRequest().target, "/efile/return.xml") << "the leading '/' put in front";
}

TEST_F(StalledUploadTest, AStopFlagEndsAWaitingExchangeAtOnce)
{
    // The server stalls for far longer than the test runs: an exchange that
    // ends with status 0 was ended by the flag, not by the server's answer.
    auto transport = Updates::MakeUploadTransport();
    int asked = 0;
    // Calls one and two return true and the third returns false. A count of exactly 3 also shows
    // that the flag is not asked again after the stop.
    EXPECT_EQ(transport->Probe(target, [&asked] { return ++asked < 3; }), 0);
    EXPECT_EQ(asked, 3) << "the flag is read while the exchange waits, and the stop ends it";

    std::istringstream in(content);
    int askedAfterWholeFile = 0;
    const int status = transport->Put(target, in, content.size(), [&](std::uint64_t sent) {
        // The whole file is handed over; then the server stalls, and the stop comes while it does.
        if (sent == content.size()) ++askedAfterWholeFile;
        // True while the file is still going out, since the counter is then 0. Once all bytes are
        // handed over, the callback keeps being asked with the same total, and the third such call
        // stops the wait.
        return askedAfterWholeFile < 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(askedAfterWholeFile, 3);
}

TEST_F(StalledUploadTest, TheDialogsCancelEndsAStalledProbe)
{
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, [this](platform::ui::Dialog& d) {
        // Cancel once the stalled probe has reached the server, however slow
        // the machine (or after some 1,000 looks, so a probe never sent fails below).
        auto* poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [this, &d, poll, looks = 0]() mutable {
            // Only looks without a request are counted: 1,000 of them at 10 ms make about 10 s.
            if (server.RequestCount() == 0 && ++looks < 1000) return;
            poll->stop();
            QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CHTTPTransferDlg::kCancelButton),
                              Qt::LeftButton);
        });
        // Has to start before the Transfer click, which returns only when the transfer is over.
        // The timer can fire in the meantime only because events are still handled while the probe
        // waits.
        poll->start(10);
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&d, CHTTPTransferDlg::kTransferButton),
                          Qt::LeftButton);
        EXPECT_EQ(d.Result(), platform::IDOK);
    });
    CHTTPTransferDlg dialog;
    Fill(dialog);
    dialog.DoModal();
    EXPECT_TRUE(dialog.CancelRequested());
    EXPECT_EQ(dialog.m_result, 0);
    EXPECT_EQ(server.RequestCount(), 1u) << "nothing after the probe";
}

}  // namespace
