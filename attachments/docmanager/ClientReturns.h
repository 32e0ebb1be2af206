// What the Document Manager asks of the practice: the client list with its
// texts, a client's return (found, checked out and in, its password), the
// client's stored attachment list and the preparer's rights. The program's
// answers are app/program/ProgramDocManager; tests install a fake practice.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "practice/records/AttachmentRecords.h"

class CTaxModuleManager;

namespace Tax {
class DesktopDataManager;
}

namespace Attachments {

// One client of the client manager's list: its key (the return path, or
// the online key) and the text of its "Client" column (may be empty).
struct ClientRow {
    std::string key;
    std::string text;
};

// What the client list tells of one client's return.
struct ClientReturnInfo {
    bool checkedOutToMe = false;
    std::string returnTitle;
    // The return's data file: the key itself locally, the working copy on
    // this computer online.
    std::string path;
};

// The preparer rights the window checks.
inline constexpr int kRightOpenReturn = 2;
inline constexpr int kRightPrintClient = 4;

class IClientReturns {
public:
    virtual ~IClientReturns() = default;

    // The practice's data lives in online storage.
    virtual bool IsOnline() = 0;
    // The client manager's list in its order, once its texts are loaded.
    // Runs on the window's worker thread: it may block, and touches nothing
    // of the user interface.
    virtual std::vector<ClientRow> ListClients() = 0;
    // The client of the key; nothing when the list does not hold it.
    virtual std::optional<ClientReturnInfo> FindClient(const std::string& key) = 0;
    // Checks the return out to the current preparer; revert fetches the last
    // stored version again. False when refused.
    virtual bool CheckOut(const std::string& key, bool revert) = 0;
    virtual bool CheckIn(const std::string& key) = 0;
    // The client's stored attachment list; false when it cannot be read.
    virtual bool GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list) = 0;
    // The practice's master data opened for reading while the answer lives:
    // a rebuild reading every client's list holds it once over the reads.
    virtual std::shared_ptr<void> HoldMasterDataForReading() { return nullptr; }
    // Replaces the client's stored attachment list.
    virtual bool SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list) = 0;
    // Asks for the return's password with the prompt while the store holds
    // one, until it matches or the user cancels; true when it may be used.
    virtual bool CheckPassword(const std::string& key, const std::string& prompt, Tax::DesktopDataManager& store) = 0;
    // Whether the preparer holds the right; the check tells the user when not.
    virtual bool HasRight(int right) = 0;
    // The module host the returns' document managers use (may be null).
    virtual CTaxModuleManager* Modules() = 0;
};

// No practice: nobody listed, nothing found, nothing stored.
class NoClientReturns : public IClientReturns {
public:
    bool IsOnline() override { return false; }
    std::vector<ClientRow> ListClients() override { return {}; }
    std::optional<ClientReturnInfo> FindClient(const std::string&) override { return std::nullopt; }
    bool CheckOut(const std::string&, bool) override { return false; }
    bool CheckIn(const std::string&) override { return false; }
    bool GetAttachmentList(const std::string&, std::vector<Tax::ClientAttachmentRec>&) override { return false; }
    bool SetAttachmentList(const std::string&, const std::vector<Tax::ClientAttachmentRec>&) override { return false; }
    bool CheckPassword(const std::string&, const std::string&, Tax::DesktopDataManager&) override { return false; }
    bool HasRight(int) override { return true; }
    CTaxModuleManager* Modules() override { return nullptr; }
};

// Installs the practice's answers (null restores NoClientReturns) and
// returns the previous ones. Windows and their workers share them, so one
// replaced while a worker waits stays alive until it is done.
std::shared_ptr<IClientReturns> SetClientReturns(std::shared_ptr<IClientReturns> returns);
std::shared_ptr<IClientReturns> ClientReturns();

}  // namespace Attachments
