// The preparer's e-file identity check against the fake practice service:
// the request as sent, the EFIN statuses, the service's refusals with and
// without messages, and the correction of the preparer lists.
#include "prepdata/efilecheck/PrepEFileCheck.h"
#include "prepdata/efilecheck/PrepEFileWizard.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/MasterDataRemote.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using Tax::PrepEFileCheck;
using Tax::PrepLocalInfoRequest;

// Follows a preparer's identity from the return's fields or a wizard post, through the request to
// the practice service, and back into the return as a control number. The check reaches its
// surroundings through a host of small functions, which lets a test swap the mode, the messages or
// the duplicate setting. The return itself is a plain map of names to text. The first tests cover
// the texts, the request body and the reply reader without any service. The others start from one
// certified preparer, and either change fields and service data before building the check or write
// an identity straight into request().
class MapFields : public Tax::IPreparerReturnFields {
public:
    // A name that was not set reads as empty text, and operator[] adds it to the map, so an
    // entry's presence does not prove that Set was called.
    std::string Get(const std::string& name) override { return values[name]; }
    void Set(const std::string& name, const std::string& value) override { values[name] = value; }
    void Recalculate() override { ++recalculations; }
    std::map<std::string, std::string> values;
    int recalculations = 0;
};

TEST(EfinStatus, TextsAndTheRequestsForm)
{
    // Status -1, outside the range 0 to 5, shares its text with 5.
    const std::vector<std::pair<int, const char*>> table{{0, "Pending"},  {1, "Certified"}, {2, "Rejected"},
                                                         {3, "Not Found"}, {4, "Removed"},   {5, "Error"},
                                                         {-1, "Error"}};
    for (const auto& [status, text] : table)
        EXPECT_EQ(text, Tax::EfinStatusText(status)) << status;

    // The values go by position: practice ID first, then the names, PTIN, SSN and EFIN last. Later
    // tests fill requests in the same order.
    PrepLocalInfoRequest request{"AB-1", "Pat", "Q", "Preparer", "P12345678", "123-45-6789", "123456"};
    EXPECT_TRUE(request.isComplete());
    const Json::Value body = Tax::MakeLocalInfoBody(request);
    Tax::xstring cipher;
    // Comparing the texts works because the same key and input give the same cipher text each
    // time.
    ASSERT_TRUE(Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), "123-45-6789", cipher));
    EXPECT_EQ(std::string(cipher.c_str()), body["SSN"].asString());
    // Requires at least one character that is neither a digit nor a dash. If encryption handed its
    // input back unchanged, the comparison above would still pass, but this one would not.
    EXPECT_NE(std::string::npos, body["SSN"].asString().find_first_not_of("0123456789-"));
    EXPECT_EQ("2016.2023.1004.1008", body["VersionNumber"].asString());

    // Blanks one member at a time on a fresh copy, so each of the four is shown to be required by
    // itself.
    for (auto blank : {&PrepLocalInfoRequest::PracticeID, &PrepLocalInfoRequest::FirstName,
                       &PrepLocalInfoRequest::LastName, &PrepLocalInfoRequest::Efin}) {
        PrepLocalInfoRequest missing = request;
        missing.*blank = "";
        EXPECT_FALSE(missing.isComplete());
    }
    // PTIN and SSN stand in for each other: either one completes the request, and only with both
    // empty is it incomplete.
    PrepLocalInfoRequest ssnOnly = request;
    ssnOnly.PTIN.clear();
    EXPECT_TRUE(ssnOnly.isComplete());
    ssnOnly.SSN.clear();
    EXPECT_FALSE(ssnOnly.isComplete());
}

