/*
 * Creates, opens, saves and closes the open return while keeping the store's keyed data, the
 * modules' field values and the document's path in step. An open first takes a snapshot of the
 * current return and puts it back if the new file cannot be taken. A save runs from DoSave, which
 * settles the name, to OnSaveDocument, which moves module values into the store, writes the store
 * to disk and then brings the client list and check-out up to date. SaveContext carries the kind
 * of save between those two. Store and modules serve old and new return alike, so the order of
 * steps matters.
 */
#include "document/taxdoc/CTaxDoc.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <strings.h>
#include <system_error>

#include "document/taxdoc/InterfaceStats.h"
#include "document/taxdoc/ReturnChecks.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/log/ILogger.h"
#include "foundation/serial/JsonDocument.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/features/FeatureNames.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/returndata/ReturnData.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageMapBuilder.h"
#include "practice/clients/ClientKeys.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/ReturnRecords.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"

int CTaxDoc::SaveContext = CTaxDoc::PlainSave;

namespace {

constexpr const char* kCaption = "Quorin";

int Tell(const std::string& text, unsigned int style = platform::MB_OK | platform::MB_ICONWARNING)
{
    return platform::MessageBox(text, kCaption, style);
}

class ComputerClock final : public CTaxDoc::IClock {
public:
    std::int64_t CalendarSeconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }
    std::int64_t MonotonicNanoseconds() override
    {
        // The steady clock does not jump when the computer's time is set, so active time is not
        // distorted by a clock change.
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
};

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Resets SaveContext on every way out of DoSave.
struct SaveContextReset {
    ~SaveContextReset() { CTaxDoc::SaveContext = CTaxDoc::PlainSave; }
};

}  // namespace

CTaxDoc::CTaxDoc(CTaxModuleManager* moduleHost, Tax::DesktopDataManager* returnStore, const Roles& documentRoles)
    : host(moduleHost), store(returnStore), roles(documentRoles)
{
    // Has to run after the member initialisers, because it reads the clock through roles.
    ResetSession();
}

CTaxDoc::~CTaxDoc() = default;

CTaxDoc::IClock& CTaxDoc::SystemClock()
{
    static ComputerClock clock;
    return clock;
}

void CTaxDoc::MarkModified(bool on)
{
    SetModifiedFlag(on);
    if (host) ModuleAccess::MarkFederalModified(host, on);
}

void CTaxDoc::MarkQnaRestarted()
{
    ReturnChecks::MarkQnaRestarted(host);
}

void CTaxDoc::RestartQnaAfterOpen()
{
    ReturnChecks::RestartQnaAfterOpen(host);
}

int CTaxDoc::CurrentReturnType() const
{
    int type = 0;
    if (host && host->GetProductInfo()) type = host->GetProductInfo()->getReturnType();
    // Falls back from the loaded product to the application's setting and then to 1040, so callers
    // get a type in the range Form1040 to Form990 even when no product is loaded.
    if (type < Tax::ReturnType::Form1040 || type > Tax::ReturnType::Form990) type = Tax::AppServices().GetReturnType();
    if (type < Tax::ReturnType::Form1040 || type > Tax::ReturnType::Form990) type = Tax::ReturnType::Form1040;
    return type;
}

void CTaxDoc::SetReturnModified(bool on)
{
    roles.shell.SetModified(*this, on);
}

void CTaxDoc::ResetSession()
{
    stats = SessionStats();
    stats.sessionStart = roles.clock.CalendarSeconds();
    activeTimeStart = roles.clock.MonotonicNanoseconds();
}

int CTaxDoc::ReturnTypeFromExtension(const std::string& path)
{
    // extension() keeps the leading dot, which is why the table entries carry one. Two extensions
    // lead to each listed type: .qs6 and .bs6 both give 2. An extension without an entry, such as
    // .qa6, falls through to Form1040.
    const std::string extension = std::filesystem::path(path).extension().string();
    struct Entry {
        const char* ext;
        int type;
    };
    static const Entry table[] = {{".qs6", 2}, {".bs6", 2}, {".qc6", 3}, {".bc6", 3}, {".qp6", 4},
                                  {".bp6", 4}, {".qx6", 6}, {".bx6", 6}, {".qe6", 5}, {".be6", 5}};
    for (const Entry& entry : table)
        if (StrEqualNoCase(extension, entry.ext)) return entry.type;
    return Tax::ReturnType::Form1040;
}

