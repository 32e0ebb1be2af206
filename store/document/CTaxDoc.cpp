#include "store/document/CTaxDoc.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <strings.h>
#include <system_error>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageMapBuilder.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"
#include "store/document/InterfaceStats.h"
#include "store/document/ReturnFiles.h"

int CTaxDoc::SaveContext = CTaxDoc::PlainSave;

namespace {

constexpr const char* kCaption = "Quorin";

int Tell(const std::string& text, unsigned int style = platform::MB_OK | platform::MB_ICONWARNING)
{
    return platform::MessageBox(text, kCaption, style);
}

bool SamePathNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Resets SaveContext on every way out of DoSave.
struct SaveContextReset {
    ~SaveContextReset() { CTaxDoc::SaveContext = CTaxDoc::PlainSave; }
};

}  // namespace

CTaxDoc::CTaxDoc(CTaxModuleManager* moduleHost, Tax::DesktopDataManager* returnStore)
    : host(moduleHost), store(returnStore)
{
    SetHooks({});
    SetClock({});
    ResetSession();
}

CTaxDoc::~CTaxDoc() = default;

void CTaxDoc::SetHooks(Hooks newHooks)
{
    hooks = std::move(newHooks);
    if (!hooks.switchProduct)
        hooks.switchProduct = [this](int returnType) {
            if (!host) return false;
            host->UnloadAll();
            return host->LoadFederal(returnType, "") == 1;
        };
    if (!hooks.onPrepCloseReturn) hooks.onPrepCloseReturn = [](const std::string&) { return 1; };
    if (!hooks.setModified)
        hooks.setModified = [this](bool on) {
            SetModifiedFlag(on);
            if (host) Misc::MarkFederalModified(host, on);
        };
}

void CTaxDoc::SetClock(Clock newClock)
{
    clock = std::move(newClock);
    if (!clock.calendarSeconds)
        clock.calendarSeconds = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    if (!clock.monotonicNanoseconds)
        clock.monotonicNanoseconds = [] {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
        };
}

int CTaxDoc::CurrentReturnType() const
{
    int type = 0;
    if (host && host->GetProductInfo()) type = host->GetProductInfo()->getReturnType();
    if (type < Tax::ReturnType::Form1040 || type > Tax::ReturnType::Form990) type = Tax::AppServices().GetReturnType();
    if (type < Tax::ReturnType::Form1040 || type > Tax::ReturnType::Form990) type = Tax::ReturnType::Form1040;
    return type;
}

void CTaxDoc::SetReturnModified(bool on)
{
    hooks.setModified(on);
}

void CTaxDoc::ResetSession()
{
    stats = SessionStats();
    stats.sessionStart = clock.calendarSeconds();
    activeTimeStart = clock.monotonicNanoseconds();
}

int CTaxDoc::ReturnTypeFromExtension(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    struct Entry {
        const char* ext;
        int type;
    };
    static const Entry table[] = {{".qs6", 2}, {".bs6", 2}, {".qc6", 3}, {".bc6", 3}, {".qp6", 4},
                                  {".bp6", 4}, {".qx6", 6}, {".bx6", 6}, {".qe6", 5}, {".be6", 5}};
    for (const Entry& entry : table)
        if (SamePathNoCase(extension, entry.ext)) return entry.type;
    return Tax::ReturnType::Form1040;
}

const char* CTaxDoc::NameFieldOf(int returnType)
{
    switch (returnType) {
    case Tax::ReturnType::Form990: return "ExemptName";
    case Tax::ReturnType::Form1041: return "EstateName";
    case Tax::ReturnType::Form1065: return "PartnershipName";
    case Tax::ReturnType::Form1120: return "CCorporationName";
    case Tax::ReturnType::Form1120S: return "SCorporationName";
    default: return "CombNames";
    }
}

std::string CTaxDoc::DefaultFileNameFor(const std::string& nameField, int returnType)
{
    std::string name = Trimmed(nameField);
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
    if (host && host->GetFederalModule()) name = std::string(host->GetFederalModule()->GetNamedTextString(NameFieldOf(type)));
    return DefaultFileNameFor(name, type);
}

std::int64_t CTaxDoc::TakeActiveMinutes(std::int64_t startNanos, std::int64_t nowNanos, std::int64_t& newStart)
{
    constexpr std::int64_t kSecond = 1000000000;
    const std::int64_t seconds = nowNanos > startNanos ? (nowNanos - startNanos) / kSecond : 0;
    newStart = nowNanos - (seconds % 60) * kSecond;
    return seconds / 60;
}

