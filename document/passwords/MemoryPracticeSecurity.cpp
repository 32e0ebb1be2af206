/*
 * Holds the security choice, the program password and the users in memory and answers the sign-in
 * from them. Passwords enter either hashed through ProgramPassword::Make or exactly as given, and
 * reads hand back whichever form is held. The four interface calls first record their caller and
 * only then give up when the data is marked unreadable, so refused calls show in the record too.
 */
#include "document/passwords/MemoryPracticeSecurity.h"

#include "document/passwords/ProgramPassword.h"

namespace Tax {

void MemoryPracticeSecurity::SetProgramPassword(const std::string& password)
{
    programPassword_ = ProgramPassword::Make(password);
}

void MemoryPracticeSecurity::AddUser(const std::string& username, const std::string& password, int rights)
{
    // The map is keyed by the exact name, so adding a name again replaces the earlier password and
    // rights.
    users_[username] = LocalUser{username, ProgramPassword::Make(password), rights};
}

void MemoryPracticeSecurity::AddUserStored(const std::string& username, const std::string& stored, int rights)
{
    users_[username] = LocalUser{username, stored, rights};
}

std::string MemoryPracticeSecurity::StoredUserPassword(const std::string& username) const
{
    const auto found = users_.find(username);
    return found == users_.end() ? std::string() : found->second.password;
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

bool MemoryPracticeSecurity::StoreProgramPassword(const std::string& caller, const std::string& stored)
{
    callers_.push_back(caller);
    if (!readable_) return false;
    programPassword_ = stored;
    return true;
}

bool MemoryPracticeSecurity::StoreUserPassword(const std::string& caller, const std::string& username,
                                               const std::string& stored)
{
    callers_.push_back(caller);
    if (!readable_) return false;
    // Looked up with find because users_[username] would create an entry for an unknown name.
    const auto found = users_.find(username);
    if (found == users_.end()) return false;
    found->second.password = stored;
    return true;
}

}  // namespace Tax