std::string CTaxDoc::DefaultFileNameFor(const std::string& nameField, int returnType)
{
    std::string name = StrTrimmed(nameField);
    // A '/' would be read as a folder separator in the file name. With type name 1040 and
    // extension qa6, the field text "Smith/Jones " becomes "Smith Jones's 2016 1040 Tax
    // Return.qa6".
    for (char& c : name)
        if (c == '/') c = ' ';
    const char* typeName = Tax::ReturnTypeName(returnType);
    const char* extension = Tax::ReturnFileExtension(returnType);
    const std::string typeText = typeName ? typeName : "1040";
    const std::string ext = extension ? extension : "qa6";
    if (name.empty()) return "2016 " + typeText + " Tax Return File." + ext;
    return name + "'s 2016 " + typeText + " Tax Return." + ext;
}

std::string CTaxDoc::DefaultFileName() const
{
    const int type = CurrentReturnType();
    std::string name;
    // Which field holds the name depends on the return type. Without a federal module the name
    // stays empty, and DefaultFileNameFor then uses its form without a name.
    if (host && host->GetFederalModule()) name = std::string(host->GetFederalModule()->GetNamedTextString(Tax::ReturnNameField(type)));
    return DefaultFileNameFor(name, type);
}

void CTaxDoc::ForgetFormsExplorerSelection()
{
    MiscDesktop::ForgetFormsExplorerSelection();
}

bool CTaxDoc::ExportsK1(int returnType, bool featureEnabled)
{
    return featureEnabled && (returnType == Tax::ReturnType::Form1065 || returnType == Tax::ReturnType::Form1120S ||
                              returnType == Tax::ReturnType::Form1041);
}

// After 150 seconds this returns 2 and sets newStart to 30 seconds before now, so the odd 30 count
// next time; fractions of a second are dropped. A now that is not later than start gives 0 and
// restarts the count at now. The start is taken by value, so a caller may pass the same variable
// as newStart, as FoldUsageIntoReturn does.
std::int64_t CTaxDoc::TakeActiveMinutes(std::int64_t startNanos, std::int64_t nowNanos, std::int64_t& newStart)
{
    constexpr std::int64_t kSecond = 1000000000;
    const std::int64_t seconds = nowNanos > startNanos ? (nowNanos - startNanos) / kSecond : 0;
    newStart = nowNanos - (seconds % 60) * kSecond;
    return seconds / 60;
}

bool CTaxDoc::OnNewDocument()
{
    roles.shell.SetAutoSaveAsked(Tax::AppServices().GetProfileInt("SETTINGS", "AUTOSAVEDLG", 0) != 0);
    Tax::AppServices().WriteProfileString("SETTINGS", "LAST VIEW OPENED", "Interview");
    roles.interview.FreeHistory();
    if (store) store->Close(true);

    if (!roles.shell.SwitchProduct(CurrentReturnType())) {
        Tell("Unable to initialize module forms.\nPlease verify your Quorin product has been successfully installed.");
        return false;
    }
    ForgetFormsExplorerSelection();

    // Read before SetPathName puts the untitled name in its place; ReleasePreviousReturn needs the
    // old path.
    const std::string previousPath = GetPathName();
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
    // A Create that does not report 1 is still accepted when the untitled file is on disk; the
    // message comes only when the file is missing too.
    if (!store || (store->Create(untitled) != 1 && !MiscDesktop::FileExists(untitled))) {
        Tell("Unable to create an untitled return.\nPlease verify you have available space and rights to the drive.");
        return false;
    }
    if (!host || host->InitModuleForms() != 1) {
        Tell("Unable to initialize module forms.\nPlease verify your Quorin product has been successfully installed.");
        return false;
    }
    store->Close(false);
    if (!platform::ui::Document::OnNewDocument()) return false;
    SetPathName(untitled, true);
    // A refused release fails the new return here, whereas OpenReturnFile ignores the same answer.
    if (!roles.shell.ReleasePreviousReturn(previousPath)) return false;

    roles.records.CreateReturnDeviceID();
    roles.records.UpdateReturnDeviceData();
    roles.records.ReloadAttachments();
    ResetSession();
    roles.records.CreateReturnDeviceType();
    roles.interview.MarkQnaRestarted(*this);
    return true;
}

