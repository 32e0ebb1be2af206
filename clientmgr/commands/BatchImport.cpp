/*
 * Imports a list of prior-year returns, one per Step call: each source path gives a return type
 * and a target path, and the returns interface then makes, fills and saves the new return. A
 * failed source is put on a list and the run goes on to the next; a cancel notes the index of the
 * first source left over. SummaryText builds its report from both. With a fetch object, each
 * source is first fetched by its key.
 */
#include "clientmgr/commands/BatchImport.h"

#include <cctype>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/product/ProductInfo.h"
#include "practice/records/PreparerNames.h"

namespace ClientMgr {

namespace {

// Fills the first two %s of the pattern. The second search starts behind the inserted text, so a
// %s inside a file name is not filled in its turn.
std::string WithText(std::string pattern, const std::string& first, const std::string& second = {})
{
    if (const auto at = pattern.find("%s"); at != std::string::npos) {
        pattern.replace(at, 2, first);
        if (const auto next = pattern.find("%s", at + first.size()); next != std::string::npos)
            pattern.replace(next, 2, second);
    }
    return pattern;
}

std::string FileNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Matches the end of the path, in any letter case, against the data and backup extensions of types
// 1 to 6; 0 means none fits. A path that is nothing but the extension does not match.
int PriorYearReturnType(const std::string& path)
{
    for (int type = 1; type <= 6; ++type) {
        for (const char* extension : {Tax::PriorYearFileExtension(type), Tax::PriorYearBackupExtension(type)}) {
            const std::string wanted = std::string(".") + extension;
            if (path.size() > wanted.size() && StrEqualNoCase(path.substr(path.size() - wanted.size()), wanted))
                return type;
        }
    }
    return 0;
}

// `clientFolder` must already end in '/', since the name is joined straight to it. An empty result
// means the type has no extension or the name starts with a dot.
std::string ImportTargetPath(const std::string& clientFolder, const std::string& source, int returnType)
{
    const char* extension = Tax::ReturnFileExtension(returnType);
    if (extension == nullptr) return {};
    std::string base = FileNameOf(source);
    base = base.substr(0, base.find('.'));
    if (base.empty()) return {};
    // "Smith 2015.old.x" was cut at its first dot to "Smith 2015" and becomes "Smith 2016" here.
    for (auto at = base.find("2015"); at != std::string::npos; at = base.find("2015", at + 4)) base.replace(at, 4, "2016");
    std::string target = clientFolder + base + "." + extension;
    // This is the first character of the whole path, not of the file name, so a path starting with
    // '/' stays as it is.
    target[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[0])));
    return target;
}

std::string PdfImportTargetPath(const std::string& clientFolder, const std::string& first, const std::string& middle,
                                const std::string& last)
{
    std::string base = first + " " + (middle.empty() ? std::string() : middle + " ") + last;
    // The cast keeps UTF-8 bytes from 0x80 up from counting as control characters where char is
    // signed.
    for (char& c : base)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    const std::size_t start = base.find_first_not_of('.');
    base = start == std::string::npos ? std::string() : base.substr(start);
    return clientFolder + base + "'s 2016 Individual Tax Return.qa6";
}

