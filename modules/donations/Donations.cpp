/*
 * Loads, edits and stores a return's donation events, each tied by copy number to one worksheet
 * copy. An event's donee, dates and amounts live in the worksheet fields, while its items,
 * calculated value and flag live in a binary blob in the data store, so loading decodes the blob
 * first and then fills or adds events from the worksheets. Edits touch only the event list in
 * memory until a store call brings worksheets and blob in line with it. Cash gifts are read from
 * Schedule A's line details and never written back. Refusals are reported mostly as
 * DonationException, which the load function turns into a null result.
 */
#include "modules/donations/Donations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/log/ILogger.h"
#include "foundation/misc/AmountMath.h"
#include "foundation/serial/BinaryInArchive.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/callback/CTaxAppObject.h"
#include "modules/callback/LineItemDetails.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/RefundSnapshot.h"

namespace FairMarketValue {

// Throws for an index below 0 or at the item count, unlike removeItem, which ignores one.
const DonationItem& DonationEvent::getItem(int index) const
{
    if (index < 0 || index >= getItemCount())
        throw DonationException("The index for the DonationItem was out of range");
    return items[static_cast<std::size_t>(index)];
}

DonationItem& DonationEvent::getItem(int index)
{
    // Reuses the const overload's range check; the cast only takes off the const that as_const put
    // on.
    return const_cast<DonationItem&>(std::as_const(*this).getItem(index));
}

// An item beyond kMaxItems is dropped without an error, so a caller that must know compares the
// count before and after.
void DonationEvent::addItem(const DonationItem& item)
{
    if (getItemCount() < kMaxItems)
        items.push_back(item);
}

void DonationEvent::removeItem(int index)
{
    // Later items move down by one, so indexes and references held past this point no longer fit.
    if (index >= 0 && index < getItemCount())
        items.erase(items.begin() + index);
}

namespace {

constexpr const char* kWorksheet = "USW8283Wks";
constexpr const char* kBlobKey = "FV";
constexpr const char* kItemsCountKey = "DONATED_ITEMS_COUNT";
constexpr const char* kPrintWorksheet = "USWSCHAPRINT";
constexpr const char* kPrintCheck = "CkDonation";
constexpr const char* kScheduleA = "USSchA";
constexpr const char* kCashLine = "CashCon";
constexpr std::int32_t kDonationChange = 5;
constexpr const char* kChangeDescription = "Dudivozi Rodizozid";

// The fewest bytes an event and an item record take in the blob; a count
// that asks for more records than the bytes left could hold is cut to them.
constexpr std::size_t kEventRecordBytes = 2 + 8 + 4 + 4;
// 28 + 12 + 8 + 1 + 4 = 53 bytes, the 1 being the NUL of an empty description; an event without
// items takes 18. Both sums have to follow any change to the layout in Encode, or Decode stops too
// early or reads past what is left.
constexpr std::size_t kItemRecordBytes = 7 * 4 + 3 * 4 + 8 + 1 + 4;

void LogLine(const std::string& text) { Tax::Log(2, text.c_str()); }

// Ends the text at its first NUL and at capacity - 1 characters, leaving room for a terminator:
// "abcdef" with capacity 4 becomes "abc". Capacity must be at least 1, since 0 would wrap around
// and cut nothing. When there is no NUL, find gives npos and the capacity alone decides.
std::string Cut(const std::string& text, std::size_t capacity)
{
    const std::size_t end = text.find('\0');
    std::string cut = text.substr(0, std::min(end, capacity - 1));
    return cut;
}

// The worksheet's fields in the order they are read and written.
enum class Kind { Text, List, Date, Amount };
// The capacity counts the terminating NUL and is used for Text fields only; the other kinds carry
// 0.
struct WorksheetField {
    const char* name;
    Kind kind;
    std::size_t capacity;
};
// Positions matter: TextOf, ReadCopy and WriteCopy pick the event's member by index into this
// table. Inserting or moving a row means changing the cases in TextOf and the tests for 3, 7 and
// 10 in both copy methods.
constexpr std::array<WorksheetField, 13> kFields = {{
    {"Name", Kind::Text, DonationEvent::kNameCapacity},
    {"Address", Kind::Text, DonationEvent::kAddressCapacity},
    {"City", Kind::Text, DonationEvent::kCityCapacity},
    {"St", Kind::List, 0},
    {"ForeignCountry", Kind::List, 0},
    {"Zip", Kind::Text, DonationEvent::kZipCapacity},
    {"Description", Kind::Text, DonationEvent::kDescriptionCapacity},
    {"Dategave", Kind::Date, 0},
    {"DateAcq", Kind::Date, 0},
    {"How", Kind::Text, DonationEvent::kHowAcquiredCapacity},
    {"Basis", Kind::Amount, 0},
    {"FMV", Kind::Amount, 0},
    {"Meth", Kind::Text, DonationEvent::kMethodCapacity},
}};

// Gives the member behind a Text row of kFields, and null for the rows of other kinds. Callers
// dereference the result without a check, so each Text row needs its case here.
std::string* TextOf(DonationEvent& event, std::size_t index)
{
    switch (index) {
    case 0: return &event.doneeName;
    case 1: return &event.doneeAddress;
    case 2: return &event.doneeCity;
    case 5: return &event.doneeZip;
    case 6: return &event.description;
    case 9: return &event.howAcquired;
    case 12: return &event.determinationMethod;
    default: return nullptr;
    }
}

// (value + 50) / 100 * 100, the sum saturating: the worksheet's value in
// whole dollars.
std::int64_t WholeDollars(std::int64_t cents) { return Tax::AmountMath::Add(cents, 50) / 100 * 100; }

// Cutting before writing means an embedded NUL cannot end the string early for the reader and
// shift the fields that follow.
void SaveTerminated(Tax::BinaryOutArchive& out, const std::string& text, std::size_t capacity)
{
    out.saveString(Cut(text, capacity));
}

// False when the text has no terminating NUL in the bytes left: the record
// is damaged and nothing of it is read.
bool ReadText(Tax::BinaryInArchive& in, std::string& field, std::size_t capacity)
{
    // Read into a local first, so the caller's field keeps its value when the read fails.
    std::string text;
    if (!in.loadString(text))
        return false;
    field = Cut(text, capacity);
    return true;
}

}  // namespace

namespace DonationBlob {

// Writes the version, a zero byte and the event count, then each event followed directly by its
// items. Only what the worksheet fields do not hold is written; names, dates and amounts are left
// out. No events give no bytes at all, not a header with count 0, and Store relies on that to
// delete the key.
std::vector<unsigned char> Encode(const std::vector<DonationEvent>& events)
{
    if (events.empty())
        return {};
    Tax::BinaryOutArchive out;
    out.saveUInt(kVersion);
    out.saveByte(0);
    out.saveUInt(static_cast<std::uint32_t>(events.size()));
    for (const DonationEvent& event : events) {
        out.saveUShort(event.copyId);
        out.saveInt64(event.calculatedValue);
        out.saveInt(event.flag);
        out.saveUInt(static_cast<std::uint32_t>(event.getItemCount()));
        for (const DonationItem& item : event.getItems()) {
            for (const std::int32_t id : {item.c1Id, item.c2Id, item.c3Id, item.c4Id, item.c5Id, item.c6Id, item.itemId})
                out.saveInt(id);
            out.saveUInt(item.goodQty);
            out.saveUInt(item.betterQty);
            out.saveUInt(item.otherQty);
            out.saveInt64(item.otherValue);
            SaveTerminated(out, item.otherDesc, DonationItem::kDescCapacity);
            out.saveInt(item.imported);
        }
    }
    return std::vector<unsigned char>(std::move(out));
}

// Reads back what Encode wrote, field for field in the same order. The accepted versions all share
// this one layout, so a change to the records needs a branch on the version here.
std::vector<DonationEvent> Decode(std::span<const unsigned char> bytes, IFormManager* forms, std::uint16_t worksheetId)
{
    std::vector<DonationEvent> events;
    Tax::BinaryInArchive in(bytes.data(), bytes.size());
    std::uint32_t version = 0;
    std::uint8_t flag = 0;
    std::uint32_t eventCount = 0;
    in.readUInt(version);
    in.readByte(flag);
    in.readUInt(eventCount);
    // An unknown version or a nonzero flag byte gives an empty list rather than an exception.
    if (version < kOldestVersion || version > kVersion || flag != 0)
        return events;
    // A record starts only where its fewest bytes remain, so a count larger
    // than the bytes can hold yields the records that are there. An item
    // whose description runs to the end without its NUL is damaged: it and
    // everything after it are left out, so damaged bytes invent nothing.
    bool damaged = false;
    for (std::uint32_t e = 0; e < eventCount && !damaged && in.Remaining() >= kEventRecordBytes; ++e) {
        DonationEvent event;
        std::uint32_t itemCount = 0;
        in.readUShort(event.copyId);
        in.readInt64(event.calculatedValue);
        in.readInt(event.flag);
        in.readUInt(itemCount);
        std::vector<DonationItem> items;
        // The stored count is not trusted for the allocation: a count of 1,000,000 with 530 bytes
        // left reserves 530 / 53 = 10 items.
        items.reserve(std::min<std::size_t>(itemCount, in.Remaining() / kItemRecordBytes));
        for (std::uint32_t i = 0; i < itemCount && in.Remaining() >= kItemRecordBytes; ++i) {
            DonationItem item;
            for (std::int32_t* id : {&item.c1Id, &item.c2Id, &item.c3Id, &item.c4Id, &item.c5Id, &item.c6Id, &item.itemId})
                in.readInt(*id);
            in.readUInt(item.goodQty);
            in.readUInt(item.betterQty);
            in.readUInt(item.otherQty);
            in.readInt64(item.otherValue);
            if (!ReadText(in, item.otherDesc, DonationItem::kDescCapacity) || !in.readInt(item.imported)) {
                // Leaves the item loop now and the event loop at its next test. The event being
                // read still keeps the items completed before this one.
                damaged = true;
                break;
            }
            items.push_back(std::move(item));
        }
        event.setItems(std::move(items));
        // With a form manager, an event whose worksheet copy no longer exists is dropped along
        // with its items. Without one, nothing can be looked up and all decoded events stay.
        if (forms == nullptr || forms->GetFormCopy(worksheetId, event.copyId) != nullptr)
            events.push_back(std::move(event));
    }
    return events;
}

}  // namespace DonationBlob

// Holds the event list and the host objects behind Donations. The constructor either finds the
// worksheet form or throws, so the other methods use forms, federal and worksheetId without
// checking them again.
class DonationsImpl {
public:
    explicit DonationsImpl(CTaxModuleManager* moduleHost) : host(moduleHost)
    {
        // Each lookup depends on the one before, and a missing link ends as worksheetId 0. The
        // single test below therefore covers a null host, module or form manager as well as an
        // unknown form name.
        federal = host != nullptr ? host->FindModule("FEDERAL") : nullptr;
        forms = federal != nullptr ? federal->GetFormManager() : nullptr;
        worksheetId = forms != nullptr ? forms->GetFormId(kWorksheet) : 0;
        if (worksheetId == 0)
            throw DonationException("Form name was invalid");
        maxCopies = forms->GetMaxCopies(worksheetId);
    }

