// Update requests applied to Qt actions.
#include "platform/ui/CmdUI.h"

#include <QAction>
#include <QMenu>

#include "platform/ui/CmdTarget.h"

namespace platform::ui {

CmdUI::CmdUI(CommandId id, QAction* action, QMenu* menu, QMenu* subMenu)
    : id_(id), action_(action), menu_(menu), subMenu_(subMenu)
{
    if (QAction* item = Item()) {
        enabled_ = item->isEnabled();
        check_ = item->isChecked() ? 1 : 0;
    }
}

QAction* CmdUI::Action() const
{
    return action_;
}

QMenu* CmdUI::Menu() const
{
    return menu_;
}

QMenu* CmdUI::SubMenu() const
{
    return subMenu_;
}

QAction* CmdUI::Item() const
{
    if (subMenu_) return subMenu_->menuAction();
    return action_;
}

void CmdUI::Enable(bool on)
{
    enabled_ = on;
    enableChanged_ = true;
    if (QAction* item = Item()) item->setEnabled(on);
}

void CmdUI::SetCheck(int check)
{
    check_ = check;
    if (QAction* item = Item()) {
        if (check != 0) item->setCheckable(true);
        item->setChecked(check != 0);
    }
}

void CmdUI::SetRadio(bool on)
{
    SetCheck(on ? 1 : 0);
}

void CmdUI::SetText(const std::string& text)
{
    if (QAction* item = Item()) item->setText(QString::fromStdString(text));
}

void CmdUI::Remove()
{
    if (removed_) return;
    removed_ = true;
    QAction* item = Item();
    if (!item) return;
    if (menu_) menu_->removeAction(item);
    // A popup's own action belongs to the popup; the popup goes with it.
    if (subMenu_) {
        QMenu* popup = subMenu_;
        subMenu_ = nullptr;
        delete popup;
    } else {
        action_ = nullptr;
        delete item;
    }
}

bool CmdUI::DoUpdate(CmdTarget& target, bool disableIfNoHandler)
{
    enableChanged_ = false;
    ResetRouting();
    if (target.OnCmdMsg(id_, CmdCode::UpdateUI, this)) return true;
    if (removed_) return true;
    if (disableIfNoHandler && !enableChanged_) {
        ResetRouting();
        Enable(target.OnCmdMsg(id_, CmdCode::FindHandler, nullptr));
        enableChanged_ = false;
    }
    return false;
}

}  // namespace platform::ui
