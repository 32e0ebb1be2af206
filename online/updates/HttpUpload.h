// The upload of one local file with an HTTP PUT, streamed in blocks of 1024
// bytes so that the caller can show progress and stop it. It uses libcurl
// directly (the request layer holds whole bodies in memory; this streams
// from the file). Certificates are verified as for every other request (the
// trusted CA file of platform::SetTrustedCaFile when set); the account goes
// into the request's authorization, never into the address, and is never
// logged. Each exchange has a connect time-out and an overall deadline, and
// the caller is asked every few tens of milliseconds whether to go on, also
// while the server sends nothing, so a stalled server can be left at once.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace Updates {

// How long one upload exchange may take, connect included.
inline constexpr long kUploadDeadlineMs = 10L * 60L * 1000L;

struct UploadTarget {
    bool secure = true;
    std::string server;
    // 0: 443 when secure, else 80.
    std::uint16_t port = 0;
    // The object path on the server ("/folder/name").
    std::string object;
    std::string user;
    std::string password;
    // Each exchange ends with status 0 when it has not ended by then.
    long deadlineMs = kUploadDeadlineMs;
};

class IUploadTransport {
public:
    virtual ~IUploadTransport() = default;
    // A PUT without headers or body; the status, 0 when none was read.
    // `keepGoing` is asked while the exchange waits; false ends it at once
    // (status 0).
    virtual int Probe(const UploadTarget& target, const std::function<bool()>& keepGoing) = 0;
    // A PUT of `total` bytes read from `in` (Content-Type
    // application/octet-stream). `step` is called with 0 before the first
    // block, with the bytes handed over so far after each block and while
    // the exchange waits; false from it ends the upload at once, before the
    // next block (status 0).
    virtual int Put(const UploadTarget& target, std::istream& in, std::uint64_t total,
                    const std::function<bool(std::uint64_t sent)>& step) = 0;
};

// The transport over libcurl.
std::unique_ptr<IUploadTransport> MakeUploadTransport();

}  // namespace Updates
