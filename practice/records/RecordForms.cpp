/*
 * Stores the practice's records as a positional binary stream or as a JSON object with named
 * members, and reads both back. A stream operator writes or reads the record's version, wraps the
 * archive in one of four small adapters and passes it to the record's visit function, which hands
 * over the members one after another. In the binary form the order of those calls is the format
 * itself, so a member can be added only behind a version check. Local users and preparer security
 * are handled by hand and pass their rights on to the operators of the rights record.
 */
#include "practice/records/RecordForms.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/serial/NameValuePair.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

namespace {

// One visit of a record's members serves all four forms. Each archive takes
// a member by name; readers answer whether the value was there, writers
// always true. OptionalId and Enciphered differ only in JSON.

struct BinaryWriter {
    // The visits test these two constants with if constexpr, so a branch that does not fit an
    // adapter is never compiled for it.
    static constexpr bool kReading = false;
    static constexpr bool kJson = false;
    BinaryOutArchive& out;

    // The names are ignored: a binary value is known only by its position, so swapping two calls
    // in a visit makes stored records unreadable.
    bool Int(const char*, const int& value) { out.saveInt(value); return true; }
    bool Bool(const char*, const bool& value) { out.saveBool(value); return true; }
    bool Byte(const char*, const std::uint8_t& value) { out.saveByte(value); return true; }
    bool Text(const char*, const std::string& value) { out.saveString(value); return true; }
    // The number goes out as it is, so 0 and -1 stay distinct here, whereas the JSON form turns
    // both into null.
    bool OptionalId(const char* name, const int& value) { return Int(name, value); }
    bool Enciphered(const char* name, const std::string& value) { return Text(name, value); }
    bool Texts(const char*, const std::vector<std::string>& list)
    {
        // The count goes first because the reader sizes its list from it before it takes the
        // texts.
        out.saveUInt(static_cast<std::uint32_t>(list.size()));
        for (const std::string& text : list) out.saveString(text);
        return true;
    }
    template <typename R>
    bool Records(const char*, const std::vector<R>& list)
    {
        WriteRecordList(out, list);
        return true;
    }
};

// The answers matter only where a visit tests them, as for the old number texts; elsewhere a visit
// simply goes on to its next member.
struct BinaryReader {
    static constexpr bool kReading = true;
    static constexpr bool kJson = false;
    BinaryInArchive& in;

    bool Int(const char*, int& value) { return in.readInt(value); }
    bool Bool(const char*, bool& value) { return in.readBool(value); }
    bool Byte(const char*, std::uint8_t& value) { return in.readByte(value); }
    bool Text(const char*, std::string& value) { return in.loadString(value); }
    bool OptionalId(const char* name, int& value) { return Int(name, value); }
    bool Enciphered(const char* name, std::string& value) { return Text(name, value); }
    bool Texts(const char*, std::vector<std::string>& list)
    {
        std::uint32_t count = 0;
        // Without a count the list keeps what it held, unlike the JSON reader, which empties it
        // first.
        if (!ReadListCount(in, count)) return false;
        // The list has its full length before any text is read and keeps it even if the data ends
        // early: a count of 3 gives three entries whatever follows.
        list.resize(count);
        for (std::string& text : list) in.loadString(text);
        return true;
    }
    template <typename R>
    bool Records(const char*, std::vector<R>& list)
    {
        ReadRecordList(in, list);
        return true;
    }
};

// Members are set by name in an object that may already hold others, which lets a record and its
// rights share one object.
struct JsonWriter {
    static constexpr bool kReading = false;
    static constexpr bool kJson = true;
    Json::Value& object;

