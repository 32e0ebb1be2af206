// The donation service's exports brought into a 1040 return on the real
// stand-in federal module, the service played by the fake server.

#include "imports/donations/DonationServiceImport.h"
#include "imports/donations/DonationSignIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <string>
#include <vector>

#include "forms/details/FieldDetails.h"
#include "modules/donations/Donations.h"
#include "modules/interface/ICalcField.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"
#include "tests/imports/ofxrecords/FederalReturn.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Runs the donation import, and further down the sign-in that precedes it, against a fake HTTPS
// server and then reads the return back. The builders make the XML of the four exports, Exports
// holds a matching default set, and the fixture's Serve registers them and points the service
// address at the server. Run then makes an import object, starts it and gathers its result, count,
// total and error text. The address must be set before a run, and a changed server mode must be
// read again first. Results are checked in the donation model, the worksheet fields and the rows
// behind the cash line.
constexpr const char* kAgent = "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; WOW64; Trident/6.0)";
constexpr const char* kToken = "tok-123.secret";
// The path as test modes 0 and 2 build it; 77 is the user id that Run passes to the import, so the
// two must change together.
const std::string kBase = "/da/v2/user/77/instance/0/export/";

// The record holds two different values, 125.50 as calculatedValue and 999 as FairMarketValue, so
// a test can tell which one the import took. The instance is fixed at 5, which an item must repeat
// to join the event. Name and extra go in unescaped, so a caller writes entities itself.
std::string Event(const std::string& eventId, const std::string& name, const std::string& extra = {})
{
    return "<vwExportEvent><CharityID>12</CharityID><EventID>" + eventId +
           "</EventID><InstanceID>5</InstanceID><doneeName>" + name +
           "</doneeName><propertyDescription>Clothing</propertyDescription><calculatedValue>125.50</calculatedValue>"
           "<FairMarketValue>999</FairMarketValue><DateGave>3/1/2016</DateGave>" +
           extra + "</vwExportEvent>";
}

// Takes both ids because both decide the join: an item with event 1 and instance 6 shares the
// event id of Event("1", ...) but not its instance 5.
std::string Item(const std::string& eventId, const std::string& instanceId, const std::string& desc)
{
    return "<spExportItem_Result><EventID>" + eventId + "</EventID><InstanceID>" + instanceId +
           "</InstanceID><ItemID>3</ItemID><goodQty>2</goodQty><otherValue>4.25</otherValue><otherDesc>" + desc +
           "</otherDesc></spExportItem_Result>";
}

std::string Gift(const std::string& date, const std::string& description, const std::string& value)
{
    return "<vwExportCash><CharityID>1</CharityID><DateGave>" + date + "</DateGave><Description>" + description +
           "</Description><Value>" + value + "</Value><WaypostID>9</WaypostID></vwExportCash>";
}

std::string Events(const std::vector<std::string>& records)
{
    std::string text = "<ArrayOfvwExportEvent>";
    for (const std::string& r : records)
        text += r;
    return text + "</ArrayOfvwExportEvent>";
}

std::string Total(const std::string& amount)
{
    return "<decimal xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">" + amount + "</decimal>";
}

// The defaults agree with each other: the total of 60.00 is the sum of the gifts of 50.00 and 10,
// and two of the three items belong to an event. A test that changes one export leaves the others
// good, so the changed one decides the outcome.
struct Exports {
    std::string events = Events({Event("1", "Goodwill &amp; Co", "<doneeState>ia</doneeState>"),
                                 Event("2", "Food Bank", "<doneeState>zz</doneeState>")});
    std::string items = "<A>" + Item("1", "5", "Shirts") + Item("1", "6", "Other instance") +
                        Item("2", "5", "Books") + "</A>";
    std::string total = Total("60.00");
    std::string cash = "<B>" + Gift("4/2/2016", "Church", "50.00") + Gift("", "Red Cross", "10") + "</B>";
};

