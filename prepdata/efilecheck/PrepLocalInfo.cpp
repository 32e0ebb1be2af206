/*
 * Converts between the identity structs and the JSON exchanged with the online practice. A request
 * is tested for completeness and turned into a body; a reply text is parsed, unwrapped from an
 * optional array and read member by member over the struct's defaults. The readers tolerate absent
 * or mistyped members but need a JSON object to look in.
 */
#include "prepdata/efilecheck/PrepLocalInfo.h"

#include <climits>

#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/serial/JsonDocument.h"

namespace Tax {

namespace {

// Integers outside int32 and values of another kind leave the default.
void ReadInt(const Json::Value& object, const char* name, std::int32_t& out)
{
    // JsonCpp gives a null value for an absent member, which fails the test below and leaves out
    // alone. A real with a whole value, such as 3.0, passes isInt.
    const Json::Value& value = object[name];
    if (value.isInt() && !value.isBool())
        out = value.asInt();
}

void ReadText(const Json::Value& object, const char* name, std::string& out)
{
    const Json::Value& value = object[name];
    if (value.isString())
        out = value.asString();
}

}  // namespace

bool PrepLocalInfoRequest::isComplete() const
{
    return !PracticeID.empty() && !FirstName.empty() && !LastName.empty() && !Efin.empty() &&
           (!PTIN.empty() || !SSN.empty());
}

std::string EfinStatusText(int status)
{
    // A reply without a status keeps the struct's default of 3 and so reads "Not Found", not
    // "Error".
    switch (status) {
    case 0: return "Pending";
    case 1: return "Certified";
    case 2: return "Rejected";
    case 3: return "Not Found";
    case 4: return "Removed";
    default: return "Error";
    }
}

Json::Value MakeLocalInfoBody(const PrepLocalInfoRequest& request)
{
    Json::Value body(Json::objectValue);
    body["PracticeID"] = request.PracticeID;
    body["FirstName"] = request.FirstName;
    body["MiddleInitial"] = request.MiddleInitial;
    body["LastName"] = request.LastName;
    body["PTIN"] = request.PTIN;
    xstring cipher;
    if (EncryptTextUpper(CipherKeys::KeyA(), xstring(request.SSN.c_str()), cipher))
        body["SSN"] = std::string(cipher.c_str());
    body["Efin"] = request.Efin;
    body["VersionNumber"] = "2016.2023.1004.1008";
    return body;
}

void ReadLocalInfoObject(const Json::Value& object, PrepLocalInfo& reply)
{
    if (!object.isObject())
        return;
    ReadInt(object, "FirmID", reply.FirmID);
    ReadInt(object, "PreparerID", reply.PreparerID);
    ReadInt(object, "EfinStatus", reply.EfinStatus);
    ReadText(object, "VendorControlNum", reply.VendorControlNum);
}

bool ReadLocalInfoReply(const std::string& text, PrepLocalInfo& reply, int& code, std::string& message)
{
    code = 0;
    message.clear();
    const JsonDocument document(text);
    if (document.HasError())
        return false;
    const Json::Value* object = &document.Root();
    if (object->isArray()) {
        if (object->empty())
            return false;
        // The pointer leads into document, which must outlive every use of it. Elements after the
        // first are ignored.
        object = &(*object)[0u];
    }
    if (!object->isObject())
        return false;
    // Filled apart from the caller's reply, which thus changes only on success, whereas code and
    // message are reset even on failure. For [{"EfinStatus":1}] the result is status 1, FirmID and
    // PreparerID -1, code 0 and an empty message.
    PrepLocalInfo read;
    ReadLocalInfoObject(*object, read);
    std::int32_t readCode = 0;
    ReadInt(*object, "Code", readCode);
    std::string readMessage;
    ReadText(*object, "Message", readMessage);
    reply = read;
    code = readCode;
    message = readMessage;
    return true;
}

}  // namespace Tax
