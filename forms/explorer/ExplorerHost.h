#pragma once

#include <vector>

#include "forms/explorer/ExplorerTree.h"
#include "modules/interface/FormRec.h"

// What the forms explorer asks of the view it sits in (the forms splitter
// view): the form shown beside it, and the operations its commands end in.
// The explorer depends on this role only, never on the view's class.
namespace Explorer {

class IExplorerHost {
public:
    virtual ~IExplorerHost() = default;
    // The address of the copy the forms view shows; all zero for none.
    virtual FormRec ShownForm() = 0;
    // Commits the field being typed in the forms view; false when the value
    // was refused (the user stays in the field with its message).
    virtual bool CommitPendingEntry() = 0;
    // Shows the copy in the forms view; copy number 0 makes a new copy.
    virtual void OpenForm(const FormRec& form) = 0;
    // Starts the interview on the form's questions (w2c: the W-2c's own way).
    virtual void StartQna(const FormRec& form, const QnaEntry& entry, bool w2c) = 0;
    // Deletes the copies with the copies that depend on them, asking the
    // user as deleting forms does; true when something was deleted.
    virtual bool DeleteCopies(const std::vector<FormRec>& copies) = 0;
    // Copies went away: the form window checks and lays out its copy again.
    virtual void CopiesDeleted() = 0;
    // The explorer bar's close button.
    virtual void HideTree() = 0;
    // Fills the copy in the quick-entry window over the forms view.
    virtual void QuickEntry(const FormRec& /*copy*/) {}
};

}  // namespace Explorer
