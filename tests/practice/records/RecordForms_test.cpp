// The practice records' binary and JSON forms: exact bytes, the versions
// written before the current ones, damaged and short values, and the JSON
// members that differ from the binary form.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "practice/records/RecordForms.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Tax::BinaryInArchive;
using Tax::BinaryOutArchive;

// Writes a record through its stream operator and returns the raw bytes for comparison with bytes
// built by hand.
template <typename R>
Bytes Binary(const R& record)
{
    BinaryOutArchive out;
    out << record;
    return Bytes(out.begin(), out.end());
}

// Reads into a default record, so any member the bytes do not cover keeps its default. Many of the
// tests on short and older data depend on this.
template <typename R>
R FromBinary(const BinaryOutArchive& bytes)
{
    BinaryInArchive in{Bytes(bytes.begin(), bytes.end())};
    R record;
    in >> record;
    return record;
}

// The function shares its name with the library's namespace. That works because a name in front of
// "::" is looked up only among namespaces and types, so Json::Value still finds the library.
template <typename R>
Json::Value Json(const R& record)
{
    Json::Value object(Json::objectValue);
    object << record;
    return object;
}

// Starts from a default record as well, but here absent members are set to zero or empty instead
// of keeping their defaults. Tests of a failing read call TryReadJson instead, which returns the
// outcome.
template <typename R>
R FromJson(Json::Value object)
{
    R record;
    object >> record;
    return record;
}

