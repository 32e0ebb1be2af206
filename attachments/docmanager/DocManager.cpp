#include "attachments/docmanager/DocManager.h"

#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "attachments/docmanager/CDocManagerWnd.h"

namespace Attachments {

namespace {

// The window that holds the manager when no client manager does.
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
        manager = new CDocManagerWnd(this);
        layout->addWidget(MakeDocManagerToolbar(*manager, this));
        layout->addWidget(manager, 1);
    }

    CDocManagerWnd* manager;
};

QPointer<DocManagerFrame> shownFrame;

}  // namespace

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
    QAction* zoomIn = bar->findChild<QAction*>(QStringLiteral("Zoom In"));
    QAction* zoomOut = bar->findChild<QAction*>(QStringLiteral("Zoom Out"));
    const auto update = [target, zoomIn, zoomOut] {
        zoomIn->setEnabled(target->CanZoomIn());
        zoomOut->setEnabled(target->CanZoomOut());
    };
    QObject::connect(target, &CDocManagerWnd::stateChanged, bar, update);
    update();
    return bar;
}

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
