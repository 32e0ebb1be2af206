/*
 * Builds two kinds of JSON records from named values of a return and posts them to one service,
 * which answers with a bare boolean or with an object holding an id. The records are made by
 * FromReturn or FromNamed and written by ToJson in a fixed member order; the client methods pass
 * them through Post and then through the parser that suits the reply. EnrollMembers joins the
 * parts: for each matching item of the submission record it sends a member and stores the returned
 * id in that item. The client methods report failure through their results and throw nothing of
 * their own.
 */
#include "partners/DedazoviruVeveClient.h"

#include <json/json.h>

#include <limits>
#include <utility>
#include <vector>

#include "efile/record/TransactionManager.h"
#include "efile/record/TransactionModule.h"
#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

constexpr const char* kContentType = "Content-Type: application/json; charset=UTF-8\r\n";

// The service binds the members' order, which a JSON object of the library
// would sort: each member is written in the order given.
class OrderedJson {
public:
    // Each call appends one member and returns the object, so calls chain in sending order:
    // Text("a", "x").Number("b", 5).Finish() gives {"a":"x","b":5}. Names are not checked for
    // duplicates.
    OrderedJson& Text(const char* name, const std::string& value)
    {
        // The library's quoting escapes quotation marks, backslashes and control characters, so
        // field text cannot end the JSON string early.
        return Member(name, Json::valueToQuotedString(value.c_str()));
    }
    OrderedJson& Number(const char* name, std::int64_t value) { return Member(name, std::to_string(value)); }
    // Adds the closing brace to a copy; text_ itself stays open.
    std::string Finish() const { return text_ + "}"; }

private:
    OrderedJson& Member(const char* name, const std::string& value)
    {
        // text_ starts as a single "{", so a size above 1 means that a member is already there and
        // a comma is due.
        text_ += (text_.size() > 1 ? "," : "") + Json::valueToQuotedString(name) + ":" + value;
        return *this;
    }
    std::string text_ = "{";
};

std::string Named(const CTaxModule& module, const char* name)
{
    return static_cast<const char*>(module.GetNamedTextString(name));
}

std::string OrDefault(std::string value, const char* fallback)
{
    return value.empty() ? std::string(fallback) : value;
}

}  // namespace

EroEnrollment EroEnrollment::FromReturn(const CTaxModule& federal, const std::string& token,
                                        const std::string& firmId, const std::string& prepId)
{
    return FromNamed([&](const char* name) { return Named(federal, name); }, token, firmId, prepId);
}

// Takes the values through a lookup function, so the mapping does not depend on a module being
// loaded. reportsTo and addr2 are not assigned here and keep their initial values, yet ToJson
// still sends both. Only company and phone get a fallback when empty; other missing values go out
// as empty texts.
EroEnrollment EroEnrollment::FromNamed(const NamedValues& named, const std::string& token, const std::string& firmId,
                                       const std::string& prepId)
{
    EroEnrollment e;
    e.eroName = named("ZezavedAzezPrepName");
    e.company = OrDefault(named("ZezavedAzezPrepCompany"), "Quorin");
    e.efin = named("ZezavedAzezPrepEFIN");
    e.contactName = named("ZezavedAzezPrepContact");
    e.phone = OrDefault(named("ZezavedAzezPrepPhone"), "(000)-000-0000");
    e.addr1 = named("ZezavedAzezPrepStreet");
    e.city = named("ZezavedAzezPrepCity");
    e.state = named("ZezavedAzezPrepState");
    e.zip = named("ZezavedAzezPrepZip");
    e.efinEmail = named("ZezavedAzezPrepEmail");
    e.software = "Quorin";
    e.token = token;
    e.firmId = firmId;
    e.prepId = prepId;
    // The service gets the same value twice, as prep_id and as account_code.
    e.accountCode = prepId;
    return e;
}

std::string EroEnrollment::ToJson() const
{
    return OrderedJson()
        .Text("ero_name", eroName)
        .Text("company", company)
        .Text("efin", efin)
        .Text("reports_to", reportsTo)
        .Text("contact_name", contactName)
        .Text("phone", phone)
        .Text("addr1", addr1)
        .Text("addr2", addr2)
        .Text("city", city)
        .Text("state", state)
        .Text("zip", zip)
        .Text("efin_email", efinEmail)
        .Text("software", software)
        .Text("token", token)
        .Text("firm_id", firmId)
        .Text("prep_id", prepId)
        .Text("account_code", accountCode)
        .Finish();
}

