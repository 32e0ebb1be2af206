#pragma once

#include <string>
#include <vector>

#include "forms/supporting/SupportingForms.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Forms {

// Opens a form copy in the forms view; the application installs the
// program's opener. Mode 0 shows the copy (a new one for copy 0); mode 1
// with copy 0 makes the new copy linked under the copy the field address
// `from` names. Without an opener nothing opens.
class IFormOpener {
public:
    virtual ~IFormOpener() = default;
    virtual bool OpenFormCopy(const FormRec& copy, int mode, const FormRec& from) = 0;
    // The copy the forms view shows while it is the current view; false
    // when another view is current or nothing is shown.
    virtual bool ShownFormCopy(FormRec& /*shown*/) { return false; }
    // Shows copy 1 of the return's main form in the forms view (before the
    // copy it shows goes).
    virtual void ShowMainForm() {}
};
// Installs the opener (null: none) and answers the one before.
IFormOpener* SetFormOpener(IFormOpener* opener);
IFormOpener* FormOpener();

}  // namespace Forms

// "Open a Supporting Form": the supporting forms of one field with their
// copies and an "Add Copy" entry each; answers IDOK with the chosen entry.
// A field with a single entry takes it without showing anything.
class COrigFormDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 162;
    static constexpr int kTree = 1023;
    static constexpr int kDeleteForm = 1011;
    static constexpr int kHelpButton = 9;

    explicit COrigFormDlg(CTaxModuleManager& host, QWidget* parent = nullptr);

    // The field's address; set before DoModal.
    FormRec m_start;
    // The chosen entry once the dialog ended with IDOK.
    const Forms::SupportingEntry* GetChosen() const { return chosen_ ? &chosenEntry_ : nullptr; }

    // The tree as shown: one line per item, entries indented by two blanks.
    std::vector<std::string> TreeLines() const;
    // Selects the item whose text is given (first match); false when none.
    bool SelectItem(const std::string& text);
    bool IsOpenEnabled() const;
    bool IsDeleteEnabled() const;
    // Open Form and Delete Form as the buttons do.
    void OnOK() override;
    void OnDeleteForm();

protected:
    bool OnInitDialog() override;

private:
    void Fill(bool initial);
    void OnSelectionChanged();
    const Forms::TreeItem* SelectedItem() const;

    CTaxModuleManager& host_;
    QTreeWidget* tree_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* delete_ = nullptr;
    Forms::ChooserContents contents_;
    Forms::SupportingEntry chosenEntry_;
    bool chosen_ = false;
};

// "Unable to open form directly" (mode 0) or "Form Recreated" (mode 1): the
// related forms of a form, by module.
class CParentDialog : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 536;
    static constexpr int kOkButton = 1010;
    static constexpr int kHelpButton = 1011;
    static constexpr int kGroupBox = 1044;
    static constexpr int kTree = 1002;
    static constexpr int kText = 1041;

    explicit CParentDialog(CTaxModuleManager& host, QWidget* parent = nullptr);

    // Set before DoModal.
    FormRec m_form;
    int m_mode = Forms::kCannotOpenDirectly;
    std::string m_text =
        "This form cannot be opened directly. This form requires additional entries on one of the related forms "
        "listed below. Open one of the forms listed below through the forms view, make the necessary entries and "
        "this form will be automatically populated. ";

    std::vector<std::string> TreeLines() const;

protected:
    bool OnInitDialog() override;

private:
    CTaxModuleManager& host_;
    QTreeWidget* tree_ = nullptr;
};

namespace Forms {

// Runs the chooser on the field's address. On IDOK: a form the feature
// switches turn off gives their message and opens nothing; otherwise, with
// out given the entry is copied there, else it is opened (a new copy for
// copy 0; linked under the field's copy when the entry says so). Answers
// true when the chooser ended with IDOK.
bool OpenSupportingFormCopy(CTaxModuleManager& host, const FormRec& field, SupportingEntry* out = nullptr);

}  // namespace Forms
