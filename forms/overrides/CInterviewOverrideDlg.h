#pragma once

#include "platform/ui/Dialog.h"

// The warning before a calculated value is typed over in a form window shown
// beside the interview: Yes (IDYES) goes on with the override, No (IDNO) or
// closing the window leaves the field as it is.
class CInterviewOverrideDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 698;

    explicit CInterviewOverrideDlg(QWidget* parent = nullptr);
};
