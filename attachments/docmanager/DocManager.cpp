#include "attachments/docmanager/DocManager.h"

#include <QToolBar>

#include "attachments/docmanager/CDocManagerWnd.h"

namespace Attachments {

QToolBar* MakeDocManagerToolbar(CDocManagerWnd& manager, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("DocumentManagerToolbar"));
    CDocManagerWnd* target = &manager;
    const std::pair<const char*, void (CDocManagerWnd::*)()> commands[] = {
        {"Add", &CDocManagerWnd::AddAttachmentToClient},   {"Delete", &CDocManagerWnd::DeleteSelectedAttachment},
        {"Save As", &CDocManagerWnd::SaveSelectedAttachmentAs}, {"Print", &CDocManagerWnd::PrintAttachment},
        {"Zoom In", &CDocManagerWnd::ZoomIn},              {"Zoom Out", &CDocManagerWnd::ZoomOut},
    };
    for (const auto& [text, command] : commands) {
        QAction* action = bar->addAction(QString::fromLatin1(text), target, command);
        action->setObjectName(QString::fromLatin1(text));
    }
    const auto named = [bar](const char* text) { return bar->findChild<QAction*>(QString::fromLatin1(text)); };
    const auto update = [target, add = named("Add"), remove = named("Delete"), saveAs = named("Save As"),
                         print = named("Print"), zoomIn = named("Zoom In"), zoomOut = named("Zoom Out")] {
        add->setEnabled(target->CanAddOrPrint());
        print->setEnabled(target->CanAddOrPrint());
        remove->setEnabled(target->CanDeleteOrSaveAs());
        saveAs->setEnabled(target->CanDeleteOrSaveAs());
        zoomIn->setEnabled(target->CanZoomIn());
        zoomOut->setEnabled(target->CanZoomOut());
    };
    QObject::connect(target, &CDocManagerWnd::stateChanged, bar, update);
    update();
    return bar;
}

}  // namespace Attachments
