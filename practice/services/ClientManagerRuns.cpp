/*
 * Keeps one program-wide set of flags, raised by a Scope for the length of a command and read by
 * the view to decide whether to skip updates.
 */
#include "practice/services/ClientManagerRuns.h"

#include <array>

namespace Tax {

namespace {

std::array<bool, ClientManagerRuns::kFlagCount>& Flags()
{
    static std::array<bool, ClientManagerRuns::kFlagCount> flags{};
    return flags;
}

}  // namespace

bool ClientManagerRuns::IsSet(Flag flag)
{
    return Flags()[flag];
}

void ClientManagerRuns::Set(Flag flag, bool on)
{
    Flags()[flag] = on;
}

bool ClientManagerRuns::ViewIgnoresUpdates()
{
    // The refresh phase lifts only the import's own block; a rebuild or client edit still holds
    // updates back.
    const bool importing = IsSet(BatchImportRunning) && !IsSet(BatchImportRefreshAllowed);
    return importing || IsSet(RebuildRunning) || IsSet(ClientEditRunning);
}

ClientManagerRuns::Scope::Scope(Flag flag) : flag_(flag)
{
    Set(flag_, true);
    if (flag_ == BatchImportRunning) Set(BatchImportRefreshAllowed, false);
}

ClientManagerRuns::Scope::~Scope()
{
    Set(flag_, false);
    if (flag_ == BatchImportRunning) Set(BatchImportRefreshAllowed, false);
}

}  // namespace Tax
