// The folders that hold the user's returns and the program's temporary
// files, the interview override scripts' file names and the manifests
// through which temporary files are swept. Folders the program makes are
// private to the user (0700), manifests 0600. Folder texts end with '/'.
#pragma once

#include <string>

class CTaxModule;

namespace Misc {

// The data folder in stored form ("%MY DOCUMENTS%/Quorin 2016/") while the
// documents folder resolves and the folder exists or can be made; else the
// fallback "Quorin 2016 Documents/" in the home folder, or in the program
// folder when that cannot be made (then the user is told where the data
// went).
std::string GetDataDirectory();
// The same folder as a path on disk: the documents placeholder and
// %VARIABLE%s of the stored form expanded.
std::string GetExpandedDataFolder();

// Where printed PDFs go: the setting MASTERFORM PrepPDFPath, else (and
// always with defaultOnly) the client data folder's "PDF/". The default
// folder is made (0700) when missing; a folder the user set is returned as
// set, even when it does not exist.
std::string GetPDFFolder(bool defaultOnly = false);

// A path as the user is shown it: a leading "%MY DOCUMENTS%" (any case)
// reads "MY DOCUMENTS"; the rest keeps its case (file names are
// case-sensitive here).
std::string GetDisplayDataPath(const std::string& path);
// The reverse: a leading "MY DOCUMENTS" (any case, the whole word) becomes
// the stored "%MY DOCUMENTS%"; any other path comes back as it is.
std::string MakeDocumentsRelative(const std::string& path);

// A return named on the program's command line is opened at start-up: only
// a regular file that exists (a folder, device or pipe would hang or fail
// the open).
bool IsCommandLineFileAccepted(const std::string& path);

// The module's interview override script in the temporary folder:
// "AD_USOverrides.ivs" for the federal module, "AD_<name>Overrides.ivs"
// for a state; empty without a module.
std::string GetOverrideScriptPath(CTaxModule* module);

// A manifest in the temporary folder lists temporary files by name, one a
// line. Names with a folder part are refused (a manifest never reaches
// outside the temporary folder).
bool AppendTempListLine(const std::string& manifest, const std::string& line);
// Deletes the listed files (all, or the one named entry) and rewrites the
// manifest with what is left, sorted and without repeats; a file that could
// not be deleted stays listed. An empty manifest is deleted.
void UpdateTempList(const std::string& manifest, const std::string& entry, bool all);
void ClearTempList(const std::string& manifest);
// UpdateTempList of the entry over every "*.mf" of the temporary folder.
void RemoveFromTempLists(const std::string& entry);

}  // namespace Misc
