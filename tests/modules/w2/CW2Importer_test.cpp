// The W-2 download over OFX: the request's bytes, the reply reader with its
// status classes and row limits, and whole runs over a scripted transport
// into the real stand-in 1040 module (status fields, failure counter,
// copies, messages).

#include "modules/w2/CW2Importer.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/w2/W2ExpressTransport.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/forms/window/FormTestHost.h"
#include "tests/support/FakeW2Services.h"
#include "tests/support/LogCapture.h"

namespace {

using TestSupport::FakeW2Services;

constexpr const char* kHelp = "https://help.w2.test/ask";

// Gives the whole content of a file in the test data directory. A file that cannot be opened
// yields an empty string and no error here, so the caller's check on the number of records is what
// fails.
std::string DataFile(const char* name)
{
    // Binary mode keeps the CR LF pairs of the file. In text mode some platforms turn them into
    // LF, and the reader would no longer be tested on the bytes a service sends.
    std::ifstream in(std::string(TAX_TEST_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------- request

TEST(W2ExpressRequest, TheBodyIsTheSignOnAndW2RequestLineByLine)
{
    std::string body;
    std::string headers;
    // Body and headers are results, filled through references. The last four arguments are the
    // SSN, the access code, the institution id and the local time, and the time appears both as
    // DTCLIENT and at the end of TRNUID.
    BuildW2Request("W2Express", body, headers, "400001234", "AB12", "QRN20160", "20170115093000");
    // The comparison is byte for byte, so the indentation in steps of three blanks and the CR LF
    // after each line, the last one included, are part of what is fixed here.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
        "<?OFX OFXHEADER=\"200\" VERSION=\"202\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n"
        "<OFX>\r\n"
        "   <SIGNONMSGSRQV1>\r\n"
        "      <SONRQ>\r\n"
        "         <DTCLIENT>20170115093000</DTCLIENT>\r\n"
        "         <USERID>400001234</USERID>\r\n"
        "         <USERPASS>AB12</USERPASS>\r\n"
        "         <LANGUAGE>ENG</LANGUAGE>\r\n"
        "         <FI>\r\n"
        "            <ORG>QuoRIN</ORG>\r\n"
        "            <FID>QRN20160</FID>\r\n"
        "         </FI>\r\n"
        "         <APPID>QORIN</APPID>\r\n"
        "         <APPVER>2016</APPVER>\r\n"
        "      </SONRQ>\r\n"
        "   </SIGNONMSGSRQV1>\r\n"
        "   <TAXW2MSGSRQV1>\r\n"
        "      <TAXW2TRNRQ>\r\n"
        "         <TRNUID>00000123420170115093000</TRNUID>\r\n"
        "         <TAXW2RQ>\r\n"
        "            <SSN>400001234</SSN>\r\n"
        "            <TAXYEAR>2016</TAXYEAR>\r\n"
        "         </TAXW2RQ>\r\n"
        "      </TAXW2TRNRQ>\r\n"
        "   </TAXW2MSGSRQV1>\r\n"
        "</OFX>\r\n";
    EXPECT_EQ(expected, body);
    EXPECT_EQ("Content-Type: application/x-ofx", headers);
}

TEST(W2ExpressRequest, TheTransactionIdIsFiveZerosTheLastFourAndTheTime)
{
    // Five zeros, then 1234, then the fourteen digits of the time: 5 + 4 + 14 = 23 characters. The
    // literal is written without gaps, so a lost digit shows first in the size check.
    EXPECT_EQ("00000123420170115093000", W2TransactionId("400001234", "20170115093000"));
    EXPECT_EQ(23u, W2TransactionId("400001234", "20170115093000").size());
    // The two digits are filled up on the left to 0012, so the id keeps its 23 characters whatever
    // the length of the SSN.
    EXPECT_EQ("00000001220170115093000", W2TransactionId("12", "20170115093000")) << "a short SSN is padded";
}

// A typed value cannot add an element or stand for another value: it is
// escaped where it is put, and a placeholder-like text stays as typed.
TEST(W2ExpressRequest, TypedValuesAreEscapedAndNeverReplacedAgain)
{
    std::string body;
    std::string headers;
    // The code holds the markup characters and also the text $SSN$. If the SSN were put in by a
    // replacement over the finished body, that text would turn into 400001234.
    BuildW2Request("W2Express", body, headers, "400001234", "a<b>&\"$SSN$", "QRN20160", "20170115093000");
    EXPECT_NE(std::string::npos, body.find("<USERPASS>a&lt;b&gt;&amp;&quot;$SSN$</USERPASS>")) << body;
    // Counts the opening USERPASS tags. Each search starts one character after the last hit, so
    // the loop moves on and ends at npos. A count of 1 shows that the typed text opened no element
    // of its own.
    EXPECT_EQ(1u, [&] {
        std::size_t count = 0;
        for (std::size_t at = body.find("<USERPASS>"); at != std::string::npos; at = body.find("<USERPASS>", at + 1))
            ++count;
        return count;
    }());

    // Both strings start with a value so that any write would show, even one that only empties
    // them. A service name the builder does not know must leave its two results as they were.
    std::string untouched = "kept";
    std::string keptHeaders = "kept";
    BuildW2Request("OtherService", untouched, keptHeaders, "400001234", "AB12", "QRN20160", "20170115093000");
    EXPECT_EQ("kept", untouched);
    EXPECT_EQ("kept", keptHeaders);
}

TEST(W2ExpressSettings, TheInstitutionIdIsThreeCapitalsAndFiveDigits)
{
    // The default settings have to pass the same check, or a run without settings of its own would
    // start from an id that is refused.
    EXPECT_TRUE(W2Import::IsW2ExpressInstitutionId("QRN20160"));
    EXPECT_TRUE(W2Import::IsW2ExpressInstitutionId(W2Import::DefaultW2ExpressSettings().institutionId));
    // Each entry breaks the pattern in one way: empty, a digit too few, a digit too many, small
    // letters, a digit among the letters, a letter among the digits, and a markup character. The
    // length must be exactly eight.
    for (const char* refused : {"", "QRN2016", "QRN201600", "qrn20160", "QR120160", "QRN2016A", "QRN<0160"})
        EXPECT_FALSE(W2Import::IsW2ExpressInstitutionId(refused)) << refused;
}

// ---------------------------------------------------------------- reply

TEST(W2ExpressReply, StatusRepliesAreClassedByTheirMessage)
{
    // The three flags are the expected class of each reply, and at most one is set. Code 2000
    // alone decides nothing: the text picks the class, and the help address given to the reader is
    // part of the text it compares. With another address, an unknown text or no text, all three
    // flags stay false.
    const struct {
        const char* name;
        std::string reply;
        bool signIn, connection, failed;
    } cases[] = {
        {"sign-on refused, any case", FakeW2Services::Status(15500, "Your Sign-On was unsuccessful."), true, false,
         false},
        {"locked out", FakeW2Services::Status(15502, "Your password is locked out"), false, true, false},
        {"not for the year", FakeW2Services::Status(2000, "W-2 forms are not available for the year requested"),
         false, false, true},
        {"year not yet", FakeW2Services::Status(14600, "Tax year 2016 is not currently available"), false, false,
         true},
        {"invalid entry", FakeW2Services::Status(2003, "You have made an invalid entry"), false, false, true},
        {"no W2 forms", FakeW2Services::Status(14601, "W2 forms for the requested tax year are not available"),
         false, false, true},
        {"not for this user",
         FakeW2Services::Status(2000, std::string("W-2 forms are not available for this user.  For help go to ") +
                                          kHelp),
         false, false, true},
        {"not for this user, another address",
         FakeW2Services::Status(2000, "W-2 forms are not available for this user.  For help go to elsewhere"),
         false, false, false},
        {"unknown message", FakeW2Services::Status(2000, "Something else"), false, false, false},
        {"2000 without a message", "<OFX><STATUS><CODE>2000<SEVERITY>ERROR</STATUS></OFX>", false, false, false},
    };
    for (const auto& c : cases) {
        // A complete W-2 follows each status on purpose. Without it the check for no records would
        // pass even if the reader went on past the status.
        const W2ExpressReply reply = ReadW2ExpressReply(c.reply + FakeW2Services::W2({{"WAGES", "1.00"}}), kHelp);
        EXPECT_EQ(c.signIn, reply.signInError) << c.name;
        EXPECT_EQ(c.connection, reply.connectionError) << c.name;
        EXPECT_EQ(c.failed, reply.failed) << c.name;
        EXPECT_TRUE(reply.records.empty()) << c.name << ": a status reply reads no W-2";
    }
    // The server's message is handed back in capitals, which is also why the sign-on case above is
    // recognised in mixed case.
    EXPECT_EQ("YOUR PASSWORD IS LOCKED OUT",
              ReadW2ExpressReply(FakeW2Services::Status(15502, "Your password is locked out"), kHelp).serverMessage);
    // Another number that starts with a status code is no status.
    EXPECT_EQ(1u, ReadW2ExpressReply("<CODE>20001" + FakeW2Services::W2({{"WAGES", "1.00"}}), kHelp).records.size());
}

// A reply as a service writes it: CR LF, indentation, closing tags, tags in
// mixed case, two W-2s, the second with an eight-digit EIN.
TEST(W2ExpressReply, ReadsEveryW2OfARealisticReply)
{
    const W2ExpressReply reply = ReadW2ExpressReply(DataFile("w2express_reply.ofx"), kHelp);
    // This has to be an ASSERT, since the lines below index both records and would read past the
    // end of a shorter list.
    ASSERT_EQ(2u, reply.records.size());
    const DownloadedW2& first = reply.records[0];
    EXPECT_EQ("12-3456789", first.ein);
    EXPECT_EQ("Acme Corp", first.name1);
    EXPECT_EQ("Payroll Dept", first.name2);
    EXPECT_EQ("1 Main St", first.address1) << "the employee's ADDR1 stays the employee's";
    EXPECT_EQ("9 Elm St", first.employeeAddress1);
    EXPECT_EQ("400001234", first.ssn);
    EXPECT_EQ("52000.00", first.wages);
    EXPECT_EQ("4100.00", first.federalTax);
    ASSERT_EQ(2u, first.codes.size());
    EXPECT_EQ("DD", first.codes[1].code);
    EXPECT_EQ("6000.00", first.codes[1].amount);
    ASSERT_EQ(1u, first.others.size());
    EXPECT_EQ("Union dues", first.others[0].description);
    EXPECT_EQ("1", first.statutory) << "lower-case y";
    EXPECT_EQ("0", first.retirementPlan);
    EXPECT_EQ("0", first.thirdPartySickPay);
    ASSERT_EQ(1u, first.states.size());
    EXPECT_EQ("IL-77", first.states[0].stateId);
    EXPECT_EQ("2574.00", first.states[0].tax);
    ASSERT_EQ(1u, first.locals.size());
    EXPECT_EQ("100.00", first.locals[0].tax);
    // The reader keeps an EIN as it was sent, even with eight digits. Whether it is good enough
    // for the form's EIN field is decided only when the W-2 is written.
    EXPECT_EQ("98765432", reply.records[1].ein);
    EXPECT_EQ("", reply.records[1].verificationCode);
}

TEST(W2ExpressReply, BlocksAndRowsFollowTheirLimits)
{
    const auto read = [](const std::string& reply) { return ReadW2ExpressReply(reply, kHelp).records; };

    // A block the reply never closes is dropped; one followed by another
    // block still counts.
    EXPECT_TRUE(read("<TAXW2_V200><WAGES>1.00").empty());
    // The first block is closed and counts. The second is still open when the reply ends and is
    // dropped, so one of the two is left.
    EXPECT_EQ(1u, read("<TAXW2_V200><WAGES>1.00</TAXW2_V200><TAXW2_V200><WAGES>2.00").size());
    // The second opening tag ends the open block and starts a new record. If it did not, the wages
    // 2.00 would overwrite 1.00 and one W-2 would be lost.
    const auto reopened = read("<TAXW2_V200><WAGES>1.00<TAXW2_V200><WAGES>2.00</TAXW2_V200>");
    ASSERT_EQ(2u, reopened.size());
    EXPECT_EQ("1.00", reopened[0].wages);
    EXPECT_EQ("2.00", reopened[1].wages);
    EXPECT_TRUE(read("<WAGES>1.00").empty()) << "tags outside a block are ignored";

    // Thirteen state rows: the thirteenth and its values are dropped.
    std::string states;
    // The row number is built into both values, S7 with 7.00 for example, so a wage that lands on
    // the wrong row can be recognised.
    for (int i = 1; i <= 13; ++i)
        states += "<STATEINFO><STATECODE>S" + std::to_string(i) + "<STATEWAGES>" + std::to_string(i) +
                  ".00<STATETAXWH>1.00</STATEINFO>";
    const auto limited = read("<TAXW2_V200>" + states + "</TAXW2_V200>");
    ASSERT_EQ(1u, limited.size());
    ASSERT_EQ(12u, limited[0].states.size());
    EXPECT_EQ("S12", limited[0].states[11].stateCode);
    EXPECT_EQ("12.00", limited[0].states[11].wages) << "the dropped row's wages do not land on the last kept row";

    // Several codes in one CODES section each start a row; an amount before
    // the first row, and list tags outside their section, are dropped.
    const auto rows = read(
        "<TAXW2_V200><CODES><CODEAMOUNT>9.00<CODE>D<CODEAMOUNT>1.00<CODE>E<CODEAMOUNT>2.00</CODES>"
        "<CODE>X<LOCALITY>Town<LOCALWAGES>5.00<OTHER><OTHERDESC>Dues<OTHERAMOUNT>3.00</OTHER></TAXW2_V200>");
    ASSERT_EQ(1u, rows.size());
    // The amount 9.00 comes before any CODE and has no row to go to. D then takes 1.00 and E takes
    // 2.00, while code X stands after the closing CODES tag and starts no row.
    ASSERT_EQ(2u, rows[0].codes.size());
    EXPECT_EQ("D", rows[0].codes[0].code);
    EXPECT_EQ("1.00", rows[0].codes[0].amount);
    EXPECT_EQ("2.00", rows[0].codes[1].amount);
    EXPECT_TRUE(rows[0].locals.empty());
    ASSERT_EQ(1u, rows[0].others.size());
    EXPECT_EQ(1, rows[0].CopiesNeeded());

    // Twelve rows of every list need three copies at most.
    std::string full = "<TAXW2_V200><OTHER>";
    // All twenty descriptions stand in one OTHER section, and each starts a row until twelve are
    // held. Box 14 has four rows on a copy, so 12 / 4 = 3 copies. The lists with eight rows on a
    // copy need only two for twelve.
    for (int i = 0; i < 20; ++i)
        full += "<OTHERDESC>D" + std::to_string(i);
    const auto most = read(full + "</OTHER></TAXW2_V200>");
    ASSERT_EQ(1u, most.size());
    EXPECT_EQ(12u, most[0].others.size());
    EXPECT_EQ(3, most[0].CopiesNeeded());

    // Employer tags count only inside the employer; the EIN is kept to 10.
    const auto employer =
        read("<TAXW2_V200><NAME1>Stray<EMPLOYER><FEDIDNUMBER>12-3456789-0123<NAME1>Acme</EMPLOYER></TAXW2_V200>");
    // The first NAME1 stands before the employer and is ignored. Of 12-3456789-0123 the first ten
    // characters stay, hyphen included, which gives 12-3456789.
    ASSERT_EQ(1u, employer.size());
    EXPECT_EQ("Acme", employer[0].name1);
    EXPECT_EQ("12-3456789", employer[0].ein);
}

// ---------------------------------------------------------------- runs

// The outside service without a network: each POST gets the next scripted
// exchange (not reached when none is left) and is kept.
class ScriptedExpressTransport final : public W2Import::IW2ExpressTransport {
public:
    // The object puts itself in place as the transport on construction and keeps the one it
    // replaces. The destructor puts that one back, so no later test posts through a pointer to a
    // destroyed object.
    ScriptedExpressTransport() : previous_(W2Import::SetW2ExpressTransport(this)) {}
    ~ScriptedExpressTransport() override { W2Import::SetW2ExpressTransport(previous_); }
    // Copying is ruled out because the installed pointer is the address of this one object, and a
    // copy's destructor would put the previous transport back too early.
    ScriptedExpressTransport(const ScriptedExpressTransport&) = delete;
    ScriptedExpressTransport& operator=(const ScriptedExpressTransport&) = delete;

    bool IsTestMode() override { return testMode; }
    W2Import::W2ExpressSettings Settings() override
    {
        // The two host names differ, so the host kept with a request tells which server the
        // importer chose.
        return {"w2.production.test", "w2.test.test", "QRN20160", kHelp};
    }
    W2Import::W2Exchange Post(const std::string& host, const std::string& path, const std::string& body,
                              const std::string&) override
    {
        // The request is kept before the queue is looked at, so a POST that gets no answer is
        // still counted in sent.
        sent.push_back({host, path, body});
        // A default exchange stands for a server that was not reached. The importer has to report
        // it as a connection error, as the table of failures expects.
        if (answers.empty())
            return {};
        W2Import::W2Exchange next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
    // Queues an answer from a server that was reached. The last flag stays false, since it marks a
    // failure outside the network. Answers are used up in the order they were added, one for each
    // POST.
    void Answer(int status, std::string body) { answers.push_back({true, status, std::move(body), false}); }

    struct Sent {
        std::string host, path, body;
    };
    bool testMode = false;
    std::deque<W2Import::W2Exchange> answers;
    std::vector<Sent> sent;

private:
    W2Import::IW2ExpressTransport* previous_;
};

// Each test gets a loaded module with one new W-2 copy that holds an SSN and an access code, a
// worksheet for the failure counter, and an importer with a fixed clock. Run starts a download
// into that copy, and the other helpers read back what it left in the module and in the refund
// history.
class W2ExpressRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Loaded());
        forms = host.host.GetFederalModule()->GetFormManager();
        w2Form = forms->GetFormId("USDW2");
        ICalcForm* copy = forms->AddFormCopy(w2Form, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(nullptr, copy);
        // The copy number identifies a copy for GetFormCopy and for the importer. It is not the
        // copy's position, which GetFormCopyAt takes and which counts from 1.
        copyNumber = copy->GetCopyNumber();
        Field("W2ImportSSN")->SetText("400001234");
        Field("W2ImportPIN")->SetText("AB12");
        // The counter of failed downloads is a field of this worksheet. A copy is added only when
        // the module has none, because FailedDownloads reads the copy at position 1.
        const std::uint16_t sheet = forms->GetFormId("USWEFWkSht2");
        if (forms->GetCopyCount(sheet) == 0) {
            ASSERT_NE(nullptr, forms->AddFormCopy(sheet, CalcModule::AddCopyMode::New, nullptr));
        }
        // With the time fixed, the transaction id is known in advance: 00000123420170115093000 for
        // the SSN 400001234.
        importer.SetLocalTime("20170115093000");
    }

    // Copy number 0 stands for the copy made in SetUp. The result is null when there is no such
    // copy, and Text and Status use it without a check, so they must be given a copy and field
    // that exist.
    ICalcField* Field(const char* name, std::uint16_t copy = 0)
    {
        ICalcForm* form = forms->GetFormCopy(w2Form, copy != 0 ? copy : copyNumber);
        return form != nullptr ? form->GetField(forms->GetFieldId(w2Form, name, 0)) : nullptr;
    }
    std::string Text(const char* name, std::uint16_t copy = 0)
    {
        char text[128] = {};
        Field(name, copy)->GetText(text, sizeof text);
        return text;
    }
    // SignInError, ConnectionError, CopyLimitError, GeneralError and
    // W2ImportStatus as "abcde".
    std::string Status()
    {
        std::string text;
        // The order of the names gives each digit its meaning: 10000 is a refused sign-on, 01000 a
        // failed connection, 00010 a general error and 00001 a finished import.
        for (const char* name : {"SignInError", "ConnectionError", "CopyLimitError", "GeneralError", "W2ImportStatus"})
            text += std::to_string(Field(name)->GetInt());
        return text;
    }
    int FailedDownloads()
    {
        const std::uint16_t sheet = forms->GetFormId("USWEFWkSht2");
        return forms->GetFormCopyAt(sheet, 1)
            ->GetField(forms->GetFieldId(sheet, "W2DownloadFailedAttemptCnt", 0))
            ->GetInt();
    }
    int Copies() { return forms->GetCopyCount(w2Form); }
    // Counts the history entries that have both the import type and the description prefix, so
    // other changes recorded in the same history do not disturb the count.
    std::size_t W2Changes()
    {
        std::size_t count = 0;
        for (const RefundChangeRecord& change : refund.GetHistory())
            if (change.type == RefundChangeW2Import && change.description.starts_with("W-2 Import - "))
                ++count;
        return count;
    }
    int Run(const std::string& ssn = "400001234", const std::string& code = "AB12")
    {
        // Reset comes first because one importer serves several runs in a test, and messages left
        // from the run before would fail the exact comparisons. The credentials go in as arguments
        // and are not read from the form here.
        importer.Reset(copyNumber);
        return importer.Download(forms, &refund, CW2Importer::kSourceName, ssn, code);
    }

    // Members are built in this order and destroyed in reverse. The snapshot takes the address of
    // the module host inside this member, so the host must come before it and outlive it.
    FormTest::FormTestHost host;
    IFormManager* forms = nullptr;
    std::uint16_t w2Form = 0;
    std::uint16_t copyNumber = 0;
    RefundSnapshot refund{&host.host};
    ScriptedExpressTransport transport;
    CW2Importer importer;
};

TEST_F(W2ExpressRun, ADownloadWritesItsW2sAndEmptiesTheCredentials)
{
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("52,000.00", 9)),
                                                    FakeW2Services::W2({{"EMPLOYER", ""},
                                                                        {"FEDIDNUMBER", "98765432"},
                                                                        {"NAME1", "Second Shop"},
                                                                        {"/EMPLOYER", ""},
                                                                        {"WAGES", "1000.00"}})}));
    const int copiesBefore = Copies();
    // The result 1 says that the import succeeded. It is not the number of W-2s, since this answer
    // holds two.
    ASSERT_EQ(1, Run());

    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ("w2.production.test", transport.sent[0].host);
    EXPECT_EQ(CW2Importer::kProductionPath, transport.sent[0].path);
    EXPECT_NE(std::string::npos, transport.sent[0].body.find("<TRNUID>00000123420170115093000</TRNUID>"));
    EXPECT_TRUE(importer.Messages().empty());
    EXPECT_TRUE(importer.GetFlags().wroteCopy);
    EXPECT_EQ("00001", Status());
    // A finished import empties both credential fields on the form. The failure tests check the
    // opposite, that they stay filled.
    EXPECT_EQ("", Text("W2ImportSSN"));
    EXPECT_EQ("", Text("W2ImportPIN"));
    EXPECT_EQ(0, FailedDownloads());

    // Nine codes: the start copy and one more; the second W-2 a copy of its
    // own, not written over the first.
    ASSERT_EQ(copiesBefore + 2, Copies());
    EXPECT_EQ("G", Text("Code8"));
    // Amounts are whole cents, so 52,000.00 is read back as 5200000.
    EXPECT_EQ(5200000, Field("ImpWages")->GetAmount());
    // New copies follow the existing ones, so the spill copy is at the first new position and the
    // second W-2 at the next. Their copy numbers are fetched because Field and Text take a number
    // and not a position.
    const std::uint16_t spill = forms->GetFormCopyAt(w2Form, copiesBefore + 1)->GetCopyNumber();
    const std::uint16_t second = forms->GetFormCopyAt(w2Form, copiesBefore + 2)->GetCopyNumber();
    EXPECT_EQ("P", Text("Code1", spill));
    EXPECT_EQ(0, Field("ImpWages", spill)->GetAmount()) << "the spill copy carries no wages";
    // Second Shop has 11 characters. The field can hold a blank after it, left from joining the
    // two name lines, so only the name itself is compared.
    EXPECT_EQ("Second Shop", Text("EmpName", second).substr(0, 11));
    EXPECT_EQ("", Text("EIN", second)) << "eight digits are no EIN";
    EXPECT_EQ("98765432", Text("ImportEIN", second));
    EXPECT_EQ(100000, Field("ImpWages", second)->GetAmount());

    EXPECT_EQ(2u, W2Changes()) << "one refund-history change per W-2";
}

