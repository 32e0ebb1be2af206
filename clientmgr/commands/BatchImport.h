// Last year's returns made this year's clients: each prior-year return or
// backup file becomes a new return of its type, imported, marked "Imported"
// and "Not Paid", saved in the client data folder and listed. One file a
// step, so the caller can run the steps queued on the user-interface thread
// under a progress window whose Cancel works between them. Every failure is
// named in the summary; the completion is said only when all went in.
#pragma once

#include <string>
#include <vector>

#include "practice/records/PreparerRecords.h"

namespace ClientMgr {

// The new return's path for a prior-year source: the client data folder
// (with its trailing separator), the source's name cut before its first
// "." with every "2015" made "2016", and the type's return extension (a
// backup source too). Empty when the cut name is empty (a name that
// starts with "." such as ".."), so nothing is written outside the folder.
std::string ImportTargetPath(const std::string& clientFolder, const std::string& source, int returnType);

// A PDF import's new return: the client data folder + first name + " " +
// (middle name + " ") + last name + "'s 2016 Individual Tax Return.qa6".
// The names come from the converted PDF: a "/" (or a control character)
// in them becomes "_" and a leading "." is dropped, so the file stays in
// the folder whatever the PDF said.
std::string PdfImportTargetPath(const std::string& clientFolder, const std::string& first, const std::string& middle,
                                const std::string& last);

// The type whose prior-year return or backup extension ends the path
// (case ignored); 0 for any other file.
int PriorYearReturnType(const std::string& path);

// A source's name for last year's online client: its return title without
// dots, a "/" or control character made "_", and the prior year's return
// extension of its type; empty for an unknown type.
std::string OnlineSourceName(const std::string& returnTitle, int returnType);

// Where the returns of last year's online practice are read from: each is
// fetched to a private file of this computer before it is imported, and
// that copy is removed afterwards.
class IPriorYearFetch {
public:
    virtual ~IPriorYearFetch() = default;
    // The copy's path; empty when the return could not be fetched.
    virtual std::string Fetch(const std::string& key, const std::string& sourceName) = 0;
    virtual void Release(const std::string& copy) = 0;
};

// What the import asks of the program.
class IBatchImportReturns {
public:
    enum class Replace { Yes, No, Cancel };

    virtual ~IBatchImportReturns() = default;
    // The practice's "Imported" return status and "Not Paid" pay status
    // (by name, else its first, else -1).
    virtual int ImportedStatus() = 0;
    virtual int NotPaidStatus() = 0;
    // Every preparer of the practice.
    virtual std::vector<Tax::PreparerRec> Preparers() = 0;
    virtual bool IsTypeInstalled(int returnType) = 0;
    virtual bool IsOnline() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The replace question for an existing target.
    virtual Replace AskReplace(const std::string& target) = 0;
    // A new return of the type (the product switched when needed).
    virtual bool NewReturn(int returnType) = 0;
    // The prior-year import into the new return; its failures are told by it.
    virtual bool ImportPriorYear(const std::string& source) = 0;
    // The return's preparer names last name first ("Lee, Pat"), matched
    // with Tax::FindPreparerNamed; the current preparer stands in for none.
    virtual std::string PreparerNameInReturn() = 0;
    virtual void TransferPrepData(int preparerId) = 0;
    // The federal "ClientStatus" and "ClientPayStatus".
    virtual void SetStatuses(int returnStatus, int payStatus) = 0;
    // Saves the return under the path and lists the client; false when either failed.
    virtual bool SaveNewClient(const std::string& target) = 0;
    virtual void LogActivity(const std::string& entry) = 0;
    // Leaves the return.
    virtual void LeaveReturn() = 0;
    virtual void Tell(const std::string& text) = 0;
};

class BatchImportRun {
public:
    static constexpr const char* kCompleteText = "Import of selected 2015 Tax Return File(s) complete.";
    // %s: the file's name, then "2016".
    static constexpr const char* kUnknownTypeText =
        "Import of \"%s\" failed.\n\nPlease verify that you have installed the appropriate Quorin %s product to "
        "support this import.";
    static constexpr const char* kExistsQuestion =
        "The following return file already exists:\r\n\r\n%s\r\n\r\nWould you like to replace the existing file "
        "with this imported file?";
    static constexpr const char* kNewReturnFailedText =
        "Unable to create a new return for import. Please verify there is enough room on your hard drive and that "
        "your product has been successfully installed.";
    static constexpr const char* kFailedText = "These returns were not imported:";
    static constexpr const char* kBadNameText = "Unable to import \"%s\": its name gives no return file name.";
    // A run cancelled (the progress window's Cancel, or Cancel at the
    // replace question) names the sources it left.
    static constexpr const char* kCancelledText = "The import was cancelled. These returns were not imported:";
    static constexpr const char* kFetchFailedText =
        "Unable to import \"%s\": its return could not be read from last year's online practice.";

    struct Statuses {
        int returnStatus = -1;
        int payStatus = -1;
    };

    BatchImportRun(std::vector<std::string> sources, std::string clientFolder, Statuses statuses,
                   std::vector<Tax::PreparerRec> preparers, IBatchImportReturns& returns);
    // Last year's online clients: `sources` are their names (OnlineSourceName),
    // `keys` their keys in the same order, each read through `fetch`.
    BatchImportRun(std::vector<std::string> sources, std::vector<std::string> keys, IPriorYearFetch& fetch,
                   std::string clientFolder, Statuses statuses, std::vector<Tax::PreparerRec> preparers,
                   IBatchImportReturns& returns);

    int Total() const { return static_cast<int>(sources_.size()); }
    int Position() const { return static_cast<int>(next_); }
    bool Done() const { return cancelled_ || next_ >= sources_.size(); }
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // The next source.
    void Step();

    int Imported() const { return imported_; }
    const std::vector<std::string>& Failed() const { return failed_; }
    const std::vector<std::string>& Targets() const { return targets_; }
    // Told at the end; empty when nothing is to be said (nothing imported,
    // nothing failed).
    std::string SummaryText() const;

private:
    void Fail(const std::string& source);

    std::vector<std::string> sources_;
    std::vector<std::string> keys_;
    IPriorYearFetch* fetch_ = nullptr;
    std::string folder_;
    Statuses statuses_;
    std::vector<Tax::PreparerRec> preparers_;
    IBatchImportReturns& returns_;
    std::size_t next_ = 0;
    bool cancelled_ = false;
    // The first source the cancel left (the one whose question was
    // cancelled, or the next of the progress window's Cancel).
    std::size_t leftFrom_ = 0;
    int imported_ = 0;
    std::vector<std::string> failed_;
    std::vector<std::string> targets_;
};

// The closing lines of a cancelled run: `title` and each source from `from` on.
std::string CancelledText(const char* title, const std::vector<std::string>& sources, std::size_t from);

}  // namespace ClientMgr
