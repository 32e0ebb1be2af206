// The client record: setters' limits, the packed slot's bytes, the JSON
// form's id and SSNs, and the names the client manager shows.

#include <gtest/gtest.h>

#include <string>

#include "practice/records/ClientRec.h"

namespace {

using Tax::ClientRec;

// Packs a record into the bytes of its list-file form, so tests can compare them, cut them or read
// them back.
std::vector<unsigned char> Packed(const ClientRec& record)
{
    Tax::BinaryOutArchive out;
    record.writePacked(out);
    return std::vector<unsigned char>(out.begin(), out.end());
}

// Reads into a default record. Members that the bytes do not reach therefore show their defaults,
// which the test with cut data relies on.
ClientRec Unpacked(const std::vector<unsigned char>& bytes)
{
    Tax::BinaryInArchive in{bytes};
    ClientRec record;
    record.readPacked(in);
    return record;
}

// Every text member set through the JSON reader, which keeps what it gets.
Json::Value AllTexts(const std::string& text)
{
    Json::Value object(Json::objectValue);
    // These 35 names, together with the file name that the JSON form does not carry, make up the
    // 36 texts of the packed form. A new text member belongs here too, or the size test no longer
    // fills every text.
    for (const char* name :
         {"CompanyName", "FirstName", "MiddleInitial", "LastName", "EinSsn", "DateOfBirth", "Occupation",
          "SpouseFirstName", "SpouseMiddleInitial", "SpouseLastName", "SpouseEinSsn", "SpouseDateOfBirth",
          "SpouseOccupation", "Address1", "Address2", "Address3", "AptNo", "City", "State", "Zip", "Phone1", "Phone2",
          "Fax", "Email", "Notes", "Refund", "StateRefund", "ForeignCountry", "ForeignProvince", "ForeignZip",
          "CheckOutOwner", "CheckOutFileName", "DateLastClickedSubmit", "DateLastModified", "EncryptedSSN"})
        object[name] = text;
    // The date is parsed rather than kept as text, so it needs a real date instead of the filler.
    object["DateInvoiceDelivered"] = "01/02/2016";
    return object;
}

// Setters cut a text that is too long instead of refusing it: "ABC" becomes "AB", and twelve
// digits of a ZIP become eleven. The company name has exactly 64 characters and must come through
// whole.
TEST(ClientRec, SettersKeepTextsToTheirLimits)
{
    ClientRec record;
    record.setMiddleInitial("ABC");
    record.setZip("123456789012");
    record.setCompanyName(std::string(64, 'c'));
    record.setFileName(std::string(300, 'f'));
    EXPECT_EQ("AB", record.getMiddleInitial());
    EXPECT_EQ("12345678901", record.getZip());
    EXPECT_EQ(64u, record.getCompanyName().size());
    EXPECT_EQ(260u, record.getFileName().size());
}

// Pins the packed layout byte by byte, since a shift of a single byte would make list files that
// are already stored unreadable.
TEST(ClientRec, ADefaultRecordPacksTo238BytesAndZerosUpToItsSlot)
{
    // Starting from zeros covers both the zero members and the padding behind them, so only the
    // bytes that are not zero have to be filled in.
    std::vector<unsigned char> expected(ClientRec::kPackedSize, 0);
    // 36 empty texts, then ReturnStatusID and PayStatusID -1, eight flags,
    // "Active" 1; the numbers, the blank date and the amounts are zero.
    for (std::size_t i = 36; i < 44; ++i) expected[i] = 0xFF;
    // Each empty text takes one byte, 0 to 35, and the two IDs take 36 to 43. The eight one-byte
    // flags fill 44 to 51, which puts "Active" at 52. A new record is active, so the byte is 1.
    expected[52] = 1;
    EXPECT_EQ(expected, Packed(ClientRec()));
    EXPECT_EQ(ClientRec(), Unpacked(expected));
    EXPECT_EQ(2065u, ClientRec::getRecordSize(false));
    EXPECT_EQ(2096u, ClientRec::getRecordSize(true));
}

// The counterpart of the default record: every text is as long as packing allows, which gives the
// largest packed size.
TEST(ClientRec, EveryTextAtItsLimitFillsTheSlotTo2074Bytes)
{
    ClientRec atLimits;
    atLimits.readJson(AllTexts(std::string(300, 'x')));
    // The file name has to go through its setter, which cuts it to 260 characters, because
    // readJson does not take it from the object.
    atLimits.setFileName(std::string(300, 'f'));
    // The reader keeps the long texts; packing cuts them, so a record read
    // from the service still fits its slot in the list file.
    EXPECT_EQ(300u, atLimits.getNotes().size());
    const std::vector<unsigned char> bytes = Packed(atLimits);
    EXPECT_EQ(2074u, bytes.size());
    const ClientRec back = Unpacked(bytes);
    // Packing leaves 239 of the 300 characters of the notes, and the NUL that ends the text makes
    // 240 bytes.
    EXPECT_EQ(std::string(239, 'x'), back.getNotes());
    EXPECT_EQ("01/02/2016", back.getDateInvoiceDelivered().GetText());
}

// The values are chosen to show a member stored too narrow or with the wrong sign.
TEST(ClientRec, PackedNumbersAndFlagsReadBack)
{
    ClientRec record;
    record.setFirstName("Ann");
    record.setReturnStatusID(4);
    // The delete flag survives the packed form. The JSON form writes it as "Active" but does not
    // read it back.
    record.setDeleteFlag(true);
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so it comes back right only
    // if it is handled as unsigned.
    record.setTaxpayerAge(4000000000u);
    // This amount needs more than 32 bits, and its sign must survive as well.
    record.setAgi(-123456789012LL);
    record.setAdditionalChildTax(77);
    record.setDateInvoiceDelivered(TaxDate(2, 1, 2016));
    EXPECT_EQ(record, Unpacked(Packed(record)));
    // Short data leaves the rest as it was.
    std::vector<unsigned char> cut = Packed(record);
    // Ten bytes end among the texts. With 36 NULs and the three letters of "Ann", the return
    // status starts at byte 39, so the 4 set above is never reached and the default of -1 stands.
    cut.resize(10);
    EXPECT_EQ("Ann", Unpacked(cut).getFirstName());
    EXPECT_EQ(-1, Unpacked(cut).getReturnStatusID());
}

// An online client has no local path. Its ID is kept inside the file name on reading and taken out
// of it again on writing.
TEST(ClientRec, TheJsonFormCarriesTheOnlineIdInPlaceOfTheFileName)
{
    ClientRec local;
    local.setFileName("/clients/Smith.qa6");
    Json::Value object(Json::objectValue);
    local.writeJson(object);
    // A local path holds no online ID, so 0 is sent, and the path itself stays out of the object.
    EXPECT_EQ(0, object["ClientID"].asInt());
    EXPECT_EQ("", object["FileName"].asString());

    Json::Value reply(Json::objectValue);
    reply["ClientID"] = 123;
    reply["FileName"] = "/ignored.qa6";
    // Active false would mean a deleted client, yet the delete flag must stay false after the
    // read.
    reply["Active"] = false;
    ClientRec online;
    online.readJson(reply);
    // The ID makes up the file name and the "FileName" of the reply is ignored. Writing this
    // record again finds 123 in that text, so changing the wording before the number would lose
    // the ID.
    EXPECT_EQ("Online Storage - Client ID 123", online.getFileName());
    EXPECT_FALSE(online.getDeleteFlag()) << "Active is never read back";
    // A new record has -1 here, so reading an object without the member does change the value.
    EXPECT_EQ(0, online.getReturnStatusID()) << "absent members read as 0";
    Json::Value again(Json::objectValue);
    online.writeJson(again);
    EXPECT_EQ(123, again["ClientID"].asInt());

    ClientRec deleted;
    deleted.setDeleteFlag(true);
    Json::Value deletedObject(Json::objectValue);
    deleted.writeJson(deletedObject);
    EXPECT_FALSE(deletedObject["Active"].asBool());
}

// Both numbers are enciphered on the way out and deciphered on the way in. The spouse's number is
// checked too, because it is a separate member.
TEST(ClientRec, JsonSsnsTravelEncipheredAndPlainOnesAreKept)
{
    ClientRec record;
    record.setEinSsn("123-45-6789");
    record.setSpouseEinSsn("987-65-4321");
    record.setAgi(5000000000LL);
    Json::Value object(Json::objectValue);
    record.writeJson(object);
    EXPECT_EQ(std::string::npos, object["EinSsn"].asString().find("123"));
    // Five thousand million does not fit in 32 bits, so the amount has to travel as a 64-bit
    // number.
    EXPECT_EQ(5000000000LL, object["Agi"].asInt64());
    ClientRec back;
    back.readJson(object);
    EXPECT_EQ("123-45-6789", back.getEinSsn());
    EXPECT_EQ("987-65-4321", back.getSpouseEinSsn());

    // A text that is not in enciphered form is taken as it stands, so a reply with plain numbers
    // can still be read.
    object["EinSsn"] = "111-22-3333";
    back.readJson(object);
    EXPECT_EQ("111-22-3333", back.getEinSsn());
}

// The shown name depends on the filing type, then on the filing status and the two last names, and
// last on the chosen order.
TEST(ClientRec, DisplayNamesFollowTheOrderAndTheFilingType)
{
    struct Case {
        const char* name;
        const char* spouseLast;
        int filingStatus;
        int filingType;
        bool firstNameFirst;
        const char* shown;
    };
    // With status 2 an equal last name is written once: after both first names, or in front when
    // last names lead. Status 3 repeats it even when both are equal. Type 7 shows the company and
    // ignores the personal names.
    const Case cases[] = {
        {"shared last name", "Smith", 2, 1, true, "John Q and Jane R Smith"},
        {"two last names", "Doe", 2, 1, true, "John Q Smith and Jane R Doe"},
        {"separate filers keep both", "Smith", 3, 1, true, "John Q Smith and Jane R Smith"},
        {"last name first, shared", "Smith", 2, 1, false, "Smith, John Q and Jane R"},
        {"last name first, two names", "Doe", 2, 1, false, "Smith, John Q and Doe, Jane R"},
        {"a corporation", "Smith", 2, 7, true, "Acme Inc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRec record;
        // Every row sets the company name, so the rows of type 1 also show that it is ignored for
        // them.
        record.setCompanyName("Acme Inc");
        record.setFirstName("John");
        record.setMiddleInitial("Q");
        record.setLastName("Smith");
        record.setSpouseFirstName("Jane");
        record.setSpouseMiddleInitial("R");
        record.setSpouseLastName(c.spouseLast);
        record.setFilingStatus(c.filingStatus);
        record.setFilingType(c.filingType);
        EXPECT_EQ(c.shown, record.getClientDisplayName(c.firstNameFirst));
    }
    ClientRec single;
    single.setFirstName("Ann");
    single.setLastName("Lee");
    // Type 1 adds its form number in brackets. Type 9 has none to add, so the title ends after
    // "Tax Return" without empty brackets.
    single.setReturnType(1);
    EXPECT_EQ("Ann Lee's Tax Return (1040)", single.getReturnTitle());
    single.setReturnType(9);
    EXPECT_EQ("Ann Lee's Tax Return", single.getReturnTitle());
}

// The two storage modes compare different members: online the preparer ID, locally the owner text.
// The record has both, so each check can let one match while the other does not.
TEST(ClientRec, CheckedOutToMeAsksTheSessionOnlineAndTheIdentityLocally)
{
    ClientRec record;
    record.setCheckOutPreparerID(7);
    record.setCheckOutOwner("host\\ann");
    EXPECT_TRUE(record.isCheckedOutToMe(true, 7, "someone"));
    // The owner matches but the ID does not, and online only the ID counts.
    EXPECT_FALSE(record.isCheckedOutToMe(true, 8, "host\\ann"));
    EXPECT_TRUE(record.isCheckedOutToMe(false, 8, "host\\ann"));
    // The ID matches but counts for nothing locally, and the owner text is compared with letter
    // case.
    EXPECT_FALSE(record.isCheckedOutToMe(false, 7, "HOST\\ann"));
}

}  // namespace
