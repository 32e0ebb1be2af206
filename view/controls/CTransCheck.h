// A check box with a transparent background, for the painted backgrounds of
// the HTML dialogs.
#pragma once

#include <QCheckBox>

class CTransCheck : public QCheckBox {
public:
    explicit CTransCheck(const QString& text = {}, QWidget* parent = nullptr);
};
