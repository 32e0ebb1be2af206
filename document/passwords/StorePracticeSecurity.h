// The program sign-in's view of a practice kept on this computer: the
// security type and program password of the firm preferences and the users
// of USERINFO, all in the master data file. Passwords stay in their stored
// (hashed) form; a clear one the sign-in matched is replaced by its hash.
#pragma once

#include "document/passwords/IPracticeSecurity.h"

namespace Tax {

class StorePracticeSecurity final : public IPracticeSecurity {
public:
    bool ReadSecurity(const std::string& caller, int& securityType, std::string& programPassword) override;
    bool FindUser(const std::string& caller, const std::string& username, LocalUser& user) override;
    bool StoreProgramPassword(const std::string& caller, const std::string& stored) override;
    bool StoreUserPassword(const std::string& caller, const std::string& username,
                           const std::string& stored) override;
};

}  // namespace Tax
