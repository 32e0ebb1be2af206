// The one-time question whether saving at regular intervals should be on.
#pragma once

#include "platform/ui/Dialog.h"

class CAutoSaveDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 155;

    explicit CAutoSaveDlg(QWidget* parent = nullptr);
};
