// Backup copies of a local practice's data files, made when the client
// manager starts: what a damaged file is restored from; and the folder the
// local data is moved into before the practice's data goes online.
#pragma once

#include <ctime>
#include <string>

namespace Tax {

// Copies pr16client.dat over pr16client.bak when the list holds together
// and keeps a client, pr16master.dat over pr16master.bak when the master
// file opens at once and names this login's preparer, and this user's
// preference file over its .bak when it opens at once and holds the client
// manager's preferences. Never asks and never reports; a file that cannot
// be read keeps its old backup.
void BackupPrepDataFiles();

// Shown when the migration's backup folder cannot be made.
inline constexpr const char* kMigrationBackupFolderText =
    "Unable to create backup directory.\nPlease verify you have room on your drive.";

// The migration's backup folder for a local time: the client data folder +
// "backup - Local To Online Migration (MM-DD-YYYY hh_mm AM)/" (12-hour clock
// with its AM or PM, so morning and evening never share a folder).
std::string MigrationBackupFolder(const std::tm& localTime);

// Moves the practice's data files (pr16client.dat and .bak, pr16master.dat
// and .bak, pr16db.dat, this user's preference file and its .bak) and the
// client returns kept inside the client data folder into the migration's
// backup folder, made for the time given (now when none). A move never
// replaces a file already in the backup folder. False, with
// kMigrationBackupFolderText shown, when the folder cannot be made; false
// when any file that was there is left behind; missing files are skipped.
bool BackupLocalToOnlineMigration();
bool BackupLocalToOnlineMigration(const std::tm& localTime);

}  // namespace Tax
