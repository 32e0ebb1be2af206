// Practice security held in memory: stands in for the local practice data
// until that exists, and lets tests set up any sign-in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "document/passwords/IPracticeSecurity.h"

namespace Tax {

class MemoryPracticeSecurity : public IPracticeSecurity {
public:
    // False: ReadSecurity fails, as when the preferences cannot be read.
    void SetReadable(bool readable) { readable_ = readable; }
    void SetSecurityType(int type) { securityType_ = type; }
    // Passwords are kept only in their stored form.
    void SetProgramPassword(const std::string& password);
    void AddUser(const std::string& username, const std::string& password, int rights = 0);
    // The entries exactly as given, as older practice data keeps them in the clear.
    void SetStoredProgramPassword(const std::string& stored) { programPassword_ = stored; }
    void AddUserStored(const std::string& username, const std::string& stored, int rights = 0);

    bool ReadSecurity(const std::string& caller, int& securityType, std::string& programPassword) override;
    bool FindUser(const std::string& caller, const std::string& username, LocalUser& user) override;
    bool StoreProgramPassword(const std::string& caller, const std::string& stored) override;
    bool StoreUserPassword(const std::string& caller, const std::string& username,
                           const std::string& stored) override;

    // The caller names the data was opened for, in order.
    const std::vector<std::string>& Callers() const { return callers_; }
    const std::string& StoredProgramPassword() const { return programPassword_; }
    // The user's stored password; empty for an unknown user.
    std::string StoredUserPassword(const std::string& username) const;

private:
    bool readable_ = true;
    int securityType_ = 0;
    std::string programPassword_;
    std::map<std::string, LocalUser> users_;
    std::vector<std::string> callers_;
};

}  // namespace Tax
