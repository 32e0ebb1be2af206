// Registered menu tables and the Qt menus made from them.
#include "platform/ui/MenuResources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <cctype>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

constexpr const char* kCommandProperty = "commandId";
// Kept on a popup, so that a popup its handler emptied still routes.
constexpr const char* kFirstCommandProperty = "firstCommandId";
// Marks what the builders made, so that a rebuild can drop it.
constexpr const char* kBuiltProperty = "framework.built";

void DropBuilt(QWidget& owner)
{
    for (QObject* child : owner.children())
        if (child->property(kBuiltProperty).toBool()) {
            child->setProperty(kBuiltProperty, false);
            // A menu may be rebuilt from a command of one of its own items.
            child->deleteLater();
        }
}

std::mutex& TablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<int, std::vector<MenuItem>>& Tables()
{
    static std::map<int, std::vector<MenuItem>> tables;
    return tables;
}

QString ItemText(const MenuItem& item)
{
    QString text = QString::fromStdString(item.text);
    if (!item.accelerator.empty()) text += QLatin1Char('\t') + QString::fromStdString(item.accelerator);
    return text;
}

std::optional<CommandId> FirstCommand(const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.separator) continue;
        if (item.popup) return std::nullopt;  // the first entry is itself a popup
        if (item.id != 0) return item.id;
        return std::nullopt;
    }
    return std::nullopt;
}

void AddItems(QWidget& owner, const std::vector<MenuItem>& items, QMenu* menu, QMenuBar* bar)
{
    for (const MenuItem& item : items) {
        if (item.separator) {
            if (menu) menu->addSeparator();
            if (bar) bar->addSeparator();
            continue;
        }
        if (item.popup) {
            auto* popup = new QMenu(QString::fromStdString(item.text), &owner);
            popup->setProperty(kBuiltProperty, true);
            if (const std::optional<CommandId> first = FirstCommand(item.items))
                popup->setProperty(kFirstCommandProperty, static_cast<uint>(*first));
            AddItems(*popup, item.items, popup, nullptr);
            popup->menuAction()->setEnabled(!item.grayed);
            if (menu) menu->addMenu(popup);
            if (bar) bar->addMenu(popup);
            continue;
        }
        auto* action = new QAction(ItemText(item), &owner);
        action->setProperty(kBuiltProperty, true);
        MenuResources::SetCommandId(*action, item.id);
        action->setEnabled(!item.grayed);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (menu) menu->addAction(action);
        if (bar) bar->addAction(action);
    }
}

}  // namespace

void MenuResources::Register(int menuId, std::vector<MenuItem> items)
{
    std::lock_guard lock(TablesMutex());
    Tables()[menuId] = std::move(items);
}

void MenuResources::Unregister(int menuId)
{
    std::lock_guard lock(TablesMutex());
    Tables().erase(menuId);
}

std::optional<std::vector<MenuItem>> MenuResources::Find(int menuId)
{
    std::lock_guard lock(TablesMutex());
    auto found = Tables().find(menuId);
    if (found == Tables().end()) return std::nullopt;
    return found->second;
}

void MenuResources::BuildMenuBar(QMenuBar& bar, const std::vector<MenuItem>& items)
{
    bar.clear();
    DropBuilt(bar);
    AddItems(bar, items, nullptr, &bar);
}

void MenuResources::BuildMenu(QMenu& menu, const std::vector<MenuItem>& items)
{
    menu.clear();
    DropBuilt(menu);
    AddItems(menu, items, &menu, nullptr);
}

QAction* MenuResources::InsertCommand(QMenu& menu, QAction* before, CommandId id, const std::string& text,
                                      const std::string& accelerator)
{
    MenuItem item = MenuItem::Command(id, text, accelerator);
    auto* action = new QAction(ItemText(item), &menu);
    action->setProperty(kBuiltProperty, true);
    SetCommandId(*action, id);
    menu.insertAction(before, action);
    return action;
}

void MenuResources::SetCommandId(QAction& action, CommandId id)
{
    action.setProperty(kCommandProperty, static_cast<uint>(id));
}

std::optional<CommandId> MenuResources::CommandIdOf(const QAction& action)
{
    if (action.isSeparator() || action.menu()) return std::nullopt;
    const QVariant value = action.property(kCommandProperty);
    if (!value.isValid()) return std::nullopt;
    return static_cast<CommandId>(value.toUInt());
}

QAction* MenuResources::FindCommand(QWidget& menuOrBar, CommandId id)
{
    for (QAction* action : menuOrBar.actions()) {
        if (QMenu* popup = action->menu()) {
            if (QAction* found = FindCommand(*popup, id)) return found;
            continue;
        }
        if (CommandIdOf(*action) == id) return action;
    }
    return nullptr;
}

std::optional<CommandId> MenuResources::PopupCommandId(const QMenu& popup)
{
    for (QAction* action : popup.actions()) {
        if (action->isSeparator()) continue;
        if (action->menu()) break;
        if (std::optional<CommandId> id = CommandIdOf(*action)) return id;
        break;
    }
    const QVariant first = popup.property(kFirstCommandProperty);
    if (first.isValid()) return static_cast<CommandId>(first.toUInt());
    return std::nullopt;
}

char MenuResources::MnemonicOf(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The tab starts the shortcut's text, which chooses nothing.
        if (text[i + 1] == '\t') return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

std::string MenuResources::WithFreeMnemonic(const QMenu& menu, const std::string& text)
{
    if (MnemonicOf(text) != 0) return text;
    std::string used;
    for (const QAction* action : menu.actions())
        if (const char letter = MnemonicOf(action->text().toStdString())) used += letter;
    for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) == 0 || used.find(static_cast<char>(std::tolower(c))) != std::string::npos) continue;
        return text.substr(0, i) + "&" + text.substr(i);
    }
    return text;
}

void MenuResources::GiveFreeMnemonics(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const std::string text = action->text().toStdString();
        const std::string given = WithFreeMnemonic(menu, text);
        if (given != text) action->setText(QString::fromStdString(given));
    }
}

}  // namespace platform::ui
