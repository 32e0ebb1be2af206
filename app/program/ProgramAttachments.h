// What the documents kept in the return ask of the running program: the open
// return's store and its save through the document, the main view's document
// pane and help pane, the views that open a form copy or a question, and the
// copy on screen. Each answer goes to the application alive at the time.
#pragma once

#include <string>

#include "attachments/manager/AttachmentHost.h"

class ProgramAttachments final : public Attachments::IAttachmentHost {
public:
    // Installs the program's answers as the attachments' host (once; later
    // calls keep it).
    static void Install();

    bool IsOpenReturnStore(const Tax::DesktopDataManager* store) override;
    // File Save through the main window, as the menu does (Save As for a
    // return without a file); true when the return has its file and nothing
    // is left unsaved.
    bool SaveReturn() override;
    void SetModified() override;
    // The main view's help pane builds its page again.
    void RefreshHelpPane() override;
    // The main view's document pane; nothing while another view shows.
    void ShowDocumentPane(const std::string& key) override;
    // The forms view opens the copy.
    void OpenFormCopy(const FormRec& copy) override;
    // The interview shows the question with the copy.
    void GoToQuestion(const std::string& question, const FormRec& copy) override;
    FormRec CurrentFormRec() override;
    // The view on screen lists the attachments again.
    void AttachmentsChanged() override;
};