TEST_F(W2ExpressRun, TestModeUsesTheTestServer)
{
    // Host and path must change together: the test server with the test path, the production
    // server with the production path.
    transport.testMode = true;
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("1.00", 0))}));
    ASSERT_EQ(1, Run());
    ASSERT_EQ(1u, transport.sent.size());
    EXPECT_EQ("w2.test.test", transport.sent[0].host);
    EXPECT_EQ(CW2Importer::kTestPath, transport.sent[0].path);
}

// Each failure: its status field, its message with the SSN's last four
// only, one more failed attempt, no copy written and the credentials kept.
TEST_F(W2ExpressRun, EachFailureIsCountedClassedAndTold)
{
    const std::string noW2 = "No W-2 found for SSN=***-**-1234";
    // A 200 with an empty body is an answer without a W-2 and sets no error digit, while a 204
    // counts as a failed connection. A case with status 00000 is still a failure: it has its
    // message and raises the counter.
    const struct {
        const char* name;
        std::optional<W2Import::W2Exchange> exchange;  // none: not reached
        std::string status;
        std::string message;
    } cases[] = {
        {"sign-on refused", W2Import::W2Exchange{true, 200, FakeW2Services::Status(15500, "YOUR SIGN-ON WAS UNSUCCESSFUL"), false},
         "10000", CW2Importer::kInvalidSsnOrCode},
        {"locked out", W2Import::W2Exchange{true, 200, FakeW2Services::Status(15502, "Your password is locked out"), false},
         "01000", "Unable to connect to W-2 import servers for SSN=***-**-1234"},
        {"not available", W2Import::W2Exchange{true, 200, FakeW2Services::Status(2000, "W-2 forms are not available for the year requested"), false},
         "00000", noW2},
        {"2000 without a message", W2Import::W2Exchange{true, 200, "<OFX><STATUS><CODE>2000</STATUS></OFX>", false},
         "00000", noW2},
        {"answer without a W-2", W2Import::W2Exchange{true, 200, FakeW2Services::Download({}), false}, "00000", noW2},
        {"empty answer", W2Import::W2Exchange{true, 200, "", false}, "00000", noW2},
        {"no content", W2Import::W2Exchange{true, 204, "", false}, "01000",
         "Unable to connect to W-2 import servers for SSN=***-**-1234"},
        {"server error", W2Import::W2Exchange{true, 500, "oops", false}, "01000",
         "Unable to connect to W-2 import servers for SSN=***-**-1234"},
        {"not reached", std::nullopt, "01000", "Unable to connect to W-2 import servers for SSN=***-**-1234"},
        {"failed outside the network", W2Import::W2Exchange{false, 0, "", true}, "00010",
         "General Import Error for SSN=***-**-1234"},
    };
    int failures = 0;
    const int copiesBefore = Copies();
    // The cases share one form and one importer, so each also shows that the status and message of
    // the case before are gone. The counter alone grows from case to case.
    for (const auto& c : cases) {
        // A case without an exchange adds nothing to the queue. Each earlier run has used up its
        // own answer, so the queue is empty and the POST counts as not reached.
        if (c.exchange)
            transport.answers.push_back(*c.exchange);
        EXPECT_EQ(0, Run()) << c.name;
        EXPECT_EQ(c.status, Status()) << c.name;
        EXPECT_EQ(std::vector<std::string>{c.message}, importer.Messages()) << c.name;
        EXPECT_EQ(++failures, FailedDownloads()) << c.name;
        EXPECT_EQ(copiesBefore, Copies()) << c.name;
        EXPECT_EQ("400001234", Text("W2ImportSSN")) << c.name;
        EXPECT_EQ("AB12", Text("W2ImportPIN")) << c.name;
        EXPECT_FALSE(importer.GetFlags().wroteCopy) << c.name;
    }
    EXPECT_EQ(0u, W2Changes());
}