class DonationImportTest : public ImportTests::FederalReturnTest {
protected:
    void SetUp() override
    {
        FederalReturnTest::SetUp();
        ServerMode::instance().readAgain();
    }
    // The settings are cleared before the mode is read again. The other way round, the ServerMode
    // singleton would keep a TESTMODE set by one test, and a later test would ask for other paths.
    void TearDown() override
    {
        app.ClearSettings();
        ServerMode::instance().readAgain();
    }

    // Registers the four targets with their query, so a run for another tax year or path does not
    // get these answers. It also writes the server's address under key 31, so it has to come
    // before Run.
    void Serve(FakeServer& server, const Exports& exports)
    {
        server.Answer("GET", kBase + "events?taxyear=2016", FakeReply::Text(exports.events));
        server.Answer("GET", kBase + "items?taxyear=2016", FakeReply::Text(exports.items));
        server.Answer("GET", kBase + "cash/total?taxyear=2016", FakeReply::Text(exports.total));
        server.Answer("GET", kBase + "cash?taxyear=2016", FakeReply::Text(exports.cash));
        app.Set(kServiceAddressSection, "31", server.BaseUrl());
    }

    struct Outcome {
        int result = 0;
        int count = 0;
        std::int64_t total = 0;
        std::string error;
    };
    // Makes a new import object per call, so what a second run finds of the first is what lies in
    // the return. With overwrite 0 the records are added beside earlier imports, with 1 they
    // replace them. The error text is read after Import has run.
    Outcome Run(int overwrite = 0, DonationServiceImport::Options options = {})
    {
        DonationServiceImport import(&host, kAgent, 77, kToken, overwrite, 0, options);
        Outcome outcome;
        outcome.result = import.Import(outcome.count, outcome.total);
        outcome.error = import.LastError();
        return outcome;
    }

    ICalcField* CashLine(const char* form = "USSCHA") { return FormLocator(&host, form, 1, true).GetField("CASHCON", 0); }
    // The cash line of the form's first copy as a field address.
    FormRec CashLineAddress(const char* form = "USSCHA")
    {
        FormLocator copy(&host, form, 1, true);
        // FieldDetails takes an address and not a field pointer, so the ids of the located copy
        // and of its CASHCON field are put together here. Reading and typing rows both use this
        // address and so reach the same line.
        FormRec address;
        address.moduleIndex = 1;
        address.formId = copy.GetForm()->GetFormId();
        address.copyNumber = copy.GetForm()->GetCopyNumber();
        address.fieldId = copy.GetField("CASHCON", 0)->GetFieldId();
        return address;
    }
    std::vector<LineItemDetails::Record> CashRows(const char* form = "USSCHA")
    {
        return Forms::FieldDetails(host, CashLineAddress(form)).ReadLines();
    }
    // Adds up cents, to be held against the amount of the line itself.
    std::int64_t RowsTotal(const char* form = "USSCHA")
    {
        std::int64_t sum = 0;
        for (const auto& row : CashRows(form))
            sum += row.amount;
        return sum;
    }
    // Types a cash gift line as the details dialog saves it.
    void TypeCashRow(const std::string& description, const std::string& amount)
    {
        // The cash line needs a form copy to stand on. The first typed row makes one; a later row
        // joins the copy that is there.
        if (Copies("USSCHA") == 0)
            forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr);
        Forms::FieldDetails details(host, CashLineAddress());
        Forms::DetailsPost post;
        post.action = "/save";
        // The post is built as the whole table: the rows already on the line go first, their
        // amounts turned back into text with two decimals and their extra flag kept, then the
        // typed row with the flag off. Imported rows are expected to carry extra 1.
        for (const auto& row : details.ReadLines())
            post.rows.push_back({"", row.description, Forms::DetailsTotalText(row.amount, 2), row.extra != 0});
        post.rows.push_back({"", description, amount, false});
        Forms::NullEntryServices entry;
        Forms::NullFieldStateServices state;
        struct : Forms::IDetailsPrompts {
            void ShowOverrideWarning() override {}
            void ShowMessage(const std::string&) override {}
        } prompts;
        bool acknowledged = true;
        // A failed ASSERT in a helper leaves the helper alone; the calling test goes on and then
        // fails on its row counts too.
        ASSERT_TRUE(details.SaveFromPost(post, true, acknowledged, prompts, entry, state));
    }

    TestSupport::FakeAppServices app;
    TestSupport::TrustFakeServers trust;
    TestSupport::LogCapture log;
};

