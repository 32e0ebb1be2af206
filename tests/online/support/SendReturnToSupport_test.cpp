// Sending the open return to support: the key check, the dialog's OK button,
// and the upload against a fake storage service.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "foundation/serial/JsonDocument.h"
#include "online/http/ServerMode.h"
#include "online/support/CSendReturnToSupportDlg.h"
#include "online/support/SupportKey.h"
#include "platform/core/Prompt.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using Quorin::CSendReturnToSupportDlg;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// A support key is made from a ticket text with a stored secret, and checking it gives that text
// back. The test makes one good key and derives most of its bad ones from it.
TEST(SupportKey, OnlyKeysMadeWithTheStoredSecretCheck)
{
    TestSupport::FakeAppServices app;
    const std::string key = Quorin::MakeSupportKey("T-4411");
    ASSERT_FALSE(key.empty());
    std::string value;
    EXPECT_TRUE(Quorin::DecryptSupportKey(key, value));
    EXPECT_EQ("T-4411", value);

    // Each row spoils the key in one way. The changed digit turns a leading A into B and any other
    // first character into A, so the text differs from the real key whatever that key begins with.
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"empty", ""},
        {"not hexadecimal", "hello support"},
        {"cut short", key.substr(0, key.size() - 32)},
        {"one digit changed", std::string(key).replace(0, 1, key[0] == 'A' ? "B" : "A")},
        {"plain hexadecimal", "00112233445566778899AABBCCDDEEFF"},
        {"far too long", std::string(100000, 'A')},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(Quorin::DecryptSupportKey(r.text, value)) << r.name;
        // value still holds T-4411 from the successful check when the loop begins, so an empty
        // string here shows that a refusal clears the output.
        EXPECT_EQ("", value) << r.name;
    }

    // The secret is a setting: keys made with another secret no longer check.
    app.Set("SETTINGS", "SupportKey", "00112233445566778899AABBCCDDEEFF");
    EXPECT_FALSE(Quorin::DecryptSupportKey(key, value));
    // The setting is read again at each call, so a key made now checks although the earlier one
    // has just been refused.
    EXPECT_TRUE(Quorin::DecryptSupportKey(Quorin::MakeSupportKey("T-4411"), value));
    app.Set("SETTINGS", "SupportKey", "short");
    // key was made before any secret was stored, which is why it checks again once the stored one
    // is unusable.
    EXPECT_TRUE(Quorin::DecryptSupportKey(key, value)) << "a malformed setting falls back to the built-in secret";
}

class SendToSupport : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built, and one serves the whole
    // suite.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        app.Set("SERVICEADDRESS", "36", server.BaseUrl());
        // The address is stored first and read again afterwards; in the other order ServerMode
        // would not have seen the fake server's address.
        ServerMode::instance().readAgain();
        folder = TestSupport::MakeTempDir("support");
        returnPath = (folder / "Lee.qx6").string();
        // The unnamed stream closes at the end of the statement, so the six bytes are on disk
        // before a dialog opens the file.
        std::ofstream(returnPath, std::ios::binary) << "RETURN";
        server.SetFallback(FakeReply::Json("{}"));
    }
    void TearDown() override { ServerMode::instance().readAgain(); }

    // Runs the dialog, typing each text in turn and pressing OK.
    int Run(const std::string& path, std::vector<std::string> typed)
    {
        // One scripted OK is queued for each text before DoModal runs. A refused key keeps the
        // dialog open, which then uses up the next entry.
        for (const std::string& text : typed)
            dialogs.Expect("CSendReturnToSupportDlg", platform::IDOK, [text](platform::ui::Dialog& d) {
                // The cast to a reference throws if another dialog type turns up, so a wrong
                // dialog cannot pass unnoticed.
                dynamic_cast<CSendReturnToSupportDlg&>(d).KeyBox()->setText(QString::fromStdString(text));
            });
        CSendReturnToSupportDlg dialog(nullptr, path);
        return dialog.DoModal();
    }

    TestSupport::FakeAppServices app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    TestSupport::DialogScript dialogs;
    fs::path folder;
    std::string returnPath;
};