DedazoviruVeveMember DedazoviruVeveMember::FromReturn(const CTaxModuleManager& host, const TransactionModule& item,
                                                      const std::string& firmId)
{
    // The cast is needed because GetModuleAt is called on a const host; the module is only read
    // through a const pointer.
    const CTaxModule* federal = const_cast<CTaxModuleManager&>(host).GetModuleAt(1);
    DedazoviruVeveMember m = FromNamed(
        [&](const char* name) { return federal != nullptr ? Named(*federal, name) : std::string(); }, firmId);
    // Without product information the three numbers keep the values the struct starts with, and
    // the member is still built.
    if (const Tax::QuorinProductInfo* product = host.GetProductInfo()) {
        m.productType = product->getReturnType();
        m.productCode = product->getProductCode();
        m.edition = product->getEdition();
    }
    m.paymentType = item.GetPaymentCode();
    m.packageProductCode = item.GetProductCode();
    m.moduleMasterId = item.GetEnrolmentId();
    return m;
}

DedazoviruVeveMember DedazoviruVeveMember::FromNamed(const NamedValues& named, const std::string& firmId)
{
    DedazoviruVeveMember m;
    m.efin = named("ZezavedAzezEFIN");
    // Only the exact text "1" gives "Quorin-Preparer-Bank". Any other value, an empty one
    // included, gives "Quorin-Preparer-Non-Bank".
    m.package = std::string("Quorin-Preparer-") + (named("ZezavedAzezPackage") == "1" ? "Bank" : "Non-Bank");
    m.firstName = named("ZezavedAzezFName");
    m.lastName = named("ZezavedAzezLName");
    m.address = named("ZezavedAzezAddress");
    m.city = named("ZezavedAzezCity");
    m.state = named("ZezavedAzezState");
    m.zip = named("ZezavedAzezZip");
    m.email = named("ZezavedAzezEmail");
    m.phone = named("VUZPhone");
    const std::string ssn = named("ZezavedAzezSSN");
    // The size test keeps the subtraction from wrapping below zero on a short text, which would
    // make substr throw. "000-12-3456" gives "3456" here and "000123456" for tin; a text of four
    // characters or fewer is used whole.
    m.ssnLastFour = ssn.size() > 4 ? ssn.substr(ssn.size() - 4) : ssn;
    m.tin = StrReplacedAll(ssn, "-", "");
    m.firmId = firmId;
    return m;
}

// The call order is the order on the wire, so a new member has to be placed where the service
// expects it. productCode is sent under two names, DesktopcustomerId and Platform, while
// ProductCode carries the code of the record's item.
std::string DedazoviruVeveMember::ToJson() const
{
    return OrderedJson()
        .Text("Efin", efin)
        .Text("Package", package)
        .Text("FirstName", firstName)
        .Text("LastName", lastName)
        .Text("Address1", address)
        .Text("City", city)
        .Text("State", state)
        .Text("Zip", zip)
        .Text("EmailAddress", email)
        .Text("Phone", phone)
        .Text("SsnLastFour", ssnLastFour)
        .Text("Tin", tin)
        .Text("FirmId", firmId)
        .Number("ProductType", productType)
        .Number("PaymentType", paymentType)
        .Text("DatafileType", "3")
        .Number("DesktopcustomerId", productCode)
        .Number("Platform", productCode)
        .Number("Edition", edition)
        .Text("ProductCode", packageProductCode)
        .Text("TaxYear", "2016")
        .Number("ModuleMasterId", moduleMasterId)
        .Finish();
}

// Accepts only a bare true or false as the whole reply; the string "true" or an object is refused.
// value is written only on success.
bool DedazoviruVeveClient::ParseBooleanReply(const std::string& body, bool& value)
{
    const Tax::JsonDocument document(body);
    if (document.HasError() || !document.Root().isBool()) return false;
    value = document.Root().asBool();
    return true;
}

// True says that the reply was an object, not that it held an id: a missing or unusable
// ModuleMasterId gives true with an empty text, which MasterIdNumber later turns into 0.
bool DedazoviruVeveClient::ParseMemberReply(const std::string& body, std::string& moduleMasterId)
{
    const Tax::JsonDocument document(body);
    if (document.HasError() || !document.Root().isObject()) return false;
    const Json::Value& id = document.Root()["ModuleMasterId"];
    if (id.isString())
        moduleMasterId = id.asString();
    else if (id.isInt64())
        moduleMasterId = std::to_string(id.asInt64());
    else if (id.isUInt64())
        moduleMasterId = std::to_string(id.asUInt64());
    else
        moduleMasterId.clear();
    return true;
}

