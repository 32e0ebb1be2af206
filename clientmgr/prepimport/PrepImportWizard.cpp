/*
 * Drives the wizard from a source type and a session pointer that its handlers change.
 * initDataFrame picks a source and previews it; sign-in and browse switch the source and preview
 * again. Continue and skip meet in onContinueImport, which runs the import or prepares a new
 * practice and keeps the report. The preview and the import both read through type_, session_ and
 * files_, so these must change together.
 */
#include "clientmgr/prepimport/PrepImportWizard.h"

#include <filesystem>
#include <system_error>

#include "foundation/strings/StrHelpers.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/online/MasterDataRemote.h"

namespace PrepImport {

namespace {

// A failed read counts the same as an empty list.
bool HasPreparers(Tax::MasterDataMan& store)
{
    std::vector<Tax::PreparerRec> list;
    return store.GetPreparerList(list) && !list.empty();
}

}  // namespace

PrepImportWizard::PreviewData PreviewOf(Tax::MasterDataMan& store)
{
    PrepImportWizard::PreviewData preview;
    Tax::FirmRec firm;
    std::vector<Tax::FirmLocationRec> locations;
    std::vector<Tax::PreparerRec> preparers;
    store.GetFirm(firm);
    store.GetFirmLocationList(locations);
    store.GetPreparerList(preparers);
    preview.practiceID = firm.PracticeID;
    if (!locations.empty()) {
        const Tax::FirmLocationRec& first = locations.front();
        // With all four parts empty the joined text is three blanks, which trims to nothing, so
        // the address is left out below.
        const std::string address =
            StrTrimmed(first.Addr1 + " " + first.City + " " + first.State + " " + first.Zip, " \t\r\n");
        preview.practiceLocation = first.FirmName;
        if (!address.empty()) {
            // The separator needs both parts: "Sample Tax" and "1 Main St Dayton OH 45402" give
            // "Sample Tax / 1 Main St Dayton OH 45402", while a missing firm name leaves the
            // address alone.
            if (!preview.practiceLocation.empty()) preview.practiceLocation += " / ";
            preview.practiceLocation += address;
        }
    }
    for (const Tax::PreparerRec& preparer : preparers)
        preview.preparers.push_back(PrepHelpers::FormatPersonName(preparer.FirstName, preparer.MiddleInitial, preparer.LastName, true));
    return preview;
}

PrepImportWizard::PrepImportWizard(IImportEnvironment& env, ChooseFile chooseFile, PriorYearFiles files)
    : env_(env), chooseFile_(std::move(chooseFile)), files_(std::move(files))
{
}

PrepImportWizard::~PrepImportWizard() = default;

std::string PrepImportWizard::importTypeName(int type)
{
    switch (type) {
    case kNone: return "none";
    case kLocal: return "local";
    case kOnline: return "online";
    case kOnlineAccount: return "onlineacct";
    default: return {};
    }
}

PrepApiClient* PrepImportWizard::getImportClient() const
{
    // session_ can still be set after the type has moved on, for example to kNone by a skip, so
    // the type decides whether it is handed out.
    return (type_ == kOnline || type_ == kOnlineAccount) ? session_ : nullptr;
}

bool PrepImportWizard::hasPYLocalData()
{
    if (!FileExists(files_.masterFile)) return false;
    Tax::MasterDataLocal store(files_.masterFile, 1, "PrepImportWizard::hasPYLocalData", false);
    return store.IsOpen() && HasPreparers(store);
}

bool PrepImportWizard::hasPYOnlineData()
{
    // Looks through the application's own session and does not ask for a sign-in; without a
    // session the answer is no.
    if (!env_.IsPrepOnline()) return false;
    PrepApiClient* session = env_.AppSession();
    if (session == nullptr) return false;
    Tax::MasterDataRemote store(*session, "2015", 1, "PrepImportWizard::hasPYOnlineData");
    return HasPreparers(store);
}

PrepImportWizard::PreviewData PrepImportWizard::getPYPreviewData()
{
    const std::string caller = "PrepImportWizard::getPYPreviewData";
    // The type chooses the store. A missing session, a missing file or one that does not open
    // falls through to an empty preview, which showPreview turns into the no-data page.
    if ((type_ == kOnline || type_ == kOnlineAccount) && session_ != nullptr) {
        Tax::MasterDataRemote store(*session_, "2015", 1, caller);
        return PreviewOf(store);
    }
    if (type_ == kLocal && FileExists(files_.masterFile)) {
        Tax::MasterDataLocal store(files_.masterFile, 1, caller, false);
        if (store.IsOpen()) return PreviewOf(store);
    }
    return {};
}

Html::DataFrameFields PrepImportWizard::initDataFrame()
{
    type_ = kLocal;
    if (env_.IsPrepOnline()) {
        type_ = kOnline;
        // Online data wins over local files. When neither has preparers the type stays kOnline, so
        // the page reports that type even though there is nothing to preview.
        if (hasPYOnlineData()) {
            session_ = env_.AppSession();
        } else if (hasPYLocalData()) {
            type_ = kLocal;
            session_ = nullptr;
        }
    }
    return showPreview();
}

Html::DataFrameFields PrepImportWizard::showPreview()
{
    Html::DataFrameFields fields;
    const PreviewData preview = getPYPreviewData();
    // Preparers decide whether there is anything to import: a source with a practice ID and a
    // location but no preparers still leads to the no-data page.
    if (preview.preparers.empty()) {
        fields["nextPage"] = "page_nodata";
    } else {
        fields["nextPage"] = "page_review";
        fields["preview_practiceID"] = preview.practiceID;
        fields["preview_practiceLoc"] = preview.practiceLocation;
        fields["preview_prepList"] = Html::DataFrameList(preview.preparers);
        // What Import Now reads: the file itself, or the online practice.
        fields["preview_source"] = type_ == kLocal ? files_.masterFile : std::string();
    }
    fields["importType"] = importTypeName(type_);
    return fields;
}

PrepImportWizard::Answer PrepImportWizard::onPostForm(const std::map<std::string, std::string>& posted)
{
    const auto action = posted.find("action");
    if (action == posted.end()) return {};
    const std::string& name = action->second;
    if (name == "skipImport") {
        // Setting kNone first sends onContinueImport down its new-practice branch, so a skip still
        // ends on the success page with a prepared store.
        type_ = kNone;
        return {true, onContinueImport()};
    }
    if (name == "continueImport") return {true, onContinueImport()};
    if (name == "importOnlineAcct") return {true, onImportOnlineAcct()};
    if (name == "importLocalBrowse") return {true, onImportLocalBrowse()};
    if (name == "finish") return {false, {}};
    if (name == "cancel") {
        type_ = kNoChoice;
        return {false, {}};
    }
    return {};
}

Html::DataFrameFields PrepImportWizard::onContinueImport()
{
    // Cleared first so that a second run does not show the errors or the finished mark of an
    // earlier one.
    finished_ = false;
    report_ = {};
    if (type_ == kNone) {
        prepareNewPractice(env_);
        finished_ = true;
    } else if (type_ == kLocal || type_ == kOnline || type_ == kOnlineAccount) {
        // For kLocal getImportClient gives null, which makes importMasterData read files_.
        report_ = importMasterData(env_, getImportClient(), files_);
        finished_ = true;
    }
    Html::DataFrameFields fields;
    fields["nextPage"] = "page_success";
    fields["importType"] = importTypeName(type_);
    fields["finishedImport"] = finished_ ? "1" : "0";
    // What could not be brought over is named, not hidden behind the success.
    fields["importErrors"] = Html::DataFrameList(report_.errors);
    return fields;
}

Html::DataFrameFields PrepImportWizard::onImportOnlineAcct()
{
    // A sign-in that fails leaves the type and session alone, and the earlier source is previewed
    // again.
    if (std::unique_ptr<PrepApiClient> signedIn = env_.SignInPriorYear()) {
        type_ = kOnlineAccount;
        owned_ = std::move(signedIn);
        // session_ only borrows from owned_, so the two must be replaced together; the move above
        // has already destroyed any session signed in to before.
        session_ = owned_.get();
    }
    return showPreview();
}

Html::DataFrameFields PrepImportWizard::onImportLocalBrowse()
{
    // The dialog starts in the folder of the current master file: "/data/old/pr15master.dat" gives
    // "/data/old".
    std::string folder = files_.masterFile.empty() ? std::string()
                                                   : std::filesystem::path(files_.masterFile).parent_path().string();
    const std::string chosen = chooseFile_ ? chooseFile_(folder) : std::string();
    // A cancelled dialog returns an empty text and keeps the current source.
    if (!chosen.empty()) {
        // The file previewed is the file imported, with its folder's EIN
        // book and preferences.
        files_ = PriorYearFiles::Beside(chosen);
        type_ = kLocal;
        session_ = nullptr;
    }
    return showPreview();
}

}  // namespace PrepImport
