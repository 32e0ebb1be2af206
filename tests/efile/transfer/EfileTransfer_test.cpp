// The transfer packet's bytes and limits, the reply's reading, and the
// transfer service's exchange against the fake server.
#include "efile/transfer/EfileTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "online/http/ServerMode.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Efile::TransferOutcome;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Writes a file of exactly the given size and returns its path, so the call can stand as an
// argument of the packet builder. An existing file is truncated, which lets a test reuse one path
// with several sizes.
std::string WriteFile(const std::filesystem::path& path, std::size_t size, char fill = 'x')
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, fill);
    return path.string();
}

// Turns the packet into a string that may hold zero bytes, so it can be compared whole with an
// expected text.
std::string AsText(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(TransferPacket, HeaderBytesArePinned)
{
    const std::filesystem::path dir = TestSupport::MakeTempDir("packet");
    const std::string path = WriteFile(dir / "A1B2.efr", 3, 'Z');
    Efile::EFTransferHeader header;
    header.Text1 = "kept";
    std::vector<unsigned char> packet;
    ASSERT_EQ(Misc::BuildTransferPacket(header, packet, path, 1, 0x0102030405LL), 1);

    // The length is given because the literal holds zero bytes; built from a plain C string, the
    // text would end after the first byte.
    std::string expected("\x01\x00\x00\x00", 4);
    expected += '\0';                                  // Flags
    // From here on each text is closed by one zero byte, so an empty text is that byte alone. The
    // order of the appends is the order of the fields in the packet, and swapping two of them
    // breaks the comparison.
    expected += std::string("kept") + '\0';            // Text1 is the caller's
    expected += path + '\0';                           // FilePath
    expected += '\0';                                  // Text3
    expected += '\0';                                  // Text4
    expected += std::string("ValidateReturn") + '\0';  // Command
    expected += '\0';                                  // Text6
    expected += std::string("1040") + '\0';            // ReturnType
    expected += std::string("\0\0\0\0", 4);            // Value
    // The time 0x0102030405 as eight bytes, lowest first: 05 04 03 02 01, then three zeros. The
    // file's own bytes follow directly, with no length in front of them.
    expected += std::string("\x05\x04\x03\x02\x01\x00\x00\x00", 8);
    expected += "ZZZ";
    EXPECT_EQ(AsText(packet), expected);
    // The builder also fills the caller's header. The test set nothing but Text1, so the command
    // and the time found here come from the call.
    EXPECT_EQ(header.Command, "ValidateReturn");
    EXPECT_EQ(header.Time, 0x0102030405LL);
}

TEST(TransferPacket, ReturnTypeTexts)
{
    // The table covers types 1 to 6; 0 and 7 lie just outside it on either side and give an empty
    // text.
    const std::pair<int, const char*> cases[] = {{1, "1040"}, {2, "1120S"}, {3, "1120"}, {4, "1065"},
                                                 {5, "1041"}, {6, "990"},   {0, ""},     {7, ""}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(Efile::TransferReturnTypeText(type), text) << type;

    // A type outside the table still gives a packet, with an empty text.
    const std::filesystem::path dir = TestSupport::MakeTempDir("packet");
    Efile::EFTransferHeader header;
    std::vector<unsigned char> packet;
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, WriteFile(dir / "f.efr", 10), 9, 1), 1);
    EXPECT_EQ(header.ReturnType, "");
}

TEST(TransferPacket, SizeLimitCountsHeaderAndFile)
{
    const std::filesystem::path dir = TestSupport::MakeTempDir("packet");
    const std::string path = (dir / "f.efr").string();
    Efile::EFTransferHeader header;
    // These three fields get the values the builder fills in itself, so the header measured here
    // is as long as the one in the packet. The time needs no such care, since it takes eight bytes
    // whatever its value.
    header.FilePath = path;
    header.Command = "ValidateReturn";
    header.ReturnType = "1040";
    const std::size_t headSize = Efile::SerializeTransferHeader(header).size();

    std::vector<unsigned char> packet;
    // A file of the limit less the header brings the packet exactly to the limit, which is still
    // accepted. One more byte, further down, is refused, so the limit is inclusive and covers
    // header and file together.
    WriteFile(path, Efile::kMaxTransferPacketBytes - headSize);
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, path, 1, 1), 1);
    EXPECT_EQ(packet.size(), Efile::kMaxTransferPacketBytes);

    WriteFile(path, Efile::kMaxTransferPacketBytes - headSize + 1);
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, path, 1, 1), 0);
    // The vector still held the full packet of the step before, so finding it empty shows that a
    // refused build clears it instead of leaving old bytes to be sent.
    EXPECT_TRUE(packet.empty());

    // An empty file, a path with no file and a path that is a folder all give 0, so a caller has
    // one result to test for a file that can't be sent.
    WriteFile(path, 0);
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, path, 1, 1), 0);
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, (dir / "missing.efr").string(), 1, 1), 0);
    EXPECT_EQ(Misc::BuildTransferPacket(header, packet, dir.string(), 1, 1), 0);
}

