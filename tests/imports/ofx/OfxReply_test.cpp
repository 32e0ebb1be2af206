// Reading a broker's 1099 reply: the request the sign-on sends, the sales
// taken from the reply, its dates and the broker directory's texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "imports/ofx/Ofx.h"
#include "imports/ofx/OfxReplyIndex.h"
#include "tests/support/FakeOfxServer.h"

namespace {

using TestSupport::FakeOfxServer;
using TestSupport::OfxSale;
using TestSupport::OfxStatement;

// The request with the login "user"/"pass", byte for byte.
std::string ExpectedBody(const std::string& userId, const std::string& password)
{
    // Each nesting level is twelve spaces deeper: i1 for the message sets, i2 for the request
    // inside one, i3 for its fields and i4 for the fields of TAX1099RQ. The tests compare the
    // whole text, so a single space too many fails them.
    const std::string i1(12, ' ');
    const std::string i2(24, ' ');
    const std::string i3(36, ' ');
    const std::string i4(48, ' ');
    // The login is inserted exactly as passed, so a caller hands over the escaped form it expects.
    // The client date, the TRNUID and the tax year are constants, so the body being tested may not
    // depend on the clock or on a fresh identifier. Every line ends in CRLF, including the last
    // one after the closing OFX tag.
    return "<?xml version=\"1.0\" standalone=\"no\"?>\r\n"
           "<?OFX OFXHEADER=\"200\" VERSION=\"200\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\" ?>\r\n"
           "<OFX>\r\n" +
           i1 + "<SIGNONMSGSRQV1>\r\n" + i2 + "<SONRQ>\r\n" + i3 + "<DTCLIENT>20161029103233</DTCLIENT>\r\n" + i3 +
           "<USERID>" + userId + "</USERID>\r\n" + i3 + "<USERPASS>" + password + "</USERPASS>\r\n" + i3 +
           "<LANGUAGE>ENG</LANGUAGE>\r\n" + i3 + "<APPID>QORIN</APPID>\r\n" + i3 + "<APPVER>2016</APPVER>\r\n" + i2 +
           "</SONRQ>\r\n" + i1 + "</SIGNONMSGSRQV1>\r\n" + i1 + "<TAX1099MSGSRQV1>\r\n" + i2 + "<TAX1099TRNRQ>\r\n" +
           i3 + "<TRNUID>46FBF110-7816-1000-AB0B-F721F52470B1</TRNUID>\r\n" + i3 + "<TAX1099RQ>\r\n" + i4 +
           "<RECID>1</RECID>\r\n" + i4 + "<TAXYEAR>2016</TAXYEAR>\r\n" + i3 + "</TAX1099RQ>\r\n" + i2 +
           "</TAX1099TRNRQ>\r\n" + i1 + "</TAX1099MSGSRQV1>\r\n</OFX>\r\n";
}

TEST(OfxRequestBody, IsTheYearsStatementRequestWithTheLoginEscaped)
{
    // This login has no character to escape, so a failure here points at the fixed text, not at
    // the escaping. A wanted change to the request has to be made in ExpectedBody() too.
    EXPECT_EQ(Tax::Ofx::BuildRequestBody("user", "pass"), ExpectedBody("user", "pass"));
    // '&' first, so an entity already typed is escaped again.
    EXPECT_EQ(Tax::Ofx::BuildRequestBody("a&b<c>\"d\"", "p&amp;<x>"),
              ExpectedBody("a&amp;b&lt;c&gt;&quot;d&quot;", "p&amp;amp;&lt;x&gt;"));
    // A login holding a placeholder's text is sent as typed.
    EXPECT_EQ(Tax::Ofx::BuildRequestBody("$USERPASS$", "$TAXYEAR$"), ExpectedBody("$USERPASS$", "$TAXYEAR$"));
}

TEST(OfxRequestBody, EscapeCredentialsEscapesBothTexts)
{
    std::string userId = "R&D \"1\"";
    std::string password = "<&>";
    // Both strings are changed in place. The ampersand has to be replaced before the other
    // characters: "<&>" becomes "<&amp;>" and then "&lt;&amp;&gt;". In the opposite order the
    // ampersand of a new "&lt;" would be escaped as well, giving "&amp;lt;".
    Tax::Ofx::EscapeCredentials(userId, password);
    EXPECT_EQ(userId, "R&amp;D &quot;1&quot;");
    EXPECT_EQ(password, "&lt;&amp;&gt;");
}

// One row of the date table. The name becomes the end of the test's name, so gtest needs it to be
// unique and made of letters and digits.
struct DateCase {
    const char* name;
    const char* text;
    // The expected year, month and day, in that order, with 0 for a part that could not be read.
    Tax::OfxDate date;
};

class OfxDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(OfxDateTest, ReadsYearMonthAndDayFromTheFirstEightCharacters)
{
    EXPECT_EQ(Tax::Ofx::ParseOfxDate(GetParam().text), GetParam().date);
}

// The three parts are judged apart, so a bad month does not spoil the day: "2016ab15" gives {2016,
// 0, 15}. Places are fixed and separators are not understood: in "2016-3-1" the month is read from
// "-3" and the day from "-1", and both give 0. A short text fills what it can, so "201" is the
// year 201, and whatever follows the eighth character, such as a time and zone, is ignored.
INSTANTIATE_TEST_SUITE_P(Dates, OfxDateTest,
                         ::testing::Values(DateCase{"EightDigits", "20160315", {2016, 3, 15}},
                                           DateCase{"WithTimeAndZone", "20160315093000.000[-5:EST]", {2016, 3, 15}},
                                           DateCase{"Empty", "", {0, 0, 0}},
                                           DateCase{"Junk", "junk", {0, 0, 0}},
                                           DateCase{"JunkMonth", "2016ab15", {2016, 0, 15}},
                                           DateCase{"PartDigits", "2016-3-1", {2016, 0, 0}},
                                           DateCase{"Short", "201", {201, 0, 0}},
                                           DateCase{"YearAndMonth", "201611", {2016, 11, 0}}),
                         [](const testing::TestParamInfo<DateCase>& row) { return std::string(row.param.name); });

// A sale is a list of tag and value pairs. This one has no NUMSHRS, so its description is the bare
// name, which lets the order tests compare plain names.
OfxSale Sale(const std::string& name, const std::string& proceeds)
{
    return {{"SECNAME", name}, {"SALESPR", proceeds}};
}

// Keeps the order of Records(), so comparing the result checks the number of sales and their
// sequence in one step.
std::vector<std::string> Descriptions(const Tax::Ofx& ofx)
{
    std::vector<std::string> names;
    for (const Tax::OfxProceedsDetail& record : ofx.Records())
        names.push_back(record.description);
    return names;
}

TEST(OfxReply, TwoStatementsOfTwoSalesGiveFourRecordsInOrder)
{
    // The first sale carries nearly every field, each with a value that shows one reading rule,
    // while the three short sales show the defaults. FORM1099BNOTRECEIVED has no pair here, which
    // the check on form1099BNotReceived relies on.
    const OfxSale first = {{"SECNAME", "Acme Corp"},
                           {"NUMSHRS", "10"},
                           {"DTAQD", "20150102"},
                           {"DTSALE", "20160630120000.000[-5:EST]"},
                           {"COSTBASIS", "1000.00"},
                           {"SALESPR", "1,500.49"},
                           {"LONGSHORT", "LONG"},
                           {"SALECODE", "A"},
                           {"FORM8949CODE", "D"},
                           {"WASHSALE", "y"},
                           {"FEDTAXWH", "12.5"},
                           {"WASHSALELOSSDISALLOWED", "3"},
                           {"ADJUSTMENTAMT", "-4.25"},
                           {"LOSSNOTALLOWED", "YES"},
                           {"NONCOVEREDSECURITY", "Y"},
                           {"BASISNOTSHOWN", ""},
                           {"STATECODE", "CA"},
                           {"STATEIDNUM", "123-456"},
                           {"STATETAXWHELD", "7.00"},
                           {"DTVAR", "VARIOUS"}};
    Tax::Ofx ofx;
    // One transaction with two statements of two sales each. The owner "S" is an argument, not
    // part of the reply, and has to reach the first record and the last alike.
    ofx.ParseTax1099Reply(FakeOfxServer::SalesReply(std::vector<OfxStatement>{
                              {first, Sale("Second", "2")}, {Sale("Third", "3"), Sale("Fourth", "4")}}),
                          "S", nullptr);
    // The assertion ends the test here, with the error text shown, before Records()[0] is read
    // from a list that might be empty.
    ASSERT_FALSE(ofx.HasError()) << ofx.ErrorText();
    EXPECT_EQ(Descriptions(ofx), (std::vector<std::string>{"10 Acme Corp", "Second", "Third", "Fourth"}));
    const Tax::OfxProceedsDetail& sale = ofx.Records()[0];
    EXPECT_EQ(sale.owner, "S");
    EXPECT_EQ(sale.dateAcquired, (Tax::OfxDate{2015, 1, 2}));
    // The sale date arrives as "20160630120000.000[-5:EST]"; the time and zone are dropped and no
    // conversion moves the day.
    EXPECT_EQ(sale.dateSold, (Tax::OfxDate{2016, 6, 30}));
    // Amounts are whole cents: "1000.00" becomes 100000.
    EXPECT_EQ(sale.costBasis, 100000);
    // The thousands comma is skipped, so "1,500.49" is 150049 cents and not 1 dollar.
    EXPECT_EQ(sale.salesProceeds, 150049);
    EXPECT_EQ(sale.longShort, "LONG");
    EXPECT_EQ(sale.saleCode, "A");
    EXPECT_EQ(sale.form8949Code, "D");
    // The reply has a lower-case "y", which counts as yes.
    EXPECT_TRUE(sale.washSale);
    // A single decimal means tenths: "12.5" is 1250 cents, not 1205.
    EXPECT_EQ(sale.federalTaxWithheld, 1250);
    EXPECT_EQ(sale.washSaleLossDisallowed, 300);
    // The sign is kept, so an adjustment can lower an amount: "-4.25" is -425 cents.
    EXPECT_EQ(sale.adjustmentAmount, -425);
    EXPECT_FALSE(sale.lossNotAllowed);  // only "Y", in any case
    // This flag is kept as text, unlike washSale and lossNotAllowed, which are true or false.
    EXPECT_EQ(sale.nonCoveredSecurity, "Y");
    EXPECT_EQ(sale.basisNotShown, "N");  // an empty flag keeps its default
    EXPECT_EQ(sale.form1099BNotReceived, "N");
    EXPECT_EQ(sale.stateCode, "CA");
    EXPECT_EQ(sale.stateIdNumber, "123-456");
    EXPECT_EQ(sale.stateTaxWithheld, 700);
    EXPECT_EQ(sale.variousDate, "VARIOUS");
    EXPECT_EQ(ofx.Records()[3].salesProceeds, 400);
    EXPECT_EQ(ofx.Records()[3].owner, "S");
    // A sale without DTAQD keeps the default date; the acquired date of the first sale does not
    // carry over.
    EXPECT_EQ(ofx.Records()[3].dateAcquired, Tax::OfxDate{});
}

TEST(OfxReply, StatementsOfSeveralTransactionsFollowEachOther)
{
    Tax::Ofx ofx;
    // The outer list holds transactions, the next one statements, and the innermost sales. B is
    // the first sale of the second transaction, yet it must follow A directly, so the position in
    // Records() runs on through the whole reply instead of starting again in each transaction.
    ofx.ParseTax1099Reply(FakeOfxServer::SalesReply(std::vector<std::vector<OfxStatement>>{
                              {{Sale("A", "1")}, {}},  // a statement without sales shifts nothing
                              {{Sale("B", "2"), Sale("C", "3")}}}),
                          "", nullptr);
    EXPECT_EQ(Descriptions(ofx), (std::vector<std::string>{"A", "B", "C"}));
}

// One sale and the description its record should get; the name ends the test's name, as in
// DateCase.
struct DescriptionCase {
    const char* name;
    OfxSale sale;
    const char* description;
};

class OfxDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(OfxDescriptionTest, ComesFromTheSaleDescriptionOrTheSharesAndName)
{
    Tax::Ofx ofx;
    ofx.ParseTax1099Reply(FakeOfxServer::SalesReply(std::vector<OfxStatement>{{GetParam().sale}}), "", nullptr);
    // A single sale must give a single record; otherwise the test stops before it reads the first
    // one.
    ASSERT_EQ(ofx.Records().size(), 1u);
    EXPECT_EQ(ofx.Records()[0].description, GetParam().description);
}

// The share count is put before the name as written, so "12.5" and "Acme" give "12.5 Acme", but a
// count of "0" is left out. A SALEDESCRIPTION replaces both parts and is not joined to them.
// Character references are turned back into characters, and a sale with none of the three fields
// gives an empty description, not an error.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, OfxDescriptionTest,
    ::testing::Values(
        DescriptionCase{"SharesAndName", {{"SECNAME", "Acme"}, {"NUMSHRS", "12.5"}}, "12.5 Acme"},
        DescriptionCase{"ZeroShares", {{"SECNAME", "Acme"}, {"NUMSHRS", "0"}}, "Acme"},
        DescriptionCase{"NoShares", {{"SECNAME", "Acme"}}, "Acme"},
        DescriptionCase{"SaleDescriptionWins",
                        {{"SECNAME", "Acme"}, {"NUMSHRS", "5"}, {"SALEDESCRIPTION", "5 sh. ACME"}},
                        "5 sh. ACME"},
        DescriptionCase{"ReferencesUndone", {{"SECNAME", "AT&amp;T &lt;new&gt;"}}, "AT&T <new>"},
        DescriptionCase{"Nothing", {{"SALESPR", "1"}}, ""}),
    [](const testing::TestParamInfo<DescriptionCase>& row) { return std::string(row.param.name); });

