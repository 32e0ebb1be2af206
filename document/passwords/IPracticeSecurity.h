// What the program sign-in needs from the practice's local data: the
// firm-wide security choice and the local users.
#pragma once

#include <string>

namespace Tax {

// A user of the practice as the sign-in sees it. The password is in its
// stored form (see ProgramPassword).
struct LocalUser {
    std::string username;
    std::string password;
    int rights = 0;
};

class IPracticeSecurity {
public:
    virtual ~IPracticeSecurity() = default;

    // Opens the local practice data for `caller` and reads the firm-wide
    // preferences: securityType 0 no sign-in, 1 one program password, 2 user
    // name and password; programPassword in its stored form. False when the
    // preferences could not be read (the outputs are then untouched).
    virtual bool ReadSecurity(const std::string& caller, int& securityType, std::string& programPassword) = 0;

    // Opens the local practice data for `caller` and looks the user up by
    // name; false when there is no such user or the data cannot be read.
    virtual bool FindUser(const std::string& caller, const std::string& username, LocalUser& user) = 0;

    // Replace the program password, or the named user's password, by
    // `stored` (a stored form): the sign-in upgrades an older password kept
    // in the clear to its hash. False when the data could not be written.
    virtual bool StoreProgramPassword(const std::string& caller, const std::string& stored) = 0;
    virtual bool StoreUserPassword(const std::string& caller, const std::string& username,
                                   const std::string& stored) = 0;
};

}  // namespace Tax
