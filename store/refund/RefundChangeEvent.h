#pragma once

#include <cstdint>

#include "foundation/strings/xstring.h"

// The kinds of refund-changing actions (stored as 32-bit integers).
enum RefundChangeType : std::int32_t {
    RefundChangeUnknown = 0,
    RefundChangeQnA = 1,
    RefundChangeEditForm = 2,
    RefundChangeAddRemoveForm = 3,
    RefundChangeAddState = 4,
    RefundChangeDonationAssistant = 5,
    RefundChangeStockAssistant = 6,
    RefundChangeW2Import = 7,
    RefundChangeK1Import = 8,
    RefundChangeUpdate = 9,
    RefundChangeStockImport = 10,
    RefundChangeInitialRefund = 11,
    RefundChangeRemoveState = 12,
};

// One refund-changing action as its caller describes it. An event with an
// empty description is never recorded.
struct RefundChangeEvent {
    std::int32_t type = RefundChangeUnknown;
    Tax::xstring description;
    // The form copy the action was about; empty and 0 when none.
    Tax::xstring formName;
    std::uint16_t formCopyID = 0;
    // Interview question of a Q&A action: script name, "_", question name.
    Tax::xstring sourceID;
};
