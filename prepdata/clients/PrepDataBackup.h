// Backup copies of a local practice's data files, made when the client
// manager starts: what a damaged file is restored from.
#pragma once

namespace Tax {

// Copies pr16client.dat over pr16client.bak when the list holds together
// and keeps a client, and pr16master.dat over pr16master.bak when the
// master file opens at once and names this login's preparer. Never asks and
// never reports; a file that cannot be read keeps its old backup.
void BackupPrepDataFiles();

}  // namespace Tax
