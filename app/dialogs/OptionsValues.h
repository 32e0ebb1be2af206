// What the Options dialog edits, as one record: the command fills it from
// the application, the dialog changes it, the command writes it back.
#pragma once

#include <string>

struct OptionsValues {
    int updateCheck = 1;     // SETTINGS CHECKFORUPDATES
    int autoSave = 1;        // SETTINGS AUTOSAVE
    int calendar = 0;        // SETTINGS CALENDAR
    int formsTree = 1;       // FORMSTREE SHOWFORMSTREE
    int welcomeBack = 1;     // SETTINGS SHOWWELCOMEBACK (no control: carried through)
    int autoBackup = 1;      // SETTINGS AUTOBACKUP (carried through)
    int attachStates = 0;    // SETTINGS AUTOATTACHSTATE (carried through)
    // FORMSTREE FORMBGCOLOR, palette-relative; 0x02FFFFFF the default white.
    unsigned int formColor = 0x02FFFFFFu;
    // SETTINGS IVRESIZE: the interview pages' size in percent.
    int interviewSize = 100;
    // SETTINGS MAINDATADIR in display form ("MY DOCUMENTS" for the placeholder).
    std::string dataDirectory;
};

namespace OptionsText {

constexpr unsigned int kDefaultFormColor = 0x02FFFFFFu;
// The sizes the interview pages offer, in percent.
constexpr int kInterviewSizes[] = {100, 110, 115, 120, 125, 130};

// "%MY DOCUMENTS%" at the front shown as "MY DOCUMENTS", the text trimmed.
std::string DisplayDataDirectory(const std::string& stored);
// Back again: a leading "MY DOCUMENTS" (that case only) gets its percent signs.
std::string StoredDataDirectory(const std::string& shown);

}  // namespace OptionsText
