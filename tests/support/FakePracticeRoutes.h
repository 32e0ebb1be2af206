// The fake practice service's reply makers and body readers, shared by the
// files that serve its routes.
#pragma once

#include <json/json.h>

#include <map>
#include <string>

#include "tests/support/FakeServer.h"

namespace TestSupport::PracticeRoutes {

Json::Value Parse(const std::string& text, bool& ok);
std::string Write(const Json::Value& value);

FakeReply JsonReply(const Json::Value& value);
// The success flag of a call that answers nothing else.
FakeReply Ok();
// {"Code": code, "Message": message} with the HTTP status.
FakeReply Error(int status, int code, const std::string& message);
FakeReply NotFound();
// The items as an array, in id order.
FakeReply List(const std::map<int, Json::Value>& items);

// The member as an id; -1 when it is missing or not an integer.
int IdOf(const Json::Value& body, const char* name);
// The stored object: the body less the session's members, with its id.
Json::Value Stored(const Json::Value& body, const char* idName, int id);

}  // namespace TestSupport::PracticeRoutes
