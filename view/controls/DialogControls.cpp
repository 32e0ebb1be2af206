#include "view/controls/DialogControls.h"

#include <QVariant>
#include <QWidget>

namespace Controls {

void SetControlId(QWidget* control, int id)
{
    control->setProperty("controlId", id);
}

QWidget* FindControl(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>()) {
        const QVariant value = child->property("controlId");
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}

}  // namespace Controls