    std::vector<DonationEvent> events;

    // A maxCopies of 0 or less means no limit, as in Store.
    bool Full() const { return maxCopies > 0 && events.size() >= static_cast<std::size_t>(maxCopies); }

    // The blob has to come first: LoadWorksheets matches copies against the events it produced.
    // Each of the two steps has its own try, so a failed blob still leaves events built from the
    // worksheets, only without items.
    void Load()
    {
        events.clear();
        try {
            LoadBlob();
        } catch (const DonationException& e) {
            LogLine(std::string("Donations::load ") + e.what());
        }
        try {
            LoadWorksheets();
        } catch (const DonationException& e) {
            LogLine(std::string("Donations::load ") + e.what());
        }
        LoadCash();
    }

    int CashCount() const { return cash ? static_cast<int>(cash->Records().size()) : 0; }

    // Throws std::out_of_range, not DonationException, so a handler for the latter does not catch
    // it.
    CashDonationEntry Cash(int index) const
    {
        if (!cash || index < 0 || index >= CashCount())
            throw std::out_of_range("DonationsImpl::getCashData: index (" + std::to_string(index) + ") out of range.");
        const LineItemDetails::Record& record = cash->Records()[static_cast<std::size_t>(index)];
        CashDonationEntry entry;
        entry.date = TaxDate(record.date);
        entry.description = record.description;
        entry.amount = record.amount;
        entry.imported = static_cast<std::int32_t>(record.extra);
        return entry;
    }

