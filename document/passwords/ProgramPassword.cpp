#include "document/passwords/ProgramPassword.h"

#include "document/passwords/PasswordHash.h"

namespace Tax {

std::string ProgramPassword::FoldCase(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ProgramPassword::Make(const std::string& password)
{
    return PasswordHash::Make(FoldCase(password));
}

bool ProgramPassword::Matches(const std::string& stored, const std::string& typed)
{
    if (PasswordHash::IsHashed(stored)) return PasswordHash::Verify(FoldCase(typed), stored);
    return PasswordHash::EqualConstantTime(FoldCase(typed), FoldCase(stored));
}

bool ProgramPassword::IsClear(const std::string& stored)
{
    return !stored.empty() && !PasswordHash::IsHashed(stored);
}

}  // namespace Tax
