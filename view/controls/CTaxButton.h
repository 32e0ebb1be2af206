// The form window's bitmap button: Tab, Shift+Tab and Enter go to the parent
// so that the form moves between its fields.
#pragma once

#include "foundation/constants/WindowMessages.h"
#include "view/controls/CDIBButton.h"

class CTaxButton : public CDIBButton {
    Q_OBJECT

public:
    // Tells the parent to move to the next or previous field
    // (WindowMessage::GoToItem) and of Enter (CommitAndGoBack).

    explicit CTaxButton(QWidget* parent = nullptr);

signals:
    // Beside the messages to a parent that is a framework window.
    void moveFocusRequested(bool backward);
    void enterPressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SendToParent(unsigned int message, platform::ui::WPARAM wParam);
};
