/*
 * Turns the text of a W-2 download into records and writes those records into USDW2 form copies.
 * On the reading side ReadW2Aggregates has ScanW2Tags walk the answer once and hands each tag to a
 * Reader, whose open-section flags decide which member a value belongs to; a record joins the list
 * at its closing tag. On the writing side WriteDownloadedW2s takes the records in order,
 * WriteDownloadedW2 splits each into parts, and WriteCopy sends a part's values through
 * SetImportedField, which converts the text by the kind of the field. The writers do not check for
 * room themselves, so W2sExceedCopyLimit has to be asked before the first write.
 */
#include "modules/w2/DownloadedW2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ImportedValue.h"
#include "modules/interface/ModuleConstants.h"
#include "store/refund/RefundChangeEvent.h"
#include "store/refund/RefundSnapshot.h"

namespace {

// CopiesNeeded and WriteCopy must divide the rows by the same numbers, or rows would be left out
// or copies stay empty. The numbers also match the field names written below, such as Code1 to
// Code8 and Box14A to Box14D.
constexpr std::size_t kCodesPerCopy = 8;
constexpr std::size_t kOthersPerCopy = 4;
constexpr std::size_t kStatesPerCopy = 8;
constexpr std::size_t kLocalsPerCopy = 8;

// The result owns its characters, which matters because the values handed in while reading are
// views into the answer. A text shorter than the limit is kept whole.
std::string Cut(std::string_view text, std::size_t most)
{
    return std::string(text.substr(0, most));
}

// A tag that arrives with an empty value gives "0", while a tag that never arrives leaves the
// member empty.
std::string Flag(std::string_view value)
{
    return StrEqualNoCase(value, "Y") ? "1" : "0";
}

// Rounds up without floating point: 9 codes at 8 a copy give (9 + 7) / 8 = 2, 8 give 15 / 8 = 1,
// and no rows give 0.
int PartsFor(std::size_t rows, std::size_t perCopy)
{
    return static_cast<int>((rows + perCopy - 1) / perCopy);
}

// The reader's position in the aggregate: which sections are open.
struct Context {
    bool w2 = false;
    bool employer = false;
    bool employee = false;
    bool codes = false;
    bool other = false;
    bool state = false;
    bool local = false;
};

// Collects one aggregate at a time. The row members are scratch space, filled between a row's
// opening and closing tag and then appended to the record; the record in turn is appended to the
// list when its aggregate closes.
struct Reader {
    std::vector<DownloadedW2> list;
    DownloadedW2 record;
    W2CodeRow code;
    W2OtherRow other;
    W2StateRow state;
    W2LocalRow local;
    Context in;

