// The Directories tab: the six folders of the preparer edition (client
// data, PDF, logs, automatic backups, e-files, temporary files) and the move
// of the practice's data files when the client data folder changes.
#pragma once

#include <string>

#include "clientmgr/master/MasterPrefsPageController.h"

namespace MasterPrefs {

class MasterPrefsDirectoriesController final : public MasterPrefsPageController {
public:
    using MasterPrefsPageController::MasterPrefsPageController;

    // Shown when the chosen client data folder already holds a practice.
    static constexpr const char* kReloadText =
        "The Client Data Location specified already contains preparer and client data. Quorin will reload the Client "
        "Manager with this data.";
    static constexpr const char* kCreateFailedText =
        "Unable to create the Client Data Directory specified. \nPlease verify you have room on your drive, and "
        "appropriate rights in that location.";
    // Followed by the file's name and kCopyFailedTail.
    static constexpr const char* kCopyFailedText = "Unable to copy ";
    static constexpr const char* kCopyFailedTail =
        " to the new Client Data Location. The Client Data Location was not changed.";
    // The question for a missing folder: head + folder + tail.
    static constexpr const char* kCreateQuestionHead = "The Client Data Location specified below does not exist:\r\n\r\n";
    static constexpr const char* kCreateQuestionTail = "\r\n\r\nDo you want to create it?";

    int page() const override { return kDirectories; }
    void initDataFrame(Html::DataFrameFields& out) override;
    void handleAction(const HtmlBrowser::PostedFields& posted, Html::DataFrameFields& out) override;

    // The chosen folder held another practice's master or client file: the
    // client manager reads its list again from there.
    bool reloadNeeded() const { return reloadNeeded_; }

    // Folders as the page shows them and as the settings keep them: a
    // leading "%MY DOCUMENTS%" is shown as "MY DOCUMENTS"; letter case is
    // kept either way (the file system tells case apart).
    static std::string ToDisplayPath(const std::string& path);
    static std::string FromDisplayPath(const std::string& path);

    // The file is in both folders.
    static bool isFileInBoth(const std::string& oldFolder, const std::string& newFolder, const std::string& name);
    // Copies the old folder's file into the new folder when it is there and
    // the new folder has none (never over a file). True when nothing needed
    // copying or the copy succeeded.
    static bool copyFileToFolder(const std::string& oldFolder, const std::string& newFolder, const std::string& name);

private:
    void onUpdateSettings(const HtmlBrowser::PostedFields& posted);
    // Brings the practice's files from the current client data folder into
    // `folder`; true when the setting may name the new folder.
    bool moveClientData(const std::string& oldFolder, const std::string& newFolder);

    bool reloadNeeded_ = false;
};

}  // namespace MasterPrefs
