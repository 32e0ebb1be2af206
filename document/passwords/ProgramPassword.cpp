/*
 * Folds passwords to upper case before they are hashed or compared, so the case of ASCII letters
 * does not matter at sign-in.
 */
#include "document/passwords/ProgramPassword.h"

#include "document/passwords/PasswordHash.h"
#include "foundation/strings/StrHelpers.h"

namespace Tax {

std::string ProgramPassword::FoldCase(const std::string& text)
{
    return AsciiUpper(text);
}

std::string ProgramPassword::Make(const std::string& password)
{
    return PasswordHash::Make(FoldCase(password));
}

bool ProgramPassword::Matches(const std::string& stored, const std::string& typed)
{
    if (PasswordHash::IsHashed(stored)) return PasswordHash::Verify(FoldCase(typed), stored);
    // A clear entry has not been folded yet, so both sides are: typed "abc1" matches stored
    // "Abc1".
    return PasswordHash::EqualConstantTime(FoldCase(typed), FoldCase(stored));
}

bool ProgramPassword::IsClear(const std::string& stored)
{
    return !stored.empty() && !PasswordHash::IsHashed(stored);
}

}  // namespace Tax
