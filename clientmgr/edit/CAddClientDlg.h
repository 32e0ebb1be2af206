// "Add Client": add a new client of a return type, open an existing client,
// import last year's clients or a prior-year 1040 PDF. Ends with one of the
// codes of AddClientChoice.h (IDCANCEL when cancelled).
#pragma once

#include <string>
#include <vector>

#include "clientmgr/edit/AddClientChoice.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace ClientEdit {

class CAddClientDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 634;

    // installedTypes: the return types whose federal module is installed;
    // filterType: the client manager's type filter.
    CAddClientDlg(std::vector<int> installedTypes, std::string filterType, bool online, QWidget* parent = nullptr);

    // The option checked when the dialog opens (kOption*); set before it runs.
    int initialChoice = kOptionNewClient;

    // For tests and the scripted answers: choose an option and a type entry.
    void Choose(int option);
    bool ChooseType(const std::string& entry);
    QComboBox* Types() const { return types_; }
    QRadioButton* Option(int option) const;

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void UpdateTypes();
    int CheckedOption() const;

    std::vector<int> installed_;
    std::string filterType_;
    bool online_;
    QLabel* question_;
    QRadioButton* options_[4];
    QComboBox* types_;
};

}  // namespace ClientEdit
