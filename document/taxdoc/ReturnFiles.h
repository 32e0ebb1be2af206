// Opening, creating and checking return files: what the application object
// does around its one document.
#pragma once

#include <functional>
#include <string>

class CTaxDoc;
namespace Tax {
class DesktopDataManager;
}

class ReturnFiles {
public:
    // Asks the user for the password of a protected return, showing message.
    // True with the typed text after OK; false on Cancel.
    using PasswordPrompt = std::function<bool(const std::string& message, std::string& typed)>;
    // Installs the password dialog (empty: none) and answers the previous
    // one. Without one a protected return is refused with a message.
    static PasswordPrompt SetPasswordPrompt(PasswordPrompt prompt);

    // The store of the open return, used when no store is given.
    static void SetOpenReturnStore(Tax::DesktopDataManager* store);

    // True when access is granted. An empty message means the standard text;
    // a null store means the open return's. In batch (no-prompt) mode a
    // protected return is refused: nobody is there to type its password.
    static bool CheckReturnPassword(int returnType, const std::string& message, Tax::DesktopDataManager* store);

    // True when the return may be opened: its type's federal module is
    // installed and, when the file exists, its password was given.
    static bool CheckReturnFile(const std::string& path);

    // True when the return file opens and carries a password (asks nothing):
    // why a return was refused where nobody could type it.
    static bool IsPasswordProtected(const std::string& path);

    // Where a save-as over an existing return keeps the file it replaces
    // until the new one is taken: the path with ".saving" added.
    static std::string KeptCopyPath(const std::string& path);
    // Settles a kept copy that an interrupted save left beside path: it
    // takes the file's place when the file does not read whole, and is
    // removed when the file does. A kept copy that is not a return this user
    // owns (or a file that cannot be judged) is left alone, with a log line.
    static void SettleKeptCopy(const std::string& path);

    // The checks before the document opens a file: a kept copy settled, the
    // file check, the read-only attribute, and for a damaged file (header or
    // body) the offer of its automatic backup copy (which then replaces it).
    // False when the file must not be opened.
    static bool PrepareOpen(const std::string& path);

    // The whole open: PrepareOpen, leave to drop the open return's changes,
    // the document's open, then its path and the recent-file list. When the
    // document's open fails the return open before stays; only when the
    // document cannot put it back is it given a new untitled return.
    static bool OpenDocumentFile(CTaxDoc& document, const std::string& path);

    // Empties the document into a new untitled return; tells the user when
    // that fails.
    static bool NewReturn(CTaxDoc& document);

    // Removes from `folder` the temporaries of saves whose process has ended
    // (platform::RemoveStaleTemporaries) and logs each under `caller`.
    static void RemoveStaleTemporaries(const std::string& folder, const std::string& caller);
};