    // Handles one upper-cased tag whose element value is value.
    void Tag(const std::string& tag, std::string_view value);
    // True when the tag belongs to one of the repeating lists, even if its value was ignored
    // because no row was open.
    bool Rows(const std::string& tag, std::string_view value);
};

bool StoreEmployer(DownloadedW2& record, const std::string& tag, std::string_view value)
{
    // Each line ties a tag to the member it fills and to the greatest length kept. The brackets
    // are part of the name, so a closing tag such as </CITY> matches nothing here.
    const struct {
        const char* tag;
        std::string DownloadedW2::*member;
        std::size_t most;
    } fields[] = {{"<FEDIDNUMBER>", &DownloadedW2::ein, 19},  {"<NAME1>", &DownloadedW2::name1, 35},
                  {"<NAME2>", &DownloadedW2::name2, 35},      {"<ADDR1>", &DownloadedW2::address1, 35},
                  {"<ADDR2>", &DownloadedW2::address2, 35},   {"<CITY>", &DownloadedW2::city, 22},
                  {"<STATE>", &DownloadedW2::state, 20},      {"<POSTALCODE>", &DownloadedW2::postalCode, 12}};
    for (const auto& field : fields)
        if (tag == field.tag) {
            record.*field.member = Cut(value, field.most);
            return true;
        }
    return false;
}

bool StoreEmployee(DownloadedW2& record, const std::string& tag, std::string_view value)
{
    if (tag == "<SSN>") {
        std::string digits(value);
        // The hyphens go before the cut: "123-45-6789" becomes "123456789", whereas cutting to 9
        // first would leave "123-45-67" and lose two digits.
        std::erase(digits, '-');
        record.ssn = Cut(digits, 9);
        return true;
    }
    const struct {
        const char* tag;
        std::string DownloadedW2::*member;
        std::size_t most;
    } fields[] = {{"<FIRSTNAME>", &DownloadedW2::firstName, 35},
                  {"<MIDDLENAME>", &DownloadedW2::middleName, 35},
                  {"<LASTNAME>", &DownloadedW2::lastName, 35},
                  {"<ADDR1>", &DownloadedW2::employeeAddress1, 35},
                  {"<ADDR2>", &DownloadedW2::employeeAddress2, 35},
                  {"<CITY>", &DownloadedW2::employeeCity, 22},
                  {"<STATE>", &DownloadedW2::employeeState, 20},
                  {"<POSTALCODE>", &DownloadedW2::employeePostalCode, 12}};
    for (const auto& field : fields)
        if (tag == field.tag) {
            record.*field.member = Cut(value, field.most);
            return true;
        }
    return false;
}

bool StoreAmount(DownloadedW2& record, const std::string& tag, std::string_view value)
{
    // These names do not depend on the open section, and they share one length of 10, so the table
    // needs no length column. The texts are not checked to be numbers here; conversion waits until
    // SetImportedField knows the kind of the field.
    const struct {
        const char* tag;
        std::string DownloadedW2::*member;
    } amounts[] = {{"<WAGES>", &DownloadedW2::wages},
                   {"<FEDTAXWH>", &DownloadedW2::federalTax},
                   {"<SSWAGES>", &DownloadedW2::ssWages},
                   {"<SSTAXWH>", &DownloadedW2::ssTax},
                   {"<MEDICAREWAGES>", &DownloadedW2::medicareWages},
                   {"<MEDICARETAXWH>", &DownloadedW2::medicareTax},
                   {"<SSTIPS>", &DownloadedW2::ssTips},
                   {"<ALLOCATEDTIPS>", &DownloadedW2::allocatedTips},
                   {"<ADVANCEDEIC>", &DownloadedW2::advanceEic},
                   {"<DEPCAREBENEFIT>", &DownloadedW2::dependentCare},
                   {"<NONQUALPLAN>", &DownloadedW2::nonqualifiedPlans}};
    for (const auto& amount : amounts)
        if (tag == amount.tag) {
            record.*amount.member = Cut(value, 10);
            return true;
        }
    if (tag == "<STATUTORY>")
        record.statutory = Flag(value);
    else if (tag == "<RETIREMENTPLAN>")
        record.retirementPlan = Flag(value);
    else if (tag == "<THIRDPARTYSICKPAY>")
        record.thirdPartySickPay = Flag(value);
    else
        return false;
    return true;
}

// Each list follows the same pattern: the opening tag empties the scratch row and opens it, value
// tags fill it, and the closing tag appends it. Emptying first keeps a row that lacks a value from
// inheriting the one of the row before.
bool Reader::Rows(const std::string& tag, std::string_view value)
{
    if (tag == "<CODES>") {
        code = {};
        in.codes = true;
    } else if (tag == "</CODES>") {
        record.codes.push_back(code);
        in.codes = false;
    } else if (tag == "<CODE>" || tag == "<CODEAMOUNT>") {
        // A value outside an open row is dropped, yet the tag still counts as handled. The target
        // and its length are picked by the same test and have to stay in step: 15 for the code, 10
        // for the amount.
        if (in.codes)
            (tag == "<CODE>" ? code.code : code.amount) = Cut(value, tag == "<CODE>" ? 15 : 10);
    } else if (tag == "<OTHER>") {
        other = {};
        in.other = true;
    } else if (tag == "</OTHER>") {
        record.others.push_back(other);
        in.other = false;
    } else if (tag == "<OTHERDESC>" || tag == "<OTHERAMOUNT>") {
        if (in.other)
            (tag == "<OTHERDESC>" ? other.description : other.amount) = Cut(value, tag == "<OTHERDESC>" ? 25 : 10);
    } else if (tag == "<STATEINFO>") {
        state = {};
        in.state = true;
    } else if (tag == "</STATEINFO>") {
        record.states.push_back(state);
        in.state = false;
    } else if (tag == "<STATECODE>" || tag == "<EMPLOYERSTID>" || tag == "<STATEWAGES>" || tag == "<STATETAXWH>") {
        // Returning true here ends the search for a tag that is known but has no open row to go
        // to.
        if (!in.state)
            return true;
        if (tag == "<STATECODE>")
            state.stateCode = Cut(value, 15);
        else if (tag == "<EMPLOYERSTID>")
            state.stateId = Cut(value, 32);
        else
            (tag == "<STATEWAGES>" ? state.wages : state.tax) = Cut(value, 10);
    } else if (tag == "<LOCALINFO>") {
        local = {};
        in.local = true;
    } else if (tag == "</LOCALINFO>") {
        record.locals.push_back(local);
        in.local = false;
    } else if (tag == "<LOCALITY>" || tag == "<LOCALWAGES>" || tag == "<LOCALTAXWH>") {
        if (!in.local)
            return true;
        if (tag == "<LOCALITY>")
            local.locality = Cut(value, 15);
        else
            (tag == "<LOCALWAGES>" ? local.wages : local.tax) = Cut(value, 10);
    } else {
        return false;
    }
    return true;
}

// The order of the tests matters: the aggregate first, then the section marks, then values by
// section, then values and rows that may stand anywhere. Tags ahead of the first aggregate, such
// as those of a sign-on reply, are ignored.
void Reader::Tag(const std::string& tag, std::string_view value)
{
    if (tag == "<TAXW2_V200>") {
        in.w2 = true;
        return;
    }
    if (!in.w2)
        return;
    if (tag == "<EMPLOYER>" || tag == "</EMPLOYER>") {
        // The character after the bracket tells the two apart: "<EMPLOYER>" has 'E' there and
        // opens the section, "</EMPLOYER>" has '/' and closes it.
        in.employer = tag[1] != '/';
        return;
    }
    if (tag == "<EMPLOYEE>" || tag == "</EMPLOYEE>") {
        in.employee = tag[1] != '/';
        return;
    }
    if (tag == "<W2VERIFICATIONCODE>") {
        record.verificationCode = Cut(value, 19);
        return;
    }
    // <ADDR1>, <ADDR2>, <CITY>, <STATE> and <POSTALCODE> occur in both sections, so the open
    // section decides whose address they fill. A tag the section does not know falls through to
    // the tests below.
    if (in.employer && StoreW2Value(record, W2Section::Employer, tag, value))
        return;
    if (in.employee && StoreW2Value(record, W2Section::Employee, tag, value))
        return;
    if (StoreW2Value(record, W2Section::Anywhere, tag, value) || Rows(tag, value))
        return;
    if (tag == "</TAXW2_V200>") {
        list.push_back(record);
        // Without this the next aggregate would add its rows to those of this one and keep this
        // one's values wherever it has no tag of its own.
        record.Clear();
    }
}

// The joined name or address lines: line 1, one blank, line 2, cut to 35.
std::string Joined(const std::string& first, const std::string& second)
{
    // The blank and the first line count towards the 35: a first line of 30 characters leaves room
    // for 4 of the second, and one of 35 leaves none. The blank is put in even when the second
    // line is empty.
    return Cut(first + " " + second, 35);
}

}  // namespace

