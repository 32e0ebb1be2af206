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

struct Field {
    int kind = 7;
    std::string text;
    std::int64_t cents = 0;
    bool typed = false;
    int writes = 0;
};

// An open return with the fields a test gives it and a small practice.
class FakeReturn : public ClientEdit::IClientEditServices {
public:
    int type = 1;
    std::string product = "1040";
    bool online = false;
    std::map<std::string, Field> fields;
    std::map<std::string, ClientEdit::FieldChoices> lists;
    std::optional<std::vector<ClientEdit::ListEntry>> preparers =
        std::vector<ClientEdit::ListEntry>{{1, "Ann B. Preparer"}, {2, "Bob C. Preparer"}};
    std::optional<std::vector<ClientEdit::ListEntry>> statuses =
        std::vector<ClientEdit::ListEntry>{{1, "New Return"}, {4, "Complete"}, {9, "new return"}};
    std::optional<std::vector<ClientEdit::ListEntry>> payStatuses =
        std::vector<ClientEdit::ListEntry>{{1, "Not Paid"}, {2, "Paid"}};
    int returnPrepKey = 2;
    std::vector<std::pair<int, bool>> transfers;
    int modified = 0;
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
};

FakeReturn Individual()
{
    FakeReturn r;
    for (const char* name : {"TaxpayerFName", "TaxpayerLName", "TaxpayerSSN", "ClientPhone", "ClientApt", "ClientNotes",
                             "ClientStatus", "ClientPayStatus", "InvoiceDate"})
        r.fields[name] = Field{};
    r.fields["AmountPaid"].kind = ClientEdit::kAmountKind;
    r.fields["ClientState"].kind = 12;
    r.lists["ClientState"] = {{"Illinois", "New York"}, {"IL", "NY"}};
    return r;
}

TEST(ClientEditLoad, ANewClientStartsFromThePracticeDefaults)
{
    FakeReturn r = Individual();
    Editor edit;
    edit.loadDefaultData(r);
    const Editor::Fields& f = edit.fields();
    EXPECT_EQ(f.at("PrepKey"), "1") << "the current preparer";
    EXPECT_EQ(f.at("ClientStatus"), "9") << "the last status named New Return, any case";
    EXPECT_EQ(f.at("ClientPayStatus"), "1");
    EXPECT_EQ(f.at("AmountPaid"), "0.00");
    EXPECT_EQ(f.at("names_PrepKey"), R"(["Ann B. Preparer","Bob C. Preparer"])");
    EXPECT_EQ(f.at("values_PrepKey"), R"(["1","2"])");
    EXPECT_EQ(f.at("names_ClientState"), R"(["","Illinois","New York"])") << "a list starts with an empty entry";
    EXPECT_EQ(f.at("values_ClientState"), R"(["","IL","NY"])");
    EXPECT_EQ(f.at("productType"), "1040");
    EXPECT_EQ(f.at("showAppointments"), "1");

    // A practice list that cannot be read leaves its keys out.
    r.payStatuses.reset();
    edit.loadDefaultData(r);
    EXPECT_EQ(edit.fields().count("values_ClientPayStatus"), 0u);
    EXPECT_EQ(edit.fields().count("ClientPayStatus"), 0u);
}

TEST(ClientEditLoad, AnExistingReturnShowsItsAmountWithCentsAndItsAppointments)
{
    FakeReturn r = Individual();
    r.fields["TaxpayerFName"].text = "Zoe";
    r.fields["AmountPaid"].cents = 123456;
    Editor edit;
    edit.loadUserData(r);
    EXPECT_EQ(edit.fields().at("AmountPaid"), "1,234.56") << "the cents are kept";
    EXPECT_EQ(edit.fields().at("TaxpayerFName"), "Zoe");
    EXPECT_EQ(edit.fields().at("PrepKey"), "2") << "the preparer the return names";
    EXPECT_EQ(edit.fields().count("SpouseFName"), 0u) << "a field the module lacks stays absent";
    EXPECT_EQ(edit.fields().at("apptNames"), R"(["Review"])");
    EXPECT_EQ(edit.fields().at("apptTimes"), R"(["02/01/2017 at 10:00 AM"])");

    r.online = true;
    r.appointmentsRead = false;
    edit.loadUserData(r);
    EXPECT_FALSE(r.appointmentsRead) << "an online practice's appointments are not opened";
    EXPECT_EQ(edit.fields().at("showAppointments"), "0");
    EXPECT_EQ(edit.fields().count("apptNames"), 0u);
}

