// The client information editor's map: a new client's defaults, an existing
// return read with its cents, a posted form checked and written back, and
// the data frame's escaping.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clientmgr/edit/ClientEdit.h"

namespace {

using Editor = ClientEdit::ClientEdit;

// What FakeReturn keeps for one field. SetFieldText fills text and SetFieldAmount fills cents;
// both overwrite typed with the flag of the latest call and add one to writes.
struct Field {
    int kind = 7;
    std::string text;
    std::int64_t cents = 0;
    bool typed = false;
    // Tells a field that was left alone from one rewritten with the text it already had, which
    // comparing text alone cannot show.
    int writes = 0;
};

// An open return with the fields a test gives it and a small practice.
class FakeReturn : public ClientEdit::IClientEditServices {
public:
    int type = 1;
    std::string product = "1040";
    bool online = false;
    // The fields this return's module has. A name not in the map gets no kind from FieldKind,
    // while the text and amount calls use at() and throw for it, so the editor has to ask for the
    // kind before it reads or writes a field.
    std::map<std::string, Field> fields;
    std::map<std::string, ClientEdit::FieldChoices> lists;
    std::optional<std::vector<ClientEdit::ListEntry>> preparers =
        std::vector<ClientEdit::ListEntry>{{1, "Ann B. Preparer"}, {2, "Bob C. Preparer"}};
    // Ids 1 and 9 differ only in the case of their names, so the default test can tell which of
    // two matching statuses is taken. Resetting this or either of the other two optional lists
    // stands for a practice list that cannot be read.
    std::optional<std::vector<ClientEdit::ListEntry>> statuses =
        std::vector<ClientEdit::ListEntry>{{1, "New Return"}, {4, "Complete"}, {9, "new return"}};
    std::optional<std::vector<ClientEdit::ListEntry>> payStatuses =
        std::vector<ClientEdit::ListEntry>{{1, "Not Paid"}, {2, "Paid"}};
    // Differs from the 1 that CurrentPrepKey returns, so a test can see whether PrepKey came from
    // the return or from the current preparer.
    int returnPrepKey = 2;
    // One entry for each TransferPrepData call, holding the preparer key and the new-return flag
    // as they were passed.
    std::vector<std::pair<int, bool>> transfers;
    int modified = 0;
    // Set by Appointments and not cleared by the fake, so a test that loads twice must reset it
    // between the loads.
    bool appointmentsRead = false;