// The longest list decides, since the lists are spread over the same copies side by side. With 9
// codes, 3 box-14 rows, 2 states and no local rows the parts are 2, 1, 1 and 0, so 2 copies are
// needed. The leading 1 gives a W-2 without rows its one copy.
int DownloadedW2::CopiesNeeded() const
{
    return std::max({1, PartsFor(codes.size(), kCodesPerCopy), PartsFor(others.size(), kOthersPerCopy),
                     PartsFor(states.size(), kStatesPerCopy), PartsFor(locals.size(), kLocalsPerCopy)});
}

// The caller keeps track of the open section and names it here; this function only picks the table
// to search. The tag must come upper-cased and with its brackets, as ScanW2Tags delivers it.
bool StoreW2Value(DownloadedW2& record, W2Section section, const std::string& tag, std::string_view value)
{
    switch (section) {
    case W2Section::Employer:
        return StoreEmployer(record, tag, value);
    case W2Section::Employee:
        return StoreEmployee(record, tag, value);
    case W2Section::Anywhere:
        return StoreAmount(record, tag, value);
    }
    return false;
}

void ScanW2Tags(std::string_view answer, const std::function<void(const std::string&, std::string_view)>& visit)
{
    std::size_t pos = 0;
    while (pos < answer.size()) {
        const std::size_t open = answer.find('<', pos);
        if (open == std::string_view::npos)
            break;
        // A '<' with no '>' after it ends the walk, so an answer cut off inside a tag still yields
        // the tags before that point.
        const std::size_t close = answer.find('>', open + 1);
        if (close == std::string_view::npos)
            break;
        const std::string tag = AsciiUpper(answer.substr(open, close - open + 1));
        // The value runs to the next '<' or to the end of the answer, so an element needs no
        // closing tag: "<WAGES>100.00<FEDTAXWH>" visits <WAGES> with "100.00". Closing tags are
        // visited too, with whatever text follows them.
        const std::size_t next = answer.find('<', close + 1);
        const std::string_view raw =
            answer.substr(close + 1, (next == std::string_view::npos ? answer.size() : next) - close - 1);
        // The value is a view into the answer, so a visitor that keeps it beyond the answer's life
        // has to copy it.
        visit(tag, StrTrimView(raw));
        pos = close + 1;
    }
}

