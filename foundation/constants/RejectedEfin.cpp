#include "foundation/constants/RejectedEfin.h"

#include "foundation/constants/GlobalConstants.h"

namespace Tax {

bool IsRejectedEfin(const std::string& efin)
{
    if (efin.empty()) return false;
    return RejectedEfins.contains(efin);
}

}  // namespace Tax
