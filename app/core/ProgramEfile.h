// Electronic filing in the running program: the filing pages' buttons of the
// interview view (submit, EFIN and PTIN, the signature PIN buttons), the
// returning-customer queries, and what the road of a submission asks of the
// program (ProgramSubmissionHost).
#pragma once

#include <string>

#include "efile/submit/Submission.h"

class CTaxApp;
class CTaxModuleManager;
class CTaxView;

namespace ProgramEfile {

// The program's answers to the road of a submission: the return's e-file
// record read from the return until the e-file layer keeps its own, the
// document's save, the user's messages and the upload dialog.
class ProgramSubmissionHost : public Efile::ISubmissionHost {
public:
    ProgramSubmissionHost(CTaxApp& app, CTaxModuleManager& host);

    void PrepareRecord() override;
    Efile::SubmissionItems Items() override;
    std::string EFileName() override;
    void SetItemStatus(const Efile::SubmissionItem& item, int status) override;
    void AppendSubmissionHistory() override;
    bool IsTransferServiceOffline() override;
    bool SaveReturn() override;
    std::string ReturnPath() override;
    void StampSentStateItems() override;
    void MarkClientEFiled(const std::string& returnPath) override;
    bool AskRetry(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    int RunUpload(const std::string& localPath, const std::string& remotePath,
                  const Misc::EFUploadSettings& settings) override;
    void Pause(int milliseconds) override;

private:
    CTaxApp& app_;
    CTaxModuleManager& host_;
};

// The e-file name of the return: the return type, the enciphered taxpayer
// number, "6", the items selected for filing, ".efr" (1040_<cipher>_6_FEDNY.efr).
std::string EFileNameFor(CTaxModuleManager& host, const Efile::SubmissionItems& items);

// Whether the return may be filed now; sets "EfileFail" when not.
bool MayFile(CTaxModuleManager& host, const Efile::SubmissionItems& items, bool extensionQuestion);

// The answers of the returning-customer service (service 45), stored in
// "TrustedCustomerCd".
bool CheckReturningOnlineUser(CTaxModuleManager& host);
void QueryTrustedCustomerCode(CTaxModuleManager& host, const std::string& prepId);

// The page buttons of the filing pages, as the interview view hands them on.
void OnPageButton(CTaxApp& app, CTaxView& view, const std::string& button, const std::string& script);

// Installs the page buttons into the interview view.
void Install(CTaxApp& app);

}  // namespace ProgramEfile
