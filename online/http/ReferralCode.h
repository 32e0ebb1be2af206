// The referral source code that web links of the refer-a-friend pages carry.
#pragma once

#include <string>

namespace OnlineDesktop {

// The address with "&sc=" and the referral source code of the open return's
// type appended: one fixed 13-digit code per return type, the individual
// return's code serving every other type and no return.
std::string AddReferralCode(const std::string& address);

}  // namespace OnlineDesktop
