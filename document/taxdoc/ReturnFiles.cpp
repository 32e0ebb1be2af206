#include "document/taxdoc/ReturnFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "document/passwords/ReturnPassword.h"
#include "document/taxdoc/CTaxDoc.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"
#include "platform/core/Temporaries.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/OpenFlags.h"

namespace {

constexpr const char* kCaption = "Quorin";
constexpr const char* kPasswordKey = Tax::ReturnPassword::kEntryKey;

ReturnFiles::PasswordPrompt& InstalledPrompt()
{
    static ReturnFiles::PasswordPrompt prompt;
    return prompt;
}

Tax::DesktopDataManager*& OpenReturnStore()
{
    static Tax::DesktopDataManager* store = nullptr;
    return store;
}

// A file that is there but cannot be opened for reading and writing (no
// rights, a read-only drive, a folder of that name): its bytes were never
// seen, so it is not called damaged.
bool RefusesUpdate(const std::string& path, int& error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    error = errno;
    return error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == ETXTBSY;
}

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// How a file reads as a return: whole, damaged (header, body or keys
// unreadable), or not judged (missing, held by another, not to be opened).
enum class Readable { Whole, Damaged, Unknown };

Readable ReadReturn(const std::string& path)
{
    Tax::DesktopDataManager probe;
    const int opened = probe.Open(path, Tax::OpenFlags::OpenReadWrite);
    if (opened == 1 && probe.IsOpen()) return Readable::Whole;
    // Open answers the platform's cause of a failed open with a positive
    // number, damage with 0 or less.
    return opened <= 0 ? Readable::Damaged : Readable::Unknown;
}

int TypeOfFile(const std::string& path)
{
    const int type = Tax::ReturnTypeFromFileName(path);
    return type == Tax::ReturnType::None ? Tax::ReturnType::Form1040 : type;
}

}  // namespace

ReturnFiles::PasswordPrompt ReturnFiles::SetPasswordPrompt(PasswordPrompt prompt)
{
    PasswordPrompt previous = std::move(InstalledPrompt());
    InstalledPrompt() = std::move(prompt);
    return previous;
}

void ReturnFiles::SetOpenReturnStore(Tax::DesktopDataManager* store)
{
    OpenReturnStore() = store;
}