// Little-endian 32-bit values and NUL-ended texts, spelled out by hand.
void Int(Bytes& bytes, std::uint32_t value)
{
    // The lowest byte goes first: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
void Text(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// The bytes are built by hand and not by the writer, so a change in member order, width or default
// shows at once.
TEST(RecordForms, ADefaultMasterPrefsRecIs91KnownBytes)
{
    Bytes expected;
    Int(expected, 6);  // version
    Int(expected, 0);  // securityType
    Text(expected, "");
    // No2210Calc .. Print8949: NYAutoCalcUseTax, ShowRefundChanged and
    // AssignInvoiceNumber are on.
    for (int flag : {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}) Int(expected, static_cast<std::uint32_t>(flag));
    Int(expected, 1000);
    Int(expected, 1);
    Text(expected, "");  // OpenedBy
    expected.push_back(0);  // PriorYearImported
    Int(expected, 0);
    Int(expected, 0);
    // The sum is 9 bytes up to the empty text, 64 for the flags, 8 for the invoice numbers, 2 for
    // OpenedBy and PriorYearImported, and 8 at the end. Checking it first tells a slip in the
    // expected bytes from a fault in the writer.
    ASSERT_EQ(91u, expected.size());
    EXPECT_EQ(expected, Binary(Tax::MasterPrefsRec()));
}

// The 26 bytes are 4 for the version, 10 flags, 4 for ViewClients and 8 more flags.
TEST(RecordForms, TheRightsAre26BytesAndAUserCarriesThem)
{
    Tax::PrepUserRights rights;
    rights.SetAdmin(true);
    // One right is switched off after SetAdmin, so that a single 0 marks its place, the fifth of
    // the last eight flags.
    rights.ChangeMisc = false;
    Bytes expected;
    Int(expected, 6);
    // IsSuperAdmin, IsAdmin, the seven return rights, InstallUpdates.
    for (int flag : {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}) expected.push_back(static_cast<unsigned char>(flag));
    // ViewClients is a number of four bytes between one-byte flags. Writing it as a flag would
    // move everything after it by three bytes.
    Int(expected, 1);  // ViewClients
    for (int flag : {1, 1, 1, 1, 0, 1, 1, 1}) expected.push_back(static_cast<unsigned char>(flag));
    EXPECT_EQ(expected, Binary(rights));

    Tax::LocalUserRec user;
    user.username = "ann";
    user.password = "hash";
    user.userRights = rights;
    Bytes userBytes;
    Int(userBytes, 2);
    Text(userBytes, "ann");
    Text(userBytes, "hash");
    // The rights are nested whole, with their own version 6 in front, so the user record and the
    // rights can change version independently.
    userBytes.insert(userBytes.end(), expected.begin(), expected.end());
    EXPECT_EQ(userBytes, Binary(user));
    EXPECT_EQ(user, FromBinary<Tax::LocalUserRec>(BinaryOutArchive(userBytes.begin(), userBytes.end())));
}

// Records with every member away from its default, so a member that one
// form forgets or misplaces shows.
Tax::PreparerRec SomePreparer()
{
    Tax::PreparerRec r;
    r.PreparerID = 10;
    r.FirstName = "Ann";
    r.MiddleInitial = "B";
    r.LastName = "Lee";
    r.FullName = "Ann B Lee";
    // The location has to be above 0. The JSON form reads 0 and -1 back as -1, so a 0 here would
    // fail the round trip.
    r.LocationID = 3;
    r.FirmName = "Lee Tax";
    r.EIN = "12-3456789";
    r.Addr1 = "1 Main St";
    r.Addr2 = "Suite 2";
    r.City = "Springfield";
    r.State = "IL";
    r.Zip = "62701";
    r.ForeignCountry = "CA";
    r.ForeignProvince = "ON";
    r.ForeignPostalCode = "K1A";
    r.Phone1 = "(217)555-0100";
    r.Phone2 = "(217)555-0101";
    r.ForeignPhone = "+1 613";
    r.Fax = "(217)555-0102";
    r.Email = "ann@example.com";
    r.SSN = "123-45-6789";
    r.Efin = "123456";
    r.StateID = "IL99";
    r.NYExclusion = "01";
    r.PTIN = "P12345678";
    r.DesigneePin = "12345";
    r.IRSDiscuss = 1;
    r.CAFNum = "CAF1";
    r.PinOption = "2";
    r.PractitionerPIN = "54321";
    r.BankProduct = "RT";
    r.RBIN = "RB-12345";
    r.Reviewed = true;
    r.HasWaypostID = true;
    r.LoginEmailSent = true;
    return r;
}

Tax::ClientMgrPrefsRec SomeClientMgrPrefs()
{
    Tax::ClientMgrPrefsRec r;
    r.SortColumn = 3;
    // Zero is the value away from the default here: a new record sorts ascending.
    r.SortAscending = 0;
    r.ClientMgrPreview = 0;
    r.ClientMgrMaskSSN = 0;
    r.ClientMgrFirstNameFirst = 0;
    r.ClientMgrAutoRefresh = 0;
    r.ExportColumns = {"Client", "Refund"};
    r.AddColumnHeaders = 1;
    r.SelectedType = "1040";
    r.NonEFSelectedPreparerID = 4;
    r.SelectedEfin = "123456";
    r.PrepPrefsClientMgrColumns = {{1, "Client", 200}, {2, "Notes", 90}};
    return r;
}

// Writes and reads the record in each form and compares whole records, so a member left out by the
// writer or the reader makes them differ.
template <typename R>
void ExpectBothFormsRoundTrip(const R& record)
{
    BinaryOutArchive bytes;
    bytes << record;
    EXPECT_EQ(record, FromBinary<R>(bytes)) << "binary";
    // Only records whose members all travel in the JSON form can pass this check.
    EXPECT_EQ(record, FromJson<R>(Json(record))) << "JSON";
}

TEST(RecordForms, EveryRecordReadsBackAsWrittenInBothForms)
{
    ExpectBothFormsRoundTrip(SomePreparer());
    ExpectBothFormsRoundTrip(Tax::PrepUserRec{"ann", 10});
    ExpectBothFormsRoundTrip(Tax::FirmRec{true, "P-77", true});
    ExpectBothFormsRoundTrip(Tax::FirmLocationRec{4, false, "Lee Tax", "12-3456789", 1, "1 Main", "Apt 2", "Springfield",
                                                  "IL", "62701", "CA", "ON", "K1A", "555", "556", "+1", "557"});
    ExpectBothFormsRoundTrip(Tax::ReturnStatusRec(5, "Filed"));
    ExpectBothFormsRoundTrip(Tax::PayStatusRec(6, "Paid"));
    ExpectBothFormsRoundTrip(Tax::GlobalPrefsRec{7, 8, 9, 10, 11});
    // The master preferences go through the binary form only. Their JSON form leaves out the
    // program password, so the record read back could not equal this one.
    Tax::MasterPrefsRec master;
    master.securityType = 2;
    master.programPassword = "pbkdf2$x";
    // The first and the last of the sixteen flags are among those switched on, so a run of flags
    // that is shifted or cut short is noticed at either end.
    master.No2210Calc = master.W2AutoCalcBox18 = master.MaskPrintedInfo = master.Print8949 = 1;
    // These two are on by default, so they have to be switched off to differ from a new record.
    master.NYAutoCalcUseTax = master.ShowRefundChanged = 0;
    master.NextInvoice = 2000;
    master.InvoiceIncBy = 5;
    master.OpenedBy = "ann";
    master.PriorYearImported = true;
    master.AlwaysSchC = 1;
    master.CountViewLogs = 3;
    BinaryOutArchive masterBytes;
    masterBytes << master;
    EXPECT_EQ(master, FromBinary<Tax::MasterPrefsRec>(masterBytes));
    ExpectBothFormsRoundTrip(Tax::PrepPrefsRec{1, 0, 0, 0, 0, 1, 0, 1, 1, {"CA", "NY"}});
    ExpectBothFormsRoundTrip(SomeClientMgrPrefs());
    ExpectBothFormsRoundTrip(Tax::ApptMgrPrefsRec{"Red", "Blue", "Green", "7:00am", "9:00pm", false});
    ExpectBothFormsRoundTrip(Tax::ClientAttachmentRec{"W-2", "w2.pdf", "pdf"});
    ExpectBothFormsRoundTrip(Tax::PrepAutoCheckoutRec{10, "Online Storage - Client ID 7"});
}

TEST(RecordForms, TheJsonFormSendsNoProgramPassword)
{
    Tax::MasterPrefsRec master;
    master.programPassword = "pbkdf2$secret";
    const Json::Value object = Json(master);
    // A null value also gives an empty text from asString, so this holds whether the member is
    // sent empty or left out.
    EXPECT_EQ("", object["programPassword"].asString());
    EXPECT_EQ(6u, object["version"].asUInt());
}

// Each block spells out the bytes of an older layout and checks two things: the members it held
// arrive in the right place, and those added later get a fixed value.
TEST(RecordForms, OlderVersionsReadTheMembersTheyHeld)
{
    // Master preferences of version 2: invoice numbers as texts, no OpenedBy.
    {
        Bytes b;
        Int(b, 2);
        Int(b, 1);
        Text(b, "pw");
        for (int i = 0; i < 16; ++i) Int(b, 0);
        // The number is read from the text by skipping the leading blank and stopping at the "x",
        // which gives 1000.
        Text(b, " 1000x");
        Text(b, "1");
        const auto r = FromBinary<Tax::MasterPrefsRec>(BinaryOutArchive(b.begin(), b.end()));
        EXPECT_EQ(1000, r.NextInvoice);
        EXPECT_EQ(1, r.InvoiceIncBy);
        EXPECT_EQ("", r.OpenedBy);
        EXPECT_FALSE(r.PriorYearImported);
        EXPECT_EQ(1, r.securityType);
        // The default is 1, so a 0 here shows that the stored value was used.
        EXPECT_EQ(0, r.NYAutoCalcUseTax) << "read as stored";
    }
    // A location of version 1: no IsDefault, EIN, SE or foreign phone, and a
    // trailing e-mail that is dropped.
    {
        Bytes b;
        Int(b, 1);
        Int(b, 3);
        Text(b, "Firm");
        // Eleven texts follow the firm name: five for the address, three empty foreign ones, two
        // phones and the fax. The fax is checked below, because it comes out right only if all the
        // earlier ones were counted correctly.
        for (const char* t : {"A1", "A2", "City", "IL", "62701", "", "", "", "P1", "P2", "F"}) Text(b, t);
        Text(b, "old@example.com");
        const auto r = FromBinary<Tax::FirmLocationRec>(BinaryOutArchive(b.begin(), b.end()));
        EXPECT_EQ(3, r.LocationID);
        // A location from before this member existed counts as the default one.
        EXPECT_TRUE(r.IsDefault);
        EXPECT_EQ(0, r.SE);
        EXPECT_EQ("", r.EIN);
        EXPECT_EQ("F", r.Fax);
        EXPECT_EQ("", r.ForeignPhone);
    }
    // A status of version 1 holds its name only.
    {
        Bytes b;
        Int(b, 1);
        Text(b, "Waiting");
        const auto r = FromBinary<Tax::ReturnStatusRec>(BinaryOutArchive(b.begin(), b.end()));
        // The old form has no ID, so the status gets -1.
        EXPECT_EQ(Tax::ReturnStatusRec(-1, "Waiting"), r);
    }
    // Client-manager preferences of version 1: 31 name/width pairs.
    {
        Bytes b;
        Int(b, 1);
        Int(b, 2);
        Int(b, 0);
        // Places 0 and 8 have a name and a width, and the other 29 have an empty name. A place
        // without a name still takes up its bytes, so the reader must consume it before dropping
        // it.
        for (int i = 0; i < 31; ++i) {
            Text(b, i == 0 ? "Client" : i == 8 ? "Refund" : "");
            Int(b, i == 0 ? 150 : i == 8 ? 70 : 113);
        }
        const auto r = FromBinary<Tax::ClientMgrPrefsRec>(BinaryOutArchive(b.begin(), b.end()));
        // The columns that remain are numbered anew: "Refund" stood in place 8 and gets order 2,
        // not 9.
        EXPECT_EQ((std::vector<Tax::ClientMgrColumnRec>{{1, "Client", 150}, {2, "Refund", 70}}),
                  r.PrepPrefsClientMgrColumns);
        EXPECT_EQ(2, r.SortColumn);
        EXPECT_EQ(0, r.SortAscending);
    }
}

// The layout of the rights changed more than once, so each old form is compared with a complete
// set of expected rights, including those it did not store.
TEST(RecordForms, OlderRightsAndUsersReadAsTheirVersionsHeldThem)
{
    struct Case {
        const char* name;
        Bytes bytes;
        Tax::PrepUserRights expected;
    };
    // The old master information right turns into a full administrator. The bytes hold 0 for
    // OpenReturn, yet the expected record has it on, because being an administrator overrides the
    // single flags.
    Tax::PrepUserRights admin;
    admin.SetAdmin(true);
    // Without that right the stored flags count one by one, so the 0 in second place switches
    // OpenReturn off. ModifyDirectories is off as well, although version 2 had no flag for it.
    Tax::PrepUserRights noMasterInfo;
    noMasterInfo.OpenReturn = false;
    noMasterInfo.ModifyDirectories = false;
    Tax::PrepUserRights version3;
    version3.IsSuperAdmin = true;
    version3.ViewClients = 1;
    version3.EditClientStatus = true;
    // Version 2: IsSuperAdmin, seven rights, EditMasterInfo, InstallUpdates.
    auto v2 = [](bool editMasterInfo) {
        Bytes b;
        Int(b, 2);
        b.push_back(0);
        for (int flag : {1, 0, 1, 1, 1, 1, 1}) b.push_back(static_cast<unsigned char>(flag));
        b.push_back(editMasterInfo ? 1 : 0);
        b.push_back(1);
        return b;
    };
    // Version 3: ViewClients as text and two members since dropped.
    Bytes v3;
    Int(v3, 3);
    v3.push_back(1);
    for (int flag : {1, 1, 1, 1, 1, 1, 1, 1}) v3.push_back(static_cast<unsigned char>(flag));
    // The text "1" takes two bytes with its NUL and becomes the number 1. Reading it as the
    // four-byte number of version 6 would swallow the flags behind it.
    Text(v3, "1");
    v3.push_back(0);  // EditPracticeInformation
    // A dropped member still takes its byte in old data. The reader has to step over it, or each
    // later flag would be taken from the place before its own.
    v3.push_back(1);  // InvitePreparers, dropped
    for (int flag : {1, 1, 0, 0, 0, 0}) v3.push_back(static_cast<unsigned char>(flag));
    v3.push_back(1);  // DeactivatePreps, dropped
    const Case cases[] = {
        {"version 2 with the master information right", v2(true), admin},
        {"version 2 without it", v2(false), noMasterInfo},
        {"version 3", v3, version3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FromBinary<Tax::PrepUserRights>(BinaryOutArchive(c.bytes.begin(), c.bytes.end())));
    }

    // A user of version 1 kept the rights as a text of '0' and '1'.
    Bytes user;
    Int(user, 1);
    Text(user, "bo");
    Text(user, "pw");
    // Each character answers for one right by its position: the 1 leaves the first right on and
    // the 0 switches OpenReturn off. Rights beyond the end of the text keep their defaults.
    Text(user, "10");
    const auto r = FromBinary<Tax::LocalUserRec>(BinaryOutArchive(user.begin(), user.end()));
    Tax::PrepUserRights expected;
    expected.OpenReturn = false;
    EXPECT_EQ("bo", r.username);
    EXPECT_EQ(expected, r.userRights);
    // Position 7 stands for the eight practice rights, 8 for updates.
    Bytes full;
    Int(full, 1);
    Text(full, "bo");
    Text(full, "pw");
    // Positions 0 to 6 are 0, so the return rights go off. Position 7 is 1 and switches on all the
    // practice rights together, and position 8 is 0 for updates.
    Text(full, "000000010");
    const auto practiceRights = FromBinary<Tax::LocalUserRec>(BinaryOutArchive(full.begin(), full.end())).userRights;
    EXPECT_TRUE(practiceRights.EditMasterForms);
    EXPECT_TRUE(practiceRights.ModifyDirectories);
    EXPECT_FALSE(practiceRights.CreateNewReturn);
    EXPECT_FALSE(practiceRights.InstallUpdates);
    // Having the practice rights does not make an administrator here, unlike the master
    // information right of version 2.
    EXPECT_FALSE(practiceRights.IsAdmin);
}

// Input that ends early is no error: the reader takes what is complete and leaves the rest. The
// blocks below cover the places where this needs care.
TEST(RecordForms, ShortAndDamagedBinaryValuesKeepWhatTheyDoNotCover)
{
    // No bytes at all: the default record.
    EXPECT_EQ(Tax::PreparerRec(), FromBinary<Tax::PreparerRec>(BinaryOutArchive()));
    // A text at the very end without its NUL is not read.
    Bytes b;
    Int(b, 12);
    Text(b, "Ann");
    // This byte would begin the middle initial, but no NUL follows it, so the member stays empty
    // instead of becoming "L".
    b.push_back('L');
    const auto cut = FromBinary<Tax::PreparerRec>(BinaryOutArchive(b.begin(), b.end()));
    EXPECT_EQ("Ann", cut.FirstName);
    EXPECT_EQ("", cut.MiddleInitial);
    // The missing location flag leaves a read LocationID standing.
    Bytes noFlag;
    Int(noFlag, 12);
    for (int i = 0; i < 4; ++i) Text(noFlag, "");
    EXPECT_EQ(-1, FromBinary<Tax::PreparerRec>(BinaryOutArchive(noFlag.begin(), noFlag.end())).LocationID);
    // The forms view, not whatever the record held, for missing bytes.
    Bytes prefs;
    Int(prefs, 2);
    BinaryInArchive in{prefs};
    Tax::PrepPrefsRec held;
    // The value differs from both the default and the expected result, so the check shows that the
    // reader assigns 2 rather than leaving the member alone.
    held.InitialReturnView = 1;
    in >> held;
    EXPECT_EQ(2, held.InitialReturnView);
    // A huge list count on a few bytes makes a short list, not a huge one.
    Bytes list;
    // The count claims more than four thousand million elements, although only 13 bytes follow it.
    Int(list, 0xFFFFFFFFu);
    Int(list, 2);  // the first element's version and id
    Int(list, 9);
    Text(list, "Paid");
    BinaryInArchive listIn{list};
    std::vector<Tax::PayStatusRec> statuses;
    Tax::ReadRecordList(listIn, statuses);
    // The list may have no more elements than there are bytes after the four of the count, so
    // damaged data cannot ask for a huge amount of memory. The one complete element fills all 13
    // bytes, and it must still be read.
    EXPECT_LE(statuses.size(), list.size() - 4);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(9, statuses.front().PayStatusID);
    EXPECT_EQ("Paid", statuses.front().Name);
}

TEST(RecordForms, AHigherVersionReadsAsTheCurrentOne)
{
    BinaryOutArchive bytes;
    bytes << Tax::FirmLocationRec{4, false, "Firm", "12", 1, "", "", "", "", "", "", "", "", "", "", "", "F"};
    // The version is stored lowest byte first, so changing the first byte alone turns it into 9.
    // The rest of the bytes keep the current layout.
    bytes[0] = 9;
    const auto r = FromBinary<Tax::FirmLocationRec>(bytes);
    // The fax is the last member, so reading it correctly shows that everything before it was
    // taken in the current layout.
    EXPECT_EQ("F", r.Fax);
    EXPECT_FALSE(r.IsDefault);
}

// The JSON form splits the location into a flag and an ID that may be null. The reader needs both,
// so the two have to be written together.
TEST(RecordForms, APreparerLocationIsSentAsAnOptionalId)
{
    struct Case {
        const char* name;
        int locationId;
        Json::Value sent;
        bool addressInFirmLocation;
        int readBack;
    };
    // Location 0 is the odd case: the flag is sent as true but the ID as null, and it comes back
    // as -1. An ID above 0 returns unchanged, and -1 clears the flag.
    const Case cases[] = {
        {"a location", 3, Json::Value(3), true, 3},
        {"location 0", 0, Json::Value(Json::nullValue), true, -1},
        {"no location", -1, Json::Value(Json::nullValue), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tax::PreparerRec preparer;
        preparer.LocationID = c.locationId;
        const Json::Value object = Json(preparer);
        EXPECT_EQ(c.sent, object["LocationID"]);
        EXPECT_EQ(c.addressInFirmLocation, object["AddressInFirmLocation"].asBool());
        EXPECT_EQ(c.readBack, FromJson<Tax::PreparerRec>(object).LocationID);
    }
    // Without the flag, or with it false, any LocationID reads as none.
    Json::Value absent(Json::objectValue);
    // An ID alone is not enough; the same object gives 5 only once the flag is true.
    absent["LocationID"] = 5;
    EXPECT_EQ(-1, FromJson<Tax::PreparerRec>(absent).LocationID);
    absent["AddressInFirmLocation"] = false;
    EXPECT_EQ(-1, FromJson<Tax::PreparerRec>(absent).LocationID);
    absent["AddressInFirmLocation"] = true;
    EXPECT_EQ(5, FromJson<Tax::PreparerRec>(absent).LocationID);
}

TEST(RecordForms, TheJsonSsnIsEncipheredAndAPlainOneIsTakenAsItStands)
{
    Tax::PreparerRec preparer;
    preparer.SSN = "123-45-6789";
    const Json::Value object = Json(preparer);
    const std::string sent = object["SSN"].asString();
    EXPECT_EQ(std::string::npos, sent.find("123")) << sent;
    Tax::xstring plain;
    // Deciphering with the key directly, and not through the reader, pins the format and the key
    // that the other side has to use.
    ASSERT_TRUE(Tax::DecryptHexText(Tax::CipherKeys::KeyA(), Tax::xstring(sent.c_str()), plain));
    EXPECT_EQ("123-45-6789", std::string(plain));

    Json::Value plainObject(Json::objectValue);
    // The text does not decipher, so the reader keeps it. This lets replies with plain numbers and
    // enciphered ones be read by the same code.
    plainObject["SSN"] = "987-65-4321";
    EXPECT_EQ("987-65-4321", FromJson<Tax::PreparerRec>(plainObject).SSN);
    EXPECT_EQ("123-45-6789", FromJson<Tax::PreparerRec>(object).SSN);
}

// Blanks, tabs and line ends around the names are removed, so later comparisons of names do not
// fail on them. Blanks inside, as in "Ann B Lee", stay.
TEST(RecordForms, PreparerNamesReadWithoutSurroundingBlanks)
{
    Tax::PreparerRec padded;
    padded.FirstName = " Ann\t";
    padded.MiddleInitial = "\r\nB ";
    padded.LastName = "  Lee";
    padded.FullName = "Ann B Lee\n";
    padded.City = " Springfield ";
    BinaryOutArchive bytes;
    bytes << padded;
    // Both forms have to give the same trimmed names, so one loop checks a record from each.
    for (const Tax::PreparerRec& r : {FromBinary<Tax::PreparerRec>(bytes), FromJson<Tax::PreparerRec>(Json(padded))}) {
        EXPECT_EQ("Ann", r.FirstName);
        EXPECT_EQ("B", r.MiddleInitial);
        EXPECT_EQ("Lee", r.LastName);
        EXPECT_EQ("Ann B Lee", r.FullName);
        EXPECT_EQ(" Springfield ", r.City) << "only the names are trimmed";
    }
}

// Absent and wrong are different cases: an absent member is filled in and the read succeeds, while
// a member of the wrong kind makes the whole read fail.
TEST(RecordForms, AbsentJsonMembersReadAsZeroAndWrongKindsFailTheRead)
{
    Json::Value empty(Json::objectValue);
    const auto prefs = FromJson<Tax::ClientMgrPrefsRec>(empty);
    EXPECT_EQ(0, prefs.SortAscending) << "zero, not the default";
    EXPECT_EQ("", prefs.SelectedType);
    // The exception to the zero rule: an absent preparer ID reads as -1, meaning none, because 0
    // would look like an ID.
    EXPECT_EQ(-1, prefs.NonEFSelectedPreparerID);
    EXPECT_TRUE(prefs.PrepPrefsClientMgrColumns.empty());

    Json::Value wrong(Json::objectValue);
    wrong["SortColumn"] = Json::Value(Json::objectValue);
    // The same record is used for all the reads. The good read at the end must match completely,
    // so nothing left over from the failed ones may remain in it.
    Tax::ClientMgrPrefsRec record;
    EXPECT_FALSE(Tax::TryReadJson(wrong, record));
    Json::Value notAList(Json::objectValue);
    // A text where a list is expected must fail the read and not count as an empty list.
    notAList["PrepPrefsClientMgrColumns"] = "Client";
    EXPECT_FALSE(Tax::TryReadJson(notAList, record));
    EXPECT_FALSE(Tax::TryReadJson(Json::Value("text"), record)) << "not an object";
    EXPECT_TRUE(Tax::TryReadJson(Json(SomeClientMgrPrefs()), record));
    EXPECT_EQ(SomeClientMgrPrefs(), record);

    // A byte member keeps the low eight bits.
    Json::Value location(Json::objectValue);
    // 257 is 0x101, so keeping only the low eight bits gives 1.
    location["SE"] = 257;
    EXPECT_EQ(1, FromJson<Tax::FirmLocationRec>(location).SE);
}

// In memory the rights are a member of the security record, but in JSON their members stand
// directly beside PreparerID and Active.
TEST(RecordForms, ASecurityRecordIsOneFlatObject)
{
    Tax::PreparerSecurityRec security;
    security.PreparerID = 7;
    security.Active = false;
    security.rights.EditMasterForms = true;
    const Json::Value object = Json(security);
    EXPECT_EQ(7, object["PreparerID"].asInt());
    EXPECT_FALSE(object["Active"].asBool());
    // The version belongs to the rights, which have no object of their own to keep it in.
    EXPECT_EQ(6u, object["version"].asUInt());
    EXPECT_TRUE(object["EditMasterForms"].asBool());
    EXPECT_FALSE(object.isMember("rights"));
    EXPECT_EQ(security, FromJson<Tax::PreparerSecurityRec>(object));

    // Without "version" the reply is read as version 6; missing rights are
    // false.
    Json::Value reply(Json::objectValue);
    reply["PreparerID"] = 8;
    reply["Active"] = true;
    reply["IsAdmin"] = true;
    reply["EditMasterForms"] = true;
    // The administrator flag of a reply is taken by itself: CreateNewReturn stays false because it
    // was not sent, although IsAdmin is true.
    const auto read = FromJson<Tax::PreparerSecurityRec>(reply);
    EXPECT_TRUE(read.rights.IsAdmin);
    EXPECT_TRUE(read.rights.EditMasterForms);
    EXPECT_FALSE(read.rights.CreateNewReturn);
}

}  // namespace