// Takes the snapshot that PutBackOpenReturn works from. Field values live in the modules, so they
// and the interview history are first written into the store; after that, copying each key of the
// store captures the whole return. False means there was no loaded return or its values could not
// be written, and OnOpenDocument then does not try to put it back.
bool CTaxDoc::KeepOpenReturn(KeptReturn& kept)
{
    if (!store || !host || !host->GetFederalModule()) return false;
    kept.type = CurrentReturnType();
    kept.storePath = std::string(store->GetPath());
    kept.modified = IsModified();
    const bool written = ReturnData::Save(*host) == 1;
    if (written) roles.interview.SaveHistory();
    Tax::DynamicDataManager::Position position;
    store->GetStartPosition(position);
    Tax::xstring key;
    while (written && store->GetNextKey(position, key)) {
        std::vector<unsigned char> bytes;
        store->GetData(key, bytes);
        kept.entries.emplace_back(std::string(key), std::move(bytes));
    }
    return written;
}

bool CTaxDoc::PutBackOpenReturn(const KeptReturn& kept)
{
    // A product switch is needed only when the failed open touched the modules and they now belong
    // to another type or have lost their federal module.
    if (modulesTouched && (!host->GetProductInfo() || host->GetProductInfo()->getReturnType() != kept.type ||
                           !host->GetFederalModule())) {
        if (!roles.shell.SwitchProduct(kept.type)) return false;
        roles.shell.UpdateTitle();
    }
    // The store follows the return's own file again (header and attachment
    // area as they are on disk), then holds the kept keys.
    store->Close(true);
    // The kept return may have no file on disk. The store is then given its path through Retarget
    // instead of opening it.
    if (MiscDesktop::FileExists(kept.storePath)) {
        if (store->Open(kept.storePath, Tax::OpenFlags::OpenReadWrite) != 1) return false;
    } else if (store->Retarget(kept.storePath) != 1) {
        return false;
    }
    // The keys are gathered before the first one is deleted, so the walk does not run over a store
    // that is changing. Deleting them all first matters too: a key that is on disk but not in the
    // snapshot would otherwise survive among the kept ones.
    std::vector<std::string> onDisk;
    Tax::DynamicDataManager::Position position;
    store->GetStartPosition(position);
    for (Tax::xstring key; store->GetNextKey(position, key);) onDisk.emplace_back(key);
    for (const std::string& key : onDisk) store->DeleteData(key);
    for (const auto& [key, bytes] : kept.entries)
        if (store->SetData(key, bytes) != 1) return false;
    // The modules load only now, when the store holds the kept keys again; loading earlier would
    // give them the values of the file on disk and lose unsaved changes.
    if (ReturnData::Load(*host) != 1) return false;
    roles.interview.LoadHistory();
    store->Close(false);
    roles.records.ReloadAttachments();
    SetModifiedFlag(kept.modified);
    return true;
}

bool CTaxDoc::OnOpenDocument(const std::string& path)
{
    KeptReturn kept;
    // The snapshot must come before OpenReturnFile, which closes the store early on. When the open
    // succeeds, lastFailedOpen is left as it was, so it tells something only after a false return.
    const bool keptReturn = KeepOpenReturn(kept);
    // OpenReturnFile only ever sets this flag to true, so it is cleared for each open.
    modulesTouched = false;
    if (OpenReturnFile(path)) return true;
    if (keptReturn && PutBackOpenReturn(kept))
        lastFailedOpen = modulesTouched ? FailedOpen::KeptReloaded : FailedOpen::Kept;
    else
        lastFailedOpen = FailedOpen::NotKept;
    if (lastFailedOpen == FailedOpen::NotKept)
        Tax::Log(2, ("CTaxDoc::OnOpenDocument could not put back the return open before " + path).c_str());
    return false;
}