TEST_F(DonationImportTest, FourExportsAskedWithTheTokenOnlyInItsHeader)
{
    struct Mode {
        int testMode;
        const char* base;
    };
    // Modes 0 and 2 share one path and mode 1 has its own. Mode 1 comes last, so the loop also
    // shows that the base follows a changed setting.
    for (const Mode mode : {Mode{0, "/da/"}, Mode{2, "/da/"}, Mode{1, "/da_api_dev1/"}}) {
        FakeServer server(FakeServer::Https);
        // An empty text answers whatever is asked. Empty exports are no failure, so the run ends
        // with 0 and gets through all four requests in each mode.
        server.SetFallback(FakeReply::Text(""));
        app.Set(kServiceAddressSection, "31", server.BaseUrl());
        app.Set("SETTINGS", "TESTMODE", mode.testMode);
        // The new TESTMODE takes effect through this read; without it Run would build its paths
        // from the mode read earlier.
        ServerMode::instance().readAgain();
        ASSERT_EQ(0, Run().result) << mode.testMode;
        ASSERT_EQ(4u, server.RequestCount());
        const std::string base = std::string(mode.base) + "v2/user/77/instance/0/export/";
        const char* exports[] = {"events", "items", "cash/total", "cash"};
        // Requests are compared by position, so the order events, items, total, cash is part of
        // what is checked. A new export or another order needs this list changed too.
        for (std::size_t i = 0; i < 4; ++i) {
            const auto request = server.Requests()[i];
            EXPECT_EQ("GET", request.method);
            EXPECT_EQ(base + exports[i] + "?taxyear=2016", request.target) << mode.testMode;
            EXPECT_TRUE(request.secure);
            EXPECT_EQ("application/xml", request.Header("Content-Type"));
            EXPECT_EQ("application/xml", request.Header("Accept"));
            EXPECT_EQ(kAgent, request.Header("User-Agent"));
            EXPECT_EQ(std::string("Bearer ") + kToken, request.Header("Authorization"));
            EXPECT_EQ(std::string::npos, request.target.find(kToken));
        }
    }
    EXPECT_FALSE(log.Contains(kToken));
}

