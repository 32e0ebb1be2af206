#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/strings/xstring.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundChangeRecord.h"

class IRefundSource;

// The refund (or balance-due) history of the open return, owned by the
// module host and fed by everything that changes values. It is kept in the
// return store under "REFUNDCHANGE_EVENTS_LIST" as one little-endian binary
// blob: the refunds by module, then the records, oldest first.
class RefundSnapshot {
public:
    static constexpr const char* kEventsKey = "REFUNDCHANGE_EVENTS_LIST";
    static constexpr std::size_t kMaxRecords = 100;

    // Remembers the source and loads the saved history of its store.
    explicit RefundSnapshot(IRefundSource* source);
    RefundSnapshot(const RefundSnapshot&) = delete;
    RefundSnapshot& operator=(const RefundSnapshot&) = delete;
    virtual ~RefundSnapshot();

    // Reads the saved history and records how the refunds moved since it was
    // saved (kind 9), or, without a saved history, every refund (kind 11).
    // True when a saved history was read.
    bool Load();
    // Writes the blob into the store and, when the store took it, marks the
    // return modified; 0 in every case.
    int Save();
    // Empties the refunds and the history and deletes the saved history:
    // the deletion's result, 1 when there was nothing to delete.
    int Clear();

    // An event of the kind with no form.
    static RefundChangeEvent MakeChange(std::int32_t type, const Tax::xstring& description);
    // An event about one form copy (by form name and copy number), so that
    // changes to different copies are kept apart.
    static RefundChangeEvent MakeFormChange(std::int32_t type, const Tax::xstring& description,
                                            const Tax::xstring& formName, std::uint16_t copyNumber);

    // The event of an interview answer: kind 1, source "script_question",
    // described as "Q&A: " + module title + " -> " + the question's
    // sub-navigation in title case + " -> " (unless empty or "NONE") + the
    // text of its <qr-title>, trimmed.
    static RefundChangeEvent MakeQuestionChange(const std::string& scriptName, const std::string& questionName,
                                                const std::string& moduleTitle, const std::string& subNav,
                                                const std::string& questionText);

    // Measures every module's refund against the last one seen and records
    // the difference: merged into the last record when the action continues
    // it, else appended; the newest 100 are kept and the blob is saved.
    // Nothing happens for an event without description or when no refund
    // moved. 0 in every case.
    int RecordChange(const RefundChangeEvent& event);

    const std::vector<RefundChangeRecord>& GetHistory() const { return history_; }
    // The refunds as last seen.
    const std::map<std::string, std::int64_t>& GetRefunds() const { return refunds_; }
    std::map<std::string, std::int64_t> GetModuleRefunds() const;

    // The blob form, exposed for tests and the report pages.
    std::vector<unsigned char> Serialize() const;
    // Reads a blob; false (and nothing changed) when it is cut short.
    bool Deserialize(const unsigned char* bytes, std::size_t size);

private:
    IRefundSource* source_;
    std::map<std::string, std::int64_t> refunds_;
    std::vector<RefundChangeRecord> history_;
};

// Display text of a kind; empty for an unknown kind.
const char* RefundChangeTypeName(std::int32_t type);