// The whole text must be digits, so "12x" gives 0 and not 12. Zero therefore means no usable id.
std::uint32_t DedazoviruVeveClient::MasterIdNumber(const std::string& moduleMasterId)
{
    if (moduleMasterId.empty() || !StrAllDigits(moduleMasterId)) return 0;
    std::uint64_t id = 0;
    for (char c : moduleMasterId) {
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked at every digit, so id stays small enough that the next multiplication cannot
        // overflow 64 bits. "4294967295" is accepted and "4294967296" gives 0.
        if (id > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(id);
}

// Returns true only for a successful request with a non-empty reply, and leaves reply untouched
// otherwise.
bool DedazoviruVeveClient::Post(const char* endpoint, const std::string& body, bool carriesToken,
                                std::string& reply) const
{
    const ServerBuilder server(Service::ServerDedazoviruVeveApi);
    if (server.getHost().empty()) return false;
    // This must come before the request is made: a body with a token is not sent over plain http,
    // and the log entry tells this case apart from a network failure.
    if (carriesToken && !server.isSecure()) {
        Tax::Log(2, "DedazoviruVeveClient::Post: the enrolment was not sent: the service's address is not https");
        return false;
    }
    std::string path = server.getPath();
    // Endpoints bring their own leading slash, so only the front of the base path is completed:
    // "api" becomes "/api" and then "/api/EnrollEro".
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    path += endpoint;
    const mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, body.data(),
                                               static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                               kContentType, server.getPort(), kTimeoutMs, -1);
    if (!request.isOk() || request.getResponse().empty()) return false;
    reply = request.getResponse();
    return true;
}

DedazoviruVeveStatus DedazoviruVeveClient::enrollEro(const EroEnrollment& enrollment) const
{
    DedazoviruVeveStatus status;
    std::string reply;
    bool value = false;
    // The reply is parsed only after Post succeeded. If either step fails, status keeps its
    // initial state, so a service that answered false can be told from one that gave no usable
    // answer through the error member. The https condition applies only when the enrolment has a
    // token.
    if (Post("/EnrollEro", enrollment.ToJson(), !enrollment.token.empty(), reply) && ParseBooleanReply(reply, value)) {
        status.error = false;
        status.value = value;
    }
    return status;
}

DedazoviruVeveStatus DedazoviruVeveClient::validateEroRegistration(const std::string& efin) const
{
    DedazoviruVeveStatus status;
    std::string reply;
    bool value = false;
    if (Post("/EroRegistrationValidation", OrderedJson().Text("Efin", efin).Finish(), false, reply) &&
        ParseBooleanReply(reply, value)) {
        status.error = false;
        status.value = value;
    }
    return status;
}

AddMemberResult DedazoviruVeveClient::addNewMember(const DedazoviruVeveMember& member) const
{
    AddMemberResult result;
    std::string reply;
    // The parser writes straight into the result. ok can be true with an empty id, so callers have
    // to check the id as well.
    if (Post("/AddNewMember", member.ToJson(), false, reply) && ParseMemberReply(reply, result.ModuleMasterId))
        result.ok = true;
    return result;
}

// Goes through the whole record even after a failure, so one refused member does not hold back the
// others. The result is true only if every matching item got a nonzero id, and it is also true
// when no item matches.
bool DedazoviruVeveClient::EnrollMembers(const CTaxModuleManager& host, TransactionManager& record,
                                         const std::string& firmId) const
{
    bool all = true;
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        TransactionModule* item = record.GetModuleAt(i);
        if (item == nullptr || !item->IsDedazoviruVeve()) continue;
        const AddMemberResult result = addNewMember(DedazoviruVeveMember::FromReturn(host, *item, firmId));
        const std::uint32_t id = result.ok ? MasterIdNumber(result.ModuleMasterId) : 0;
        // A failed item keeps the id it had before. Since 0 is also the answer for an unreadable
        // id, it is never stored.
        if (id > 0)
            item->SetEnrolmentId(id);
        else
            all = false;
    }
    return all;
}

}  // namespace Quorin
