// A window showing a document inside a frame.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/ui/Window.h"

namespace platform::ui {

class Document;
class FrameWindow;

class View : public QWidget, public Window {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* GetDocument() const { return document_; }
    // The frame the view sits in, null when none.
    FrameWindow* GetParentFrame() const;

    // The document changed (`hint` says how); default: repaint.
    virtual void OnUpdate(View* sender, std::intptr_t hint);
    // Before the view is first shown with a document (after each New and
    // Open); default: OnUpdate(nullptr, 0).
    virtual void OnInitialUpdate();
    // The frame made `activated` its active view instead of `deactivated`.
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);

    // Commands go to the view, then to its document.
    bool OnCmdMsg(CommandId id, CmdCode code, CmdUI* ui) override;
    // Leaves its document at once, then ends as any window.
    void DestroyWindow() override;

private:
    friend class Document;
    Document* document_ = nullptr;
};

}  // namespace platform::ui