TEST(EfinStatus, RepliesAsObjectOrArray)
{
    Tax::PrepLocalInfo reply;
    // Starts at a value the reply does not hold, so the 0 below must have been written by the
    // reader although the reply has no Code.
    int code = -5;
    std::string message;
    ASSERT_TRUE(Tax::ReadLocalInfoReply(R"([{"FirmID":4,"PreparerID":9,"EfinStatus":1,"VendorControlNum":"V1"}])",
                                        reply, code, message));
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, reply.EfinStatus);
    EXPECT_EQ("V1", reply.VendorControlNum);
    // True means only that the text could be read. A refusal by the service arrives in the code
    // and message.
    ASSERT_TRUE(Tax::ReadLocalInfoReply(R"({"Code":99,"Message":"down","EfinStatus":"x"})", reply, code, message));
    EXPECT_EQ(99, code);
    EXPECT_EQ("down", message);
    // The same object held 1 from the array before, so 3 also shows that the reader resets it
    // rather than leaving old values in place.
    EXPECT_EQ(3, reply.EfinStatus);  // a member of the wrong kind keeps its default
    // None of these yields an object: empty text, an empty array, an array holding a number, a
    // bare number, a cut-off object and a bare string.
    for (const char* bad : {"", "[]", "[1]", "7", "{", "\"x\""})
        EXPECT_FALSE(Tax::ReadLocalInfoReply(bad, reply, code, message)) << bad;
}

class EFileCheck : public ::testing::Test {
protected:
    static constexpr int kFirm = 4;
    static constexpr int kMe = 9;

    void SetUp() override
    {
        // The session is given its firm and preparer IDs directly, without signing in, so the
        // service must not ask for a token.
        service.SetCheckTokens(false);
        session.setSessionIds(kFirm, kMe);
        service.WithData("2016", [](auto& data) {
            data.firm["PracticeID"] = "AB-1234-5678";
            Json::Value preparer(Json::objectValue);
            preparer["PreparerID"] = kMe;
            preparer["FirstName"] = "Pat";
            preparer["LastName"] = "Preparer";
            preparer["FullName"] = "Preparer, Pat";
            preparer["PTIN"] = "P12345678";
            data.preparers[kMe] = preparer;
            data.efinStatuses["123456"] = 1;
        });
        // Repeats the identity stored on the service, so a check succeeds unless the test changes
        // something. The practice ID is not among the fields.
        fields.values = {{"PrepFName", "Pat"}, {"PrepLName", "Preparer"}, {"EFIN", "123456"},
                         {"PrepPTIN", "P12345678"}};
        host.fields = &fields;
        // Reads the member at each call, so a test can go offline while a wizard is already open.
        host.isOnline = [this] { return online; };
        // Each call gives the caller a new store to own. Changes made through one are visible
        // through the next because the data lives on the service.
        host.masterData = [this]() -> std::unique_ptr<Tax::MasterDataMan> {
            return std::make_unique<Tax::MasterDataRemote>(session, "2016", 2, "test");
        };
        host.allowDuplicatePreparers = [] { return 0; };
        host.showMessage = [this](const std::string& text) { messages.push_back(text); };
    }

    PrepEFileCheck Check() { return PrepEFileCheck(host, session); }

    // The order of these members matters: the session is built from the service's address, and the
    // host points into the fields, so each comes after what it depends on and is destroyed before
    // it.
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient session{service.BaseAddress()};
    MapFields fields;
    Tax::PrepEFileCheckHost host;
    bool online = true;
    std::vector<std::string> messages;
};

TEST_F(EFileCheck, ACertifiedIdentityIsFetchedSilentlyAndMarksTheReturn)
{
    PrepEFileCheck check = Check();
    ASSERT_TRUE(check.fetchEFData());
    EXPECT_TRUE(check.fetched());
    EXPECT_EQ(1, check.reply().EfinStatus);
    EXPECT_EQ("VCN0001", fields.values["VendorControlNum"]);
    EXPECT_TRUE(messages.empty());
    // The practice ID in this last request comes from the firm record, which was fetched before
    // it, since the return's fields hold none.
    const TestSupport::PracticeCall call = service.LastCall();
    EXPECT_EQ("Preparer/GetLocalInfo", call.endpoint);
    EXPECT_EQ(kMe, call.body["PreparerID"].asInt());
    EXPECT_EQ(kFirm, call.body["FirmID"].asInt());
    EXPECT_EQ("AB-1234-5678", call.body["PracticeID"].asString());
}

TEST_F(EFileCheck, AnIncompleteIdentityIsNeverSent)
{
    fields.values["PrepPTIN"] = "";
    PrepEFileCheck check = Check();
    EXPECT_FALSE(check.fetchEFData());
    // The count is 1, so the difference is 0. With no call at all the unsigned subtraction would
    // wrap to a huge number and fail too.
    EXPECT_EQ(0u, service.CallCount() - 1);  // the practice record only
}

