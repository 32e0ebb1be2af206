// The preparer's e-file identity as the online practice checks it
// ("Preparer/GetLocalInfo"): the request, the reply and the EFIN status.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

namespace Tax {

struct PrepLocalInfoRequest {
    std::string PracticeID;
    std::string FirstName;
    std::string MiddleInitial;
    std::string LastName;
    std::string PTIN;
    std::string SSN;
    std::string Efin;

    // Practice ID, first and last name and EFIN, and a PTIN or an SSN.
    bool isComplete() const;
};

// The members of the reply this program uses.
struct PrepLocalInfo {
    std::int32_t FirmID = -1;
    std::int32_t PreparerID = -1;
    std::int32_t EfinStatus = 3;
    std::string VendorControlNum;
};

inline constexpr int kEfinCertified = 1;

// "Pending", "Certified", "Rejected", "Not Found", "Removed"; "Error" for
// any other status.
std::string EfinStatusText(int status);

// The request's members as sent (the session's ids are added by the
// client): the SSN enciphered with the program's text key (upper-case hex),
// left out when it cannot be enciphered; the program's version last.
Json::Value MakeLocalInfoBody(const PrepLocalInfoRequest& request);

// Reads a reply text: an object, or an array whose first element is one.
// Members of the wrong kind keep their defaults; code and message are the
// envelope's ("Code" 0 when absent). False when the text is no such object.
bool ReadLocalInfoReply(const std::string& text, PrepLocalInfo& reply, int& code, std::string& message);
// The same from a parsed object.
void ReadLocalInfoObject(const Json::Value& object, PrepLocalInfo& reply);

}  // namespace Tax
