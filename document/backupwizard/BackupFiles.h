// What the backup and restore of return files decide without a window: the
// names of backup and restored files, and one copy loop over many files that
// asks before replacing, never replaces a newer return without asking, and
// leaves no partial copy behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace BackupFiles {

// The local backup name of a return file: its name with extension, lower
// case, then "." and the backup extension of the first return extension
// found in it (.qa6 ba6, .qx6 bx6, .qe6 be6, .qp6 bp6, .qc6 bc6, .qs6 bs6);
// a file with none of them (the practice's data files) keeps its name.
std::string LocalBackupName(const std::string& fileName);

// The return file a backup restores to: the backup's name in lower case
// without "_weekly" and "_daily"; a backup extension is dropped and the
// matching return extension added unless the rest already ends in it.
std::string RestoredName(const std::string& backupFileName);

// The name of a path without its folder ('/' or '\').
std::string NameOf(const std::string& path);
// The folder of a path with its trailing '/'; empty for a bare name.
std::string FolderOf(const std::string& path);
// The folder with one trailing '/'.
std::string WithSlash(const std::string& folder);

// The answers of the replace question (CYesNoAllDlg's ids).
constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kYesToAll = 1201;
constexpr int kNoToAll = 1202;

struct CopyItem {
    std::string source;
    std::string target;
    // The name the messages show.
    std::string name;
};

// What the copy loop asks of its caller. Empty members get the defaults:
// the copy is platform::CopyFileKeepingTime into a private file, questions
// answer No and messages are dropped.
struct CopyServices {
    // Copies, replacing an existing target only with `replace`.
    std::function<bool(const std::string& from, const std::string& to, bool replace)> copy;
    // The Yes / Yes to All / No / No to All question (text, caption).
    std::function<int(const std::string& text, const std::string& caption)> askReplace;
    // Yes or No before an older file replaces a newer one: true replaces.
    std::function<bool(const std::string& text)> askReplaceNewer;
    // A message about one file.
    std::function<void(const std::string& text)> tell;
};

// The texts of one kind of copy, made from the item's name.
struct CopyTexts {
    std::function<std::string(const std::string& name)> question;
    std::function<std::string(const std::string& name)> failure;
    std::string caption = "Warning!";
    // Restores check the age of what they would replace.
    bool guardNewer = false;
};

struct CopyOutcome {
    std::vector<std::string> copied;     // targets written
    std::vector<std::string> notCopied;  // names skipped or failed
    int errors = 0;
    bool AllCopied() const { return errors == 0 && !copied.empty(); }
};

// Copies every item in order, first without replacing. When that fails
// because the target exists, the question is asked while the user has not
// answered "to all"; Yes replaces, No skips. A restore (guardNewer) asks
// again, even after Yes to All, before a backup replaces a file changed
// after it. A copy that fails removes whatever it left at a target that was
// not there before, and names the file in `tell`.
CopyOutcome CopyAll(const std::vector<CopyItem>& items, const CopyTexts& texts, const CopyServices& services);

// The question before an older backup replaces a newer return.
std::string NewerReturnQuestion(const std::string& target);

// True when `target` exists and was changed after `source`.
bool IsNewerThan(const std::string& target, const std::string& source);

// A file or folder is at the path.
bool Exists(const std::string& path);
// Removes the file when it is there.
void RemoveFile(const std::string& path);

// The default copy (private file, keeping the source's time).
bool CopyPrivateFile(const std::string& from, const std::string& to, bool replace);

// The report's list of the files not copied: "\n\n" then one name a line;
// empty when there are none.
std::string NamesList(const std::vector<std::string>& names);

}  // namespace BackupFiles
