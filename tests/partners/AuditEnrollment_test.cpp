// The audit-assistance enrolment against a fake service: which returns are
// enrolled, the exact request, and what the submission item keeps of each
// reply.
#include "partners/AuditEnrollmentClient.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "efile/manager/QuorinTransactionManager.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "online/http/ServerMode.h"
#include "platform/core/Folders.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/partners/FederalModuleFixture.h"

namespace {

using Quorin::AuditEnrollmentClient;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// A federal 1040 return with a taxpayer but no spouse, a firm id in the settings and a fake server
// that answers with an enrolment id. The host, the settings and the server come from the base
// fixture; the tests add the submission item themselves, since whether it exists and what it holds
// decides if anything is sent.
class AuditEnrollment : public PartnerTest::FederalModule {
protected:
    void SetUp() override
    {
        // A failed load has to end SetUp here, because the lines below reach into the federal
        // module.
        ASSERT_NO_FATAL_FAILURE(LoadFederal(1, "1040"));
        Serve("46", server);
        app.Set("EFILE", "FirmId", "F-17");
        for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"TaxpayerFName", "Ann"}, {"TaxpayerLName", "Lee"}, {"TaxpayerSSN", "400-00-5678"},
                 {"ClientStreet", "1 Main St"}, {"ClientCity", "Austin"}, {"ClientState", "TX"},
                 {"ClientZipCode", "78701"}, {"ClientPhone", "5125550100"}, {"ClientEmail", "ann@example.com"}})
            Put(name, text);
        // The id comes as a quoted text here and as a plain number in a later reply; the client
        // takes both.
        server.SetFallback(FakeReply::Json(R"({"ModuleMasterId":"4711"})"));
    }

    void Put(const char* name, const char* text)
    {
        // Looks the field up by name in the federal module and sets its text. The assertion ends
        // only this helper when a name is unknown.
        ICalcField* field = host.GetFederalModule()->GetFormManager()->GetNameValuePair(name);
        ASSERT_NE(nullptr, field) << name;
        field->SetText(text);
    }
    // Reads a value back as the module presents it. The expected request uses this for the phone
    // and the social security number, so it follows the module's formatting and not the text typed
    // in SetUp.
    std::string Named(const char* name) { return host.GetModuleAt(1)->GetNamedTextString(name).c_str(); }
    // The return's audit-assistance item, as the e-file options make it.
    Quorin::TransactionModule* AddAudit(std::int32_t paymentType, std::uint32_t masterId)
    {
        // The record keeps both items and the returned pointer leads into it, so a test sees
        // through the pointer what a client later stores.
        record.AddOrUpdateItem("FED", 0, 0, 0, "", 0);
        record.AddOrUpdateItem("AUDIT", 0, 0, 1, "", 0);
        Quorin::TransactionModule* item = record.FindModule("AUDIT", 0);
        // Payment type and kept id together decide about sending: type 2 goes out even with id 0,
        // type 1 only once the id is not 0.
        item->SetPaymentCode(paymentType);
        item->SetEnrolmentId(masterId);
        item->SetProductCode("QRD16");
        return item;
    }

    Quorin::QuorinTransactionManager record{&host};
};

TEST_F(AuditEnrollment, AReturnWithTheAddOnIsEnrolledAndKeepsItsId)
{
    Quorin::TransactionModule* item = AddAudit(2, 0);
    AuditEnrollmentClient client(&host, &record);
    EXPECT_TRUE(client.Enroll());
    // The text "4711" of the reply has been turned into a number and stored on the item.
    EXPECT_EQ(4711u, item->GetEnrolmentId());

    ASSERT_EQ(1u, server.RequestCount());
    // A copy, so the checks below keep looking at this request.
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("/quorinapi/Qrd/QrdRegister", request.target);
    EXPECT_EQ("application/json; charset=UTF-8", request.Header("Content-Type"));
    // Edition and platform come from the product of the loaded host instead of fixed numbers. The
    // body is then compared as one whole text, so an added, missing or reordered member fails, as
    // does a lost line end.
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    ASSERT_NE(nullptr, product);
    // No spouse: the spouse's members are empty texts.
    EXPECT_EQ("{\"Address\":\"1 Main St\",\"City\":\"Austin\",\"DatafileType\":\"3\","
              "\"Edition\":" + std::to_string(product->getEdition()) +
                  ",\"EmailAddress\":\"ann@example.com\",\"FirmId\":\"F-17\",\"FirstName\":\"Ann\","
                  "\"LastName\":\"Lee\",\"ModuleMasterId\":0,\"PaymentType\":2,\"PhoneNumber\":\"" +
                  Named("ClientPhone") + "\",\"Platform\":" + std::to_string(product->getProductCode()) +
                  ",\"ProductCode\":\"QRD16\",\"ProductType\":1,\"SecondaryTin\":\"\",\"SpouseFirstName\":\"\","
                  "\"SpouseLastName\":\"\",\"State\":\"TX\",\"TaxYear\":\"2016\",\"Tin\":\"" +
                  Named("TaxpayerSSN") + "\",\"ZipCode\":\"78701\"}\n",
              request.body);

    // Enrolled again later: the kept id travels with the request.
    server.SetFallback(FakeReply::Json(R"({"ModuleMasterId":4712})"));
    // The client is the same object as before, but the item is read anew: 4711 goes out and the
    // 4712 of the reply replaces it.
    EXPECT_TRUE(client.Enroll());
    EXPECT_NE(std::string::npos, server.LastRequest().body.find("\"ModuleMasterId\":4711")) << server.LastRequest().body;
    EXPECT_EQ(4712u, item->GetEnrolmentId());
}