std::vector<DownloadedW2> ReadW2Aggregates(std::string_view answer)
{
    Reader reader;
    ScanW2Tags(answer, [&reader](const std::string& tag, std::string_view value) { reader.Tag(tag, value); });
    // The list is a member of a local, not a local itself, so without the explicit move it would
    // be copied.
    return std::move(reader.list);
}

std::string FormatW2Ein(std::string_view received)
{
    const std::string digits = Misc::KeepDigits(received);
    // Punctuation in the received text does not matter: both "123456789" and "12-3456789" give
    // "12-3456789". Eight digits give an empty text rather than a partial number.
    return digits.size() == 9 ? digits.substr(0, 2) + "-" + digits.substr(2) : std::string();
}

// Expects part to start at 1. Only fields that have a row in this part are set, so row fields
// beyond the end of a list keep what the copy held before. The texts are cut again here, which
// bounds records that were not filled by the reader above.
void DownloadedW2::WriteCopy(IFormManager& forms, ICalcForm& copy, int part) const
{
    copy.SetFlags(CalcModule::CopyFlag::Changed, 1);
    const auto set = [&](const std::string& name, const std::string& text) {
        SetImportedField(forms, copy, name, text);
    };
    set("ImportSSN", Cut(ssn, 9));
    set("EIN", FormatW2Ein(ein));
    set("ImportEIN", Cut(ein, 10));
    set("EmpName", Joined(name1, name2));
    set("EmpAdd", Joined(address1, address2));
    set("EmpCity", Cut(city, 22));
    set("EmpState", Cut(state, 20));
    set("EmpZip", Cut(postalCode, 12));
    set("VerCode", Cut(verificationCode, 19));
    // The amounts and box-13 flags go on the first part alone, so a W-2 spread over two copies
    // does not carry its wages twice.
    if (part == 1) {
        const struct {
            const char* field;
            const std::string& value;
        } amounts[] = {{"ImpWages", wages},         {"ImpWH", federalTax},       {"sswages", ssWages},
                       {"sswh", ssTax},             {"medwages", medicareWages}, {"medwh", medicareTax},
                       {"sstips", ssTips},          {"allocatedtips", allocatedTips}, {"DepCare", dependentCare},
                       {"NonQual", nonqualifiedPlans}};
        for (const auto& amount : amounts)
            set(amount.field, Cut(amount.value, 10));
        set("Stat", Cut(statutory, 1));
        set("Pension", Cut(retirementPlan, 1));
        set("SickPay", Cut(thirdPartySickPay, 1));
    }
    // Parts count from 1 and rows from 0: on part 2 the index is 1, so the ninth code, codes[8],
    // lands in Code1 of the second copy.
    const std::size_t index = static_cast<std::size_t>(part - 1);
    for (std::size_t j = 0; j < kCodesPerCopy && index * kCodesPerCopy + j < codes.size(); ++j) {
        const W2CodeRow& row = codes[index * kCodesPerCopy + j];
        set("Code" + std::to_string(j + 1), Cut(row.code, 15));
        set("Other" + std::to_string(j + 1), Cut(row.amount, 10));
    }
    // One letter for each box-14 row of a copy; the array must have at least kOthersPerCopy
    // entries.
    static constexpr const char* kBox14[] = {"A", "B", "C", "D"};
    for (std::size_t j = 0; j < kOthersPerCopy && index * kOthersPerCopy + j < others.size(); ++j) {
        const W2OtherRow& row = others[index * kOthersPerCopy + j];
        set(std::string("Box14") + kBox14[j], Cut(row.description, 25));
        set(std::string("Box14Amt") + kBox14[j], Cut(row.amount, 10));
    }
    for (std::size_t k = 0; k < kStatesPerCopy && index * kStatesPerCopy + k < states.size(); ++k) {
        const W2StateRow& row = states[index * kStatesPerCopy + k];
        // State and local fields are addressed as rows counted from 0, as in "STWages(0)", unlike
        // the code fields, whose number is part of the name and starts at 1.
        const std::string at = "(" + std::to_string(k) + ")";
        set("St" + at, Cut(row.stateCode, 15));
        set("STID" + at, Cut(row.stateId, 32));
        set("STWages" + at, Cut(row.wages, 10));
        set("STWH" + at, Cut(row.tax, 10));
    }
    for (std::size_t k = 0; k < kLocalsPerCopy && index * kLocalsPerCopy + k < locals.size(); ++k) {
        const W2LocalRow& row = locals[index * kLocalsPerCopy + k];
        const std::string at = "(" + std::to_string(k) + ")";
        set("LocWages" + at, Cut(row.wages, 10));
        set("LocWH" + at, Cut(row.tax, 10));
    }
    copy.SetFlags(CalcModule::CopyFlag::Changed, 1);
    // Recalculation is requested once, after the whole part has been written, and not after each
    // field.
    copy.Recalculate();
}

