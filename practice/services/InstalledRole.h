// The one installed implementation of a practice role, shared by every role's
// accessor and install function. Only the role sources include this.
#pragma once

#include <atomic>

namespace Tax::Internal {

// `Local` is the role's default answer, used while nothing is installed.
// The pointer is atomic: a role may be asked on a worker thread while the
// application thread installs another.
template <class Role, class Local>
class InstalledRole {
public:
    static Role& Get()
    {
        Role* role = installed.load();
        return role ? *role : Default();
    }
    // Null restores the default; returns the previous role, never null.
    static Role* Set(Role* role)
    {
        Role* previous = installed.exchange(role);
        return previous ? previous : &Default();
    }

private:
    static Role& Default()
    {
        static Local local;
        return local;
    }
    static inline std::atomic<Role*> installed{nullptr};
};

}  // namespace Tax::Internal