bool CTaxDoc::OnNewDocument()
{
    Tax::AppServices().WriteProfileString("SETTINGS", "LAST VIEW OPENED", "Interview");
    if (store) store->Close(true);

    if (!hooks.switchProduct(CurrentReturnType())) {
        Tell("Unable to initialize module forms.\nPlease verify your Quorin product has been successfully installed.");
        return false;
    }

    const std::string previousPath = GetPathName();
    std::string untitled;
    Misc::GetUntitledReturnPath(untitled);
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
    if (hooks.onPrepCloseReturn(previousPath) == 0) return false;

    ResetSession();
    if (hooks.returnReady) hooks.returnReady(true);
    return true;
}

bool CTaxDoc::OnOpenDocument(const std::string& path)
{
    const std::string unableToOpen =
        "Unable to open " + path + " file. Please verify the file still exists on your computer.";
    if (!store || !host) {
        Tell(unableToOpen);
        return false;
    }
    store->Close(true);
    const std::string previousPath = GetPathName();

    const int type = ReturnTypeFromExtension(path);
    const int current = host->GetProductInfo() ? host->GetProductInfo()->getReturnType() : 0;
    if (type != current) {
        if (!hooks.switchProduct(type)) {
            Tell(unableToOpen);
            return false;
        }
        if (hooks.updateTitle) hooks.updateTitle();
    }

    MiscDesktop::ClearReadOnly(path);
    const std::optional<bool> readOnly = platform::IsReadOnly(path);
    if (readOnly && *readOnly) {
        Tell("Unable to open file " + path +
             ".\n\nFile is currently set to Read-Only. You must turn OFF the Read-Only attribute, then attempt to "
             "open the file again.");
        return false;
    }

    if (store->Open(path, Tax::OpenFlags::OpenReadWrite) != 1) {
        Tell(unableToOpen);
        store->Close(true);
        if (!previousPath.empty() && MiscDesktop::FileExists(previousPath))
            store->Open(previousPath, Tax::OpenFlags::OpenReadWrite);
        return false;
    }
    if (host->LoadReturnData() != 1) {
        Tell(unableToOpen);
        return false;
    }
    store->Close(false);

    hooks.onPrepCloseReturn(previousPath);

    if (CTaxModule* federal = host->GetFederalModule()) {
        Misc::SetFieldValue(federal, "ReceivedEFStatus", 0, 1);
        Misc::SetFieldText(federal, "FedEFStatus", "", 1);
        Misc::SetFieldText(federal, "StateEFStatus", "", 1);
        Misc::SetFieldText(federal, "SpecialStateEFStatus", "", 1);
    }
    DeleteContents();
    if (hooks.returnReady) hooks.returnReady(false);
    SetReturnModified(false);
    ResetSession();
    return true;
}

bool CTaxDoc::IsProgramDataFile(const std::string& path) const
{
    std::string programDirectory;
    Misc::GetProgramDirectory(programDirectory);
    for (const char* name : {"1040_FEDERAL.DAT", "1120_FEDERAL.DAT", "1120S_FEDERAL.DAT", "1065_FEDERAL.DAT",
                             "1041_FEDERAL.DAT", "990_FEDERAL.DAT"}) {
        const std::string dataFile = programDirectory + name;
        if (SamePathNoCase(path, dataFile)) return true;
        std::error_code ec;
        if (std::filesystem::equivalent(path, dataFile, ec) && !ec) return true;
    }
    return false;
}

void CTaxDoc::FoldUsageIntoReturn()
{
    InterfaceStats usage;
    if (InterfaceStats::Read(store, usage)) {
        const std::int64_t now = clock.calendarSeconds();
        const std::int64_t elapsed = now > stats.sessionStart ? now - stats.sessionStart : 0;
        usage.Add(InterfaceStats::SecondsWorked, static_cast<std::uint64_t>(elapsed));
        usage.Add(InterfaceStats::QuestionsAnswered, stats.questionsAnswered);
        InterfaceStats::Write(store, usage);
        stats.sessionStart = now;
    }

    // Whole minutes go into the return; the odd seconds carry over to the
    // next save.
    const std::int64_t minutes = TakeActiveMinutes(activeTimeStart, clock.monotonicNanoseconds(), activeTimeStart);
    if (CTaxModule* federal = host->GetFederalModule()) {
        if (minutes > 0) {
            const std::int32_t total = federal->GetNamedInt("TotActiveTimePrepSubmission");
            SetModuleFieldValue(federal, "TotActiveTimePrepSubmission", total + static_cast<std::int32_t>(minutes), 1,
                                true);
        }
    }
}

