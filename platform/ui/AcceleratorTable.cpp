// Key lookup and the registered tables.
#include "platform/ui/AcceleratorTable.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

std::mutex& TablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<int, AcceleratorTable>& Tables()
{
    static std::map<int, AcceleratorTable> tables;
    return tables;
}

constexpr Qt::KeyboardModifiers kRelevantModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

void AcceleratorTable::Add(QKeyCombination keys, CommandId id)
{
    const QKeyCombination normal(keys.keyboardModifiers() & kRelevantModifiers, keys.key());
    for (Entry& entry : entries_)
        if (entry.keys == normal) {
            entry.id = id;
            return;
        }
    entries_.push_back({normal, id});
}

bool AcceleratorTable::Add(const std::string& keys, CommandId id)
{
    const std::optional<QKeyCombination> parsed = ParseKeys(keys);
    if (!parsed) return false;
    Add(*parsed, id);
    return true;
}

std::optional<QKeyCombination> AcceleratorTable::ParseKeys(const std::string& keys)
{
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    if (sequence.count() != 1) return std::nullopt;
    const QKeyCombination combination = sequence[0];
    if (combination.key() == Qt::Key_unknown || combination.key() == Qt::Key(0)) return std::nullopt;
    return combination;
}

std::optional<CommandId> AcceleratorTable::Find(QKeyCombination keys) const
{
    const QKeyCombination normal(keys.keyboardModifiers() & kRelevantModifiers, keys.key());
    for (const Entry& entry : entries_)
        if (entry.keys == normal) return entry.id;
    return std::nullopt;
}

std::optional<CommandId> AcceleratorTable::Find(const QKeyEvent& event) const
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown) return std::nullopt;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: return std::nullopt;
    default: break;
    }
    return Find(QKeyCombination(event.modifiers(), static_cast<Qt::Key>(key)));
}

void AcceleratorTable::Register(int tableId, AcceleratorTable table)
{
    std::lock_guard lock(TablesMutex());
    Tables()[tableId] = std::move(table);
}

void AcceleratorTable::Unregister(int tableId)
{
    std::lock_guard lock(TablesMutex());
    Tables().erase(tableId);
}

std::optional<AcceleratorTable> AcceleratorTable::Registered(int tableId)
{
    std::lock_guard lock(TablesMutex());
    auto found = Tables().find(tableId);
    if (found == Tables().end()) return std::nullopt;
    return found->second;
}

}  // namespace platform::ui
