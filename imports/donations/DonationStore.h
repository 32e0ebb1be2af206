#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dates/TaxDate.h"

class CTaxModuleManager;

// The noncash donations of the open return as the donation assistant keeps
// them: one event per gift of property to one donee, each with the articles
// given. The return holds them as copies of the worksheet USW8283Wks.
//
// This header is the one contact between the donation-service import and
// the donations model: the import asks LoadDonations for the model, changes
// it through the members below and stores it. The worksheet model of this
// folder answers until the donation assistant installs its own.
namespace FairMarketValue {

class DonationException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

struct DonationItem {
    int itemId = 0;
    int goodQty = 0;
    int betterQty = 0;
    int otherQty = 0;
    std::int64_t otherValue = 0;  // cents
    std::string otherDesc;        // at most 50 characters
    int imported = 0;             // 1: brought in by an import, 0: typed

    friend bool operator==(const DonationItem&, const DonationItem&) = default;
};

class DonationEvent {
public:
    static constexpr int kMaxItems = 1000;

    std::string doneeName;     // 35 characters
    std::string doneeAddress;  // 35
    std::string doneeCity;     // 22
    int doneeState = -1;       // position in the worksheet's state list, -1 for none
    int doneeForeignCountry = -1;
    std::string doneeZip;      // 5
    std::string description;   // 50
    TaxDate dateGave;
    TaxDate dateAcquired;
    std::string howAcquired;   // 25
    std::int64_t donorsCost = 0;       // cents
    std::int64_t fairMarketValue = 0;  // cents
    std::int64_t calculatedValue = 0;  // cents
    std::string determinationMethod;   // 20
    int charityId = 0;
    // The flag bit of an event an import brought in.
    static constexpr int kImportedFlag = 0x10000;

    int version = 8;
    int flag = 0;

    int getItemCount() const { return static_cast<int>(items.size()); }
    // Throws DonationException outside 0 .. getItemCount() - 1.
    const DonationItem& getItem(int index) const;
    DonationItem& getItem(int index);
    // Nothing outside the range.
    void removeItem(int index);
    // A copy of the item; false (nothing added) once kMaxItems are held.
    bool addItem(const DonationItem& item);

private:
    std::vector<DonationItem> items;
};

class Donations {
public:
    virtual ~Donations() = default;

    virtual int getEventCount() const = 0;
    // Throws DonationException outside 0 .. getEventCount() - 1.
    virtual DonationEvent& getEvent(int index) = 0;
    // Nothing outside the range.
    virtual void removeEvent(int index) = 0;
    // A copy of the event, only while the events are fewer than the
    // worksheet's copies can be; false when refused.
    virtual bool addEvent(const DonationEvent& event) = 0;
    // Writes the events back into the return; false when the return has no
    // room for them (nothing is then half written).
    virtual bool store() = 0;
};

// Makes the donations model of a return, loaded from it.
using DonationsFactory = std::function<std::unique_ptr<Donations>(CTaxModuleManager* host)>;

// The return's donations, loaded: from the installed factory, else from the
// worksheet model. Null without a federal module or worksheet.
std::unique_ptr<Donations> LoadDonations(CTaxModuleManager* host);
// Installs the model's factory (empty: the worksheet model again); answers
// the one it replaces.
DonationsFactory SetDonationsFactory(DonationsFactory factory);

}  // namespace FairMarketValue
