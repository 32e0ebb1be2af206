/*
 * Posts one desktop log entry, with its source and named details, through the practice's session
 * and reports whether the post went without error.
 */
#include "prepdata/online/DesktopLog.h"

#include <json/json.h>

#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepApiResult.h"
#include "prepdata/online/PracticeApi.h"

namespace PrepHelpers {

bool AddDesktopLog(const std::string& entry, const std::string& source,
                   const std::map<std::string, std::string>& additionalInfo)
{
    PrepApiClient* client = Tax::PracticeApiClient();
    if (client == nullptr) return false;
    Json::Value body(Json::objectValue);
    body["Entry"] = entry;
    body["Source"] = source;
    // Made an object explicitly, so an empty map is sent as an empty object rather than null.
    Json::Value info(Json::objectValue);
    for (const auto& [name, value] : additionalInfo) info[name] = value;
    body["AdditionalInfo"] = info;
    return !client->postForPreparer<PrepAcknowledgement>("POST", "2016", "Application/AddDesktopLog", body, true)
                .isError();
}

}  // namespace PrepHelpers