std::uint16_t WriteDownloadedW2(const DownloadedW2& record, IFormManager& forms, std::uint16_t copyNumber)
{
    const std::uint16_t formId = forms.GetFormId("USDW2");
    if (formId == 0)
        return 0;
    std::uint16_t first = 0;
    const int parts = record.CopiesNeeded();
    // CopiesNeeded gives at least 1, so the loop runs at least once and the number of the first
    // copy gets set. The given copy number serves part 1 alone; each further part adds a copy.
    for (int part = 1; part <= parts; ++part) {
        // Copy number 0 asks for a new copy for the first part too.
        ICalcForm* copy = part == 1 && copyNumber != 0
                              ? forms.GetFormCopy(formId, copyNumber)
                              : forms.AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
        if (copy == nullptr)
            return 0;
        if (part == 1)
            first = copy->GetCopyNumber();
        record.WriteCopy(forms, *copy, part);
    }
    return first;
}

void SetImportedField(IFormManager& forms, ICalcForm& copy, const std::string& name, const std::string& text)
{
    std::string fieldName = name;
    std::uint16_t row = 0;
    // "STWages(3)" is split into the name "STWages" and row 3; the conversion stops at the closing
    // bracket. A name without a bracket addresses row 0.
    if (const std::size_t open = name.find('('); open != std::string::npos) {
        fieldName = name.substr(0, open);
        row = static_cast<std::uint16_t>(std::strtoul(name.c_str() + open + 1, nullptr, 10));
    }
    const std::uint16_t fieldId = forms.GetFieldId(copy.GetFormId(), fieldName.c_str(), row);
    ICalcField* field = fieldId != 0 ? copy.GetField(fieldId) : nullptr;
    if (field == nullptr)
        return;
    using CalcModule::ImportedValue;
    namespace Kind = CalcModule::FieldKind;
    // Reads the leading whole number and stops at the first other character, so "12.50" gives 12.
    // Amount fields do not take this way; they are parsed to cents.
    const auto number = [&] { return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)); };
    const std::uint16_t kind = field->GetKind();
    // An empty text reads as 0 as well.
    const ImportedValue value =
        kind == Kind::Amount ? ImportedValue::Amount(ParseMoneyToCents(text.c_str()))
        : kind == Kind::Integer || kind == Kind::Option || kind == Kind::CheckBox ? ImportedValue::Integer(number())
        : kind == Kind::Text || kind == Kind::Ssn || kind == Kind::Ein || kind == Kind::TextList ||
                kind == Kind::DynamicList
            ? ImportedValue::Text(text)
            : ImportedValue::Marked();
    CalcModule::WriteImportedValue(*field, value, {.commit = false});
}

