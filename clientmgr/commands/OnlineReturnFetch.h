// Last year's online returns fetched for the batch import: each return's
// bytes from the client return store, written to a private file (0600) in a
// private folder of this computer under the source's name, and removed once
// imported.
#pragma once

#include <string>

#include "clientmgr/commands/BatchImport.h"

namespace Tax {
class PrepReturnData;
}

namespace ClientMgr {

class OnlineReturnFetch final : public IPriorYearFetch {
public:
    // Returns larger than this are refused: no practice's return comes near it.
    static constexpr std::size_t kMaxReturnBytes = 64u * 1024u * 1024u;

    // `folder` is made private when missing; it is not removed.
    OnlineReturnFetch(Tax::PrepReturnData& store, std::string folder);

    std::string Fetch(const std::string& key, const std::string& sourceName) override;
    void Release(const std::string& copy) override;

private:
    Tax::PrepReturnData& store_;
    std::string folder_;
};

}  // namespace ClientMgr
