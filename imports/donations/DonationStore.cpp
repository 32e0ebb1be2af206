/*
 * Keeps the noncash donations of a return in memory as events and writes them back to the copies
 * of the worksheet USW8283Wks. LoadDonations answers the model of the installed factory or,
 * without one, builds the worksheet model, whose constructor reads each copy into an event.
 * Callers then change the events by index, and the return itself stays as it was until store()
 * checks the items, deletes, adds and rewrites copies. The factory is one static object shared by
 * LoadDonations and SetDonationsFactory, so installing one affects later loads and not models
 * already made.
 */
#include "imports/donations/DonationStore.h"

#include <algorithm>
#include <utility>

#include "foundation/log/ILogger.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace FairMarketValue {

const DonationItem& DonationEvent::getItem(int index) const
{
    // The test is made on the signed index, before the cast: -1 cast to size_t would become a huge
    // position.
    if (index < 0 || index >= getItemCount())
        throw DonationException("The index for the DonationItem was out of range");
    return items[static_cast<std::size_t>(index)];
}

DonationItem& DonationEvent::getItem(int index)
{
    // as_const picks the const overload, which holds the range check; without it this method would
    // call itself without end. Casting the const away again is allowed because this object is not
    // const here.
    return const_cast<DonationItem&>(std::as_const(*this).getItem(index));
}

void DonationEvent::removeItem(int index)
{
    // Items behind the removed one move down by one, so a caller that removes several in a loop
    // must count downwards or stay on the same index.
    if (index >= 0 && index < getItemCount())
        items.erase(items.begin() + index);
}

bool DonationEvent::addItem(const DonationItem& item)
{
    // With 999 items held one more is taken, with 1000 it is refused. How many rows the worksheet
    // has is a separate and possibly lower limit, which store() checks.
    if (getItemCount() >= kMaxItems)
        return false;
    items.push_back(item);
    return true;
}

namespace {

void LogLine(const std::string& text) { Tax::Log(2, text.c_str()); }

constexpr const char* kWorksheet = "USW8283Wks";

// The donations kept as USW8283Wks copies, one copy per event: the event's
// fields on the copy, its items one per row. An event remembers the copy it
// came from, so storing rewrites that copy, deletes the copies of removed
// events and adds copies for new ones.
class WorksheetDonations : public Donations {
public:
    WorksheetDonations(IFormManager& manager, std::uint16_t worksheetId) : forms(manager), formId(worksheetId)
    {
        // A maximum of 0 means no limit, see addEvent.
        maxCopies = forms.GetMaxCopies(formId);
        itemRows = 0;
        // The rows are counted by asking for the ItemID field of row 0, 1, 2 and so on until the
        // worksheet has none. This must come before the loading below, because Load reads exactly
        // itemRows rows. The bound keeps the cast from wrapping back to row 0, which would make
        // the loop endless.
        while (itemRows < 0xFFFF && forms.GetFieldId(formId, "ItemID", static_cast<std::uint16_t>(itemRows)) != 0)
            ++itemRows;
        // Positions count from 1.
        for (std::int32_t i = 1; i <= forms.GetCopyCount(formId); ++i)
            if (ICalcForm* copy = forms.GetFormCopyAt(formId, i))
                events.push_back({Load(*copy), copy->GetCopyNumber()});
    }

    int getEventCount() const override { return static_cast<int>(events.size()); }

    // The reference points into the events vector: adding or removing an event can move the
    // entries, so fetch it again afterwards.
    DonationEvent& getEvent(int index) override
    {
        if (index < 0 || index >= getEventCount())
            throw DonationException("The index for the DonationEvent was out of range");
        return events[static_cast<std::size_t>(index)].event;
    }

    void removeEvent(int index) override
    {
        if (index < 0 || index >= getEventCount())
            return;
        // Only an event that already has a copy leaves something to delete in the return. One
        // added and removed before a store() has number 0 and simply disappears.
        if (const std::uint16_t copy = events[static_cast<std::size_t>(index)].copyNumber; copy != 0)
            removedCopies.push_back(copy);
        events.erase(events.begin() + index);
    }