bool ReturnFiles::CheckReturnPassword(int, const std::string& message, Tax::DesktopDataManager* store)
{
    if (!store) store = OpenReturnStore();
    if (!store || !store->KeyExists(kPasswordKey)) return true;
    // An entry that is there but empty opens for nobody.
    if (store->GetDataSize(kPasswordKey) <= 0) return false;

    if (Tax::AppServices().IsNoPromptMode()) {
        Tax::Log(2, "ReturnFiles::CheckReturnPassword a password-protected return is not opened in batch mode");
        return false;
    }
    PasswordPrompt& prompt = InstalledPrompt();
    if (!prompt) {
        // Nothing can ask for the password: the return stays closed.
        const std::string name = FileNameOf(std::string(store->GetPath()));
        Tax::Log(2, ("ReturnFiles::CheckReturnPassword no password dialog for the protected return " + name).c_str());
        platform::MessageBox("The return " + (name.empty() ? std::string("file") : name) +
                                 " is password protected, and its password cannot be asked for here.\n\nAccess to "
                                 "this file is denied.",
                             kCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }

    const std::string text =
        message.empty() ? "This return is password protected. Enter the correct password below and click the OK button."
                        : message;
    for (;;) {
        std::string typed;
        if (!prompt(text, typed)) return false;
        if (Tax::ReturnPassword::Matches(*store, typed)) return true;
        platform::MessageBox("Invalid password, access to this file is denied.", kCaption,
                             platform::MB_OK | platform::MB_ICONERROR);
    }
}

bool ReturnFiles::CheckReturnFile(const std::string& path)
{
    const int type = TypeOfFile(path);
    if (ModuleDesktop::IsCalcModuleInstalled("FED", type)) {
        if (!MiscDesktop::FileExists(path)) return true;
        Tax::DesktopDataManager probe;
        bool result = true;
        if (probe.Open(path, Tax::OpenFlags::OpenReadWrite) == 1) {
            const std::string message = "The return " + FileNameOf(path) +
                                        " is password protected. Enter the correct password below and click the OK "
                                        "button.";
            result = CheckReturnPassword(type, message, &probe);
        }
        probe.Close(true);
        return result;
    }
    if (Tax::AppServices().IsNoPromptMode()) return false;
    const char* typeName = Tax::ReturnTypeName(type);
    platform::MessageBox("Unable to open file " + FileNameOf(path) + ".\n\nPlease verify your Quorin " +
                             std::string(typeName ? typeName : "") + " product has been successfully installed.",
                         kCaption, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

bool ReturnFiles::IsPasswordProtected(const std::string& path)
{
    Tax::DesktopDataManager probe;
    const bool isProtected =
        probe.Open(path, Tax::OpenFlags::OpenReadWrite) == 1 && Tax::ReturnPassword::IsProtected(probe);
    probe.Close(true);
    return isProtected;
}

std::string ReturnFiles::KeptCopyPath(const std::string& path)
{
    return path + ".saving";
}

void ReturnFiles::SettleKeptCopy(const std::string& path)
{
    const std::string kept = KeptCopyPath(path);
    struct stat info {};
    if (::lstat(kept.c_str(), &info) != 0) return;
    // Only a copy the program could have made: a regular file of this user
    // that reads whole as a return. Anything else is left alone.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || ReadReturn(kept) != Readable::Whole) {
        Tax::Log(2, ("ReturnFiles::SettleKeptCopy leaves " + kept + ": not a copy kept by a save").c_str());
        return;
    }
    std::error_code ec;
    switch (ReadReturn(path)) {
    case Readable::Whole:
        // The save that kept it got as far as a whole file: the copy is stale.
        std::filesystem::remove(kept, ec);
        if (ec) Tax::Log(2, ("ReturnFiles::SettleKeptCopy could not remove " + kept + ": " + ec.message()).c_str());
        break;
    case Readable::Damaged:
        std::filesystem::rename(kept, path, ec);
        if (ec)
            Tax::Log(2, ("ReturnFiles::SettleKeptCopy could not restore " + path + ": " + ec.message()).c_str());
        else
            Tax::Log(2, ("ReturnFiles::SettleKeptCopy restored " + path + " from the copy an interrupted save kept")
                            .c_str());
        break;
    case Readable::Unknown: break;
    }
}

bool ReturnFiles::PrepareOpen(const std::string& path)
{
    SettleKeptCopy(path);
    if (!CheckReturnFile(path)) return false;
    MiscDesktop::ClearReadOnly(path);
    if (int error = 0; RefusesUpdate(path, error)) {
        Tax::Log(2, ("ReturnFiles::PrepareOpen cannot open " + path + " for update: " + std::strerror(error)).c_str());
        if (!Tax::AppServices().IsNoPromptMode())
            platform::MessageBox("Quorin could not successfully open " + path +
                                     ", please verify that you have sufficient rights to access it, or that it is "
                                     "located on a writeable drive.",
                                 kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }

    // A damaged header or a body that cannot be read whole both offer the
    // automatic backup; a file the open cannot judge goes on to the open,
    // which says why it fails.
    Tax::DesktopDataManager probe;
    if (probe.IsValidFile(path) == 1 && ReadReturn(path) != Readable::Damaged) return true;
    probe.Close(true);

    if (platform::MessageBox("Unable to open \"" + path +
                                 "\".\n\nThe file is damaged or is not a return file.\n\nWould you like to attempt to "
                                 "open the auto-backup file?",
                             kCaption, platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return false;

    // The backup copy is named after the file and the current type's backup
    // extension, whatever the type of the damaged file.
    int currentType = Tax::AppServices().GetReturnType();
    if (currentType == Tax::ReturnType::None) currentType = Tax::ReturnType::Form1040;
    const char* backupExtension = Tax::BackupFileExtension(currentType);
    Tax::xstring folder;
    Tax::DesktopDataManager backup;
    backup.GetBackupDirectory(folder, false, false);
    const std::string backupPath =
        std::string(folder) + FileNameOf(path) + "." + std::string(backupExtension ? backupExtension : "ba6");
    bool restored = false;
    const bool found = backup.Open(backupPath, Tax::OpenFlags::OpenReadWrite) == 1;
    if (found) restored = backup.CopyTo(path) == 1;
    backup.Close(true);
    if (!restored) {
        Tax::Log(2, ("ReturnFiles::PrepareOpen no usable auto-backup copy " + backupPath).c_str());
        // The user asked for the backup: say why none opened, and that the
        // damaged file was left as it is.
        platform::MessageBox(found ? "The auto-backup file \"" + backupPath + "\" could not be copied over \"" + path +
                                         "\".\n\nThe damaged file was left as it is."
                                   : "There is no auto-backup file of \"" + path + "\" (none was found at \"" +
                                         backupPath + "\").\n\nThe damaged file was left as it is.",
                             kCaption, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    platform::MessageBox("Quorin successfully opened the auto-backup file \"" + path +
                             "\".\n\nTake a moment to review your most recent changes.",
                         kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

bool ReturnFiles::OpenDocumentFile(CTaxDoc& document, const std::string& path)
{
    if (!PrepareOpen(path)) return false;
    if (!document.SaveModified()) return false;
    if (!document.OnOpenDocument(path)) {
        // The document puts the open return back; when it cannot, the
        // modules may be half loaded: a new untitled return takes its place,
        // so nothing half loaded can be saved over a file later.
        if (document.LastFailedOpen() == CTaxDoc::FailedOpen::NotKept) {
            if (!document.OnNewDocument()) Tax::Log(2, "ReturnFiles::OpenDocumentFile could not start a new return");
            document.SetModifiedFlag(false);
        }
        return false;
    }
    Tax::DesktopDataManager* store = document.GetReturnStore();
    const std::string opened = store && !std::string(store->GetPath()).empty() ? std::string(store->GetPath()) : path;
    document.SetPathName(opened, true);
    return true;
}

bool ReturnFiles::NewReturn(CTaxDoc& document)
{
    if (!document.OnNewDocument()) {
        platform::MessageBox("Unable to create a new return, please verify there is enough room on your hard drive.",
                             kCaption, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    document.SetModifiedFlag(false);
    return true;
}

void ReturnFiles::RemoveStaleTemporaries(const std::string& folder, const std::string& caller)
{
    if (folder.empty()) return;
    const platform::StaleRemoval removal = platform::RemoveStaleTemporaries(folder);
    for (const std::string& path : removal.removed)
        Tax::Log(2, (caller + " removed the temporary " + path + " of a save that did not finish").c_str());
    for (const std::string& failure : removal.failed)
        Tax::Log(2, (caller + " could not remove the temporary " + failure).c_str());
}