TEST(OfxReply, WithoutSaleDetailsTheStatusMessageIsTheError)
{
    Tax::Ofx refused;
    // The reply has a status message but no sale, so the broker's own words become the error, and
    // GetResultText() gives the same words.
    refused.ParseTax1099Reply(FakeOfxServer::StatusReply("Invalid user ID or password"), "", nullptr);
    EXPECT_TRUE(refused.HasError());
    EXPECT_EQ(refused.ErrorText(), "Invalid user ID or password");
    EXPECT_EQ(refused.GetResultText(), "Invalid user ID or password");
    EXPECT_TRUE(refused.Records().empty());

    // None of these replies has a usable message, so the fixed text is used. In the last one the
    // closing tag is at position 0 and the opening tag at 13; taking the text between them without
    // checking their order would give a negative length.
    for (const char* reply : {"", "<OFX></OFX>", "</MESSAGE> x <MESSAGE>"}) {
        // A new object for each reply, so that an error left by the one before cannot make the
        // check pass.
        Tax::Ofx silent;
        silent.ParseTax1099Reply(reply, "", nullptr);
        EXPECT_TRUE(silent.HasError()) << reply;
        EXPECT_EQ(silent.ErrorText(), "No sale details were found in the broker's reply.") << reply;
    }
}

TEST(OfxReply, SaleDetailsOutsideATransactionGiveBlankRecords)
{
    Tax::Ofx ofx;
    // The sale tags alone decide how many records there are, and finding them is enough for
    // HasError() to stay false. Filling a record needs the enclosing transaction, which is absent
    // here, so the 5 and the 6 are not taken over.
    ofx.ParseTax1099Reply("<OFX><PROCDET_V100><SALESPR>5</SALESPR></PROCDET_V100>"
                          "<PROCDET_V100><SALESPR>6</SALESPR></PROCDET_V100></OFX>",
                          "S", nullptr);
    EXPECT_FALSE(ofx.HasError());
    ASSERT_EQ(ofx.Records().size(), 2u);
    EXPECT_EQ(ofx.Records()[0], Tax::OfxProceedsDetail{});
    EXPECT_EQ(ofx.Records()[1], Tax::OfxProceedsDetail{});
}

