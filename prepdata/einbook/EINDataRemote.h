#pragma once

#include <string>
#include <vector>

#include "prepdata/einbook/EINDataMan.h"

class PrepApiClient;

// The EIN book of the online practice: each operation one call through the
// program's practice session, in the store's year ("2016"; "2015" reads
// last year's book). Any failed call, non-zero code or reply of another form
// answers false and leaves the caller's values alone.
class EINDataRemote final : public EINDataMan {
public:
    // client is not owned and outlives the store.
    EINDataRemote(PrepApiClient& client, std::string year, int mode, const std::string& callerName);

    bool GetEinInfoList(std::vector<EinInfo>& out) override;
    bool GetEinInfo(const std::string& ein, EinInfo& out) override;
    bool SaveEinInfo(const EinInfo& entry) override;

private:
    PrepApiClient& client_;
    std::string year_;
};