TEST_F(DonationImportTest, EventsGoOnTheWorksheetAndCashGiftsBecomeTheLinesRows)
{
    FakeServer server(FakeServer::Https);
    Serve(server, Exports{});
    // Taken after the set-up, so the difference at the end counts the recalculations of the import
    // alone.
    const std::int32_t before = forms->GetNamedInt("EngineRecalculations");
    const Outcome outcome = Run();
    ASSERT_EQ(0, outcome.result) << outcome.error;
    EXPECT_EQ(4, outcome.count);  // two events, two cash gifts
    // Events, items, cash rows and the mark, then one recalculation.
    EXPECT_EQ(before + 1, forms->GetNamedInt("EngineRecalculations"));

    ASSERT_EQ(2, Copies("USW8283Wks"));
    FormLocator first(&host, "USW8283Wks", 1, true);
    EXPECT_EQ("Goodwill & Co", first.GetText("Name", 0));
    EXPECT_EQ("Clothing", first.GetText("Description", 0));
    // "ia" is the list's "IA - Iowa"; an unknown state is left empty.
    EXPECT_EQ("IA", first.GetText("St", 0));
    EXPECT_EQ("", FormLocator(&host, "USW8283Wks", 2, true).GetText("St", 0));
    // The calculated value is the fair market value, in whole dollars on the
    // worksheet; the record's own is not read.
    EXPECT_EQ(12600, first.GetField("FMV", 0)->GetAmount());
    auto model = FairMarketValue::LoadDonations(&host);
    ASSERT_EQ(2, model->getEventCount());
    // The model keeps the cents that the worksheet field rounds away.
    EXPECT_EQ(12550, model->getEvent(0).calculatedValue);
    // Items join by event and instance: the item of instance 6 stays out.
    ASSERT_EQ(1, model->getEvent(0).getItemCount());
    const FairMarketValue::DonationItem& shirts = model->getEvent(0).getItem(0);
    EXPECT_EQ("Shirts", shirts.otherDesc);
    EXPECT_EQ(2u, shirts.goodQty);
    EXPECT_EQ(425, shirts.otherValue);
    EXPECT_EQ(1, shirts.imported);
    ASSERT_EQ(1, model->getEvent(1).getItemCount());
    EXPECT_EQ("Books", model->getEvent(1).getItem(0).otherDesc);

    const auto rows = CashRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("Church", rows[0].description);
    EXPECT_EQ(5000, rows[0].amount);
    EXPECT_EQ(TaxDate("4/2/2016").GetDays(), rows[0].date);
    // The second gift came with an empty DateGave, which is stored as the date "Various" and not
    // as a missing or zero date.
    EXPECT_EQ(TaxDate("Various").GetDays(), rows[1].date);
    EXPECT_EQ(1u, rows[1].extra);
    // 5000 and 1000 cents from the two gifts; the service's total of 60.00 says the same.
    EXPECT_EQ(6000, CashLine()->GetAmount());
    EXPECT_EQ(6000, outcome.total);
    EXPECT_NE(0, FormLocator(&host, "USWSCHAPRINT", 1, true).GetField("CkDonationImport", 0)->GetInt());
    // A resident's return gets no nonresident Schedule A.
    EXPECT_EQ(0, Copies("USSCHANR"));
}

TEST_F(DonationImportTest, NonresidentReturnGetsBothScheduleAForms)
{
    forms->AddFormCopy(forms->GetFormId("USWRESIDENCY"), CalcModule::AddCopyMode::New, nullptr);
    FormLocator(&host, "USWRESIDENCY", 1, true).SetCheck("F1040NR", 0, true);
    // Confirms that the box took before the import runs. If it had not, the return would still
    // count as a resident's and the missing USSCHANR would be blamed on the import.
    ASSERT_TRUE(FormLocator(&host, "USWRESIDENCY", 1, true).HasValue("F1040NR", 0));
    FakeServer server(FakeServer::Https);
    Serve(server, Exports{});
    ASSERT_EQ(0, Run().result);
    ASSERT_EQ(1, Copies("USSCHANR"));
    // Both forms get the full 6000 cents and both rows; the gifts are not divided between them.
    EXPECT_EQ(6000, CashLine("USSCHANR")->GetAmount());
    EXPECT_EQ(2u, CashRows("USSCHANR").size());
    EXPECT_EQ(6000, CashLine()->GetAmount());
}

TEST_F(DonationImportTest, TotalOnlyExportBecomesOneRowBesideTheTypedOnes)
{
    // Typed before the import, so it is row 0 and the imported row follows it.
    TypeCashRow("Typed gift", "20.00");
    Exports exports;
    // No single gifts but a total of 75.00: the import has to make up the one row from the total.
    // When gifts are listed, as in the default exports, the rows come from them.
    exports.cash = "<ArrayOfvwExportCash/>";
    exports.total = Total("75.00");
    FakeServer server(FakeServer::Https);
    Serve(server, exports);
    const Outcome outcome = Run();
    ASSERT_EQ(0, outcome.result) << outcome.error;
    const auto rows = CashRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("Typed gift", rows[0].description);
    EXPECT_EQ(7500, rows[1].amount);
    EXPECT_EQ(1u, rows[1].extra);
    // The line is its rows' sum, not the service's total alone.
    EXPECT_EQ(9500, CashLine()->GetAmount());
    EXPECT_EQ(RowsTotal(), CashLine()->GetAmount());
}