    int ReturnType() override { return type; }
    std::string ProductType() override { return product; }
    bool IsPrepOnline() override { return online; }
    std::optional<int> FieldKind(const std::string& name) override
    {
        const auto f = fields.find(name);
        return f == fields.end() ? std::nullopt : std::optional<int>(f->second.kind);
    }
    std::string FieldText(const std::string& name) override { return fields.at(name).text; }
    std::int64_t FieldAmount(const std::string& name) override { return fields.at(name).cents; }
    // Looks the list up with operator[], so a field without choices gives an empty pair of lists
    // instead of throwing.
    ClientEdit::FieldChoices FieldList(const std::string& name) override { return lists[name]; }
    void SetFieldText(const std::string& name, const std::string& text, bool typed) override
    {
        Field& f = fields.at(name);
        f.text = text;
        f.typed = typed;
        ++f.writes;
    }
    void SetFieldAmount(const std::string& name, std::int64_t cents, bool typed) override
    {
        Field& f = fields.at(name);
        f.cents = cents;
        f.typed = typed;
        ++f.writes;
    }
    void SetModified() override { ++modified; }
    std::optional<int> CurrentPrepKey() override { return 1; }
    std::optional<std::vector<ClientEdit::ListEntry>> Preparers() override { return preparers; }
    std::optional<std::vector<ClientEdit::ListEntry>> ReturnStatuses() override { return statuses; }
    std::optional<std::vector<ClientEdit::ListEntry>> PayStatuses() override { return payStatuses; }
    int ReturnPrepKey() override { return returnPrepKey; }
    void TransferPrepData(int prepKey, bool newReturn) override { transfers.emplace_back(prepKey, newReturn); }
    std::optional<std::vector<ClientEdit::Appointment>> Appointments() override
    {
        appointmentsRead = true;
        return std::vector<ClientEdit::Appointment>{{"Review", "02/01/2017", "10:00 AM"}};
    }
    // The module's own refusals, by field and text.
    std::map<std::pair<std::string, std::string>, std::string> moduleRefusals;
    // Refuses only an exact pair of field name and text put into moduleRefusals. With that map
    // empty, the module side accepts everything and a refusal must come from the editor's own
    // checks.
    std::optional<std::string> CheckFieldEntry(const std::string& name, const std::string& text) override
    {
        const auto refusal = moduleRefusals.find({name, text});
        if (refusal == moduleRefusals.end()) return std::nullopt;
        return refusal->second;
    }
};

// A type 1 return with eleven fields. Others that a 1040 client can post, such as SpouseFName,
// TaxpayerDOB and ClientZipCode, are left out on purpose of the tests that need a field the module
// lacks; adding one here would change what those tests show.
FakeReturn Individual()
{
    FakeReturn r;
    for (const char* name : {"TaxpayerFName", "TaxpayerLName", "TaxpayerSSN", "ClientPhone", "ClientApt", "ClientNotes",
                             "ClientStatus", "ClientPayStatus", "InvoiceDate"})
        r.fields[name] = Field{};
    // The amount kind sends this field through cents instead of text, so tests read and set its
    // cents member.
    r.fields["AmountPaid"].kind = ClientEdit::kAmountKind;
    r.fields["ClientState"].kind = 12;
    // Two parallel lists: the names shown first, then the values posted, matched by position, so
    // Illinois goes with IL. The editor puts an empty entry at the front of both, which keeps the
    // positions aligned.
    r.lists["ClientState"] = {{"Illinois", "New York"}, {"IL", "NY"}};
    return r;
}

TEST(ClientEditLoad, ANewClientStartsFromThePracticeDefaults)
{
    FakeReturn r = Individual();
    Editor edit;
    edit.loadDefaultData(r);
    // A reference is enough here because the checks on it finish before the second load changes
    // the map.
    const Editor::Fields& f = edit.fields();
    EXPECT_EQ(f.at("PrepKey"), "1") << "the current preparer";
    EXPECT_EQ(f.at("ClientStatus"), "9") << "the last status named New Return, any case";
    EXPECT_EQ(f.at("ClientPayStatus"), "1");
    EXPECT_EQ(f.at("AmountPaid"), "0.00");
    // Lists are held in the map as JSON array text in two keys, names_ and values_ plus the
    // field's name. Ids become strings, so preparer 1 is "1" in the values.
    EXPECT_EQ(f.at("names_PrepKey"), R"(["Ann B. Preparer","Bob C. Preparer"])");
    EXPECT_EQ(f.at("values_PrepKey"), R"(["1","2"])");
    EXPECT_EQ(f.at("names_ClientState"), R"(["","Illinois","New York"])") << "a list starts with an empty entry";
    EXPECT_EQ(f.at("values_ClientState"), R"(["","IL","NY"])");
    EXPECT_EQ(f.at("productType"), "1040");
    EXPECT_EQ(f.at("showAppointments"), "1");

    // A practice list that cannot be read leaves its keys out.
    r.payStatuses.reset();
    // The same editor is loaded again on purpose: the first load had put both pay status keys in
    // the map, so their absence now shows that a load does not leave old keys behind.
    edit.loadDefaultData(r);
    EXPECT_EQ(edit.fields().count("values_ClientPayStatus"), 0u);
    EXPECT_EQ(edit.fields().count("ClientPayStatus"), 0u);
}

TEST(ClientEditLoad, AnExistingReturnShowsItsAmountWithCentsAndItsAppointments)
{
    FakeReturn r = Individual();
    r.fields["TaxpayerFName"].text = "Zoe";
    // Whole cents: 123456 is 1234 dollars and 56 cents, shown with a thousands comma as 1,234.56.
    r.fields["AmountPaid"].cents = 123456;
    Editor edit;
    edit.loadUserData(r);
    EXPECT_EQ(edit.fields().at("AmountPaid"), "1,234.56") << "the cents are kept";
    EXPECT_EQ(edit.fields().at("TaxpayerFName"), "Zoe");
    EXPECT_EQ(edit.fields().at("PrepKey"), "2") << "the preparer the return names";
    EXPECT_EQ(edit.fields().count("SpouseFName"), 0u) << "a field the module lacks stays absent";
    EXPECT_EQ(edit.fields().at("apptNames"), R"(["Review"])");
    // Each time entry joins the appointment's date and time with " at ", and it stands at the same
    // position as its name in apptNames.
    EXPECT_EQ(edit.fields().at("apptTimes"), R"(["02/01/2017 at 10:00 AM"])");

    r.online = true;
    // The first load has already set this flag, so without the reset the check below would fail
    // whatever the second load did.
    r.appointmentsRead = false;
    edit.loadUserData(r);
    EXPECT_FALSE(r.appointmentsRead) << "an online practice's appointments are not opened";
    EXPECT_EQ(edit.fields().at("showAppointments"), "0");
    // The first load had filled apptNames, so this also checks that the earlier appointments are
    // gone from the map.
    EXPECT_EQ(edit.fields().count("apptNames"), 0u);
}

TEST(ClientEditSave, APostedFormIsWrittenWithItsCentsAndOnlyWhatWasPosted)
{
    FakeReturn r = Individual();
    r.fields["ClientApt"].text = "4B";
    Editor edit;
    edit.loadDefaultData(r);
    // Names outside the 1040 field list are dropped without a refusal: EIN belongs to another
    // return type and "injected" to none, yet the post as a whole is accepted. PrepKey is no
    // module field either, but it is kept and reaches the return through TransferPrepData.
    const auto refused = edit.acceptPosted({{"TaxpayerFName", "Zoe"},
                                            {"TaxpayerLName", "Young"},
                                            {"TaxpayerSSN", "400-00-1234"},
                                            {"ClientPhone", "(555)010-2000"},
                                            {"AmountPaid", "1,234.56"},
                                            {"ClientStatus", "4"},
                                            {"ClientNotes", ""},
                                            {"PrepKey", "2"},
                                            {"EIN", "12-3456789"},
                                            {"injected", "x"}});
    // Stops the test on a refusal, since the save below would then write the defaults and its
    // failures would mislead.
    ASSERT_FALSE(refused) << *refused;
    EXPECT_EQ(edit.fields().count("EIN"), 0u) << "not a field of a 1040 client";
    EXPECT_EQ(edit.fields().count("injected"), 0u);
    // The flag given here is handed on as the newReturn argument of TransferPrepData, which the
    // recorded pair (2, true) confirms further down.
    edit.saveUserData(r, true);
    // The posted text 1,234.56 loses its comma and is stored as 123456 cents.
    EXPECT_EQ(r.fields["AmountPaid"].cents, 123456);
    EXPECT_EQ(r.fields["TaxpayerSSN"].text, "400-00-1234");
    EXPECT_TRUE(r.fields["TaxpayerFName"].typed);
    EXPECT_EQ(r.fields["ClientStatus"].text, "4");
    EXPECT_EQ(r.fields["ClientNotes"].writes, 1) << "an empty value is still written";
    EXPECT_FALSE(r.fields["ClientNotes"].typed) << "without the marks of a typed value";
    // ClientApt is a field of this type and exists in the return, so only its absence from the
    // post keeps it from being written.
    EXPECT_EQ(r.fields["ClientApt"].writes, 0) << "a field the page did not post is left alone";
    EXPECT_EQ(r.fields["ClientApt"].text, "4B");
    ASSERT_EQ(r.transfers.size(), 1u);
    EXPECT_EQ(r.transfers[0], std::make_pair(2, true));
    // Asks for at least one call, leaving the editor free to mark the return modified more than
    // once in a save.
    EXPECT_GE(r.modified, 1);

    // Shown again, the amount is what was typed.
    edit.loadUserData(r);
    // Completes the round trip: text to 123456 cents on save, and the same text again on load.
    EXPECT_EQ(edit.fields().at("AmountPaid"), "1,234.56");
}

// Checks ids against the lists that loadDefaultData put in the map, so the load has to come before
// acceptPosted.
TEST(ClientEditSave, PostedIdsAndAmountsAreCheckedAndARefusalKeepsTheMap)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> posted;
        const char* refusal;  // null: accepted
    };
    // An id must equal a whole list entry. The preparer values are held as ["1","2"], and a plain
    // substring search in that text would find both "1 with its leading quote and the lone comma.
    // Pay status 4 is refused although it is a valid return status, so each field has its own
    // list. An empty status is accepted, while an unchosen preparer has to be posted as -1. The
    // bad amount has the letter O where a zero belongs.
    const std::vector<Case> cases = {
        {"listed preparer and statuses", {{"PrepKey", "1"}, {"ClientStatus", "4"}, {"ClientPayStatus", "2"}}, nullptr},
        {"no preparer chosen", {{"PrepKey", "-1"}, {"ClientStatus", ""}}, nullptr},
        {"preparer not listed", {{"PrepKey", "7"}}, ClientEdit::kUnknownPreparerText},
        {"preparer id inside a listed one", {{"PrepKey", "\"1"}}, ClientEdit::kUnknownPreparerText},
        {"preparer spanning two listed ids", {{"PrepKey", ","}}, ClientEdit::kUnknownPreparerText},
        {"preparer empty", {{"PrepKey", ""}}, ClientEdit::kUnknownPreparerText},
        {"status spanning two listed ids", {{"ClientStatus", ","}}, ClientEdit::kUnknownStatusText},
        {"return status not listed", {{"ClientStatus", "5"}}, ClientEdit::kUnknownStatusText},
        {"pay status not listed", {{"ClientPayStatus", "4"}}, ClientEdit::kUnknownStatusText},
        {"amount with a letter", {{"AmountPaid", "1,2O4.00"}}, ClientEdit::kBadAmountText},
        {"amount empty", {{"AmountPaid", ""}}, nullptr},
        {"negative amount", {{"AmountPaid", "-12.50"}}, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets its own return and editor, so values accepted by one case cannot affect
        // the next.
        FakeReturn r = Individual();
        Editor edit;
        edit.loadDefaultData(r);
        // A copy, because a reference to the editor's map would follow its changes and always
        // compare equal below.
        const Editor::Fields before = edit.fields();
        const auto refused = edit.acceptPosted(c.posted);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused) << c.name;
        } else {
            // With value_or an unexpected acceptance shows up as a mismatch with the empty string,
            // where dereferencing the empty optional would be undefined.
            EXPECT_EQ(refused.value_or(""), c.refusal) << c.name;
            EXPECT_EQ(edit.fields(), before) << c.name << ": the map is kept";
        }
    }
}

