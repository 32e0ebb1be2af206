// The online return storage client against a fake storage service: the exact
// command bodies, the bearer value's hand-over, the statuses the callers rely
// on, and the size rule of the file loader.
#include "online/storage/OnlineStorageClient.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>

#include "foundation/serial/JsonDocument.h"
#include "online/http/ServerMode.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Quorin::OnlineStorageClient;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Each command's name is appended to this to form the full request path.
constexpr const char* kBase = "/s_taxfte/taxFTE.dll/";

// Points the client at a local HTTPS server through the application's settings, so the tests run
// the real path from address lookup to request.
class StorageClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Set("SERVICEADDRESS", "36", server.BaseUrl());
        // The mode object is shared by the whole process, so it has to read the settings again
        // after the fake address is set and before a client sends anything.
        ServerMode::instance().readAgain();
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    // Parses the newest request only, so call it before the next command is sent.
    Json::Value LastBody() const
    {
        const Tax::JsonDocument body(server.LastRequest().body);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // The raw body is printed if it does not parse.
        EXPECT_FALSE(body.HasError()) << server.LastRequest().body;
        return body.Root();
    }

    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(StorageClient, EachCommandPostsItsMembersToItsName)
{
    // One answer for every path, so a wrong command name shows up in the path checks and not as a
    // failed request.
    server.SetFallback(FakeReply::Json("[]"));
    OnlineStorageClient client;

    // The zero and 0xff bytes show that contents are handled as binary: 41 42 00 becomes QUIA and
    // the single ff becomes /w== in Base64.
    EXPECT_EQ(200, client.Backup({"2016", "Lee.qx6", {'A', 'B', 0, 0xff}}).getStatusCode());
    {
        const TestSupport::ReceivedRequest request = server.LastRequest();
        EXPECT_EQ("POST", request.method);
        EXPECT_TRUE(request.secure);
        EXPECT_EQ(std::string(kBase) + "BACKUP", request.path);
        EXPECT_EQ("", request.query);
        EXPECT_EQ("application/json", request.Header("Content-Type"));
        EXPECT_FALSE(request.HasHeader("Authorization")) << "no token, no header";
        const Json::Value body = LastBody();
        EXPECT_EQ("2016", body["Year"].asString());
        EXPECT_EQ("Lee.qx6", body["Filename"].asString());
        EXPECT_EQ("QUIA/w==", body["Contents"].asString());
        // Exactly the three members checked above, so an extra one fails the test.
        EXPECT_EQ(3u, body.size());
    }

    client.ListFiles("2016");
    EXPECT_EQ(std::string(kBase) + "LISTFILES", server.LastRequest().path);
    // Compares the raw text, final newline included, where the other commands are checked member
    // by member.
    EXPECT_EQ("{\"Year\":\"2016\"}\n", server.LastRequest().body);

    client.Restore({"2016", "F-77"});
    EXPECT_EQ(std::string(kBase) + "RESTORE", server.LastRequest().path);
    EXPECT_EQ("F-77", LastBody()["FileID"].asString());
    EXPECT_EQ("2016", LastBody()["Year"].asString());

    // The control character has to be escaped in JSON and come back unchanged. The hex escape ends
    // before the k, which is not a hex digit.
    client.UploadSupport({"\x01key", "Lee.qx6", {}});
    EXPECT_EQ(std::string(kBase) + "UPLOADSUPPORT", server.LastRequest().path);
    EXPECT_EQ("\x01key", LastBody()["Key"].asString());
    EXPECT_EQ("", LastBody()["Contents"].asString()) << "an empty file has empty contents";
    // Four commands, four requests: none was repeated or preceded by another call.
    EXPECT_EQ(4u, server.RequestCount());
}

TEST_F(StorageClient, TheBearerValueTravelsOnlyInItsHeaderAndIsReplacedByTheServer)
{
    OnlineStorageClient client;
    // Set without the scheme; the client adds "Bearer " for the header, and Authorization()
    // returns the value with it.
    client.SetToken("tok-1");
    FakeReply renewed = FakeReply::Json("[]");
    renewed.headers.emplace_back("WWW-Authenticate", "Bearer tok-2");
    // Answers the first call only. The second falls through to the 500 reply, which carries no new
    // value.
    server.AnswerOnce("POST", std::string(kBase) + "LISTFILES", renewed);
    server.SetFallback(FakeReply::Json(R"({"Code":9,"Message":""})", 500));

    client.ListFiles("2016");
    EXPECT_EQ("Bearer tok-1", server.LastRequest().Header("Authorization"));
    EXPECT_EQ(std::string::npos, server.LastRequest().path.find("tok"));
    EXPECT_EQ("", server.LastRequest().query);
    EXPECT_EQ("Bearer tok-2", client.Authorization());

    const HttpResponse failed = client.ListFiles("2016");
    // The value taken from the first reply is used on the very next request without another
    // SetToken.
    EXPECT_EQ("Bearer tok-2", server.LastRequest().Header("Authorization"));
    EXPECT_EQ(500, failed.getStatusCode());
    EXPECT_EQ("Bearer tok-2", client.Authorization()) << "a failure keeps the value";
    EXPECT_EQ(failed.getStatusText(), OnlineStorageClient::FailureMessage(failed)) << "empty message: status text";
}

