#include "clientmgr/view/ClientContextMenu.h"

#include <QAction>
#include <QMenu>

#include "foundation/constants/CommandIds.h"

namespace ClientMgr {

const std::vector<ContextMenuItem>& ClientContextMenuItems()
{
    namespace Cmd = ClientMgrCommand;
    static const std::vector<ContextMenuItem> items = {
        {Cmd::AddClient, "&Add Client"},
        {Cmd::OpenClient, "&Open Client Return"},
        {Cmd::EditClient, "&Edit Client(s) Information"},
        {Cmd::DeleteClient, "&Delete Client(s)"},
        {0, ""},
        {Cmd::CheckOutReturns, "Check O&ut Return(s)"},
        {Cmd::CheckInReturns, "Check I&n Return(s)"},
        {0, ""},
        {Cmd::Preferences, "Preparer Pre&ferences"},
    };
    return items;
}

void FillClientContextMenu(QMenu& menu, const std::function<bool(platform::ui::CommandId)>& enabled,
                           const std::function<void(platform::ui::CommandId)>& run)
{
    for (const ContextMenuItem& item : ClientContextMenuItems()) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setData(static_cast<int>(item.id));
        action->setEnabled(enabled(item.id));
        const platform::ui::CommandId id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
    }
}

}  // namespace ClientMgr
