/*
 * Builds the address of the e-file status page and the POST body of the reports request, giving
 * empty results when the enciphered number, the token or the link is empty.
 */
#include "clientmgr/commands/OtherCommands.h"

#include "foundation/strings/PercentCoding.h"

namespace ClientMgr {

std::string EfStatusRefundText(std::int64_t refundCents)
{
    // Division truncates toward zero, so the sign stays with the dollars.
    return std::to_string(refundCents / 100);
}

std::string EfStatusPage(const std::string& encryptedSsn, std::int64_t refundCents)
{
    if (encryptedSsn.empty()) return {};
    return "secure_ef/xt_efstatus.asp?ssn=" + Tax::PercentEncode(encryptedSsn) +
           "&refund=" + Tax::PercentEncode(EfStatusRefundText(refundCents), {"-"});
}

ProReportsRequest MakeProReportsRequest(const std::string& linkAddress, const std::string& rawToken,
                                        std::int64_t firmId)
{
    if (rawToken.empty() || linkAddress.empty()) return {};
    const Tax::PercentEncodeOptions lower{{}, false};
    // The role already carries its slash as %2f, so it is appended as it stands; encoding it again
    // would turn the % into %25.
    return {linkAddress, "wayptoken=" + Tax::PercentEncode(rawToken, lower) + "&firmid=" + std::to_string(firmId) +
                             "&prepRole=Preparer%2fPracticeManager"};
}

}  // namespace ClientMgr