// Callers tell outcomes apart by status: a reply of any kind keeps its HTTP status, and a
// connection that yields no reply gives -1.
TEST_F(StorageClient, StatusesAndFailuresComeBackInTheResponse)
{
    OnlineStorageClient client;
    const struct {
        const char* name;
        FakeReply reply;
        int status;
        // A null message marks a reply with no readable JSON message, where the status text is
        // expected instead.
        const char* message;
    } cases[] = {
        {"refused", FakeReply::Json(R"({"Code":4,"Message":"Quota exceeded"})", 403), 403, "Quota exceeded"},
        {"signed out", FakeReply::Json(R"({"Code":1,"Message":"Sign in again"})", 401), 401, "Sign in again"},
        {"server fault", FakeReply::Text("<html>oops</html>", 500), 500, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the previous case's reply; the same client is used throughout, so an earlier
        // failure must not affect a later call.
        server.SetFallback(c.reply);
        const HttpResponse response = client.Backup({"2016", "a.qx6", {'x'}});
        EXPECT_EQ(c.status, response.getStatusCode());
        if (c.message != nullptr)
            EXPECT_EQ(c.message, OnlineStorageClient::FailureMessage(response));
        else
            EXPECT_EQ(response.getStatusText(), OnlineStorageClient::FailureMessage(response));
    }

    // The server accepts the request but drops the connection, so the JSON body set here never
    // counts as an answer.
    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    server.SetFallback(dropped);
    const HttpResponse lost = client.ListFiles("2016");
    EXPECT_EQ(-1, lost.getStatusCode());
    // Even with no reply there must be some text to show the user.
    EXPECT_FALSE(OnlineStorageClient::FailureMessage(lost).empty());

    server.Stop();
    // With the server stopped the connection itself fails, and this too comes back as -1 rather
    // than as an exception.
    EXPECT_EQ(-1, client.ListFiles("2016").getStatusCode());
}

TEST_F(StorageClient, ListAndRestoreReadWhatIsStored)
{
    OnlineStorageClient client;
    server.Answer("POST", std::string(kBase) + "LISTFILES",
                  FakeReply::Json(R"([{"Filename":"Lee.qx6","FileID":"7"},{"Filename":"Old.qx6","FileID":"8"}])"));
    // The explicit length 3 keeps the zero byte; built from the literal alone, the string would
    // end after R. The restored body must keep all three bytes.
    server.Answer("POST", std::string(kBase) + "RESTORE", FakeReply::Text(std::string("R\0T", 3)));
    const std::vector<Quorin::StoredFile> files = OnlineStorageClient::ReadFileList(client.ListFiles("2016").body());
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("Lee.qx6", files[0].fileName);
    EXPECT_EQ("8", files[1].fileId);
    EXPECT_EQ(std::string("R\0T", 3), client.Restore({"2016", "7"}).body());

    // Anything but an array gives an empty list, not an error. In the last case 1 and "x" are
    // skipped, and the object counts although it has no FileID.
    const struct {
        const char* reply;
        std::size_t count;
    } lists[] = {{"[]", 0}, {"{}", 0}, {"not json", 0}, {R"([1,{"Filename":"a"},"x"])", 1}};
    for (const auto& l : lists)
        EXPECT_EQ(l.count, OnlineStorageClient::ReadFileList(l.reply).size()) << l.reply;
}

TEST(StorageFileLoader, ReturnFilesAreLimitedToTwoMegabytes)
{
    const fs::path folder = TestSupport::MakeTempDir("storage");
    // Makes a file of an exact size without writing its contents. The stream only creates the
    // file, since resize_file needs an existing one.
    auto make = [&](const char* name, std::uintmax_t size) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, size);
        return path.string();
    };
    constexpr std::uintmax_t kLimit = Quorin::kMaxStoredReturnBytes;
    // check asks for the size rule to be applied; read is whether loading should then succeed.
    const struct {
        const char* name;
        std::uintmax_t size;
        bool check;
        // The limit itself is allowed and one byte more is not. The rule follows the extension,
        // whatever its case: qx6 and qs6 are limited, while bx6 and dat pass at 3 MB. With check
        // false even an oversized qx6 loads.
        bool read;
    } cases[] = {
        {"exact.qx6", kLimit, true, true},
        {"over.qx6", kLimit + 1, true, false},
        {"over.qs6", kLimit + 1, true, false},
        {"upper.QX6", kLimit + 1, true, false},
        {"backup.bx6", 3 * 1024 * 1024, true, true},
        {"practice.dat", 3 * 1024 * 1024, true, true},
        {"unchecked.qx6", kLimit + 1, false, true},
        {"empty.qx6", 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = make(c.name, c.size);
        std::vector<unsigned char> bytes;
        std::string message;
        EXPECT_EQ(c.read, Quorin::LoadReturnFileBytes(path, c.check, bytes, message));
        if (c.read) {
            // The whole file must arrive, and an empty one is a success with no bytes rather than
            // a failure.
            EXPECT_EQ(c.size, bytes.size());
        } else {
            // The message has to name the full path, so the user can tell which file was refused.
            EXPECT_NE(std::string::npos, message.find("The file (" + path + ") is too large")) << message;
            EXPECT_NE(std::string::npos, message.find("up to 2 MB")) << message;
        }
        fs::remove(path);
    }
    std::vector<unsigned char> bytes;
    std::string message;
    // A file that cannot be opened gets its own message, distinct from the size refusal.
    EXPECT_FALSE(Quorin::LoadReturnFileBytes((folder / "missing.qx6").string(), true, bytes, message));
    EXPECT_EQ("Could not open file " + (folder / "missing.qx6").string(), message);
    EXPECT_FALSE(Quorin::LoadReturnFileBytes("", true, bytes, message));
    // An empty path takes the same route, so the message ends after the space with no name.
    EXPECT_EQ("Could not open file ", message);
}

}  // namespace
