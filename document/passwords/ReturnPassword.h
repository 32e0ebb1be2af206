// The password kept inside a return: the "AppPassword" entry of the return's
// data, held as a salted hash (PasswordHash).
#pragma once

#include <string>

namespace Tax {

class DynamicDataManager;

class ReturnPassword {
public:
    static constexpr const char* kEntryKey = "AppPassword";
    // The dialogs take at most this many characters.
    static constexpr std::size_t kMaxLength = 8;

    // True when the return carries the entry, even an empty or damaged one.
    static bool IsProtected(const DynamicDataManager& store);

    // True when `typed` opens the return, compared exactly (letter case
    // included). An empty or damaged entry never matches. An entry of older
    // returns that still holds the password in the clear (1 to 8 characters)
    // is compared as it is and, on a match, replaced by its hash, which the
    // next save of the return writes.
    static bool Matches(DynamicDataManager& store, const std::string& typed);

    // Writes the hash of `password` as the entry; false (logged) when the
    // password is empty or the store refused it.
    static bool Store(DynamicDataManager& store, const std::string& password);

    // Removes the entry; true when there was one.
    static bool Remove(DynamicDataManager& store);

private:
    static std::string ReadEntry(const DynamicDataManager& store);
};

}  // namespace Tax
