// The program's file and folder pickers, used by the file commands, imports,
// exports, backups and options: a file dialog with a limit on how many files
// one selection may hold, and the folder picker.
#pragma once

#include <string>
#include <vector>

class QWidget;

// The dialog flags the callers pass, with their Windows values.
namespace FileDialogFlags {
constexpr unsigned int OFN_OVERWRITEPROMPT = 0x00000002;
constexpr unsigned int OFN_HIDEREADONLY = 0x00000004;
constexpr unsigned int OFN_ALLOWMULTISELECT = 0x00000200;
constexpr unsigned int OFN_PATHMUSTEXIST = 0x00000800;
constexpr unsigned int OFN_FILEMUSTEXIST = 0x00001000;
}  // namespace FileDialogFlags

class CTaxFileDialog {
public:
    // More files than this in one selection are refused.
    static constexpr std::size_t kMaxSelectedFiles = 5000;

    // `open` false makes a save dialog. The default extension has no point;
    // the filter is in the framework's form ("Name (*.x)|*.x||").
    CTaxFileDialog(bool open, std::string defaultExtension, std::string fileName, unsigned int flags,
                   std::string filter, QWidget* parent = nullptr);

    void SetTitle(std::string text) { title = std::move(text); }
    void SetInitialFolder(std::string folder) { initialFolder = std::move(folder); }

    // IDOK with the chosen names, or IDCANCEL. A multiple selection of more
    // than kMaxSelectedFiles files shows "Please select no more than 5000
    // files." and answers IDCANCEL.
    int DoModal();

    // The first chosen name; all of them.
    std::string GetPathName() const { return chosen.empty() ? std::string() : chosen.front(); }
    const std::vector<std::string>& GetPathNames() const { return chosen; }
    bool IsMultiSelect() const;

private:
    bool openMode;
    std::string defaultExtension;
    std::string fileName;
    unsigned int flags;
    std::string filter;
    std::string title;
    std::string initialFolder;
    std::vector<std::string> chosen;
};

// Asks for a folder, starting in `initialFolder`, under `title`; the chosen
// folder's path without a trailing '/' (except the root itself), or "" when
// the user cancelled. The shell browser and the folder picker are the same
// picker here, so `useShellBrowser` changes nothing.
std::string BrowseForFolder(const std::string& initialFolder, const std::string& title, bool useShellBrowser);