bool CTaxDoc::WriteReturn(const std::string& path, bool firstSave)
{
    if (host->SaveReturnData() != 1) return false;
    if (store->Save(firstSave ? path.c_str() : nullptr) != 1) return false;
    host->DeleteModuleKeys();
    return true;
}

bool CTaxDoc::OnSaveDocument(const std::string& path)
{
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
    const bool newName = !SamePathNoCase(path, currentPath);
    const bool firstSave = newName && IsUntitledFileName(currentPath);
    const bool saveAs = newName && !firstSave;

    // A save-as over an existing file keeps a copy of it until the new
    // return is safely written, so a failure gives the old file back.
    std::string keptCopy;
    bool ok = true;
    const bool targetExisted = MiscDesktop::FileExists(path);
    if (saveAs) {
        store->LoadAttachments();
        store->Close(false);
        if (targetExisted) {
            keptCopy = path + ".saving";
            if (!platform::CopyFileKeepingTime(path, keptCopy, false)) {
                Tax::Log(2, "CTaxDoc::OnSaveDocument could not keep a copy of the file being replaced");
                keptCopy.clear();
                ok = false;
            }
        }
        if (ok && store->Create(path) != 1) ok = false;
    }
    if (ok) {
        FoldUsageIntoReturn();
        ok = WriteReturn(path, firstSave);
    }
    if (saveAs) store->ClearAttachments();

    std::error_code ec;
    if (!keptCopy.empty()) {
        if (ok)
            std::filesystem::remove(keptCopy, ec);
        else
            std::filesystem::rename(keptCopy, path, ec);
    }
    if (!ok && saveAs) {
        // Only a file this save made itself goes; the store goes back to the
        // open return's own file so that the next save writes there.
        if (!targetExisted) std::filesystem::remove(path, ec);
        int fileError = 0;
        store->Close(false);
        if (store->OpenFile(currentPath, Tax::OpenFlags::OpenReadWrite, fileError, true)) store->Close(false);
    }
    if (!ok) {
        Tax::Log(2, ("CTaxDoc::OnSaveDocument could not save " + path).c_str());
        Tell("Unable to save " + path);
        return false;
    }

    SetReturnModified(false);
    if (saveAs) store->Close(false);
    return true;
}

bool CTaxDoc::SaveModified()
{
    if (!IsModified()) return true;
    switch (Tell("The currently opened return has been modified. \n\nDo you wish to save the changes?",
                 platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
    case platform::IDCANCEL: return false;
    case platform::IDYES: return DoFileSave();
    default: return true;
    }
}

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

bool CTaxDoc::DoSave(const std::string& path, bool replace)
{
    SaveContextReset reset;
    std::string newName = path;
    const bool noPathGiven = path.empty();
    const bool wasUntitled = IsUntitledFileName(newName);
    if (noPathGiven) SaveContext = NamedByDoSave;

    if (newName.empty() || wasUntitled) {
        newName = (wasUntitled || IsUntitledFileName(GetPathName())) ? std::string() : GetPathName();
        if (replace && newName.empty()) newName = DefaultFileName();
        if (!PromptForName(newName, replace)) return false;
    }
    if (IsUntitledFileName(newName)) {
        Tell("Untitled is an invalid file name");
        return false;
    }
    // A failed save never removes the file under the chosen name: it may be
    // one the user asked to replace.
    if (!OnSaveDocument(newName)) return false;
    if (replace) SetPathName(newName, true);
    if (hooks.updateTitle) hooks.updateTitle();
    return true;
}

void CTaxDoc::SetPathName(const std::string& path, bool addToRecentList)
{
    const std::string title = std::filesystem::path(path).filename().string();
    const bool recent = addToRecentList && !Tax::AppServices().IsPrepOnline() && title != "Untitled";
    platform::ui::Document::SetPathName(path, recent);
}

void CTaxDoc::OnCloseReturn()
{
    if (!SaveModified()) return;
    ReturnFiles::NewReturn(*this);
}

const platform::ui::MessageMap& CTaxDoc::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxDoc>(platform::ui::Document::GetMessageMap())
            .ON_COMMAND(platform::ui::ID_FILE_CLOSE, &CTaxDoc::OnCloseReturn)
            .Build();
    return map;
}
