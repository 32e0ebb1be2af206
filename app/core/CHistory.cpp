/*
 * Builds history entries that own a copy of the record needed to find a place again, and reopens
 * them through an IHistoryTarget. The kind decides which record is filled and which target call
 * Reopen makes.
 */
#include "app/core/CHistory.h"

#include "interview/scripts/InterviewManager.h"

CHistory CHistory::ForFormCopy(int kind, const FormRec& formRec, std::int32_t selection)
{
    CHistory entry;
    entry.kind_ = kind;
    entry.formRec_ = std::make_unique<FormRec>(formRec);
    entry.selection_ = kind == kFormCopyWithFlags ? selection : 0;
    return entry;
}

CHistory CHistory::ForQuestion(const stQuestion& request)
{
    CHistory entry;
    entry.kind_ = kQuestion;
    entry.title_ = request.FullName();
    entry.request_ = std::make_unique<stQuestion>(request);
    return entry;
}

CHistory CHistory::FromInterviewEntry(const InterviewHistoryEntry& entry)
{
    CHistory result;
    // A question entry without its question falls to the last branch: it keeps kind 2 but has no
    // request, so reopening it does nothing.
    if (entry.kind == kQuestion && entry.question) {
        result = ForQuestion(*entry.question);
    } else if (entry.kind == kFormCopy || entry.kind == kFormCopyWithFlags || entry.kind == kRestoredFormCopy) {
        result = ForFormCopy(entry.kind, entry.formRec, entry.flags);
    } else {
        result.kind_ = entry.kind;
        result.value_ = entry.value;
    }
    // Set after the branches, since ForQuestion has put the question's full name in the title and
    // the caption must replace it.
    result.title_ = entry.caption;
    result.moduleName_ = entry.moduleName;
    return result;
}

CHistory::CHistory(const CHistory& other)
    : kind_(other.kind_), value_(other.value_), title_(other.title_), secondText_(other.secondText_),
      moduleName_(other.moduleName_),
      formRec_(other.formRec_ ? std::make_unique<FormRec>(*other.formRec_) : nullptr), selection_(other.selection_),
      request_(other.request_ ? std::make_unique<stQuestion>(*other.request_) : nullptr)
{
}

CHistory& CHistory::operator=(const CHistory& other)
{
    if (this != &other) {
        // The records are copied before this entry changes, so a failed allocation leaves it as it
        // was; the move then only hands over pointers and strings.
        CHistory copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool CHistory::Reopen(bool forward, IHistoryTarget& target) const
{
    // The null checks matter because the public constructor can set a kind without any record.
    switch (kind_) {
    case kFormCopy:
        if (formRec_) target.OpenForm(*formRec_, false, 0);
        break;
    case kFormCopyWithFlags:
        if (formRec_) target.OpenForm(*formRec_, true, selection_);
        break;
    case kQuestion:
        if (request_) target.NavigateInterview(*request_, forward ? kForwardFlags : kBackFlags);
        break;
    case kClientManager:
        target.ShowClientManager();
        break;
    case kReport:
        target.ShowReportView(value_);
        break;
    default:
        // A form copy restored from a saved history finds nothing to open.
        break;
    }
    return true;
}
