#pragma once

#include "foundation/strings/xarray.h"
#include "foundation/strings/xstring.h"

class CTaxModuleManager;

namespace Tax {

// The program's feature base: a text, a list of texts and the module host that
// owns the object. The host sets the owner right after constructing it; until
// then it is null. No virtual operations: the derived switch set is a member
// of the host, never deleted through this type.
class Features {
public:
    Features() = default;
    Features(const Features&) = delete;
    Features& operator=(const Features&) = delete;

    CTaxModuleManager* GetOwner() const { return owner_; }
    void SetOwner(CTaxModuleManager* owner) { owner_ = owner; }

protected:
    ~Features() = default;

    xstring text_;
    xarray<xstring> list_;

private:
    CTaxModuleManager* owner_ = nullptr;
};

}  // namespace Tax
