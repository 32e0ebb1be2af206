/*
 * Asks a web service for health plan premiums and writes them into a statement of the tax return.
 * A request gathers state, ZIP code, household income and ages from the return, sends them as JSON
 * and reads one premium out of the reply. Failures along the way come back as an empty string,
 * which the storing function turns into a zero amount. The return data is cached in the lookup
 * object, so both premiums of one statement are asked for with the same data.
 */
#include "partners/AcaPremiumLookup.h"

#include <json/json.h>

#include <cstdlib>

#include "foundation/misc/MiscTextMoney.h"
#include "forms/validation/FieldEntry.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "online/http/ServerBuilder.h"
#include "online/http/ServerInfo.h"
#include "online/http/mfcSendHttpRequest.h"
#include "platform/core/Prompt.h"

namespace Quorin {

namespace {

constexpr int kPremiumService = 43;

// Leading sign and digits; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    // Text after the digits is ignored, so "45 years" would give 45.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

bool AcaPremiumLookup::LoadReturnData()
{
    // Reads the return only until a load has succeeded; later changes to the return are not seen
    // by the same object. An incomplete load is tried again on the next call.
    if (!loaded_ && host_ != nullptr && host_->FindModule("FEDERAL") != nullptr) {
        const FormLocator taxpayer(host_, "USWTaxpayer", 1);
        state_ = taxpayer.GetText("StateAbb", 0).c_str();
        zip_ = taxpayer.GetText("ZipCode", 0).c_str();
        // The module keeps amounts in cents; the service takes dollars.
        if (ICalcField* income = FormLocator(host_, "USF8962", 1).GetField("HouseInc", 0))
            income_ = static_cast<double>(income->GetAmount()) / 100.0;
        const FormLocator statement(host_, "USD1095A", static_cast<std::uint16_t>(copy_));
        // The ages come from the statement copy this lookup was made for; without that form the
        // list is left as it was.
        if (statement.GetForm() != nullptr) {
            ages_.clear();
            for (int row = 0; row < kMaxPeople; ++row) {
                if (statement.GetField("SendAge", static_cast<std::uint16_t>(row)) == nullptr)
                    break;
                const std::string age = statement.GetText("SendAge", static_cast<std::uint16_t>(row)).c_str();
                // The first blank row ends the list: rows of 41, 38, blank, 9 give only 41 and 38.
                if (age.empty())
                    break;
                ages_.push_back(LeadingNumber(age));
            }
        }
    }
    // State, ZIP code and at least one age are required. Income is not, so a missing income field
    // does not stop the request.
    loaded_ = !zip_.empty() && !state_.empty() && !ages_.empty();
    return loaded_;
}

// An empty string means the return lacks required data; a built body is never empty, so the caller
// can test for that.
std::string AcaPremiumLookup::BuildRequestBody()
{
    if (!LoadReturnData())
        return {};
    Json::Value body(Json::objectValue);
    body["household"]["income"] = income_;
    Json::Value people(Json::arrayValue);
    for (int age : ages_) {
        Json::Value person(Json::objectValue);
        person["age"] = age;
        person["uses_tobacco"] = false;
        people.append(person);
    }
    body["household"]["people"] = people;
    body["place"]["countyfips"] = "";
    body["place"]["state"] = state_;
    body["place"]["zipCode"] = zip_;
    body["year"] = "2016";
    return body.toStyledString();
}

std::string AcaPremiumLookup::ReadPremium(const std::string& reply)
{
    const Tax::JsonDocument document(reply);
    const Json::Value& root = document.Root();
    // The object test must come before the lookup by name, which jsoncpp allows only on objects
    // and null. A missing premium reads as null and converts to an empty string, and a numeric one
    // is accepted as text.
    if (document.HasError() || !root.isObject() || !root["Premium"].isConvertibleTo(Json::stringValue))
        return {};
    return root["Premium"].asString();
}

// The plan kind only selects the end of the path; the request body is the same for both plans.
std::string AcaPremiumLookup::GetPremium(int planKind)
{
    const ServerBuilder server(kPremiumService);
    std::string path = server.getPath();
    if (planKind == LowestCostBronze) {
        path += "/getlcbp";
    } else if (planKind == SecondLowestCostSilver) {
        path += "/getslcsp";
    } else {
        // No plan to ask for: the bare service path would not answer one.
        platform::MessageBox("Invalid ACA Plan", "", platform::MB_OK);
        return {};
    }
    const std::string body = BuildRequestBody();
    // Without return data or a host no request is sent.
    if (body.empty() || server.getHost().empty())
        return {};
    // The body goes in as a pointer and a length, so the string has to outlive the call.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), path, body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post,
                                         "Content-Type: application/json; charset=UTF-8\r\n", server.getPort(),
                                         kTimeoutMs, -1);
    if (!request.isOk() || request.getResponse().empty())
        return {};
    return ReadPremium(request.getResponse());
}

void StoreMarketplacePremiums(CTaxModuleManager* host, int copyNumber, Forms::IEntryServices& entry)
{
    // One lookup object serves both calls, so the second can reuse the data loaded by the first.
    // With a null host neither call sends a request.
    AcaPremiumLookup lookup(host, copyNumber);
    const std::string silver = lookup.GetPremium(AcaPremiumLookup::SecondLowestCostSilver);
    const std::string bronze = lookup.GetPremium(AcaPremiumLookup::LowestCostBronze);
    if (host == nullptr || host->FindModule("FEDERAL") == nullptr)
        return;
    const FormLocator statement(host, "USD1095A", static_cast<std::uint16_t>(copyNumber));
    for (const auto& [field, text] : {std::pair{"SLCSPremPrice", &silver}, std::pair{"LCBPremPrice", &bronze}}) {
        // A premium that could not be obtained is stored as 0 and replaces the amount already in
        // the field.
        const std::int64_t cents = text->empty() ? 0 : ::ParseMoneyToCents(text->c_str());
        if (ICalcField* target = statement.GetField(field, 0)) {
            target->SetAmount(cents);
            // Marked after the amount is set, and for a zero amount as well.
            Forms::MarkUserEntry(*target, statement.GetForm(), entry);
        }
    }
}

}  // namespace Quorin
