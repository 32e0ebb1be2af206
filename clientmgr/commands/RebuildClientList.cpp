/*
 * Builds a fresh set of client records from the return files in a folder and hands it to the local
 * store as a whole. The constructor queues the files grouped by type, and each Step handles one of
 * them. The caller repeats Step until Done, then calls Finish and passes its result to
 * SummaryText. Because a type's files are contiguous, the duplicate check holds the numbers of
 * just one type at a time.
 */
#include "clientmgr/commands/RebuildClientList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/StrHelpers.h"
#include "prepdata/clients/ClientListDataLocal.h"

namespace ClientMgr {

namespace {

// The order the types are scanned in.
constexpr int kRebuildTypes[] = {1, 4, 6, 5, 3, 2};

}  // namespace

std::vector<std::string> ListReturnFiles(const std::string& folder, int returnType)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const char* extension = Tax::ReturnFileExtension(returnType);
    if (extension == nullptr || *extension == '\0') return files;
    const std::string wanted = std::string(".") + extension;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // A separate error code, so an entry whose kind cannot be read is passed over without
        // ending the scan.
        if (!it->is_regular_file(kindError)) continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the ending: for ".abc", "a.abc" and "A.ABC" are taken, but
        // a file named just ".abc" is not.
        if (name.size() > wanted.size() && StrEqualNoCase(name.substr(name.size() - wanted.size()), wanted))
            files.push_back(it->path().string());
    }
    // Name order, so a rebuild lists the same folder the same way on every disk.
    std::sort(files.begin(), files.end());
    return files;
}

ClientListRebuild::ClientListRebuild(const std::string& folder, RebuildOptions options, IRebuildReturns& returns)
    : options_(options), returns_(returns)
{
    for (int type : kRebuildTypes) {
        // Files of a type that is not installed are never queued, so they do not appear among the
        // skipped ones either.
        if (!returns_.IsTypeInstalled(type)) continue;
        for (std::string& path : ListReturnFiles(folder, type)) files_.push_back({std::move(path), type});
    }
}

void ClientListRebuild::Step()
{
    if (Done()) return;
    // The position moves on before the open, so a file that cannot be opened still counts as done.
    // The reference stays valid because files_ does not change after construction.
    const File& file = files_[next_++];
    // seenType_ starts at 0, which is no scanned type, so the first file passes through this reset
    // too.
    if (file.returnType != seenType_) {
        seen_.clear();
        seenType_ = file.returnType;
        repeated_ = false;
    }
    if (!returns_.OpenReturn(file.path)) {
        skipped_.push_back(file.path);
        return;
    }
    // After the first repeat the type's remaining numbers are not read: with A, B, A, C the third
    // file adds the message and the fourth is not checked.
    if (options_.duplicates && !repeated_) {
        const std::string number = returns_.TaxpayerNumber();
        if (!number.empty()) {
            if (std::find(seen_.begin(), seen_.end(), number) != seen_.end()) {
                repeated_ = true;
                std::string text = file.returnType == 1 ? kDuplicateSsnText : kDuplicateEinText;
                if (const auto at = text.find("%s"); at != std::string::npos)
                    text.replace(at, 2, Tax::ReturnTypeName(file.returnType));
                duplicates_.push_back(std::move(text));
            } else {
                seen_.push_back(number);
            }
        }
    }
    bool changed = options_.masterForms && returns_.TransferMasterForms(file.returnType);
    // The invoice transfer reports nothing back, so it always counts as a change and leads to a
    // save.
    if (options_.invoiceNumber) {
        returns_.TransferInvoiceNumber();
        changed = true;
    }
    // A return whose save failed is still listed as it stands on the disk.
    if (changed) returns_.SaveReturn();
    // Taken after the transfers and while the return is still open; CloseReturn has to stay last.
    records_.push_back(returns_.FillClientRec());
    returns_.TransferAttachments(file.path);
    returns_.CloseReturn();
}

bool ClientListRebuild::Finish(Tax::ClientListDataLocal& store)
{
    // Replaces the whole list with what has been collected so far, so calling this before Done
    // would drop the clients of the remaining files.
    return store.replaceAllClients(records_);
}

std::string ClientListRebuild::SummaryText(bool written) const
{
    if (!written) return kNotWrittenText;
    std::string text = kRebuiltText;
    if (skipped_.empty()) return text;
    text += "\r\n\r\n";
    text += kSkippedText;
    text += "\r\n";
    for (const std::string& path : skipped_) text += "    " + path + "\r\n";
    return text;
}

}  // namespace ClientMgr
