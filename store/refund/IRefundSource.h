#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Tax {
class DesktopDataManager;
}

// What the refund snapshot needs of the module host: the open return's store
// and the current refund of each module. The host implements it, so the
// snapshot does not link the host.
class IRefundSource {
public:
    // The open return's store; null while no return is open.
    virtual Tax::DesktopDataManager* GetReturnStore() = 0;
    // "FEDERAL" and every state of the product's state list, each with its
    // module's "RefundOwe" in cents (refund positive, amount owed negative);
    // 0 for a state that is not loaded or not active.
    virtual std::map<std::string, std::int64_t> GetCurrentRefunds() = 0;
    // The application's "return modified" step, taken after the history
    // was written into the store.
    virtual void MarkReturnModified() = 0;

protected:
    virtual ~IRefundSource() = default;
};
