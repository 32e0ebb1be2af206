// One entry of the navigation history: where the user was (a form copy, an
// interview question, the client manager, a report), the record that finds
// the place again, and how Back and Forward reopen it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interview/scripts/Question.h"
#include "modules/interface/FormRec.h"

struct InterviewHistoryEntry;

// What reopening an entry asks of the program (the application object).
class IHistoryTarget {
public:
    virtual ~IHistoryTarget() = default;
    // A form copy; `selection` is the extra value of a kind-64 entry (else 0,
    // and `hasSelection` false).
    virtual void OpenForm(const FormRec& formRec, bool hasSelection, std::int32_t selection) = 0;
    // An interview question with the view's navigation flags (0x10 | 0x02
    // going back, 0x10 | 0x04 going forward).
    virtual void NavigateInterview(const stQuestion& request, int flags) = 0;
    // The client manager, recording no new entry.
    virtual void ShowClientManager() = 0;
    // A report, recording no new entry.
    virtual void ShowReportView(std::uint8_t reportId) = 0;
};

class CHistory {
public:
    // Entry kinds.
    static constexpr int kFormCopy = 1;
    static constexpr int kQuestion = 2;
    static constexpr int kRestoredFormCopy = 4;
    static constexpr int kClientManager = 16;
    static constexpr int kReport = 32;
    static constexpr int kFormCopyWithFlags = 64;
    // The navigation flags of a question entry going back and forward.
    static constexpr int kBackFlags = 0x10 | 0x02;
    static constexpr int kForwardFlags = 0x10 | 0x04;

    CHistory() = default;
    // An entry with a title and the module it was recorded in (the report
    // id of a kind-32 entry).
    CHistory(int kind, std::string title, std::string moduleName = {}, std::uint8_t reportId = 0)
        : kind_(kind), value_(reportId), title_(std::move(title)), moduleName_(std::move(moduleName))
    {
    }
    // Entries that find their place again: a form copy (kinds 1, 4 and 64,
    // `selection` for 64) or a question request (kind 2).
    static CHistory ForFormCopy(int kind, const FormRec& formRec, std::int32_t selection = 0);
    static CHistory ForQuestion(const stQuestion& request);
    // The entry of the interview manager's history list (its caption as the
    // title).
    static CHistory FromInterviewEntry(const InterviewHistoryEntry& entry);

    // Copies carry their own record.
    CHistory(const CHistory& other);
    CHistory& operator=(const CHistory& other);
    CHistory(CHistory&&) noexcept = default;
    CHistory& operator=(CHistory&&) noexcept = default;
    virtual ~CHistory() = default;

    int GetFlag() const { return kind_; }
    std::uint8_t GetValue() const { return value_; }
    const std::string& GetTitle() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& GetSecondText() const { return secondText_; }
    // The report a kind-32 entry records.
    std::uint8_t GetReportId() const { return value_; }
    // The module the entry was recorded in; also left in `out`.
    std::string& GetModuleName(std::string& out) const
    {
        out = moduleName_;
        return out;
    }
    // The form copy of kinds 1, 4 and 64; null for the others.
    const FormRec* GetFormRec() const { return formRec_.get(); }
    std::int32_t GetSelection() const { return selection_; }
    // The request of a question entry; null for the others.
    const stQuestion* GetRequest() const { return request_.get(); }

    // Reopens the place; true for every kind, also those that do nothing.
    bool Reopen(bool forward, IHistoryTarget& target) const;

private:
    int kind_ = 0;
    std::uint8_t value_ = 0;
    std::string title_;
    std::string secondText_;
    std::string moduleName_;
    std::unique_ptr<FormRec> formRec_;
    std::int32_t selection_ = 0;
    std::unique_ptr<stQuestion> request_;
};
