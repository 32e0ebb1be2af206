/*
 * Turns donations into the hidden inputs of an HTML data frame and turns a posted query back into
 * donations. DataFrame calls the writers in page order, from the head that opens the body to the
 * script that closes it. In the other direction ReadQuery splits and decodes the text into a
 * name-to-value map, from which ReadEvent and ReadItem pick fields by indexed name, and
 * ParseDonationPost hands the result to the donations object. Both directions build the same
 * names, "_event" for an event and "_event_item" for an item, so a renamed field must change in
 * both.
 */
#include "assistants/donation/DonationPages.h"

#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <vector>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/UrlDecoder.h"
#include "modules/donations/Donations.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace DonationPages {

namespace {

using FairMarketValue::DonationEvent;
using FairMarketValue::DonationItem;

// One hidden input of the data frame: the id with its indexes, the value
// already escaped.
void Input(std::string& out, const std::string& id, const std::string& value)
{
    out += "<input type='hidden' id='" + id + "' value=\"" + value + "\" />\n";
}

std::string Escaped(std::string_view text) { return Tax::HtmlEscape(text); }

// One list of the worksheet's donee fields; texts and values are the
// module's, escaped like everything else the frame carries.
void ListInputs(std::string& out, ICalcField* field, const char* countId, const char* textId, const char* valueId)
{
    // A missing field or a negative count is written as 0, and the loop then does not run, so the
    // page still finds its count input.
    const std::int32_t count = field != nullptr ? field->GetListCount() : 0;
    out += "<input type='hidden' id='";
    out += countId;
    out += "' value='" + std::to_string(count > 0 ? count : 0) + "' />\n";
    for (std::int32_t i = 0; i < count; ++i) {
        // Fresh zeroed buffers for each entry, with one byte less offered than they hold: the last
        // byte stays zero and ends the text, and nothing carries over from the entry before.
        std::array<char, 256> text{};
        std::array<char, 256> value{};
        field->GetListText(i, text.data(), static_cast<std::uint32_t>(text.size() - 1));
        field->GetListValue(i, value.data(), static_cast<std::uint32_t>(value.size() - 1));
        Input(out, textId + std::to_string(i), Escaped(text.data()));
        Input(out, valueId + std::to_string(i), Escaped(value.data()));
    }
}

// Null when the form has no field of that name (id 0); ListInputs turns that into an empty list.
ICalcField* FieldOf(IFormManager& forms, ICalcForm& copy, const char* name)
{
    const std::uint16_t id = forms.GetFieldId(copy.GetFormId(), name, 0);
    return id != 0 ? copy.GetField(id) : nullptr;
}

// ----- reading a post -----

using Fields = std::map<std::string, std::string, std::less<>>;

std::string Decoded(const std::string& text)
{
    std::string out;
    UrlDecoder(text).Decode(out);
    return out;
}

// The query: the text after the first "?" up to the next, else the whole text.
Fields ReadQuery(std::string_view text)
{
    const std::size_t mark = text.find('?');
    // Only the part between the first two question marks counts: "page?a=1&b=2?x" is read as
    // "a=1&b=2".
    if (mark != std::string_view::npos) {
        text.remove_prefix(mark + 1);
        text = text.substr(0, text.find('?'));
    }
    Fields fields;
    std::size_t start = 0;
    // The bound is inclusive so that the last piece, which has no "&" after it, sets start to size
    // + 1 and ends the loop. Empty text or a trailing "&" gives an empty piece, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (!piece.empty()) {
            // Without an "=" the whole piece is the name and the value stays empty.
            const std::string name(piece.substr(0, equals));
            std::string value;
            if (equals != std::string_view::npos) {
                const std::string_view rest = piece.substr(equals + 1);
                // The value ends at a second "=", so "a=b=c" gives a the value "b".
                value = std::string(rest.substr(0, rest.find('=')));
            }
            // Decoding comes after splitting, so an encoded "&" or "=" inside a value does not
            // split it. A name posted twice keeps its last value.
            fields[Decoded(name)] = Decoded(value);
        }
        start = end + 1;
    }
    return fields;
}

