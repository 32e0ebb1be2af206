// The Attachments dialog: the documents linked to one form copy of the open
// return, with Add, View and Remove; and how any window shows one attachment.
#pragma once

#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class ICalcForm;
class CTaxModule;
class QListWidget;
class QPushButton;

namespace Attachments {
class DocumentManager;
}

class CAttachments : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 930;
    static constexpr int kList = 1000;
    static constexpr int kAddButton = 1345;
    static constexpr int kViewButton = 1344;
    static constexpr int kRemoveButton = 3;
    static constexpr int kHelpButton = 9;

    static constexpr const char* kSaveFirstText =
        "You must save your return before attaching a document to it. \r\n Would you like to save now?";
    static constexpr const char* kSelectToViewText = "Please select an attachment to view.";
    static constexpr const char* kSelectToDeleteText = "Please select an attachment to delete.";
    static constexpr const char* kRemoveQuestionText = "Are you sure you want to remove the selected attachment?";

    // copy: the form copy whose attachments are listed and to which new ones
    // are linked. The manager must outlive the dialog.
    CAttachments(Attachments::DocumentManager& manager, const FormRec& copy, QWidget* parent = nullptr);

    void RefreshList();
    void OnAdd();
    void OnView();
    void OnRemove();

    QListWidget* List() const { return list_; }
    QPushButton* Button(int id) const;
    // The keys listed, in the document manager's order.
    const std::vector<std::string>& Keys() const { return keys_; }

protected:
    bool OnInitDialog() override;

private:
    void UpdateButtons();
    // The selected entry's key; empty when none is selected.
    std::string SelectedKey() const;
    // The selected entry's key; empty when the list is empty, or after
    // saying so when nothing is selected.
    std::string ChosenKey(const char* noSelectionText) const;

    Attachments::DocumentManager& manager_;
    FormRec copy_;
    CTaxModule* module_ = nullptr;
    ICalcForm* formCopy_ = nullptr;
    std::vector<std::string> keys_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* view_;
    QPushButton* remove_;
    QPushButton* help_;
};

namespace Attachments {

// Shows one attachment: a picture in the program's viewer captioned by its
// title, any other file through the desktop (DocumentManager::OpenAttachment).
// Written out from the return afresh first.
void ViewAttachment(DocumentManager& manager, const std::string& key, QWidget* parent = nullptr);

// The form bar's Attach: the Attachments dialog of the copy over the open
// return's manager, modal; afterwards the host's views list the attachments
// again. A copy of all zeros asks the host for the current one. The result.
int RunAttachmentsDialog(const FormRec& copy, QWidget* parent = nullptr);

// Whether any attachment of the open return is linked to the copy.
bool CopyHasAttachments(const FormRec& copy);

}  // namespace Attachments
