// What the client manager's long commands are doing, for the whole program:
// while a batch import of returns, a rebuild of the client list (or a copy
// of master data into clients) or the edit of a client's information runs,
// the client manager view ignores the document's updates that each opened
// and saved return sends, and reads its list once when the command ends.
// User-interface thread only, as the commands and the view are.
#pragma once

namespace Tax {

class ClientManagerRuns {
public:
    enum Flag {
        BatchImportRunning,
        // Within a batch import, the phase (its last return) in which the
        // view's updates are taken again.
        BatchImportRefreshAllowed,
        RebuildRunning,
        ClientEditRunning,
        kFlagCount
    };

    static bool IsSet(Flag flag);
    static void Set(Flag flag, bool on);
    // Whether the view leaves a document update alone now.
    static bool ViewIgnoresUpdates();

    // Sets the flag for its life; the end clears it (and, for a batch
    // import, its refresh phase with it), also when the command leaves
    // early.
    class Scope {
    public:
        explicit Scope(Flag flag);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Flag flag_;
    };
};

}  // namespace Tax
