/*
 * Sends storage commands as JSON by POST and reads their replies. The public commands fill in a
 * body and pass it to Command, which adds the authorization and takes over a renewed one from the
 * reply, so each command depends on the state left by the one before. ReadFileList and
 * FailureMessage interpret replies, while LoadReturnFileBytes reads a local file into memory and
 * checks its size on request.
 */
#include "online/storage/OnlineStorageClient.h"

#include <json/json.h>

#include <array>
#include <fstream>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"
#include "online/http/ServerBuilder.h"

namespace Quorin {

namespace {

// Lower case and without the dot, as IsReturnFile compares them.
constexpr std::array<const char*, 6> kReturnExtensions = {"qx6", "qa6", "qe6", "qp6", "qc6", "qs6"};

bool IsReturnFile(const std::string& path)
{
    // Only the text after the last dot counts: "smith.2016.QX6" gives "qx6" and matches. A dot in
    // a folder name alone leaves a slash in the text, which matches nothing.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Upper-case extensions are the same return files: the limit holds for them too.
    const std::string extension = AsciiLower(path.substr(dot + 1));
    for (const char* known : kReturnExtensions)
        if (extension == known)
            return true;
    return false;
}

}  // namespace

OnlineStorageClient::OnlineStorageClient(int serviceId)
{
    std::string base = ServerBuilder(serviceId).secureAddress();
    // The command names carry no leading slash, so the base must end in one.
    if (base.back() != '/')
        base += '/';
    client.setUrl(base);
}

std::string OnlineStorageClient::BaseAddress() const
{
    std::string address = client.scheme() + "://" + client.host();
    // Port 443 is the default of https and is left out, as is 0; port 8443 would add ":8443".
    if (client.port() != 0 && client.port() != 443)
        address += ":" + std::to_string(client.port());
    return address + client.basePath();
}

void OnlineStorageClient::SetToken(const std::string& token)
{
    // The scheme is added here, so the caller passes the bare token. A value taken from a reply is
    // stored as it came.
    authorization = "Bearer " + token;
}

HttpResponse OnlineStorageClient::Command(const std::string& name, const Tax::JsonDocument& members)
{
    HttpRequest request;
    request.method = "POST";
    request.path = name;
    request.setJsonBody(members);
    if (!authorization.empty())
        request.setAuthorization(authorization);
    HttpResponse response = client.send(request);
    // Done whatever the reply's status, so a failed command can also renew the authorization. An
    // empty header keeps the present one.
    if (!response.getWwwAuthenticate().empty())
        authorization = response.getWwwAuthenticate();
    return response;
}

HttpResponse OnlineStorageClient::Backup(const StorageUpload& upload)
{
    Tax::JsonDocument body;
    body.Root()["Year"] = upload.year;
    body.Root()["Filename"] = upload.fileName;
    body.Root()["Contents"] = Tax::JsonDetail::MakeBytes(upload.contents);
    return Command("BACKUP", body);
}

HttpResponse OnlineStorageClient::ListFiles(const std::string& year)
{
    Tax::JsonDocument body;
    body.Root()["Year"] = year;
    return Command("LISTFILES", body);
}

HttpResponse OnlineStorageClient::Restore(const RestoreRequest& request)
{
    Tax::JsonDocument body;
    body.Root()["Year"] = request.year;
    body.Root()["FileID"] = request.fileId;
    return Command("RESTORE", body);
}

HttpResponse OnlineStorageClient::UploadSupport(const SupportUpload& upload)
{
    Tax::JsonDocument body;
    // Support uploads are filed under a key, where a backup names a year.
    body.Root()["Key"] = upload.key;
    body.Root()["Filename"] = upload.fileName;
    body.Root()["Contents"] = Tax::JsonDetail::MakeBytes(upload.contents);
    return Command("UPLOADSUPPORT", body);
}

std::vector<StoredFile> OnlineStorageClient::ReadFileList(const std::string& replyBody)
{
    std::vector<StoredFile> files;
    const Tax::JsonDocument reply(replyBody);
    const Json::Value& list = reply.Root();
    // A body that cannot be parsed and one that is not an array both give an empty list, so the
    // caller cannot tell them from a list without files.
    if (reply.HasError() || !list.isArray())
        return files;
    for (const Json::Value& item : list) {
        if (files.size() >= kMaxListedFiles)
            break;
        if (!item.isObject())
            continue;
        const Json::Value& name = item["Filename"];
        // The id may come as text or as a whole number; 17 and "17" both become "17". Any other
        // type leaves it empty, but the file stays in the list.
        const Json::Value& id = item["FileID"];
        files.push_back({name.isString() ? name.asString() : std::string(),
                         id.isString() ? id.asString() : (id.isIntegral() ? id.asString() : std::string())});
    }
    return files;
}

std::string OnlineStorageClient::FailureMessage(const HttpResponse& response)
{
    const Tax::JsonDocument reply = response.getJson();
    const Json::Value& root = reply.Root();
    // The object test comes before the member is read, because JsonCpp does not allow a lookup by
    // name in an array or a plain value.
    if (!reply.HasError() && root.isObject() && root["Message"].isString() && !root["Message"].asString().empty())
        return root["Message"].asString();
    return response.getStatusText();
}

bool LoadReturnFileBytes(const std::string& path, bool checkSize, std::vector<unsigned char>& bytes,
                         std::string& message)
{
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file.is_open()) {
        message = "Could not open file " + path;
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    // The length was found by moving to the end; without going back the read below would get
    // nothing.
    file.seekg(0, std::ios::beg);
    // tellg answers -1 on failure. This must be ruled out before the cast below, which would turn
    // it into a huge size.
    if (length < 0) {
        message = "Could not open file " + path;
        return false;
    }
    // The limit holds for return files only, and only on request; a file of exactly the limit
    // passes.
    if (checkSize && static_cast<std::uint64_t>(length) > kMaxStoredReturnBytes && IsReturnFile(path)) {
        message = "The file (" + path + ") is too large for storage on the Quorin servers. " +
                  "We allow files of up to 2 MB in size to be stored.\r\n\r\n" +
                  "You must remove some attachments from this return, " +
                  "or convert them to a file format that uses less space, such as JPEG.";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    // An empty file skips the read and succeeds with no bytes. A short read counts as a failure
    // and leaves no partial contents.
    if (length > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), length)) {
        bytes.clear();
        message = "Could not open file " + path;
        return false;
    }
    return true;
}

}  // namespace Quorin