// The prior-year extension at the end is what lets PriorYearReturnType tell the type from this
// name later.
std::string OnlineSourceName(const std::string& returnTitle, int returnType)
{
    const char* extension = Tax::PriorYearFileExtension(returnType);
    if (extension == nullptr) return {};
    // A dot would cut the name short (a title like "J. Smith's ...").
    std::string base;
    for (const char c : returnTitle) {
        if (c == '.') continue;
        base += (c == '/' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    }
    return base + "." + extension;
}

BatchImportRun::BatchImportRun(std::vector<std::string> sources, std::vector<std::string> keys,
                               IPriorYearFetch& fetch, std::string clientFolder, Statuses statuses,
                               std::vector<Tax::PreparerRec> preparers, IBatchImportReturns& returns)
    : BatchImportRun(std::move(sources), std::move(clientFolder), statuses, std::move(preparers), returns)
{
    keys_ = std::move(keys);
    // Keys pair with sources by index, so the list is padded with empty keys or cut to the same
    // length. The member is measured because the parameter has been moved from.
    keys_.resize(sources_.size());
    fetch_ = &fetch;
}

BatchImportRun::BatchImportRun(std::vector<std::string> sources, std::string clientFolder, Statuses statuses,
                               std::vector<Tax::PreparerRec> preparers, IBatchImportReturns& returns)
    : sources_(std::move(sources)),
      folder_(std::move(clientFolder)),
      statuses_(statuses),
      preparers_(std::move(preparers)),
      returns_(returns)
{
    // An empty folder stays empty; a slash added to it would point at the root.
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string CancelledText(const char* title, const std::vector<std::string>& sources, std::size_t from)
{
    if (from >= sources.size()) return {};
    std::string text = std::string(title) + "\r\n";
    for (std::size_t i = from; i < sources.size(); ++i) text += "    " + sources[i] + "\r\n";
    return text;
}

void BatchImportRun::Cancel()
{
    if (cancelled_) return;
    cancelled_ = true;
    // next_ is already past the source that Step took last, so only untouched sources are listed
    // as left.
    leftFrom_ = next_;
}

void BatchImportRun::Fail(const std::string& source)
{
    failed_.push_back(source);
}

void BatchImportRun::Step()
{
    if (Done()) return;
    // Moved on before any work, so every early return below still leaves the run at the next
    // source.
    const std::size_t at = next_++;
    const std::string& source = sources_[at];
    const int type = PriorYearReturnType(source);
    if (type == 0 || !returns_.IsTypeInstalled(type)) {
        returns_.Tell(WithText(kUnknownTypeText, FileNameOf(source), "2016"));
        Fail(source);
        return;
    }
    const std::string target = ImportTargetPath(folder_, source, type);
    if (target.empty()) {
        returns_.Tell(WithText(kBadNameText, FileNameOf(source)));
        Fail(source);
        return;
    }
    if (!returns_.IsOnline() && returns_.FileExists(target)) {
        switch (returns_.AskReplace(target)) {
        case IBatchImportReturns::Replace::Yes: break;
        // A declined replacement is neither an import nor a failure; it shows only in the
        // summary's total.
        case IBatchImportReturns::Replace::No: return;
        case IBatchImportReturns::Replace::Cancel:
            cancelled_ = true;
            // Uses `at`, not next_, so the source being asked about is itself listed as left.
            leftFrom_ = at;
            return;
        }
    }
    // An online return is read before a new return is made for it; its
    // copy goes once the import has read it.
    std::string from = source;
    if (fetch_ != nullptr) {
        from = fetch_->Fetch(keys_[at], source);
        if (from.empty()) {
            returns_.Tell(WithText(kFetchFailedText, source));
            Fail(source);
            return;
        }
    }
    // Without a fetch object `from` is the source itself, and there is nothing to release.
    const auto release = [&] {
        if (fetch_ != nullptr) fetch_->Release(from);
    };
    if (!returns_.NewReturn(type)) {
        release();
        returns_.Tell(kNewReturnFailedText);
        Fail(source);
        return;
    }
    // The import says itself why it failed; nothing is saved then.
    const bool imported = returns_.ImportPriorYear(from);
    release();
    if (!imported) {
        Fail(source);
        // Once NewReturn has succeeded, each way out of this method calls LeaveReturn.
        returns_.LeaveReturn();
        return;
    }
    // The preparer's name is read from the return, so this has to follow the import, and it
    // precedes the save so that the file includes the result.
    returns_.TransferPrepData(Tax::FindPreparerNamed(preparers_, returns_.PreparerNameInReturn()));
    returns_.SetStatuses(statuses_.returnStatus, statuses_.payStatus);
    if (!returns_.SaveNewClient(target)) {
        Fail(source);
        returns_.LeaveReturn();
        return;
    }
    ++imported_;
    targets_.push_back(target);
    returns_.LogActivity("Imported prior year return - " + source + " to " + FileNameOf(target));
    returns_.LeaveReturn();
}

// With five sources, three saved, one declined and one failed, the text opens with "3 of 5 returns
// were imported." and lists the failed one. Sources left by a cancel follow after a blank line.
std::string BatchImportRun::SummaryText() const
{
    const std::string left = cancelled_ ? CancelledText(kCancelledText, sources_, leftFrom_) : std::string();
    if (failed_.empty()) return !left.empty() ? left : imported_ > 0 && !cancelled_ ? kCompleteText : std::string();
    std::string text = std::to_string(imported_) + " of " + std::to_string(sources_.size()) +
                       " returns were imported. " + kFailedText + "\r\n";
    for (const std::string& source : failed_) text += "    " + source + "\r\n";
    if (!left.empty()) text += "\r\n" + left;
    return text;
}

}  // namespace ClientMgr
