// The upload of one local file with an HTTP PUT, streamed in blocks of 1024
// bytes so that the caller can show progress and stop it. Certificates are
// verified as for every other request (the trusted CA file of
// platform::SetTrustedCaFile when set); the account goes into the request's
// authorization, never into the address, and is never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace Updates {

struct UploadTarget {
    bool secure = true;
    std::string server;
    // 0: 443 when secure, else 80.
    std::uint16_t port = 0;
    // The object path on the server ("/folder/name").
    std::string object;
    std::string user;
    std::string password;
};

class IUploadTransport {
public:
    virtual ~IUploadTransport() = default;
    // A PUT without headers or body; the status, 0 when none was read.
    virtual int Probe(const UploadTarget& target) = 0;
    // A PUT of `total` bytes read from `in` (Content-Type
    // application/octet-stream). `step` is called with 0 before the first
    // block and with the bytes handed over so far after each block; false
    // from it stops the upload before the next block (status 0).
    virtual int Put(const UploadTarget& target, std::istream& in, std::uint64_t total,
                    const std::function<bool(std::uint64_t sent)>& step) = 0;
};

// The transport over libcurl.
std::unique_ptr<IUploadTransport> MakeUploadTransport();

}  // namespace Updates
