// The e-file status service's request and reply: one request per return
// (the taxpayer number only enciphered), one status per module of the
// reply, and the rejection errors of each rejected module as one correction
// error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorin {

struct StatusRequestItem {
    std::string tin;  // enciphered, never the number itself
    std::string olTaxId;
    std::string efin;
    std::int32_t productType = 1;
};

// One CCError of a module: a reason the return was rejected.
struct EFModuleError {
    std::string code;
    std::string formCopy;
    std::string title;
    std::string description;
    std::string question;
};

// The six texts of one Module element, as the service wrote them, and its
// rejection errors.
struct EFModuleStatus {
    std::string name;
    std::string description;
    std::string dateFiled;
    std::string status;
    std::string statusInfo;
    std::string dateGotAck;
    std::vector<EFModuleError> rejections;
};

struct EfileStatusReply {
    std::vector<EFModuleStatus> modules;
    // One per module with at least one CCError, in reply order:
    // "ErrorCount=n&ErrorCode=…|&ErrorFormCopy=…|&ErrorTitle=…|&ErrorDesc=…|
    // &ErrorQuestion=…|".
    std::vector<std::string> errors;
};

// The request's text and the reading of its reply, without a connection:
// EfileStatusService sends it.
namespace EFileStatusRequest {

// One line, no white space between elements; values escaped for XML.
std::string BuildRequestXml(const std::vector<StatusRequestItem>& items);

// The SimpleStatus, Module and CCError elements of the reply, matched by
// their exact tags; missing elements give empty texts. Anything that is not
// such a reply gives nothing.
EfileStatusReply ParseReply(const std::string& reply);

}  // namespace EFileStatusRequest

}  // namespace Quorin
