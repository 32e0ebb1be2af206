/*
 * Turns request text into JSON values and results into replies, so that the route code deals in
 * Json::Value alone. Each JSON reply here is written through Write, apart from the fixed "true" of
 * Ok. IdOf and Stored work as a pair around the id maps: one reads the key from a body, the other
 * shapes what is kept under it.
 */
#include "tests/support/FakePracticeRoutes.h"

#include <memory>

namespace TestSupport::PracticeRoutes {

Json::Value Parse(const std::string& text, bool& ok)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // The parser's error text is dropped; a caller must test ok before relying on the value.
    ok = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    return value;
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    // An empty indentation makes the writer put everything on one line.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

FakeReply JsonReply(const Json::Value& value)
{
    return FakeReply::Json(Write(value));
}

FakeReply Ok()
{
    return FakeReply::Json("true");
}

FakeReply Error(int status, int code, const std::string& message)
{
    Json::Value body(Json::objectValue);
    body["Code"] = code;
    body["Message"] = message;
    return FakeReply::Json(Write(body), status);
}

// Code 4 marks a missing record, while Serve's answer to an unknown endpoint carries Code 404 with
// the same HTTP status.
FakeReply NotFound()
{
    return Error(404, 4, "Not found");
}

FakeReply List(const std::map<int, Json::Value>& items)
{
    Json::Value array(Json::arrayValue);
    for (const auto& [id, item] : items)
        array.append(item);
    return JsonReply(array);
}

// The text "12" and the number 12.5 both give -1.
int IdOf(const Json::Value& body, const char* name)
{
    const Json::Value& value = body[name];
    return value.isInt() ? value.asInt() : -1;
}

// The id is written last, so it replaces whatever id the body carried. PreparerID is dropped as a
// session member unless it is itself the key, as in the preparer and security maps.
Json::Value Stored(const Json::Value& body, const char* idName, int id)
{
    Json::Value item = body;
    if (std::string(idName) != "PreparerID")
        item.removeMember("PreparerID");
    item.removeMember("FirmID");
    item[idName] = id;
    return item;
}


}  // namespace TestSupport::PracticeRoutes