TEST_F(DonationImportTest, EventLimitCountsTheEventsAlreadyInTheReturn)
{
    struct Case {
        const char* what;
        int present;
        int exported;
        int copiesAfter;
        int count;
    };
    // Within the limit the count is a plain sum, 45 events and 2 gifts giving 47. Past it the
    // count is kLimitCount and the run still succeeds with 45 worksheets: with 40 present, five of
    // the ten exported events go in.
    const Case cases[] = {
        {"46 events", 0, 46, 45, DonationServiceImport::kLimitCount},
        {"45 events", 0, 45, 45, 45 + 2},
        {"40 present and 10 more", 40, 10, 45, DonationServiceImport::kLimitCount},
    };
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    for (const Case& c : cases) {
        // Deletes copy 1 until none is left, since the copies behind it move up; stepping an index
        // forward would skip some.
        while (Copies("USW8283Wks") > 0)
            forms->DeleteFormCopy(forms->GetFormCopyAt(worksheet, 1), 0);
        // The loop clears the worksheets but not the cash rows, so gifts of earlier cases are
        // still there. The check below therefore counts two rows more than before and not two in
        // all.
        const std::size_t rowsBefore = Copies("USSCHA") > 0 ? CashRows().size() : 0;
        for (int i = 0; i < c.present; ++i)
            forms->AddFormCopy(forms->GetFormId("USW8283Wks"), CalcModule::AddCopyMode::New, nullptr);
        Exports exports;
        std::vector<std::string> records;
        for (int i = 0; i < c.exported; ++i)
            records.push_back(Event(std::to_string(i + 1), "Donee " + std::to_string(i + 1)));
        exports.events = Events(records);
        FakeServer server(FakeServer::Https);
        Serve(server, exports);
        const Outcome outcome = Run();
        ASSERT_EQ(0, outcome.result) << c.what;
        EXPECT_EQ(c.count, outcome.count) << c.what;
        EXPECT_EQ(c.copiesAfter, Copies("USW8283Wks")) << c.what;
        // Cash gifts are not held to the event limit.
        EXPECT_EQ(rowsBefore + 2, CashRows().size()) << c.what;
    }
}

TEST_F(DonationImportTest, ReplacingTwiceKeepsWhatTheUserTyped)
{
    // A typed event with a typed item, and a typed cash gift.
    auto typed = FairMarketValue::LoadDonations(&host);
    FairMarketValue::DonationEvent own;
    own.doneeName = "Typed donee";
    FairMarketValue::DonationItem ownItem;
    ownItem.otherDesc = "Typed lamp";
    own.addItem(ownItem);
    typed->addEvent(own);
    // The import loads the donations from the return, so the typed event has to be stored there
    // before Run can meet it.
    typed->store();
    TypeCashRow("Typed gift", "20.00");

    FakeServer server(FakeServer::Https);
    Serve(server, Exports{});
    // Nothing imported is there to replace yet: the typed event stays and two are added, which
    // gives the three events asserted below.
    ASSERT_EQ(0, Run(1).result);
    // The user adds a typed item to an imported event.
    {
        auto model = FairMarketValue::LoadDonations(&host);
        ASSERT_EQ(3, model->getEventCount());
        FairMarketValue::DonationItem added;
        added.otherDesc = "Typed vase";
        // Event 0 is the typed one, so index 1 is the first imported event. The vase is added
        // without setting its imported mark, and that is what later keeps this event from being
        // removed.
        model->getEvent(1).addItem(added);
        model->store();
    }
    ASSERT_EQ(0, Run(1).result);
    // The first of these runs takes out the imported events and items, except for the event that
    // holds the vase, and adds two new ones. The second run replaces just those two, so the number
    // of events stays at four instead of growing with each run.
    ASSERT_EQ(0, Run(1).result);

    auto model = FairMarketValue::LoadDonations(&host);
    // The typed event, the imported event kept by its typed item, then the
    // two events of the last import.
    ASSERT_EQ(4, model->getEventCount());
    EXPECT_EQ("Typed donee", model->getEvent(0).doneeName);
    ASSERT_EQ(1, model->getEvent(0).getItemCount());
    EXPECT_EQ("Typed lamp", model->getEvent(0).getItem(0).otherDesc);
    ASSERT_EQ(1, model->getEvent(1).getItemCount());
    EXPECT_EQ("Typed vase", model->getEvent(1).getItem(0).otherDesc);
    EXPECT_EQ("Goodwill & Co", model->getEvent(2).doneeName);
    EXPECT_EQ(1, model->getEvent(2).getItemCount());

    const auto rows = CashRows();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ("Typed gift", rows[0].description);
    // The typed 2000 cents and one set of imported gifts, 5000 and 1000. A gift left over from an
    // earlier run would push the sum higher.
    EXPECT_EQ(8000, CashLine()->GetAmount());

    // Without replacing, a third import adds beside the earlier one.
    ASSERT_EQ(0, Run(0).result);
    EXPECT_EQ(5u, CashRows().size());
    // One more set of gifts on top of the 8000 cents: 8000 + 6000. In the same way the rows go
    // from three to five and the events from four to six.
    EXPECT_EQ(14000, CashLine()->GetAmount());
    EXPECT_EQ(6, FairMarketValue::LoadDonations(&host)->getEventCount());
}

