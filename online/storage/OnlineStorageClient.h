#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/http/HttpClient.h"
#include "online/http/HttpResponse.h"

namespace Tax {
class JsonDocument;
}

namespace Quorin {

// A return (or practice file) to keep online under the signed-in account.
struct StorageUpload {
    std::string year;
    std::string fileName;
    std::vector<unsigned char> contents;
};

// A return sent to the support team with the key support gave the user.
struct SupportUpload {
    std::string key;
    std::string fileName;
    std::vector<unsigned char> contents;
};

struct RestoreRequest {
    std::string year;
    std::string fileId;
};

// One element of the stored-file list.
struct StoredFile {
    std::string fileName;
    std::string fileId;
};

// The online return storage service: each command is one JSON POST to
// "<base>/<COMMAND>" on the main web host. The address comes from the
// program's service table only. The bearer value lives in memory and is
// sent only as the Authorization header, never in an address or a log line.
class OnlineStorageClient {
public:
    // The service the storage lives on (service 36 for every caller).
    static constexpr int kStorageService = 36;
    // The most stored files read from one list reply.
    static constexpr std::size_t kMaxListedFiles = 10000;

    explicit OnlineStorageClient(int serviceId = kStorageService);

    // "Bearer <token>" from now on, until a reply hands over a new value.
    void SetToken(const std::string& token);
    const std::string& Authorization() const { return authorization; }
    // The base address the commands are appended to (https, always).
    std::string BaseAddress() const;

    HttpResponse Backup(const StorageUpload& upload);
    HttpResponse ListFiles(const std::string& year);
    HttpResponse Restore(const RestoreRequest& request);
    HttpResponse UploadSupport(const SupportUpload& upload);

    // The stored files of a 200 LISTFILES reply; elements that are not
    // objects are skipped, anything that is not an array reads as empty.
    static std::vector<StoredFile> ReadFileList(const std::string& replyBody);
    // What to tell the user about a failed command: the error record's
    // "Message", else the status text.
    static std::string FailureMessage(const HttpResponse& response);

private:
    HttpResponse Command(const std::string& name, const Tax::JsonDocument& members);

    std::string authorization;
    HttpClient client;
};

// Reads a file for upload. With checkSize, a return file (qx6, qa6, qe6, qp6,
// qc6, qs6, in any letter case) over 2 MB is refused with the size message;
// other files have no limit. False with a message when the file cannot be
// read.
bool LoadReturnFileBytes(const std::string& path, bool checkSize, std::vector<unsigned char>& bytes,
                         std::string& message);

// The most bytes a stored return file may have.
inline constexpr std::uint64_t kMaxStoredReturnBytes = 2097152;

}  // namespace Quorin