    void Store();

    // Goes to the data store at once, independent of Store and of the items held in the events.
    void SetItemsCount(std::uint32_t count)
    {
        Tax::DesktopDataManager* store = host->GetDataManager();
        if (store == nullptr || store->SetData(kItemsCountKey, static_cast<std::int32_t>(count)) == 0)
            throw DonationException("Call to SetData failed");
    }

private:
    // Null when the form has no such field or the copy does not give it. ReadCopy and WriteCopy
    // then skip that field, so the event keeps the value it had.
    ICalcField* Field(ICalcForm& copy, const char* name) const
    {
        const std::uint16_t id = forms->GetFieldId(copy.GetFormId(), name, 0);
        return id != 0 ? copy.GetField(id) : nullptr;
    }

    void LoadBlob()
    {
        Tax::DesktopDataManager* store = host->GetDataManager();
        // A missing key is the normal state of a return without stored donations, not an error;
        // only a key that exists but cannot be read throws.
        if (store == nullptr || !store->KeyExists(kBlobKey))
            return;
        std::vector<unsigned char> bytes;
        if (store->GetData(kBlobKey, bytes) == 0) {
            events.clear();
            throw DonationException("Error loading users donation data");
        }
        events = DonationBlob::Decode(bytes, forms, worksheetId);
    }

