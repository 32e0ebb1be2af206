// The local client list made anew from the return files of the client data
// folder: every current-year return of an installed type, one file a step,
// its record filled from the opened return. The new list is written in one
// piece beside the old and renamed over it under the list's exclusive hold,
// so a rebuild that fails part way leaves the old list as it was.
#pragma once

#include <string>
#include <vector>

#include "practice/records/ClientRec.h"

namespace Tax {
class ClientListDataLocal;
}

namespace ClientMgr {

struct RebuildOptions {
    bool masterForms = false;
    bool duplicates = false;
    bool invoiceNumber = false;
};

// What the rebuild asks of the program for each return.
class IRebuildReturns {
public:
    virtual ~IRebuildReturns() = default;
    virtual bool IsTypeInstalled(int returnType) = 0;
    // Opens the return without questions; false when it cannot be opened
    // (damaged, a password, a missing module).
    virtual bool OpenReturn(const std::string& path) = 0;
    // The federal "TaxpayerSSN" of the open return.
    virtual std::string TaxpayerNumber() = 0;
    // The preparer's master forms of the type into the open return, each
    // state's charge-by-form schedule after the federal one; true when one
    // was copied.
    virtual bool TransferMasterForms(int returnType) = 0;
    virtual void TransferInvoiceNumber() = 0;
    virtual bool SaveReturn() = 0;
    virtual Tax::ClientRec FillClientRec() = 0;
    // The open return's attachment list handed over to its client (the
    // return at `path`); false when it was not stored (the record is kept).
    virtual bool TransferAttachments(const std::string& path) = 0;
    // Leaves the open return.
    virtual void CloseReturn() = 0;
};

// The type's current-year return files directly in the folder (no
// subfolders), in name order.
std::vector<std::string> ListReturnFiles(const std::string& folder, int returnType);

class ClientListRebuild {
public:
    static constexpr const char* kRebuiltText = "The Client Manager has been rebuilt.";
    static constexpr const char* kDuplicateSsnText =
        "Multiple 1040 returns were found that contain the same primary SSN. Please check the client list to ensure "
        "that there are no duplicates.";
    // %s: the return type's name.
    static constexpr const char* kDuplicateEinText =
        "Multiple %s returns were found that contain the same EIN. Please check the client list to ensure that "
        "there are no duplicates.";
    static constexpr const char* kNotWrittenText =
        "The Client Manager could not be rebuilt: the new client list could not be written. The client list is "
        "left as it was.";
    static constexpr const char* kSkippedText =
        "These returns could not be opened and are not in the client list:";

    // The files of every installed type in the order 1040, 1065, 990, 1041,
    // 1120, 1120S, each type's in name order.
    ClientListRebuild(const std::string& folder, RebuildOptions options, IRebuildReturns& returns);

    int Total() const { return static_cast<int>(files_.size()); }
    int Position() const { return static_cast<int>(next_); }
    bool Done() const { return next_ >= files_.size(); }
    // The next file: opened, its record collected.
    void Step();
    // Writes the collected records as the whole list; false when the list
    // could not be written (it is left as it was).
    bool Finish(Tax::ClientListDataLocal& store);

    const std::vector<Tax::ClientRec>& Records() const { return records_; }
    const std::vector<std::string>& Skipped() const { return skipped_; }
    // One message per type that holds a repeated taxpayer number.
    const std::vector<std::string>& DuplicateMessages() const { return duplicates_; }
    // What the user is told at the end: rebuilt (naming the returns left
    // out), or not written.
    std::string SummaryText(bool written) const;

private:
    struct File {
        std::string path;
        int returnType;
    };

    RebuildOptions options_;
    IRebuildReturns& returns_;
    std::vector<File> files_;
    std::size_t next_ = 0;
    std::vector<Tax::ClientRec> records_;
    std::vector<std::string> skipped_;
    std::vector<std::string> duplicates_;
    // Per type: the numbers seen, and whether a repeat was found.
    std::vector<std::string> seen_;
    int seenType_ = 0;
    bool repeated_ = false;
};

}  // namespace ClientMgr