TEST_F(W2ExpressRun, MissingCredentialsSendNothing)
{
    // The form still holds both credentials from SetUp, so it is the empty argument that stops the
    // run. It stops before any POST, yet each of the two runs counts as a failed attempt.
    EXPECT_EQ(0, Run("400001234", ""));
    EXPECT_EQ(0, Run("", "AB12"));
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ("10000", Status());
    EXPECT_EQ(std::vector<std::string>{CW2Importer::kInvalidSsnOrCode}, importer.Messages());
    EXPECT_EQ(2, FailedDownloads());
}

// Only one run's outcome is on the form: a success after a failure clears
// the failure's status.
TEST_F(W2ExpressRun, EachRunStartsFromCleanStatusFields)
{
    transport.Answer(200, FakeW2Services::Status(15500, "Your sign-on was unsuccessful"));
    transport.Answer(200, FakeW2Services::Download({FakeW2Services::W2(FakeW2Services::SampleW2("1.00", 0))}));
    EXPECT_EQ(0, Run());
    EXPECT_EQ("10000", Status());
    EXPECT_EQ(1, Run());
    EXPECT_EQ("00001", Status());
    // The success neither raises the counter nor sets it back, so the one failure before it
    // remains counted.
    EXPECT_EQ(1, FailedDownloads());
}

TEST_F(W2ExpressRun, TheSsnNeverReachesTheLog)
{
    TestSupport::LogCapture log;
    // The SSN stands in a server error's body and in a status message, two texts that a log line
    // could easily repeat in full.
    transport.Answer(500, "<OFX>400001234</OFX>");
    transport.Answer(200, FakeW2Services::Download({}));
    transport.Answer(200, FakeW2Services::Status(15500, "Your sign-on was unsuccessful for 400001234"));
    // Four runs for three answers: the last finds the queue empty, so the path for a server that
    // is not reached is covered too.
    for (int i = 0; i < 4; ++i)
        Run();
    EXPECT_FALSE(log.Contains("400001234")) << log.Dump();
    EXPECT_FALSE(log.Contains("AB12")) << log.Dump();
    // Shows that the capture did receive lines from the request. Without this the two checks above
    // would also pass on an empty log.
    EXPECT_TRUE(log.Contains("CW2Importer::PostRequest")) << log.Dump();
}

}  // namespace