ICalcField* W2CopyField(IFormManager& forms, ICalcForm* copy, const char* name)
{
    if (copy == nullptr)
        return nullptr;
    const std::uint16_t fieldId = forms.GetFieldId(copy->GetFormId(), name, 0);
    return fieldId != 0 ? copy->GetField(fieldId) : nullptr;
}

ICalcField* W2StartCopyField(IFormManager& forms, std::uint16_t copyNumber, const char* name)
{
    const std::uint16_t formId = forms.GetFormId("USDW2");
    // An unknown form is passed on as a null copy, which W2CopyField turns into a null field, so
    // callers have one result to test.
    return W2CopyField(forms, formId != 0 ? forms.GetFormCopy(formId, copyNumber) : nullptr, name);
}

bool W2sExceedCopyLimit(IFormManager& forms, const std::vector<DownloadedW2>& list)
{
    const std::uint16_t formId = forms.GetFormId("USDW2");
    int needed = 0;
    for (const DownloadedW2& record : list)
        needed += record.CopiesNeeded();
    // Filling the form exactly is allowed: with a limit of 10 and 8 copies there, W-2s needing 2
    // copies pass, while 3 give 10 < 11 and are refused.
    return forms.GetMaxCopies(formId) < forms.GetCopyCount(formId) + needed;
}

int WriteDownloadedW2s(const std::vector<DownloadedW2>& list, IFormManager& forms, std::uint16_t startCopy,
                       RefundSnapshot* refund)
{
    const std::uint16_t formId = forms.GetFormId("USDW2");
    int written = 0;
    for (const DownloadedW2& record : list) {
        // The first W-2 goes into the copy the download started from, every
        // further one into copies of its own.
        const std::uint16_t number = WriteDownloadedW2(record, forms, written == 0 ? startCopy : 0);
        // The copy is fetched again by its number because WriteDownloadedW2 returns just that. A
        // W-2 whose copy cannot be had is not counted and gets no history entry, and the loop goes
        // on, so a result below the list's size means some failed.
        ICalcForm* copy = number != 0 ? forms.GetFormCopy(formId, number) : nullptr;
        if (copy == nullptr)
            continue;
        ++written;
        if (refund == nullptr)
            continue;
        // The description is read after the W-2 has been written, so it is taken from the filled
        // copy. The buffer starts zeroed and is therefore a valid empty string from the outset.
        char description[256] = {};
        copy->GetCopyDescription(description, sizeof description);
        refund->RecordChange(RefundSnapshot::MakeFormChange(
            RefundChangeW2Import, (std::string("W-2 Import - ") + description).c_str(), "USDW2", number));
    }
    return written;
}

void EmptyW2Fields(IFormManager& forms, std::uint16_t copyNumber, std::initializer_list<const char*> names)
{
    // Each name is looked up on its own, so a field that cannot be found is skipped and the rest
    // are still emptied.
    for (const char* name : names)
        if (ICalcField* field = W2StartCopyField(forms, copyNumber, name))
            CalcModule::WriteImportedValue(*field, CalcModule::ImportedValue::Text(""), {.commit = false});
}

void CountFailedW2Download(IFormManager& forms)
{
    const std::uint16_t formId = forms.GetFormId("USWEFWkSht2");
    ICalcForm* copy = formId != 0 ? forms.GetFormCopyAt(formId, 1) : nullptr;
    // The counter is read and written back one higher; when the worksheet, its copy or the field
    // cannot be found, nothing is counted and the caller is not told.
    if (ICalcField* counter = W2CopyField(forms, copy, "W2DownloadFailedAttemptCnt"))
        CalcModule::WriteImportedValue(*counter, CalcModule::ImportedValue::Integer(counter->GetInt() + 1),
                                       {.commit = false});
}
