// Command dispatch against a class's own handler table.
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"

namespace platform::ui {

const MessageMap& CmdTarget::GetMessageMap() const
{
    static const MessageMap root;
    return root;
}

bool CmdTarget::OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    return DispatchOwnCmdMsg(id, code, ui);
}

bool CmdTarget::DispatchOwnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    const MessageMap& map = GetMessageMap();
    switch (code) {
    case CmdCode::Command:
        if (const MessageMap::CommandEntry* entry = map.FindCommand(id)) return entry->handler(*this, id);
        return false;
    case CmdCode::FindHandler:
        return map.FindCommand(id) != nullptr;
    case CmdCode::UpdateUI:
        if (!ui) return false;
        if (const MessageMap::UpdateEntry* entry = map.FindUpdate(id)) {
            ui->ResetRouting();
            entry->handler(*this, *ui);
            return !ui->ContinueRoutingRequested();
        }
        return false;
    }
    return false;
}

}  // namespace platform::ui
