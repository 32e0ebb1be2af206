#include "attachments/docmanager/DocManager.h"

#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "attachments/docmanager/CDocManagerWnd.h"

namespace Attachments {

namespace {

// The window that holds the manager when no client manager does: the
// commands the client manager's toolbar would give, over the manager.
class DocManagerFrame : public QWidget {
public:
    explicit DocManagerFrame(QWidget* parent) : QWidget(parent, Qt::Window)
    {
        setObjectName(QStringLiteral("DocumentManagerFrame"));
        setWindowTitle(QStringLiteral("Document Manager"));
        setAttribute(Qt::WA_DeleteOnClose);
        resize(900, 600);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("DocumentManagerToolbar"));
        layout->addWidget(bar);
        manager = new CDocManagerWnd(this);
        layout->addWidget(manager, 1);
        QAction* add = bar->addAction(QStringLiteral("Add"), manager, &CDocManagerWnd::AddAttachmentToClient);
        QAction* remove = bar->addAction(QStringLiteral("Delete"), manager, &CDocManagerWnd::DeleteSelectedAttachment);
        QAction* save = bar->addAction(QStringLiteral("Save As"), manager, &CDocManagerWnd::SaveSelectedAttachmentAs);
        QAction* print = bar->addAction(QStringLiteral("Print"), manager, &CDocManagerWnd::PrintAttachment);
        zoomIn = bar->addAction(QStringLiteral("Zoom In"), manager, &CDocManagerWnd::ZoomIn);
        zoomOut = bar->addAction(QStringLiteral("Zoom Out"), manager, &CDocManagerWnd::ZoomOut);
        for (QAction* action : {add, remove, save, print, zoomIn, zoomOut})
            action->setObjectName(action->text());
        connect(manager, &CDocManagerWnd::stateChanged, this, [this] { UpdateButtons(); });
        UpdateButtons();
    }

    CDocManagerWnd* manager;

private:
    void UpdateButtons()
    {
        zoomIn->setEnabled(manager->CanZoomIn());
        zoomOut->setEnabled(manager->CanZoomOut());
    }

    QAction* zoomIn;
    QAction* zoomOut;
};

QPointer<DocManagerFrame> shownFrame;

}  // namespace

CDocManagerWnd* ShowDocumentManager(QWidget* parent)
{
    if (!shownFrame)
        shownFrame = new DocManagerFrame(parent);
    shownFrame->show();
    shownFrame->raise();
    shownFrame->activateWindow();
    return shownFrame->manager;
}

}  // namespace Attachments
