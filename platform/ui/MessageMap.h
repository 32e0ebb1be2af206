// A class's table of command, update and message handlers, chained to its base class's table.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/StandardIds.h"

namespace platform::ui {

class CmdTarget;
class CmdUI;

// What a command message asks of its target.
enum class CmdCode {
    Command,      // carry the command out
    UpdateUI,     // answer the state of its item through a CmdUI
    FindHandler,  // only say whether a command handler exists
};

// Built once per class (see MessageMapBuilder) and searched from the most
// derived class's entries to the root's. Handlers receive the target as a
// CmdTarget and cast it to the class the table belongs to.
class MessageMap {
public:
    // True when handled; false lets the command go on along the routing.
    using CommandHandler = std::function<bool(CmdTarget&, CommandId)>;
    using UpdateHandler = std::function<void(CmdTarget&, CmdUI&)>;
    using MessageHandler = std::function<LRESULT(CmdTarget&, WPARAM, LPARAM)>;

    struct CommandEntry {
        CommandId first;
        CommandId last;
        CommandHandler handler;
    };
    struct UpdateEntry {
        CommandId first;
        CommandId last;
        UpdateHandler handler;
    };
    struct MessageEntry {
        unsigned int message;
        MessageHandler handler;
    };

    explicit MessageMap(const MessageMap* base = nullptr) : base_(base) {}

    const MessageMap* Base() const { return base_; }

    void AddCommand(CommandId first, CommandId last, CommandHandler handler);
    void AddUpdate(CommandId first, CommandId last, UpdateHandler handler);
    void AddMessage(unsigned int message, MessageHandler handler);

    // The first entry for the id or message, this table before its bases;
    // null when none.
    const CommandEntry* FindCommand(CommandId id) const;
    const UpdateEntry* FindUpdate(CommandId id) const;
    const MessageEntry* FindMessage(unsigned int message) const;

private:
    const MessageMap* base_;
    std::vector<CommandEntry> commands_;
    std::vector<UpdateEntry> updates_;
    std::vector<MessageEntry> messages_;
};

}  // namespace platform::ui
