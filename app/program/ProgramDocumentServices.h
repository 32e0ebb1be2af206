// What the return document asks of the program around it, answered by the
// application object and the main frame. A later subsystem (attachments,
// e-file, preparer data, Send Mail, the interview engine) replaces its
// answer here.
#pragma once

#include <string>

#include "document/taxdoc/CTaxDoc.h"

class CTaxApp;

class ProgramDocumentServices final : public CTaxDoc::IShell,
                                      public CTaxDoc::IInterview,
                                      public CTaxDoc::ISubsystemRecords {
public:
    explicit ProgramDocumentServices(CTaxApp& app);

    // What a document of the program is made with; the clock is the
    // computer's.
    CTaxDoc::Roles Roles();

    // --- the shell ---
    bool SwitchProduct(int returnType) override;
    // The return given up is checked back in; a failed check-in keeps it.
    bool ReleasePreviousReturn(const std::string& previousPath) override;
    // The document's own flag and federal mark.
    void SetModified(CTaxDoc& document, bool on) override;
    void UpdateTitle() override;
    void SetAutoSaveAsked(bool asked) override;
    // No Send Mail yet: the command stays disabled.
    bool CanSendMail() override;
    void SendMail() override;
    // The closed return's place is the client manager, as at start-up.
    void ReturnClosed() override;

    // --- the interview: the navigation history is the application's, the
    // restart marks the document's own ---
    void FreeHistory() override;
    bool LoadHistory() override;
    void SaveHistory() override;
    void MarkQnaRestarted(CTaxDoc& document) override;
    void RestartQnaAfterOpen(CTaxDoc& document) override;

    // --- the records: the open return's attachments are listed afresh, the
    // return records the computer it was made or opened on and, in the
    // preparer edition, its preparer's data ---
    void ReloadAttachments() override;
    void CreateReturnDeviceID() override;
    void CreateReturnDeviceType() override;
    void UpdateReturnDeviceData() override;
    void RecomputeEfile() override;
    void UpdatePrepData(const std::string& path) override;

private:
    CTaxApp& app;
};
