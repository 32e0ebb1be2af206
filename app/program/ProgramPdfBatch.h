// The program's side of the client manager's batch of prior-year PDFs: each
// file goes through the PDF Import dialog into a new individual return in
// the application's one document, which is then saved as a new client the
// way the batch import of last year's returns saves its own.
#pragma once

#include <string>

#include "app/program/ProgramBatchReturns.h"
#include "clientmgr/commands/PdfBatchImport.h"

class CTaxApp;

namespace ProgramClientManager {

class BatchPdfReturns final : public ClientMgr::IPdfBatchReturns {
public:
    BatchPdfReturns(CTaxApp& app, BatchReturns& batch) : app_(app), batch_(batch) {}

    bool Available() override;
    // The source-software picker.
    bool ChooseSoftware(std::string& software) override;
    std::string LastFolder() override;

    bool IsOnline() override { return batch_.IsOnline(); }
    bool FileExists(const std::string& path) override { return batch_.FileExists(path); }
    Replace AskReplace(const std::string& target) override;
    void RememberFolder(const std::string& source) override;
    bool NewIndividualReturn() override;
    Conversion Convert(const std::string& source, const std::string& software, bool& skipReview) override;
    Names TaxpayerNames() override;
    bool IsReadOnly(const std::string& path) override;
    void MakeReadOnly(const std::string& path) override;
    std::string PreparerNameInReturn() override { return batch_.PreparerNameInReturn(); }
    void TransferPrepData(int preparerId) override { batch_.TransferPrepData(preparerId); }
    void SetStatuses(int returnStatus, int payStatus) override { batch_.SetStatuses(returnStatus, payStatus); }
    bool SaveNewClient(const std::string& target) override { return batch_.SaveClient(target); }
    void LogActivity(const std::string& entry) override { batch_.LogActivity(entry); }
    void Tell(const std::string& text) override { batch_.Tell(text); }

private:
    CTaxApp& app_;
    BatchReturns& batch_;
};

}  // namespace ProgramClientManager
