/*
 * Turns the service's reply into bounded message records, builds the text shown for one, and
 * remembers the ids already shown. Reading is lenient about single members but refuses a body that
 * is not an array. The set of ids is shared by its callers under a mutex.
 */
#include "online/prep/SystemMessages.h"

#include <json/json.h>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"

namespace PrepSession {

namespace {

int IntMember(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    // A missing member or a number beyond the range of int gives 0: 3000000000 is read as 0, not
    // converted.
    return value.isInt() && !value.isBool() ? value.asInt() : 0;
}

std::string TextMember(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    return value.isString() ? value.asString().substr(0, kMaxSystemMessageLength) : std::string();
}

}  // namespace

bool ReadSystemMessages(const std::string& body, std::vector<SystemMessageRec>& messages)
{
    // Cleared first, so a refused body leaves an empty list and no earlier messages.
    messages.clear();
    const Tax::JsonDocument document(body);
    const Json::Value& root = document.Root();
    if (document.HasError() || !root.isArray()) return false;
    for (const Json::Value& element : root) {
        // Counts the messages kept; skipped elements do not use up the bound.
        if (messages.size() >= kMaxSystemMessages) break;
        if (!element.isObject()) continue;
        SystemMessageRec message;
        message.MessageID = IntMember(element, "MessageID");
        message.Message = TextMember(element, "Message");
        message.MessageType = IntMember(element, "MessageType");
        message.Active = element["Active"].isBool() && element["Active"].asBool();
        message.StartDate = TextMember(element, "StartDate");
        message.EndDate = TextMember(element, "EndDate");
        message.MinutesLeft = IntMember(element, "MinutesLeft");
        messages.push_back(std::move(message));
    }
    return true;
}

std::string BroadcastText(const SystemMessageRec& message)
{
    // With 15 minutes left, "Closing in {MinutesLeft} minutes" is shown as "Closing in 15
    // minutes".
    return "Quorin Broadcast to Prep Online users:\r\n\r\n" +
           StrReplacedAll(message.Message, "{MinutesLeft}", std::to_string(message.MinutesLeft));
}

bool ShownMessages::Add(int id)
{
    std::lock_guard lock(mutex_);
    return ids_.insert(id).second;
}

bool ShownMessages::Contains(int id) const
{
    std::lock_guard lock(mutex_);
    return ids_.count(id) != 0;
}

ShownMessages& ShownBroadcasts()
{
    static ShownMessages shown;
    return shown;
}

}  // namespace PrepSession
