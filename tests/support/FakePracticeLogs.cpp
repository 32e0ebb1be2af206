// The fake practice service's activity, e-file and desktop logs: entries
// kept as posted, read back newest last, a few to a page so that tests
// page through them.
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakePracticeRoutes.h"

namespace TestSupport {

using namespace PracticeRoutes;

std::optional<FakeReply> FakePracticeServer::ServeLogs(const std::string& endpoint, const Json::Value& body,
                                                       YearData& data)
{
    // Stores the whole body and answers the new number of entries as a bare number: the third post
    // to a log gets 3. The log is created by its first use.
    const auto add = [&](const char* log) {
        data.logs[log].push_back(body);
        return FakeReply::Json(std::to_string(data.logs[log].size()));
    };
    // Pages count from 1, and IdOf's -1 for a missing number fails the same test as 0. A log never
    // posted to answers zero pages.
    const auto page = [&](const char* log) {
        const std::vector<Json::Value>& entries = data.logs[log];
        const int number = IdOf(body, "PageNumber");
        if (number < 1) return Error(400, 2, "The page number is missing.");
        const std::size_t size = kLogPageSize;
        Json::Value reply(Json::objectValue);
        // Rounds up: five entries at two to a page give (5 + 1) / 2 = 3 pages, and none give 0.
        reply["TotalPages"] = static_cast<int>((entries.size() + size - 1) / size);
        reply["Entries"] = Json::Value(Json::arrayValue);
        // Page 2 covers positions 2 and 3. A page past the end passes no entry and answers an
        // empty array, not an error.
        for (std::size_t at = (number - 1) * size; at < entries.size() && at < number * size; ++at)
            reply["Entries"].append(entries[at]["Entry"]);
        return JsonReply(reply);
    };
    if (endpoint == "Firm/AddActivityLog") return add("Activity");
    if (endpoint == "Firm/AddEFLog") return add("EF");
    if (endpoint == "Application/AddDesktopLog") return add("Desktop");
    if (endpoint == "Firm/GetActivityLogs") return page("Activity");
    if (endpoint == "Firm/GetEFLogs") return page("EF");
    return std::nullopt;
}

}  // namespace TestSupport
