// Program and user passwords of the practice: compared without regard to
// letter case, kept as the salted hash of the upper-cased text.
#pragma once

#include <string>

namespace Tax {

class ProgramPassword {
public:
    // The stored form of `password`.
    static std::string Make(const std::string& password);
    // True when `typed` matches `stored`, letter case ignored. A stored form
    // that is not a hash is an older password in the clear and is compared
    // as text; a damaged hash never matches.
    static bool Matches(const std::string& stored, const std::string& typed);
    // True for a stored form that holds the password in the clear (not empty,
    // not a hash): it is replaced by its hash once it has matched.
    static bool IsClear(const std::string& stored);
    // ASCII letters in upper case, other characters unchanged.
    static std::string FoldCase(const std::string& text);
};

}  // namespace Tax