TEST_F(AuditEnrollment, NothingIsSentWithoutAnAddOnToEnrol)
{
    // The record is still empty, so there is no item to build a body from: the body is an empty
    // text and Enroll gives false without a request.
    AuditEnrollmentClient none(&host, &record);
    EXPECT_EQ("", none.BuildEnrollmentBody());
    EXPECT_FALSE(none.Enroll());

    // Paid at filing and never enrolled: nothing yet; once enrolled it is sent.
    Quorin::TransactionModule* item = AddAudit(1, 0);
    AuditEnrollmentClient client(&host, &record);
    EXPECT_FALSE(client.Enroll());
    EXPECT_EQ(0u, server.RequestCount());
    // Only the id changes, from 0 to 9, and the same client now sends; this shows that the item is
    // looked at on each call.
    item->SetEnrolmentId(9);
    EXPECT_TRUE(client.Enroll());
    EXPECT_EQ(1u, server.RequestCount());
}

TEST_F(AuditEnrollment, RepliesWithoutAnIdChangeNothing)
{
    // Starts from 31 and not 0, so a kept id can be told from one that was reset.
    Quorin::TransactionModule* item = AddAudit(2, 31);
    FakeReply dropped = FakeReply::Json("{}");
    dropped.dropConnection = true;
    // The id is read from its leading digits: "12abc" gives 12, while "abc" has none and leaves
    // the item alone. The delay also shows that the client waits for a late reply.
    FakeReply slow = FakeReply::Json(R"({"ModuleMasterId":"12abc"})");
    slow.delay = std::chrono::milliseconds(300);
    struct Case {
        const char* what;
        FakeReply reply;
        bool enrolled;
        std::uint32_t kept;
    };
    // The cases share one item, so order matters: the only reply that stores an id comes last, as
    // every case after it would find 12 and not 31. The value 99999999999 is above 4294967295, the
    // largest 32-bit number, and is dropped instead of cut down. A usable id in a 400 reply is
    // ignored as well.
    const std::vector<Case> cases = {
        {"id zero", FakeReply::Json(R"({"ModuleMasterId":"0"})"), false, 31},
        {"letters", FakeReply::Json(R"({"ModuleMasterId":"abc"})"), false, 31},
        {"no member", FakeReply::Json(R"({"Message":"ok"})"), false, 31},
        {"not JSON", FakeReply::Text("<html>busy</html>"), false, 31},
        {"empty", FakeReply::Text(""), false, 31},
        {"past 32 bits", FakeReply::Json(R"({"ModuleMasterId":"99999999999"})"), false, 31},
        {"refused", FakeReply::Json(R"({"ModuleMasterId":"5"})", 400), false, 31},
        {"server error", FakeReply::Status(500), false, 31},
        {"dropped", dropped, false, 31},
        {"slow, leading digits", slow, true, 12},
    };
    for (const Case& c : cases) {
        server.SetFallback(c.reply);
        // Each case gets a new client, so nothing but the item carries over between them.
        EXPECT_EQ(c.enrolled, AuditEnrollmentClient(&host, &record).Enroll()) << c.what;
        EXPECT_EQ(c.kept, item->GetEnrolmentId()) << c.what;
    }
}

TEST_F(AuditEnrollment, TheEfileOptionsMakeTheAddOnItem)
{
    IFormManager* forms = host.GetFederalModule()->GetFormManager();
    // The form is fetched as copy 1 and added only when the return has none yet, so the test works
    // with either kind of new return.
    const std::uint16_t formId = forms->GetFormId("USWEFOPTIONS");
    ICalcForm* options = forms->GetFormCopyAt(formId, 1);
    if (options == nullptr)
        options = forms->AddFormCopy(formId, 0, nullptr);
    ASSERT_NE(nullptr, options);
    // Both boxes are ticked, as the submission text expected below holds an item for the federal
    // return and one for the add-on.
    for (const char* box : {"Fed", "AuditAssist"}) {
        ICalcField* field = options->GetField(forms->GetFieldId(formId, box, 0));
        ASSERT_NE(nullptr, field) << box;
        field->SetInt(1);
        field->Commit();
    }
    // Items are divided by "|" and their six parts by ";". The second one reads AUDIT, 0, 0, 1, an
    // empty text and 0, the same values AddAudit passes by hand.
    EXPECT_EQ("FED;0;0;0;;0|AUDIT;0;0;1;;0", Named("EFSubmission"));
    // Turns the text into items of the record; before this call the record is empty and Enroll
    // would find nothing to send.
    record.ParseEFSubmission();
    EXPECT_TRUE(AuditEnrollmentClient(&host, &record).Enroll());
    EXPECT_EQ(4711u, record.FindModule("AUDIT", 0)->GetEnrolmentId());
}

}  // namespace
