// The road of one submission over the stand-in 1040 with New York: the
// scrubbed copy, the transfer service and the file-based upload against the
// fake server, and what the return records in each ending.
#include "efile/submit/Submission.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "efile/attachments/MefAttachments.h"
#include "efile/submit/PaymentCardFields.h"
#include "efile/submit/StateTests.h"
#include "efile/submit/TempEfile.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/host/CTaxModule.h"
#include "partners/VpsClient.h"
#include "platform/core/FileOps.h"
#include "store/desktopdata/OpenFlags.h"
#include "tests/efile/submit/SubmitFixture.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

const char* const kTransferPath = "/s_TaxMef_2016/taxmef2016.dll";

// Collects the keys into a set, so two stores can be compared as a whole whatever order GetNextKey
// walks them in.
std::set<std::string> KeysOf(const Tax::DesktopDataManager& store)
{
    std::set<std::string> keys;
    Tax::DynamicDataManager::Position position;
    store.GetStartPosition(position);
    Tax::xstring key;
    while (store.GetNextKey(position, key))
        keys.insert(key);
    return keys;
}

// Gives the permission bits alone, with the file type masked off, or -1 when stat fails, so a
// missing path can never equal an expected mode such as 0600.
int ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

class TempEfileTest : public ::testing::Test {
protected:
    // Plants one example of each thing the copy has to drop or keep: card numbers, history entries
    // and three kinds of attachment. The save comes last, so the file on disk holds all of it
    // before a test takes its bytes for comparison.
    void SetUp() override
    {
        ASSERT_TRUE(r.ret->Loaded());
        r.Enter("USWEFWKSHT", "CCNumber", "4111111111111111");
        r.Enter("USWEFWKSHT", "VPSCCNumber", "4222222222222222");
        r.Enter("USWDEBITCARD", "DebitCardNumber", "5333333333333333");
        Tax::DesktopDataManager& store = r.ret->store;
        store.SetData("AppP16PtrArray", "history");
        store.SetData("AppPreview16History", "history");
        const MefAttachments::AttachmentDescriptor descriptor{"FEDERAL", "0", "D1", "Form8332"};
        const std::vector<unsigned char> record = descriptor.Encode();
        const std::string pdf = "%PDF-1.4 attachment";
        ASSERT_EQ(1, store.LoadAttachments());
        // The same bytes and descriptor go under three keys, so only the key can decide which
        // attachment the copy keeps.
        for (const char* key : {"BINATTACH_1", "DOCATTACH_1", "EFATTACH_FEDERAL_0_FORM8332"})
            ASSERT_EQ(1, store.SetAttachment(key, pdf.data(), pdf.size(), record.data(), record.size())) << key;
        ASSERT_TRUE(r.Save());
    }

    // Builds a request that succeeds as it stands; a test then spoils or swaps single fields. It
    // holds raw pointers into the fixture, so it must not outlive it.
    Efile::TempEfileRequest Request()
    {
        Efile::TempEfileRequest request;
        request.host = &r.ret->host;
        request.store = &r.ret->store;
        request.record = &r.road.record;
        request.folder = Misc::GetEFileFolder();
        request.fileName = r.road.fileName;
        return request;
    }

    EfileTest::SavedReturn r;
    TestSupport::LogCapture log;
};

