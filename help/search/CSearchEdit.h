// The phrase edit of the help search: Enter runs the search instead of
// pressing the dialog's default button.
#pragma once

#include <QLineEdit>

#include "platform/ui/Window.h"

class CSearchEdit : public QLineEdit, public platform::ui::Window {
    Q_OBJECT

public:
    explicit CSearchEdit(QWidget* parent = nullptr);

protected:
    // Enter sends the search command (32882) to the parent and goes no further.
    void keyPressEvent(QKeyEvent* event) override;
};
