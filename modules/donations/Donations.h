#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dates/TaxDate.h"

class CTaxModuleManager;
class IFormManager;

// The noncash donations of the open individual return as the donation
// assistant edits them: one event per gift of property to one donee, each
// held on one copy of the worksheet USW8283Wks, with the articles given at
// it kept in the return's donation blob ("FV"); and the imported cash gifts,
// the line-item details of Schedule A's cash line. A model lives for one
// operation and reads the return anew: the assistant fills its page from one
// and stores a post through another, the donation-service import loads,
// edits and stores one.
namespace FairMarketValue {

// Every error of the model; the code is always kCode.
class DonationException : public std::runtime_error {
public:
    static constexpr std::int32_t kCode = 3;

    explicit DonationException(const std::string& message, std::int32_t errorCode = kCode)
        : std::runtime_error(message), code(errorCode)
    {
    }
    std::int32_t getCode() const { return code; }

private:
    std::int32_t code;
};

// One donated article; a new one is all zeros and empty.
struct DonationItem {
    static constexpr std::size_t kDescCapacity = 51;  // 50 characters

    // The path of the article in the assistant page's valuation catalogue,
    // one category id per level; -1 for a level a custom article does not use.
    std::int32_t c1Id = 0;
    std::int32_t c2Id = 0;
    std::int32_t c3Id = 0;
    std::int32_t c4Id = 0;
    std::int32_t c5Id = 0;
    std::int32_t c6Id = 0;
    // The donation service's valuation id of an imported article; -1 for
    // one chosen in the page.
    std::int32_t itemId = 0;
    std::uint32_t goodQty = 0;    // pieces valued as in good condition
    std::uint32_t betterQty = 0;  // pieces valued as in better condition
    std::uint32_t otherQty = 0;   // pieces valued at otherValue
    std::int64_t otherValue = 0;  // own value of one piece, cents
    std::string otherDesc;        // a custom article's description
    std::int32_t imported = 0;    // 1: brought in by the donation-service import

    friend bool operator==(const DonationItem&, const DonationItem&) = default;
};

// One gift of property to one donee. The texts are cut to their capacity
// less one when they reach the worksheet or the blob.
class DonationEvent {
public:
    static constexpr int kMaxItems = 1000;
    static constexpr std::size_t kNameCapacity = 36;
    static constexpr std::size_t kAddressCapacity = 36;
    static constexpr std::size_t kCityCapacity = 23;
    static constexpr std::size_t kZipCapacity = 6;
    static constexpr std::size_t kDescriptionCapacity = 51;
    static constexpr std::size_t kHowAcquiredCapacity = 26;
    static constexpr std::size_t kMethodCapacity = 21;

    std::string doneeName;         // worksheet "Name"
    std::string doneeAddress;      // "Address"
    std::string doneeCity;         // "City"
    std::int32_t doneeState = -1;  // entry of the "St" list, -1 for none
    std::int32_t doneeForeignCountry = -1;  // entry of the "ForeignCountry" list
    std::string doneeZip;                   // "Zip"
    std::string description;                // "Description"
    TaxDate dateGave;                       // "Dategave"
    TaxDate dateAcquired;                   // "DateAcq"
    std::string howAcquired;                // "How"
    std::int64_t donorsCost = 0;            // "Basis", cents
    std::int64_t fairMarketValue = 0;       // "FMV", cents, stored in whole dollars
    std::string determinationMethod;        // "Meth"
    // The total of the articles as the assistant page computed it, cents.
    std::int64_t calculatedValue = 0;
    // The event's flag word, carried through the blob; the donation-service
    // import marks the events it brings with kImportedFlag, 0 otherwise.
    static constexpr std::int32_t kImportedFlag = 0x10000;
    std::int32_t flag = 0;
    // The copy number of the event's worksheet copy; 0 while it has none.
    std::uint16_t copyId = 0;
    // The donation service's charity, as its import read it (not stored).
    std::int32_t charityId = 0;

    int getItemCount() const { return static_cast<int>(items.size()); }
    // Throws DonationException outside 0 .. getItemCount() - 1.
    const DonationItem& getItem(int index) const;
    DonationItem& getItem(int index);
    // A copy of the item while fewer than kMaxItems are held, else nothing.
    void addItem(const DonationItem& item);
    // Nothing outside the range.
    void removeItem(int index);
    // The whole list at once, as a post of the assistant page sends it; not
    // held to kMaxItems (the post's reader bounds it).
    void setItems(std::vector<DonationItem> list) { items = std::move(list); }
    const std::vector<DonationItem>& getItems() const { return items; }

private:
    std::vector<DonationItem> items;
};

// One imported cash gift: a row of the line-item details of Schedule A's
// cash contributions.
struct CashDonationEntry {
    static constexpr std::size_t kDescriptionCapacity = 128;

    TaxDate date;
    std::string description;
    std::int64_t amount = 0;  // cents
    std::int32_t imported = 0;  // nonzero: brought in by the donation-service import
};

class DonationsImpl;

class Donations {
public:
    // Finds the federal module and the worksheet; with load set, reads the
    // return's events and cash gifts. Throws DonationException.
    Donations(CTaxModuleManager* host, bool load);
    virtual ~Donations();
    Donations(const Donations&) = delete;
    Donations& operator=(const Donations&) = delete;

    int getEventCount() const;
    // The event itself, for changes in place; throws DonationException
    // outside 0 .. getEventCount() - 1.
    DonationEvent& getEvent(int index);
    // A copy, while the events are fewer than the worksheet's copies can be
    // (no limit when the worksheet names none); else nothing.
    void addEvent(const DonationEvent& event);
    // Nothing outside the range.
    void removeEvent(int index);

    int getCashCount() const;
    // Throws std::out_of_range when there is no such cash row.
    CashDonationEntry getCashData(int index) const;

    // Writes the events into their worksheet copies (adding copies for new
    // events and deleting those no event names), ticks Schedule A's print
    // box, writes the blob and records the refund change. Every write is
    // worked out before the first is made, so a DonationException leaves
    // the return as it was.
    void store();

    // The count of donated articles the assistant page reports, kept in the
    // return under "DONATED_ITEMS_COUNT".
    void setDonatedItemsCount(std::uint32_t count);

private:
    std::unique_ptr<DonationsImpl> impl;
};

// The return's model, loaded; null (and logged) when the return has no
// federal module or no donation worksheet.
std::unique_ptr<Donations> LoadDonations(CTaxModuleManager* host);

// The donation blob of the return (key "FV"): version 8 is written, 5 to 8
// are read. Counts are held to the bytes left, so a damaged blob yields the
// events that fit, never an allocation its counts ask for.
namespace DonationBlob {
constexpr std::uint32_t kVersion = 8;
constexpr std::uint32_t kOldestVersion = 5;

std::vector<unsigned char> Encode(const std::vector<DonationEvent>& events);
// With a form manager, only events whose worksheet copy exists are kept.
std::vector<DonationEvent> Decode(std::span<const unsigned char> bytes, IFormManager* forms = nullptr,
                                  std::uint16_t worksheetId = 0);
}  // namespace DonationBlob

}  // namespace FairMarketValue
