#pragma once

#include <string>

namespace Tax {

// True when an EFIN entered in the preparer information must be refused
// (it is in RejectedEfins). An empty EFIN is not checked and is never refused.
bool IsRejectedEfin(const std::string& efin);

}  // namespace Tax
