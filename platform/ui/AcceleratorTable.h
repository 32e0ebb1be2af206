// Keys that carry commands: one key combination to one command id, tables registered by resource id.
#pragma once

#include <QKeyCombination>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/StandardIds.h"

class QKeyEvent;

namespace platform::ui {

class AcceleratorTable {
public:
    struct Entry {
        QKeyCombination keys;
        CommandId id;
    };

    // Replaces an earlier entry for the same keys.
    void Add(QKeyCombination keys, CommandId id);
    // Keys in Qt's portable form ("Ctrl+S", "F2", "Shift+Del"); false for
    // text that is not exactly one key combination.
    bool Add(const std::string& keys, CommandId id);

    std::optional<CommandId> Find(QKeyCombination keys) const;
    // A key press (keypad keys count as the main ones).
    std::optional<CommandId> Find(const QKeyEvent& event) const;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }

    static std::optional<QKeyCombination> ParseKeys(const std::string& keys);

    // The tables by resource id.
    static void Register(int tableId, AcceleratorTable table);
    static void Unregister(int tableId);
    static std::optional<AcceleratorTable> Registered(int tableId);

private:
    std::vector<Entry> entries_;
};

}  // namespace platform::ui