// Does the open itself and returns false at the first step that fails; bringing the old return
// back as a whole is left to OnOpenDocument. The steps that can be refused come before the modules
// are loaded, and the records, device data and session counts are refreshed only once the new
// return is in place.
bool CTaxDoc::OpenReturnFile(const std::string& path)
{
    const std::string unableToOpen =
        "Unable to open " + path + " file. Please verify the file still exists on your computer.";
    if (!store || !host) {
        Tell(unableToOpen);
        return false;
    }
    // Saves of this return that were killed left their temporaries beside it.
    ReturnFiles::RemoveStaleTemporaries(std::filesystem::path(path).parent_path().string(),
                                        "CTaxDoc::OnOpenDocument");
    roles.interview.FreeHistory();
    ForgetFormsExplorerSelection();
    store->Close(true);
    const std::string previousPath = GetPathName();

    // The type is taken from the extension alone, before the file is read, because the modules of
    // that type must be in place before ReturnData::Load can fill them.
    const int type = ReturnTypeFromExtension(path);
    const int current = host->GetProductInfo() ? host->GetProductInfo()->getReturnType() : 0;
    if (type != current) {
        // Set before the switch, since a switch that fails may already have unloaded the old
        // modules.
        modulesTouched = true;
        if (!roles.shell.SwitchProduct(type)) {
            Tell(unableToOpen);
            return false;
        }
        roles.shell.UpdateTitle();
    }
    const char* typeText = Tax::ReturnTypeName(type);
    // Any result other than 0 ends the open, with no further message from here.
    if (ReturnChecks::CheckModuleVersion(type, typeText ? typeText : "", true) != 0) return false;

    MiscDesktop::ClearReadOnly(path);
    // Checked after the attempt to clear the attribute. An empty optional means that the state
    // could not be found out; the open then goes on and store->Open decides.
    const std::optional<bool> readOnly = platform::IsReadOnly(path);
    if (readOnly && *readOnly) {
        Tell("Unable to open file " + path +
             ".\n\nFile is currently set to Read-Only. You must turn OFF the Read-Only attribute, then attempt to "
             "open the file again.");
        return false;
    }

    // The store goes back to the previous file when the new one cannot be
    // taken.
    const auto backToPrevious = [this, &previousPath] {
        store->Close(true);
        if (!previousPath.empty() && MiscDesktop::FileExists(previousPath))
            store->Open(previousPath, Tax::OpenFlags::OpenReadWrite);
    };
    if (store->Open(path, Tax::OpenFlags::OpenReadWrite) != 1) {
        Tell(unableToOpen);
        backToPrevious();
        return false;
    }
    // The check-out asks and tells the user itself.
    const bool online = Tax::AppServices().IsPrepOnline();
    // The check-out comes before the modules are loaded. If it is refused for a return of the same
    // type, the modules still hold the previous return's values.
    if (!Tax::ClientList().SetCheckoutStatus("CTaxDoc::OnOpenDocument", path, online ? 1 : 2)) {
        Tax::Log(2, ("CTaxDoc::OnOpenDocument check-out refused for " + path).c_str());
        backToPrevious();
        return false;
    }
    // Marked before the load, because a load that fails partway may already have replaced field
    // values. OnOpenDocument then reports KeptReloaded instead of Kept when the old return is put
    // back.
    modulesTouched = true;
    if (ReturnData::Load(*host) != 1 || !roles.interview.LoadHistory()) {
        Tell(unableToOpen);
        return false;
    }
    store->Close(false);

    if (!Tax::AppServices().IsNoPromptMode() && !online)
        Tax::ReturnRecords().AddActivityLogEntry("Opening file - " + path + ".");
    roles.records.UpdatePrepData(path);
    // The new return is open already: a refused check-in of the previous
    // one does not undo it.
    roles.shell.ReleasePreviousReturn(previousPath);

    // These status fields are written before RecomputeEfile below, which works from the values of
    // the opened return.
    if (CTaxModule* federal = host->GetFederalModule()) {
        ModuleAccess::SetFieldValue(federal, "ReceivedEFStatus", 0, 1);
        ModuleAccess::SetFieldText(federal, "FedEFStatus", "", 1);
        ModuleAccess::SetFieldText(federal, "StateEFStatus", "", 1);
        ModuleAccess::SetFieldText(federal, "SpecialStateEFStatus", "", 1);
    }
    DeleteContents();
    roles.records.ReloadAttachments();
    roles.records.CreateReturnDeviceID();
    roles.records.CreateReturnDeviceType();
    roles.records.UpdateReturnDeviceData();
    roles.records.RecomputeEfile();
    // Comes after the field writes and record updates above, so that none of them leaves a freshly
    // opened return marked as changed.
    SetReturnModified(false);
    ResetSession();
    roles.interview.RestartQnaAfterOpen(*this);
    return true;
}

bool CTaxDoc::IsProgramDataFile(const std::string& path) const
{
    std::string programDirectory;
    Misc::GetProgramDirectory(programDirectory);
    for (const char* name : {"1040_FEDERAL.DAT", "1120_FEDERAL.DAT", "1120S_FEDERAL.DAT", "1065_FEDERAL.DAT",
                             "1041_FEDERAL.DAT", "990_FEDERAL.DAT"}) {
        // The name is joined on directly, so the program directory has to end in a separator. The
        // text comparison works even when the data file does not exist; equivalent() then catches
        // another spelling of the path or a link to the same file. An error from it counts as no
        // match.
        const std::string dataFile = programDirectory + name;
        if (StrEqualNoCase(path, dataFile)) return true;
        std::error_code ec;
        if (std::filesystem::equivalent(path, dataFile, ec) && !ec) return true;
    }
    return false;
}