// The sales as the broker download first read them: every field looked up
// by its whole path from the start of the reply, the pieces counted by
// splitting the reply at the tags. The index must give the same records.
std::vector<std::string> ReferenceSales(const std::string& reply)
{
    const Tax::xstring text(reply);
    std::vector<Tax::xstring> all;
    text.Split("<PROCDET_V100>", all);
    // The piece before the first tag is not a sale, hence one less than the pieces. The test for
    // an empty list matters because size() is unsigned: 0 - 1 would wrap to a huge count.
    const std::size_t count = all.empty() ? 0 : all.size() - 1;
    // The mark "-" stays on each sale that is counted but never reached through a transaction and
    // statement.
    std::vector<std::string> sales(count, "-");
    if (text.Find("<PROCDET_V100>") < 0)
        return sales;
    std::vector<Tax::xstring> transactions;
    if (text.Find("<TAX1099TRNRS>") >= 0)
        text.Split("<TAX1099TRNRS>", transactions);
    // Runs on across all transactions and statements, while j, k and l start again inside their
    // parent.
    std::size_t i = 0;
    // Piece 0 is the text before the first tag. Starting at 1 skips it and also makes j the
    // position that the path needs, since the path counts from 1. The same holds for k and l
    // below.
    for (std::size_t j = 1; j < transactions.size(); ++j) {
        std::vector<Tax::xstring> statements;
        transactions[j].Split("<TAX1099B_V100>", statements);
        for (std::size_t k = 1; k < statements.size(); ++k) {
            std::vector<Tax::xstring> details;
            statements[k].Split("<PROCDET_V100>", details);
            for (std::size_t l = 1; l < details.size() && i < count; ++l, ++i) {
                // For sale E of the well-formed reply below, j is 2, k is 2 and l is 1, while i is
                // 4.
                const std::string path = "/TAX1099MSGSRSV1/TAX1099TRNRS[" + std::to_string(j) +
                                         "]/TAX1099RS/TAX1099B_V100[" + std::to_string(k) +
                                         "]/EXTDBINFO_V100/PROCDET_V100[" + std::to_string(l) + "]/";
                sales[i] = text.GetXMLPath((path + "SECNAME").c_str()) + "|" +
                           text.GetXMLPath((path + "SALESPR").c_str());
            }
        }
    }
    return sales;
}