    bool Int(const char* name, const int& value) { object[name] = Json::Int(value); return true; }
    bool Bool(const char* name, const bool& value) { object[name] = value; return true; }
    // Written as an unsigned number, so 200 stays 200 and is not taken for a character.
    bool Byte(const char* name, const std::uint8_t& value) { object[name] = Json::UInt(value); return true; }
    bool Text(const char* name, const std::string& value) { object[name] = value; return true; }
    bool OptionalId(const char* name, const int& value) { WriteOptionalId(object, name, value); return true; }
    bool Enciphered(const char* name, const std::string& value)
    {
        WriteEncipheredText(object, name, value);
        return true;
    }
    bool Texts(const char* name, const std::vector<std::string>& list)
    {
        // Made an array from the start, so an empty list is written as an empty array and not as
        // null.
        Json::Value array(Json::arrayValue);
        for (const std::string& text : list) array.append(text);
        object[name] = array;
        return true;
    }
    template <typename R>
    bool Records(const char* name, const std::vector<R>& list)
    {
        object[name] = JsonRecordList(list);
        return true;
    }
};

// An absent or null member reads as the zero of its kind; a member of
// another kind converts as JsonCpp converts it or throws its error.
struct JsonReader {
    static constexpr bool kReading = true;
    static constexpr bool kJson = true;
    // Const on purpose: looking up an absent name in a const value gives null, while the non-const
    // lookup would add the member to the caller's object.
    const Json::Value& object;