TEST_F(DonationImportTest, ADescriptionCannotAddRows)
{
    Exports exports;
    // Once its entities are decoded, the description reads like fields of a details post, with a
    // row 9 and its amount. If it were put unescaped into such a post, it could bring in rows or
    // amounts of its own.
    exports.cash = "<B>" + Gift("", "Gift&amp;txtDescr_9=x&amp;txtAmount_9=1000000&amp;nRows=9", "10") + "</B>";
    exports.total = Total("10");
    FakeServer server(FakeServer::Https);
    Serve(server, exports);
    ASSERT_EQ(0, Run().result);
    const auto rows = CashRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("Gift&txtDescr_9=x&txtAmount_9=1000000&nRows=9", rows[0].description);
    EXPECT_EQ(1000, CashLine()->GetAmount());
}

TEST_F(DonationImportTest, AFailureChangesNothing)
{
    struct Case {
        const char* what;
        FakeServer::Certificate certificate;
        FakeReply items;
        Exports exports;
    };
    // Ten seconds is far past the receive time-out of 300 ms set below, so the case ends in a
    // time-out whatever the speed of the machine.
    FakeReply slow = FakeReply::Text("<A/>");
    slow.delay = std::chrono::seconds(10);
    FakeReply dropped;
    dropped.dropConnection = true;
    Exports cut;
    // One whole event stands before the cut. It must not reach the return either, so a half-read
    // list is refused as a whole.
    cut.events = "<A>" + Event("1", "Donee") + "<vwExportEvent><doneeName>half";
    Exports badTotal;
    badTotal.total = Total("lots");
    Exports tooMany;
    tooMany.cash = "<B>";
    // The events, items and total of this case are good and the gift count alone makes it fail.
    // The worksheets must stay empty all the same, so the count has to be checked before the
    // events are written.
    for (int i = 0; i < 251; ++i)
        tooMany.cash += Gift("", "g", "1");
    tooMany.cash += "</B>";
    const Case cases[] = {
        {"items 500", FakeServer::Certificate::Valid, FakeReply::Text("<A/>", 500), {}},
        {"items slow", FakeServer::Certificate::Valid, slow, {}},
        {"items dropped", FakeServer::Certificate::Valid, dropped, {}},
        {"wrong-name certificate", FakeServer::Certificate::WrongName, FakeReply::Text("<A/>"), {}},
        {"events cut short", FakeServer::Certificate::Valid, FakeReply::Text("<A/>"), cut},
        {"total not an amount", FakeServer::Certificate::Valid, FakeReply::Text("<A/>"), badTotal},
        {"more gifts than a line holds", FakeServer::Certificate::Valid, FakeReply::Text("<A/>"), tooMany},
    };
    for (const Case& c : cases) {
        // A fresh return for each case, so the zero copies below speak of this case and not of an
        // earlier one.
        ASSERT_EQ(1, federal->ResetForReturn());
        FakeServer server(FakeServer::Https, c.certificate);
        // The case's items reply is given once, ahead of the standing answer from Serve. If the
        // import asked for the items a second time, it would get a good list and the case would no
        // longer fail.
        server.AnswerOnce("GET", kBase + "items?taxyear=2016", c.items);
        Serve(server, c.exports);
        DonationServiceImport::Options options;
        options.receiveTimeoutMs = 300;
        // Overwrite is on, so the failure has to be noticed before a replacing import would start
        // to change the return.
        const Outcome outcome = Run(1, options);
        EXPECT_EQ(DonationServiceImport::kFailed, outcome.result) << c.what;
        EXPECT_FALSE(outcome.error.empty()) << c.what;
        EXPECT_EQ(0, Copies("USW8283Wks")) << c.what;
        EXPECT_EQ(0, Copies("USSCHA")) << c.what;
        EXPECT_EQ(0, Copies("USSCHANR")) << c.what;
    }
}

