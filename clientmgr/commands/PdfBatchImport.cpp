/*
 * Imports a queue of PDF returns, one source a Step: each is converted into a new return and saved
 * under a path built from the taxpayer's names. Step moves next_ on before any work, so a source
 * is not taken up again whatever becomes of it. The results gather in failed_, targets_ and
 * imported_ and in the stopped_ and cancelled_ flags, from which SummaryText makes the closing
 * message once the run is over.
 */
#include "clientmgr/commands/PdfBatchImport.h"

#include "clientmgr/commands/BatchImport.h"
#include "practice/records/PreparerNames.h"

namespace ClientMgr {

namespace {

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TargetOf(const std::string& folder, const IPdfBatchReturns::Names& names)
{
    return PdfImportTargetPath(folder, names.first, names.middle, names.last);
}

}  // namespace

PdfBatchImportRun::PdfBatchImportRun(std::vector<std::string> sources, std::string software,
                                     std::string clientFolder, Statuses statuses,
                                     std::vector<Tax::PreparerRec> preparers, IPdfBatchReturns& returns)
    : sources_(std::move(sources)),
      software_(std::move(software)),
      folder_(std::move(clientFolder)),
      statuses_(statuses),
      preparers_(std::move(preparers)),
      returns_(returns)
{
    // PdfImportTargetPath expects the folder with its trailing separator.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

void PdfBatchImportRun::Cancel()
{
    if (cancelled_) return;
    cancelled_ = true;
    // next_ is the first source no step has taken. A repeated call returns above, so it cannot
    // overwrite the place noted when the replace question was cancelled.
    leftFrom_ = next_;
}

void PdfBatchImportRun::Step()
{
    if (Done()) return;
    const std::size_t at = next_++;
    const std::string& source = sources_[at];
    returns_.RememberFolder(source);
    if (!returns_.NewIndividualReturn()) {
        // Going on would import this file into the return still open, the
        // last client's: the file is named among those not imported.
        returns_.Tell(kNewReturnFailedText);
        failed_.push_back(source);
        return;
    }
    // The conversion may leave the file read-only again; it is put back as it was.
    const bool readOnly = returns_.IsReadOnly(source);
    switch (returns_.Convert(source, software_, skipReview_)) {
    case IPdfBatchReturns::Conversion::Converted: break;
    case IPdfBatchReturns::Conversion::Stopped: stopped_ = true; return;
    case IPdfBatchReturns::Conversion::Failed: failed_.push_back(source); return;
    }
    IPdfBatchReturns::Names names = returns_.TaxpayerNames();
    // Unreviewed, a return without a taxpayer's name would be saved under no name at all.
    if (skipReview_ && names.first.empty() && names.last.empty()) {
        failed_.push_back(source);
        return;
    }
    std::string target = TargetOf(folder_, names);
    if (!returns_.IsOnline() && returns_.FileExists(target)) {
        switch (returns_.AskReplace(target)) {
        case IPdfBatchReturns::Replace::Yes: break;
        case IPdfBatchReturns::Replace::No: return;
        case IPdfBatchReturns::Replace::Cancel:
            cancelled_ = true;
            // next_ has already moved on, so the index kept in at is used: cancelling the question
            // for source 2 leaves next_ at 3 but leftFrom_ at 2, and the summary names source 2 as
            // well.
            leftFrom_ = at;
            return;
        }
    }
    if (readOnly) returns_.MakeReadOnly(source);
    returns_.TransferPrepData(Tax::FindPreparerNamed(preparers_, returns_.PreparerNameInReturn()));
    returns_.SetStatuses(statuses_.returnStatus, statuses_.payStatus);
    // The preparer's data may have filled names the PDF left empty.
    names = returns_.TaxpayerNames();
    target = TargetOf(folder_, names);
    if (!returns_.SaveNewClient(target)) {
        failed_.push_back(source);
        return;
    }
    // Counting, listing and logging wait for the save to succeed, so a source whose save failed
    // appears only in failed_.
    ++imported_;
    targets_.push_back(target);
    returns_.LogActivity("Imported prior year PDF return - " + source + " to " + FileNameOf(target));
}

std::string PdfBatchImportRun::SummaryText() const
{
    // A stopped conversion silences the whole summary, including imports and failures of earlier
    // steps.
    if (stopped_) return {};
    const std::string left = cancelled_ ? CancelledText(kCancelledText, sources_, leftFrom_) : std::string();
    // Without failures the cancelled list wins; the completion text needs at least one import and
    // no cancel, and otherwise the result is empty.
    if (failed_.empty()) return !left.empty() ? left : imported_ > 0 && !cancelled_ ? kCompleteText : std::string();
    std::string text = kFailedText;
    // Only the first kListedFailures sources are named and the rest are counted: if the limit were
    // 10, 13 failures would give ten names and "... and 3 more."
    for (std::size_t i = 0; i < failed_.size() && i < kListedFailures; ++i) text += "    " + failed_[i] + "\r\n";
    if (failed_.size() > kListedFailures)
        text += "... and " + std::to_string(failed_.size() - kListedFailures) + " more.";
    if (!left.empty()) text += "\r\n" + left;
    return text;
}

}  // namespace ClientMgr
