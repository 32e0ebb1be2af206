#include "view/controls/CTransCheck.h"

CTransCheck::CTransCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // Nothing is erased: the parent's painting shows behind box and text.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}
