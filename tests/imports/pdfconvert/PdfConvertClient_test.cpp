// One prior-year upload against the fake conversion service and its
// switches: what is sent, what the user is told, what is read, and that no
// reply is left in the temporary folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/misc/Misc.h"
#include "imports/pdfconvert/ImportFiles.h"
#include "imports/pdfconvert/PdfConvertClient.h"
#include "imports/pdfmodel/PdfImportDataSet.h"
#include "platform/core/Prompt.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/RecordedSessions.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ImportModel::PdfConvertClient;
using ImportModel::PdfImportDataSet;
using TestSupport::FakeConversionServices;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Holds no zero byte, so the same text can also be passed as a C string without a length and
// arrive whole.
const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The recorded reply of a complete return, shared by the tests that need a successful conversion.
// TAX_TEST_SOURCE_DIR comes from the build.
std::string FullReply()
{
    return ReadText(std::string(TAX_TEST_SOURCE_DIR) + "/data/full_reply.xml");
}

// Replies the program left in its temporary folder.
std::vector<std::string> RepliesLeft()
{
    std::string folder;
    Misc::GetTempDirectory(folder);
    std::vector<std::string> left;
    std::error_code error;
    // With an error code the iterator doesn't throw for a folder that can't be opened; the loop
    // then runs zero times and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().find("_out.xml") != std::string::npos)
            left.push_back(entry.path().filename().string());
    return left;
}

// Lists what the client recorded, and how the reply file stood then.
class ReplyRecord : public ImportModel::IReplyFileRecord {
public:
    // Looks at the file during the call, since the reply is deleted before Upload returns and its
    // permissions couldn't be read afterwards.
    void RecordTempFile(const std::string& fileName) override
    {
        std::string folder;
        Misc::GetTempDirectory(folder);
        names.push_back(fileName);
        struct stat info {};
        // The mask drops the file type bits and leaves the nine permission bits, so a regular file
        // with mode 0600 compares equal to 0600.
        modes.push_back(::stat((folder + fileName).c_str(), &info) == 0 ? (info.st_mode & 0777) : 0);
    }

    std::vector<std::string> names;
    // The reply's permissions when it was recorded (0 when it was not there).
    std::vector<unsigned> modes;
};

// Starts the fake services, points the program at them and writes a PDF to upload. Members are
// destroyed in reverse order, so services goes before the app it was pointed at.
class PdfConvertClientTest : public ::testing::Test {
protected:
    explicit PdfConvertClientTest(FakeConversionServices::Certificates certificates = {}) : services(certificates)
    {
        services.PointServices(app);
        pdfPath = (TestSupport::MakeTempDir("pdf") / "last year.pdf").string();
        std::ofstream(pdfPath, std::ios::binary) << kPdf;
    }

    // No bytes are passed, so the client reads pdfPath itself. Each call makes a new client, and
    // its IsWrongYear answer is copied out before that client is gone.
    bool Upload(const std::string& software = "TurboTax", ImportModel::ConvertLimits limits = {})
    {
        PdfConvertClient client(&dataSet, &record, limits);
        const bool read = client.Upload(pdfPath, nullptr, 0, software);
        wrongYear = client.IsWrongYear();
        return read;
    }

    TestSupport::FakeAppServices app;
    FakeConversionServices services;
    TestSupport::TrustFakeServers trust;
    TestSupport::LogCapture log;
    PdfImportDataSet dataSet;
    ReplyRecord record;
    std::string pdfPath;
    bool wrongYear = false;
};

