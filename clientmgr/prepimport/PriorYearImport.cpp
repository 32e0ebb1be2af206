/*
 * Moves a practice's 2015 data into this year's stores in three separate runs: the main import, a
 * later top-up of master forms, and the user's preferences. Each run picks a source, the session
 * if there is one and otherwise the local files, reads it into sets in memory and then writes
 * those to this year's managers. Failures are gathered or logged and do not stop the main import,
 * so one part can arrive without another. shouldImportMasterData tells whether the main import is
 * still due.
 */
#include "clientmgr/prepimport/PriorYearImport.h"

#include <filesystem>
#include <system_error>

#include "foundation/log/ILogger.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/einbook/EINDataLocal.h"
#include "prepdata/einbook/EINDataRemote.h"
#include "prepdata/einbook/EinBookFactory.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "prepdata/online/LocalDataRemote.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/MasterFormsRemote.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataLocal.h"

namespace PrepImport {

namespace {

constexpr const char* kPriorYear = "2015";
constexpr const char* kEinFileName = "pr15db.dat";

// A local file that is there but did not open is a failure to report; a
// missing one is a year with nothing to bring.
template <typename Store>
bool OpenedOrReported(Store& store, const std::string& path, ErrorList& errors)
{
    if (store.IsOpen()) return true;
    errors.push_back("Could not open 2015 Preparer Data: " + path);
    return false;
}

// Tests the file with a trial read of its list; the entries are dropped and only the result
// counts.
bool LocalEinOpen(EINDataLocal& store)
{
    std::vector<EinInfo> probe;
    return store.GetEinInfoList(probe);
}

void LogErrors(const char* where, const ErrorList& errors)
{
    for (const std::string& error : errors) Tax::Log(2, (std::string(where) + " " + error).c_str());
}

}  // namespace

bool FileExists(const std::string& path)
{
    std::error_code error;
    // The error_code form makes a failed lookup answer false instead of throwing. A folder is not
    // a regular file, so it answers false too.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

PriorYearFiles PriorYearFiles::Default()
{
    PriorYearFiles files;
    files.masterFile = Tax::MasterDataLocal::GetPriorYearMasterDataFilePath().c_str();
    files.einFile = Tax::PriorYearPrepDataFilePath(kEinFileName).c_str();
    files.prefsFile = Tax::LocalDataLocal::GetPriorYearPrefsFilePath().c_str();
    return files;
}

PriorYearFiles PriorYearFiles::Beside(const std::string& masterFile)
{
    PriorYearFiles files;
    files.masterFile = masterFile;
    // "/data/old/pr15master.dat" gives "/data/old/pr15db.dat" for the EIN book. A bare file name
    // has an empty parent, so its neighbours are then looked for in the current directory.
    const std::filesystem::path folder = std::filesystem::path(masterFile).parent_path();
    files.einFile = (folder / kEinFileName).string();
    // The preference file is named after the user's file stem, not after the chosen master file.
    files.prefsFile = (folder / (std::string(Tax::LocalDataLocal::GetUserFileStem().c_str()) + ".dat")).string();
    return files;
}

bool shouldImportMasterData(IImportEnvironment& env)
{
    // Tested first, so a practice that had its data at the start is answered without opening the
    // store.
    if (env.HasPrepMasterData()) return false;
    const std::unique_ptr<Tax::MasterDataMan> current =
        Tax::CreateMasterDataMan(1, "PrepImport::shouldImportMasterData", false);
    return !current->GetPriorYearImported();
}

ImportReport importMasterData(IImportEnvironment& env, PrepApiClient* session, const PriorYearFiles& files)
{
    const std::string caller = "PrepImport::importMasterData";
    ImportReport report;
    ErrorList& errors = report.errors;
    // Failures in reading this year's own stores are kept apart from the report, which is about
    // bringing last year's data over.
    ErrorList targetErrors;

    // Last year's sources.
    std::unique_ptr<Tax::MasterDataMan> masterSource;
    std::unique_ptr<Tax::MasterFormsMan> formsSource;
    std::unique_ptr<EINDataMan> einSource;
    // CacheAllMasterForms is called on the concrete type, so a plain pointer is kept when
    // ownership moves to formsSource. It is valid as long as formsSource holds that object.
    Tax::MasterFormsRemote* remoteForms = nullptr;
    if (session != nullptr) {
        masterSource = std::make_unique<Tax::MasterDataRemote>(*session, kPriorYear, 1, caller);
        auto forms = std::make_unique<Tax::MasterFormsRemote>(*session, kPriorYear, 1, caller);
        remoteForms = forms.get();
        formsSource = std::move(forms);
        einSource = std::make_unique<EINDataRemote>(*session, kPriorYear, 1, caller);
    } else {
        // The master file and the EIN book are tried separately, so one can be imported when the
        // other is missing. A missing file adds no error; one that does not open does.
        if (FileExists(files.masterFile)) {
            auto master = std::make_unique<Tax::MasterDataLocal>(files.masterFile, 1, caller, false);
            if (OpenedOrReported(*master, files.masterFile, errors)) {
                masterSource = std::move(master);
                auto forms = std::make_unique<Tax::MasterFormsLocal>(files.masterFile, 1, caller, false);
                if (forms->IsOpen()) formsSource = std::move(forms);
            }
        }
        if (FileExists(files.einFile)) {
            auto ein = std::make_unique<EINDataLocal>(files.einFile, EINDataLocal::kReadOnly, caller);
            if (LocalEinOpen(*ein))
                einSource = std::move(ein);
            else
                errors.push_back("Could not open 2015 Preparer Data: " + files.einFile);
        }
    }

    ImportedMasterData priorMaster;
    if (masterSource) {
        priorMaster.read(*masterSource, errors);
        Tax::MasterPrefsRec& prefs = priorMaster.prefs;
        // These values replace last year's in the copy in memory. They must be set before the
        // merge below, which takes priorMaster as its input; the source store itself is not
        // changed.
        prefs.securityType = 0;
        prefs.No2210Calc = 0;
        prefs.NoStateCalc = 0;
        prefs.NoPrintK1P2 = 0;
        prefs.AssignInvoiceNumber = 1;
        prefs.NextInvoice = 1000;
        prefs.InvoiceIncBy = 1;
        prefs.OpenedBy.clear();
        prefs.PriorYearImported = true;
        for (Tax::FirmLocationRec& location : priorMaster.locations) location.Phone2.clear();
        for (Tax::PreparerRec& preparer : priorMaster.preparers) {
            preparer.Phone2.clear();
            preparer.RBIN.clear();
        }
    }

    std::unique_ptr<ImportedMasterForms> priorForms;
    if (formsSource) {
        const std::unique_ptr<Tax::MasterFormsMan> current = Tax::CreateMasterFormsMan(1, caller, false);
        priorForms = std::make_unique<ImportedMasterForms>(env, *current);
        Tax::MasterFormsRemoteCache scope;
        std::function<void(int)> cacheAll;
        // Left empty for local files, where there is no remote store to cache from.
        if (remoteForms != nullptr) cacheAll = [remoteForms](int type) { remoteForms->CacheAllMasterForms(type); };
        priorForms->read(*formsSource, errors, cacheAll);
        // With no types there was nothing to read, so a set that is not ok is then no failure.
        if (!priorForms->ok && !priorForms->types.empty()) errors.emplace_back("Could not read Master Form data");
    }

    ImportedEinData priorEin;
    if (einSource) priorEin.read(*einSource);

    {
        const std::unique_ptr<Tax::MasterDataMan> current = Tax::CreateMasterDataMan(2, caller, false);
        // Runs before the merge, so that target.read finds the saved preferences and a first
        // location, and runs even when last year's data could not be read.
        initMasterData(*current, env.IsPrepOnline());
        if (priorMaster.ok) {
            ImportedMasterData target;
            target.read(*current, targetErrors);
            // Duplicates need both the setting and a local practice; an online practice refuses
            // them whatever the setting says.
            target.merge(priorMaster, env.AllowDuplicatePreparers() && !env.IsPrepOnline());
            // Counting from here keeps earlier failures out of the flag. If the EIN book did not
            // open, the list holds one error before the write and still one after it, and
            // masterData is true; an error from the write or from the mark makes it false.
            const std::size_t before = errors.size();
            target.write(*current, errors);
            if (!current->SetPriorYearImported(true)) errors.emplace_back("Could not mark the prior year imported");
            report.masterData = errors.size() == before;
        }
        // Comes after the write because the defaults go into lists that are still empty: imported
        // statuses are kept, and a practice without them gets the standard ones.
        addDefaultStatuses(*current);
    }

    if (priorForms && priorForms->ok) {
        Tax::MasterFormsRemoteCache scope;
        const std::unique_ptr<Tax::MasterFormsMan> current = Tax::CreateMasterFormsMan(2, caller, false);
        ImportedMasterForms target(env, *current);
        // Taken from last year's set before the read, so that both sides of the merge cover the
        // same types.
        target.types = priorForms->types;
        target.read(*current, targetErrors);
        target.merge(*priorForms);
        const std::size_t before = errors.size();
        target.write(*current, errors);
        report.masterForms = errors.size() == before;
    }

    if (priorEin.ok) {
        // This year's book is read and merged before it is written back, so its present entries
        // take part in the result. A null manager is reported as an error.
        if (const std::unique_ptr<EINDataMan> current = CreateEINDataMan(2, caller)) {
            ImportedEinData target;
            target.read(*current);
            target.merge(priorEin);
            target.write(*current);
            report.einBook = true;
        } else {
            errors.emplace_back("Could not open this year's EIN book");
        }
    }

    LogErrors("PrepImport::importMasterData", errors);
    return report;
}

// The source depends on the session and the flag. With a session and the fallback, the online
// forms are tried first and the local file after a failure. With a session alone, only the online
// forms are read. Without a session the local file is used whatever the flag says.
void doImportPYMasterForms(IImportEnvironment& env, bool fallBackToLocal, PrepApiClient* session,
                           const PriorYearFiles& files)
{
    const std::string caller = "PrepImport::doImportPYMasterForms";
    ErrorList errors;
    std::unique_ptr<ImportedMasterForms> set;
    {
        const std::unique_ptr<Tax::MasterFormsMan> current = Tax::CreateMasterFormsMan(1, caller, false);
        set = std::make_unique<ImportedMasterForms>(env, *current);
    }
    // No types left to set up means no source has to be opened.
    if (set->types.empty()) return;
    if (env.IsPrepOnline() && session == nullptr) session = env.AppSession();

    std::unique_ptr<Tax::MasterFormsMan> source;
    Tax::MasterFormsRemote* remote = nullptr;
    if (session != nullptr) {
        auto forms = std::make_unique<Tax::MasterFormsRemote>(*session, kPriorYear, 1, caller);
        remote = forms.get();
        source = std::move(forms);
    }
    Tax::MasterFormsRemoteCache scope;
    // Captures remote by reference on purpose: once it is set to null for the fallback, the same
    // callback does nothing for the local file instead of calling into a destroyed store.
    const auto cacheAll = [&remote](int type) {
        if (remote != nullptr) remote->CacheAllMasterForms(type);
    };
    // Without the fallback this read is skipped and the one further down does the work, so the
    // online store is not read twice.
    if (source && fallBackToLocal) set->read(*source, errors, cacheAll);
    if (!set->ok) {
        if (!source || fallBackToLocal) {
            source.reset();
            remote = nullptr;
            if (FileExists(files.masterFile)) {
                auto local = std::make_unique<Tax::MasterFormsLocal>(files.masterFile, 1, caller, false);
                if (local->IsOpen()) source = std::move(local);
            }
        }
        if (source) set->read(*source, errors, cacheAll);
    }
    // Last year's store is released before this year's is opened for the write.
    source.reset();
    if (set->ok) {
        const std::unique_ptr<Tax::MasterFormsMan> current = Tax::CreateMasterFormsMan(2, caller, false);
        set->write(*current, errors);
    }
    LogErrors("PrepImport::doImportPYMasterForms", errors);
}

void doImportPYPreferences(IImportEnvironment& env, PrepApiClient* session, const PriorYearFiles& files)
{
    const std::string caller = "PrepImport::doImportPYPreferences";
    {
        const std::unique_ptr<Tax::LocalDataMan> store = Tax::CreateLocalDataStore(2, caller, false);
        Tax::ClientMgrPrefsRec existing;
        // Stored client manager preferences stand for all three records: when they are found,
        // nothing is imported and the user's present settings stay.
        if (store->GetClientMgrPrefs(existing)) return;
    }
    // An online practice without a given session uses the application's; if that is null too, the
    // local preference file is tried.
    if (env.IsPrepOnline() && session == nullptr) session = env.AppSession();
    ImportedPreferences prior;
    if (session != nullptr) {
        Tax::LocalDataRemote source(*session, kPriorYear, 1, caller);
        prior.read(source);
    } else if (FileExists(files.prefsFile)) {
        Tax::LocalDataLocal source(files.prefsFile, 1, caller, false);
        if (!source.IsOpen()) {
            Tax::Log(2, ("PrepImport::doImportPYPreferences could not open " + files.prefsFile).c_str());
            return;
        }
        prior.read(source);
    } else {
        return;
    }
    {
        // The records go into the cache first, and SaveLocalDataCacheToStore then carries them to
        // the store, so the order of these two steps matters.
        const std::unique_ptr<Tax::LocalDataMan> cache = Tax::CreateLocalDataMan(2, caller, false);
        ImportedPreferences target;
        target.read(*cache);
        target.assign(prior);
        target.write(*cache);
    }
    if (!Tax::SaveLocalDataCacheToStore(caller)) Tax::Log(2, "PrepImport::doImportPYPreferences the preferences were not saved");
    // Runs even when the save failed, since the imported records have been written to the cache by
    // then.
    env.RefreshClientManager();
}

void prepareNewPractice(IImportEnvironment& env)
{
    const std::unique_ptr<Tax::MasterDataMan> current =
        Tax::CreateMasterDataMan(2, "PrepImportWizard::onContinueImport", false);
    // The same preparation the import does, without SetPriorYearImported, so a skip is not
    // recorded as an import.
    initMasterData(*current, env.IsPrepOnline());
    addDefaultStatuses(*current);
}

}  // namespace PrepImport
