// The preparer's batch of prepared e-files: the e-files Submit Later left in
// the send folder, each listed with the clients whose taxpayer number it
// carries, sent through the transfer service or the file-based upload, or
// deleted. Standard library only; the dialog over it is CSendEFilesDlg.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "efile/transfer/EfileTransfer.h"
#include "practice/services/PracticeRecords.h"

namespace EfileBatch {

// More e-files than this in the send folder are not listed (logged).
inline constexpr std::size_t kMaxListedFiles = 5000;

// One line of the list: the e-file's name and the text shown.
struct BatchLine {
    std::string fileName;
    std::string text;
};

// The e-files of the folder: plain file names ending ".efr" in any case,
// sorted; nothing else of the folder.
std::vector<std::string> ListEFiles(const std::string& folder);

// The taxpayer number an e-file name carries: its second "_"-separated
// field, upper-case hexadecimal enciphered with key A, deciphered; empty
// when there is none or it cannot be deciphered. Never logged.
std::string TaxpayerNumberOf(const std::string& fileName);

// The line of an e-file: its name, then " (<return type> - <name>)" for every
// client whose number, without dashes, equals the e-file's (case ignored).
BatchLine MakeLine(const std::string& fileName, const std::vector<Tax::ClientIdentity>& clients);
std::vector<BatchLine> MakeLines(const std::vector<std::string>& fileNames,
                                 const std::vector<Tax::ClientIdentity>& clients);

// The return type a line names, from the first of "(1040", "(990",
// "(1041", "(1065", "(1120S", "(1120" it contains (1, 6, 5, 4, 2, 3); 0
// when it names none (no client matched).
int ReturnTypeOfLine(const std::string& text);

// What sending asks of the program: the services and the open return.
class IBatchRoad {
public:
    virtual ~IBatchRoad() = default;
    // A return is open (its federal module): the batch counts in it.
    virtual bool HasFederalReturn() = 0;
    // The availability test of the transfer service.
    virtual bool IsTransferServiceOffline() = 0;
    // The transfer service: true when its reply says "Transfer Successful".
    virtual bool Transfer(const std::string& path, int returnType) = 0;
    // The file-based upload; true when the server took the file.
    virtual bool Upload(const std::string& path, const std::string& remotePath,
                        const Misc::EFUploadSettings& settings) = 0;
    // A sent e-file counts in the open return's usage record.
    virtual void CountSent() = 0;
};

// The transfer service's road for one e-file: the packet of the file and
// its return type posted to service 22, the wait indicator (when given)
// shown meanwhile; true when the reply says "Transfer Successful" (the reply
// is not otherwise read).
bool TransferEFile(const std::string& path, int returnType, Efile::IWaitIndicator* wait = nullptr);

// The texts the batch shows.
extern const char* const kSubmitQuestion;
extern const char* const kSubmitComplete;
extern const char* const kDeleteQuestion;
extern const char* const kNothingToSubmit;

// The not-found message of an e-file whose number matches no client.
std::string NotFoundMessage(const std::string& path, const std::string& fileName);

// Sends the ticked lines in order, asking first (No sends nothing). A line
// of no client says so and stays; a sent e-file is logged, counted and
// deleted; one not sent is logged and the user is asked to try the upload
// again (No keeps the file). The number of e-files sent; when any was sent
// the user is told the batch is complete.
int SubmitLines(const std::string& folder, const std::vector<BatchLine>& ticked, IBatchRoad& road);

// Deletes the ticked e-files from the folder, asking first (No, the default,
// deletes nothing). The number deleted.
int DeleteLines(const std::string& folder, const std::vector<BatchLine>& ticked);

}  // namespace EfileBatch