TEST(ClientEditSave, APostedFormIsWrittenWithItsCentsAndOnlyWhatWasPosted)
{
    FakeReturn r = Individual();
    r.fields["ClientApt"].text = "4B";
    Editor edit;
    edit.loadDefaultData(r);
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
    ASSERT_FALSE(refused) << *refused;
    EXPECT_EQ(edit.fields().count("EIN"), 0u) << "not a field of a 1040 client";
    EXPECT_EQ(edit.fields().count("injected"), 0u);
    edit.saveUserData(r, true);
    EXPECT_EQ(r.fields["AmountPaid"].cents, 123456);
    EXPECT_EQ(r.fields["TaxpayerSSN"].text, "400-00-1234");
    EXPECT_TRUE(r.fields["TaxpayerFName"].typed);
    EXPECT_EQ(r.fields["ClientStatus"].text, "4");
    EXPECT_EQ(r.fields["ClientNotes"].writes, 1) << "an empty value is still written";
    EXPECT_FALSE(r.fields["ClientNotes"].typed) << "without the marks of a typed value";
    EXPECT_EQ(r.fields["ClientApt"].writes, 0) << "a field the page did not post is left alone";
    EXPECT_EQ(r.fields["ClientApt"].text, "4B");
    ASSERT_EQ(r.transfers.size(), 1u);
    EXPECT_EQ(r.transfers[0], std::make_pair(2, true));
    EXPECT_GE(r.modified, 1);

    // Shown again, the amount is what was typed.
    edit.loadUserData(r);
    EXPECT_EQ(edit.fields().at("AmountPaid"), "1,234.56");
}

TEST(ClientEditSave, PostedIdsAndAmountsAreCheckedAndARefusalKeepsTheMap)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> posted;
        const char* refusal;  // null: accepted
    };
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
        FakeReturn r = Individual();
        Editor edit;
        edit.loadDefaultData(r);
        const Editor::Fields before = edit.fields();
        const auto refused = edit.acceptPosted(c.posted);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused) << c.name;
        } else {
            EXPECT_EQ(refused.value_or(""), c.refusal) << c.name;
            EXPECT_EQ(edit.fields(), before) << c.name << ": the map is kept";
        }
    }
}

TEST(ClientEditSave, PostedValuesAreBounded)
{
    FakeReturn r = Individual();
    Editor edit;
    edit.loadDefaultData(r);
    ASSERT_FALSE(edit.acceptPosted({{"ClientNotes", std::string(1000, 'n')}, {"TaxpayerFName", std::string(5000, 'z')}}));
    EXPECT_EQ(edit.fields().at("ClientNotes").size(), 240u);
    EXPECT_LE(edit.fields().at("TaxpayerFName").size(), 256u);
}

TEST(ClientEditFrame, ShownValuesAreEscapedAndNotesKeepTheirLines)
{
    FakeReturn r = Individual();
    r.fields["TaxpayerFName"].text = "<script>\"Zoe\" & co";
    r.fields["ClientNotes"].text = "first\r\nsecond";
    Editor edit;
    edit.loadUserData(r);
    const std::string page = edit.dataFrameDocument();
    EXPECT_NE(page.find(R"(value="&lt;script&gt;&quot;Zoe&quot; &amp; co")"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find(R"(value="first&#10;second")"), std::string::npos);
}

TEST(ClientEditFields, EachTypeNamesItsOwnFields)
{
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
    EXPECT_TRUE(Editor::getFieldNames(0).empty());
    EXPECT_EQ(Editor::getFieldNames(1).size(), 12u + 1u + 7u + 4u + 5u);
}

}  // namespace