// A text longer than its input takes is refused, not cut: a hostile post
// cannot grow the return and nothing typed is dropped unseen.
TEST(ClientEditSave, PostedValuesAreBounded)
{
    FakeReturn r = Individual();
    Editor edit;
    edit.loadDefaultData(r);
    const Editor::Fields before = edit.fields();
    // Both values are too long and ClientNotes sorts first in a map of names, yet First Name is
    // reported: the inputs are checked in page order, and the first refusal ends the check.
    EXPECT_EQ(edit.acceptPosted({{"ClientNotes", std::string(1000, 'n')}, {"TaxpayerFName", std::string(5000, 'z')}})
                  .value_or(""),
              "First Name: Enter at most 20 characters (5000 were entered).");
    EXPECT_EQ(edit.acceptPosted({{"ClientNotes", std::string(1000, 'n')}}).value_or(""),
              "Notes: Enter at most 240 characters (1000 were entered).");
    EXPECT_EQ(edit.refusedInput(), "ClientNotes");
    EXPECT_EQ(edit.fields(), before);
    // The limit is inclusive: 240 characters pass and are kept whole.
    ASSERT_FALSE(edit.acceptPosted({{"ClientNotes", std::string(240, 'n')}}));
    EXPECT_EQ(edit.fields().at("ClientNotes").size(), 240u);
}

