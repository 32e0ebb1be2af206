// The most-recently-used file list: kept in the user settings, shown as numbered menu items.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/StandardIds.h"

namespace platform::ui {

class CmdUI;

// Up to `size` paths, most recent first, with no two that differ only in
// case. Stored in platform::UserSettings() under `section`, one value per
// entry named by `entryFormat` with its number ("File%d": "File1" ...);
// every change is written at once.
class RecentFileList {
public:
    RecentFileList(CommandId firstId, std::string section, std::string entryFormat, int size,
                   int maxDisplayLength = 30);

    int GetSize() const { return static_cast<int>(names_.size()); }
    // Entry `index` (0-based); empty when the list is shorter.
    const std::string& operator[](int index) const;
    // The entries in use, most recent first.
    std::vector<std::string> Entries() const;

    // Puts `path` first, dropping an older spelling of it and the oldest
    // entry when the list is full. Empty paths are ignored.
    void Add(const std::string& path);
    void Remove(int index);
    // Removes `path` (compared without regard to case); false when absent.
    bool Remove(const std::string& path);

    void ReadList();
    void WriteList() const;

    // The menu text of an entry: its path, shortened with "..." in the
    // middle to `maxDisplayLength` characters while the file name stays
    // whole, '&' doubled so it shows.
    std::string GetDisplayName(int index) const;
    static std::string AbbreviateName(const std::string& path, int maxLength);

    // Update handler of the first entry's item: rebuilds the entries in the
    // item's menu ("&1 name" ... with ids firstId ...); with an empty list a
    // single disabled item with the first id and its original text remains.
    // For a popup whose first item is the first entry, the popup is enabled
    // exactly when the list has entries.
    void UpdateMenu(CmdUI& ui);

private:
    std::string KeyOf(int index) const;

    CommandId firstId_;
    std::string section_;
    std::string entryFormat_;
    int maxDisplayLength_;
    std::vector<std::string> names_;
    std::string originalText_;
};

}  // namespace platform::ui