TEST_F(EFileCheck, AnotherPracticeIdIsRefusedWithTheMessageOnlyWhenAsked)
{
    PrepEFileCheck check = Check();
    check.request() = {"ZZ-0000-0000", "Pat", "", "Preparer", "P12345678", "", "123456"};
    Tax::PrepLocalInfo reply;
    // Called directly with both flags off, the refusal comes back as code 2 alone. The single
    // message compared below therefore comes from onPrepInfo_Action.
    EXPECT_EQ(2, check.getEFData(check.request(), reply, false, false));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(2, check.onPrepInfo_Action(false));
    EXPECT_EQ(std::vector<std::string>{"Error: Invalid Practice ID"}, messages);
    EXPECT_FALSE(check.fetched());
    EXPECT_EQ("", fields.values["VendorControlNum"]);
}

TEST_F(EFileCheck, AnUnknownPreparerIsAddedOnlineAndAskedAboutOnceMore)
{
    service.WithData("2016", [](auto& data) { data.efinStatuses["654321"] = 0; });
    PrepEFileCheck check = Check();
    // The ID is in lower case while the firm record has capitals. An answer of 1 rather than 2
    // shows that case is ignored in the comparison.
    check.request() = {"ab-1234-5678", "Nia", "", "New", "P87654321", "", "654321"};
    // Answer 1 means the preparer is not known. The action called with true adds the preparer,
    // asks again and returns 0.
    EXPECT_EQ(1, check.onPrepInfo_Action(false));
    EXPECT_EQ(0, check.onPrepInfo_Action(true));
    EXPECT_TRUE(messages.empty());
    // The EFIN is only pending here although the action returned 0, so 0 does not mean certified.
    EXPECT_EQ(0, check.reply().EfinStatus);
    EXPECT_EQ("P87654321", fields.values["PrepPTIN"]);
    EXPECT_EQ("Nia", fields.values["PrepFName"]);
    service.WithData("2016", [](auto& data) {
        // Two preparers in total show that one was added over both calls. The last entry is the
        // one with the highest ID, which is taken to be the new one.
        ASSERT_EQ(2u, data.preparers.size());
        EXPECT_EQ("New, Nia", data.preparers.rbegin()->second["FullName"].asString());
    });
}

TEST_F(EFileCheck, SavingPreparersUpdatesByPtinAndRefusesDuplicates)
{
    PrepEFileCheck check = Check();
    Tax::MasterDataRemote remote(session, "2016", 2, "test");
    // The same PTIN updates the listed preparer (name and EFIN replaced).
    ASSERT_TRUE(check.savePreparer(remote, {"AB-1234-5678", "Patricia", "", "Preparer", "P12345678", "", "999999"}));
    // The count stays at 1, so the PTIN found the existing record, and its full name was rebuilt
    // from the new first name.
    service.WithData("2016", [](auto& data) {
        ASSERT_EQ(1u, data.preparers.size());
        EXPECT_EQ("Preparer, Patricia", data.preparers[kMe]["FullName"].asString());
        EXPECT_EQ("999999", data.preparers[kMe]["Efin"].asString());
    });
    // Has an SSN but no PTIN, so the refusals below can come from her name or SSN and not from a
    // PTIN match.
    Tax::PreparerRec olga;
    olga.FirstName = "Olga";
    olga.LastName = "Other";
    olga.FullName = "Other, Olga";
    olga.SSN = "111-22-3333";
    ASSERT_TRUE(remote.AddPreparer(olga));

    // Another preparer's name, or her SSN on the preparer found by PTIN, is
    // refused with her name; online the duplicate setting does not count.
    host.allowDuplicatePreparers = [] { return 1; };
    // Built after the setting was changed, so that it works with the new one.
    PrepEFileCheck lenient = Check();
    EXPECT_FALSE(lenient.savePreparer(remote, {"AB-1234-5678", "Olga", "", "Other", "P12345678", "", "1"}));
    EXPECT_FALSE(lenient.savePreparer(remote, {"AB-1234-5678", "Pat", "", "Preparer", "P12345678", "111-22-3333", "1"}));
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Error: Preparer name is already in use. Preparer names must be unique.", messages[0]);
    EXPECT_EQ("Error: SSN is already in use (see Other, Olga). Preparer SSNs must be unique.", messages[1]);
}