// Adds the time since the last save to two separate totals: calendar seconds to the usage
// statistics in the store, and monotonic whole minutes to a federal field. It must run before
// WriteReturn so that both reach the file.
void CTaxDoc::FoldUsageIntoReturn()
{
    InterfaceStats usage;
    if (InterfaceStats::Read(store, usage)) {
        const std::int64_t now = roles.clock.CalendarSeconds();
        // A calendar clock that was set back gives 0; a negative difference would turn into a huge
        // number in the unsigned cast below.
        const std::int64_t elapsed = now > stats.sessionStart ? now - stats.sessionStart : 0;
        usage.Add(InterfaceStats::SecondsWorked, static_cast<std::uint64_t>(elapsed));
        usage.Add(InterfaceStats::QuestionsAnswered, stats.questionsAnswered);
        InterfaceStats::Write(store, usage);
        // Moved forward only when the statistics could be read. Time that could not be added is
        // therefore still counted at a later save, and time already added is not counted twice.
        stats.sessionStart = now;
    }

    // Whole minutes go into the return; the odd seconds carry over to the
    // next save.
    const std::int64_t minutes = TakeActiveMinutes(activeTimeStart, roles.clock.MonotonicNanoseconds(), activeTimeStart);
    if (CTaxModule* federal = host->GetFederalModule()) {
        // A short interval leaves the field alone without losing time. With saves 40 and 80
        // seconds after the start, the first adds nothing and carries 40 seconds; the second adds
        // 1 minute and carries 20.
        if (minutes > 0) {
            const std::int32_t total = federal->GetNamedInt("TotActiveTimePrepSubmission");
            ModuleAccess::SetModuleFieldValue(federal, "TotActiveTimePrepSubmission",
                                              total + static_cast<std::int32_t>(minutes), 1, true);
        }
    }
}

// Module values and history go into the store before it is written to disk, and the module keys
// are dropped from the store only after the write succeeded. A first save hands over the path;
// otherwise the store writes to the file it already follows, which for a save-as is the one
// Retarget set.
bool CTaxDoc::WriteReturn(const std::string& path, bool firstSave)
{
    if (ReturnData::Save(*host) != 1) return false;
    roles.interview.SaveHistory();
    if (store->Save(firstSave ? path.c_str() : nullptr) != 1) return false;
    ReturnData::DeleteModuleKeys(*host);
    return true;
}

