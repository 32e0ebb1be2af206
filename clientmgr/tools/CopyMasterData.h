// Copy Master Form Data to Client(s): the clients offered, the choices a
// page posts, and the run that opens each chosen client's return, copies
// the chosen master forms into it and saves it, one client per step so the
// window above can repaint and cancel between clients.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "html/browser/DataFrame.h"
#include "practice/records/ClientRec.h"

namespace ClientMgr {

inline constexpr const char* kCopyMasterDataTitle = "Copy Master Data to Clients";
inline constexpr const char* kCopyMasterDataProgressTitle = "Copying Master Data to Clients";
inline constexpr const char* kCopyMasterNoClientsText = "There are currently no clients";
inline constexpr const char* kCopyMasterNoneSelectedText = "You do not have any clients selected";
inline constexpr const char* kCopyMasterNoFormsText = "Please select Master Data to Transfer";
inline constexpr const char* kCopyMasterConfirmText =
    "You are about to transfer Master Form data to the specified client(s)\n\nThis process will alter the "
    "client(s) copy of the selected Master Form informations\n\nThis could take several minutes to run, "
    "depending on the size of your client list.\n\nDo you wish to continue?";
inline constexpr const char* kCopyMasterSucceededText =
    "Master Form data has been successfully transferred to the selected client(s).";
inline constexpr const char* kCopyMasterFailedText =
    "Could not transfer Master Form data to some clients. They might be checked out by another user.";

// The posted keys of the four master-form choices.
inline constexpr const char* kCopyChargeBy = "chargeBy";
inline constexpr const char* kCopyBillingInvoice = "billingInvoice";
inline constexpr const char* kCopyInstructionLetter = "instructionLetter";
inline constexpr const char* kCopyPsLetter = "psLetter";

// What one client's copy needs of the program: its return opened as the
// open document, the practice's master forms and the save.
class ICopyMasterDataHost {
public:
    virtual ~ICopyMasterDataHost() = default;
    // Keeps an online practice's session alive between clients.
    virtual void StampActivity() = 0;
    // Opens the client's return as the open document; false when it does not
    // open (checked out by another user, missing, a prompt declined).
    virtual bool OpenClientReturn(const Tax::ClientRec& client) = 0;
    // The open return's type 1 to 6.
    virtual int OpenReturnType() = 0;
    virtual bool MasterFormExists(const std::string& form) = 0;
    // Copies the master form into the open return; true when it was copied.
    virtual bool TransferMasterForm(const std::string& form) = 0;
    // The master charge-by forms of the return's states; true when one was
    // copied.
    virtual bool TransferStateChargeBy() = 0;
    // Marks the open return modified and saves it; false when the save failed.
    virtual bool SaveReturn() = 0;
};

class CopyMasterData {
public:
    // Every client of the list, sorted by display name (in the practice's
    // name order) without regard to case; the client manager's filters do
    // not apply.
    explicit CopyMasterData(std::vector<Tax::ClientRec> clients, bool firstNameFirst = true);

    const std::vector<Tax::ClientRec>& Clients() const { return clients_; }
    // The page's data: clientNames, fileNames and clientReturnTypes as lists
    // in the clients' order, returnTypes ("All Return Types" and the
    // installed types' names) and selectedType as given.
    Html::DataFrameFields PageData(const std::vector<std::string>& installedTypes,
                                   const std::string& selectedType) const;
    // The page's data as its data-frame document (the hidden inputs in a
    // form).
    std::string writeDataFrame(const std::vector<std::string>& installedTypes, const std::string& selectedType) const;

    // The choices a page posted: every key (URL-decoded) naming a client's
    // file picks that client, in key order; the form keys pick the forms.
    // Keys that name no client pick nothing.
    void onPostForm(const std::map<std::string, std::string>& posted);
    const std::vector<Tax::ClientRec>& Selected() const { return selected_; }
    bool ChargeBy() const { return chargeBy_; }
    bool BillingInvoice() const { return billingInvoice_; }
    bool InstructionLetter() const { return instructionLetter_; }
    bool PsLetter() const { return psLetter_; }

    // The run: the steps left, then one client per call. A client whose
    // return does not open, or that was changed and did not save, failed.
    bool Done() const { return next_ >= selected_.size(); }
    std::size_t StepsDone() const { return next_; }
    void RunStep(ICopyMasterDataHost& host);
    // Stops the run before the next client.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // Display names of the clients that failed, in run order.
    const std::vector<std::string>& Failed() const { return failed_; }
    // Display names of the clients whose return was changed and saved.
    const std::vector<std::string>& Saved() const { return saved_; }
    // What the user is told at the end; success only when every chosen
    // client was processed without failure.
    bool Succeeded() const { return Done() && !cancelled_ && failed_.empty(); }
    std::string OutcomeText() const;

private:
    std::string DisplayName(const Tax::ClientRec& client) const;

    bool firstNameFirst_ = true;
    std::vector<Tax::ClientRec> clients_;
    std::vector<Tax::ClientRec> selected_;
    bool chargeBy_ = false;
    bool billingInvoice_ = false;
    bool instructionLetter_ = false;
    bool psLetter_ = false;
    std::size_t next_ = 0;
    bool cancelled_ = false;
    std::vector<std::string> failed_;
    std::vector<std::string> saved_;
};

}  // namespace ClientMgr
