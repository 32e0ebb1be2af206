// The list of the review alerts of the open return; the user picks one to go
// to its field.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class QListWidget;
class QPushButton;

class CReviewAlertsDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    struct Entry {
        // "Red Alert - Overridden Field" and so on.
        std::string title;
        // Where the field is, as the user reads it.
        std::string place;
    };

    explicit CReviewAlertsDlg(std::vector<Entry> entries, QWidget* parent = nullptr);

    // The row of the alert chosen (Go to Field, Enter or a double click);
    // -1 while none is.
    int Chosen() const { return chosen_; }
    // Selects a row as a click would.
    void Select(int row);
    QListWidget* List() const { return list_; }

    void OnOK() override;

private:
    QListWidget* list_ = nullptr;
    QPushButton* goTo_ = nullptr;
    int chosen_ = -1;
};
