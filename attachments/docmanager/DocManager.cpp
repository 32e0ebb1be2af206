/*
 * Builds the toolbar from a table of texts, tips and member functions and keeps its buttons in
 * step with the window. A click runs the CDocManagerWnd method directly; a single update lambda
 * asks the window's Can... queries again each time stateChanged fires.
 */
#include "attachments/docmanager/DocManager.h"

#include <QToolBar>

#include "attachments/docmanager/CDocManagerWnd.h"

namespace Attachments {

QToolBar* MakeDocManagerToolbar(CDocManagerWnd& manager, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("DocumentManagerToolbar"));
    CDocManagerWnd* target = &manager;
    struct Command {
        const char* text;
        const char* tip;
        void (CDocManagerWnd::*run)();
    };
    const Command commands[] = {
        {"Add", "Add attachment to selected client", &CDocManagerWnd::AddAttachmentToClient},
        {"Delete", "Delete selected attachment", &CDocManagerWnd::DeleteSelectedAttachment},
        {"Save As", "Save attachment as..", &CDocManagerWnd::SaveSelectedAttachmentAs},
        {"Print", "Print Open Attachment", &CDocManagerWnd::PrintAttachment},
        {"Zoom In", "Zoom in", &CDocManagerWnd::ZoomIn},
        {"Zoom Out", "Zoom out", &CDocManagerWnd::ZoomOut},
    };
    for (const Command& command : commands) {
        QAction* action = bar->addAction(QString::fromLatin1(command.text), target, command.run);
        // The object name is how the named lambda finds the action again, so a text changed in the
        // table must be changed in those calls too.
        action->setObjectName(QString::fromLatin1(command.text));
        action->setToolTip(QString::fromLatin1(command.tip));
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
    // With bar as the context object, the connection ends with the toolbar, so update cannot run
    // on actions already destroyed with it.
    QObject::connect(target, &CDocManagerWnd::stateChanged, bar, update);
    // The signal reports only changes, so the first state is set by hand.
    update();
    return bar;
}

}  // namespace Attachments
