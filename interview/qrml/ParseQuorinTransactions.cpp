/*
 * Expands the e-file module loops and per-module texts of a page by moving a cursor shared with
 * the rest of the pass. An opening tag resets the record's module iterator and looks for a first
 * qualifying module; its end tag looks for the next and sends the cursor back to the body. In
 * between, the text tags write about whichever module the record stands on. The program-wide
 * submission record and a count of stored bookmarks are also kept here.
 */
#include "interview/qrml/ParseQuorinTransactions.h"

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/SubmissionRecord.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Quorin {

namespace {

ISubmissionRecord* programSubmission = nullptr;

constexpr int kMaxBookmarks = 20;
constexpr std::int32_t kBookmarkRecordSize = 296;

}  // namespace

ISubmissionRecord* ProgramSubmission()
{
    return programSubmission;
}

ISubmissionRecord* SetProgramSubmission(ISubmissionRecord* record)
{
    // The caller gets the earlier record back and can reinstall it later; nothing here deletes
    // either one.
    ISubmissionRecord* previous = programSubmission;
    programSubmission = record;
    return previous;
}

int StoredBookmarkCount(CTaxModuleManager* host)
{
    Tax::DesktopDataManager* store = host != nullptr ? host->GetDataManager() : nullptr;
    if (store == nullptr)
        return 0;
    int count = 0;
    for (int slot = 1; slot <= kMaxBookmarks; ++slot) {
        // A slot counts only when its size matches exactly, and gaps do not end the search: BM_1
        // and BM_3 at 296 bytes with BM_2 absent give 2.
        if (store->GetDataSize(Tax::xstring(("BM_" + std::to_string(slot)).c_str())) == kBookmarkRecordSize)
            ++count;
    }
    return count;
}

ParseQuorinTransactions::ParseQuorinTransactions(const char** cursor, CTaxModuleManager* modules,
                                                 FilterOutputBuffer& out, ISubmissionRecord* submission)
    : TransactionProcessor(cursor), moduleManager(modules), transactions(submission), output(out)
{
}

void ParseQuorinTransactions::Emit(std::string_view text)
{
    // Tags in a stretch that is not live are still skipped and their loops still run; only the
    // writing stops here.
    if (live)
        output.Append(text);
}

bool ParseQuorinTransactions::NextQualifying(bool errorsOnly)
{
    if (transactions == nullptr)
        return false;
    for (;;) {
        ISubmissionModule* module = transactions->NextModule(0);
        if (module == nullptr)
            return false;
        if (module->IsIncluded() && (!errorsOnly || !module->GetErrorText().empty()))
            return true;
    }
}

bool ParseQuorinTransactions::OpenLoop(bool errorsOnly, std::string_view endTag)
{
    // The tag must be passed before the cursor is saved. Going back to the tag itself would open
    // the loop again and reset the iterator.
    parser.SkipTag(false);
    if (transactions != nullptr)
        transactions->ResetModuleIterator();
    if (NextQualifying(errorsOnly)) {
        loopStart = parser.GetCursor();
    } else {
        loopStart = nullptr;
        parser.FindText(endTag, true);
    }
    return true;
}

bool ParseQuorinTransactions::CloseLoop(bool errorsOnly)
{
    // A stray end tag (no loop open) is skipped and leaves the module cursor
    // where it stands: there is no body to go back to.
    if (loopStart != nullptr && NextQualifying(errorsOnly)) {
        // The end tag is not skipped on this path, so it is met again after the repeated body and
        // decides on the next round.
        parser.MoveTo(loopStart);
        return true;
    }
    loopStart = nullptr;
    parser.SkipTag(false);
    return true;
}

bool ParseQuorinTransactions::ModuleName()
{
    parser.SkipTag(false);
    ISubmissionModule* module = transactions != nullptr ? transactions->GetCurrentModule() : nullptr;
    if (module != nullptr)
        Emit(Tax::HtmlEscape(module->GetDisplayName(true)));
    return true;
}

bool ParseQuorinTransactions::ModuleErrorText()
{
    parser.SkipTag(false);
    ISubmissionModule* module = transactions != nullptr ? transactions->GetCurrentModule() : nullptr;
    if (module != nullptr)
        Emit(ErrorTextMarkup(module->GetErrorText()));
    return true;
}

std::string ErrorTextMarkup(const std::string& text)
{
    // The texts come from the e-file services too: all is escaped, and only
    // the interview's line break, which the program's own texts carry, is
    // given back as mark-up.
    std::string escaped = Tax::HtmlEscape(text);
    // The search text goes through the same escaping as the message, so the two match.
    StrReplaceAll(escaped, Tax::HtmlEscape("<qr-break></qr-break>"), "<qr-break></qr-break>");
    return escaped;
}

bool ParseQuorinTransactions::ModuleEfStatusLink()
{
    parser.SkipTag(false);
    ISubmissionModule* module = transactions != nullptr ? transactions->GetCurrentModule() : nullptr;
    // The link is the program's own element; its text was escaped where it was made.
    if (module != nullptr)
        Emit(module->GetStatusLink());
    return true;
}

}  // namespace Quorin
