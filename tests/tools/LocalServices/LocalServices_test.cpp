// The local services as the program's own clients reach them: the account
// sign-in, the e-file transfer and status as the day goes (rejected first,
// accepted after, an outcome asked for), a state module's package through
// the state download and its installation, online storage's round trip and
// the scripted faults.
#include "tests/support/LocalServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clientmgr/signin/AccountSignIn.h"
#include "efile/status/EfileStatusService.h"
#include "efile/transfer/EfileTransfer.h"
#include "foundation/crypto/TextCipher.h"
#include "imports/pdfconvert/PdfConvertClient.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "online/http/HttpClient.h"
#include "online/http/ServerMode.h"
#include "online/storage/OnlineStorageClient.h"
#include "online/updates/StateDownload.h"
#include "online/updates/StatePackage.h"
#include "online/updates/UpdateServices.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::LocalEfileService;
using TestSupport::LocalServices;

// Puts the practice's clients in front of real local servers: SetUp copies the server addresses
// into the app's settings, and the tests then call the same client code the program uses. The
// fixture, servers included, is built anew for each test, so filings, stored files and scripted
// faults never carry over from one test to the next.
class LocalServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The id becomes the settings key as decimal text, so the service with id 45 is found
        // under "45". A test can redirect one service later by setting the same key again.
        for (const auto& [id, address] : services.Addresses())
            app.Set("SERVICEADDRESS", std::to_string(id), address);
        // ServerMode is a shared instance that outlives a test, so it has to read again, and only
        // once the loop has put the addresses in place.
        ServerMode::instance().readAgain();
    }
    // Runs before the fixture's members are destroyed, so the settings and servers still exist
    // while ServerMode reads.
    void TearDown() override { ServerMode::instance().readAgain(); }

    static Quorin::StatusRequestItem Item(const char* ssn)
    {
        // The request carries the number as cipher text, so the plain digits a test passes in are
        // encrypted here first. The check is an EXPECT because a function that returns a value
        // cannot use ASSERT.
        Tax::xstring cipher;
        EXPECT_TRUE(Tax::EncryptDigitsKeyA(Tax::xstring(ssn), cipher));
        Quorin::StatusRequestItem item;
        item.tin = cipher.c_str();
        item.efin = "123456";
        return item;
    }
    // One return filed: the transfer's submission text.
    static std::string File()
    {
        // The packet is 100 bytes over the transfer's minimum, which also leaves room for the 20
        // characters of the head copied over its start. The rest stays filler, so nothing in it
        // names a taxpayer.
        std::vector<unsigned char> packet(Efile::kMinTransferPacketBytes + 100, 'x');
        const std::string head = "ValidateReturn 1040 ";
        std::copy(head.begin(), head.end(), packet.begin());
        std::string reply;
        // A result of 1 only says that the exchange worked. Whether the return was taken is read
        // from the reply text, parsed for the one module "FED".
        EXPECT_EQ(Misc::EFTransferFile(packet, reply, nullptr), 1);
        const Efile::TransferOutcome outcome = Efile::ParseTransferReply(reply, {"FED"});
        EXPECT_EQ(outcome.kind, Efile::TransferOutcome::Kind::Transferred) << reply;
        return outcome.submissionText;
    }
    // Gives the status code as text, or "no status" both when no reply came and when the reply
    // does not hold exactly one module. The question is written only if that module has a
    // rejection, so a caller's string otherwise keeps its old value.
    static std::string StatusOf(const char* ssn, std::string* question = nullptr)
    {
        const std::optional<Quorin::EfileStatusReply> reply = Quorin::AskEfileStatus({Item(ssn)}, 5000);
        if (!reply || reply->modules.size() != 1) return "no status";
        if (question && !reply->modules[0].rejections.empty()) *question = reply->modules[0].rejections[0].question;
        return reply->modules[0].status;
    }

    // Members are built from top to bottom and destroyed in reverse, so the settings exist before
    // the servers start and outlast them.
    TestSupport::FakeAppServices app;
    LocalServices services;
    TestSupport::TrustFakeServers trust;
};

TEST_F(LocalServicesTest, TheAccountSignsInOverTls)
{
    // The second call repeats the first with a wrong password, so a server that let everyone in
    // would fail the test.
    EXPECT_TRUE(AccountSignIn::SignIn(LocalServices::kAccount, LocalServices::kPassword).signedIn);
    EXPECT_FALSE(AccountSignIn::SignIn(LocalServices::kAccount, "wrong").signedIn);
}