// Each input is checked as the interview checks it, by its page input's type
// and by its field in the return; the message names the input, which the
// page then focuses, and the map is kept. A 5-digit SSN, a birth date after
// the tax year, a 12-digit ZIP and a 200-character name were once taken
// without a word.
TEST(ClientEditSave, EachInputIsCheckedAsTheInterviewChecksIt)
{
    struct Case {
        const char* name;
        const char* product;
        std::map<std::string, std::string> posted;
        const char* input;    // the input refused; null: accepted
        // Null with an input set means only the refused input is checked; null with no input means
        // the post is accepted.
        const char* refusal;
    };
    const std::string noNumbers =
        "Numbers are not allowed in this field.  If you are attempting to enter a name suffix, use Roman Numerals "
        "(i.e. III instead of 3rd).";
    // What may be left out differs by type: an SSN or a phone number passes as bare digits, but an
    // EIN needs its dash. Length is checked before format, so the 12-digit ZIP gets the length
    // message and the 4-digit one the format message. SpouseSSN is checked even though this return
    // has no such field.
    const std::vector<Case> cases = {
        {"a whole client", "1040",
         {{"TaxpayerFName", "Zoe"}, {"TaxpayerLName", "Young"}, {"TaxpayerSSN", "400001234"},
          {"TaxpayerDOB", "04/12/1961"}, {"ClientZipCode", "60601-1234"}, {"ClientPhone", "5550102000"},
          {"ClientEmail", "zoe@example.com"}, {"InvoiceDate", "03/01/2017"}},
         nullptr, nullptr},
        {"five-digit SSN", "1040", {{"TaxpayerSSN", "12345"}}, "TaxpayerSSN", "SSN: Please enter a SSN as ###-##-####"},
        {"spouse's SSN with its dashes astray", "1040", {{"SpouseSSN", "12-345-6789"}}, "SpouseSSN",
         "Spouse's SSN: Please enter a SSN as ###-##-####"},
        {"a birth date that is no date", "1040", {{"TaxpayerDOB", "02/30/1980"}}, "TaxpayerDOB",
         "Date of Birth: Invalid date."},
        {"a birth date after the tax year", "1040", {{"TaxpayerDOB", "01/15/2030"}}, "TaxpayerDOB",
         "Date of Birth: Enter a date between 01/01/1900 and 12/31/2016"},
        {"a date before the page's range", "1040", {{"InvoiceDate", "01/15/1850"}}, "InvoiceDate",
         "Date Delivered: Enter a date between 01/01/1900 and 12/31/2099"},
        {"twelve-digit ZIP", "1040", {{"ClientZipCode", "123456789012"}}, "ClientZipCode",
         "Zip Code: Enter at most 10 characters (12 were entered)."},
        {"four-digit ZIP", "1040", {{"ClientZipCode", "1234"}}, "ClientZipCode",
         "Zip Code: Please enter a zip code as ##### or #####-####"},
        {"200-character name", "1040", {{"TaxpayerFName", std::string(200, 'a')}}, "TaxpayerFName",
         "First Name: Enter at most 20 characters (200 were entered)."},
        {"a digit in a name", "1040", {{"TaxpayerLName", "Young3"}}, "TaxpayerLName", nullptr},
        {"a letter the return cannot hold", "1040", {{"TaxpayerFName", "Zo\xc3\xab"}}, "TaxpayerFName", nullptr},
        {"seven-digit phone", "1040", {{"ClientPhone", "555-1234"}}, "ClientPhone",
         "Phone 1: Please enter a Phone as (###)###-####"},
        {"an e-mail address without its host", "1040", {{"ClientEmail", "zoe@"}}, "ClientEmail",
         "Email Address: Please enter a valid email address in the format: name@example.com"},
        {"EIN without its dash", "1120S", {{"SCorporationName", "Acme"}, {"EIN", "123456789"}}, "EIN",
         "Employer ID Number (EIN): Please enter an EIN as ##-#######"},
        {"contact's phone", "1120S", {{"ContactPhone", "12"}}, "ContactPhone",
         "Contact's Phone 1: Please enter a Phone as (###)###-####"},
        {"the first bad input in page order", "1040", {{"ClientZipCode", "1"}, {"TaxpayerSSN", "1"}}, "TaxpayerSSN",
         "SSN: Please enter a SSN as ###-##-####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReturn r = Individual();
        r.product = c.product;
        // The type selects the field list, so the 1120S cases need 2 for SCorporationName, EIN and
        // ContactPhone to be looked at instead of dropped as unknown names.
        r.type = std::string(c.product) == "1040" ? 1 : 2;
        // The page's own range runs to 12/31/2099, so a birth date in 2030 passes it and only this
        // module refusal stops it. The editor puts the input's label in front, giving "Date of
        // Birth: Enter a date between...".
        r.moduleRefusals[{"TaxpayerDOB", "01/15/2030"}] = "Enter a date between 01/01/1900 and 12/31/2016";
        Editor edit;
        edit.loadDefaultData(r);
        const Editor::Fields before = edit.fields();
        // Passing the return lets the editor ask CheckFieldEntry as well; the tests above leave
        // this argument out.
        const auto refused = edit.acceptPosted(c.posted, &r);
        if (c.input == nullptr) {
            EXPECT_FALSE(refused) << refused.value_or("");
            continue;
        }
        // Must be an ASSERT, because the text is dereferenced below.
        ASSERT_TRUE(refused);
        EXPECT_EQ(edit.refusedInput(), c.input);
        if (c.refusal != nullptr) {
            EXPECT_EQ(*refused, c.refusal);
        }
        EXPECT_EQ(edit.fields(), before) << "the map is kept";
    }
    // The messages of the two cases above whose text is long.
    FakeReturn r = Individual();
    Editor edit;
    edit.loadDefaultData(r);
    EXPECT_EQ(edit.acceptPosted({{"TaxpayerLName", "Young3"}}, &r).value_or(""), "Last Name: " + noNumbers);
    // The two escaped bytes are one accented letter in UTF-8. Comparing rfind from position 0 with
    // 0 tests how the message starts, so the rest of its wording is not fixed here.
    EXPECT_EQ(edit.acceptPosted({{"TaxpayerFName", "Zo\xc3\xab"}}, &r).value_or("").rfind("First Name: You have entered", 0),
              0u);
    // A date typed as eight digits, as the interview takes it, is checked and
    // kept with its slashes; seven digits are no date.
    EXPECT_FALSE(edit.acceptPosted({{"TaxpayerDOB", "04011980"}, {"InvoiceDate", "03012017"}}, &r));
    // The eight digits are read as month, day and year: 04011980 becomes 04/01/1980 in the map.
    EXPECT_EQ(edit.fields().at("TaxpayerDOB"), "04/01/1980");
    EXPECT_EQ(edit.fields().at("InvoiceDate"), "03/01/2017");
    EXPECT_EQ(edit.acceptPosted({{"TaxpayerDOB", "0401198"}}, &r).value_or(""), "Date of Birth: Invalid date.");
    // Eight digits are the right length, but February 30 is still refused as a date.
    EXPECT_EQ(edit.acceptPosted({{"TaxpayerDOB", "02301980"}}, &r).value_or(""), "Date of Birth: Invalid date.");
}

TEST(ClientEditFrame, ShownValuesAreEscapedAndNotesKeepTheirLines)
{
    FakeReturn r = Individual();
    // Holds a tag, double quotes and an ampersand together, since each could break out of or
    // corrupt the value attribute the text is placed in.
    r.fields["TaxpayerFName"].text = "<script>\"Zoe\" & co";
    r.fields["ClientNotes"].text = "first\r\nsecond";
    Editor edit;
    edit.loadUserData(r);
    const std::string page = edit.dataFrameDocument();
    EXPECT_NE(page.find(R"(value="&lt;script&gt;&quot;Zoe&quot; &amp; co")"), std::string::npos) << page;
    // Searches the whole document, so the data frame itself may not contain a bare script tag
    // either.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // The carriage return and line feed pair becomes a single line feed reference, not two.
    EXPECT_NE(page.find(R"(value="first&#10;second")"), std::string::npos);
}

TEST(ClientEditFields, EachTypeNamesItsOwnFields)
{
    // Searches the field names of one return type; the list is bound by reference and not changed.
    const auto has = [](int type, const char* name) {
        const auto& names = Editor::getFieldNames(type);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has(1, "TaxpayerSSN"));
    EXPECT_TRUE(has(1, "ClientApt"));
    EXPECT_FALSE(has(1, "ClientSuite"));
    EXPECT_TRUE(has(6, "ExemptName"));
    EXPECT_TRUE(has(6, "ClientApt"));
    EXPECT_TRUE(has(6, "ContactEmail"));
    EXPECT_FALSE(has(4, "ClientApt"));
    EXPECT_TRUE(has(5, "FidTitle"));
    EXPECT_TRUE(has(5, "ClientPhone"));
    // A type without a client form gives an empty list instead of an error.
    EXPECT_TRUE(Editor::getFieldNames(0).empty());
    // The sum is 29. Adding or removing a type 1 field means changing one of these group sizes as
    // well.
    EXPECT_EQ(Editor::getFieldNames(1).size(), 12u + 1u + 7u + 4u + 5u);
}

}  // namespace
