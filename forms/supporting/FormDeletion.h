#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class ICalcForm;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Forms {

// The copies one deletion removes: all of one form of one module, the first
// record naming the module and form. Records are held by value.
class FormRecList {
public:
    void Add(const FormRec& record) { records_.push_back(record); }
    void FreeAll() { records_.clear(); }
    std::size_t GetSize() const { return records_.size(); }
    bool IsEmpty() const { return records_.empty(); }
    const FormRec& operator[](std::size_t index) const { return records_[index]; }
    std::vector<FormRec>::const_iterator begin() const { return records_.begin(); }
    std::vector<FormRec>::const_iterator end() const { return records_.end(); }

private:
    std::vector<FormRec> records_;
};

// The one way copies of a return are deleted (forms explorer, supporting-form
// chooser, interview pages): a required first copy refuses with its message;
// otherwise the user confirms (a plain question for one copy without linked
// copies, else the list of the copies with their linked copies); the forms
// view leaves a copy about to go; the copies go through the module host
// with one refund-history event; the return is marked modified; when the
// module brings the form back at once, the "Form Recreated" dialog says why.
// True when the user confirmed and the copies were deleted. A caller that
// has asked the user already (one question for several forms) passes
// confirmed: the required-form refusal still holds, the question is not asked.
// A caller with its own words for the plain question passes them.
bool DeleteFormsWithDependents(CTaxModuleManager& host, const FormRecList& list, bool confirmed = false,
                               const std::string& plainQuestion = {});

// True when a parent (at any depth, not the copy itself) of the copy the
// forms view shows is listed.
bool IsShownFormUnderDeleted(CTaxModuleManager& host, const FormRecList& list);

// The title of a copy in the deletion's messages: module title and a blank
// (not for an undeletable copy), the form title, and " - " with the copy's
// description when it has one.
std::string DeletionCopyTitle(CTaxModuleManager& host, ICalcForm* copy);

}  // namespace Forms

// "Deleting Form(s)": the copies about to be deleted, each with the copies
// linked under it (which the module deletes with it), and a note.
class CDeleteDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 441;
    static constexpr int kNote = 1041;
    static constexpr int kTree = 1002;
    static constexpr int kDeleteForms = 1011;
    static constexpr int kHelpButton = 9;
    // Tree images: listed copy without / with linked copies (expanded),
    // collapsed, linked copy.
    static constexpr int kImageListed = 2;
    static constexpr int kImageExpanded = 3;
    static constexpr int kImageCollapsed = 4;
    static constexpr int kImageLinked = 5;

    CDeleteDlg(CTaxModuleManager& host, const Forms::FormRecList& list, QWidget* parent = nullptr);

    // Set before DoModal.
    std::string m_note =
        "NOTE: Deleting this form will also delete all of its related forms.";

    // Whether a listed copy has a linked copy that counts as a dependent
    // (not unlisted); also notes whether any copy looked at is shown.
    bool HasLinkedCopies();
    // Set when a copy the dialog listed or inspected is shown in a form window.
    bool IsShown() const { return shown_; }

    // The tree as shown: one line per entry, two blanks per level.
    std::vector<std::string> TreeLines() const;
    std::vector<int> TopLevelImages() const;
    std::string NoteText() const;
    // Delete Forms as the button does: asks, IDOK on Yes.
    void OnDeleteForms();

protected:
    bool OnInitDialog() override;

private:
    bool FillTree();
    QTreeWidgetItem* AddListedCopy(ICalcForm* copy, std::uint16_t formId);
    void AddLinkedCopy(ICalcForm* copy, QTreeWidgetItem* parent);
    // The linked copies under a copy (not the unlisted ones), at every depth.
    void AddLinkedCopies(ICalcForm* copy, QTreeWidgetItem* under);
    std::string EntryText(ICalcForm* copy, const std::string& moduleTitle, std::uint16_t formId) const;

    CTaxModuleManager& host_;
    Forms::FormRecList list_;
    bool shown_ = false;
    QLabel* note_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPushButton* delete_ = nullptr;
};