TEST_F(TempEfileTest, CopyCarriesOnlyWhatTheServiceNeeds)
{
    // Both are taken before the copy is made and compared again at the end, which shows that
    // scrubbing works on the copy and not on the open return.
    const std::set<std::string> returnKeys = KeysOf(r.ret->store);
    const std::string returnBytes = r.FileBytes();
    std::string path;
    ASSERT_EQ(1, Misc::CreateTempEFile(Request(), path));
    EXPECT_EQ(path, (r.folder / "efiles" / r.road.fileName).string());
    // Owner-only access is expected on both the copy and its folder.
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(ModeOf((r.folder / "efiles").string()), 0700);

    Tax::EFDataManager copy;
    ASSERT_EQ(1, copy.Open(path, Tax::OpenFlags::OpenReadWrite));
    // The expected keys are worked out from the return's own, so an entry that is lost or added by
    // accident fails the comparison too. The planted names are looked up in capitals, because that
    // is how the store gives its keys back.
    std::set<std::string> expected = returnKeys;
    // An erase count of 1 proves the key was in the return to begin with; otherwise its absence
    // from the copy would show nothing.
    for (const char* gone : {"APPP16PTRARRAY", "APPPREVIEW16HISTORY", "BINATTACH_1", "DOCATTACH_1"})
        ASSERT_EQ(1u, expected.erase(gone)) << gone;
    // The copy must hold a MODEFILE entry for each of the two selected items, with FED written as
    // FEDERAL.
    expected.insert("MODEFILE_FEDERAL");
    expected.insert("MODEFILE_NY");
    EXPECT_EQ(KeysOf(copy), expected);
    EXPECT_TRUE(copy.LoadAttachments());
    EXPECT_EQ(copy.GetAttachmentKeys(), std::vector<Tax::xstring>{"EFATTACH_FEDERAL_0_FORM8332"});

    // The worksheets travel without their card numbers.
    for (const char* key : {"FORMDATA_FEDERAL_USWEFWKSHT_1", "FORMDATA_FEDERAL_USWDEBITCARD_1"}) {
        std::vector<unsigned char> sheet;
        ASSERT_EQ(1, copy.GetData(key, sheet)) << key;
        const std::string bytes(sheet.begin(), sheet.end());
        for (const char* number : {"4111111111111111", "4222222222222222", "5333333333333333"})
            EXPECT_EQ(bytes.find(number), std::string::npos) << key << " " << number;
    }
    // The copy is closed before its file is read raw. The 25 characters compared are the readable
    // heading at the start of the file, and a file that cannot be read becomes an empty string and
    // fails the comparison.
    copy.Close(true);
    EXPECT_EQ(platform::ReadWholeFile(path).value_or("").substr(0, 25), "Quorin Encrypted Data 15E");

    // The open return and its file are as they were.
    EXPECT_EQ(r.Text("USWEFWKSHT", "CCNumber"), "4111111111111111");
    EXPECT_EQ(r.Text("USWEFWKSHT", "VPSCCNumber"), "4222222222222222");
    EXPECT_EQ(r.Text("USWDEBITCARD", "DebitCardNumber"), "5333333333333333");
    EXPECT_EQ(KeysOf(r.ret->store), returnKeys);
    EXPECT_EQ(r.FileBytes(), returnBytes);
}

// A card number and security code typed for a card payment that was never
// sent, where the card-payment client reads them (its request carries them),
// are in no entry of the e-file copy.
TEST_F(TempEfileTest, ACardPaymentNeverSentLeavesNoCardNumberOrCodeInTheCopy)
{
    r.Enter(Efile::PaymentCard::kWorksheet, Efile::PaymentCard::kNumber, "4999888877776666");
    r.Enter(Efile::PaymentCard::kWorksheet, Efile::PaymentCard::kCode, "7319");
    // Guards against an empty success: if the client read its card number from some other field,
    // the search further down would find nothing and still pass.
    const Tax::JsonDocument body(Quorin::VpsClient(&r.ret->host).BuildRequestBody("1040"));
    ASSERT_EQ(body.Root()["CardNumber"].asString(), "4999888877776666") << "typed where the client reads it";
    ASSERT_EQ(body.Root()["Cvv"].asString(), "7319");
    ASSERT_TRUE(r.Save());

    std::string path;
    ASSERT_EQ(1, Misc::CreateTempEFile(Request(), path));
    Tax::EFDataManager copy;
    ASSERT_EQ(1, copy.Open(path, Tax::OpenFlags::OpenReadWrite));
    // Goes through every entry instead of the worksheet alone, so a number carried along under
    // another key is found as well.
    for (const std::string& key : KeysOf(copy)) {
        std::vector<unsigned char> bytes;
        copy.GetData(Tax::xstring(key.c_str()), bytes);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("4999888877776666"), std::string::npos) << key;
        EXPECT_EQ(text.find("7319"), std::string::npos) << key;
    }
    copy.Close(true);
}

