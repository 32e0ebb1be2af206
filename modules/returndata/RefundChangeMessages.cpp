#include "modules/returndata/RefundChangeMessages.h"

#include <cstdio>

namespace RefundChangeMessages {

namespace {

const char* const kCause =
    "\n\nThis is likely due to installing a Quorin update, but it could also be caused by opening the return in "
    "differing versions of Quorin.";

Tax::xstring BeforeAfter(const char* what, std::int64_t before, std::int64_t after)
{
    return Tax::xstring(what) + " before " + FormatAmount(before) + "\n" + what + " after " + FormatAmount(after);
}

}  // namespace

Tax::xstring FormatAmount(std::int64_t cents)
{
    // The magnitude is taken unsigned so the smallest amount has one too; the
    // sign is written separately because the dollars of -0.50 are 0.
    const bool negative = cents < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char text[40];
    std::snprintf(text, sizeof text, "$%s%llu.%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
    return text;
}

Tax::xstring MainAmountChanged(int returnType, const Tax::xstring& module, std::int64_t before, std::int64_t after)
{
    const bool scheduleK = returnType == 2 || returnType == 4;
    if (scheduleK)
        return "The Schedule K income for this " + module + " return has changed:\n\n" +
               BeforeAfter("Schedule K income", before, after) + kCause;
    return "The refund amount for this " + module + " return has changed:\n\n" + BeforeAfter("Refund", before, after) +
           kCause;
}

Tax::xstring PropAmountChanged(const Tax::xstring& label, const Tax::xstring& module, std::int64_t before,
                               std::int64_t after)
{
    return "The " + label + " refund amount for this " + module + " return has changed:\n\n" +
           BeforeAfter("Refund", before, after) + kCause;
}

Tax::xstring Prop2AmountChanged(const Tax::xstring& module, const Tax::xstring& label, std::int64_t before,
                                std::int64_t after)
{
    const char* subReturn = module == "NY" ? "NYC-202 (Spouse)" : "Detroit";
    return Tax::xstring("The ") + subReturn + " refund amount for this " + module + " " + label +
           " return has changed:\n\n" + BeforeAfter("Refund", before, after) + kCause;
}

}  // namespace RefundChangeMessages
