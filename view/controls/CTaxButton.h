// The form window's bitmap button: Tab, Shift+Tab and Enter go to the parent
// so that the form moves between its fields.
#pragma once

#include "view/controls/CDIBButton.h"

class CTaxButton : public CDIBButton {
    Q_OBJECT

public:
    // Messages to the parent: move to the next (wParam 0) or previous
    // (wParam 1) field; Enter.
    static constexpr unsigned int kMoveFocusMessage = 0x800;
    static constexpr unsigned int kEnterMessage = 0x80E;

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
