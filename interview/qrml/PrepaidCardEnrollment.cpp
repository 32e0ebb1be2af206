#include "interview/qrml/PrepaidCardEnrollment.h"

#include <json/json.h>

#include "interview/qrml/MarkupServices.h"
#include "modules/host/CTaxModuleManager.h"

namespace Quorin {

std::string PrepaidCardEnrollment::BuildRequest() const
{
    CTaxModule* federal = moduleManager != nullptr ? moduleManager->GetModuleAt(1) : nullptr;
    if (federal == nullptr)
        return {};
    // The applicant's number as entered on the card pages; without one there
    // is nobody to ask about.
    const std::string number(federal->GetNamedTextString("DCSSN"));
    if (number.empty())
        return {};
    Json::Value body(Json::objectValue);
    body["Tin"] = number;
    body["TaxYear"] = "2016";
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, body);
}

bool PrepaidCardEnrollment::HasExistingAccount(std::uint32_t timeoutMs)
{
    const std::string body = BuildRequest();
    return !body.empty() && MarkupServices().AskPriorCardAccount(body, timeoutMs) == 200;
}

}  // namespace Quorin