    bool Int(const char* name, int& value) { value = object[name].asInt(); return true; }
    bool Bool(const char* name, bool& value) { value = object[name].asBool(); return true; }
    bool Byte(const char* name, std::uint8_t& value)
    {
        // Keeps only the low eight bits: 257 reads as 1 and -1 as 255.
        value = static_cast<std::uint8_t>(object[name].asInt() & 0xFF);
        return true;
    }
    bool Text(const char* name, std::string& value) { value = object[name].asString(); return true; }
    bool OptionalId(const char* name, int& value) { value = ReadOptionalId(object, name); return true; }
    bool Enciphered(const char* name, std::string& value) { value = ReadEncipheredText(object, name); return true; }
    bool Texts(const char* name, std::vector<std::string>& list)
    {
        // Cleared before the lookup, so an absent member gives an empty list and any defaults the
        // record started with are gone.
        list.clear();
        for (const Json::Value& element : Elements(object[name])) list.push_back(element.asString());
        return true;
    }
    template <typename R>
    bool Records(const char* name, std::vector<R>& list)
    {
        list.clear();
        for (const Json::Value& element : Elements(object[name])) {
            // The record operators take a non-const value, so each element is copied first. The
            // new record is already in the list when it is read, so an error thrown midway leaves
            // it there partly filled.
            Json::Value copy = element;
            copy >> list.emplace_back();
        }
        return true;
    }

private:
    static const Json::Value& Elements(const Json::Value& member)
    {
        // Static because a reference to it is returned and must outlive the call.
        static const Json::Value kEmpty(Json::arrayValue);
        if (member.isNull()) return kEmpty;
        // JsonCpp would walk an object's values like elements and treat a number as empty, so any
        // kind but an array is refused here.
        if (!member.isArray()) throw Json::LogicError("Value is not an array.");
        return member;
    }
};

// Base-10 like the C library: leading blanks and a sign allowed, stops at
// the first other character, no digits give 0; out-of-range values clamp.
int ParseDecimal(const std::string& text)
{
    errno = 0;
    // The wider type lets an out-of-range number be seen before it is narrowed: "3000000000"
    // arrives whole and becomes 2147483647. Text too large even for this type comes back as the
    // type's own limit and clamps the same way.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The version a reader goes by: the class version for 0 or none.
template <typename R>
unsigned int ReadVersion(BinaryInArchive& in)
{
    // A version above the class version is passed on unchanged; every "at least" check then
    // succeeds, and members that version added are not read.
    std::uint32_t version = 0;
    in.readUInt(version);
    return version == 0 ? R::kClassVersion : version;
}

// The JSON counterpart, chosen by argument type. A negative number or a text as the version makes
// JsonCpp throw, before any member of the record has been touched.
template <typename R>
unsigned int ReadVersion(const Json::Value& object)
{
    const Json::Value& member = object[kRecordVersionName];
    const unsigned int version = member.isNull() ? 0 : member.asUInt();
    return version == 0 ? R::kClassVersion : version;
}

// Preparers are looked up by exact comparison with FullName, so a stray blank at either end would
// keep a name from being found. Blanks inside a name stay.
void TrimNames(PreparerRec& r)
{
    for (std::string* name : {&r.FirstName, &r.MiddleInitial, &r.LastName, &r.FullName}) StrTrim(*name, " \t\r\n");
}

// The address and phones a preparer and a firm location both hold, in the
// same order.
template <typename A, typename R>
void VisitAddress(A& a, R& r)
{
    // Both records depend on this order in their binary form, so a change here changes the stored
    // form of preparers and firm locations alike.
    a.Text("Addr1", r.Addr1);
    a.Text("Addr2", r.Addr2);
    a.Text("City", r.City);
    a.Text("State", r.State);
    a.Text("Zip", r.Zip);
    a.Text("ForeignCountry", r.ForeignCountry);
    a.Text("ForeignProvince", r.ForeignProvince);
    a.Text("ForeignPostalCode", r.ForeignPostalCode);
    a.Text("Phone1", r.Phone1);
    a.Text("Phone2", r.Phone2);
}

// R is the const record when writing and the plain one when reading, which lets one body serve
// both. The version v is the stored one when reading and the class version when writing.
template <typename A, typename R>
void VisitPreparer(A& a, R& r, unsigned int v)
{
    a.Text("FirstName", r.FirstName);
    a.Text("MiddleInitial", r.MiddleInitial);
    a.Text("LastName", r.LastName);
    a.Text("FullName", r.FullName);
    // Not a member: whether LocationID names a location. It starts true so
    // a missing byte leaves the binary LocationID as read.
    bool addressInFirmLocation = r.LocationID != -1;
    // The value just derived describes the record being read into, not the stored one, so it must
    // not count.
    if constexpr (A::kReading) addressInFirmLocation = true;
    a.Bool("AddressInFirmLocation", addressInFirmLocation);
    a.Text("FirmName", r.FirmName);
    // A record of version 11 has no EIN at this place; reading one anyway would take the
    // LocationID bytes for it. A member skipped this way keeps the value the record had, so
    // defaults appear only when reading into a fresh record.
    if (v >= 12) a.Text("EIN", r.EIN);
    a.OptionalId("LocationID", r.LocationID);
    // Has to follow the LocationID, which would otherwise overwrite the -1. In JSON an absent flag
    // reads as false, so an object with LocationID 5 and no flag ends up with -1.
    if constexpr (A::kReading)
        if (!addressInFirmLocation) r.LocationID = -1;
    VisitAddress(a, r);
    a.Text("ForeignPhone", r.ForeignPhone);
    a.Text("Fax", r.Fax);
    a.Text("Email", r.Email);
    a.Enciphered("SSN", r.SSN);
    a.Text("Efin", r.Efin);
    a.Text("StateID", r.StateID);
    a.Text("PTIN", r.PTIN);
    a.Text("DesigneePin", r.DesigneePin);
    a.Int("IRSDiscuss", r.IRSDiscuss);
    a.Int("PreparerID", r.PreparerID);
    a.Text("PractitionerPIN", r.PractitionerPIN);
    a.Text("RBIN", r.RBIN);
    a.Text("CAFNum", r.CAFNum);
    a.Text("NYExclusion", r.NYExclusion);
    a.Bool("HasWaypostID", r.HasWaypostID);
    a.Bool("LoginEmailSent", r.LoginEmailSent);
    a.Text("PinOption", r.PinOption);
    a.Text("BankProduct", r.BankProduct);
    if (v >= 11) a.Bool("Reviewed", r.Reviewed);
    if constexpr (A::kReading) TrimNames(r);
}

template <typename A, typename R>
void VisitPrepUser(A& a, R& r, unsigned int)
{
    a.Text("userLoginID", r.userLoginID);
    a.Int("defaultPrepKey", r.defaultPrepKey);
}

template <typename A, typename R>
void VisitFirm(A& a, R& r, unsigned int v)
{
    a.Text("PracticeID", r.PracticeID);
    a.Bool("IsOnline", r.IsOnline);
    if (v >= 2) a.Bool("CanMigrate", r.CanMigrate);
}

template <typename A, typename R>
void VisitFirmLocation(A& a, R& r, unsigned int v)
{
    a.Int("LocationID", r.LocationID);
    // Version 1 has neither this flag nor the EIN and SE below, so its FirmName comes right after
    // the LocationID and the address right after that.
    if (v >= 3) a.Bool("IsDefault", r.IsDefault);
    a.Text("FirmName", r.FirmName);
    if (v >= 2) {
        a.Text("EIN", r.EIN);
        a.Byte("SE", r.SE);
    }
    VisitAddress(a, r);
    if (v >= 4) a.Text("ForeignPhone", r.ForeignPhone);
    a.Text("Fax", r.Fax);
    if constexpr (A::kReading) {
        // Versions before 2 kept an e-mail address here; it is dropped.
        std::string email;
        // The text must still be read in the binary form, or whatever follows this record in the
        // stream would start in the wrong place.
        if (v < 2) a.Text("Email", email);
    }
}

// The status records differ only in their id member, so the caller passes that member and its JSON
// name. The -1 is compiled for readers only, since a writer's id is const and could not be
// assigned.
template <typename A, typename R, typename Id>
void VisitStatus(A& a, R& r, Id& id, const char* idName, unsigned int v)
{
    if (v >= 2)
        a.Int(idName, id);
    else if constexpr (A::kReading)
        id = -1;
    a.Text("Name", r.Name);
}

// The counters were added over several versions. A version 3 record, for example, fills the first
// four and leaves nextFirmLocationID alone, which is 1 in a new record.
template <typename A, typename R>
void VisitGlobalPrefs(A& a, R& r, unsigned int v)
{
    a.Int("nextPrepKey", r.nextPrepKey);
    if (v >= 2) a.Int("nextApptID", r.nextApptID);
    if (v >= 3) {
        a.Int("nextReturnStatusID", r.nextReturnStatusID);
        a.Int("nextPayStatusID", r.nextPayStatusID);
    }
    if (v >= 4) a.Int("nextFirmLocationID", r.nextFirmLocationID);
}

// Before version 3 the invoice numbers were decimal texts.
template <typename A>
void VisitInvoiceNumber(A& a, const char* name, auto& number, unsigned int v)
{
    // Writers use the current version and so never produce the text form; only readers need to
    // know it.
    if constexpr (A::kReading) {
        if (v < 3) {
            std::string text;
            // In the binary form a missing text leaves the number as it was. The JSON reader
            // always answers true, so an absent member there becomes an empty text and gives 0.
            if (a.Text(name, text)) number = ParseDecimal(text);
            return;
        }
    }
    a.Int(name, number);
}

template <typename A, typename R>
void VisitMasterPrefs(A& a, R& r, unsigned int v)
{
    a.Int("securityType", r.securityType);
    // The other branch serves both binary directions and JSON reading. Reading JSON therefore
    // replaces the record's password with the text in the object, and the local one does not
    // survive a round trip through JSON.
    if constexpr (A::kJson && !A::kReading) {
        // The program password never leaves this computer.
        a.Text("programPassword", std::string());
    } else {
        a.Text("programPassword", r.programPassword);
    }
    a.Int("No2210Calc", r.No2210Calc);
    a.Int("NoStateCalc", r.NoStateCalc);
    a.Int("W2AutoCalc", r.W2AutoCalc);
    a.Int("W2AutoCalcBox16", r.W2AutoCalcBox16);
    a.Int("W2AutoCalcBox18", r.W2AutoCalcBox18);
    a.Int("NYAutoCalcUseTax", r.NYAutoCalcUseTax);
    a.Int("Print1040", r.Print1040);
    a.Int("StateLongFormPrint", r.StateLongFormPrint);
    a.Int("PrintPrepName", r.PrintPrepName);
    a.Int("PrintPrepDate", r.PrintPrepDate);
    a.Int("PrintSchB", r.PrintSchB);
    a.Int("NoPrintK1P2", r.NoPrintK1P2);
    a.Int("MaskPrintedInfo", r.MaskPrintedInfo);
    a.Int("ShowRefundChanged", r.ShowRefundChanged);
    a.Int("AssignInvoiceNumber", r.AssignInvoiceNumber);
    a.Int("Print8949", r.Print8949);
    VisitInvoiceNumber(a, "NextInvoice", r.NextInvoice, v);
    VisitInvoiceNumber(a, "InvoiceIncBy", r.InvoiceIncBy, v);
    // Versions 2 and 3 did not hold this member: a version 3 record ends with InvoiceIncBy, while
    // version 1 and versions from 4 on continue with it.
    if (v < 2 || v >= 4) a.Text("OpenedBy", r.OpenedBy);
    if (v >= 4) a.Bool("PriorYearImported", r.PriorYearImported);
    if (v >= 5) a.Int("AlwaysSchC", r.AlwaysSchC);
    if (v >= 6) a.Int("CountViewLogs", r.CountViewLogs);
}

template <typename A, typename R>
void VisitPrepPrefs(A& a, R& r, unsigned int v)
{
    // An absent JSON member needs no such care: it reads as 0, which also means the forms view.
    if constexpr (A::kReading && !A::kJson) {
        // Missing bytes give the forms view, whatever the record held.
        int initialView = 2;
        a.Int("InitialReturnView", initialView);
        r.InitialReturnView = initialView;
    } else {
        a.Int("InitialReturnView", r.InitialReturnView);
    }
    a.Int("RefundOweIndicator", r.RefundOweIndicator);
    a.Int("ShowQRDOffer", r.ShowQRDOffer);
    if (v >= 2) a.Int("ShowIAOffer", r.ShowIAOffer);
    a.Int("ShowTips", r.ShowTips);
    a.Int("PrintOffsetCoverSheet", r.PrintOffsetCoverSheet);
    a.Int("CenterPrepCoverSheet", r.CenterPrepCoverSheet);
    a.Int("ImportClientNotes", r.ImportClientNotes);
    a.Int("StateAutoAttach", r.StateAutoAttach);
    a.Texts("AutoAttachStates", r.AutoAttachStates);
}

// The version is the column's own, not that of the preferences around it. A version 1 column has
// no order, so it stays 0 in a new record.
template <typename A, typename R>
void VisitColumn(A& a, R& r, unsigned int v)
{
    a.Text("Name", r.Name);
    a.Int("Width", r.Width);
    if (v >= 2) a.Int("ColumnOrder", r.ColumnOrder);
}

// Before version 2 the binary form held one name and width per column
// table entry; the named ones become the columns, numbered in order.
void ReadOldColumns(BinaryInArchive& in, ClientMgrPrefsRec& r)
{
    // A new preferences record already holds the default columns, and the old ones would be added
    // behind them.
    r.PrepPrefsClientMgrColumns.clear();
    // All pairs are read, unnamed ones too, because the members after them start only behind the
    // last pair.
    for (int i = 0; i < ClientMgrPrefsRec::kOldColumnPairs; ++i) {
        ClientMgrColumnRec column;
        in.loadString(column.Name);
        in.readInt(column.Width);
        // Tested only after the width has been read, so that skipping an entry does not shift the
        // next one.
        if (column.Name.empty()) continue;
        // Numbers follow the kept columns, not the table: if only entries 1, 4 and 9 are named,
        // they get 1, 2 and 3.
        column.ColumnOrder = static_cast<int>(r.PrepPrefsClientMgrColumns.size()) + 1;
        r.PrepPrefsClientMgrColumns.push_back(column);
    }
}

template <typename A, typename R>
void VisitClientMgrPrefs(A& a, R& r, unsigned int v)
{
    a.Int("SortColumn", r.SortColumn);
    a.Int("SortAscending", r.SortAscending);
    // JSON has no older column form: its list is read whatever the version.
    if constexpr (A::kReading && !A::kJson) {
        // Only the binary reader has the member "in", so this test must stay inside the if
        // constexpr.
        if (v < 2)
            ReadOldColumns(a.in, r);
        else
            a.Records("PrepPrefsClientMgrColumns", r.PrepPrefsClientMgrColumns);
    } else {
        a.Records("PrepPrefsClientMgrColumns", r.PrepPrefsClientMgrColumns);
    }
    if (v >= 3) {
        a.Int("ClientMgrPreview", r.ClientMgrPreview);
        a.Int("ClientMgrMaskSSN", r.ClientMgrMaskSSN);
        a.Int("ClientMgrFirstNameFirst", r.ClientMgrFirstNameFirst);
        a.Int("ClientMgrAutoRefresh", r.ClientMgrAutoRefresh);
    }
    if (v >= 4) {
        a.Int("AddColumnHeaders", r.AddColumnHeaders);
        a.Text("SelectedType", r.SelectedType);
        // No filter is null in JSON and comes back as -1; the binary form stores the -1 itself.
        a.OptionalId("NonEFSelectedPreparerID", r.NonEFSelectedPreparerID);
    }
    if (v >= 6) a.Text("SelectedEfin", r.SelectedEfin);
    if constexpr (!A::kJson) {
        // A member of the binary form only: written as 1, ignored on reading.
        int reserved = 1;
        // It stands between SelectedEfin and ExportColumns, so leaving it out would make the
        // reader take its bytes for the start of the export list.
        if (v >= 4) a.Int("reserved", reserved);
    }
    if (v >= 5) a.Texts("ExportColumns", r.ExportColumns);
}

template <typename A, typename R>
void VisitApptMgrPrefs(A& a, R& r, unsigned int v)
{
    a.Text("apptColor", r.apptColor);
    a.Text("birthdayColor", r.birthdayColor);
    a.Text("genEventColor", r.genEventColor);
    a.Text("startTime", r.startTime);
    a.Text("endTime", r.endTime);
    // Version 1 lacks this setting, so reminders stay on in a new record.
    if (v >= 2) a.Bool("showReminders", r.showReminders);
}

template <typename A, typename R>
void VisitAttachment(A& a, R& r, unsigned int)
{
    a.Text("Name", r.Name);
    a.Text("FileName", r.FileName);
    a.Text("Extension", r.Extension);
}

template <typename A, typename R>
void VisitAutoCheckout(A& a, R& r, unsigned int)
{
    a.Int("PrepID", r.PrepID);
    a.Text("ClientID", r.ClientID);
}

// Rights of versions before 6 held other members; those of 1 and 2 had one
// "EditMasterInfo" flag that made the user an administrator.
template <typename A, typename R>
void VisitRights(A& a, R& r, unsigned int v)
{
    // Starts as false so that the flag counts as not set if the data ends before it.
    bool editMasterInfo = false;
    bool discarded = false;
    if (v >= 2) a.Bool("IsSuperAdmin", r.IsSuperAdmin);
    if (v >= 5) a.Bool("IsAdmin", r.IsAdmin);
    a.Bool("CreateNewReturn", r.CreateNewReturn);
    a.Bool("OpenReturn", r.OpenReturn);
    a.Bool("DeleteReturn", r.DeleteReturn);
    a.Bool("PrintClient", r.PrintClient);
    a.Bool("ImportClient", r.ImportClient);
    a.Bool("ExportClient", r.ExportClient);
    a.Bool("EfileOnlineBackup", r.EfileOnlineBackup);
    // The old flag lies between EfileOnlineBackup and InstallUpdates and has to be read at exactly
    // this point; what it means is applied at the end.
    if constexpr (A::kReading)
        if (v <= 2) a.Bool("EditMasterInfo", editMasterInfo);
    a.Bool("InstallUpdates", r.InstallUpdates);
    if (v >= 4) {
        a.Int("ViewClients", r.ViewClients);
    } else if constexpr (A::kReading) {
        std::string text;
        // Version 3 stored the number as a text, so "2" becomes 2. Versions 1 and 2 stored nothing
        // here, so the version is tested before the text is read.
        if (v == 3 && a.Text("ViewClients", text)) r.ViewClients = ParseDecimal(text);
    }
    if (v >= 3) a.Bool("EditPracticeInformation", r.EditPracticeInformation);
    // Versions 3 and 4 held two more flags, this one and DeactivatePreps below. They are read into
    // a throwaway variable just to move past them.
    if constexpr (A::kReading)
        if (v == 3 || v == 4) a.Bool("InvitePreparers", discarded);
    if (v >= 3) {
        a.Bool("EditClientStatus", r.EditClientStatus);
        a.Bool("ModifyDirectories", r.ModifyDirectories);
        a.Bool("ChangeGeneralFiling", r.ChangeGeneralFiling);
        a.Bool("ChangeMisc", r.ChangeMisc);
        a.Bool("ChangeCalc", r.ChangeCalc);
        a.Bool("EditPrepInfo", r.EditPrepInfo);
    }
    if constexpr (A::kReading)
        if (v == 3 || v == 4) a.Bool("DeactivatePreps", discarded);
    if (v >= 6) a.Bool("EditMasterForms", r.EditMasterForms);
    if constexpr (A::kReading) {
        if (v <= 2) {
            r.SetAdmin(editMasterInfo);
            // Set after SetAdmin, so the old flag alone decides this right whatever SetAdmin gave
            // it. These versions stored no value of their own for it.
            r.ModifyDirectories = editMasterInfo;
        }
    }
}

// The four entry points of one record: version first, then its visit.
#define TAX_RECORD_FORMS(Record, Visit)                                  \
    BinaryOutArchive& operator<<(BinaryOutArchive& out, const Record& r) \
    {                                                                    \
        out.saveUInt(Record::kClassVersion);                             \
        BinaryWriter a{out};                                             \
        Visit(a, r, Record::kClassVersion);                              \
        return out;                                                      \
    }                                                                    \
    BinaryInArchive& operator>>(BinaryInArchive& in, Record& r)          \
    {                                                                    \
        const unsigned int v = ReadVersion<Record>(in);                  \
        BinaryReader a{in};                                              \
        Visit(a, r, v);                                                  \
        return in;                                                       \
    }                                                                    \
    Json::Value& operator<<(Json::Value& object, const Record& r)        \
    {                                                                    \
        object[kRecordVersionName] = Json::UInt(Record::kClassVersion);  \
        JsonWriter a{object};                                            \
        Visit(a, r, Record::kClassVersion);                              \
        return object;                                                   \
    }                                                                    \
    Json::Value& operator>>(Json::Value& object, Record& r)              \
    {                                                                    \
        const Json::Value& source = object;                              \
        const unsigned int v = ReadVersion<Record>(source);              \
        JsonReader a{source};                                            \
        Visit(a, r, v);                                                  \
        return object;                                                   \
    }

// The macro calls a visit with three arguments, so this wrapper supplies the id member and its
// name.
template <typename A, typename R>
void VisitReturnStatus(A& a, R& r, unsigned int v)
{
    VisitStatus(a, r, r.ReturnStatusID, "ReturnStatusID", v);
}

template <typename A, typename R>
void VisitPayStatus(A& a, R& r, unsigned int v)
{
    VisitStatus(a, r, r.PayStatusID, "PayStatusID", v);
}

}  // namespace

// These lines stand outside the unnamed namespace so that other sources can link to the operators.
// A new member needs a higher kClassVersion in its record and a check for that version in the
// visit, because the writers always store the class version.
TAX_RECORD_FORMS(PreparerRec, VisitPreparer)
TAX_RECORD_FORMS(PrepUserRec, VisitPrepUser)
TAX_RECORD_FORMS(FirmRec, VisitFirm)
TAX_RECORD_FORMS(FirmLocationRec, VisitFirmLocation)
TAX_RECORD_FORMS(ReturnStatusRec, VisitReturnStatus)
TAX_RECORD_FORMS(PayStatusRec, VisitPayStatus)
TAX_RECORD_FORMS(GlobalPrefsRec, VisitGlobalPrefs)
TAX_RECORD_FORMS(MasterPrefsRec, VisitMasterPrefs)
TAX_RECORD_FORMS(PrepPrefsRec, VisitPrepPrefs)
TAX_RECORD_FORMS(ClientMgrColumnRec, VisitColumn)
TAX_RECORD_FORMS(ClientMgrPrefsRec, VisitClientMgrPrefs)
TAX_RECORD_FORMS(ApptMgrPrefsRec, VisitApptMgrPrefs)
TAX_RECORD_FORMS(ClientAttachmentRec, VisitAttachment)
TAX_RECORD_FORMS(PrepAutoCheckoutRec, VisitAutoCheckout)
TAX_RECORD_FORMS(PrepUserRights, VisitRights)

#undef TAX_RECORD_FORMS

BinaryOutArchive& operator<<(BinaryOutArchive& out, const LocalUserRec& r)
{
    // Two versions end up in the stream, this one for the user and another that the rights write
    // for themselves, so either record can change without the other.
    out.saveUInt(LocalUserRec::kClassVersion);
    out.saveString(r.username);
    out.saveString(r.password);
    out << r.userRights;
    return out;
}

BinaryInArchive& operator>>(BinaryInArchive& in, LocalUserRec& r)
{
    const unsigned int v = ReadVersion<LocalUserRec>(in);
    in.loadString(r.username);
    in.loadString(r.password);
    if (v >= 2) {
        in >> r.userRights;
        return in;
    }
    // Version 1 kept the rights as a text of '0' and '1', one per position;
    // position 7 stood for all eight practice rights.
    std::string flags;
    // Reset first, so rights the record held before do not survive when the text is missing or
    // short.
    r.userRights = PrepUserRights();
    if (!in.loadString(flags)) return in;
    PrepUserRights& rights = r.userRights;
    // The order is that of the stored positions 0 to 6 and must not follow a reordering of the
    // rights record.
    bool* const byPosition[] = {&rights.CreateNewReturn, &rights.OpenReturn,   &rights.DeleteReturn,
                                &rights.PrintClient,     &rights.ImportClient, &rights.ExportClient,
                                &rights.EfileOnlineBackup};
    // A shorter text leaves the remaining rights at their defaults, and characters after position
    // 8 are ignored. "110000011" turns on CreateNewReturn, OpenReturn, the practice rights and
    // InstallUpdates.
    for (std::size_t i = 0; i < flags.size() && i <= 8; ++i) {
        // Any character other than '1' turns the right off.
        const bool on = flags[i] == '1';
        if (i < std::size(byPosition)) {
            *byPosition[i] = on;
        } else if (i == 7) {
            rights.EditPracticeInformation = rights.EditClientStatus = rights.ModifyDirectories =
                rights.ChangeGeneralFiling = rights.ChangeMisc = rights.ChangeCalc = rights.EditPrepInfo =
                    rights.EditMasterForms = on;
        } else {
            rights.InstallUpdates = on;
        }
    }
    return in;
}

// The rights go into the same object, not a nested one, and the version stored there is theirs. A
// right named PreparerID or Active would overwrite the members set here.
Json::Value& operator<<(Json::Value& object, const PreparerSecurityRec& r)
{
    object["PreparerID"] = Json::Int(r.PreparerID);
    object["Active"] = r.Active;
    object << r.rights;
    return object;
}

// An absent PreparerID reads as 0, not -1, since it is not treated as an optional id.
Json::Value& operator>>(Json::Value& object, PreparerSecurityRec& r)
{
    // Lookups go through a const view so that absent names are not added to the object; the rights
    // operator itself needs the non-const one.
    const Json::Value& source = object;
    r.PreparerID = source["PreparerID"].asInt();
    r.Active = source["Active"].asBool();
    object >> r.rights;
    return object;
}

bool ReadListCount(BinaryInArchive& in, std::uint32_t& count)
{
    if (!in.readUInt(count)) return false;
    // An element is taken to fill at least one byte, so a larger count cannot be true: 4000000000
    // with 20 bytes left becomes 20. This keeps a damaged count from making the caller allocate a
    // huge list.
    if (count > in.Remaining()) count = static_cast<std::uint32_t>(in.Remaining());
    return true;
}

void WriteOptionalId(Json::Value& object, const char* name, int id)
{
    // Both 0 and negative ids are written as null. Both arms are spelled out as Json::Value
    // because the two sides of the conditional need a common type.
    object[name] = id > 0 ? Json::Value(Json::Int(id)) : Json::Value(Json::nullValue);
}

int ReadOptionalId(const Json::Value& object, const char* name)
{
    const Json::Value& member = object[name];
    // Only null or an absent member means none; a stored 0 or negative number is returned as it
    // is.
    return member.isNull() ? -1 : member.asInt();
}

void WriteEncipheredText(Json::Value& object, const char* name, const std::string& text)
{
    xstring cipher;
    // When enciphering fails the object is left as it was, and the plain text is not written in
    // its place. The text is passed as a C string, so anything after a zero character is dropped.
    if (EncryptTextUpper(CipherKeys::KeyA(), xstring(text.c_str()), cipher)) object[name] = std::string(cipher);
}

std::string ReadEncipheredText(const Json::Value& object, const char* name)
{
    const std::string text = object[name].asString();
    xstring plain;
    // Uses the same key as the writer. Text that does not decipher is returned as stored, so a
    // value kept in plain form still reads.
    if (DecryptHexText(CipherKeys::KeyA(), xstring(text.c_str()), plain)) return plain;
    return text;
}

}  // namespace Tax