TEST(TransferReply, ReadsConfirmedLinesAndRefusesTheRest)
{
    // The names a reply may confirm. NY is absent from some good replies below, so a reply need
    // not name all of them, but a name from outside this list makes it unusable.
    const std::vector<std::string> submitted = {"FED", "NY"};
    // One reply line and what its reading must give. The submission text and the items are filled
    // for a transferred reply alone; for the other kinds they stay empty, even when part of the
    // line could be read.
    struct Case {
        const char* line;
        TransferOutcome::Kind kind;
        const char* submissionText;
        std::size_t items;
    };
    using K = TransferOutcome::Kind;
    // After the confirming text and the submission text come groups of three fields: name, return
    // type and status. The first row has 2 + 2 * 3 = 8 fields and so two items. Names match in any
    // case and blanks around a number are allowed, but a short group, an extra field, a negative
    // number or one too large for an int spoils the whole reply. "Server busy" has a well-formed
    // tail, yet its first field settles it as not transferred.
    const Case cases[] = {
        {"Transfer Successful,SUB12345678,FED,1,1,NY,1,1", K::Transferred, "SUB12345678", 2},
        {"Transfer Successful,SUB1,fed, 1 ,1", K::Transferred, "SUB1", 1},
        {"Error: return not valid", K::NotTransferred, "", 0},
        {"Server busy,SUB-5,FED,0,1", K::NotTransferred, "", 0},
        {"", K::NotTransferred, "", 0},
        // Confirmed, but not readable: never a success.
        {"Transfer Successful", K::Unusable, "", 0},
        {"Transfer Successful,SUB1", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,FED,1", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,FED,1,x", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,FED,x,1", K::Unusable, "", 0},
        {"Transfer Successful,SUB-1,FED,0,1,NY,0,0,extra", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,FED,-1,1", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,FED,1,99999999999", K::Unusable, "", 0},
        // Names an item that was not part of this submission.
        {"Transfer Successful,SUB1,FED,1,1,CA,1,1", K::Unusable, "", 0},
        {"Transfer Successful,SUB1,,1,1", K::Unusable, "", 0},
    };
    for (const Case& c : cases) {
        const TransferOutcome outcome = Efile::ParseTransferReply(c.line, submitted);
        EXPECT_EQ(outcome.kind, c.kind) << c.line;
        EXPECT_EQ(outcome.submissionText, c.submissionText) << c.line;
        EXPECT_EQ(outcome.items.size(), c.items) << c.line;
    }
    // The statuses 8 and 9 differ from each other and from the return type 1, so mixing up two
    // fields or two items would show.
    const TransferOutcome two = Efile::ParseTransferReply("Transfer Successful,S,FED,1,8,NY,1,9", submitted);
    ASSERT_EQ(two.items.size(), 2u);
    EXPECT_EQ(two.items[1].name, "NY");
    EXPECT_EQ(two.items[1].returnType, 1);
    EXPECT_EQ(two.items[1].status, 9);
}

// Sets up a packet ready to send, and the settings and trust the service needs to reach a local
// server. The file has 6000 bytes, enough for the packet to pass the service's lower size limit.
class TransferServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestSupport::MakeTempDir("transfer");
        app.Set("MASTERFORM", "PREPDATAPATH", dir.string() + "/");
        Efile::EFTransferHeader header;
        // ASSERT is used because the tests need the packet; if it can't be built, the test body
        // isn't run.
        ASSERT_EQ(Misc::BuildTransferPacket(header, packet, WriteFile(dir / "f.efr", 6000), 1, 1), 1);
    }
    // The transfer takes its server from entry 22 of SERVICEADDRESS. The availability test further
    // down sets entry 21 instead, so the two requests can go to different servers.
    void PointAt(const FakeServer& server) { app.Set("SERVICEADDRESS", "22", server.BaseUrl()); }

    std::filesystem::path dir;
    TestSupport::FakeAppServices app;
    TestSupport::LogCapture log;
    TestSupport::TrustFakeServers trust;
    std::vector<unsigned char> packet;
};

