#pragma once

#include "interview/qrml/TagParser.h"

namespace Quorin {

// The condition tokens of the mark-up ("<!IF…>", "<!ELSE>", "<!ENDIF>") as
// the driver sees them: at every '<' it first offers the token here (in live
// and dead stretches alike) and then asks whether the text at the cursor is
// live. The driver keeps one condition processor from one pass to the next
// (its open branches carry over) and re-binds it to each pass's cursor.
class ConditionProcessor {
public:
    explicit ConditionProcessor(const char** cursor) : tokenizer(cursor) {}
    virtual ~ConditionProcessor() = default;
    ConditionProcessor(const ConditionProcessor&) = delete;
    ConditionProcessor& operator=(const ConditionProcessor&) = delete;

    // True when a condition token stood at the cursor and has been consumed
    // (cursor behind it); false with the cursor unchanged otherwise.
    virtual bool ProcessToken() = 0;
    // Whether text at the current position reaches the output.
    virtual bool IsLive() const = 0;
    // Re-binds to the cursor variable of a later pass; the open branches stay.
    void SetCursor(const char** cursor) { tokenizer.Bind(cursor); }

protected:
    TagParser tokenizer;
};

}  // namespace Quorin