TEST_F(TempEfileTest, ExtensionDropsTheMefAttachmentsAndFailuresLeaveNothing)
{
    Efile::TempEfileRequest request = Request();
    // Only the record differs from the normal request: a single FED item with ReturnType 1 where
    // the fixture uses 2. The store still holds its EFATTACH entry, so its absence from the copy
    // comes from the record. The request keeps a pointer to this object, which must live until the
    // last use.
    Quorin::TransactionManager extension;
    EfileTest::SetSelectedItems(extension, {{"FED", 1}});
    request.record = &extension;
    std::string path;
    ASSERT_EQ(1, Misc::CreateTempEFile(request, path));
    Tax::EFDataManager copy;
    ASSERT_EQ(1, copy.Open(path, Tax::OpenFlags::OpenReadWrite));
    EXPECT_TRUE(copy.LoadAttachments());
    EXPECT_TRUE(copy.GetAttachmentKeys().empty());
    copy.Close(true);

    // A name that would leave the folder, and a folder that cannot be made.
    std::string untouched = "kept";
    request.fileName = "../escape.efr";
    EXPECT_EQ(0, Misc::CreateTempEFile(request, untouched));
    // Starts again from a good request, so that the folder is the only thing wrong. Return.qa6 is
    // a regular file, and no directory can be made beneath it.
    request = Request();
    request.folder = (r.folder / "Return.qa6" / "sub").string();
    EXPECT_EQ(0, Misc::CreateTempEFile(request, untouched));
    // A failed call leaves the caller's path as it was, so the result must be checked before the
    // path is used.
    EXPECT_EQ(untouched, "kept");
}

class RoadTest : public ::testing::Test {
protected:
    // The PDF has to be attached and saved before the size is measured, since FileBytes reads the
    // file on disk. The size check stops the test here if the file falls below the transfer
    // minimum, instead of letting later tests fail for an unrelated reason.
    void SetUp() override
    {
        ASSERT_TRUE(r.ret->Loaded());
        // A return with a PDF attached is large enough for the transfer service.
        ASSERT_TRUE(r.AttachPdf(8000));
        ASSERT_TRUE(r.Save());
        ASSERT_GE(r.FileBytes().size(), Efile::kMinTransferPacketBytes);
        // Points the transfer service at the fake server, which then counts and answers the
        // requests.
        r.app.Set("SERVICEADDRESS", "22", server.BaseUrl());
    }
    int FederalInt(const char* name) { return r.ret->host.GetFederalModule()->GetNamedInt(name); }
    std::string FederalText(const char* name)
    {
        return r.ret->host.GetFederalModule()->GetNamedTextString(name);
    }
    // The text is replaced by the confirmation number when the transfer service confirms; the
    // tests preset it to "before" to see that other endings leave it alone.
    bool Submit(std::string& text) { return Misc::SubmitEFile(&r.ret->host, &r.ret->store, r.road, text); }
    // A folder that does not exist counts as empty, because is_empty throws on a missing path.
    bool EfileFolderEmpty() const
    {
        const auto folder = r.folder / "efiles";
        return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
    }

    EfileTest::SavedReturn r;
    TestSupport::TrustFakeServers trust;
    FakeServer server{FakeServer::Https};
    TestSupport::LogCapture log;
};

