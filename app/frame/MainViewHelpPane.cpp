/*
 * Holds one help widget and a due flag: Follow sets the flag, and RebuildIfDue clears it and has
 * the source rebuild the widget, so several switches before a page loads cost one rebuild.
 */
#include "app/frame/MainViewHelpPane.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "app/frame/MainViewServices.h"
#include "app/frame/MainViewWindowLayout.h"

MainViewHelpPane::MainViewHelpPane(IHelpPaneSource& source) : source_(source)
{
}

void MainViewHelpPane::Make(QWidget& view)
{
    QWidget* pane = source_.MakeHelpPane(&view);
    // Without the help subsystem's pane the slot stays empty, in the
    // view's own colour.
    if (pane == nullptr) {
        pane = new QWidget(&view);
        QPalette palette = pane->palette();
        palette.setColor(QPalette::Window, MainViewWindowLayout::GroundColour());
        pane->setPalette(palette);
        pane->setAutoFillBackground(true);
    }
    // Qt hides a widget when its parent changes, so show() has to come after this.
    if (pane->parentWidget() != &view) pane->setParent(&view);
    pane->setObjectName("helpNavigationPane");
    pane->setProperty("controlId", kControlId);
    pane->show();
    pane_ = pane;
}

void MainViewHelpPane::Follow(const stQuestion& question, bool afterPage)
{
    due_ = true;
    if (!afterPage) RebuildIfDue(question);
}

void MainViewHelpPane::RebuildIfDue(const stQuestion& question)
{
    if (!due_) return;
    // Cleared even when no pane exists yet: a question followed before Make is not rebuilt later.
    due_ = false;
    if (pane_ != nullptr) source_.RebuildHelpPane(*pane_, question);
}
