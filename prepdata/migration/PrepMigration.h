// The migration page's logic: whether the signed-in user may move the
// practice between local and online storage, the copy, and the switch of
// the storage mode; and what the other computers of the practice do when
// they find the practice moved.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "prepdata/migration/StorageConversion.h"

class PrepApiClient;

namespace Tax {

class MasterDataMan;

// What the migration needs of the program.
struct PrepMigrationHost {
    // The practice keeps its data online now.
    std::function<bool()> isOnline;
    // The client data folder setting, and the default folder.
    std::function<std::string()> clientDataPath;
    std::function<std::string()> defaultClientDataPath;
    std::function<void(const std::string&)> setClientDataPath;
    // A folder chosen by the user (start folder, title); empty when none.
    std::function<std::string(const std::string&, const std::string&)> browseForFolder;
    // Records the new storage mode for the next start.
    std::function<void(bool)> setOnline;
    // Moves the local practice files into a dated backup folder.
    std::function<void()> backupLocalData;
    // A warning message box (OK).
    std::function<void(const std::string&)> showWarning;
    // The practice's storage is set up.
    std::function<bool()> isInitialized;
    // The master data of a local folder's pr16master.dat, opened read-write.
    std::function<std::unique_ptr<MasterDataMan>(const std::string& folder, int accessMode)> localMasterData;
    // The online master data over a session.
    std::function<std::unique_ptr<MasterDataMan>(PrepApiClient&, int accessMode)> onlineMasterData;
    // The copies (the program's are PrepImport's).
    std::function<PrepImport::ErrorList(PrepApiClient&, const std::string& localFolder)> localToOnline;
    std::function<PrepImport::ErrorList(PrepApiClient&, const std::string& targetFolder)> onlineToLocal;
};

// One hidden input of a page's data frame: the value escaped, its line ends
// written as "&#10;".
std::string MakeHiddenInput(const std::string& name, const std::string& value);
// The inputs between "<form>" and "</form>", in order.
std::string WriteDataFrame(const std::vector<std::pair<std::string, std::string>>& fields);

class PrepMigration {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // The session of the practice owner; not owned.
    PrepMigration(PrepMigrationHost host, PrepApiClient& session);

    // The first answer's fields, with the checks that block the migration.
    Fields initFields();
    std::string initDataFrame() { return WriteDataFrame(initFields()); }
    // Copies (unless blocked) and answers "finished" with the copy's errors;
    // an error-free copy switches the mode at once.
    Fields onContinueFields();
    std::string onContinue() { return WriteDataFrame(onContinueFields()); }
    // Switches the practice's storage mode.
    void doFinish();

    bool isFinished() const { return m_finished; }
    bool isBlocked() const { return m_blocked; }
    const std::string& dataDirectory() const { return m_dataDirectory; }

private:
    std::unique_ptr<MasterDataMan> Online(int accessMode);

    PrepMigrationHost m_host;
    PrepApiClient& m_session;
    std::string m_dataDirectory;
    bool m_blocked = false;
    bool m_finished = false;
};

// At every start: true when the practice record of the current mode says
// the owner moved the practice; the user was told and this computer's mode
// (and client data folder) switched, and the program must restart. The
// session is the application's (null in a local practice without one).
bool checkPracticeMigrated(const PrepMigrationHost& host, PrepApiClient* session);

}  // namespace Tax