TEST_F(PdfConvertClientTest, UploadSendsTheHeaderAndTheFileAndReadsTheReply)
{
    services.ConvertAnswers(FullReply());
    ASSERT_TRUE(Upload("TurboTax")) << log.Dump();

    // The switch was asked first, then the service got one sound upload.
    ASSERT_EQ(services.SwitchRequests().size(), 1u);
    // The switch is asked over its own fake server, so its requests are counted apart from the
    // uploads.
    EXPECT_EQ(services.SwitchRequests()[0].first, FakeConversionServices::kOnlineTarget);
    const std::vector<FakeConversionServices::Upload> uploads = services.Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].problem, "");
    EXPECT_EQ(uploads[0].requestName, "TEMPLATE_NAMED6");
    EXPECT_EQ(uploads[0].software, "TurboTax");
    EXPECT_EQ(uploads[0].file, kPdf);
    EXPECT_TRUE(services.Conversion().LastRequest().secure);

    // A reply that was read shows in the data set the client was given: the form exists and its
    // property 7 has the first name.
    ImportModel::IForm* form = dataSet.GetForm(ImportModel::FormType::Form1040, 0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetPropertyText(7, 0), "JOHN");

    // The reply was written private to the user, listed with the return's
    // temporary files, and is gone now that it was read.
    EXPECT_EQ(record.names, std::vector<std::string>{"last year_out.xml"});
    // Owner read and write only, as the reply contains a person's return.
    EXPECT_EQ(record.modes, std::vector<unsigned>{0600});
    EXPECT_EQ(RepliesLeft(), std::vector<std::string>{});
}

TEST_F(PdfConvertClientTest, UnknownSoftwareAndALongNameReachTheService)
{
    services.ConvertAnswers(FullReply());
    ASSERT_TRUE(Upload("NOT_SET"));
    const std::string longName(300, 'T');
    ASSERT_TRUE(Upload(longName));
    const std::vector<FakeConversionServices::Upload> uploads = services.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].problem, "");
    EXPECT_EQ(uploads[0].requestName, "1040_TEMPLATE6");
    EXPECT_EQ(uploads[1].problem, "");
    // The header has room for 259 characters of the software's name. The longer one is cut and the
    // upload still goes through.
    EXPECT_EQ(uploads[1].software, longName.substr(0, 259));
}

TEST_F(PdfConvertClientTest, BytesGivenAreSentInsteadOfTheFile)
{
    services.ConvertAnswers(FullReply());
    // One client serves one upload: its reader numbers the reply's copies.
    PdfImportDataSet first;
    // A length of 0 means the bytes end at their first zero, so only %PDF-given is sent. The path
    // needn't exist here; it just supplies the reply's name.
    ASSERT_TRUE(PdfConvertClient(&first, &record).Upload("C:\\Returns\\last year.pdf", "%PDF-given\0ignored", 0,
                                                         "Drake"));
    PdfImportDataSet second;
    // With a length the zero byte is data like any other: 10 + 1 + 7 makes 18. This client has no
    // record, which must be allowed, and is why only one name is listed below.
    ASSERT_TRUE(PdfConvertClient(&second).Upload("C:\\Returns\\last year.pdf", "%PDF-given\0counted", 18, "Drake"));
    const std::vector<FakeConversionServices::Upload> uploads = services.Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].file, "%PDF-given");
    EXPECT_EQ(uploads[1].file, std::string("%PDF-given\0counted", 18));
    EXPECT_EQ(record.names, std::vector<std::string>{"last year_out.xml"}) << "a Windows path's folders go";
    EXPECT_EQ(RepliesLeft(), std::vector<std::string>{});
}

TEST_F(PdfConvertClientTest, SwitchOtherThanOnlineIsShownAndNothingIsUploaded)
{
    services.OnlineAnswers("PDF import is down until noon.");
    TestSupport::PromptScript prompts;
    prompts.Expect("PDF import is down until noon.", platform::IDOK);
    EXPECT_FALSE(Upload());
    // A switch text other than the online answer is meant for the user: it is shown word for word
    // and ends the import before the PDF leaves the machine.
    EXPECT_EQ(services.Conversion().RequestCount(), 0u);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // Compared with the flag itself and not with zero, since an icon flag may consist of several
    // bits and share some of them with another icon.
    EXPECT_EQ(prompts.Prompts()[0].style & platform::MB_ICONWARNING, platform::MB_ICONWARNING);
}

