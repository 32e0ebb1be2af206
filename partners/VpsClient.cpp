/*
 * Sends one card payment to the payment service as JSON and writes the outcome back into the
 * return. Submit first calls BuildRequestBody, which also fills extension_, amount_ and the card
 * members that the rest of Submit depends on. After the POST the entered card fields are blanked,
 * and then the reply decides which result fields are written. The payment kind steers both halves,
 * since it selects between the 1040 and the 4868 field names.
 */
#include "partners/VpsClient.h"

#include <json/json.h>

#include <cctype>

#include "efile/submit/PaymentCardFields.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"

namespace Quorin {

namespace {

namespace PaymentCard = Efile::PaymentCard;

std::string Named(CTaxModule* federal, const char* field)
{
    return federal != nullptr ? std::string(static_cast<const char*>(federal->GetNamedTextString(field))) : std::string();
}

}  // namespace

std::string VpsClient::LastDigits(const std::string& cardNumber)
{
    // Separators are dropped before counting: "1234-5678" becomes "12345678" and gives "5678".
    // Four digits or fewer come back whole.
    const std::string digits = Misc::KeepDigits(cardNumber);
    return digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
}

std::string VpsClient::BuildRequestBody(const std::string& paymentKind)
{
    CTaxModule* federal = host_ != nullptr ? host_->FindModule("FEDERAL") : nullptr;
    // Set before the amount and the transaction id are read, as it picks the field for both;
    // Submit uses it again for the result fields.
    extension_ = StrEqualNoCase(paymentKind, "10402");
    const FormLocator card(host_, PaymentCard::kWorksheet, 1);
    cardNumber_ = card.GetText(PaymentCard::kNumber, 0).c_str();
    cardCode_ = card.GetText(PaymentCard::kCode, 0).c_str();
    cardExpiry_ = Named(federal, "VPSCCExp");
    amount_ = federal != nullptr ? federal->GetNamedAmount(extension_ ? "VPSCCPayAmt4868" : "VPSCCPayAmt") : 0;
    // A long code is cut to five characters, "12345-6789" to "12345"; a shorter one stays as it
    // is.
    const std::string zip = Named(federal, "VPSZip").substr(0, 5);
    std::string phone;
    for (char c : Named(federal, "VPSPhone"))
        if (c != '(' && c != ')' && c != '-' && c != ' ')
            phone += c;
    Json::Value body(Json::objectValue);
    body["TaxType"] = paymentKind;
    body["TaxYear"] = "2016";
    body["SocialSecurityNumber"] = Named(federal, "VPSSSN");
    body["PrimaryFirstName"] = Named(federal, "VPSFirstName");
    body["PrimaryLastName"] = Named(federal, "VPSLastName");
    body["StreetAddress"] = Named(federal, "VPSStreet");
    body["City"] = Named(federal, "VPSCity");
    body["State"] = Named(federal, "VPSState");
    body["EmailAddress"] = Named(federal, "VPSEmail");
    body["TaxPeriodEndingDate"] = Named(federal, "VPSTaxYr");
    body["StreetAddressCont"] = "";
    body["CardNumber"] = cardNumber_;
    body["Cvv"] = cardCode_;
    body["CardExp"] = cardExpiry_;
    body["ZipCode"] = zip;
    body["BillingZipCode"] = zip;
    body["PhoneNumber"] = phone;
    body["PaymentAmount"] = static_cast<Json::Int64>(amount_);
    body["VpsTransactionId"] = Named(federal, extension_ ? "VPSTransID4868" : "VPSTransID");
    return Tax::JsonDocument(body).ToString();
}

bool VpsClient::Submit()
{
    CTaxModule* federal = host_ != nullptr ? host_->FindModule("FEDERAL") : nullptr;
    // Without the federal module there is no field to report into, so nothing is sent or changed.
    if (federal == nullptr)
        return false;
    const std::string body = BuildRequestBody(Named(federal, "VPSType"));
    // The suffix goes at the end of a name, as in "VPSPaymentFailed4868". The error fields carry
    // the kind in the middle, which is why setText takes the full name while setInt appends the
    // suffix itself.
    const std::string suffix = extension_ ? "4868" : "";
    const std::string errorField = extension_ ? "VPS4868ErrorText" : "VPS1040ErrorText";
    auto setInt = [&](const std::string& name, int value) {
        ModuleAccess::SetModuleFieldValue(federal, (name + suffix).c_str(), value, 0, true);
    };
    auto setText = [&](const std::string& name, const std::string& text) {
        ModuleAccess::SetFieldText(federal, name.c_str(), text.c_str(), 0);
    };
    // The card is kept on the e-file worksheet, the place the e-file copy
    // blanks.
    FormLocator card(host_, PaymentCard::kWorksheet, 1);
    auto setCard = [&](const char* field, const std::string& text) {
        card.SetText(field, 0, text.c_str());
        ModuleAccess::SetReturnModified(host_, true);
    };
    // The number and code were entered only to be sent: they leave the
    // return whatever the outcome.
    auto forgetCard = [&] {
        setCard(PaymentCard::kNumber, "");
        setCard(PaymentCard::kCode, "");
    };

    const ServerBuilder server(Service::ServerVpsApi);
    // Stays 0 without a host or when the request fails, so one test below covers both cases and a
    // status other than 200.
    int status = 0;
    std::string reply;
    if (!server.getHost().empty()) {
        mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                             static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                             "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                             kTimeoutMs, -1);
        if (request.isOk())
            reply = request.getResponse();
        status = request.isOk() ? request.getStatusCode() : 0;
    }
    forgetCard();
    if (status != 200 || reply.empty()) {
        setInt("VPSPaymentFailed", 1);
        setInt("VPSPaymentApproved", 0);
        return false;
    }
    const Tax::JsonDocument document(reply);
    const Json::Value& root = document.Root();
    if (document.HasError() || !root.isObject() || root.empty())
        return false;
    // Approval needs the JSON value true; a text "true" counts as refused. The type tests come
    // first because jsoncpp's conversions can throw on other types. A member missing from the
    // const root reads as null and fails them.
    const bool approved = root["IsApproved"].isBool() && root["IsApproved"].asBool();
    const std::string errorText = root["ErrorText"].isString() ? root["ErrorText"].asString() : std::string();
    if (!approved) {
        setInt("VPSPaymentFailed", 1);
        setInt("VPSPaymentApproved", 0);
        setText(errorField, errorText);
        return false;
    }
    // BuildRequestBody reads this same field, so the next request of this kind sends the id back
    // as VpsTransactionId.
    setText("VPSTransID" + suffix, root["VpsTransactionId"].isString() ? root["VpsTransactionId"].asString() : "");
    setInt("VPSPaymentApproved", 1);
    setInt("VPSPaymentFailed", 0);
    setText(errorField, "");
    // The amount, card digits and expiry come from the members filled before the request; the
    // worksheet's number is blank by now.
    ModuleAccess::SetFieldAmount(federal, ("AuthVPSCCPayAmt" + suffix).c_str(), amount_, 0, true);
    setCard(PaymentCard::kApprovedNumber, LastDigits(cardNumber_));
    setCard(PaymentCard::kApprovedCode, "");
    setText("AuthVPSCCExp", cardExpiry_);
    cardNumber_.assign(cardNumber_.size(), '\0');
    cardCode_.assign(cardCode_.size(), '\0');
    return true;
}

}  // namespace Quorin
