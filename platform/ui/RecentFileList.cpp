// Recent-file entries in the settings and in the File menu.
#include "platform/ui/RecentFileList.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cctype>

#include "platform/core/AsciiCase.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MenuResources.h"

namespace platform::ui {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (IsSeparator(c)) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

RecentFileList::RecentFileList(CommandId firstId, std::string section, std::string entryFormat, int size,
                               int maxDisplayLength)
    : firstId_(firstId),
      section_(std::move(section)),
      entryFormat_(std::move(entryFormat)),
      maxDisplayLength_(maxDisplayLength),
      names_(static_cast<std::size_t>(std::max(size, 0)))
{
}

const std::string& RecentFileList::operator[](int index) const
{
    static const std::string none;
    if (index < 0 || index >= GetSize()) return none;
    return names_[static_cast<std::size_t>(index)];
}

std::vector<std::string> RecentFileList::Entries() const
{
    std::vector<std::string> entries;
    for (const std::string& name : names_)
        if (!name.empty()) entries.push_back(name);
    return entries;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || names_.empty()) return;
    auto found = std::find_if(names_.begin(), names_.end(),
                              [&](const std::string& name) { return EqualNoCase(name, path); });
    if (found == names_.end()) found = names_.end() - 1;  // the oldest falls off
    std::rotate(names_.begin(), found, found + 1);
    names_.front() = path;
    WriteList();
}

void RecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize()) return;
    names_.erase(names_.begin() + index);
    names_.emplace_back();
    WriteList();
}

bool RecentFileList::Remove(const std::string& path)
{
    for (int i = 0; i < GetSize(); ++i) {
        if (!names_[static_cast<std::size_t>(i)].empty() && EqualNoCase(names_[static_cast<std::size_t>(i)], path)) {
            Remove(i);
            return true;
        }
    }
    return false;
}

std::string RecentFileList::KeyOf(int index) const
{
    std::string key = entryFormat_;
    const std::size_t at = key.find("%d");
    const std::string number = std::to_string(index + 1);
    if (at == std::string::npos) return key + number;
    return key.replace(at, 2, number);
}

void RecentFileList::ReadList()
{
    std::vector<std::string> read;
    SettingsStore& settings = UserSettings();
    for (int i = 0; i < GetSize(); ++i) {
        const std::string value = settings.GetString(section_, KeyOf(i));
        if (value.empty()) continue;
        const bool seen = std::any_of(read.begin(), read.end(),
                                      [&](const std::string& name) { return EqualNoCase(name, value); });
        if (!seen) read.push_back(value);
    }
    read.resize(names_.size());
    names_ = std::move(read);
}

void RecentFileList::WriteList() const
{
    SettingsStore& settings = UserSettings();
    int written = 0;
    for (const std::string& name : names_)
        if (!name.empty()) settings.WriteString(section_, KeyOf(written++), name);
    for (int i = written; i < GetSize(); ++i) settings.DeleteValue(section_, KeyOf(i));
}

std::string RecentFileList::AbbreviateName(const std::string& path, int maxLength)
{
    const auto limit = static_cast<std::size_t>(std::max(maxLength, 0));
    if (path.size() <= limit) return path;
    std::vector<std::string> parts = SplitPath(path);
    const std::string fileName = parts.back();
    if (parts.size() < 3 || fileName.size() >= limit) return fileName;
    // Keep the first folder ("/home" or "C:") and as many of the folders
    // nearest the file as fit.
    const std::string separator(1, path[parts[0].size()]);
    const std::string head = parts[0].empty() ? separator + parts[1] : parts[0];
    const std::size_t firstMiddle = parts[0].empty() ? 2 : 1;
    const std::size_t lastMiddle = parts.size() - 1;  // exclusive
    for (std::size_t keep = lastMiddle - firstMiddle; ; --keep) {
        std::string text = head + separator + "...";
        for (std::size_t i = lastMiddle - keep; i < lastMiddle; ++i) text += separator + parts[i];
        text += separator + fileName;
        if (text.size() <= limit) return text;
        if (keep == 0) break;
    }
    return fileName;
}

std::string RecentFileList::GetDisplayName(int index) const
{
    const std::string shortened = AbbreviateName((*this)[index], maxDisplayLength_);
    std::string shown;
    for (char c : shortened) {
        shown += c;
        if (c == '&') shown += '&';
    }
    return shown;
}

void RecentFileList::UpdateMenu(CmdUI& ui)
{
    // The popup holding the entries: usable exactly when there are entries.
    if (ui.IsSubMenu()) {
        ui.Enable(!Entries().empty());
        return;
    }
    QMenu* menu = ui.Menu();
    QAction* item = ui.Action();
    const auto isEntry = [this](QAction* action) {
        const std::optional<CommandId> id = MenuResources::CommandIdOf(*action);
        return id && *id >= firstId_ && *id < firstId_ + GetSize();
    };

    if (menu && item) {
        if (originalText_.empty() && MenuResources::CommandIdOf(*item) == firstId_)
            originalText_ = item->text().toStdString();
        // Entries from the last showing go; the request's own item stays for now.
        for (QAction* action : menu->actions())
            if (action != item && isEntry(action)) {
                menu->removeAction(action);
                delete action;
            }
    }

    const std::vector<std::string> entries = Entries();
    if (entries.empty()) {
        if (!originalText_.empty()) ui.SetText(originalText_);
        ui.Enable(false);
        return;
    }
    if (!menu || !item) return;

    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(item);
    QAction* before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    menu->removeAction(item);
    delete item;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int number = i + 1;
        std::string prefix;
        if (number < 10)
            prefix = "&" + std::to_string(number) + " ";
        else if (number == 10)
            prefix = "1&0 ";
        else
            prefix = std::to_string(number) + " ";
        MenuResources::InsertCommand(*menu, before, static_cast<CommandId>(firstId_ + i), prefix + GetDisplayName(i));
    }
}

}  // namespace platform::ui
