/*
 * Turns the open return's identifying fields into a map of page texts, checks what the page posts,
 * and writes the result back. A load call fills the map with values, the practice's lists and the
 * product type; dataFrameDocument hands it to the page, acceptPosted replaces it with a checked
 * form, and saveUserData writes it to the return. Loading must come before acceptPosted, which
 * reads the product type and the permitted ids from the same map. The tables at the top decide
 * which names belong to a return type and what an input may hold. Checks answer with the refusal
 * text, or none for a pass.
 */
#include "clientmgr/edit/ClientEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <json/json.h>

#include "forms/validation/FieldValidation.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/DataFrame.h"
#include "modules/interface/ModuleConstants.h"

namespace ClientEdit {

namespace {

using Names = std::vector<std::string>;

// The names, unit number, address, contact and practice fields of each type.
const Names& FieldsOf(int returnType)
{
    // Each list is joined once, on the first call, and handed out by reference after that. The
    // order counts: acceptPosted checks the inputs in it and stops at the first refusal.
    static const Names address = {"ClientStreet",  "ClientCity",     "ClientState",     "ClientZipCode",
                                  "ClientCountry", "ClientProvince", "ClientForeignZip"};
    static const Names ownContact = {"ClientPhone", "ClientPhone2", "ClientFax", "ClientEmail"};
    static const Names businessContact = {"ContactTitle", "ContactFName",  "ContactMName", "ContactLName",
                                          "ContactPhone", "ContactPhone2", "ContactFax",   "ContactEmail"};
    static const Names practice = {"ClientNotes", "AmountPaid", "InvoiceDate", "ClientStatus", "ClientPayStatus"};
    // The unit number goes in ahead of the address, so a bad apartment number is reported before a
    // bad street.
    const auto join = [&](Names names, const Names& unit, const Names& contact) {
        names.insert(names.end(), unit.begin(), unit.end());
        names.insert(names.end(), address.begin(), address.end());
        names.insert(names.end(), contact.begin(), contact.end());
        names.insert(names.end(), practice.begin(), practice.end());
        return names;
    };
    static const Names none;
    static const Names individual =
        join({"TaxpayerFName", "TaxpayerMName", "TaxpayerLName", "TaxpayerSSN", "TaxpayerDOB", "TaxpayerOccupation",
              "SpouseFName", "SpouseMName", "SpouseLName", "SpouseSSN", "SpouseDOB", "SpouseOccupation"},
             {"ClientApt"}, ownContact);
    static const Names sCorporation =
        join({"SCorporationName", "SCorporationDBAName", "EIN"}, {"ClientSuite"}, businessContact);
    static const Names cCorporation =
        join({"CCorporationName", "CCorporationDBAName", "EIN"}, {"ClientSuite"}, businessContact);
    static const Names partnership =
        join({"PartnershipName", "PartnershipDBAName", "EIN"}, {"ClientSuite"}, businessContact);
    static const Names estate =
        join({"EstateName", "FidTitle", "FidFirst", "FidLast", "EIN"}, {"ClientApt", "ClientSuite"}, ownContact);
    static const Names exempt =
        join({"ExemptName", "ExemptDBAName", "EIN"}, {"ClientApt", "ClientSuite"}, businessContact);
    // acceptPosted passes 0 for a product type it does not recognise; that gets the empty list, so
    // no named field is taken from the post.
    switch (returnType) {
    case 1: return individual;
    case 2: return sCorporation;
    case 3: return cCorporation;
    case 4: return partnership;
    case 5: return estate;
    case 6: return exempt;
    default: return none;
    }
}

// A posted value is at most this long (the notes at most 240 characters,
// as the page cuts them); a hostile post cannot grow the return.
constexpr std::size_t kMaxPostedValue = 256;
// Also the limit of the ClientNotes input below, so acceptPosted refuses a longer note before its
// cut at this length could drop anything.
constexpr std::size_t kMaxNotes = 240;

// The page's inputs by the name they post under: label, length, data type.
// Business names post under the return type's field names.
const std::map<std::string, PageInput>& PageInputs()
{
    // ClientState, ClientCountry, ClientStatus and ClientPayStatus have no entry, so
    // acceptPosted's check of each input passes over them; the two statuses are checked against
    // their lists instead. A name added to FieldsOf needs an entry here to have its length and
    // data type checked.
    static const std::map<std::string, PageInput> inputs = {
        {"TaxpayerFName", {"First Name", 20, "NONNUMERIC"}},
        {"TaxpayerMName", {"Middle Initial", 1, "NONNUMERIC"}},
        {"TaxpayerLName", {"Last Name", 25, "NONNUMERIC"}},
        {"TaxpayerSSN", {"SSN", 11, "SSN"}},
        {"TaxpayerDOB", {"Date of Birth", 10, "DATE"}},
        {"TaxpayerOccupation", {"Occupation", 25, "DEFAULT"}},
        {"SpouseFName", {"Spouse's First Name", 20, "NONNUMERIC"}},
        {"SpouseMName", {"Spouse's Middle Initial", 1, "NONNUMERIC"}},
        {"SpouseLName", {"Spouse's Last Name", 20, "NONNUMERIC"}},
        {"SpouseSSN", {"Spouse's SSN", 11, "SSN"}},
        {"SpouseDOB", {"Spouse's Date of Birth", 10, "DATE"}},
        {"SpouseOccupation", {"Spouse's Occupation", 25, "DEFAULT"}},
        {"EstateName", {"Name of Estate or Trust", 55, "DEFAULT"}},
        {"FidTitle", {"Title of fiduciary", 35, "NONNUMERIC"}},
        {"FidFirst", {"Name of fiduciary", 35, "NONNUMERIC"}},
        {"FidLast", {"Last name of fiduciary", 35, "NONNUMERIC"}},
        {"SCorporationName", {"Name of S Corporation", 55, "DEFAULT"}},
        {"CCorporationName", {"Name of C Corporation", 55, "DEFAULT"}},
        {"PartnershipName", {"Name of Partnership", 55, "DEFAULT"}},
        {"ExemptName", {"Name of Exempt Organization", 55, "DEFAULT"}},
        {"SCorporationDBAName", {"DBA or Trade Name", 55, "DEFAULT"}},
        {"CCorporationDBAName", {"DBA or Trade Name", 55, "DEFAULT"}},
        {"PartnershipDBAName", {"DBA or Trade Name", 55, "DEFAULT"}},
        {"ExemptDBAName", {"DBA or Trade Name", 55, "DEFAULT"}},
        {"EIN", {"Employer ID Number (EIN)", 10, "EIN"}},
        {"ClientStreet", {"Address", 35, "DEFAULT"}},
        {"ClientSuite", {"Room or Suite #", 10, "DEFAULT"}},
        {"ClientApt", {"Apt. No.", 10, "DEFAULT"}},
        {"ClientCity", {"City", 22, "DEFAULT"}},
        {"ClientZipCode", {"Zip Code", 10, "ZIP"}},
        {"ClientProvince", {"Province/County", 22, "DEFAULT"}},
        {"ClientForeignZip", {"Postal Code", 16, "DEFAULT"}},
        {"ClientPhone", {"Phone 1", 13, "PHONE"}},
        {"ClientPhone2", {"Phone 2", 13, "PHONE"}},
        {"ClientFax", {"Fax", 13, "PHONE"}},
        {"ClientEmail", {"Email Address", 70, "EMAIL"}},
        {"ContactTitle", {"Contact's Title", 20, "NONNUMERIC"}},
        {"ContactFName", {"Contact's First Name", 20, "NONNUMERIC"}},
        {"ContactMName", {"Contact's Middle Initial", 1, "NONNUMERIC"}},
        {"ContactLName", {"Contact's Last Name", 20, "NONNUMERIC"}},
        {"ContactPhone", {"Contact's Phone 1", 13, "PHONE"}},
        {"ContactPhone2", {"Contact's Phone 2", 13, "PHONE"}},
        {"ContactFax", {"Contact's Fax", 13, "PHONE"}},
        {"ContactEmail", {"Contact's Email Address", 70, "EMAIL"}},
        {"ClientNotes", {"Notes", kMaxNotes, "NOTES"}},
        {"AmountPaid", {"Amount Paid", 15, "CURRENCY"}},
        {"InvoiceDate", {"Date Delivered", 10, "DATE"}},
    };
    return inputs;
}

// The range the page's date inputs take.
constexpr int kEarliestDate = 19000101;
// Both ends are in DateNumber's form and belong to the range: 12/31/2099 reads as 20991231 and
// passes, 1/1/2100 reads as 21000101 and is refused.
constexpr int kLatestDate = 20991231;

// Brings the entry check's result to the convention used here: none for a pass, else the message
// to show.
std::optional<std::string> Refused(const Forms::EntryResult& result)
{
    if (result.accepted) return std::nullopt;
    return result.message;
}

// Judges the text by its kind alone; the check that knows the named field is made separately,
// through CheckFieldEntry in acceptPosted.
std::optional<std::string> CheckKind(int kind, const std::string& text)
{
    Forms::NullEntryServices none;
    return Refused(Forms::ValidateFieldInput(kind, text, nullptr, nullptr, 0, none));
}

std::optional<std::string> CheckTextKind(int textKind, const std::string& text)
{
    // Filled by CheckTextFormat when it answers false, and then returned as the refusal.
    std::string why;
    if (Forms::CheckTextFormat(text, textKind, why)) return std::nullopt;
    return why;
}

// A typed date as year * 10000 + month * 100 + day; 0 when it does not read
// so (the date check has refused it already).
int DateNumber(const std::string& text)
{
    int month = 0;
    int day = 0;
    int year = 0;
    // All three numbers must be read; 7/4/1985 gives 19850704. With the year in the highest
    // digits, comparing two such numbers compares the dates.
    if (std::sscanf(text.c_str(), "%d/%d/%d", &month, &day, &year) != 3) return 0;
    return year * 10000 + month * 100 + day;
}

bool IsListed(const std::map<std::string, std::string>& fields, const std::string& listKey, const std::string& value)
{
    const auto list = fields.find(listKey);
    // Without a stored list, as when the service could not read it, nothing counts as listed, and
    // acceptPosted then refuses a chosen id other than -1.
    if (list == fields.end()) return false;
    // The list travels as a JSON array of strings (StoreList); only a whole
    // entry matches, so a value spanning two entries ("," of ["1","12"])
    // names nothing.
    Json::Value entries;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const char* begin = list->second.data();
    // A JSON object could be looped over as well, by its member values, so anything but an array
    // is turned away before the loop.
    if (!reader->parse(begin, begin + list->second.size(), &entries, &errors) || !entries.isArray()) return false;
    for (const Json::Value& entry : entries)
        if (entry.isString() && entry.asString() == value) return true;
    return false;
}

// Names and ids are pushed together, so a position in names_ matches the same position in values_.
// IsListed reads the values_ list back and compares text, which is why ids are stored as decimal
// strings.
void StoreList(ClientEdit::Fields& fields, const std::string& key, const std::vector<ListEntry>& entries)
{
    Names names;
    Names ids;
    for (const ListEntry& entry : entries) {
        names.push_back(entry.name);
        ids.push_back(std::to_string(entry.id));
    }
    fields["names_" + key] = Html::DataFrameList(names);
    fields["values_" + key] = Html::DataFrameList(ids);
}

// The id of the last status of that name, any letter case; -1 when none.
int StatusNamed(const std::vector<ListEntry>& entries, const std::string& name)
{
    // The loop runs to the end so that a later match replaces an earlier one: with ids 3 and 8
    // both named "New Return", the result is 8.
    int id = -1;
    for (const ListEntry& entry : entries)
        if (StrEqualNoCase(entry.name, name)) id = entry.id;
    return id;
}

}  // namespace

bool IsListKind(int kind)
{
    return kind >= 11 && kind <= 13;
}

std::string ShowAmount(std::int64_t cents)
{
    return Misc::FormatCents(cents);
}

const std::vector<std::string>& ClientEdit::getFieldNames(int returnType)
{
    return FieldsOf(returnType);
}

void ClientEdit::loadDefaultData(IClientEditServices& services)
{
    // Starts from an empty map so that nothing of a client loaded earlier stays behind.
    fields_.clear();
    fields_["PrepKey"] = std::to_string(services.CurrentPrepKey().value_or(0));
    if (const auto preparers = services.Preparers()) StoreList(fields_, "PrepKey", *preparers);
    if (const auto statuses = services.ReturnStatuses()) {
        StoreList(fields_, "ClientStatus", *statuses);
        fields_["ClientStatus"] = std::to_string(StatusNamed(*statuses, "New Return"));
    }
    if (const auto statuses = services.PayStatuses()) {
        StoreList(fields_, "ClientPayStatus", *statuses);
        fields_["ClientPayStatus"] = std::to_string(StatusNamed(*statuses, "Not Paid"));
    }
    for (const std::string& name : getFieldNames(services.ReturnType())) {
        const std::optional<int> kind = services.FieldKind(name);
        // Fields of other kinds get nothing in this loop; they stay out of the map unless set
        // separately, as AmountPaid is below, or supplied by loadUserData or a post.
        if (!kind || !IsListKind(*kind)) continue;
        const FieldChoices choices = services.FieldList(name);
        // A blank entry heads both lists, which keeps texts and values in step and gives the empty
        // default an entry to select: choices A and B become "", A, B.
        Names texts = {""};
        Names values = {""};
        texts.insert(texts.end(), choices.texts.begin(), choices.texts.end());
        values.insert(values.end(), choices.values.begin(), choices.values.end());
        fields_["names_" + name] = Html::DataFrameList(texts);
        fields_["values_" + name] = Html::DataFrameList(values);
        fields_[name] = "";
    }
    fields_["AmountPaid"] = "0.00";
    fields_["productType"] = services.ProductType();
    fields_["showAppointments"] = Html::DataFrameFlag(!services.IsPrepOnline());
}

void ClientEdit::loadUserData(IClientEditServices& services)
{
    // The defaults must come first, because they clear the map and bring in the lists. The
    // return's values then overwrite them; a field the module lacks keeps whatever default it was
    // given.
    loadDefaultData(services);
    for (const std::string& name : getFieldNames(services.ReturnType())) {
        const std::optional<int> kind = services.FieldKind(name);
        if (!kind) continue;
        // The cents are kept: what is shown is what is saved again.
        fields_[name] = *kind == kAmountKind ? ShowAmount(services.FieldAmount(name)) : services.FieldText(name);
    }
    // Replaces the current preparer's key, set by the defaults, with that of the preparer the
    // return names.
    fields_["PrepKey"] = std::to_string(services.ReturnPrepKey());
    // Online, the map gets no appointment keys. Otherwise both are set, as empty lists when the
    // appointments cannot be read, and a subject shares its position with its time.
    if (services.IsPrepOnline()) return;
    Names subjects;
    Names times;
    if (const auto appointments = services.Appointments()) {
        for (const Appointment& appointment : *appointments) {
            subjects.push_back(appointment.subject);
            times.push_back(appointment.startDate + " at " + appointment.startTime);
        }
    }
    fields_["apptNames"] = Html::DataFrameList(subjects);
    fields_["apptTimes"] = Html::DataFrameList(times);
}

// Only names present in the map are written: a field the post left out keeps the return's value,
// while one posted empty is still written, with `typed` false.
void ClientEdit::saveUserData(IClientEditServices& services, bool newReturn) const
{
    for (const std::string& name : getFieldNames(services.ReturnType())) {
        const auto value = fields_.find(name);
        if (value == fields_.end()) continue;
        const std::optional<int> kind = services.FieldKind(name);
        if (!kind) continue;
        const bool typed = !value->second.empty();
        if (*kind == kAmountKind)
            services.SetFieldAmount(name, ParseMoneyToCents(value->second.c_str()), typed);
        else
            services.SetFieldText(name, value->second, typed);
        services.SetModified();
    }
    // The preparer follows the client's own fields. A key of -1 is passed on like any other.
    if (const auto key = fields_.find("PrepKey"); key != fields_.end())
        services.TransferPrepData(std::atoi(key->second.c_str()), newReturn);
}

// Lists, product type and appointments sit in the same map as the field values, so one form
// carries them all to the page.
std::string ClientEdit::dataFrameDocument() const
{
    return Html::DataFrameDocument(Html::DataFrameForm(fields_));
}

std::optional<PageInput> PageInputOf(const std::string& name)
{
    const auto found = PageInputs().find(name);
    if (found == PageInputs().end()) return std::nullopt;
    return found->second;
}

namespace {

// A date typed as eight digits (MMDDYYYY), as the interview's date boxes
// take it, is the date with its slashes.
std::string AsTyped(const PageInput& input, const std::string& text)
{
    // 01151980 becomes 01/15/1980. Text of another length, or with anything but digits, comes back
    // as it was and is left to the date check.
    if (std::string(input.dataType) != "DATE" || text.size() != 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    return text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4);
}

}  // namespace

std::optional<std::string> CheckPageInput(const PageInput& input, const std::string& text)
{
    namespace Kind = CalcModule::FieldKind;
    namespace Format = CalcModule::TextFormat;
    const std::string type = input.dataType;
    // Empty text passes whatever the type, so no input is mandatory here. CURRENCY is left to
    // acceptPosted, which reads the amount itself and has its own message.
    if (text.empty() || type == "CURRENCY") return std::nullopt;
    // A note may run over several lines; every other input holds one.
    if (type != "NOTES" && !Forms::HasOnlyPrintableCharacters(text)) return CheckKind(Kind::Text, text);
    if (type == "SSN") return CheckKind(Kind::Ssn, text);
    if (type == "EIN") return CheckKind(Kind::Ein, text);
    if (type == "PHONE") return CheckKind(Kind::Phone, text);
    if (type == "ZIP") return CheckTextKind(Format::ZipCode, text);
    if (type == "EMAIL") return CheckTextKind(Format::Email, text);
    if (type == "NONNUMERIC") return CheckTextKind(Format::NoNumbers, text);
    if (type == "DATE") {
        if (auto refused = CheckKind(Kind::Date, text)) return refused;
        // The kind check above has to run first, since DateNumber does not judge month or day; it
        // only builds the number for the range test, and 0 skips that test.
        const int date = DateNumber(text);
        if (date != 0 && (date < kEarliestDate || date > kLatestDate))
            return std::string("Enter a date between 01/01/1900 and 12/31/2099");
    }
    // DEFAULT and NOTES arrive here without a format check of their own.
    return std::nullopt;
}

// Works in stages: check the inputs, gather the permitted names into `taken`, check ids and
// amount, then add the page's own keys. `fields_` is assigned only at the end, so an early return
// leaves the loaded values and lists intact for the next try.
std::optional<std::string> ClientEdit::acceptPosted(const std::map<std::string, std::string>& posted,
                                                    IClientEditServices* checks)
{
    // Cleared first because a preparer or status refusal names no input; the page would otherwise
    // be given the input of an earlier refusal.
    refusedInput_.clear();
    const auto type = std::find_if(fields_.begin(), fields_.end(), [](const auto& f) { return f.first == "productType"; });
    static const std::map<std::string, int> kTypes = {{"1040", 1}, {"1120S", 2}, {"1120", 3},
                                                      {"1065", 4}, {"1041", 5},  {"990", 6}};
    // The type comes from the loaded map, not from the post, so a form is read only by the names
    // of the open return's type: "1120S" gives 2 and the S corporation fields.
    const auto typeNumber = type != fields_.end() ? kTypes.find(type->second) : kTypes.end();
    const Names& names = getFieldNames(typeNumber != kTypes.end() ? typeNumber->second : 0);
    // Each input in page order, as the interview checks it: nothing typed is
    // cut or stored unseen.
    for (const std::string& name : names) {
        const auto value = posted.find(name);
        const std::optional<PageInput> input = PageInputOf(name);
        if (value == posted.end() || !input) continue;
        // The slashes go in before the length is measured: 01151980 counts as the 10 characters of
        // 01/15/1980, exactly what a date input takes.
        const std::string text = AsTyped(*input, value->second);
        std::optional<std::string> why;
        // Length, data type and the interview's check run in this order, each only if the one
        // before found nothing, so the message tells of the first failure.
        if (text.size() > input->maxLength) why = Forms::TooLongMessage(input->maxLength, text.size());
        if (!why) why = CheckPageInput(*input, text);
        if (!why && checks != nullptr && !text.empty() && std::string(input->dataType) != "CURRENCY")
            why = checks->CheckFieldEntry(name, text);
        if (why) {
            refusedInput_ = name;
            return std::string(input->label) + ": " + *why;
        }
    }
    Fields taken;
    for (const auto& [key, raw] : posted) {
        // Other posted keys are dropped without a refusal.
        if (key != "PrepKey" && std::find(names.begin(), names.end(), key) == names.end()) continue;
        std::string value = raw.substr(0, key == "ClientNotes" ? kMaxNotes : kMaxPostedValue);
        // `posted` still holds the raw text, so the slashes are added again; the value kept is
        // then the one checked above.
        if (const std::optional<PageInput> input = PageInputOf(key)) value = AsTyped(*input, value);
        taken[key] = std::move(value);
    }
    // Ids the page can only choose from its lists; anything else was not
    // typed by the user.
    if (const auto key = taken.find("PrepKey");
        key != taken.end() && key->second != "-1" && !IsListed(fields_, "values_PrepKey", key->second))
        return std::string(kUnknownPreparerText);
    // -1 passes because loadDefaultData stores it when the practice has no status of the expected
    // name; an empty status passes too. The preparer check above makes no such exception for empty
    // text.
    for (const char* status : {"ClientStatus", "ClientPayStatus"}) {
        const auto value = taken.find(status);
        if (value != taken.end() && !value->second.empty() && value->second != "-1" &&
            !IsListed(fields_, std::string("values_") + status, value->second))
            return std::string(kUnknownStatusText);
    }
    // An empty amount passes. `cents` serves only this test: the text is what is kept, and
    // saveUserData converts it.
    if (const auto amount = taken.find("AmountPaid"); amount != taken.end()) {
        std::int64_t cents = 0;
        if (!amount->second.empty() && !ParseWholeMoneyToCents(amount->second.c_str(), cents)) {
            refusedInput_ = "AmountPaid";
            return std::string(kBadAmountText);
        }
    }
    // The page's own keys (lists, type, appointments) stay for a second look.
    for (auto& [key, value] : fields_)
        if (key.rfind("names_", 0) == 0 || key.rfind("values_", 0) == 0 || key == "productType" ||
            key == "showAppointments" || key.rfind("appt", 0) == 0)
            taken.emplace(key, value);
    // Fields the post did not carry are now gone from the map, and saveUserData leaves them alone
    // in the return.
    fields_ = std::move(taken);
    return std::nullopt;
}

}  // namespace ClientEdit