    bool addEvent(const DonationEvent& event) override
    {
        if (maxCopies > 0 && getEventCount() >= maxCopies)
            return false;
        // The number 0 tells store() that this event needs a new copy.
        events.push_back({event, 0});
        return true;
    }

    bool store() override
    {
        // Nothing is written unless every event's items fit its rows.
        for (const Entry& entry : events) {
            // All events are checked before the first deletion, so an event with too many items is
            // refused while the return is still untouched.
            if (entry.event.getItemCount() > itemRows) {
                LogLine("WorksheetDonations::store an event has " + std::to_string(entry.event.getItemCount()) +
                                " items; the worksheet holds " + std::to_string(itemRows));
                return false;
            }
        }
        // Deletions come before additions so that the copies stay within the maximum. With a
        // maximum of 10, ten events loaded, one removed and one added, adding first would need an
        // eleventh copy.
        for (const std::uint16_t number : removedCopies)
            if (ICalcForm* copy = forms.GetFormCopy(formId, number))
                forms.DeleteFormCopy(copy, 0);
        // A second store() must not look for these numbers again.
        removedCopies.clear();
        for (Entry& entry : events) {
            // The copy is looked up by its number and no pointer is kept between calls. If it has
            // gone in the meantime, the event gets a new copy instead.
            ICalcForm* copy = entry.copyNumber != 0 ? forms.GetFormCopy(formId, entry.copyNumber) : nullptr;
            if (copy == nullptr) {
                copy = forms.AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
                if (copy == nullptr)
                    return false;
                // Remembered so that the next store() rewrites this copy rather than adding
                // another one.
                entry.copyNumber = copy->GetCopyNumber();
            }
            Store(*copy, entry.event);
        }
        return true;
    }

private:
    struct Entry {
        DonationEvent event;
        std::uint16_t copyNumber = 0;  // 0: not yet on a copy
    };

    // The field of that name and row on the copy; null when the worksheet lacks it.
    ICalcField* At(ICalcForm& copy, const char* name, std::uint16_t row = 0) const
    {
        const std::uint16_t id = forms.GetFieldId(formId, name, row);
        return id != 0 ? copy.GetField(id) : nullptr;
    }
    std::string Text(ICalcForm& copy, const char* name, std::uint16_t row = 0) const
    {
        ICalcField* field = At(copy, name, row);
        if (field == nullptr || field->HasValue() == 0)
            return {};
        // The longest text an event keeps is 50 characters, so this leaves ample room.
        char text[256] = {};
        field->GetText(text, sizeof text);
        return text;
    }
    // Zero stands for an unset field as well as for an entered zero; PutAmount relies on the same
    // reading.
    std::int64_t Amount(ICalcForm& copy, const char* name, std::uint16_t row = 0) const
    {
        ICalcField* field = At(copy, name, row);
        return field != nullptr && field->HasValue() != 0 ? field->GetAmount() : 0;
    }
    int Int(ICalcForm& copy, const char* name, std::uint16_t row = 0) const
    {
        ICalcField* field = At(copy, name, row);
        return field != nullptr && field->HasValue() != 0 ? field->GetInt() : 0;
    }
    // None is -1 and not 0, since 0 is a valid position in the list.
    int ListIndex(ICalcForm& copy, const char* name) const
    {
        ICalcField* field = At(copy, name);
        return field != nullptr && field->HasValue() != 0 ? field->GetListIndex() : -1;
    }

