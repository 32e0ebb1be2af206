// Last year's returns kept as PDFs made this year's individual clients: each
// PDF is converted into a new return through the PDF import, its taxpayer
// names the file, and it is marked "Imported" and "Not Paid", saved in the
// client data folder and listed. One file a step, for the caller's queued
// steps under a progress window. Every file that did not become a client is
// named at the end; the completion is said only when none failed.
#pragma once

#include <string>
#include <vector>

#include "practice/records/PreparerRecords.h"

namespace ClientMgr {

// What the PDF batch asks of the program.
class IPdfBatchReturns {
public:
    enum class Replace { Yes, No, Cancel };
    enum class Conversion { Converted, Failed, Stopped };
    struct Names {
        std::string first;
        std::string middle;
        std::string last;
    };

    virtual ~IPdfBatchReturns() = default;
    // Before the run (the view asks): false, after saying so, when the
    // conversion is withdrawn; the software that made the PDFs, false when
    // the user cancelled; the folder of the last batch's file, empty before any.
    virtual bool Available() = 0;
    virtual bool ChooseSoftware(std::string& software) = 0;
    virtual std::string LastFolder() = 0;

    virtual bool IsOnline() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual Replace AskReplace(const std::string& target) = 0;
    // The folder of the file about to be converted, offered by the next pick.
    virtual void RememberFolder(const std::string& source) = 0;
    // A new individual return; false when none could be made.
    virtual bool NewIndividualReturn() = 0;
    // The PDF import of `source` into the new return. `skipReview` goes in
    // and comes back as the user left it. Stopped: the program is going.
    virtual Conversion Convert(const std::string& source, const std::string& software, bool& skipReview) = 0;
    virtual Names TaxpayerNames() = 0;
    virtual bool IsReadOnly(const std::string& path) = 0;
    virtual void MakeReadOnly(const std::string& path) = 0;
    // Last name first, as the batch import's.
    virtual std::string PreparerNameInReturn() = 0;
    virtual void TransferPrepData(int preparerId) = 0;
    virtual void SetStatuses(int returnStatus, int payStatus) = 0;
    // Saves the return under the path and lists the client; false when either failed.
    virtual bool SaveNewClient(const std::string& target) = 0;
    virtual void LogActivity(const std::string& entry) = 0;
    virtual void Tell(const std::string& text) = 0;
};

class PdfBatchImportRun {
public:
    static constexpr const char* kCompleteText = "Import of selected 2015 Tax Return File(s) complete.";
    static constexpr const char* kFailedText = "The following files could not be imported:\r\n";
    static constexpr const char* kExistsQuestion =
        "The following return file already exists:\r\n\r\n%s\r\n\r\nWould you like to replace the existing file "
        "with this imported file?";
    static constexpr const char* kNewReturnFailedText =
        "Unable to create a new return for import, please verify there is enough room on your hard drive.";
    static constexpr const char* kCancelledText = "The import was cancelled. These files were not imported:";
    // Paths listed in the summary; the others are counted.
    static constexpr std::size_t kListedFailures = 15;

    struct Statuses {
        int returnStatus = -1;
        int payStatus = -1;
    };

    PdfBatchImportRun(std::vector<std::string> sources, std::string software, std::string clientFolder,
                      Statuses statuses, std::vector<Tax::PreparerRec> preparers,
                      IPdfBatchReturns& returns);

    int Total() const { return static_cast<int>(sources_.size()); }
    int Position() const { return static_cast<int>(next_); }
    bool Done() const { return cancelled_ || stopped_ || next_ >= sources_.size(); }
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // The program went while a file was converted: nothing more is to be done or said.
    bool Stopped() const { return stopped_; }
    bool SkipReview() const { return skipReview_; }
    // The next file.
    void Step();

    int Imported() const { return imported_; }
    const std::vector<std::string>& Failed() const { return failed_; }
    const std::vector<std::string>& Targets() const { return targets_; }
    // Told at the end; empty when nothing is to be said.
    std::string SummaryText() const;

private:
    std::vector<std::string> sources_;
    std::string software_;
    std::string folder_;
    Statuses statuses_;
    std::vector<Tax::PreparerRec> preparers_;
    IPdfBatchReturns& returns_;
    std::size_t next_ = 0;
    bool cancelled_ = false;
    // The first file the cancel left.
    std::size_t leftFrom_ = 0;
    bool stopped_ = false;
    bool skipReview_ = false;
    int imported_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::string> targets_;
};

}  // namespace ClientMgr