bool CTaxDoc::OnSaveDocument(const std::string& path)
{
    // An untitled name is reported as saved although nothing is written; finding a real name is
    // the task of DoSave.
    if (IsUntitledFileName(path)) return true;
    if (IsProgramDataFile(path)) {
        Tell("Unable to Save. Invalid Filename Specified.");
        return false;
    }
    if (!store || !host) {
        Tell("Unable to save " + path);
        return false;
    }

    const std::string currentPath = GetPathName();
    // Sorts the save into three cases. From an untitled return to a.qa6 is a first save, from
    // a.qa6 to b.qa6 is a save-as, and the same name again is a plain save. Names that differ only
    // in case count as the same, so A.QA6 over a.qa6 is a plain save.
    const bool newName = !StrEqualNoCase(path, currentPath);
    const bool firstSave = newName && IsUntitledFileName(currentPath);
    const bool saveAs = newName && !firstSave;

    // A save-as over an existing file keeps a copy of it until the client
    // list has taken the new return, so a refusal gives the old file back.
    // The file itself is only ever replaced whole, by the rename of the new
    // one: never emptied first. A copy left by an interrupted save is
    // settled at the next open (ReturnFiles::SettleKeptCopy).
    std::string keptCopy;
    bool ok = true;
    const bool targetExisted = MiscDesktop::FileExists(path);
    if (saveAs) {
        // The attachments are brought in while the store still follows the old file, since
        // Retarget below turns it to the new one.
        store->LoadAttachments();
        store->Close(false);
        if (targetExisted) {
            keptCopy = ReturnFiles::KeptCopyPath(path);
            if (!platform::CopyFileKeepingTime(path, keptCopy, false)) {
                Tax::Log(2, "CTaxDoc::OnSaveDocument could not keep a copy of the file being replaced");
                // Cleared so that the clean-up further down does not try to rename a copy that was
                // never made over the user's file. With ok false the target is not written at all.
                keptCopy.clear();
                ok = false;
            }
        }
        if (ok && store->Retarget(path) != 1) ok = false;
    }
    if (ok) {
        FoldUsageIntoReturn();
        ok = WriteReturn(path, firstSave);
    }
    // The client list follows the file, unless DoSave has just created the
    // client with this very name.
    if (ok && SaveContext != OnlineClientCreated) {
        // Empty paths tell the client list that the name did not change. A refusal makes the whole
        // save fail although the file is already written; the steps below undo that for a save-as
        // only.
        ok = newName ? Tax::ReturnRecords().UpdateClientInfo(path, currentPath, SaveContext)
                     : Tax::ReturnRecords().UpdateClientInfo({}, {}, SaveContext);
        if (!ok) Tax::Log(2, ("CTaxDoc::OnSaveDocument the client list refused the save of " + path).c_str());
    }
    if (saveAs) store->ClearAttachments();

    std::error_code ec;
    if (!keptCopy.empty()) {
        if (ok)
            std::filesystem::remove(keptCopy, ec);
        else
            std::filesystem::rename(keptCopy, path, ec);
    }
    // After a failed save-as the store goes back to the open return's own
    // file, so that the next save writes where the document says.
    const auto backToOpenFile = [this, &currentPath] {
        int fileError = 0;
        store->Close(false);
        if (store->OpenFile(currentPath, Tax::OpenFlags::OpenReadWrite, fileError, true)) store->Close(false);
    };
    if (!ok && saveAs) {
        // Only a file this save made itself goes.
        if (!targetExisted) std::filesystem::remove(path, ec);
        backToOpenFile();
    }
    if (!ok) {
        Tax::Log(2, ("CTaxDoc::OnSaveDocument could not save " + path).c_str());
        Tell(store->SaveRefusedAsTooLarge() ? "Unable to save " + path + ".\n\n" + kTooLargeToSave
                                            : "Unable to save " + path);
        return false;
    }

    // Only a new name needs this step, because a plain save keeps the check-out it has. Online,
    // the check-out was already entered in the record by CreateOnlineClient.
    if (newName && !Tax::AppServices().IsPrepOnline() && !UpdateCheckout(path, currentPath, saveAs)) {
        // The file is written and kept; the document stays on its old name.
        if (saveAs) backToOpenFile();
        return false;
    }

    // Cleared only after the check-out went through, so a refusal above leaves the modified mark
    // untouched.
    SetReturnModified(false);
    if (saveAs) store->Close(false);
    ExportK1(path);
    UpdateAllViews(nullptr, 8);
    return true;
}

// The new path gets status 1 only when the previous client was checked out to this user with
// status 1; everything else, an unknown client included, gives 2. The new path is checked out
// before the old one is checked in, so a refusal at the first step leaves the old check-out alone.
// A first save has no earlier client to check in.
bool CTaxDoc::UpdateCheckout(const std::string& path, const std::string& previousPath, bool saveAs)
{
    constexpr const char* caller = "CTaxDoc::OnSaveDocument";
    Tax::IClientList& practice = Tax::ClientList();
    const std::optional<Tax::PracticeClient> previous = practice.FindClientByPath(caller, previousPath);
    const int status = previous && previous->checkedOutToMe && previous->checkOutStatus == 1 ? 1 : 2;
    if (!practice.SetCheckoutStatus(caller, path, status)) {
        Tax::Log(2, ("CTaxDoc::OnSaveDocument could not check out " + path).c_str());
        return false;
    }
    if (saveAs && !practice.SetCheckoutStatus(caller, previousPath, 0)) {
        Tax::Log(2, ("CTaxDoc::OnSaveDocument could not check in " + previousPath).c_str());
        return false;
    }
    return true;
}

// Runs when the return is already saved, so a failed export is only logged and does not fail the
// save.
void CTaxDoc::ExportK1(const std::string& path)
{
    DisabledFeatures* features = host->GetDisabledFeatures();
    if (!ExportsK1(CurrentReturnType(), features && features->isFeatureEnabled(Tax::FeatureName::K1EXPORT))) return;
    if (!Tax::ReturnRecords().ExportK1Data("CTaxDoc::OnSaveDocument", path))
        Tax::Log(2, ("CTaxDoc::OnSaveDocument could not export the K-1 data of " + path).c_str());
    // Filled in only while it is empty, so a path stored earlier is kept.
    if (Tax::AppServices().GetProfileString("MASTERFORM", "PrepDataPath").empty()) {
        std::string clientData;
        Misc::GetClientDataPath(clientData, 0, true);
        Tax::AppServices().WriteProfileString("MASTERFORM", "PrepDataPath", clientData);
    }
}