// An answer that arrives but is empty stops the upload, unlike a switch that can't be reached.
// There is no text to show, so the general error message takes its place.
TEST_F(PdfConvertClientTest, EmptySwitchAnswerIsToldAsAnError)
{
    services.OnlineAnswers("");
    TestSupport::PromptScript prompts;
    prompts.Expect("Quorin has encountered an error.", platform::IDOK);
    EXPECT_FALSE(Upload());
    EXPECT_EQ(services.Conversion().RequestCount(), 0u);
}

// A failing switch must not block the import by itself: status 500 counts as no answer, and the
// upload decides the outcome.
TEST_F(PdfConvertClientTest, UnreachableSwitchLetsTheUploadGoOn)
{
    services.OnlineReply(FakeReply::Status(500));
    services.ConvertAnswers(FullReply());
    EXPECT_TRUE(Upload());
    EXPECT_EQ(services.Uploads().size(), 1u);
}

TEST_F(PdfConvertClientTest, FailedConversions)
{
    struct Case {
        const char* name;
        FakeReply reply;
        // Part of the message shown, or "" for none.
        const char* message;
        bool wrongYear;
    };
    FakeReply dropped;
    dropped.dropConnection = true;
    FakeReply cut = FakeReply::Text(FullReply());
    // The connection ends after 40 bytes of the body, so a beginning that looks right must not be
    // taken for a whole reply.
    cut.dropAfterBodyBytes = 40;
    const std::string wrongYearReply = FakeConversionServices::ImportDocument(
        {{{"companyName", "TurboTax"}, {"formName", "1040"}, {"formPageNum", "1"}, {"FormYear_Found", "2014"}}});
    // Only a schedule is in this reply. The document parses, but without a form of the return
    // itself the upload counts as failed.
    const std::string schedulesOnly = FakeConversionServices::ImportDocument(
        {{{"companyName", "TurboTax"}, {"formName", "SchD"}, {"formPageNum", "1"}, {"Line21", "5"}}});
    // Two kinds of failure are told apart. A reply that arrives but can't be used gives false
    // without a message, leaving it to the caller, which can ask IsWrongYear. A connection that
    // breaks, before or during the reply, shows the error message at once.
    const Case cases[] = {
        {"Status500", FakeReply::Text("busy", 500), "", false},
        {"EmptyReply", FakeReply::Text(""), "", false},
        {"NineBytes", FakeReply::Text("<?xml ?>\n"), "", false},
        {"NotADocument", FakeReply::Text("<html>Service Unavailable</html>\r\n<p>later</p>\r\n"), "", false},
        {"NoFormOfTheReturn", FakeReply::Text(schedulesOnly), "", false},
        {"AnotherYear", FakeReply::Text(wrongYearReply), "", true},
        {"Dropped", dropped, "Quorin has encountered an error.", false},
        {"CutMidBody", cut, "Quorin has encountered an error.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.ConvertReply(c.reply);
        TestSupport::PromptScript prompts;
        if (*c.message)
            prompts.Expect(c.message, platform::IDOK);
        // A new data set for every case, so that forms read in one can't make the next look
        // successful.
        PdfImportDataSet set;
        PdfConvertClient client(&set, &record);
        EXPECT_FALSE(client.Upload(pdfPath, nullptr, 0, "TurboTax"));
        EXPECT_EQ(client.IsWrongYear(), c.wrongYear);
        // Holds after each failure too: whatever was written of a reply has to be removed on every
        // one of these ways out.
        EXPECT_EQ(RepliesLeft(), std::vector<std::string>{});
    }
}

TEST_F(PdfConvertClientTest, ASlowServiceEndsAtTheReceiveTimeOut)
{
    FakeReply slow = FakeReply::Text(FullReply());
    slow.delay = std::chrono::seconds(30);
    services.ConvertReply(slow);
    TestSupport::PromptScript prompts;
    prompts.Expect("Quorin has encountered an error.", platform::IDOK);
    ImportModel::ConvertLimits limits;
    // Far below the 30 seconds the service waits, so the client's own limit is what ends the
    // request.
    limits.receiveTimeoutMs = 200;
    EXPECT_FALSE(Upload("TurboTax", limits));
    services.Conversion().Stop();
}

TEST_F(PdfConvertClientTest, UploadTimeOutsAndReplyLimitReachTheSession)
{
    services.ConvertAnswers(FullReply());
    TestSupport::RecordedSessions sessions;
    ASSERT_TRUE(Upload());
    const std::vector<platform::SessionOptions> taken = sessions.Taken();
    // The sessions are listed in the order they were taken, so index 1 below is the upload's.
    ASSERT_EQ(taken.size(), 2u) << "the switch, then the upload";
    // Upload was called with default limits, so these are the values of an ordinary import: 150
    // seconds to connect and to send, 180 seconds to receive, and a reply of up to 16 MiB,
    // 16,777,216 bytes.
    EXPECT_EQ(taken[1].connectTimeoutMs, 150000);
    EXPECT_EQ(taken[1].sendTimeoutMs, 150000);
    EXPECT_EQ(taken[1].receiveTimeoutMs, 180000);
    EXPECT_EQ(taken[1].maxBodyBytes, 16u << 20);
}

TEST_F(PdfConvertClientTest, APdfTheProgramCannotReadOrThatIsTooLargeIsNotSent)
{
    TestSupport::PromptScript prompts;
    // One message for each of the three refused uploads below; the script expects them in turn.
    prompts.Expect("Quorin has encountered an error.", platform::IDOK);
    prompts.Expect("Quorin has encountered an error.", platform::IDOK);
    prompts.Expect("Quorin has encountered an error.", platform::IDOK);
    PdfConvertClient client(&dataSet);
    EXPECT_FALSE(client.Upload((TestSupport::MakeTempDir("pdf") / "missing.pdf").string(), nullptr, 0, "TurboTax"));
    ImportModel::ConvertLimits limits;
    // One byte less than the PDF has, the smallest excess that must be refused.
    limits.maxFileBytes = kPdf.size() - 1;
    EXPECT_FALSE(Upload("TurboTax", limits));
    // The size limit covers bytes handed over by the caller as well as a file the client reads.
    EXPECT_FALSE(PdfConvertClient(&dataSet, nullptr, limits).Upload(pdfPath, kPdf.c_str(), 0, "TurboTax"));
    EXPECT_EQ(services.Conversion().RequestCount(), 0u);
}

class PdfConvertClientWrongNameTest : public PdfConvertClientTest {
protected:
    // The certificates have to go through the base constructor, because it builds the fake
    // services before this class's own constructor body runs.
    PdfConvertClientWrongNameTest()
        : PdfConvertClientTest({FakeServer::Certificate::WrongName, FakeServer::Certificate::Valid})
    {
    }
};

TEST_F(PdfConvertClientWrongNameTest, ACertificateForAnotherNameIsRefused)
{
    services.ConvertAnswers(FullReply());
    TestSupport::PromptScript prompts;
    prompts.Expect("could not establish a secure connection", platform::IDOK);
    EXPECT_FALSE(Upload());
    // The handshake fails before any request is made, so neither the header nor the PDF reaches a
    // server under the wrong name.
    EXPECT_EQ(services.Conversion().RequestCount(), 0u);
}

// Both kinds of slash end a folder, even mixed in one path, so a Windows path works on any
// platform. The extension goes in any case. With .pdf nothing remains in front of _out.xml, and
// the same is true of x.pd, which is just four characters long, as many as an extension with its
// point.
TEST(ReplyFileName, IsThePdfsNameWithoutItsExtension)
{
    EXPECT_EQ(ImportModel::ReplyFileName("C:\\Returns\\last year.pdf"), "last year_out.xml");
    EXPECT_EQ(ImportModel::ReplyFileName("/home/ann/2015/return.PDF"), "return_out.xml");
    EXPECT_EQ(ImportModel::ReplyFileName("/home/ann\\mixed/a.pdf"), "a_out.xml");
    EXPECT_EQ(ImportModel::ReplyFileName("/tmp/.pdf"), "_out.xml");
    EXPECT_EQ(ImportModel::ReplyFileName("x.pd"), "_out.xml");
}

}  // namespace
