// The client information editor's program side: the identifying fields of
// the open return (names, address, contact, the practice's status, amount
// paid and delivery date) as a map of page texts, the page's data frame, the
// checks on what the page posts, and the write back into the return. The
// open return, the practice's lists and the appointments are reached through
// IClientEditServices, so the editor is driven in tests without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ClientEdit {

// A practice list entry (a preparer, a return or payment status).
struct ListEntry {
    int id = 0;
    std::string name;
};

struct Appointment {
    std::string subject;
    std::string startDate;
    std::string startTime;
};

// The items of a list field: texts shown and values kept.
struct FieldChoices {
    std::vector<std::string> texts;
    std::vector<std::string> values;
};

// Field kinds as the calculation module numbers them: 1 an amount (cents),
// 11 to 13 lists; every other kind is read and written as text.
inline constexpr int kAmountKind = 1;
bool IsListKind(int kind);

class IClientEditServices {
public:
    virtual ~IClientEditServices() = default;

    // 1 1040, 2 1120S, 3 1120, 4 1065, 5 1041, 6 990.
    virtual int ReturnType() = 0;
    // "1040", "1120S", ...
    virtual std::string ProductType() = 0;
    virtual bool IsPrepOnline() = 0;
    // The kind of a federal named field; none when the module lacks it.
    virtual std::optional<int> FieldKind(const std::string& name) = 0;
    virtual std::string FieldText(const std::string& name) = 0;
    virtual std::int64_t FieldAmount(const std::string& name) = 0;
    virtual FieldChoices FieldList(const std::string& name) = 0;
    // Writes and commits one field; `typed` marks the value as the user's.
    virtual void SetFieldText(const std::string& name, const std::string& text, bool typed) = 0;
    virtual void SetFieldAmount(const std::string& name, std::int64_t cents, bool typed) = 0;
    virtual void SetModified() = 0;
    // The practice's lists; none when they cannot be read.
    virtual std::optional<int> CurrentPrepKey() = 0;
    virtual std::optional<std::vector<ListEntry>> Preparers() = 0;
    virtual std::optional<std::vector<ListEntry>> ReturnStatuses() = 0;
    virtual std::optional<std::vector<ListEntry>> PayStatuses() = 0;
    // The preparer the open return names; -1 when none matches.
    virtual int ReturnPrepKey() = 0;
    // The preparer's data into the return's preparer fields.
    virtual void TransferPrepData(int prepKey, bool newReturn) = 0;
    // This return's appointments of a local practice; none when unreadable.
    virtual std::optional<std::vector<Appointment>> Appointments() = 0;
    // The check the interview makes of a text typed for the named field (its
    // kind, format, limits and length), nothing stored: why it is refused,
    // none when it passes or the module lacks the field.
    virtual std::optional<std::string> CheckFieldEntry(const std::string& name, const std::string& text) = 0;
};

// Why a posted form was refused; shown on the page, the dialog stays open
// and keeps what was typed.
inline constexpr const char* kUnknownPreparerText = "The chosen preparer is not one of the practice's preparers.";
inline constexpr const char* kUnknownStatusText = "The chosen status is not one of the practice's statuses.";
inline constexpr const char* kBadAmountText = "Amount Paid must be an amount, such as 1,234.56.";

class ClientEdit {
public:
    using Fields = std::map<std::string, std::string>;

    // The named fields of a return type in the editor's order; none for a
    // type outside 1 to 6.
    static const std::vector<std::string>& getFieldNames(int returnType);

    // A new client of the open return's type.
    void loadDefaultData(IClientEditServices& services);
    // The open return's values over the defaults.
    void loadUserData(IClientEditServices& services);
    // Writes the fields the map holds into the open return; `newReturn`:
    // the return was made for this client a moment ago.
    void saveUserData(IClientEditServices& services, bool newReturn) const;

    // The page's data frame document.
    std::string dataFrameDocument() const;

    // Takes a posted form in place of the map: only the type's fields and
    // PrepKey are kept. Each input is checked as its page input and, with
    // `checks`, as the interview checks its field; the first that fails (in
    // page order), a text longer than its input takes, a preparer or status
    // not listed, or an amount that does not read refuses the whole form
    // (the map unchanged) with the text to show, which names the input.
    std::optional<std::string> acceptPosted(const std::map<std::string, std::string>& posted,
                                            IClientEditServices* checks = nullptr);
    // The posted name of the input the last refusal was about; empty when
    // it was about none.
    const std::string& refusedInput() const { return refusedInput_; }

    Fields& fields() { return fields_; }
    const Fields& fields() const { return fields_; }

private:
    Fields fields_;
    std::string refusedInput_;
};

// What the page's input of a posted field takes: its label, its longest
// text and its data type; none for a name the page has no input for.
struct PageInput {
    const char* label;
    std::size_t maxLength;
    const char* dataType;
};
std::optional<PageInput> PageInputOf(const std::string& name);
// Why a text is refused by the data type of its page input (SSN, DATE, EIN,
// ZIP, PHONE, EMAIL, NONNUMERIC, DEFAULT, CURRENCY), nothing when it passes.
std::optional<std::string> CheckPageInput(const PageInput& input, const std::string& text);

// The amount as the editor shows it: grouped, with its cents ("1,234.56").
std::string ShowAmount(std::int64_t cents);

}  // namespace ClientEdit
