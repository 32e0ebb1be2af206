#include "store/passwords/MemoryPracticeSecurity.h"

#include "store/passwords/ProgramPassword.h"

namespace Tax {

void MemoryPracticeSecurity::SetProgramPassword(const std::string& password)
{
    programPassword_ = ProgramPassword::Make(password);
}

void MemoryPracticeSecurity::AddUser(const std::string& username, const std::string& password, int rights)
{
    users_[username] = LocalUser{username, ProgramPassword::Make(password), rights};
}

bool MemoryPracticeSecurity::ReadSecurity(const std::string& caller, int& securityType, std::string& programPassword)
{
    callers_.push_back(caller);
    if (!readable_) return false;
    securityType = securityType_;
    programPassword = programPassword_;
    return true;
}

bool MemoryPracticeSecurity::FindUser(const std::string& caller, const std::string& username, LocalUser& user)
{
    callers_.push_back(caller);
    if (!readable_) return false;
    const auto found = users_.find(username);
    if (found == users_.end()) return false;
    user = found->second;
    return true;
}

}  // namespace Tax