// Counts the calls, so a test can show that the indicator is raised once and taken down once for
// one transfer.
struct CountingWait : Efile::IWaitIndicator {
    void Show() override { ++shown; }
    void Hide() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};

TEST_F(TransferServiceTest, PostsThePacketAndKeepsTheFirstLine)
{
    FakeServer server(FakeServer::Https);
    // The answer has two lines ended by CR LF. The reply must stop before the CR, or the last
    // number of the line would carry it into the parsing.
    server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                  FakeReply::Text("Transfer Successful,SUB12345678,FED,1,1\r\nsecond line\r\n"));
    PointAt(server);
    CountingWait wait;
    // A text left over from before must be replaced, not added to.
    std::string reply = "old";
    EXPECT_EQ(Misc::EFTransferFile(packet, reply, &wait), 1);
    EXPECT_EQ(reply, "Transfer Successful,SUB12345678,FED,1,1");
    EXPECT_EQ(wait.shown, 1);
    EXPECT_EQ(wait.hidden, 1);
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.LastRequest();
    EXPECT_EQ(request.Header("Content-Type"), "application/octet-stream");
    // The announced length and the received body are both compared with the packet, so a cut or
    // re-encoded upload would be noticed.
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(packet.size()));
    EXPECT_EQ(request.body, AsText(packet));
}

TEST_F(TransferServiceTest, EveryFailureIsNotTransferredWithAnEmptyReply)
{
    struct Case {
        const char* what;
        FakeServer::Certificate certificate;
        FakeReply reply;
        bool stop;
    };
    // A good answer that comes 200 ms late. It is kept out of the table of failures and used after
    // the loop, where it must succeed.
    FakeReply slow = FakeReply::Text("Transfer Successful,S,FED,1,1");
    slow.delay = std::chrono::milliseconds(200);
    FakeReply dropped;
    dropped.dropConnection = true;
    // The connection ends after 10 of the 200 body bytes. Such a reply must count as a failure and
    // not be taken for a short but complete line.
    FakeReply cut = FakeReply::Text(std::string(200, 'a'));
    cut.dropAfterBodyBytes = 10;
    // 200 * 1024 = 204800 bytes without a line end, more than the service accepts as a reply.
    FakeReply huge = FakeReply::Text(std::string(200 * 1024, 'a'));
    // The case with status 500 carries a confirming text, which shows that the text of an answer
    // counts for nothing unless the status is good.
    const Case cases[] = {
        {"500", FakeServer::Certificate::Valid, FakeReply::Text("Transfer Successful,S,FED,1,1", 500), false},
        {"refused", FakeServer::Certificate::Valid, FakeReply::Status(200), true},
        {"dropped", FakeServer::Certificate::Valid, dropped, false},
        {"cut mid-body", FakeServer::Certificate::Valid, cut, false},
        {"too large", FakeServer::Certificate::Valid, huge, false},
        {"wrong-name certificate", FakeServer::Certificate::WrongName, FakeReply::Text("Transfer Successful"), false},
    };
    for (const Case& c : cases) {
        FakeServer server(FakeServer::Https, c.certificate);
        server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", c.reply);
        PointAt(server);
        // The address is taken before the server is stopped, so the setting names a real port on
        // which nothing listens any more.
        if (c.stop)
            server.Stop();
        // Each round starts with a text in the reply, so the check for an empty one shows that the
        // call cleared it. A caller can't mistake an earlier confirmation for this one.
        std::string reply = "old";
        EXPECT_EQ(Misc::EFTransferFile(packet, reply, nullptr), 0) << c.what;
        EXPECT_EQ(reply, "") << c.what;
    }
    // A slow service is waited for, within the time-out.
    FakeServer server(FakeServer::Https);
    server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", slow);
    PointAt(server);
    std::string reply;
    EXPECT_EQ(Misc::EFTransferFile(packet, reply, nullptr), 1);
    EXPECT_EQ(reply, "Transfer Successful,S,FED,1,1");
}

