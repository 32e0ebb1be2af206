// The main view's window: where its children stand, the help navigation
// pane's slot.
#include <QWidget>

#include "app/frame/CTaxView.h"
#include "interview/scripts/Question.h"

namespace {

CTaxView::HelpPaneFactory& InstalledHelpPaneFactory()
{
    static CTaxView::HelpPaneFactory factory;
    return factory;
}

CTaxView::HelpPaneRebuildHook& InstalledHelpPaneRebuild()
{
    static CTaxView::HelpPaneRebuildHook hook;
    return hook;
}

}  // namespace

void CTaxView::SetHelpPaneFactory(HelpPaneFactory factory)
{
    InstalledHelpPaneFactory() = std::move(factory);
}

void CTaxView::SetHelpPaneRebuildHook(HelpPaneRebuildHook hook)
{
    InstalledHelpPaneRebuild() = std::move(hook);
}

QWidget* CTaxView::MakeHelpPane()
{
    const HelpPaneFactory factory = InstalledHelpPaneFactory();
    QWidget* pane = factory ? factory(this) : nullptr;
    // Without the help subsystem's pane the slot stays empty.
    if (pane == nullptr) pane = new QWidget(this);
    if (pane->parentWidget() != this) pane->setParent(this);
    pane->setObjectName("helpNavigationPane");
    pane->setProperty("controlId", kHelpPaneControlId);
    pane->show();
    return pane;
}

void CTaxView::RebuildHelpPane(const stQuestion& question)
{
    const HelpPaneRebuildHook hook = InstalledHelpPaneRebuild();
    if (hook && helpPane_ != nullptr) hook(*this, helpPane_, question);
}
