#include "view/controls/CTaxFileDialog.h"

#include "platform/core/Prompt.h"

CTaxFileDialog::CTaxFileDialog(bool open, std::string extension, std::string name, unsigned int dialogFlags,
                               std::string nameFilter, QWidget* /*parent*/)
    : openMode(open),
      defaultExtension(std::move(extension)),
      fileName(std::move(name)),
      flags(dialogFlags),
      filter(std::move(nameFilter))
{
    if (!defaultExtension.empty() && defaultExtension.front() == '.') defaultExtension.erase(0, 1);
}

bool CTaxFileDialog::IsMultiSelect() const
{
    return openMode && (flags & FileDialogFlags::OFN_ALLOWMULTISELECT) != 0;
}

int CTaxFileDialog::DoModal()
{
    chosen.clear();
    platform::FileDialogRequest request;
    request.open = openMode;
    request.multiSelect = IsMultiSelect();
    request.overwritePrompt = (flags & FileDialogFlags::OFN_OVERWRITEPROMPT) != 0;
    request.title = title;
    request.initialFolder = initialFolder;
    request.fileName = fileName;
    request.defaultExtension = defaultExtension;
    request.filter = filter;
    std::vector<std::string> names = platform::ChooseFiles(request);
    if (names.empty() || names.front().empty()) return platform::IDCANCEL;
    if (request.multiSelect && names.size() > kMaxSelectedFiles) {
        platform::MessageBox("Please select no more than " + std::to_string(kMaxSelectedFiles) + " files.", "",
                             platform::MB_OK | platform::MB_ICONWARNING);
        return platform::IDCANCEL;
    }
    if (!request.multiSelect) names.resize(1);
    chosen = std::move(names);
    return platform::IDOK;
}

std::string BrowseForFolder(const std::string& initialFolder, const std::string& title, bool /*useShellBrowser*/)
{
    std::string folder = platform::ChooseFolder(initialFolder, title);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
