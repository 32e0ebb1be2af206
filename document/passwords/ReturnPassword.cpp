/*
 * Reads, checks, writes and removes the password entry in a return's data store. Matches sorts the
 * entry into missing, empty, hashed or clear, and a clear one that matches is passed to Store,
 * which puts a hash in its place. The changes go to the store object only; saving the return is
 * left to the caller.
 */
#include "document/passwords/ReturnPassword.h"

#include <vector>

#include "document/passwords/PasswordHash.h"
#include "foundation/log/ILogger.h"
#include "store/keyedfile/DynamicDataManager.h"

namespace Tax {

bool ReturnPassword::IsProtected(const DynamicDataManager& store)
{
    return store.KeyExists(kEntryKey);
}

std::string ReturnPassword::ReadEntry(const DynamicDataManager& store)
{
    std::vector<unsigned char> bytes;
    if (!store.GetData(kEntryKey, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool ReturnPassword::Matches(DynamicDataManager& store, const std::string& typed)
{
    if (!IsProtected(store)) return false;
    const std::string entry = ReadEntry(store);
    // Must come before the clear comparison, where an empty typed text would equal an empty entry.
    if (entry.empty()) return false;

    if (PasswordHash::IsHashed(entry)) {
        if (!PasswordHash::IsWellFormed(entry)) {
            Log(2, "ReturnPassword::Matches damaged password entry");
            return false;
        }
        return PasswordHash::Verify(typed, entry);
    }

    // A clear entry of an older return: only the lengths the dialogs allow,
    // anything else is damage.
    if (entry.size() > kMaxLength || entry.find('\0') != std::string::npos) {
        Log(2, "ReturnPassword::Matches damaged password entry");
        return false;
    }
    if (!PasswordHash::EqualConstantTime(typed, entry)) return false;
    // The typed password was right, so a failed replacement is only logged; the clear entry stays
    // and the next match tries again.
    if (!Store(store, typed)) Log(2, "ReturnPassword::Matches could not replace the clear password");
    return true;
}

bool ReturnPassword::Store(DynamicDataManager& store, const std::string& password)
{
    if (password.empty()) {
        Log(2, "ReturnPassword::Store empty password refused");
        return false;
    }
    const std::string stored = PasswordHash::Make(password);
    if (!store.SetData(kEntryKey, stored.data(), stored.size())) {
        Log(2, "ReturnPassword::Store the return refused the password entry");
        return false;
    }
    return true;
}

bool ReturnPassword::Remove(DynamicDataManager& store)
{
    return store.DeleteData(kEntryKey) != 0;
}

}  // namespace Tax