TEST_F(EFileCheck, TheWizardStaysHiddenForACertifiedEfinAndOtherwiseShowsItsPage)
{
    std::string frame;
    // False tells the caller that there is no page to show, and the frame is left empty.
    EXPECT_FALSE(Tax::PrepEFileWizard(host, session).initDataFrame(frame));
    EXPECT_TRUE(frame.empty());

    // A pending EFIN opens on the verification page.
    service.WithData("2016", [](auto& data) { data.efinStatuses["123456"] = 0; });
    Tax::PrepEFileWizard pending(host, session);
    ASSERT_TRUE(pending.initDataFrame(frame));
    EXPECT_NE(std::string::npos, frame.find("value=\"LoadEFINVerification\""));
    EXPECT_NE(std::string::npos, frame.find("id=\"verification_Status\" name=\"verification_Status\" value=\"Pending\""));

    // An incomplete identity opens on the preparer page; a refused practice
    // ID keeps it there with the service's message.
    fields.values["PrepPTIN"] = "";
    Tax::PrepEFileWizard wizard(host, session);
    ASSERT_TRUE(wizard.initDataFrame(frame));
    EXPECT_NE(std::string::npos, frame.find("value=\"LoadPrepInfo\""));
    // Offline, the posted practice ID is used, which the refusal below needs; online, the firm
    // record's ID would take its place. The blanks and the tab around it are posted to show that
    // they are trimmed.
    online = false;
    ASSERT_TRUE(wizard.handlePost({{"action", "PrepInfo"}, {"PracticeID", " ZZ-0000-0000\t"}, {"FirstName", "Pat"},
                                   {"LastName", "Preparer"}, {"EFIN", "123456"}, {"PTIN", "P12345678"}},
                                  frame));
    EXPECT_EQ(std::vector<std::string>{"Error: Invalid Practice ID"}, messages);
    EXPECT_EQ("ZZ-0000-0000", wizard.check().request().PracticeID);
    EXPECT_NE(std::string::npos, frame.find("value=\"LoadPrepInfo\""));
    // Missing entries are asked for before anything is sent.
    messages.clear();
    // Taken just before the post, so that equal counts prove the incomplete entries caused no
    // request.
    const std::size_t calls = service.CallCount();
    ASSERT_TRUE(wizard.handlePost({{"action", "PrepInfo"}, {"FirstName", "Pat"}}, frame));
    EXPECT_EQ(std::vector<std::string>{"Please complete the preparer information to continue."}, messages);
    EXPECT_EQ(calls, service.CallCount());
    // Cancel, and any other action, close the wizard.
    EXPECT_FALSE(wizard.handlePost({{"action", "cancel"}}, frame));
    // A post without any action counts as another action and closes the wizard.
    EXPECT_FALSE(wizard.handlePost({}, frame));
}

TEST_F(EFileCheck, AnOnlinePracticeKeepsItsOwnPracticeId)
{
    // Without this the stored identity would be certified at once and the wizard would stay
    // hidden.
    fields.values["PrepPTIN"] = "";
    Tax::PrepEFileWizard wizard(host, session);
    std::string frame;
    ASSERT_TRUE(wizard.initDataFrame(frame));
    // The posted ID is ignored: the firm record's is checked, and the EFIN
    // is certified, so the wizard closes.
    EXPECT_FALSE(wizard.handlePost({{"action", "PrepInfo"}, {"PracticeID", "ZZ-0000-0000"}, {"FirstName", "Pat"},
                                    {"LastName", "Preparer"}, {"EFIN", "123456"}, {"PTIN", "P12345678"}},
                                   frame));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ("AB-1234-5678", wizard.check().request().PracticeID);
    // The field was blanked at the start, so this value was written back from the post.
    EXPECT_EQ("P12345678", fields.values["PrepPTIN"]);
    EXPECT_EQ("VCN0001", fields.values["VendorControlNum"]);
}

}  // namespace
