#pragma once

namespace Tax {

struct ClientMgrPrefsRec;
struct ApptMgrPrefsRec;
struct PrepPrefsRec;

// The preferences of the person at the program: the client manager's, the
// appointment manager's and the preparer's own. The program reads and
// changes them in the run's cache (CreateLocalDataMan); the cache is loaded
// from and saved to a persistent store (CreateLocalDataStore): the user's
// preference file or the online practice.
//
// Getters fill the caller's record; savers store it. False on failure.
class LocalDataMan {
public:
    virtual ~LocalDataMan() = default;
    virtual bool GetClientMgrPrefs(ClientMgrPrefsRec& prefs) = 0;
    virtual bool SaveClientMgrPrefs(const ClientMgrPrefsRec& prefs) = 0;
    virtual bool GetApptMgrPrefs(ApptMgrPrefsRec& prefs) = 0;
    virtual bool SaveApptMgrPrefs(const ApptMgrPrefsRec& prefs) = 0;
    virtual bool GetPrepPrefs(PrepPrefsRec& prefs) = 0;
    virtual bool SavePrepPrefs(const PrepPrefsRec& prefs) = 0;
};

}  // namespace Tax