// A 503 on a call of last year's session (the prior-year import's) brings
// the sign-in again in that year: the account is found there as in this one.
TEST_F(LocalServicesTest, TheAccountSignsInAgainInLastYearAsInThisOne)
{
    const AccountSignIn::Reply account = AccountSignIn::SignIn(LocalServices::kAccount, LocalServices::kPassword);
    ASSERT_TRUE(account.signedIn);
    // One token serves both years; just the year in the path changes, as in
    // /api/2015/Application/SignInWithToken.
    for (const char* year : {"2016", "2015"}) {
        HttpClient client(services.Practice().BaseAddress());
        HttpRequest request;
        request.method = "POST";
        request.path = std::string("/api/") + year + "/Application/SignInWithToken";
        request.setAuthorization("Bearer " + account.token);
        request.setBody(R"({"IncludePracticeOwners":true})", "application/json");
        const HttpResponse reply = client.send(request);
        EXPECT_EQ(reply.getStatusCode(), 200) << year << ": " << reply.body();
        // Status 200 alone would not show that the account was found, so the practice's name is
        // looked for in the body too.
        EXPECT_NE(reply.body().find("Lakeside Tax Service"), std::string::npos) << year << ": " << reply.body();
    }
}

// The order of calls is the test. File() sends no taxpayer's number, so a filing meets its number
// through the status calls that follow it: 400001234 asks after the first two filings and
// 400005555 after the third.
TEST_F(LocalServicesTest, TheFirstReturnFiledIsRejectedForItsWagesAndTheNextAccepted)
{
    EXPECT_EQ(StatusOf("400001234"), "no status") << "nothing filed yet";
    // Numbering starts at 1 because the fixture has fresh servers, whatever tests ran before.
    EXPECT_EQ(File(), "SUB00000001");
    std::string question;
    EXPECT_EQ(StatusOf("400001234", &question), "9");
    EXPECT_EQ(question, LocalEfileService::kRejectionQuestion) << "a rejection the correction center has a page for";

    EXPECT_EQ(File(), "SUB00000002");
    EXPECT_EQ(StatusOf("400001234"), "8");
    EXPECT_EQ(StatusOf("400001234"), "8") << "the acceptance stays";
    EXPECT_EQ(StatusOf("400009999"), "no status") << "another return filed nothing";

    std::string answer;
    // The command has to come before File(), as it decides the outcome of the next filing. Without
    // it a third return would not be expected to come back as "9", since the second was already
    // accepted.
    ASSERT_TRUE(services.Command("reject next", answer)) << answer;
    File();
    EXPECT_EQ(StatusOf("400005555"), "9") << "the outcome asked for";
    // One submission for each of the three File() calls; the status questions in between add none.
    ASSERT_EQ(services.Efile().Submissions().size(), 3u);
}

TEST_F(LocalServicesTest, AStateModulePackageIsOfferedAndInstalls)
{
    const fs::path modules = QUORIN_MODULE_DIR;
    // Without the built module there is nothing to package, so the test is skipped rather than
    // failed.
    if (!fs::exists(modules / "1040_CARULE.so")) GTEST_SKIP() << "the stand-in modules are not built";
    TestSupport::LocalServicesOptions options;
    options.moduleFolder = modules;
    // The fixture's own servers were started without a module folder, so a second set is started
    // with one. Service 44 alone is pointed at it; the other addresses stay with the fixture's
    // servers.
    TestSupport::LocalServices withModules(options);
    app.Set("SERVICEADDRESS", "44", withModules.Addresses().at(44));

    Updates::StateDownloadSet set;
    set.Build(1, {"CA"});
    Updates::StateDownloadService download;
    const Updates::ServiceReply listed = download.LookUpStates(Updates::BuildAutoInstallBody("clerk", "pw", set));
    ASSERT_TRUE(listed.ok) << listed.body;
    // Applying the reply is what fills the set: ReadyStates and the package source of "CA" below
    // are read from it.
    ASSERT_TRUE(Updates::ApplyAutoInstallReply(listed.body, set));
    ASSERT_EQ(set.ReadyStates(), std::vector<std::string>{"CA"});
    const Updates::StatePackageSource source = set.Entry("CA").source;
    const Updates::ServiceReply package = download.FetchPackage(source.url);
    ASSERT_TRUE(package.ok);

    // Installing into a new temporary folder proves that the module came out of the package,
    // because the built one lies elsewhere. Size, hash and version passed along come from the
    // lookup's reply, not from the downloaded bytes.
    const fs::path program = TestSupport::MakeTempDir("program");
    std::string reason;
    EXPECT_TRUE(Updates::InstallStatePackage(package.body, source.size, source.sha256, "1040", "CA", source.version,
                                             program.string() + "/", reason))
        << reason;
    EXPECT_TRUE(fs::exists(program / "1040_CARULE.so"));
}