TEST_F(RoadTest, ConfirmedTransferFilesTheReturn)
{
    // After the phrase come the confirmation number and then groups of three for each item.
    // FED,2,1 names the item FED, repeats its ReturnType 2 and gives status 1, which the road
    // records as FED=1.
    server.Answer("POST", kTransferPath, FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
    std::string text = "before";
    ASSERT_TRUE(Submit(text));
    EXPECT_EQ(text, "SUB12345678");
    EXPECT_EQ(r.road.statuses, (std::vector<std::string>{"FED=1", "NY=1"}));
    EXPECT_TRUE(r.road.uploads.empty());
    EXPECT_EQ(FederalInt("EFileISAPIOK"), 1);
    EXPECT_EQ(FederalInt("EFileFTPOK"), 0);
    EXPECT_EQ(FederalInt("ReceivedEFStatus"), 1);
    EXPECT_EQ(FederalInt("EFiledFinal"), 1);
    EXPECT_EQ(FederalInt("SubmittedFedRet"), 1);
    EXPECT_EQ(FederalInt("SubmittedRefund"), 1);  // nothing owed counts as a refund
    EXPECT_EQ(FederalInt("SubmittedBalDue"), 0);
    EXPECT_EQ(FederalInt("SubmittedStateRet"), 1);
    // Only the length is checked, so the test does not depend on the day it runs.
    EXPECT_EQ(FederalText("DateEFiled").size(), 10u);
    EXPECT_TRUE(Misc::HasEFileStamp(&r.ret->store, "FEDERAL"));
    EXPECT_TRUE(Misc::HasFiledStamp(&r.ret->store, "US"));
    EXPECT_TRUE(Misc::HasEFileStamp(&r.ret->store, "NY"));
    EXPECT_EQ(r.road.history, 1);
    EXPECT_EQ(r.road.markedFiled, std::vector<std::string>{r.path});
    EXPECT_TRUE(EfileFolderEmpty());

    // The packet: the header naming the copy, then the copy's bytes.
    ASSERT_EQ(server.RequestCount(), 1u);
    const std::string body = server.LastRequest().body;
    // The length is passed because the literal holds NUL characters: 14 letters, two NULs and the
    // four digits make 20, so the closing NUL is not compared. The second NUL is written with
    // three octal digits to keep the 1 of 1040 out of the escape.
    EXPECT_NE(body.find(std::string("ValidateReturn\0\0001040\0", 20)), std::string::npos);
    EXPECT_NE(body.find("Quorin Encrypted Data 15E"), std::string::npos);
    // The default of 7 would come back if nothing had been stored, so reading 1 proves that the
    // road wrote the setting.
    EXPECT_EQ(r.app.GetProfileInt("Settings", "showFeedback", 7), 1);
}

// Only a status other than 0 counts as a status received.
TEST_F(RoadTest, TransferStatusesOfZeroReceiveNoStatus)
{
    server.Answer("POST", kTransferPath, FakeReply::Text("Transfer Successful,SUB1,FED,2,0,NY,2,0\r\n"));
    std::string text;
    ASSERT_TRUE(Submit(text));
    EXPECT_EQ(r.road.statuses, (std::vector<std::string>{"FED=0", "NY=0"}));
    EXPECT_EQ(FederalInt("ReceivedEFStatus"), 0);
}

TEST_F(RoadTest, TransferServiceDownFallsBackToTheUpload)
{
    server.Answer("POST", kTransferPath, FakeReply::Status(500));
    // One accepted upload is queued; a second attempt would find the queue empty and be refused.
    r.road.uploadAnswers = {1};
    std::string text = "before";
    ASSERT_TRUE(Submit(text));
    // An upload brings no confirmation number, so the text keeps its earlier value even though the
    // filing succeeded.
    EXPECT_EQ(text, "before");
    ASSERT_EQ(r.road.uploads, std::vector<std::string>{"/effiles/2016_Efiles/1040_ABCDEF_6_FEDNY.efr"});
    EXPECT_EQ(r.road.uploadedBytes[0].substr(0, 25), "Quorin Encrypted Data 15E");
    EXPECT_EQ(FederalInt("EFileFTPOK"), 1);
    EXPECT_EQ(FederalInt("EFileISAPIOK"), 0);
    EXPECT_EQ(FederalInt("EFiledFinal"), 1);
    EXPECT_TRUE(EfileFolderEmpty());

    // Reported offline: the transfer service is not asked at all.
    r.road.offline = true;
    r.road.uploadAnswers = {1};
    // The server keeps counting across both submissions, so the count is taken here and must not
    // grow.
    const std::size_t asked = server.RequestCount();
    ASSERT_TRUE(Submit(text));
    EXPECT_EQ(server.RequestCount(), asked);
}

TEST_F(RoadTest, DeclinedRetryLeavesTheReturnUnfiled)
{
    // An error reply does not end the road either: the upload is tried next, as it is when the
    // service is down.
    server.Answer("POST", kTransferPath, FakeReply::Text("Error: the return is not valid"));
    r.road.uploadAnswers = {0, 0};
    // AskRetry compares before it counts down. The first refusal asks with 1 left and gets yes,
    // the second asks with 0 left and gets no, which makes two uploads and two questions.
    r.road.retries = 1;
    std::string text = "before";
    EXPECT_FALSE(Submit(text));
    EXPECT_EQ(r.road.uploads.size(), 2u);
    EXPECT_EQ(r.road.questions, (std::vector<std::string>{Efile::kRetryQuestion, Efile::kRetryQuestion}));
    for (const char* name : {"EFiledFinal", "SubmittedFedRet", "SubmittedStateRet", "EFileFTPOK", "EFileISAPIOK"})
        EXPECT_EQ(FederalInt(name), 0) << name;
    EXPECT_EQ(FederalText("DateEFiled"), "");
    EXPECT_FALSE(Misc::HasEFileStamp(&r.ret->store, "FEDERAL"));
    EXPECT_TRUE(r.road.markedFiled.empty());
    EXPECT_EQ(r.road.history, 0);
    EXPECT_TRUE(EfileFolderEmpty());
}

TEST_F(RoadTest, ConfirmedButUnreadableReplyIsAFailureShown)
{
    // Each reply opens with the success phrase but cannot be read to the end: no items at all, an
    // unknown item, and a status that is not a number.
    const char* replies[] = {
        "Transfer Successful",
        "Transfer Successful,SUB1,FED,2,1,CA,2,1",  // an item that was not sent
        "Transfer Successful,SUB1,FED,2,x",
    };
    for (const char* reply : replies) {
        server.AnswerOnce("POST", kTransferPath, FakeReply::Text(reply));
        // The same road serves all three replies, so earlier messages would otherwise add up and
        // break the comparison.
        r.road.messages.clear();
        std::string text = "before";
        EXPECT_FALSE(Submit(text)) << reply;
        EXPECT_EQ(text, "before") << reply;
        EXPECT_EQ(r.road.messages, std::vector<std::string>{Efile::kUnreadableReplyMessage}) << reply;
        // There is no fallback here: the service has already said the transfer succeeded, and an
        // upload would send the return a second time.
        EXPECT_TRUE(r.road.uploads.empty()) << reply;
        // A good FED group ahead of the bad part is not recorded either, so a reply counts as a
        // whole or not at all.
        EXPECT_TRUE(r.road.statuses.empty()) << reply;
        EXPECT_EQ(FederalInt("EFiledFinal"), 0) << reply;
        EXPECT_EQ(FederalInt("EFileISAPIOK"), 0) << reply;
        EXPECT_TRUE(EfileFolderEmpty()) << reply;
    }
}

TEST_F(RoadTest, CopyThatCannotBeMadeIsReported)
{
    // Without a file name the copy cannot be created, and the road stops before it asks the server
    // for anything.
    r.road.fileName.clear();
    std::string text;
    EXPECT_FALSE(Submit(text));
    EXPECT_EQ(r.road.messages, std::vector<std::string>{Efile::kCreateFailureMessage});
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RoadTest, FeedbackSettingKeepsOnlyAZero)
{
    server.Answer("POST", kTransferPath, FakeReply::Text("Transfer Successful,S,FED,2,1"));
    // Pairs of stored and expected values: a 0 survives the submission, while 5 is turned into 1.
    for (const auto& [stored, expected] : std::vector<std::pair<int, int>>{{0, 0}, {5, 1}}) {
        r.app.Set("Settings", "showFeedback", stored);
        std::string text;
        Submit(text);
        EXPECT_EQ(r.app.GetProfileInt("Settings", "showFeedback", 7), expected) << stored;
    }
}

}  // namespace
