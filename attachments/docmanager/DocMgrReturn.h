// A client's return opened for one operation of the Document Manager: found
// in the client list, checked out when it is not already, its data file
// opened, its password asked once per window, one operation on its
// attachments, its stored attachment list rewritten, checked in again.
#pragma once

#include <string>
#include <vector>

#include "practice/records/AttachmentRecords.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Attachments {

class IClientReturns;

class DocMgrReturn {
public:
    // Finds the client. Online, a return checked out to the preparer whose
    // working copy is missing is offered for revert; declining makes the
    // return unusable.
    DocMgrReturn(IClientReturns& practice, std::string clientKey);
    // Neither closes the data file nor checks the return in.
    ~DocMgrReturn();
    DocMgrReturn(const DocMgrReturn&) = delete;
    DocMgrReturn& operator=(const DocMgrReturn&) = delete;

    bool Usable() const { return usable; }
    bool Found() const { return found; }
    bool CheckedOutHere() const { return checkedOutHere; }
    const std::string& Path() const { return path; }
    Tax::DesktopDataManager& Store() { return store; }

    // -1 when the client was not found or the check-out was refused; else
    // the data store's open status, 1 meaning open. A return checked out
    // here whose file then fails to open is checked in again at once.
    int Open();
    // Closes the data file and checks in a return checked out here; false
    // when that check-in fails.
    bool Close();

private:
    IClientReturns& practice;
    std::string clientKey;
    bool usable = true;
    bool checkedOutHere = false;
    bool found = false;
    bool checkedOutToMe = false;
    std::string path;
    Tax::DesktopDataManager store;
};

// The client keys whose return password was given while a window lives
// (letter case ignored); the list only grows.
class UnlockedReturns {
public:
    bool Contains(const std::string& clientKey) const;
    void Add(const std::string& clientKey);

private:
    std::vector<std::string> keys;
};

// True when the return may be used: unlocked already, or its password given
// now (the key is then remembered).
bool CheckReturnPassword(IClientReturns& practice, UnlockedReturns& unlocked, const std::string& clientKey,
                         Tax::DesktopDataManager& store);

enum class ClientAction { Show, Add, Delete, SaveAs };

enum class ClientReturnOutcome {
    // The add stopped before opening: the user declined the revert.
    NotUsable,
    // Not found, check-out refused or the file would not open.
    OpenFailed,
    PasswordRefused,
    // The action ran.
    Done,
};

struct ClientReturnResult {
    ClientReturnOutcome outcome = ClientReturnOutcome::OpenFailed;
    // Show: the viewer's copy was written; add: a file was added; delete:
    // the attachment is gone; save as: the copy was written.
    bool succeeded = false;
    // Show: the viewer's copy.
    std::string tempPath;
    // Add: the entries of the added attachments, in the order added.
    std::vector<Tax::ClientAttachmentRec> added;
};

// One operation on a client's return. Show writes the attachment into
// tempFolder (ending in '/'); add asks for files; delete and save as work on
// attachmentKey. After add and delete the client's stored list is rewritten
// from the return. Show tells the user when the return would not open.
ClientReturnResult RunClientReturn(IClientReturns& practice, UnlockedReturns& unlocked, const std::string& clientKey,
                                   ClientAction action, const std::string& attachmentKey = {},
                                   const std::string& tempFolder = {});

}  // namespace Attachments