    // Walks the copies by position, counted from 1, but matches them by copy number, which is what
    // the blob records. A match gets its worksheet fields refreshed and keeps its items; a copy
    // without a match becomes a new event with no items.
    void LoadWorksheets()
    {
        const std::int32_t count = forms->GetCopyCount(worksheetId);
        for (std::int32_t position = 1; position <= count; ++position) {
            ICalcForm* copy = forms->GetFormCopyAt(worksheetId, position);
            if (copy == nullptr)
                throw DonationException("Unspecified error loading USW8283Wks data");
            const std::uint16_t number = copy->GetCopyNumber();
            auto found = std::find_if(events.begin(), events.end(),
                                      [number](const DonationEvent& e) { return e.copyId == number; });
            if (found != events.end()) {
                ReadCopy(*copy, *found);
            } else {
                DonationEvent event;
                ReadCopy(*copy, event);
                // ReadCopy does not set the number, and without it Store would take this worksheet
                // for an orphan and add another copy.
                event.copyId = number;
                events.push_back(std::move(event));
            }
        }
    }

    void ReadCopy(ICalcForm& copy, DonationEvent& event) const
    {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            ICalcField* field = Field(copy, kFields[i].name);
            if (field == nullptr)
                continue;
            switch (kFields[i].kind) {
            case Kind::Text: {
                // GetText is told the field's capacity, not this buffer's size, so no Text
                // capacity in kFields may exceed 64.
                std::array<char, 64> text{};
                field->GetText(text.data(), static_cast<std::uint32_t>(kFields[i].capacity));
                *TextOf(event, i) = Cut(text.data(), kFields[i].capacity);
                break;
            }
            case Kind::List:
                (i == 3 ? event.doneeState : event.doneeForeignCountry) = field->GetSelection();
                break;
            case Kind::Date:
                (i == 7 ? event.dateGave : event.dateAcquired) = TaxDate(field->GetDate());
                break;
            case Kind::Amount:
                (i == 10 ? event.donorsCost : event.fairMarketValue) = field->GetAmount();
                break;
            }
        }
    }

    // Only a table holding at least one imported row is kept.
    void LoadCash()
    {
        // The details are found through the cash line of Schedule A's first copy, whose field
        // yields the record key. If any link is missing, cash stays unset and CashCount gives 0.
        Tax::DesktopDataManager* store = host->GetDataManager();
        const std::uint16_t formId = forms->GetFormId(kScheduleA);
        ICalcForm* copy = formId != 0 ? forms->GetFormCopy(formId, 1) : nullptr;
        const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, kCashLine, 0) : 0;
        ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
        if (store == nullptr || field == nullptr)
            return;
        const Tax::xstring key = CTaxAppObject::MakeFieldRecordKey("DL", field);
        std::vector<unsigned char> bytes;
        if (key.IsEmpty() || store->GetData(key, bytes) == 0 || bytes.empty())
            return;
        LineItemDetails table;
        if (table.Parse(bytes) != LineItemDetails::ParseResult::Ok) {
            LogLine("Donations::load the cash gifts' details are damaged: " + std::string(key.c_str()));
            return;
        }
        const auto& rows = table.Records();
        // One row with a nonzero extra keeps the whole table, so CashCount and Cash also cover the
        // rows not imported; each entry's imported value tells them apart.
        if (std::any_of(rows.begin(), rows.end(), [](const LineItemDetails::Record& r) { return r.extra != 0; }))
            cash = std::move(table);
    }

    void WriteCopy(ICalcForm& copy, DonationEvent& event) const;

    CTaxModuleManager* host;
    CTaxModule* federal = nullptr;
    IFormManager* forms = nullptr;
    // Never 0 once the constructor has returned.
    std::uint16_t worksheetId = 0;
    std::int32_t maxCopies = 0;
    // Unset unless LoadCash found a table worth keeping.
    std::optional<LineItemDetails> cash;
};

