#include "clientmgr/edit/ClientEdit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <json/json.h>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/DataFrame.h"

namespace ClientEdit {

namespace {

using Names = std::vector<std::string>;

// The names, unit number, address, contact and practice fields of each type.
const Names& FieldsOf(int returnType)
{
    static const Names address = {"ClientStreet",  "ClientCity",     "ClientState",     "ClientZipCode",
                                  "ClientCountry", "ClientProvince", "ClientForeignZip"};
    static const Names ownContact = {"ClientPhone", "ClientPhone2", "ClientFax", "ClientEmail"};
    static const Names businessContact = {"ContactTitle", "ContactFName",  "ContactMName", "ContactLName",
                                          "ContactPhone", "ContactPhone2", "ContactFax",   "ContactEmail"};
    static const Names practice = {"ClientNotes", "AmountPaid", "InvoiceDate", "ClientStatus", "ClientPayStatus"};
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
constexpr std::size_t kMaxNotes = 240;

bool IsListed(const std::map<std::string, std::string>& fields, const std::string& listKey, const std::string& value)
{
    const auto list = fields.find(listKey);
    if (list == fields.end()) return false;
    // The list travels as a JSON array of strings (StoreList); only a whole
    // entry matches, so a value spanning two entries ("," of ["1","12"])
    // names nothing.
    Json::Value entries;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const char* begin = list->second.data();
    if (!reader->parse(begin, begin + list->second.size(), &entries, &errors) || !entries.isArray()) return false;
    for (const Json::Value& entry : entries)
        if (entry.isString() && entry.asString() == value) return true;
    return false;
}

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
        if (!kind || !IsListKind(*kind)) continue;
        const FieldChoices choices = services.FieldList(name);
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
    loadDefaultData(services);
    for (const std::string& name : getFieldNames(services.ReturnType())) {
        const std::optional<int> kind = services.FieldKind(name);
        if (!kind) continue;
        // The cents are kept: what is shown is what is saved again.
        fields_[name] = *kind == kAmountKind ? ShowAmount(services.FieldAmount(name)) : services.FieldText(name);
    }
    fields_["PrepKey"] = std::to_string(services.ReturnPrepKey());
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
    if (const auto key = fields_.find("PrepKey"); key != fields_.end())
        services.TransferPrepData(std::atoi(key->second.c_str()), newReturn);
}

std::string ClientEdit::dataFrameDocument() const
{
    return Html::DataFrameDocument(Html::DataFrameForm(fields_));
}

std::optional<std::string> ClientEdit::acceptPosted(const std::map<std::string, std::string>& posted)
{
    const auto type = std::find_if(fields_.begin(), fields_.end(), [](const auto& f) { return f.first == "productType"; });
    static const std::map<std::string, int> kTypes = {{"1040", 1}, {"1120S", 2}, {"1120", 3},
                                                      {"1065", 4}, {"1041", 5},  {"990", 6}};
    const auto typeNumber = type != fields_.end() ? kTypes.find(type->second) : kTypes.end();
    const Names& names = getFieldNames(typeNumber != kTypes.end() ? typeNumber->second : 0);
    Fields taken;
    for (const auto& [key, raw] : posted) {
        if (key != "PrepKey" && std::find(names.begin(), names.end(), key) == names.end()) continue;
        std::string value = raw.substr(0, key == "ClientNotes" ? kMaxNotes : kMaxPostedValue);
        taken[key] = std::move(value);
    }
    // Ids the page can only choose from its lists; anything else was not
    // typed by the user.
    if (const auto key = taken.find("PrepKey");
        key != taken.end() && key->second != "-1" && !IsListed(fields_, "values_PrepKey", key->second))
        return std::string(kUnknownPreparerText);
    for (const char* status : {"ClientStatus", "ClientPayStatus"}) {
        const auto value = taken.find(status);
        if (value != taken.end() && !value->second.empty() && value->second != "-1" &&
            !IsListed(fields_, std::string("values_") + status, value->second))
            return std::string(kUnknownStatusText);
    }
    if (const auto amount = taken.find("AmountPaid"); amount != taken.end()) {
        std::int64_t cents = 0;
        if (!amount->second.empty() && !ParseWholeMoneyToCents(amount->second.c_str(), cents))
            return std::string(kBadAmountText);
    }
    // The page's own keys (lists, type, appointments) stay for a second look.
    for (auto& [key, value] : fields_)
        if (key.rfind("names_", 0) == 0 || key.rfind("values_", 0) == 0 || key == "productType" ||
            key == "showAppointments" || key.rfind("appt", 0) == 0)
            taken.emplace(key, value);
    fields_ = std::move(taken);
    return std::nullopt;
}

}  // namespace ClientEdit
