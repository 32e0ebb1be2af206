/*
 * Tags a web address with the referral code that matches the type of the return open at the moment
 * of the call.
 */
#include "online/http/ReferralCode.h"

#include "foundation/services/AppServices.h"

namespace OnlineDesktop {

std::string AddReferralCode(const std::string& address)
{
    const char* code = "2016104000001";
    switch (Tax::AppServices().GetReturnType()) {
    case Tax::ReturnType::Form1120S:
        code = "2016112000002";
        break;
    case Tax::ReturnType::Form1120:
        code = "2016112000003";
        break;
    case Tax::ReturnType::Form1065:
        code = "2016106500004";
        break;
    case Tax::ReturnType::Form1041:
        code = "2016104100005";
        break;
    case Tax::ReturnType::Form990:
        code = "2016099000006";
        break;
    default:
        break;
    }
    // The parameter joins with '&', so the address must already have its '?': "a.asp?x=1" for a
    // Form 1120 return becomes "a.asp?x=1&sc=2016112000003".
    return address + "&sc=" + code;
}

}  // namespace OnlineDesktop