// Null means the field was not posted, which the readers below treat differently from a field
// posted empty. The pointer is into the map and lasts only as long as the entry.
const std::string* Find(const Fields& fields, const std::string& name)
{
    const auto it = fields.find(name);
    return it != fields.end() ? &it->second : nullptr;
}

// A decimal number held to [low, high]; 0 (within the range) when the text
// is no number.
std::int64_t Number(const std::string& text, std::int64_t low, std::int64_t high)
{
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
    if (first != last && *first == '+')
        ++first;
    // Parsing stops at the first character that is no digit: "12 lbs" gives 12, while " 12" gives
    // 0 because leading spaces are not skipped.
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars leaves value unchanged on overflow, so the sign of the text picks the limit to
    // return.
    if (error == std::errc::result_out_of_range)
        value = first != last && *first == '-' ? low : high;
    else if (error != std::errc() || end == first)
        value = 0;
    return value < low ? low : (value > high ? high : value);
}

// An absent field leaves the target at its default. The number is held to T's own range before the
// cast, so the cast cannot wrap: for a 32-bit int, "3000000000" becomes 2147483647.
template <typename T>
void ReadNumber(const Fields& fields, const std::string& name, T& target)
{
    if (const std::string* text = Find(fields, name))
        target = static_cast<T>(Number(*text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Keeps at most capacity - 1 bytes, leaving room for a terminator in a buffer of that capacity.
// The capacity must be at least 1, or the subtraction wraps and nothing is cut.
void ReadText(const Fields& fields, const std::string& name, std::size_t capacity, std::string& target)
{
    if (const std::string* text = Find(fields, name))
        target = text->substr(0, capacity - 1);
}

// Amounts are held in cents; an absent field leaves the target as it was.
void ReadMoney(const Fields& fields, const std::string& name, std::int64_t& target)
{
    if (const std::string* text = Find(fields, name))
        target = ParseMoneyToCents(text->c_str());
}

// Text that does not parse resets the target to a default TaxDate, whatever Parse left in the
// local date; an absent field changes nothing.
void ReadDate(const Fields& fields, const std::string& name, TaxDate& target)
{
    if (const std::string* text = Find(fields, name)) {
        TaxDate date;
        target = date.Parse(text->c_str()) ? date : TaxDate();
    }
}

// Subtracting b from the maximum first keeps the test itself from wrapping: 4294967290 plus 10
// gives 4294967295, not 4.
std::uint32_t SaturatingAdd(std::uint32_t a, std::uint32_t b)
{
    return a > std::numeric_limits<std::uint32_t>::max() - b ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

// The suffix carries both indexes, so the first item of event 2 is read from names such as
// "goodQty_2_0". Fields that were not posted keep the defaults of DonationItem.
DonationItem ReadItem(const Fields& fields, const std::string& suffix)
{
    DonationItem item;
    ReadNumber(fields, "c1Id" + suffix, item.c1Id);
    ReadNumber(fields, "c2Id" + suffix, item.c2Id);
    ReadNumber(fields, "c3Id" + suffix, item.c3Id);
    ReadNumber(fields, "c4Id" + suffix, item.c4Id);
    ReadNumber(fields, "c5Id" + suffix, item.c5Id);
    ReadNumber(fields, "c6Id" + suffix, item.c6Id);
    ReadNumber(fields, "itemId" + suffix, item.itemId);
    ReadNumber(fields, "goodQty" + suffix, item.goodQty);
    ReadNumber(fields, "betterQty" + suffix, item.betterQty);
    ReadNumber(fields, "otherQty" + suffix, item.otherQty);
    ReadNumber(fields, "imported" + suffix, item.imported);
    ReadMoney(fields, "otherValue" + suffix, item.otherValue);
    ReadText(fields, "otherDesc" + suffix, DonationItem::kDescCapacity, item.otherDesc);
    return item;
}

// Reads one event and then its items; e counts from 0, as in DonationEventInputs.
DonationEvent ReadEvent(const Fields& fields, int e)
{
    const std::string suffix = "_" + std::to_string(e);
    DonationEvent event;
    ReadText(fields, "doneeName" + suffix, DonationEvent::kNameCapacity, event.doneeName);
    ReadText(fields, "doneeAddress" + suffix, DonationEvent::kAddressCapacity, event.doneeAddress);
    ReadText(fields, "doneeCity" + suffix, DonationEvent::kCityCapacity, event.doneeCity);
    ReadNumber(fields, "doneeState" + suffix, event.doneeState);
    ReadNumber(fields, "doneeForeignCountry" + suffix, event.doneeForeignCountry);
    ReadText(fields, "doneeZip" + suffix, DonationEvent::kZipCapacity, event.doneeZip);
    ReadText(fields, "description" + suffix, DonationEvent::kDescriptionCapacity, event.description);
    ReadDate(fields, "dateGave" + suffix, event.dateGave);
    ReadDate(fields, "dateAcquired" + suffix, event.dateAcquired);
    ReadText(fields, "howAcquired" + suffix, DonationEvent::kHowAcquiredCapacity, event.howAcquired);
    ReadMoney(fields, "donorsCost" + suffix, event.donorsCost);
    ReadMoney(fields, "fairMarketValue" + suffix, event.fairMarketValue);
    ReadText(fields, "determinationMethod" + suffix, DonationEvent::kMethodCapacity, event.determinationMethod);
    ReadNumber(fields, "copyId" + suffix, event.copyId);
    // Taken from the post only; DonationEventInputs writes no such input.
    ReadMoney(fields, "calculatedValue" + suffix, event.calculatedValue);

    int count = 0;
    ReadNumber(fields, "itemCount" + suffix, count);
    // The posted count is held to 0 through kMaxPostedItems before it sizes the vector and drives
    // the loop. Items beyond the limit are not read, and a counted item whose fields are missing
    // is still added with its defaults.
    count = count < 0 ? 0 : (count > kMaxPostedItems ? kMaxPostedItems : count);
    std::vector<DonationItem> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back(ReadItem(fields, suffix + "_" + std::to_string(i)));
    event.setItems(std::move(items));
    return event;
}

}  // namespace

// Plain decimal text without separators or a currency sign: 123456 gives "1234.56" and -5 gives
// "-0.05". The sign is written apart, since -5 / 100 is 0 and would lose it.
std::string CentsText(std::int64_t cents)
{
    // The magnitude as unsigned, so the lowest amount has one too.
    const std::uint64_t magnitude =
        cents < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t rest = magnitude % 100;
    // A remainder below 10 needs its leading zero, so 1205 gives "12.05" rather than "12.5".
    return std::string(cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + (rest < 10 ? ".0" : ".") +
           std::to_string(rest);
}

// Leaves html and body open; DonationPageScript writes the closing tags, so it has to come last.
void DonationPageHead(std::string& out)
{
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
    out += "<html>\n<head>\n\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n";
    out += "<title>Quorin Online</title></head><body>";
}

// Writes the state and foreign country choices. Without a federal module, a form manager or the
// worksheet form nothing is written, not even the counts.
void DonationListInputs(std::string& out, CTaxModule* federal)
{
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USW8283Wks") : 0;
    if (formId == 0)
        return;
    // The lists belong to a copy's fields; without one a copy lends them.
    ICalcForm* borrowed = nullptr;
    ICalcForm* copy = nullptr;
    // The added copy is remembered in borrowed so that only a copy made here is deleted again; an
    // existing one belongs to the return and stays.
    if (forms->GetCopyCount(formId) <= 0)
        copy = borrowed = forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
    else
        copy = forms->GetFormCopyAt(formId, 1);
    if (copy != nullptr) {
        ListInputs(out, FieldOf(*forms, *copy, "St"), "stateCount", "stateTxt", "stateVal");
        ListInputs(out, FieldOf(*forms, *copy, "ForeignCountry"), "foreignCount", "foreignTxt", "foreignVal");
    }
    // Deleted only after both lists are written, because the fields being read belong to the copy.
    if (borrowed != nullptr)
        federal->DeleteFormCopy(borrowed, 0);
}

// Writes each event followed by its items, then the cash rows. Texts are escaped; numbers and
// CentsText amounts hold only digits, a point and a minus sign, so they go out as they are.
void DonationEventInputs(std::string& out, FairMarketValue::Donations& donations)
{
    const int count = donations.getEventCount();
    out += "<input type='hidden' id='eventCount' value='" + std::to_string(count) + "' />\n";
    for (int e = 0; e < count; ++e) {
        const DonationEvent& event = donations.getEvent(e);
        const std::string s = "_" + std::to_string(e);
        Input(out, "doneeName" + s, Escaped(event.doneeName));
        Input(out, "doneeAddress" + s, Escaped(event.doneeAddress));
        Input(out, "doneeCity" + s, Escaped(event.doneeCity));
        Input(out, "doneeState" + s, std::to_string(event.doneeState));
        Input(out, "doneeForeignCountry" + s, std::to_string(event.doneeForeignCountry));
        Input(out, "doneeZip" + s, Escaped(event.doneeZip));
        Input(out, "description" + s, Escaped(event.description));
        Input(out, "dateGave" + s, Escaped(event.dateGave.GetText()));
        Input(out, "dateAcquired" + s, Escaped(event.dateAcquired.GetText()));
        Input(out, "howAcquired" + s, Escaped(event.howAcquired));
        Input(out, "donorsCost" + s, CentsText(event.donorsCost));
        Input(out, "fairMarketValue" + s, CentsText(event.fairMarketValue));
        Input(out, "determinationMethod" + s, Escaped(event.determinationMethod));
        Input(out, "copyId" + s, std::to_string(event.copyId));
        // ReadEvent relies on this count to know how many items to look for.
        Input(out, "itemCount" + s, std::to_string(event.getItemCount()));
        for (int i = 0; i < event.getItemCount(); ++i) {
            const DonationItem& item = event.getItem(i);
            const std::string t = s + "_" + std::to_string(i);
            Input(out, "c1Id" + t, std::to_string(item.c1Id));
            Input(out, "c2Id" + t, std::to_string(item.c2Id));
            Input(out, "c3Id" + t, std::to_string(item.c3Id));
            Input(out, "c4Id" + t, std::to_string(item.c4Id));
            Input(out, "c5Id" + t, std::to_string(item.c5Id));
            Input(out, "c6Id" + t, std::to_string(item.c6Id));
            Input(out, "itemId" + t, std::to_string(item.itemId));
            Input(out, "goodQty" + t, std::to_string(item.goodQty));
            Input(out, "betterQty" + t, std::to_string(item.betterQty));
            Input(out, "otherQty" + t, std::to_string(item.otherQty));
            Input(out, "otherValue" + t, CentsText(item.otherValue));
            Input(out, "otherDesc" + t, Escaped(item.otherDesc));
            Input(out, "imported" + t, std::to_string(item.imported));
        }
    }
    // Cash rows go out only; ReadDonationPost does not read them back.
    const int cash = donations.getCashCount();
    out += "<input type='hidden' id='cashCount' value='" + std::to_string(cash) + "' />\n";
    for (int i = 0; i < cash; ++i) {
        const FairMarketValue::CashDonationEntry row = donations.getCashData(i);
        const std::string n = std::to_string(i);
        out += "<input type=\"hidden\" id=\"cashDate_" + n + "\" value=\"" + Escaped(row.date.GetText()) + "\" />\n";
        out += "<input type=\"hidden\" id=\"cashDesc_" + n + "\" value=\"" + Escaped(row.description) + "\" />\n";
        out += "<input type=\"hidden\" id=\"cashAmt_" + n + "\" value=\"" + Escaped(Misc::FormatCents(row.amount, 0)) +
               "\" />\n";
        // Any nonzero flag is written as 1.
        out += "<input type=\"hidden\" id=\"cashImported_" + n + "\" value=\"" + (row.imported != 0 ? "1" : "0") +
               "\" />\n\n";
    }
}

// The form is empty and the hidden inputs stand outside it, so a plain submit would carry none of
// their values.
void DonationPostForm(std::string& out)
{
    out += "\n<form id=\"DonationForm\" METHOD=\"POST\"></form>";
}

// The initialized test keeps a reload of this frame from initializing the parent's assistant a
// second time. The tax year is passed as a quoted string, desktop as a bare number.
void DonationPageScript(std::string& out, int desktop, int confidence)
{
    out += "<input type='hidden' id='confidenceIndicator' value='" + std::to_string(confidence) + "' />\n";
    out += "<script language=\"javascript\" type=\"text/javascript\"><!--\n";
    out += "  if (!parent.donationAssistant.initialized) {\n";
    out += "    parent.donationAssistant.initialize(\"\", \"";
    out += kTaxYear;
    out += "\", " + std::to_string(desktop) + ");\n";
    out += "  }\n//--></script>\n\n</body></html>";
}

// The inputs come before the script because the browser runs it as soon as it is parsed, and by
// then they must be in the document.
std::string DataFrame(CTaxModule* federal, FairMarketValue::Donations& donations)
{
    std::string out;
    DonationPageHead(out);
    out += "\n";
    DonationListInputs(out, federal);
    out += "\n";
    DonationEventInputs(out, donations);
    out += "\n";
    DonationPostForm(out);
    out += "\n";
    DonationPageScript(out, 1, 1);
    out += "\n";
    return out;
}

// Only reads the text and touches no donations object, so a caller can look at the opcode and
// events before anything is stored.
DonationPost ReadDonationPost(std::string_view text)
{
    const Fields fields = ReadQuery(text);
    DonationPost post;
    ReadNumber(fields, "opcode", post.opcode);
    const std::string* count = Find(fields, "eventCount");
    // The opcode is already read here, so a post without events still delivers it. An eventCount
    // of 0 is different: hasEvents is then true and the list is empty.
    if (count == nullptr)
        return post;
    post.hasEvents = true;
    // Held to kMaxPostedEvents, which bounds the loop whatever number was posted.
    const int events = static_cast<int>(Number(*count, 0, kMaxPostedEvents));
    for (int e = 0; e < events; ++e) {
        post.events.push_back(ReadEvent(fields, e));
        // The pieces are summed over all items: quantities of 3 good, 2 better and 1 other add 6.
        // The sum stops at the 32-bit maximum instead of wrapping.
        for (const DonationItem& item : post.events.back().getItems())
            post.pieces = SaturatingAdd(post.pieces,
                                        SaturatingAdd(item.goodQty, SaturatingAdd(item.betterQty, item.otherQty)));
    }
    return post;
}

// Without an eventCount the donations object is left untouched. Otherwise the events are added one
// by one and the piece count is set from this post alone; nothing here removes events already
// held.
DonationPost ParseDonationPost(std::string_view text, FairMarketValue::Donations& donations)
{
    DonationPost post = ReadDonationPost(text);
    if (!post.hasEvents)
        return post;
    for (const DonationEvent& event : post.events)
        donations.addEvent(event);
    donations.setDonatedItemsCount(post.pieces);
    return post;
}

}  // namespace DonationPages
