// Views: their document, their frame, and command routing to the document.
#include "platform/ui/View.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"

namespace platform::ui {

View::View(QWidget* parent) : QWidget(parent), Window(this) {}

View::~View()
{
    if (document_) document_->RemoveView(this);
}

FrameWindow* View::GetParentFrame() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<FrameWindow*>(widget)) return frame;
    return nullptr;
}

void View::OnUpdate(View*, std::intptr_t)
{
    update();
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void View::OnActivateView(bool, View*, View*) {}

bool View::OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui)
{
    if (Window::OnCmdMsg(id, code, ui)) return true;
    return document_ && document_->OnCmdMsg(id, code, ui);
}

void View::DestroyWindow()
{
    if (IsBeingDestroyed()) return;
    Window::DestroyWindow();
    if (document_) document_->RemoveView(this);
}

}  // namespace platform::ui
