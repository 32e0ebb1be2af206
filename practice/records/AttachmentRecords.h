// A document attached to a client, and the client a preparer's last open
// checked out automatically.
#pragma once

#include <string>

namespace Tax {

struct ClientAttachmentRec {
    static constexpr unsigned int kClassVersion = 1;

    std::string Name;
    std::string FileName;
    std::string Extension;

    bool operator==(const ClientAttachmentRec&) const = default;
};

struct PrepAutoCheckoutRec {
    static constexpr unsigned int kClassVersion = 1;

    int PrepID = -1;
    std::string ClientID;

    bool operator==(const PrepAutoCheckoutRec&) const = default;
};

}  // namespace Tax