    DonationEvent Load(ICalcForm& copy) const
    {
        DonationEvent event;
        event.doneeName = Text(copy, "DoneeName");
        event.doneeAddress = Text(copy, "DoneeAddress");
        event.doneeCity = Text(copy, "DoneeCity");
        event.doneeState = ListIndex(copy, "St");
        event.doneeForeignCountry = ListIndex(copy, "ForeignCountry");
        event.doneeZip = Text(copy, "Zip");
        event.description = Text(copy, "Description");
        if (ICalcField* date = At(copy, "DateGave"); date != nullptr && date->HasValue() != 0)
            event.dateGave = TaxDate(date->GetDate());
        if (ICalcField* date = At(copy, "DateAcquired"); date != nullptr && date->HasValue() != 0)
            event.dateAcquired = TaxDate(date->GetDate());
        event.howAcquired = Text(copy, "HowAcquired");
        event.donorsCost = Amount(copy, "DonorsCost");
        event.fairMarketValue = Amount(copy, "FMV");
        event.calculatedValue = Amount(copy, "CalculatedValue");
        event.determinationMethod = Text(copy, "DeterminationMethod");
        event.charityId = Int(copy, "CharityID");
        // Int() would turn an unset field into 0; the event has to keep its initial version 8 in
        // that case.
        if (ICalcField* version = At(copy, "EventVersion"); version != nullptr && version->HasValue() != 0)
            event.version = version->GetInt();
        event.flag = Int(copy, "EventFlags");
        for (int row = 0; row < itemRows; ++row) {
            const auto r = static_cast<std::uint16_t>(row);
            DonationItem item;
            item.itemId = Int(copy, "ItemID", r);
            item.goodQty = Int(copy, "GoodQty", r);
            item.betterQty = Int(copy, "BetterQty", r);
            item.otherQty = Int(copy, "OtherQty", r);
            item.otherValue = Amount(copy, "OtherValue", r);
            item.otherDesc = Text(copy, "OtherDesc", r);
            ICalcField* imported = At(copy, "ItemImported", r);
            // Any nonzero mark is read as 1, so that items compare equal whatever number the field
            // holds.
            item.imported = imported != nullptr && imported->GetInt() != 0 ? 1 : 0;
            // Empty rows are dropped and the items close up: articles in rows 0 and 2 become items
            // 0 and 1, and the next store() writes them to rows 0 and 1 and clears row 2.
            if (item != DonationItem{})
                event.addItem(item);
        }
        return event;
    }

    // Writes a value as a user entry when it differs from what the field
    // holds; an empty value clears the field.
    template <class Write>
    void Put(ICalcForm& copy, const char* name, std::uint16_t row, bool empty, bool same, Write write) const
    {
        ICalcField* field = At(copy, name, row);
        // An unchanged field is left without any write, so a value the user did not enter is not
        // turned into a user entry merely by loading and storing.
        if (field == nullptr || same)
            return;
        if (empty) {
            if (field->HasValue() == 0)
                return;
            field->SetText("");
        } else {
            write(*field);
        }
        // A cleared field loses its user entry mark, a written one gets it. Value and marks are
        // set before Commit().
        field->SetFlags(CalcModule::FieldFlag::UserEntry, empty ? 0 : 1);
        copy.SetFlags(CalcModule::CopyFlag::Changed, 1);
        field->Commit();
    }
    void PutText(ICalcForm& copy, const char* name, const std::string& value, std::uint16_t row = 0) const
    {
        Put(copy, name, row, value.empty(), Text(copy, name, row) == value,
            [&](ICalcField& f) { f.SetText(value.c_str()); });
    }
    void PutAmount(ICalcForm& copy, const char* name, std::int64_t value, std::uint16_t row = 0) const
    {
        ICalcField* field = At(copy, name, row);
        // Zero and unset count as equal. An unset field given 0 is left alone, a field holding
        // 1250 given 0 is cleared, and one holding 1250 given 1250 is not touched.
        const bool same = field != nullptr && (field->HasValue() != 0 ? field->GetAmount() == value : value == 0);
        Put(copy, name, row, value == 0, same, [&](ICalcField& f) { f.SetAmount(value); });
    }
    void PutInt(ICalcForm& copy, const char* name, int value, std::uint16_t row = 0) const
    {
        ICalcField* field = At(copy, name, row);
        const bool same = field != nullptr && (field->HasValue() != 0 ? field->GetInt() == value : value == 0);
        Put(copy, name, row, value == 0, same, [&](ICalcField& f) { f.SetInt(value); });
    }
    void PutDate(ICalcForm& copy, const char* name, const TaxDate& value) const
    {
        ICalcField* field = At(copy, name);
        // A day number of 0 stands for no date, so an event without a date clears a date the copy
        // still holds.
        const bool same = field != nullptr && (field->HasValue() != 0 ? field->GetDate() == value.GetDays()
                                                                       : value.GetDays() == 0);
        Put(copy, name, 0, value.GetDays() == 0, same, [&](ICalcField& f) { f.SetDate(value.GetDays()); });
    }
    void PutList(ICalcForm& copy, const char* name, int index) const
    {
        // Only a negative index clears the field; 0 is written as the first entry.
        Put(copy, name, 0, index < 0, ListIndex(copy, name) == index, [&](ICalcField& f) { f.SetListIndex(index); });
    }

