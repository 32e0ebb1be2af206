// The donation assistant's exchange with its page: the hidden data frame the
// program writes before the dialog opens (the worksheet's donee lists, the
// events with their items, the imported cash gifts, the empty form the page
// fills and the script that starts the page), and the reading of what the
// page posts back into a fresh donations model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/donations/Donations.h"

class CTaxModule;

namespace DonationPages {

// The page set's limits, as its script enforces them too: a post never
// brings more events or more items to one event than these.
inline constexpr int kMaxPostedEvents = 45;
inline constexpr int kMaxPostedItems = 1000;

// The file the data frame is written as; the index page's iframe loads it.
inline constexpr const char* kDataFrameName = "dataFrame.htm";
inline constexpr const char* kTaxYear = "2016";

// Each writer appends to `out`; the caller ends each with a line end.
void DonationPageHead(std::string& out);
// The worksheet's state and foreign-country lists ("stateCount",
// "stateTxt<i>", "stateVal<i>", "foreign..."), nothing without a federal
// module or worksheet. With no worksheet copy one is added for the reading
// and deleted after it.
void DonationListInputs(std::string& out, CTaxModule* federal);
// "eventCount", every event's fields and items, "cashCount" and the cash rows.
void DonationEventInputs(std::string& out, FairMarketValue::Donations& donations);
void DonationPostForm(std::string& out);
void DonationPageScript(std::string& out, int desktop, int confidence);

// The whole data frame, the five writers in order with a line end after each.
std::string DataFrame(CTaxModule* federal, FairMarketValue::Donations& donations);

// "1234.05": whole dollars, a point, two cent digits ("-0.05" below zero).
std::string CentsText(std::int64_t cents);

// What the page posted.
struct DonationPost {
    // False when the post had no "eventCount": it says nothing about the
    // events, so the caller stores nothing (storing would delete them all).
    bool hasEvents = false;
    // "opcode": 2 store, 3 store and close; 0 when missing or not a number.
    int opcode = 0;
    // The events of "eventCount" (at most kMaxPostedEvents), each with its
    // "itemCount_<e>" items (at most kMaxPostedItems); a field the post
    // lacks keeps the new event's or item's value.
    std::vector<FairMarketValue::DonationEvent> events;
    // The pieces of every event posted, saturating at the 32-bit maximum.
    std::uint32_t pieces = 0;
};

// Reads the posted fields: a query text (after a "?" when there is one),
// names and values form-encoded; a later field overwrites an earlier one.
DonationPost ReadDonationPost(std::string_view text);

// The post read into the model: its events added while the worksheet takes
// more copies, its pieces (those of events left out too) the return's
// donated items count. Does nothing to the model without "eventCount".
DonationPost ParseDonationPost(std::string_view text, FairMarketValue::Donations& donations);

}  // namespace DonationPages