// The mirror of ReadCopy, using the same table and the same index tests. The event is taken
// non-const only because TextOf hands out a writable pointer; nothing here assigns to it.
void DonationsImpl::WriteCopy(ICalcForm& copy, DonationEvent& event) const
{
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        ICalcField* field = Field(copy, kFields[i].name);
        if (field == nullptr)
            continue;
        switch (kFields[i].kind) {
        case Kind::Text:
            field->SetText(Cut(*TextOf(event, i), kFields[i].capacity).c_str());
            break;
        case Kind::List:
            field->SetSelection(i == 3 ? event.doneeState : event.doneeForeignCountry);
            break;
        case Kind::Date:
            field->SetDate((i == 7 ? event.dateGave : event.dateAcquired).GetDays());
            break;
        case Kind::Amount:
            // Only the fair market value is rounded: 12,349 cents is written as 12,300 and 12,350
            // as 12,400, while the cost goes out unchanged. The event keeps its exact value, but
            // the next load reads the rounded one back.
            field->SetAmount(i == 10 ? event.donorsCost : WholeDollars(event.fairMarketValue));
            break;
        }
        CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Marked(), {.commit = false});
    }
    // Runs once, after all fields are in, so the calculation sees the complete set of values.
    copy.Recalculate();
}

// Everything that could refuse is settled before the first write: the print
// worksheet's box, the store, the blob's size and a copy for every event
// that needs a new one. Then orphans go, the copies are written, the box is
// ticked and the blob stored.
void DonationsImpl::Store()
{
    Tax::DesktopDataManager* store = host->GetDataManager();
    if (store == nullptr)
        throw DonationException("Call to SetData failed");
    // The box's field id comes from the form, not from a copy, so it can be checked before a print
    // worksheet exists.
    const std::uint16_t printId = forms->GetFormId(kPrintWorksheet);
    const std::uint16_t checkId = printId != 0 ? forms->GetFieldId(printId, kPrintCheck, 0) : 0;
    if (checkId == 0)
        throw DonationException("Unspecified error storing DonationEvent data in form USW8283Wks");
    // The blob's size does not depend on the copy numbers still to come.
    const std::vector<unsigned char> sized = DonationBlob::Encode(events);
    // A copy number always takes two bytes, and the blob stored at the end holds these events or
    // fewer, so it cannot be larger than this trial one.
    if (sized.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw DonationException("Call to SetData failed");

    // The copies no event names, and which events find theirs.
    std::vector<std::uint16_t> orphans;
    const std::int32_t count = forms->GetCopyCount(worksheetId);
    for (std::int32_t position = 1; position <= count; ++position) {
        ICalcForm* copy = forms->GetFormCopyAt(worksheetId, position);
        const std::uint16_t number = copy != nullptr ? copy->GetCopyNumber() : 0;
        if (number != 0 && std::none_of(events.begin(), events.end(),
                                        [number](const DonationEvent& e) { return e.copyId == number; }))
            orphans.push_back(number);
    }
    // The orphans count as already gone. With 5 copies, 2 orphans and a limit of 4, this starts at
    // 3: the first event needing a copy takes the fourth place and the next one gets none.
    std::int32_t copies = count - static_cast<std::int32_t>(orphans.size());
    std::vector<ICalcForm*> targets(events.size(), nullptr);
    std::vector<bool> adds(events.size(), false);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Number 0 marks an event that has never had a copy, such as one just added by the user.
        if (events[i].copyId != 0)
            targets[i] = forms->GetFormCopy(worksheetId, events[i].copyId);
        if (targets[i] == nullptr && (maxCopies <= 0 || copies < maxCopies)) {
            adds[i] = true;
            ++copies;
        }
    }

    // Must come before any AddFormCopy for the worksheet, because the places planned above include
    // those the orphans free.
    for (const std::uint16_t number : orphans)
        federal->DeleteFormCopy(forms->GetFormCopy(worksheetId, number), 0);
    ICalcForm* print = forms->GetFormCopy(printId, 1);
    if (print == nullptr)
        print = forms->AddFormCopy(printId, CalcModule::AddCopyMode::New, nullptr);
    if (ICalcField* check = print != nullptr ? print->GetField(checkId) : nullptr)
        CalcModule::WriteImportedValue(*check, CalcModule::ImportedValue::Check(1),
                                       {.copy = print, .markCopy = true, .commit = false});
    for (std::size_t i = 0; i < events.size(); ++i) {
        DonationEvent& event = events[i];
        if (adds[i]) {
            targets[i] = forms->AddFormCopy(worksheetId, CalcModule::AddCopyMode::New, nullptr);
            if (targets[i] == nullptr)
                LogLine("Donations::store no copy of USW8283Wks could be added for an event");
            // The new number ties the event to its copy; it has to be set before the blob is
            // encoded, as the next load matches on it. A refused copy leaves 0, which keeps the
            // event out of the blob.
            event.copyId = targets[i] != nullptr ? targets[i]->GetCopyNumber() : 0;
        }
        if (targets[i] == nullptr)
            continue;
        WriteCopy(*targets[i], event);
        targets[i]->SetFlags(CalcModule::CopyFlag::Changed, 1);
    }
    ModuleAccess::SetReturnModified(host, true);

    // Events without a copy would be dropped by the next load; they are
    // not kept in the blob either.
    std::vector<DonationEvent> kept;
    for (const DonationEvent& event : events)
        if (event.copyId != 0)
            kept.push_back(event);
    const std::vector<unsigned char> blob = DonationBlob::Encode(kept);
    // An empty blob means no events were kept. The key is removed so that the next load finds
    // nothing instead of the old events.
    if (blob.empty())
        store->DeleteData(kBlobKey);
    else if (store->SetData(kBlobKey, blob) == 0)
        throw DonationException("Call to SetData failed");

    // The history is optional, and the change is recorded only once the blob has been stored or
    // removed.
    if (RefundSnapshot* history = host->GetRefundSnapshot())
        history->RecordChange(RefundSnapshot::MakeChange(kDonationChange, kChangeDescription));
}

