// Last year's (2015) practice brought into this year's stores at the first
// start of the year: master preferences, practice ID, statuses, the first
// location, preparers, master forms, the EIN book and the user's
// preferences, from last year's files or last year's online practice.
#pragma once

#include <memory>
#include <string>

#include "clientmgr/prepimport/PrepImportSets.h"

class PrepApiClient;

namespace PrepImport {

// Last year's local files; an empty path or a missing file is skipped.
struct PriorYearFiles {
    std::string masterFile;  // pr15master.dat: master data and master forms
    std::string einFile;     // pr15db.dat
    std::string prefsFile;   // the user's preference file

    // The files of last year's data folder as this year's stores know it.
    static PriorYearFiles Default();
    // The files beside a chosen pr15master.dat.
    static PriorYearFiles Beside(const std::string& masterFile);
};

// What the import needs of the application.
class IImportEnvironment : public IMasterFormHost {
public:
    virtual bool IsPrepOnline() = 0;
    virtual bool IsPrepOfflineMode() = 0;
    // The practice had this year's master data when it started.
    virtual bool HasPrepMasterData() = 0;
    // The application's online session; null when it has none.
    virtual PrepApiClient* AppSession() = 0;
    // A new session signed in to another account for 2015; null when the
    // sign-in did not succeed.
    virtual std::unique_ptr<PrepApiClient> SignInPriorYear() = 0;
    // SETTINGS ALLOWDUPLICATEPREPS.
    virtual bool AllowDuplicatePreparers() = 0;
    // The client manager shows the imported preferences.
    virtual void RefreshClientManager() = 0;
    // The import wizard has written this year's practice data: the
    // practice's stores may answer from now on.
    virtual void PracticeDataWritten() {}
};

// What an import brought and what failed, in the order it failed.
struct ImportReport {
    bool masterData = false;
    bool masterForms = false;
    bool einBook = false;
    ErrorList errors;
};

// A path naming a file that is there (an empty one names none).
bool FileExists(const std::string& path);

bool shouldImportMasterData(IImportEnvironment& env);
// From the session's 2015 online practice, or without one from `files`.
// The year counts as imported only when last year's master data was read
// whole; this year's store is prepared (first location, default statuses)
// in every case.
ImportReport importMasterData(IImportEnvironment& env, PrepApiClient* session, const PriorYearFiles& files);
// A new start's master forms of the types not set up yet (a module installed
// after the import).
void doImportPYMasterForms(IImportEnvironment& env, bool fallBackToLocal, PrepApiClient* session,
                           const PriorYearFiles& files);
// Last year's preferences of this user, once, while this year has none.
void doImportPYPreferences(IImportEnvironment& env, PrepApiClient* session, const PriorYearFiles& files);
// A skipped import: this year's practice with its first data.
void prepareNewPractice(IImportEnvironment& env);

}  // namespace PrepImport
