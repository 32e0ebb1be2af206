// What the client manager view asks of the program above it: opening a
// client's return, a new or picked return, the online sign-in on request and
// the panes of its other pages. The program installs its host at start-up;
// without one the view falls back to the application's New and Open and says
// what it cannot do.
#pragma once

#include <functional>
#include <string>

#include "clientmgr/list/ClientListController.h"

class QWidget;

namespace ClientMgr {

class IBatchImportReturns;
class IRebuildReturns;

class IClientManagerHost {
public:
    virtual ~IClientManagerHost() = default;

    // Add Client: a new client return.
    virtual void AddClient() = 0;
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
    // The preparer's own preferences.
    virtual void OpenPreparerPreferences() = 0;
    // The program's side of the batch import of last year's returns and of
    // the rebuild of the client list; null where the program has none (the
    // commands then say so).
    virtual IBatchImportReturns* BatchImportReturns() { return nullptr; }
    virtual IRebuildReturns* RebuildReturns() { return nullptr; }
    // The open return's save question before a batch: false when cancelled.
    virtual bool AskToSaveReturn() { return true; }
    // Leaves the open return for an empty one.
    virtual void LeaveReturn() {}
    virtual void AddActivityLogEntry(const std::string&) {}
};

// Said where the program gives no side for a batch command.
inline constexpr const char* kBatchMissingText = "This command is not available in this version of the program.";

// Said where a practice window of the list is not there yet.
inline constexpr const char* kMasterInformationMissingText =
    "Master Information is not available yet in this version of the program.";
inline constexpr const char* kMasterFormsMissingText =
    "Master Form Data is not available yet in this version of the program.";
inline constexpr const char* kPreparerPreferencesMissingText =
    "Preparer Preferences are not available yet in this version of the program.";

// The installed host, or the fallback when none is installed.
IClientManagerHost& ClientManagerHost();
// Installs `host` (not owned; null puts the fallback back); returns the
// previous one.
IClientManagerHost* SetClientManagerHost(IClientManagerHost* host);

}  // namespace ClientMgr
