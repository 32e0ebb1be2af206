/*
 * Turns the AUDIT item of a submission record and the client fields of the federal module into one
 * JSON request, posts it, and writes the id from the reply back into that item. Enroll drives the
 * sequence: build the body, send it, parse the reply, find the item again and store the id. An
 * empty body, a server without a host name, a failed or empty answer, or an id of 0 ends it with
 * false and leaves the item unchanged.
 */
#include "partners/AuditEnrollmentClient.h"

#include <json/json.h>

#include <cctype>
#include <limits>

#include "efile/manager/QuorinTransactionManager.h"
#include "efile/record/TransactionManager.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

constexpr const char* kContentType = "Content-Type: application/json; charset=UTF-8\r\n";

}  // namespace

AuditEnrollmentClient::AuditEnrollmentClient(CTaxModuleManager* host, TransactionManager* record)
    : host_(host), record_(record)
{
    // The record of the open return, brought up to date with its choices.
    if (record_ == nullptr && host_ != nullptr)
        record_ = QuorinTransactionManager::ForHost(host_);
}

std::string AuditEnrollmentClient::FirmId()
{
    return Tax::AppServices().GetProfileString("EFILE", "FirmId", "");
}

TransactionModule* AuditEnrollmentClient::AuditItem() const
{
    // The record is still null when the constructor got neither a record nor a host that yields
    // one; callers then see the same result as for a record without the item.
    if (record_ == nullptr)
        return nullptr;
    // The add-on has no state: the first item of that name.
    for (int i = 0; i < record_->GetModuleCount(); ++i) {
        TransactionModule* item = record_->GetModuleAt(i);
        if (item != nullptr && StrEqualNoCase(item->GetName(), "AUDIT") && item->GetQualifier().empty())
            return item;
    }
    return nullptr;
}

std::string AuditEnrollmentClient::BuildEnrollmentBody()
{
    CTaxModule* federal = host_ != nullptr ? host_->GetModuleAt(1) : nullptr;
    // Without a host or a federal module every text is sent empty. Only the item decides whether a
    // body is built at all.
    const auto text = [&](const char* name) {
        return federal != nullptr ? std::string(static_cast<const char*>(federal->GetNamedTextString(name)))
                                  : std::string();
    };
    TransactionModule* item = AuditItem();
    // Paid for at filing (type 1) and never enrolled: nothing to enrol yet.
    if (item == nullptr || (item->GetPaymentCode() == 1 && item->GetEnrolmentId() == 0))
        return {};

    Json::Value body(Json::objectValue);
    body["FirstName"] = text("TaxpayerFName");
    body["LastName"] = text("TaxpayerLName");
    body["SpouseFirstName"] = text("SpouseFName");
    body["SpouseLastName"] = text("SpouseLName");
    body["Address"] = text("ClientStreet");
    body["City"] = text("ClientCity");
    body["State"] = text("ClientState");
    body["ZipCode"] = text("ClientZipCode");
    body["PhoneNumber"] = text("ClientPhone");
    body["Tin"] = text("TaxpayerSSN");
    body["SecondaryTin"] = text("SpouseSSN");
    body["EmailAddress"] = text("ClientEmail");
    body["TaxYear"] = "2016";
    body["FirmId"] = FirmId();
    body["DatafileType"] = "3";
    const Tax::QuorinProductInfo* product = host_ != nullptr ? host_->GetProductInfo() : nullptr;
    body["ProductType"] = product != nullptr ? product->getReturnType() : 0;
    body["Platform"] = product != nullptr ? product->getProductCode() : 0;
    body["Edition"] = product != nullptr ? product->getEdition() : 0;
    body["PaymentType"] = item->GetPaymentCode();
    body["ProductCode"] = item->GetProductCode();
    // Zero for an item that has no enrolment yet, otherwise the id an earlier enrolment stored.
    body["ModuleMasterId"] = static_cast<Json::UInt>(item->GetEnrolmentId());
    return Tax::JsonDocument(body).ToString();
}

// Both JSON forms are first brought to text so that one loop reads them: "123x" gives 123 and
// "x123" gives 0. A negative number, or one too large for 32 bits, is not a UInt, so digits stays
// empty and the result is 0.
std::uint32_t AuditEnrollmentClient::ParseMasterId(const std::string& reply)
{
    const Tax::JsonDocument document(reply);
    const Json::Value& root = document.Root();
    if (!root.isObject())
        return 0;
    const Json::Value& value = root["ModuleMasterId"];
    std::string digits;
    if (value.isString())
        digits = value.asString();
    else if (value.isUInt())
        digits = std::to_string(value.asUInt());
    std::uint64_t id = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        // Before this step id is at most 4294967295, so the product fits 64 bits and the check
        // below sees the true value: 4294967297 gives 0 instead of wrapping to 1.
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
        // An id past the item's 32 bits is no id the item can keep.
        if (id > std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    return static_cast<std::uint32_t>(id);
}

bool AuditEnrollmentClient::Enroll()
{
    const std::string body = BuildEnrollmentBody();
    if (body.empty())
        return false;
    const ServerBuilder server(Service::ServerQRDApi);
    if (server.getHost().empty())
        return false;
    // The request gets a bare pointer and a length, so body has to stay alive and unchanged until
    // the reply has been read.
    const mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                               static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                               kContentType, server.getPort(), kTimeoutMs, -1);
    if (!request.isOk() || request.getResponse().empty())
        return false;
    const std::uint32_t id = ParseMasterId(request.getResponse());
    TransactionModule* item = AuditItem();
    if (id == 0 || item == nullptr)
        return false;
    // The stored id also changes later calls: a type 1 item with a nonzero id passes the check in
    // BuildEnrollmentBody.
    item->SetEnrolmentId(id);
    return true;
}

}  // namespace Quorin
