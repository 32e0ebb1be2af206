// What the interview's condition ISZEZAVEDAZEZREG asks: whether the
// audit-assistance package's service knows an EFIN as a registered
// originator. The program installs the service's answer; until then the
// service counts as unreachable.
#pragma once

#include <string>

namespace Tax {

struct AuditRegistrationAnswer {
    // The service could not be reached or answered badly.
    bool error = true;
    bool registered = false;
};

class IAuditRegistrationQuery {
public:
    virtual ~IAuditRegistrationQuery() = default;
    virtual AuditRegistrationAnswer IsEfinRegistered(const std::string& efin) = 0;
};

// The installed query; never null.
IAuditRegistrationQuery& AuditRegistrationQuery();
// Installs a query (null restores the default); returns the previous one.
IAuditRegistrationQuery* SetAuditRegistrationQuery(IAuditRegistrationQuery* query);

}  // namespace Tax
