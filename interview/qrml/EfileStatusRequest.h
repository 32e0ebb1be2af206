#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorin {

// One taxpayer asked about: the enciphered identification number (never
// the number in the clear), the EFIN and the return type.
struct EfileStatusEntry {
    std::string tin;
    std::string efin;
    int returnType = 0;
};

// The e-file status service's simple status: constructing the object asks
// the service (MarkupServices) with the request list as XML and reads the
// module statuses of the reply. A failed or timed-out request leaves the
// list empty.
class EFileStatusRequest {
public:
    static constexpr std::uint32_t kTimeoutMs = 60000;

    EFileStatusRequest(const std::vector<EfileStatusEntry>& entries, int number,
                       std::uint32_t timeoutMs = kTimeoutMs);

    bool HasStatuses() const { return !statuses.empty(); }
    // One text per Module element of the reply: its contents.
    const std::vector<std::string>& Statuses() const { return statuses; }

    static std::string BuildRequest(const std::vector<EfileStatusEntry>& entries);
    static std::vector<std::string> ParseStatuses(const std::string& reply);

private:
    std::vector<std::string> statuses;
};

}  // namespace Quorin
