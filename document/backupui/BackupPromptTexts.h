// The texts of the backup and auto-save questions.
#pragma once

namespace BackupPromptTexts {

// Holds the wording of the backup and auto-save prompts as compile-time constants that the dialogs
// read when they build their windows. Being inline, they can be included in several source files
// without clashing definitions. The dialogs decode them as UTF-8, so any character outside ASCII
// must be stored that way.
inline constexpr const char* kBackupCaption = "Backup Return";
inline constexpr const char* kBackupMessage =
    "The currently-open return has not been backed up in the past week.\r\n\r\n"
    " Would you like to backup the currently-open return now?";
inline constexpr const char* kDontAskAgain = "Do not ask me this again";

inline constexpr const char* kAutoSaveCaption = "Save your data";
inline constexpr const char* kAutoSaveMessage =
    "It is a good idea to save your data from time to time. Quorin provides an AutoSave feature, which will "
    "save your data automatically at regular intervals. It is highly recommended that you use the AutoSave "
    "feature.\n\nWould you like to use AutoSave?";

inline constexpr const char* kProductTitle = "Quorin 2016";
// Shown only when the return's path is empty or an untitled name, with kProductTitle as the
// caption.
inline constexpr const char* kAutoSaveUntitledNotice =
    "AutoSave is turned ON.\n\nHowever, the currently open return has not been given a filename. In the "
    "following dialog that appears, please specify a filename for the currently open return.\n\nNote: If you do "
    "not wish to use AutoSave, this feature can be turned OFF by selecting the Tools menu, then choosing Options.";

}  // namespace BackupPromptTexts