TEST_F(TransferServiceTest, SmallPacketIsNotSent)
{
    FakeServer server(FakeServer::Https);
    server.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", FakeReply::Text("Transfer Successful"));
    PointAt(server);
    std::string reply;
    // One byte below the minimum: the call fails and no request reaches the server. A packet of
    // exactly the minimum, further down, is sent, so the limit itself is allowed.
    const std::vector<unsigned char> small(Efile::kMinTransferPacketBytes - 1, 'a');
    EXPECT_EQ(Misc::EFTransferFile(small, reply, nullptr), 0);
    EXPECT_EQ(server.RequestCount(), 0u);
    const std::vector<unsigned char> enough(Efile::kMinTransferPacketBytes, 'a');
    // The bytes are no real packet, yet the call gives 1: the transfer checks the size and leaves
    // the content to the service.
    EXPECT_EQ(Misc::EFTransferFile(enough, reply, nullptr), 1);
    EXPECT_EQ(server.RequestCount(), 1u);
}

// The availability test: only a 200 answer whose first line is "Offline"
// keeps the submission from trying the transfer service.
TEST_F(TransferServiceTest, AvailabilityTestSaysOfflineOnlyWhenTheServiceSaysSo)
{
    // One answer and whether the service then counts as online. A stopped server is a case of its
    // own, as no answer comes at all.
    struct Case {
        const char* what;
        FakeServer::Certificate certificate;
        FakeReply reply;
        bool stop;
        bool online;
    };
    FakeReply dropped;
    dropped.dropConnection = true;
    // The lower-case text shows that case is ignored, and the delay that the test waits for the
    // answer instead of taking silence for online.
    FakeReply slow = FakeReply::Text("offline\r\n");
    slow.delay = std::chrono::milliseconds(200);
    // Errors, refusals and dropped connections all count as online, so a failing test doesn't
    // block the submission. The whole first line is compared: "Offline soon" is online, while
    // "Offline" followed by a second line is offline.
    const Case cases[] = {
        {"offline", FakeServer::Certificate::Valid, FakeReply::Text("Offline\r\nmore"), false, false},
        {"slow, lower case", FakeServer::Certificate::Valid, slow, false, false},
        {"online", FakeServer::Certificate::Valid, FakeReply::Text("Online"), false, true},
        {"a line that only begins so", FakeServer::Certificate::Valid, FakeReply::Text("Offline soon"), false, true},
        {"500", FakeServer::Certificate::Valid, FakeReply::Text("Offline", 500), false, true},
        {"refused", FakeServer::Certificate::Valid, FakeReply::Text("Offline"), true, true},
        {"dropped", FakeServer::Certificate::Valid, dropped, false, true},
        {"wrong-name certificate", FakeServer::Certificate::WrongName, FakeReply::Text("Offline"), false, true},
    };
    for (const Case& c : cases) {
        FakeServer server(FakeServer::Https, c.certificate);
        // The fallback answers whatever path is asked, so these cases pin the method and the body
        // of the request but not its path.
        server.SetFallback(c.reply);
        app.Set("SERVICEADDRESS", "21", server.BaseUrl());
        if (c.stop)
            server.Stop();
        EXPECT_EQ(Misc::IsISAPIOnline(), c.online) << c.what;
        // With a stopped server or a rejected certificate no request arrives, so there is nothing
        // to count. The dropped connection is included: its request was received before the line
        // was cut.
        if (!c.stop && c.certificate == FakeServer::Certificate::Valid) {
            ASSERT_EQ(server.RequestCount(), 1u) << c.what;
            EXPECT_EQ(server.LastRequest().method, "POST");
            EXPECT_EQ(server.LastRequest().body, "IsISAPIOnline");
        }
    }
}

TEST(UploadSettings, FolderFollowsTheServerMode)
{
    TestSupport::FakeAppServices app;
    app.Set("SETTINGS", "TESTMODE", 1);
    // The mode is held by a single shared object, so after a change of TESTMODE it has to read the
    // setting again before the folder is asked for.
    ServerMode::instance().readAgain();
    EXPECT_EQ(Misc::GetEFUploadSettings().directory, "/test_effiles/2016_Efiles");
    app.Set("SETTINGS", "TESTMODE", 0);
    ServerMode::instance().readAgain();
    EXPECT_EQ(Misc::GetEFUploadSettings().directory, "/effiles/2016_Efiles");
    app.Set("SERVICEADDRESS", "19", "https://127.0.0.1:4443");
    const Misc::EFUploadSettings settings = Misc::GetEFUploadSettings();
    EXPECT_EQ(settings.host, "127.0.0.1");
    EXPECT_EQ(settings.port, 4443);
    EXPECT_TRUE(settings.secure);
}

}  // namespace