// Without load the event list starts empty, even if the return has donations. A store from that
// state treats the existing worksheets as orphans and deletes them, together with the blob.
Donations::Donations(CTaxModuleManager* host, bool load)
{
    if (host == nullptr)
        throw DonationException("Unable to create implementation of Donations");
    impl = std::make_unique<DonationsImpl>(host);
    if (load)
        impl->Load();
}

// Defined here, where DonationsImpl is a complete type, as unique_ptr needs in order to delete it.
Donations::~Donations() = default;

int Donations::getEventCount() const { return static_cast<int>(impl->events.size()); }

// The reference points into the event vector, so adding or removing an event can invalidate it.
DonationEvent& Donations::getEvent(int index)
{
    if (index < 0 || index >= getEventCount())
        throw DonationException("The index for the DonationEvent was out of range");
    return impl->events[static_cast<std::size_t>(index)];
}

// Ignored without an error when the list already holds as many events as the worksheet may have
// copies; getEventCount shows whether it was taken.
void Donations::addEvent(const DonationEvent& event)
{
    if (!impl->Full())
        impl->events.push_back(event);
}

// Removes the event from memory only. Its worksheet copy goes at the next store, when no event
// names it any more.
void Donations::removeEvent(int index)
{
    if (index >= 0 && index < getEventCount())
        impl->events.erase(impl->events.begin() + index);
}

int Donations::getCashCount() const { return impl->CashCount(); }

CashDonationEntry Donations::getCashData(int index) const { return impl->Cash(index); }

void Donations::store() { impl->Store(); }

void Donations::setDonatedItemsCount(std::uint32_t count) { impl->SetItemsCount(count); }

// Null when the host is null or has no donation worksheet. Damaged or unreadable donation data
// does not lead here, as Load logs it and carries on; exceptions of other types pass through to
// the caller.
std::unique_ptr<Donations> LoadDonations(CTaxModuleManager* host)
{
    try {
        return std::make_unique<Donations>(host, true);
    } catch (const DonationException& e) {
        LogLine(std::string("FairMarketValue::LoadDonations ") + e.what());
        return nullptr;
    }
}

}  // namespace FairMarketValue
