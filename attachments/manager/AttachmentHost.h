// What the attachments ask of the program above them, and the one document
// manager of the open return.
#pragma once

#include <string>

#include "modules/interface/FormRec.h"

namespace Tax {
class DesktopDataManager;
}

namespace Attachments {

class DocumentManager;

class IAttachmentHost {
public:
    virtual ~IAttachmentHost() = default;
    // Whether store is the open return's, whose saves go through its document.
    virtual bool IsOpenReturnStore(const Tax::DesktopDataManager* store) = 0;
    // Saves the open return whole, as File Save does. True when saved.
    virtual bool SaveReturn() = 0;
    // Marks the open return modified.
    virtual void SetModified() = 0;
    // The help pane shows its page again.
    virtual void RefreshHelpPane() = 0;
    // The main view's document pane shows the attachment (empty key: the
    // overview).
    virtual void ShowDocumentPane(const std::string& key) = 0;
    // The views open that form copy.
    virtual void OpenFormCopy(const FormRec& copy) = 0;
    // The interview shows that question for the form copy.
    virtual void GoToQuestion(const std::string& question, const FormRec& copy) = 0;
    // The form copy the current view shows; all zero when none.
    virtual FormRec CurrentFormRec() = 0;
    // The forms tree, quick entry and form bar list the attachments again.
    virtual void AttachmentsChanged() = 0;
};

// The answers without a program: no open return, nothing shown.
class NoAttachmentHost : public IAttachmentHost {
public:
    bool IsOpenReturnStore(const Tax::DesktopDataManager*) override { return false; }
    bool SaveReturn() override { return false; }
    void SetModified() override {}
    void RefreshHelpPane() override {}
    void ShowDocumentPane(const std::string&) override {}
    void OpenFormCopy(const FormRec&) override {}
    void GoToQuestion(const std::string&, const FormRec&) override {}
    FormRec CurrentFormRec() override { return {}; }
    void AttachmentsChanged() override {}
};

// Installs the host (not owned; null restores NoAttachmentHost) and returns
// the previous one.
IAttachmentHost* SetAttachmentHost(IAttachmentHost* host);
IAttachmentHost& AttachmentHost();

// The document manager of the open return (not owned; null restores one
// over no store, which reports failure for everything). Returns the
// previous one.
DocumentManager* SetOpenReturnManager(DocumentManager* manager);
DocumentManager& OpenReturnManager();

}  // namespace Attachments