std::vector<std::string> IndexedSales(const std::string& reply)
{
    const Tax::OfxReplyIndex index(reply);
    // Same size rule and same "-" mark as ReferenceSales(), so the two lists can be compared
    // directly.
    std::vector<std::string> sales(index.RecordCount(), "-");
    if (!index.HasSaleTag())
        return sales;
    // Sales() may be shorter than RecordCount(), and the rest then keep their mark. It must not be
    // longer, or the write would run past the end of the list.
    for (std::size_t i = 0; i < index.Sales().size(); ++i)
        sales[i] = std::string(Tax::OfxReplyIndex::FirstElement(index.Sales()[i], "SECNAME")) + "|" +
                   std::string(Tax::OfxReplyIndex::FirstElement(index.Sales()[i], "SALESPR"));
    return sales;
}

TEST(OfxReplyIndex, GivesTheSalesOfTheWholePathLookUps)
{
    const std::string wellFormed = FakeOfxServer::SalesReply(std::vector<std::vector<OfxStatement>>{
        {{Sale("A", "1"), Sale("B", "2")}, {}, {Sale("C", "3")}}, {{Sale("D", "4")}, {Sale("E", "5")}}});
    // Besides the well-formed reply these are broken ones, where both readings must go wrong in
    // the same way. In "x<PROCDET_V100><PROCDET_V100>" no transaction exists, so only the number
    // of "-" marks is compared.
    const std::vector<std::string> replies = {
        wellFormed,
        "",
        "<PROCDET_V100>",
        "x<PROCDET_V100><PROCDET_V100>",
        // Two sales sharing one closing tag.
        "<TAX1099MSGSRSV1><TAX1099TRNRS><TAX1099RS><TAX1099B_V100><EXTDBINFO_V100>"
        "<PROCDET_V100><SECNAME>A</SECNAME><PROCDET_V100><SECNAME>B</SECNAME></PROCDET_V100>"
        "</EXTDBINFO_V100></TAX1099B_V100></TAX1099RS></TAX1099TRNRS></TAX1099MSGSRSV1>",
        // Transactions outside the message set, statements without EXTDBINFO.
        "<TAX1099TRNRS><TAX1099RS><TAX1099B_V100><PROCDET_V100><SECNAME>A</SECNAME></PROCDET_V100>"
        "</TAX1099B_V100></TAX1099RS></TAX1099TRNRS>",
        // Element names nested in each other's values, a reply cut short.
        wellFormed.substr(0, wellFormed.size() / 2),
        "<TAX1099MSGSRSV1><TAX1099TRNRS><TAX1099RS><TAX1099B_V100><EXTDBINFO_V100><PROCDET_V100>"
        "<SECNAME><SALESPR>1</SALESPR></SECNAME></PROCDET_V100></EXTDBINFO_V100></TAX1099B_V100>"
        "<TAX1099B_V100></TAX1099B_V100></TAX1099RS></TAX1099TRNRS></TAX1099MSGSRSV1>",
    };
    for (const std::string& reply : replies)
        EXPECT_EQ(IndexedSales(reply), ReferenceSales(reply)) << reply;
    // The loop only shows that both readings agree. This line fixes the actual values, so they
    // cannot pass by being empty together.
    EXPECT_EQ(IndexedSales(wellFormed), (std::vector<std::string>{"A|1", "B|2", "C|3", "D|4", "E|5"}));
}

