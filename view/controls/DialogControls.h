// Control ids on the widgets of the program's dialogs, so that callers and
// tests find a control by the id the dialog gives it.
#pragma once

class QWidget;

namespace Controls {

void SetControlId(QWidget* control, int id);
// The first descendant of `parent` with that id; null when none.
QWidget* FindControl(const QWidget* parent, int id);

template <class T>
T* FindControlAs(const QWidget* parent, int id)
{
    return dynamic_cast<T*>(FindControl(parent, id));
}

}  // namespace Controls
