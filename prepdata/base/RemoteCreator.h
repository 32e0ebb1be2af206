#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Tax {

// Where a store factory finds the maker of its online store, which the
// online practice's wiring installs above this folder. Any thread may ask.
template <class Store>
class RemoteCreatorSlot {
public:
    using Creator = std::function<std::unique_ptr<Store>(int accessMode, const std::string& callerName)>;

    // Returns the creator it replaces; an empty one removes it.
    Creator Set(Creator creator)
    {
        std::lock_guard lock(mutex_);
        return std::exchange(creator_, std::move(creator));
    }

    // Null when no creator is installed or it made nothing.
    std::unique_ptr<Store> Make(int accessMode, const std::string& callerName)
    {
        Creator creator;
        {
            std::lock_guard lock(mutex_);
            creator = creator_;
        }
        return creator ? creator(accessMode, callerName) : nullptr;
    }

private:
    std::mutex mutex_;
    Creator creator_;
};

}  // namespace Tax