TEST(BrokerDirectory, RequestNamesTheBrokerAndTheYearAsGiven)
{
    // Only the broker is passed in; the year 2016 is part of the text.
    EXPECT_EQ(Tax::Ofx::BuildLookupRequest("TD"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><company>TD</company><year>2016</year></request>");
    EXPECT_EQ(Tax::Ofx::BuildLookupRequest("a&b<c"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><company>a&b<c</company><year>2016</year>"
              "</request>");
}

// A directory reply with the expected server, path and error message, in that order.
struct LookupCase {
    const char* name;
    std::string reply;
    Tax::BrokerAddress address;
};

class BrokerDirectoryReplyTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(BrokerDirectoryReplyTest, GivesServerPathAndRefusal)
{
    const Tax::BrokerAddress address = Tax::Ofx::ParseLookupReply(GetParam().reply);
    // The fields are compared one at a time, so a failure tells which of them differs.
    EXPECT_EQ(address.server, GetParam().address.server);
    EXPECT_EQ(address.path, GetParam().address.path);
    EXPECT_EQ(address.errorMessage, GetParam().address.errorMessage);
}

// A server must be a bare host name: with a scheme, port, path or user it comes back empty, while
// the path beside it is still returned. A refusal does not blank the address, as "Both" shows, so
// a caller has to look at errorMessage itself. A reply that is not the expected XML gives three
// empty texts and no message.
INSTANTIATE_TEST_SUITE_P(
    Replies, BrokerDirectoryReplyTest,
    ::testing::Values(
        LookupCase{"Address", FakeOfxServer::DirectoryText("ofx.broker.example", "/ofx/2016?a=1&amp;b=2", ""),
                   {"ofx.broker.example", "/ofx/2016?a=1&b=2", ""}},
        LookupCase{"Refusal", FakeOfxServer::DirectoryText("", "", "Broker &amp; year unknown"),
                   {"", "", "Broker & year unknown"}},
        LookupCase{"Both", FakeOfxServer::DirectoryText("ofx.example", "/p", "closed"),
                   {"ofx.example", "/p", "closed"}},
        LookupCase{"Empty", "", {"", "", ""}},
        LookupCase{"NotXml", "<html>Service Unavailable</html>", {"", "", ""}},
        LookupCase{"ServerWithScheme", FakeOfxServer::DirectoryText("https://evil.example", "/p", ""), {"", "/p", ""}},
        LookupCase{"ServerWithPort", FakeOfxServer::DirectoryText("evil.example:8443", "/p", ""), {"", "/p", ""}},
        LookupCase{"ServerWithPath", FakeOfxServer::DirectoryText("evil.example/x", "/p", ""), {"", "/p", ""}},
        LookupCase{"ServerWithUser", FakeOfxServer::DirectoryText("me@evil.example", "/p", ""), {"", "/p", ""}}),
    [](const testing::TestParamInfo<LookupCase>& row) { return std::string(row.param.name); });

}  // namespace
