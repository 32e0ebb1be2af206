// Lookup in a chain of handler tables.
#include "platform/ui/MessageMap.h"

#include <utility>

namespace platform::ui {

void MessageMap::AddCommand(CommandId first, CommandId last, CommandHandler handler)
{
    commands_.push_back({first, last, std::move(handler)});
}

void MessageMap::AddUpdate(CommandId first, CommandId last, UpdateHandler handler)
{
    updates_.push_back({first, last, std::move(handler)});
}

void MessageMap::AddMessage(unsigned int message, MessageHandler handler)
{
    messages_.push_back({message, std::move(handler)});
}

const MessageMap::CommandEntry* MessageMap::FindCommand(CommandId id) const
{
    for (const MessageMap* map = this; map; map = map->base_)
        for (const CommandEntry& entry : map->commands_)
            if (id >= entry.first && id <= entry.last) return &entry;
    return nullptr;
}

const MessageMap::UpdateEntry* MessageMap::FindUpdate(CommandId id) const
{
    for (const MessageMap* map = this; map; map = map->base_)
        for (const UpdateEntry& entry : map->updates_)
            if (id >= entry.first && id <= entry.last) return &entry;
    return nullptr;
}

const MessageMap::MessageEntry* MessageMap::FindMessage(unsigned int message) const
{
    for (const MessageMap* map = this; map; map = map->base_)
        for (const MessageEntry& entry : map->messages_)
            if (entry.message == message) return &entry;
    return nullptr;
}

}  // namespace platform::ui
