#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTaxModuleManager;

namespace Forms {
class IEntryServices;
}

namespace Quorin {

// The benchmark premiums of the health insurance marketplace for one Form
// 1095-A copy, from the premium service (service 43): the household's
// income, the covered people's ages and the place of residence go out, the
// plan's premium comes back as money text. The return is read once, when
// complete; nothing is sent while it is not.
class AcaPremiumLookup {
public:
    enum PlanKind { LowestCostBronze = 0, SecondLowestCostSilver = 1 };
    static constexpr std::uint32_t kTimeoutMs = 60000;
    // Rows of covered people read at most (the form's rows).
    static constexpr int kMaxPeople = 50;

    AcaPremiumLookup(CTaxModuleManager* host, int copyNumber) : host_(host), copy_(copyNumber) {}

    bool LoadReturnData();
    // The styled JSON request; empty while the data is incomplete.
    std::string BuildRequestBody();
    // The plan's premium as the service gives it; empty when there is none.
    // A kind that is neither plan shows "Invalid ACA Plan" and asks nothing.
    std::string GetPremium(int planKind);

    // The premium of a reply ("Premium"); empty when the reply has none.
    static std::string ReadPremium(const std::string& reply);

    double Income() const { return income_; }
    const std::vector<int>& Ages() const { return ages_; }

private:
    CTaxModuleManager* host_;
    int copy_;
    std::string state_;
    std::string zip_;
    double income_ = 0;
    std::vector<int> ages_;
    bool loaded_ = false;
};

// The caller of the premium button: both premiums into SLCSPremPrice and
// LCBPremPrice of the 1095-A copy (0 when the lookup produced nothing),
// stored the way a user's entry is (Forms::MarkUserEntry over the program's
// entry services): the entry marks, the return modified, the module
// recalculated.
void StoreMarketplacePremiums(CTaxModuleManager* host, int copyNumber, Forms::IEntryServices& entry);

}  // namespace Quorin