    void Store(ICalcForm& copy, const DonationEvent& event) const
    {
        PutText(copy, "DoneeName", event.doneeName);
        PutText(copy, "DoneeAddress", event.doneeAddress);
        PutText(copy, "DoneeCity", event.doneeCity);
        PutList(copy, "St", event.doneeState);
        PutList(copy, "ForeignCountry", event.doneeForeignCountry);
        PutText(copy, "Zip", event.doneeZip);
        PutText(copy, "Description", event.description);
        PutDate(copy, "DateGave", event.dateGave);
        PutDate(copy, "DateAcquired", event.dateAcquired);
        PutText(copy, "HowAcquired", event.howAcquired);
        PutAmount(copy, "DonorsCost", event.donorsCost);
        PutAmount(copy, "FMV", event.fairMarketValue);
        PutAmount(copy, "CalculatedValue", event.calculatedValue);
        PutText(copy, "DeterminationMethod", event.determinationMethod);
        PutInt(copy, "CharityID", event.charityId);
        PutInt(copy, "EventFlags", event.flag);
        // The loop covers all rows of the worksheet and not just the items held. If the copy had
        // three items and the event now has two, row 2 is given an empty item and its fields are
        // cleared.
        for (int row = 0; row < itemRows; ++row) {
            const auto r = static_cast<std::uint16_t>(row);
            const DonationItem item = row < event.getItemCount() ? event.getItem(row) : DonationItem{};
            PutInt(copy, "ItemID", item.itemId, r);
            PutInt(copy, "GoodQty", item.goodQty, r);
            PutInt(copy, "BetterQty", item.betterQty, r);
            PutInt(copy, "OtherQty", item.otherQty, r);
            PutAmount(copy, "OtherValue", item.otherValue, r);
            PutText(copy, "OtherDesc", item.otherDesc, r);
            PutInt(copy, "ItemImported", item.imported, r);
        }
    }

    // Held by reference: the form manager must outlive this model.
    IFormManager& forms;
    std::uint16_t formId;
    int maxCopies = 0;
    int itemRows = 0;
    // Loaded events come first in the order of their copies, added ones follow; the index callers
    // use is the position here.
    std::vector<Entry> events;
    std::vector<std::uint16_t> removedCopies;
};

DonationsFactory& InstalledFactory()
{
    // Created at the first call, so it is ready even when another file's static initialisation
    // installs a factory.
    static DonationsFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<Donations> LoadDonations(CTaxModuleManager* host)
{
    // An installed factory is asked before the host is looked at, so it must cope with a null host
    // itself.
    if (const DonationsFactory& factory = InstalledFactory())
        return factory(host);
    if (host == nullptr || host->GetFederalModule() == nullptr)
        return nullptr;
    IFormManager* forms = host->GetFederalModule()->GetFormManager();
    // A missing form manager and an unknown worksheet both end as id 0 and are answered alike with
    // null.
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(kWorksheet) : 0;
    if (formId == 0)
        return nullptr;
    return std::make_unique<WorksheetDonations>(*forms, formId);
}

DonationsFactory SetDonationsFactory(DonationsFactory factory)
{
    // The caller can keep the answered factory and pass it back later to restore it.
    return std::exchange(InstalledFactory(), std::move(factory));
}

}  // namespace FairMarketValue
