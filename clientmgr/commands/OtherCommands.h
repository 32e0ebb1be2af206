// The client manager's smaller commands without their windows: the e-file
// status page of a client, the Professional Reports request, the texts of
// the client-data logging switch and of the practice migration.
#pragma once

#include <cstdint>
#include <string>

namespace ClientMgr {

inline constexpr const char* kEfStatusNotDownloadedText =
    "You must download this client's e-file status before linking to the client's status webpage from here."
    "\r\n\r\nTo download client e-file statuses, click on the Download e-file statuses button.";
inline constexpr const char* kClientLogsOnText =
    "Client Data logging enabled. Logging may decrease performance if left enabled. Press Ctrl + Alt + Shift + O "
    "to disable.";
inline constexpr const char* kClientLogsOffText = "Client Data logging disabled.";
inline constexpr const char* kProReportsOfflineText =
    "You are currently in offline mode. To access Pro Reports, you will need to restart your software and sign in "
    "online.";
inline constexpr const char* kProReportsMissingText =
    "Professional Reports are not part of this edition of the program.";
inline constexpr const char* kMigrationOfflineText =
    "You are currently in offline mode. To begin practice migration, you will need to restart your software and "
    "sign in online.";
inline constexpr const char* kMigrationMissingText =
    "Moving the practice to online storage is not available yet in this version of the program.";

// The refund part of the status page's address: whole dollars of the e-filed
// refund in cents, the cents dropped, a balance due keeping its minus sign
// (-123456 gives "-1234").
std::string EfStatusRefundText(std::int64_t refundCents);

// The status page of web service 1 for a client whose e-file status was
// downloaded ("secure_ef/xt_efstatus.asp?ssn=...&refund=..."); empty when it
// was not (no enciphered number). The number is percent-encoded.
std::string EfStatusPage(const std::string& encryptedSsn, std::int64_t refundCents);

// The Professional Reports page: the link's address carries no token; the
// token, the firm and the role go in the body of a POST (form encoded).
struct ProReportsRequest {
    std::string address;
    std::string body;
};
// `linkAddress`: the reports link of the web site; empty token: no request
// (an empty address).
ProReportsRequest MakeProReportsRequest(const std::string& linkAddress, const std::string& rawToken,
                                        std::int64_t firmId);

}  // namespace ClientMgr