bool CTaxDoc::SaveModified()
{
    // An unmodified return passes without a question. Cancel stops the caller, and so does a Yes
    // whose save fails or is itself cancelled; No lets the caller go on and drop the changes.
    if (!IsModified()) return true;
    switch (Tell("The currently opened return has been modified. \n\nDo you wish to save the changes?",
                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
    case platform::IDCANCEL: return false;
    case platform::IDYES: return DoFileSave();
    default: return true;
    }
}

// The name goes in as the suggestion and comes out as the choice. The application's own dialog is
// used when there is an application object, else the platform's file dialog, where an empty choice
// counts as cancelled and leaves the name as it was.
bool CTaxDoc::PromptForName(std::string& name, bool replace)
{
    const std::string title = replace ? "Save As" : "";
    if (platform::ui::Application* app = platform::ui::Application::Instance())
        return app->DoPromptFileName(name, title, false);
    platform::FileDialogRequest request;
    request.open = false;
    request.title = title;
    request.fileName = name;
    request.defaultExtension = Tax::ReturnFileExtension(CurrentReturnType()) ? Tax::ReturnFileExtension(CurrentReturnType()) : "";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return false;
    name = chosen.front();
    return true;
}

bool CTaxDoc::CreateOnlineClient(std::string& newName)
{
    constexpr const char* caller = "CTaxDoc::DoSave";
    Tax::IReturnRecords& practice = Tax::ReturnRecords();
    Tax::IClientList& clients = Tax::ClientList();
    Tax::NewClientRecord record = practice.FillClientRecFromReturn(caller);
    // Both identifiers are emptied so that the check after InsertClient means something: the
    // insert counts as successful only when a file name or a positive ID has been filled in.
    record.fileName.clear();
    record.clientId = 0;
    record.checkOutPreparerId = Tax::OnlineSession().GetSessionPreparerId();
    record.checkOutOwner = Tax::AppServices().GetPrepUserName();
    record.checkOutStatus = 1;

    // A record with errors is still created; the errors go to the online log.
    const std::vector<std::string> errors = practice.ValidateClientRec(record);
    if (!errors.empty()) {
        std::string errorList = Tax::makeJsonArray(errors).ToString();
        while (!errorList.empty() && errorList.back() == '\n') errorList.pop_back();
        Tax::JsonDocument info;
        info.saveString("Errors", errorList);
        info.saveString("ClientID", record.fileName);
        std::string infoText = info.ToString();
        while (!infoText.empty() && infoText.back() == '\n') infoText.pop_back();
        practice.AddDesktopLog("Client has errors", "Save Document", infoText);
    }

    if (!clients.InsertClient(caller, record) || (record.fileName.empty() && record.clientId <= 0)) {
        Tax::Log(2, "CTaxDoc::DoSave the client list did not take the new client");
        Tell("Server Error: Failed to create new client");
        return false;
    }
    // When only an ID came back, the file name is made from it. This has to happen before the next
    // steps, because the auto-check-out entry and the local path are both built from the name.
    if (record.fileName.empty()) record.fileName = Tax::MakeOnlineClientKey(record.clientId);
    if (!clients.InsertCheckedOutClient(caller, record)) {
        Tax::Log(2, "CTaxDoc::DoSave the checked-out list did not take the new client");
        Tell("Could not create new client record");
        return false;
    }
    if (!clients.SetAutoCheckout({record.checkOutPreparerId, MiscDesktop::GetFileTitle(record.fileName)}))
        Tax::Log(2, "CTaxDoc::DoSave could not store the auto-check-out of the new client");

    // The client's return is kept locally under its online name in the
    // client folder.
    newName = record.fileName;
    // A bare name is placed in the client folder, whose path must end in a separator because the
    // two are joined directly. A name that already holds a slash or backslash is taken as a path.
    if (newName.find_first_of("/\\") == std::string::npos) {
        std::string clientData;
        Misc::GetClientDataPath(clientData);
        newName = clientData + newName;
    }
    // Set only after both inserts succeeded. It makes OnSaveDocument skip UpdateClientInfo, since
    // the client list already has this record.
    SaveContext = OnlineClientCreated;
    // Put into the store before OnSaveDocument writes it, so the new file carries its client ID.
    store->SetData("PREP_CLIENTID", static_cast<std::int32_t>(Tax::ClientIdFromFileName(newName)));
    return true;
}

// Settles the name and leaves the writing to OnSaveDocument. A usable path is saved to directly;
// an empty or untitled one leads to a new client when online, or to the file dialog when not. The
// document's path changes only after the save succeeded.
bool CTaxDoc::DoSave(const std::string& path, bool replace)
{
    SaveContextReset reset;
    std::string newName = path;
    bool noPathGiven = path.empty();
    const bool wasUntitled = IsUntitledFileName(newName);
    const bool online = Tax::AppServices().IsPrepOnline();

    // An online client is always saved in place.
    if (online && Tax::ClientIdFromFileName(GetPathName()) > 0) {
        newName = GetPathName();
        noPathGiven = false;
    }
    // CreateOnlineClient may later replace this with OnlineClientCreated, which then decides what
    // OnSaveDocument does.
    if (noPathGiven) SaveContext = NamedByDoSave;

    if (newName.empty() || wasUntitled) {
        // The open return's own path is the suggestion, unless it is untitled; a save-as of
        // Smith.qa6 therefore starts from that name. With nothing to suggest, a replacing save
        // uses the default file name.
        newName = (wasUntitled || IsUntitledFileName(GetPathName())) ? std::string() : GetPathName();
        if (replace && newName.empty()) newName = DefaultFileName();
        if (online) {
            if (!store || !CreateOnlineClient(newName)) return false;
        } else if (!PromptForName(newName, replace)) {
            return false;
        }
    }
    // The user can still type such a name in the dialog. OnSaveDocument would return true for it
    // without writing anything, so it has to be stopped here.
    if (IsUntitledFileName(newName)) {
        Tell("Untitled is an invalid file name");
        return false;
    }
    // A failed save never removes the file under the chosen name: it may be
    // one the user asked to replace, or the only copy of a first save.
    if (!OnSaveDocument(newName)) return false;
    if (replace) SetPathName(newName, true);
    roles.shell.UpdateTitle();
    return true;
}

int CTaxDoc::TaxGetFileTitle(const std::string& path, char* buffer, std::size_t size)
{
    std::string title = FileNameOf(path);
    if (Tax::AppServices().IsPrepOnline()) {
        const std::optional<Tax::PracticeClient> client = Tax::ClientList().FindClientByPath("TaxGetFileTitle", path);
        if (client && !client->returnTitle.empty()) title = client->returnTitle;
    }
    // The terminating zero counts in the size. A title of 8 characters needs a buffer of 9; with a
    // null or smaller buffer the method writes nothing and returns 9.
    if (!buffer || size < title.size() + 1) return static_cast<int>(title.size() + 1);
    title.copy(buffer, title.size());
    buffer[title.size()] = '\0';
    return 0;
}

void CTaxDoc::SetPathName(const std::string& path, bool addToRecentList)
{
    const bool online = Tax::AppServices().IsPrepOnline();
    // The base class is told not to touch the recent list, because the rules for it are applied
    // below, once the title is known.
    platform::ui::Document::SetPathName(path, false);
    char title[256] = {};
    // A title of more than 255 characters does not fit the buffer, and SetTitle is then skipped.
    if (TaxGetFileTitle(GetPathName(), title, sizeof title) == 0) SetTitle(title);
    if (addToRecentList && !online && GetTitle() != "Untitled")
        if (platform::ui::Application* app = platform::ui::Application::Instance()) app->AddToRecentFileList(GetPathName());
}

void CTaxDoc::OnCloseReturn()
{
    // A cancelled question or a failed save keeps the return open. The shell hears of the close
    // only when a new return has taken its place.
    if (!SaveModified()) return;
    if (ReturnFiles::NewReturn(*this)) roles.shell.ReturnClosed();
}

void CTaxDoc::OnFileSendMail()
{
    if (roles.shell.CanSendMail()) roles.shell.SendMail();
}

void CTaxDoc::OnUpdateFileSendMail(platform::ui::CmdUI& ui)
{
    ui.Enable(roles.shell.CanSendMail());
}

const platform::ui::MessageMap& CTaxDoc::GetMessageMap() const
{
    // Built at the first call and shared from then on. It starts from the base class's map, so the
    // base document's commands stay reachable.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxDoc>(platform::ui::Document::GetMessageMap())
            .ON_COMMAND(platform::ui::ID_FILE_CLOSE, &CTaxDoc::OnCloseReturn)
            .ON_COMMAND(platform::ui::ID_FILE_SEND_MAIL, &CTaxDoc::OnFileSendMail)
            .ON_UPDATE_COMMAND_UI(platform::ui::ID_FILE_SEND_MAIL, &CTaxDoc::OnUpdateFileSendMail)
            .Build();
    return map;
}