TEST_F(DonationImportTest, ATokenThatWouldBreakItsHeaderIsNeverSent)
{
    FakeServer server(FakeServer::Https);
    Serve(server, Exports{});
    // The line break in the token would end the Authorization header and turn the rest into a
    // header of its own.
    DonationServiceImport import(&host, kAgent, 77, "tok\r\nX-Injected: 1", 0, 0);
    int count = 0;
    std::int64_t total = 0;
    EXPECT_EQ(DonationServiceImport::kFailed, import.Import(count, total));
    // The exports are served and good, so the token alone stops the import, and it does so before
    // the first request.
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_EQ(0, Copies("USW8283Wks"));
}

}  // namespace

namespace {

// The import page's post: one sign-in, at most one import, and the results
// call the page is given.
TEST_F(DonationImportTest, EachSignInReplyAndImportGivesThePageItsResult)
{
    // The requests field counts the sign-in and the exports together: 1 when the sign-in ends the
    // matter, 1 + 4 = 5 when the import follows.
    struct Case {
        const char* what;
        FakeReply signIn;
        int events;
        const char* call;
        int requests;
    };
    const std::string accepted = R"({"Token":"tok-9","UserID":77})";
    // Status 400 gives LOGINFAIL, while 500 gives FAIL even with a usable token in its body, so
    // the status is judged before the text. An event count past the limit is still a success, with
    // the number 45 added for the page.
    const Case cases[] = {
        {"refused", FakeReply::Text("", 400), 1, "showDAImportResults(\"LOGINFAIL\");", 1},
        {"service error", FakeReply::Json(accepted, 500), 1, "showDAImportResults(\"FAIL\");", 1},
        {"empty reply", FakeReply::Text(""), 1, "showDAImportResults(\"FAIL\");", 1},
        {"unreadable reply", FakeReply::Text("{Token"), 1, "showDAImportResults(\"FAIL\");", 1},
        {"45 events", FakeReply::Json(accepted), 45, "showDAImportResults(\"SUCCESS\");", 5},
        {"46 events", FakeReply::Json(accepted), 46, "showDAImportResults(\"SUCCESS 45\");", 5},
        {"nothing to import", FakeReply::Json(accepted), 0, "showDAImportResults(\"EMPTY\");", 5},
    };
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    for (const Case& c : cases) {
        while (Copies("USW8283Wks") > 0)
            forms->DeleteFormCopy(forms->GetFormCopyAt(worksheet, 1), 0);
        FakeServer server(FakeServer::Https);
        Exports exports;
        std::vector<std::string> records;
        for (int i = 0; i < c.events; ++i)
            records.push_back(Event(std::to_string(i + 1), "Donee " + std::to_string(i + 1)));
        exports.events = Events(records);
        exports.items = "<A/>";
        // Without events the default gifts would still be imported and the page would be told
        // SUCCESS. EMPTY needs the total and the gift list emptied too.
        if (c.events == 0) {
            exports.total = Total("0");
            exports.cash = "<B/>";
        }
        Serve(server, exports);
        server.Answer("POST", "/da/v2/user/signin", c.signIn);
        // Sign-in has its own address under key 30, the exports theirs under 31. Both point to one
        // fake here, so its request count covers the whole exchange.
        app.Set(kServiceAddressSection, "30", server.BaseUrl());
        ServerMode::instance().readAgain();
        const DonationImport::Result result =
            DonationImport::SignInAndImport(&host, "pat@example.com", "p&ss\"word", 0);
        EXPECT_EQ(DonationImport::ResultsCall(result.outcome), c.call) << c.what;
        EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(c.requests)) << c.what;
        // The password goes in the sign-in body alone, never into the log.
        EXPECT_EQ(server.Requests().front().body,
                  R"({"Username":"pat@example.com","Password":"p&ss\"word","RemoteIp":"","AppServer":"",)"
                  R"("SourceCode":"","AdTracking":"","VoucherCode":""})")
            << c.what;
        // Looks for the part of the password before the quote, as a quote escaped in the log would
        // hide a search for the whole.
        EXPECT_FALSE(log.Contains("p&ss")) << c.what << log.Dump();
    }
}

