/*
 * Header-only fakes of the calc field and calc form interfaces. Getters report public members,
 * which a test can set and inspect directly; the value setters go through Store, which counts the
 * call and notes whether a value is now present. The form keeps plain pointers to fields that the
 * test owns, and its Add links the two in both directions. Bounds and list entries are reported to
 * the caller but not enforced here, so it is the code under test that has to respect them.
 */
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"

// A field and a copy that keep what is written into them, for the tests of
// field entry: values, flags, bounds, list items, and counts of commits and
// setter calls. Commit runs the optional recalculation, as a module would.
namespace FormsTest {

class FakeCalcForm;

// Each kind of value has its own member and nothing converts between them: after SetAmount(5200)
// GetText still returns the old text. A test sets and reads the member that fits the kind it gave
// the field.
class FakeCalcField : public ICalcField {
public:
    // The defaults do for a lone field. Several fields on one form need different ids, since the
    // form finds them by id.
    explicit FakeCalcField(std::uint16_t fieldKind = 1, std::uint16_t fieldId = 1) : kind(fieldKind), id(fieldId) {}

    std::uint16_t kind;
    std::uint16_t id;
    std::int32_t textKind = 0;
    std::uint32_t flags = 0;
    // Null until the field is passed to FakeCalcForm::Add.
    ICalcForm* form = nullptr;
    bool hasValue = false;
    std::int32_t intValue = 0;
    std::int64_t amount = 0;
    double real = 0;
    std::int32_t date = 0;
    std::string text;
    // In cents, so the default range reaches 99,999,999,999.99 either way.
    std::int64_t minAmount = -9999999999999;
    std::int64_t maxAmount = 9999999999999;
    std::int32_t minInt = INT32_MIN;
    std::int32_t maxInt = INT32_MAX;
    double minReal = -1e12;
    double maxReal = 1e12;
    std::int32_t minDate = 0;
    std::int32_t maxDate = 0;
    std::int32_t defaultYear = 0;
    std::int32_t length = 0;
    std::vector<std::string> listItems;
    // -1 stands for no item chosen, as 0 is already the first item.
    std::int32_t listIndex = -1;
    // Counted apart from the setter calls, so a test can tell a value that was stored from one
    // that was also committed.
    int commits = 0;
    int setterCalls = 0;
    // Runs on every commit (the module's recalculation), when set.
    void (*recalculate)(FakeCalcField&) = nullptr;

    std::uint16_t GetFieldId() override { return id; }
    std::uint16_t GetRow() override { return 0; }
    std::uint16_t GetKind() override { return kind; }
    ICalcForm* GetForm() override { return form; }
    std::int32_t GetFormat() override { return textKind; }
    // One matching bit is enough: with flags 1, asking for 3 answers 1. It does not tell whether
    // all the bits are set.
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags & bits) != 0 ? 1 : 0; }
    // Leaves the other bits alone: turning 4 off in flags 5 gives 1.
    void SetFlags(std::uint32_t bits, std::int32_t on) override { flags = on != 0 ? (flags | bits) : (flags & ~bits); }
    std::int32_t Commit() override
    {
        // The count goes up first, so the callback already sees this commit. The callback may set
        // values, which raises setterCalls, but committing the same field in it would call it
        // again without end.
        ++commits;
        if (recalculate != nullptr)
            recalculate(*this);
        return 1;
    }
    std::int32_t HasValue() override { return hasValue ? 1 : 0; }
    // Gives the same answer as HasValue; this fake does not separate a typed entry from a computed
    // value.
    std::int32_t HasEntry() override { return hasValue ? 1 : 0; }
    std::int32_t GetInt() override { return intValue; }
    std::int64_t GetAmount() override { return amount; }
    double GetFloat() override { return real; }
    std::int32_t GetDate() override { return date; }
    std::int32_t GetText(char* buffer, std::uint32_t size) override
    {
        // Without this check size - 1 would wrap round to a huge unsigned number, and the ending
        // zero would be written to a buffer with no room.
        if (size == 0)
            return 0;
        // One byte is kept for the ending zero: "Wages" into a buffer of 4 gives "Wag" and returns
        // 3. The result is the number of bytes copied; GetTextLength gives the full length.
        const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<std::int32_t>(n);
    }
    std::int32_t GetTextLength() override { return static_cast<std::int32_t>(text.size()); }
    // Zero counts as no value here and in SetDate and SetCheck, but not for amounts and doubles:
    // SetAmount(0) leaves a field that has a value of zero.
    std::int32_t SetInt(std::int32_t value) override { return Store([&] { intValue = value; }, value != 0); }
    std::int32_t SetAmount(std::int64_t cents) override { return Store([&] { amount = cents; }, true); }
    std::int32_t SetDouble(double value) override { return Store([&] { real = value; }, true); }
    std::int32_t SetDate(std::int32_t day) override { return Store([&] { date = day; }, day != 0); }
    // Shares intValue with SetInt, so GetInt reads a check mark as well.
    std::int32_t SetCheck(std::int32_t value) override { return Store([&] { intValue = value; }, value != 0); }
    std::int32_t SetText(const char* value) override
    {
        // A null pointer is treated as empty text, which clears the field.
        const std::string t = value != nullptr ? value : "";
        return Store(
            [&] {
                text = t;
                // Empty text also resets the typed values, so a cleared field doesn't go on
                // reporting an old number. Other text is stored as it stands and not parsed:
                // SetText("52") leaves amount unchanged.
                if (t.empty()) {
                    amount = 0;
                    intValue = 0;
                    real = 0;
                    date = 0;
                }
            },
            !t.empty());
    }
    std::int32_t GetMinInt() override { return minInt; }
    std::int32_t GetMaxInt() override { return maxInt; }
    std::int64_t GetMinAmount() override { return minAmount; }
    std::int64_t GetMaxAmount() override { return maxAmount; }
    double GetMinFloat() override { return minReal; }
    double GetMaxFloat() override { return maxReal; }
    std::int32_t GetMinDate() override { return minDate; }
    std::int32_t GetMaxDate() override { return maxDate; }
    std::int32_t GetDefaultYear() override { return defaultYear; }
    std::int32_t GetLength() override { return length; }
    std::int32_t GetListCount() override { return static_cast<std::int32_t>(listItems.size()); }
    std::int32_t GetListIndex() override { return listIndex; }
    std::int32_t SetListIndex(std::int32_t index) override
    {
        // Goes past Store: choosing an item neither raises setterCalls nor makes the field count
        // as having a value.
        listIndex = index;
        return 1;
    }
    std::int32_t GetListText(std::int32_t index, char* buffer, std::uint32_t size) override
    {
        // Text and value of an item come from the same string, so a test can't tell by content
        // which of the two was asked for.
        return CopyItem(index, buffer, size);
    }
    std::int32_t GetListValue(std::int32_t index, char* buffer, std::uint32_t size) override
    {
        return CopyItem(index, buffer, size);
    }
    std::int32_t GetFmvStatus() override { return 0; }
    std::int32_t IsDetailsExempt() override { return 0; }

