// The practice's copy between local and online storage beside its progress
// window: the copy runs on a worker thread while the window thread keeps
// the window painted, however long one client takes.
#pragma once

#include <functional>
#include <string>

#include "prepdata/migration/StorageConversion.h"

class ProgressBarThread;

namespace ClientMgr {

inline constexpr const char* kMigrationProgressTitle = "Preparer Data Migration";
inline constexpr const char* kGettingClientsTitle = "Getting Client Returns";
inline constexpr const char* kSavingClientsTitle = "Saving Client Returns";
// The window shows only for a copy that lasts longer.
inline constexpr int kMigrationProgressDelayMs = 250;

using StorageCopy = std::function<Tax::PrepImport::ErrorList(const Tax::PrepImport::ProgressStep&)>;

// Runs `copy` with a progress window: a busy bar over the master data, then
// one range per stage of master forms or clients under that stage's title. `watch`, when
// given, is handed the window (on the copy's thread) before the copy starts.
Tax::PrepImport::ErrorList CopyWithProgress(const StorageCopy& copy,
                                            const std::function<void(ProgressBarThread&)>& watch = {});

}  // namespace ClientMgr