TEST_F(DonationImportTest, ThePostedOverwriteIsItsNumberElseZero)
{
    // The whole text has to be a number: a trailing letter or a leading blank gives 0, so a
    // malformed post adds records and does not replace earlier ones.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"false", 0}, {"0", 0}, {"1", 1}, {"1x", 0}, {" 1", 0}};
    for (const auto& [posted, expected] : cases) EXPECT_EQ(DonationImport::PostedOverwrite(posted), expected) << posted;

    // The page learns of an earlier import from the return.
    EXPECT_NE(DonationImport::PageStartFrame(&host).find(R"(id="priorImport" name="priorImport" value="0")"),
              std::string::npos);
    FakeServer server(FakeServer::Https);
    Serve(server, Exports{});
    DonationServiceImport import(&host, kAgent, 77, kToken, 0, 0, {});
    int count = 0;
    std::int64_t total = 0;
    ASSERT_EQ(import.Import(count, total), 0);
    // Built again after the import, because the frame takes the mark from the return at the time
    // of the call; before the import it said 0.
    const std::string frame = DonationImport::PageStartFrame(&host);
    EXPECT_NE(frame.find(R"(id="priorImport" name="priorImport" value="1")"), std::string::npos) << frame;
    EXPECT_NE(frame.find(R"(id="taxYear" name="taxYear" value="2016")"), std::string::npos) << frame;
}

TEST_F(DonationImportTest, TheSignInReplyKeepsWhatItLacks)
{
    const DonationSignInReply full = DonationSignInReply::Read(
        R"({"Token":"t","UserID":7,"DefaultInstanceID":3,"InstanceYear":2016,"InstanceName":"n",)"
        R"("DefaultDataVersionID":4,"ApplicationVersion":"v","OtherID":5,"CheckForDataImport":true})");
    EXPECT_EQ(full.Token, "t");
    EXPECT_EQ(full.UserID, 7);
    EXPECT_EQ(full.InstanceYear, 2016);
    EXPECT_EQ(full.OtherID, 5);
    EXPECT_TRUE(full.CheckForDataImport);
    // No text, broken JSON, an array in place of an object, and the right names with the wrong
    // types. A Token of 5 is not turned into text nor a UserID of "7" into a number; such fields
    // keep their defaults.
    for (const char* text : {"", "{Token", "[1]", R"({"Token":5,"UserID":"7"})"}) {
        const DonationSignInReply reply = DonationSignInReply::Read(text);
        EXPECT_EQ(reply.Token, "") << text;
        EXPECT_EQ(reply.UserID, 0) << text;
        EXPECT_FALSE(reply.CheckForDataImport) << text;
    }
}

}  // namespace
