/*
 * Decides whether a change to a field would overwrite a value that came from the donation
 * assistant. DonationValueCheck first rules out other products, modules, forms and fields, and
 * only then loads the donations and looks for an event on the same copy with the same value. Both
 * amounts pass through DonationWholeDollars, so they are compared in whole dollars.
 */
#include "forms/donationcheck/DonationValueCheck.h"

#include <cmath>
#include <memory>

#include "foundation/strings/StrHelpers.h"
#include "modules/donations/Donations.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace Forms {

const char* const kDonationOverwriteQuestion =
    "If you have entered this value using Dudivozi Rodizozid and you change it here, this will overwrite the "
    "Dudivozi Rodizozid value. Are you sure you want to modify this value?";

std::int64_t DonationWholeDollars(std::int64_t cents)
{
    // Adding a half before floor sends halves upward for either sign: 250 cents give 3 and -250
    // give -2.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(cents) / 100.0 + 0.5));
}

bool DonationValueCheck(CTaxModuleManager& host, ICalcField& field)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcForm* copy = field.GetForm();
    // The copy must belong to the federal module's own form manager, because the ids looked up
    // below have meaning only there.
    if (product == nullptr || !product->is1040() || forms == nullptr || copy == nullptr ||
        copy->GetFormManager() != forms || forms->GetNamedInt("DonationAssistant") == 0)
        return false;
    // An id of 0 means the worksheet is not known, and must not be matched against the copy's id.
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    if (worksheet == 0 || copy->GetFormId() != worksheet ||
        field.GetFieldId() != forms->GetFieldId(worksheet, "FMV", 0))
        return false;
    // The events are references into this object, so it has to live until the loop ends.
    const std::unique_ptr<FairMarketValue::Donations> donations = FairMarketValue::LoadDonations(&host);
    if (!donations)
        return false;
    const std::int64_t value = DonationWholeDollars(field.GetAmount());
    for (int i = 0; i < donations->getEventCount(); ++i) {
        const FairMarketValue::DonationEvent& event = donations->getEvent(i);
        // The worksheet's value is read back into the event: the assistant's
        // own is the total of its articles it keeps.
        if (event.getItemCount() > 0 && event.copyId == copy->GetCopyNumber() &&
            DonationWholeDollars(event.calculatedValue) == value)
            return true;
    }
    return false;
}

}  // namespace Forms