TEST_F(SendToSupport, OkIsUsableOnlyWhileAKeyIsTyped)
{
    dialogs.Expect("CSendReturnToSupportDlg", platform::IDCANCEL, [](platform::ui::Dialog& d) {
        auto& dialog = dynamic_cast<CSendReturnToSupportDlg&>(d);
        EXPECT_EQ("", dialog.KeyBox()->text().toStdString());
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        // setText emits textChanged but not textEdited, so the button has to follow every change
        // of the text and not just keystrokes.
        dialog.KeyBox()->setText("A");
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.KeyBox()->setText("");
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        // A disabled button cannot be clicked, so OnOK is called directly to check its own guard.
        // The result stays at -1 because the dialog has not ended.
        dialog.OnOK();
        EXPECT_EQ(-1, dialog.Result()) << "OK on an empty box does nothing";
    });
    CSendReturnToSupportDlg dialog(nullptr, returnPath);
    EXPECT_EQ(platform::IDCANCEL, dialog.DoModal());
    EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(SendToSupport, AWrongKeyKeepsTheDialogOpenAndAGoodOneUploadsTheReturn)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("Invalid Key", platform::IDOK).Expect("Return sent to Quorin Support!", platform::IDOK);
    // The good key is padded with blanks and a line end, as pasted text may be, and has to be
    // accepted all the same.
    EXPECT_EQ(platform::IDOK, Run(returnPath, {"not a key", "  " + Quorin::MakeSupportKey("T-4411") + "\r\n"}));
    EXPECT_EQ(0u, dialogs.Pending()) << "the wrong key left the dialog open for the second try";
    EXPECT_EQ(platform::MB_ICONINFORMATION, prompts.Prompts().back().style & platform::MB_ICONMASK);
    // A single request for two tries shows that the wrong key was refused without asking the
    // server. The check must stop the test on failure, since the lines below read that request.
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("/s_taxfte/taxFTE.dll/UPLOADSUPPORT", request.path);
    EXPECT_FALSE(request.HasHeader("Authorization"));
    const Tax::JsonDocument body(request.body);
    // The body carries the text recovered from the key, not the key as typed, and the file's name
    // without its folder.
    EXPECT_EQ("T-4411", body.Root()["Key"].asString());
    EXPECT_EQ("Lee.qx6", body.Root()["Filename"].asString());
    // Contents is the base64 form of the bytes RETURN that SetUp wrote.
    EXPECT_EQ("UkVUVVJO", body.Root()["Contents"].asString());
    EXPECT_EQ(3u, body.Root().size());
}

TEST_F(SendToSupport, FailuresAreToldAndTheDialogCloses)
{
    const std::string key = Quorin::MakeSupportKey("T-4411");
    const std::string big = (folder / "Big.qx6").string();
    std::ofstream(big, std::ios::binary).close();
    // 2097153 is 2 * 1024 * 1024 + 1, one byte over 2 MiB. The file must exist before resize_file
    // can extend it.
    fs::resize_file(big, 2097153);
    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    // requests is 0 where the file is refused before anything is sent, and 1 where the server was
    // reached, so a failed upload is not tried again. The 403 row expects the reply's own Message,
    // the 500 row with its empty body the standard status text.
    const struct {
        const char* name;
        std::string path;
        FakeReply reply;
        const char* told;
        std::size_t requests;
    } cases[] = {
        {"not saved yet", "", FakeReply::Json("{}"), "Could not open file ", 0},
        {"too large", big, FakeReply::Json("{}"), "is too large for storage", 0},
        {"refused", returnPath, FakeReply::Json(R"({"Code":3,"Message":"Key expired"})", 403), "Key expired", 1},
        {"server fault", returnPath, FakeReply::Text("", 500), "Internal Server Error", 1},
        {"dropped", returnPath, dropped, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is shared by all rows, so its count has to start from zero for each.
        server.ClearRequests();
        server.SetFallback(c.reply);
        TestSupport::PromptScript prompts;
        prompts.Expect(c.told, platform::IDOK);
        // The dialog ends with IDOK after a failure too, so its result does not tell whether the
        // return was uploaded.
        EXPECT_EQ(platform::IDOK, Run(c.path, {key}));
        EXPECT_EQ(c.requests, server.RequestCount());
        ASSERT_EQ(1u, prompts.Prompts().size());
        EXPECT_EQ(std::string::npos, prompts.Prompts()[0].text.find("sent to Quorin Support"));
    }
}

}  // namespace