TEST_F(LocalServicesTest, OnlineStorageKeepsWhatIsBackedUpForASignedInAccount)
{
    Quorin::OnlineStorageClient storage;
    EXPECT_EQ(storage.ListFiles("2016").getStatusCode(), 401) << "not signed in";
    storage.SetToken(AccountSignIn::SignIn(LocalServices::kAccount, LocalServices::kPassword).token);
    // The content has a zero byte in the middle, so a step that treated it as a C string would cut
    // it to "QR". The expected string below is given its length of 4 for the same reason.
    ASSERT_EQ(storage.Backup({"2016", "Lake.qa6", {'Q', 'R', 0, 7}}).getStatusCode(), 200);
    const HttpResponse list = storage.ListFiles("2016");
    const std::vector<Quorin::StoredFile> files = Quorin::OnlineStorageClient::ReadFileList(list.body());
    ASSERT_EQ(files.size(), 1u) << list.body();
    EXPECT_EQ(files[0].fileName, "Lake.qa6");
    // Restoring goes by the id from the listing, not by the file name, so the listing has to be
    // read first.
    EXPECT_EQ(storage.Restore({"2016", files[0].fileId}).body(), std::string("QR\0\7", 4));
}

// Last year's return sent as a PDF comes back as the sample conversion of
// the tests: the 1040's two pages with the filer's name, Form 2441 and
// Schedule C, not the one empty page kept for a missing sample.
TEST_F(LocalServicesTest, APriorYearPdfComesBackAsTheWholeSampleReturn)
{
    const fs::path pdf = TestSupport::MakeTempDir("pdf") / "last year.pdf";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Upload opens the file. The text holds no name or form; what is checked below can come only
    // from the service's sample.
    std::ofstream(pdf, std::ios::binary) << "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    ImportModel::PdfImportDataSet dataSet;
    ASSERT_TRUE(ImportModel::PdfConvertClient(&dataSet).Upload(pdf.string(), nullptr, 0, "Other"));
    ImportModel::IForm* form = dataSet.GetForm(ImportModel::FormType::Form1040, 0);
    // Stops here on a missing form, as the next line would otherwise go through a null pointer.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetPropertyText(7, 0), "JOHN");
    EXPECT_EQ(dataSet.GetFormCount(ImportModel::FormType::Form2441), 1);
    EXPECT_EQ(dataSet.GetFormCount(ImportModel::FormType::ScheduleC), 1);
}

TEST_F(LocalServicesTest, AScriptedFaultAppliesOnceAndAnUnknownCommandIsRefused)
{
    std::string answer;
    // The fault is tied to this path and used up by one call: the first POST gets 503, the
    // identical second one gets 200 with the sample wages.
    ASSERT_TRUE(services.Command("503 once /quorinapi/W2Import/ImportW2", answer)) << answer;
    HttpClient client(services.Addresses().at(45));
    HttpRequest request;
    request.method = "POST";
    request.path = "/quorinapi/W2Import/ImportW2";
    request.setBody("{}", "application/json");
    EXPECT_EQ(client.send(request).getStatusCode(), 503);
    const HttpResponse second = client.send(request);
    EXPECT_EQ(second.getStatusCode(), 200);
    EXPECT_NE(second.body().find("<WAGES>52000.00"), std::string::npos);

    // A command that is refused returns false and still fills the answer, here with the reason.
    EXPECT_FALSE(services.Command("503 twice Firm/GetFirm", answer));
    EXPECT_NE(answer.find("not understood"), std::string::npos);
}

}  // namespace
