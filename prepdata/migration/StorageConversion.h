// The move of a whole practice between local files and the online practice:
// master data (preferences, practice ID, statuses, the first location,
// preparers), the EIN book, the master forms and every client with its
// return. The copies
// change no setting and remove nothing from the source; each failure is one
// line of the error list, in the order it happened.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "practice/records/ClientRec.h"
#include "practice/records/AttachmentRecords.h"

class PrepApiClient;

namespace Tax {

class ClientListData;
class MasterDataMan;
class PrepReturnData;

namespace PrepImport {

using ErrorList = std::vector<std::string>;
class IMasterFormHost;

// The stages of a copy that a progress window follows.
enum class TransferStage { GettingClients, SavingClients, GettingMasterForms, SavingMasterForms };
// Called as a stage begins (done 0) and after every client or return type
// of it (done, total of the stage), on the copy's thread; the session's
// activity is noted at the same points.
using ProgressStep = std::function<void(TransferStage stage, std::size_t done, std::size_t total)>;

// A client data folder with its trailing separator.
std::string WithTrailingSeparator(const std::string& folder);

// The return file of a client copied into a local folder: the folder, the
// return title made safe as a file name (separators and control characters
// "_", no leading dot), "(n)" from 2 on while the name is taken or lies on
// disk, the type's extension; the title is cut so that the whole path keeps
// within a client record's 260 characters and the number stays. Empty when
// the folder leaves no room.
std::string LocalReturnFileName(const std::string& folder, const ClientRec& client, std::set<std::string>& taken);

// One client of a practice with what travels with it.
struct ClientReturnEntry {
    bool ok = false;  // its return file could be read
    ClientRec client;
    std::vector<ClientAttachmentRec> attachments;
    std::string bytes;  // the return file
};

// The clients of a practice with their returns, read from one store and
// written into another; the session's idle time is reset on every client.
class ImportedClientReturns {
public:
    explicit ImportedClientReturns(PrepApiClient& session, ProgressStep progress = {})
        : session_(session), progress_(std::move(progress))
    {
    }
    // Every client of the list with its return and attachment list; a
    // client whose return cannot be read is named and later passed over.
    void read(ClientListData& list, PrepReturnData& returns, MasterDataMan& master, ErrorList& errors);
    // The clients lose their check-outs and their keys, which the online
    // practice gives anew.
    void prepareForOnline();
    // The clients lose their check-outs and each gets a file of its own in
    // the folder (LocalReturnFileName).
    void prepareForLocal(const std::string& folder);
    // Each readable client inserted as imported, not paid, of the target's
    // current (else first) preparer, with its return and attachments.
    void write(ClientListData& list, PrepReturnData& returns, MasterDataMan& master, ErrorList& errors);

    bool readDone = false;  // the read ran past the client list
    std::vector<ClientReturnEntry> entries;
    int importedStatus = -1;
    int notPaidStatus = -1;
    int defaultPreparer = -1;

private:
    void Step(TransferStage stage, std::size_t done, std::size_t total);

    PrepApiClient& session_;
    ProgressStep progress_;
};

// The practice's default statuses when its lists are empty: 11 return
// statuses and 3 pay statuses. A list that cannot be read gets none (and a
// log line); false then, for a caller that tells the user.
bool addDefaultStatuses(MasterDataMan& store);

// Local files of `localFolder` (pr16master.dat, pr16db.dat, pr16client.dat
// and the returns the list names) into the online practice of the owner's
// session.
// The master forms travel through the module host `masterForms` (none: they
// stay), for the installed types the target holds no flags for; the
// target's flags of a written type say imported.
// `allowDuplicatePreparers`: the practice, still kept on this computer,
// allows two preparers of one name (SETTINGS ALLOWDUPLICATEPREPS): a local
// preparer replaces the online one of the same name.
ErrorList doLocalToOnline(PrepApiClient& session, const std::string& localFolder, const ProgressStep& progress = {},
                          IMasterFormHost* masterForms = nullptr, bool allowDuplicatePreparers = false);
// The online practice of the session into `targetFolder`.
ErrorList doOnlineToLocal(PrepApiClient& session, const std::string& targetFolder, const ProgressStep& progress = {},
                          IMasterFormHost* masterForms = nullptr);

}  // namespace PrepImport
}  // namespace Tax
