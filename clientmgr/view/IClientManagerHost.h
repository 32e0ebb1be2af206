// What the client manager view asks of the program above it: opening a
// client's return, a new or picked return, the online sign-in on request and
// the panes of its other pages. The program installs its host at start-up;
// without one the view falls back to the application's New and Open and says
// what it cannot do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"

class QWidget;

namespace ClientMgr {

class IBatchImportReturns;
class IRebuildReturns;
class IPdfBatchReturns;

class IClientManagerHost {
public:
    virtual ~IClientManagerHost() = default;

    // Add Client: a new client return.
    virtual void AddClient() = 0;
    // Whether File > New and Open from the main frame ask in the Add Client
    // dialog what to add (the preparer edition's road); otherwise they are
    // AddClient and OpenReturnFile.
    virtual bool AsksWhatToAdd() { return false; }
    // Add Client with a return type chosen (1 to 6): the client information
    // editor, then the client's new return. Without the program: AddClient.
    virtual void AddClientOfType(int) { AddClient(); }
    // A return picked from the disk.
    virtual void OpenReturnFile() = 0;
    // Opens the client's return (key: its file name), checking it out first
    // where the practice asks for that.
    virtual void OpenClient(const std::string& key) = 0;
    // Asks the user to sign in to the online practice on this (the user
    // interface's) thread; true when a session is there afterwards.
    virtual bool SignIn() = 0;
    // The pane of the Professional Reports page; null keeps a placeholder.
    virtual QWidget* MakeReportsPane(QWidget* parent) = 0;
    // Where the list's controller reads from.
    virtual ClientListSources ListSources() = 0;
    // Runs `work` once the main window has been drawn at start-up (at once
    // later): the practice's files are not opened before the first picture.
    virtual void AfterFirstPaint(std::function<void()> work) = 0;
    // The practice's master information on a page (0 Practice, 1 Preparers,
    // 2 Client Status, 3 Security, 4 Directories, 5 General), modal; true
    // when it was shown (the view then reads its list and settings again).
    virtual bool OpenMasterInformation(int page) = 0;
    // The master forms of the open return's type on a page (0 charge by
    // form, 1 billing invoice, 2 instruction letter, 3 the K-1 letter).
    virtual bool OpenMasterForms(int page) = 0;
    // The preparer's own preferences on a tab (0 client manager, 1
    // appointments, 2 miscellaneous), modal; true when they were stored (the
    // view then reads its columns and settings again).
    virtual bool OpenPreparerPreferences(int tab) = 0;
    // Review Master Forms, shown only when the user may edit master forms
    // and some master form needs a look; offered before a client is added and
    // before the imports. Without the program: nothing.
    virtual void ReviewMasterForms() {}
    // Edit Client(s) Information: one client in the client information
    // editor, several in the bulk status update. True when the list is to
    // be read again (its texts discarded). Without the program it says so.
    virtual bool EditClients(const std::vector<std::string>& keys);
    // The open return's path; empty when none.
    virtual std::string OpenReturnPath() { return {}; }
    // A client manager report page (Reports::ReportId::ClientManager, the
    // client list) in the report dialog, which prints it; false when the
    // program has no report dialog.
    virtual bool ShowClientReport(int /*reportId*/, const std::string& /*page*/, const std::string& /*title*/)
    {
        return false;
    }
    // The program's side of the batch import of last year's returns and of
    // the rebuild of the client list; null where the program has none (the
    // commands then say so).
    virtual IBatchImportReturns* BatchImportReturns() { return nullptr; }
    virtual IRebuildReturns* RebuildReturns() { return nullptr; }
    // The batch of last year's returns kept as PDFs; null where the program has none.
    virtual IPdfBatchReturns* PdfBatchReturns() { return nullptr; }
    // The application's batch-operation flag (nothing asks the user) for a
    // multi-client run; see BatchOperationScope.
    virtual void SetBatchOperation(bool /*on*/) {}
    // The open return's save question before a batch: false when cancelled.
    virtual bool AskToSaveReturn() { return true; }
    // Leaves the open return for an empty one.
    virtual void LeaveReturn() {}
    virtual void AddActivityLogEntry(const std::string&) {}
    // Professional Reports in `pane` (made by MakeReportsPane, may be null)
    // after the online sign-in; false where the program has none (the view
    // then says so).
    virtual bool ShowProReports(QWidget* /*pane*/) { return false; }
    // The page shown in the Professional Reports pane (made by
    // MakeReportsPane, may be null) printed with the date as its footer;
    // false where the program has none (the view then says so).
    virtual bool PrintReportsPane(QWidget* /*pane*/) { return false; }
    // The print center on its home page for the clients of the list; false
    // where the program has none (the view then says so).
    virtual bool ShowPrintCenter() { return false; }
    // The move of a local practice to online storage; false where the
    // program has none.
    virtual bool MigratePractice() { return false; }
    // The update summary: the client returns of the switched-on types opened
    // in turn under a progress window, then the clients whose refund, amount
    // owed or Schedule K income changed, or word that none did. False where
    // the program has none (the view then says so).
    virtual bool RunUpdateSummary() { return false; }
};

// The batch-operation flag for a scope's life; its end clears it.
class BatchOperationScope {
public:
    explicit BatchOperationScope(IClientManagerHost& host) : host_(host) { host_.SetBatchOperation(true); }
    ~BatchOperationScope() { host_.SetBatchOperation(false); }
    BatchOperationScope(const BatchOperationScope&) = delete;
    BatchOperationScope& operator=(const BatchOperationScope&) = delete;

private:
    IClientManagerHost& host_;
};

// Said where the program gives no side for a batch command.
inline constexpr const char* kBatchMissingText = "This command is not available in this version of the program.";

// Said where a practice window of the list is not there yet.
inline constexpr const char* kMasterInformationMissingText =
    "Master Information is not available yet in this version of the program.";
inline constexpr const char* kMasterFormsMissingText =
    "Master Form Data is not available yet in this version of the program.";
inline constexpr const char* kEditClientsMissingText =
    "Editing client information is not available here.";
inline constexpr const char* kPreparerPreferencesMissingText =
    "Preparer Preferences are not available yet in this version of the program.";

inline constexpr const char* kUpdateSummaryMissingText =
    "The Client Update Summary Report is not available in this version of the program.";
inline constexpr const char* kPrintCenterMissingText =
    "The Client Manager Print Center is not available in this version of the program.";
inline constexpr const char* kPrintReportsMissingText =
    "Printing Professional Reports is not available in this version of the program.";
inline constexpr const char* kClientReportMissingText =
    "The Client Manager report is not available yet in this version of the program.";

// The installed host, or the fallback when none is installed.
IClientManagerHost& ClientManagerHost();
// Installs `host` (not owned; null puts the fallback back); returns the
// previous one.
IClientManagerHost* SetClientManagerHost(IClientManagerHost* host);

}  // namespace ClientMgr