private:
    // Takes the assignment as a callable, so that the counting and the value mark are the same for
    // every type. Storing always succeeds.
    template <typename Write>
    std::int32_t Store(Write write, bool value)
    {
        ++setterCalls;
        write();
        hasValue = value;
        return 1;
    }
    std::int32_t CopyItem(std::int32_t index, char* buffer, std::uint32_t size)
    {
        // An index out of range or an empty buffer returns 0 and leaves the buffer untouched. The
        // size check also keeps size - 1 from wrapping.
        if (index < 0 || index >= GetListCount() || size == 0)
            return 0;
        const std::string& item = listItems[static_cast<std::size_t>(index)];
        const std::size_t n = std::min<std::size_t>(item.size(), size - 1);
        std::memcpy(buffer, item.data(), n);
        buffer[n] = '\0';
        return static_cast<std::int32_t>(n);
    }
};

class FakeCalcForm : public ICalcForm {
public:
    std::uint16_t formId = 1;
    std::uint16_t copyNumber = 1;
    std::uint16_t copyIndex = 1;
    std::uint32_t flags = 0;
    IFormManager* manager = nullptr;
    ICalcForm* parent = nullptr;
    // Not owned: the fields have to outlive the use of the form.
    std::vector<FakeCalcField*> fields;
    std::string description;
    // Set and clear calls are counted separately, without the field they were made for.
    int groupOverrideSet = 0;
    // Field ids selected in their group, in order.
    std::vector<std::uint16_t> groupSelections;
    int groupOverrideCleared = 0;
    bool handlesGroupOverride = false;

    FakeCalcField& Add(FakeCalcField& field)
    {
        // The back pointer lets code that starts from the field reach its form. The same field is
        // returned, not a copy, so it can be used at once.
        field.form = this;
        fields.push_back(&field);
        return field;
    }

    std::uint16_t GetFormId() override { return formId; }
    std::uint16_t GetCopyNumber() override { return copyNumber; }
    std::uint16_t GetCopyIndex() override { return copyIndex; }
    IFormManager* GetFormManager() override { return manager; }
    std::int32_t GetFormName(char* buffer, std::uint32_t size) override
    {
        // The form has no name: the caller gets an empty string, if there is room for one, and
        // length 0.
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    std::int32_t GetCopyDescription(char* buffer, std::uint32_t size) override
    {
        if (size == 0)
            return 0;
        const std::size_t n = std::min<std::size_t>(description.size(), size - 1);
        std::memcpy(buffer, description.data(), n);
        buffer[n] = '\0';
        return static_cast<std::int32_t>(n);
    }
    ICalcForm* GetParentForm() override { return parent; }
    std::int32_t SetParentForm(ICalcForm* p, std::int32_t) override
    {
        parent = p;
        return 1;
    }
    std::int32_t HasFlag(std::uint32_t bits) override { return (flags & bits) != 0 ? 1 : 0; }
    void SetFlags(std::uint32_t bits, std::int32_t on) override { flags = on != 0 ? (flags | bits) : (flags & ~bits); }
    std::int32_t GetFieldCount() override { return static_cast<std::int32_t>(fields.size()); }
    ICalcField* GetField(std::uint16_t id) override
    {
        // Searches in the order of adding, so of two fields with the same id the first is
        // returned. An unknown id gives null.
        for (FakeCalcField* f : fields)
            if (f->id == id)
                return f;
        return nullptr;
    }
    // Does nothing; recalculation in these tests hangs on a field's own commit callback.
    void Recalculate() override {}
    std::int32_t GetCheckGroup(std::uint16_t) override { return 0; }
    std::int32_t SelectInGroup(std::uint16_t id, std::int32_t on) override
    {
        // Turning a field off is not recorded, so the list shows just the selections made, repeats
        // included. The result is 0 in both cases.
        if (on != 0)
            groupSelections.push_back(id);
        return 0;
    }
    std::int32_t HandlesGroupOverride(std::uint16_t) override { return handlesGroupOverride ? 1 : 0; }
    void SetGroupOverride(std::uint16_t) override { ++groupOverrideSet; }
    void ClearGroupOverride(std::uint16_t) override { ++groupOverrideCleared; }
    std::uint32_t GetDataSize() override { return 0; }
    std::int32_t SaveData(std::span<unsigned char>) override { return 0; }
    std::int32_t LoadData(std::span<const unsigned char>) override { return 0; }
};

}  // namespace FormsTest
