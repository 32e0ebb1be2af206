/*
 * Turns the interview page's qr- elements into the mark-up sent to the page, describing a bound
 * field as JSON inside a single-quoted priv-attrs attribute. A handler reads its attributes
 * through ReadAttribute, resolves its field reference to a form copy and a field, and joins the
 * JSON member by member in a plain string. Attribute values and contents that hold mark-up take a
 * detour through a nested filter pass, whose depth is counted per thread. When FieldTypeData
 * cannot describe a field it answers an empty string, and the input handlers then write a visible
 * warning in place of the element. Elements on the pass-through list answer their own tag.
 */
#include "interview/qrml/ParseQuorinQRML.h"

#include <json/json.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/JsonAttribute.h"
#include "foundation/strings/StrHelpers.h"
#include "forms/validation/EntrySetup.h"
#include "forms/validation/FieldValidation.h"
#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/InterviewPageText.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Quorin {

namespace {

namespace FieldKind = CalcModule::FieldKind;

// Attribute values and contents holding mark-up are rendered by a nested
// pass, and their own attributes may nest again; past this depth the
// mark-up is left as written, so hostile nesting cannot exhaust the stack.
constexpr int kMaxNestedPasses = 16;
// Counts the nested passes now open on this thread. It cannot be a member, because NestedPass
// builds a fresh filter for each level and a count kept there would start again at zero.
thread_local int nestedPasses = 0;

// Leading decimal digits as a number (0 when none), kept to 16 bits.
std::uint16_t LeadingNumber(const std::string& text)
{
    // Masking at every step keeps the value below 65536, so the next multiplication by ten cannot
    // overflow 32 bits. Larger numbers wrap: "65537" reaches 6553, then 65537 masked to 1. "12A"
    // stops at the letter and gives 12.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFu;
    }
    return static_cast<std::uint16_t>(value);
}

std::string ModuleNameOf(IFormManager* forms)
{
    // The buffer starts zeroed, so a null form manager yields an empty name instead of stray
    // bytes.
    char buffer[25] = {};
    if (forms != nullptr)
        forms->GetModuleName(buffer, sizeof buffer);
    return buffer;
}

std::string FieldText(ICalcField* field, std::uint32_t size)
{
    // The string is first made as large as the read allows and then cut at the first zero byte.
    // Without the cut it would keep its full size, and AppendTriggerData's test for an empty text
    // would fail for a blank field.
    std::string buffer(size, '\0');
    field->GetText(buffer.data(), size);
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Flag bits reported in "fieldstatuses", in ascending bit order.
constexpr std::array<std::pair<int, const char*>, 24> kFieldStatuses = {{
    {0, "protected"},     {1, "calc"},           {2, "defcalc"},
    {3, "hidden"},        {4, "spawn"},          {5, "storepennies"},
    {6, "roundpennies"},  {7, "forcepennies"},   {8, "temporary"},
    {10, "prepareronly"}, {11, "nostrings"},     {12, "createform"},
    {13, "efiledetails"}, {14, "quickentry"},    {15, "spawnlink"},
    {16, "prepareronlyoinfo"}, {24, "zidererudaze"}, {25, "overridden"},
    {26, "modified"},     {27, "estimate"},      {28, "imported"},
    {29, "usermodified"}, {30, "pdfimported"},   {31, "hasdetails"},
}};

// Answers the word the page knows an input kind by. Null marks a kind without such a word;
// FieldTypeData then gives up on the field, and the input handlers show their warning.
const char* TypeName(int kind, int entryMask)
{
    // The field's entry mask is the index into this table, so the order must not change: mask 3
    // gives "zipcode", mask 5 "email". A mask below 0 or above 10 falls back to "string".
    static constexpr std::array<const char*, 11> kMasks = {
        "string", "nonumbersallowed", "numbersonly", "zipcode", "alphaonly", "email",
        "pin", "alphanumeric", "password", "ptin", "alphanumeric_4_4_4_4"};
    switch (kind) {
    case FieldKind::Amount: return "currency";
    case FieldKind::Integer: return "number";
    case FieldKind::Date: return "date";
    case FieldKind::Decimal: return "float";
    case FieldKind::Option: return "radio";
    case FieldKind::CheckBox: return "checkbox";
    case FieldKind::Text: return entryMask >= 0 && entryMask < static_cast<int>(kMasks.size()) ? kMasks[static_cast<std::size_t>(entryMask)] : "string";
    case FieldKind::Ssn: return "ssn";
    case FieldKind::Ein: return "ein";
    case FieldKind::Phone: return "phone";
    case FieldKind::List:
    case FieldKind::TextList: return "picklist";
    case FieldKind::DynamicList: return "dynapicklist";
    default: return nullptr;
    }
}

// Characters as runs of their codes, "48-57,65-90", so that no character
// of the set needs escaping in the attribute.
std::string CodeRuns(std::string_view keys)
{
    // Each round extends a run while the next character's code is exactly one higher, then writes
    // it and goes on behind it. "0123A" gives "48-51,65". The keys are not sorted first, so "ABA"
    // gives "65-66,65".
    std::string runs;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t last = i;
        while (last + 1 < keys.size() && keys[last + 1] == keys[last] + 1)
            ++last;
        if (!runs.empty())
            runs += ',';
        // Through unsigned char a character above 127 gives a positive code; where char is signed
        // it would otherwise print with a minus sign, which reads like the dash of a run.
        runs += std::to_string(static_cast<unsigned char>(keys[i]));
        if (last > i)
            runs += '-' + std::to_string(static_cast<unsigned char>(keys[last]));
        i = last + 1;
    }
    return runs;
}

// YYYYMMDD; blank (and the special values) as "00000000".
std::string DateDigits(std::int32_t days)
{
    // The fixed widths make the digits sort and compare in date order: 4 July 2023 becomes
    // "20230704".
    TaxDate date;
    date.SetDays(days);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return buffer;
}

std::string FloatText(double value)
{
    // "%f" writes every digit before the point and six after it, so 1.5 gives "1.500000". The
    // largest double needs 309 digits before the point, which still fits this buffer.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// A flag attribute of the shown elements: written when set and not "false".
std::string FlagAttribute(std::string_view name, const std::string& value)
{
    // The test looks at the start of the value without regard to case, so "False" and "falsely"
    // both drop the attribute. Other text, even "no" or "0", is written as "true"; the original
    // wording does not reach the page.
    if (value.empty() || StrStartsWithNoCase(value, "FALSE"))
        return {};
    return " " + std::string(name) + "=\"true\"";
}

std::string IfSet(std::string_view name, const std::string& value)
{
    // An empty value leaves the attribute out altogether. The leading blank in the result lets
    // callers chain several of these behind an element name without minding which ones are set.
    if (value.empty())
        return {};
    return " " + std::string(name) + "=\"" + value + "\"";
}

// The limits or choices the page checks an entry of this kind against.
void AppendKindLimits(std::string& json, int kind, ICalcField* field, std::int32_t radioGroup)
{
    // The case follows the kind FieldTypeData settled on, which may be Option for a field of
    // another kind. Limits go out as JSON strings, since AppendJsonMember quotes every value.
    // Kinds without limits or choices add nothing.
    switch (kind) {
    case FieldKind::Option:
        AppendJsonMember(json, "radiogroupid", std::to_string(radioGroup));
        break;
    case FieldKind::Decimal:
        AppendJsonMember(json, "maxval", FloatText(field->GetMaxFloat()));
        AppendJsonMember(json, "minval", FloatText(field->GetMinFloat()));
        AppendJsonMember(json, "defaultmaxfloatlen", "8");
        break;
    case FieldKind::Amount:
        AppendJsonMember(json, "maxval", std::to_string(field->GetMaxAmount()));
        AppendJsonMember(json, "minval", std::to_string(field->GetMinAmount()));
        break;
    case FieldKind::Date: {
        // A lower limit of 0 means that none is set. DateDigits would write it as "00000000",
        // which is no calendar date, so the first day of year 1 goes out instead.
        const std::int32_t earliest = field->GetMinDate();
        AppendJsonMember(json, "maxval", DateDigits(field->GetMaxDate()));
        AppendJsonMember(json, "minval", earliest == 0 ? "00010101" : DateDigits(earliest));
        break;
    }
    case FieldKind::Integer:
        AppendJsonMember(json, "maxval", std::to_string(field->GetMaxInt()));
        AppendJsonMember(json, "minval", std::to_string(field->GetMinInt()));
        break;
    case FieldKind::List:
    case FieldKind::TextList:
    case FieldKind::DynamicList: {
        // The array is written by hand because AppendJsonMember makes string members. Its leading
        // comma relies on a member standing before it; FieldTypeData has written fieldtypeid and
        // others by then.
        json += ",\"picklistoptions\":[";
        const std::int32_t count = field->GetOptionCount();
        for (std::int32_t i = 0; i < count; ++i) {
            // Zeroed for each option, so that one whose text is not filled in reads as an empty
            // choice rather than repeating anything. The choice keeps its place in the array, and
            // positions stay in step with the field's option numbers.
            char option[256] = {};
            field->GetOptionText(i, option, sizeof option);
            if (i > 0)
                json += ',';
            json += '"';
            json += EncodeForJsonAttribute(option, false);
            json += '"';
        }
        json += ']';
        break;
    }
    default:
        break;
    }
}

// The names of the field's status flags that are set.
void AppendFieldStatuses(std::string& json, ICalcField* field)
{
    // As with the choices, the leading comma needs an earlier member in the object. A field with
    // bits 1 and 3 set gives the names "calc" and "hidden"; one with no listed bit set gives an
    // empty array.
    json += ",\"fieldstatuses\":[";
    bool firstStatus = true;
    for (const auto& [bit, name] : kFieldStatuses) {
        // The shifted 1 is unsigned because the table goes up to bit 31, the sign bit of a 32-bit
        // int.
        if (field->HasFlag(1u << bit) == 0)
            continue;
        if (!firstStatus)
            json += ',';
        firstStatus = false;
        json += '"';
        json += name;
        json += '"';
    }
    json += ']';
}

}  // namespace

// The JSON side of a value in a JSON string inside a single-quoted attribute:
// the page script restores "#QUOT;" and "#SOL;"; tab, backspace and form
// feed become JSON escapes, line ends go. The page side follows through the
// program's one escaping helper.
std::string EncodeForJsonAttribute(const std::string& text, bool keepControlEscapes)
{
    // The result holds no further JSON work for the caller: it can go straight between the double
    // quotes of a member value. AppendJsonMember does not encode, so free text has to come through
    // here first.
    return Tax::EncodeJsonAttributeText(text, {.keepBackspaceFormFeed = keepControlEscapes, .typographicQuotes = true});
}

ParseQuorinQRML::ParseQuorinQRML(const char** cursor, ICalcForm* copy, CTaxModuleManager* modules,
                                 IInterviewState* interview, FilterOutputBuffer* out, bool forPrinting)
    : QRMLProcessor(cursor),
      formCopy(copy),
      moduleManager(modules),
      interviewManager(interview),
      output(out),
      printing(forPrinting)
{
}

void ParseQuorinQRML::Emit(std::string_view text)
{
    // With no output buffer the text is dropped without any sign to the caller.
    if (output != nullptr)
        output->Append(text);
}

// Defines one handler for each name on the pass-through list, answering the element's tag as the
// parser holds it. To give such an element a handler of its own, take its name off the list first,
// or the method is defined twice.
#define QUORIN_DEFINE_PASS_THROUGH(Name)     \
    std::string ParseQuorinQRML::Name()      \
    {                                        \
        return parser.GetTag();              \
    }
QUORIN_QRML_PASS_THROUGH_HANDLERS(QUORIN_DEFINE_PASS_THROUGH)
#undef QUORIN_DEFINE_PASS_THROUGH

// ----- field references -----

bool ResolveFieldReference(CTaxModuleManager* moduleManager, ICalcForm* formCopy, const std::string& fieldPath,
                           bool missingCurrentIsFirst, ICalcForm*& copy, ICalcField*& field)
{
    // Both results are cleared before anything can fail, so a false answer leaves them null;
    // ShowField relies on this when it later tests the field alone. A reference reads as form,
    // point, field, an optional index in parentheses and an optional copy after a comma.
    // "USF1.AMT(3),2" means form USF1 of the federal module, field AMT with index 3, in the second
    // copy.
    copy = nullptr;
    field = nullptr;
    const std::string path = AsciiUpper(fieldPath);
    if (path.empty() || moduleManager == nullptr)
        return false;
    IFormManager* forms = nullptr;
    // The first two letters choose the module, after upper-casing, so references may be written in
    // either case. The federal module is taken as it is, while a state module must also be active;
    // otherwise the reference fails.
    if (path.starts_with("US")) {
        if (CTaxModule* federal = moduleManager->GetFederalModule())
            forms = federal->GetFormManager();
    } else {
        CTaxModule* state = moduleManager->FindModule(path.substr(0, 2).c_str());
        if (state != nullptr && state->IsActive())
            forms = state->GetFormManager();
    }
    if (forms == nullptr)
        return false;

    std::string head;
    std::string copyPart;
    Misc::GetDelimitedField(head, path.c_str(), 1, ',');
    Misc::GetDelimitedField(copyPart, path.c_str(), 2, ',');
    std::string formName;
    std::string fieldPart;
    Misc::GetDelimitedField(formName, head.c_str(), 1, '.');
    Misc::GetDelimitedField(fieldPart, head.c_str(), 2, '.');

    // The form is looked up by everything before the point, including the two letters that chose
    // the module. An id of 0 means the name is unknown, and the same holds for the field id below.
    const std::uint16_t formId = forms->GetFormId(formName.c_str());
    if (formId == 0)
        return false;
    std::string fieldName = fieldPart;
    std::uint16_t index = 0;
    const std::size_t paren = fieldPart.find('(');
    // Only a parenthesis behind at least one character starts an index; a name beginning with one
    // is looked up whole. Without an index the lookup uses 0. Only leading digits of the argument
    // count, so "3X" gives 3 and "X" gives 0.
    if (paren != std::string::npos && paren >= 1) {
        std::string argument;
        Misc::GetCallArgument(argument, fieldPart.c_str(), 1);
        index = LeadingNumber(argument);
        fieldName = fieldPart.substr(0, paren);
    }
    const std::uint16_t fieldId = forms->GetFieldId(formId, fieldName.c_str(), index);
    if (fieldId == 0)
        return false;

    ICalcForm* found = nullptr;
    // With no copy named, a reference to the page's own form means the copy the page shows. The
    // form manager is compared as well as the id, because a form id only identifies a form within
    // its manager. Any other form falls back to its first copy.
    if (copyPart.empty()) {
        if (formCopy != nullptr && formCopy->GetFormManager() == forms && formCopy->GetFormId() == formId)
            found = formCopy;
        else
            found = forms->GetFormCopyAt(formId, 1);
    } else if (copyPart == "CURRENTCOPY") {
        // CURRENTCOPY takes the copy that bears the same copy number as the page's copy, even when
        // the form is a different one. That copy may not exist; whether the first one then stands
        // in or the reference fails is the caller's choice through missingCurrentIsFirst.
        found = formCopy != nullptr ? forms->GetFormCopy(formId, formCopy->GetCopyNumber())
                                    : forms->GetFormCopyAt(formId, 1);
        if (found == nullptr && missingCurrentIsFirst)
            found = forms->GetFormCopyAt(formId, 1);
    } else {
        // A written position counts from 1, unlike the copy number used for CURRENTCOPY. Text
        // without leading digits, or a plain 0, gives 0 here and is taken as the first copy.
        const std::uint16_t position = LeadingNumber(copyPart);
        found = forms->GetFormCopyAt(formId, position == 0 ? 1 : position);
    }
    if (found == nullptr)
        return false;
    copy = found;
    // True tells that a form copy was found; the field is whatever the copy answers for the id.
    // Callers therefore test the field for null as well.
    field = found->GetField(fieldId);
    return true;
}

bool ParseQuorinQRML::ResolveFieldPath(const std::string& fieldPath, ICalcForm*& copy, ICalcField*& field) const
{
    // The false makes a missing current copy an error here, so an element is not silently bound to
    // the first copy's data.
    return ResolveFieldReference(moduleManager, formCopy, fieldPath, false, copy, field);
}

std::string ParseQuorinQRML::CurrentValueText(ICalcField* field, int display) const
{
    // Choice kinds give "checked" or "0"; other kinds give their page text, or nothing when there
    // is no page text service or it fails. Both ways end in the encoding, so callers can place the
    // result in priv-attrs as it is.
    std::string text;
    if (CalcModule::IsChoiceKind(field->GetKind())) {
        text = field->HasValue() != 0 ? "checked" : "0";
    } else if (IInterviewPageText* page = InterviewPageText()) {
        if (!page->GetFieldText(text, field->GetForm(), field, display))
            text.clear();
    }
    return EncodeForJsonAttribute(text, true);
}

// ----- readers -----

std::string ParseQuorinQRML::NestedPass(const std::string& markup) const
{
    // At the limit the mark-up comes back unrendered, which ends the recursion without an error.
    // The count is raised after this test, so up to 16 passes can be open at once.
    if (nestedPasses >= kMaxNestedPasses)
        return markup;
    // The destructor lowers the count on every way out, an exception from the filter included. A
    // plain decrement at the end could be missed, and each miss would cost the thread one level
    // for good.
    struct Depth {
        Depth() { ++nestedPasses; }
        ~Depth() { --nestedPasses; }
    } depth;
    HTMLTextFilter filter;
    // The nested filter works on the same modules and form copy, so a reference inside the mark-up
    // without a copy of its own resolves just as it would on the page around it.
    filter.m_pModuleManager = moduleManager;
    filter.m_pFormCopy = formCopy;
    filter.m_pFormManager = formCopy != nullptr ? formCopy->GetFormManager() : nullptr;
    filter.m_bRewriteFonts = true;
    filter.m_bPrinting = false;
    std::string rendered;
    filter.Filter(rendered, markup);
    return rendered;
}

// Values without "<" come back as the parser read them. The others are rendered first and escaped
// afterwards, because the result is placed in a double-quoted attribute, where the quotes of
// rendered mark-up would end the value early.
std::string ParseQuorinQRML::ReadAttribute(std::string_view name)
{
    const std::string value = parser.GetAttribute(name);
    if (value.find('<') == std::string::npos)
        return value;
    return Tax::HtmlEscape(NestedPass(value));
}

// Works like ReadAttribute but answers the rendered mark-up unescaped, since element content is
// meant to be mark-up.
std::string ParseQuorinQRML::ReadElementContent(std::string_view open, std::string_view close, bool advance)
{
    const std::string content = parser.GetElementText(open, close, advance);
    if (content.find('<') == std::string::npos)
        return content;
    return NestedPass(content);
}

// ----- field data -----

std::string ParseQuorinQRML::FieldDisplayText(const std::string& fieldPath)
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    // The two failures differ on purpose of the answer: a reference that does not resolve yields a
    // message naming the path, while a copy without the field yields empty text.
    if (!ResolveFieldPath(fieldPath, copy, field))
        return "could not get value of:" + fieldPath + " from math";
    if (field == nullptr)
        return {};
    // Amounts leave early with a dollar sign in front and so skip the digit hiding and the
    // escaping below. The field's WholeDollars flag decides whether the cents are dropped.
    if (field->GetKind() == FieldKind::Amount) {
        std::string amount;
        Misc::FormatCents(field->HasFlag(CalcModule::FieldFlag::WholeDollars) != 0 ? Misc::kCentsDropCents : 0, field->GetAmount(), amount);
        return "$" + amount;
    }
    std::string text = FieldText(field, 256);
    // Digits are hidden before the text is escaped. Escaping can lengthen the text, and the last
    // four characters would then be counted in the escaped form instead of the real value.
    if (HidesDigits(field->GetKind(), text))
        text = CalcModule::MaskAllButLastFour(text);
    if (parser.GetSimpleTag().find(" ISHTML") == std::string::npos)
        text = Tax::HtmlEscape(text);
    return text;
}

std::string ParseQuorinQRML::FieldLocationData(const std::string& fieldPath)
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    // A reference that does not resolve leaves the object empty but still valid JSON, unlike
    // ButtonFieldData, which answers an empty string in that case.
    std::string json = "{";
    if (ResolveFieldPath(fieldPath, copy, field) && field != nullptr) {
        AppendJsonMember(json, "modulestring", ModuleNameOf(copy->GetFormManager()));
        AppendJsonMember(json, "formid", std::to_string(copy->GetFormId()));
        AppendJsonMember(json, "formfieldid", std::to_string(field->GetFieldId()));
        AppendJsonMember(json, "copyid", std::to_string(copy->GetCopyNumber()));
    }
    return json + "}";
}

std::string ParseQuorinQRML::ButtonFieldData(const std::string& fieldPath)
{
    // The members come without braces, so an empty string can signal failure and the braces go on
    // only around real members.
    const std::string members = ButtonFieldMembers(fieldPath, "");
    return members.empty() ? std::string() : "{" + members + "}";
}

std::string ParseQuorinQRML::ButtonFieldMembers(const std::string& fieldPath, std::string_view prefix)
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    if (fieldPath.empty() || !ResolveFieldPath(fieldPath, copy, field) || field == nullptr)
        return {};
    // Puts the caller's prefix before each member name, so the members of several fields can share
    // one object without clashing: prefix "x" turns "formid" into "xformid".
    const auto name = [&](const char* member) { return std::string(prefix) + member; };
    std::string json;
    AppendJsonMember(json, name("modulestring"), ModuleNameOf(field->GetForm()->GetFormManager()));
    AppendJsonMember(json, name("formid"), std::to_string(copy->GetFormId()));
    AppendJsonMember(json, name("copyid"), std::to_string(copy->GetCopyNumber()));
    AppendJsonMember(json, name("formfieldid"), std::to_string(field->GetFieldId()));
    AppendJsonMember(json, name("curval"), field->HasValue() != 0 ? "checked" : "0");
    AppendJsonMember(json, name("copyindex"), std::to_string(copy->GetCopyIndex()));
    // The parent members are written only for a copy that has a parent form. The module manager
    // needs no null test here, because a reference does not resolve without one.
    if (ICalcForm* parent = copy->GetParentForm()) {
        const CTaxModule* parentModule = moduleManager->FindModuleByFormManager(parent->GetFormManager());
        AppendJsonMember(json, name("parentmod"),
                     parentModule != nullptr ? std::string(parentModule->GetName()) : std::string());
        AppendJsonMember(json, name("parentformid"), std::to_string(parent->GetFormId()));
        AppendJsonMember(json, name("parentcopyid"), std::to_string(parent->GetCopyNumber()));
    }
    return json;
}

// The second field is required, but the first only has to be named. An empty first path or an
// unusable second field gives an empty string; a first path that does not resolve gives an object
// with the second field's members alone.
std::string ParseQuorinQRML::TwoFieldData(const std::string& firstPath, const std::string& secondPath)
{
    if (firstPath.empty())
        return {};
    std::string json = "{";
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    if (ResolveFieldPath(firstPath, copy, field) && field != nullptr) {
        json += "\"modulestring1\":\"" + ModuleNameOf(field->GetForm()->GetFormManager()) + "\"";
        AppendJsonMember(json, "formid1", std::to_string(copy->GetFormId()));
        AppendJsonMember(json, "copyid1", std::to_string(copy->GetCopyNumber()));
        AppendJsonMember(json, "formfieldid1", std::to_string(field->GetFieldId()));
        AppendJsonMember(json, "curval1", field->HasValue() != 0 ? "checked" : "0");
    }
    // The copy and field of the first reference are reused here. That is possible because the
    // first field's members are already written and each resolve clears both before it starts.
    if (secondPath.empty() || !ResolveFieldPath(secondPath, copy, field) || field == nullptr)
        return {};
    // Without the first field's members the second's follow the brace directly.
    if (json.size() > 1)
        json += ',';
    json += "\"modulestring2\":\"" + ModuleNameOf(field->GetForm()->GetFormManager()) + "\"";
    AppendJsonMember(json, "formid2", std::to_string(copy->GetFormId()));
    AppendJsonMember(json, "copyid2", std::to_string(copy->GetCopyNumber()));
    AppendJsonMember(json, "formfieldid2", std::to_string(field->GetFieldId()));
    AppendJsonMember(json, "curval2", field->HasValue() != 0 ? "checked" : "0");
    return json + "}";
}

// The field whose value decides whether the details are asked for.
void ParseQuorinQRML::AppendTriggerData(std::string& json, const std::string& triggerPath)
{
    ICalcForm* triggerCopy = nullptr;
    ICalcField* trigger = nullptr;
    if (!triggerPath.empty() && ResolveFieldPath(triggerPath, triggerCopy, trigger) && trigger != nullptr) {
        // The value is brought down to a number: an integer field gives its own value, a check box
        // its state, and any other kind 1 when it has text and 0 when blank. A text field holding
        // "ABC" thus gives 1.
        std::int32_t triggerValue = 0;
        switch (trigger->GetKind()) {
        case FieldKind::Integer: triggerValue = trigger->GetInt(); break;
        case FieldKind::CheckBox: triggerValue = trigger->HasValue(); break;
        default: triggerValue = FieldText(trigger, 256).empty() ? 0 : 1; break;
        }
        AppendJsonMember(json, "dtmodulestring", ModuleNameOf(triggerCopy->GetFormManager()));
        AppendJsonMember(json, "dtformid", std::to_string(triggerCopy->GetFormId()));
        AppendJsonMember(json, "dtcopyid", std::to_string(triggerCopy->GetCopyNumber()));
        AppendJsonMember(json, "dtformfieldid", std::to_string(trigger->GetFieldId()));
        AppendJsonMember(json, "dtcurval", std::to_string(triggerValue));
    }
}

// Answers the whole priv-attrs object for one field, or an empty string when the field cannot be
// found or its kind has no page type. An unresolved trigger path is no failure; its members are
// just left out.
std::string ParseQuorinQRML::FieldTypeData(const std::string& fieldPath, const std::string& triggerPath)
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    if (fieldPath.empty() || !ResolveFieldPath(fieldPath, copy, field) || field == nullptr)
        return {};
    IFormManager* forms = copy->GetFormManager();
    const CTaxModule* module = moduleManager->FindModuleByFormManager(forms);
    const std::uint16_t formId = copy->GetFormId();
    const std::uint16_t fieldId = field->GetFieldId();
    Tax::xstring formName;
    Tax::xstring fieldName;
    if (module != nullptr) {
        ModuleAccess::GetFormName(*module, formName, formId);
        ModuleAccess::GetFieldName(*module, fieldName, formId, fieldId);
    }

    // A field that belongs to a radio group is shown as a radio button whatever its own kind. The
    // type, limits and details below follow the changed kind, while CurrentValueText still goes by
    // the field's own.
    int kind = field->GetKind();
    const std::int32_t radioGroup = copy->GetRadioGroup(fieldId);
    if (radioGroup != 0)
        kind = FieldKind::Option;
    const char* typeName = TypeName(kind, field->GetEntryMask());
    if (typeName == nullptr)
        return {};
    // Only the type word changes for this field name. The kind stays, so the limits and choices
    // are still those of the field's real kind.
    if (StrEqualNoCase(fieldName, "OLSTSelect"))
        typeName = "addstatelist";

    const std::string moduleName = ModuleNameOf(forms);
    // Builds the key under which the field's details are looked up in the data store. Module US,
    // form F1, copy 2, field AMT and row 5 give "DL_US_F1_002_AMT_005"; the zero padding is part
    // of the key, so a changed format would no longer find stored details.
    char key[512];
    std::snprintf(key, sizeof key, "DL_%s_%s_%03d_%s_%03d", moduleName.c_str(), formName.c_str(),
                  static_cast<int>(copy->GetCopyNumber()), fieldName.c_str(), static_cast<int>(field->GetRow()));
    const Tax::DesktopDataManager* store = moduleManager->GetDataManager();
    const bool hasDetails = store != nullptr && store->KeyExists(key);

    std::string json = "{";
    AppendJsonMember(json, "fieldtypeid", std::to_string(kind));
    AppendJsonMember(json, "fieldtype", typeName);
    AppendJsonMember(json, "hasdetails", hasDetails ? "true" : "false");
    const bool noDetails = CalcModule::IsChoiceKind(kind) || CalcModule::IsIndexedListKind(kind);
    // "0" marks kinds that take no details, whatever the store holds; "2" means stored details
    // with content, "1" none or empty ones. A key with no data therefore gives hasdetails "true"
    // together with status "1".
    AppendJsonMember(json, "detailsstatus", noDetails ? "0" : hasDetails && store->GetDataSize(key) > 0 ? "2" : "1");
    if (kind != FieldKind::CheckBox)
        AppendJsonMember(json, "maxlength", std::to_string(field->GetMaxLength()));
    if (CalcModule::IsTypedKind(kind)) {
        // The page types through the mask and takes the keys the filter
        // always takes as typed without asking the program.
        const std::string mask = Forms::PageInputMask(kind);
        if (!mask.empty())
            AppendJsonMember(json, "inputmask", mask);
        const std::string plain = Forms::PlainKeys(mask, Forms::KeyFilterKind(kind), field->GetMaxLength());
        if (!plain.empty())
            AppendJsonMember(json, "plainkeys", CodeRuns(plain));
    }
    AppendKindLimits(json, kind, field, radioGroup);
    AppendFieldStatuses(json, field);
    AppendJsonMember(json, "curval", CurrentValueText(field, 0));
    AppendJsonMember(json, "modulestring", moduleName);
    AppendJsonMember(json, "formid", std::to_string(formId));
    if (ICalcForm* parent = copy->GetParentForm()) {
        const CTaxModule* parentModule = moduleManager->FindModuleByFormManager(parent->GetFormManager());
        AppendJsonMember(json, "parentmod", parentModule != nullptr ? std::string(parentModule->GetName()) : std::string());
        AppendJsonMember(json, "parentformid", std::to_string(parent->GetFormId()));
        AppendJsonMember(json, "parentcopyid", std::to_string(parent->GetCopyNumber()));
    }
    AppendJsonMember(json, "copyid", std::to_string(copy->GetCopyNumber()));
    AppendJsonMember(json, "formfieldid", std::to_string(fieldId));

    AppendTriggerData(json, triggerPath);
    AppendJsonMember(json, "fmvstatus", std::to_string(field->GetFmvStatus()));
    AppendJsonMember(json, "printing", printing ? "1" : "0");
    return json + "}";
}

std::string ParseQuorinQRML::ConsentData(const std::string& yes, const std::string& no,
                                         const std::string& optionalYes, const std::string& taxpayerSignature,
                                         const std::string& taxpayerName, const std::string& taxpayerDate,
                                         const std::string& spouseSignature, const std::string& spouseName,
                                         const std::string& spouseDate)
{
    Json::Value root(Json::objectValue);
    // Stores a field's value as plain text under its own reference; one that does not resolve is
    // still listed, with an empty value.
    auto setName = [&](const std::string& reference) {
        ICalcForm* copy = nullptr;
        ICalcField* field = nullptr;
        const bool found = ResolveFieldPath(reference, copy, field) && field != nullptr;
        root[reference] = found ? CurrentValueText(field, 1) : std::string();
    };
    auto setTypeData = [&](const std::string& reference) {
        // Indexing creates the member at once as null. A field without data, or whose data does
        // not parse, therefore stays in the result as null instead of vanishing.
        Json::Value& member = root[reference];
        const std::string data = FieldTypeData(reference, std::string());
        if (data.empty())
            return;
        // FieldTypeData answers JSON as text. Parsing it back lets it nest as an object; assigned
        // directly it would become one long quoted string.
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value parsed;
        std::string errors;
        if (reader->parse(data.data(), data.data() + data.size(), &parsed, &errors))
            member = parsed;
    };
    setName(taxpayerName);
    for (const std::string* reference : {&yes, &no, &optionalYes, &taxpayerSignature, &taxpayerDate})
        setTypeData(*reference);
    // The spouse's name decides for all three spouse members: without it the signature and date
    // are left out even when they were passed.
    if (!spouseName.empty()) {
        setName(spouseName);
        setTypeData(spouseSignature);
        setTypeData(spouseDate);
    }
    // Members sorted by name, one a line, three blanks of indent.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    return Json::writeString(writer, root) + "\n";
}

// ----- elements -----

std::string ParseQuorinQRML::Input()
{
    // All attributes are read before the field data is built, because the warning below still
    // quotes the form field and label after the parser has been told to skip the element.
    const std::string formField = ReadAttribute("form-field");
    const std::string label = ReadAttribute("label-text");
    const std::string supplemental = ReadAttribute("supplemental-text");
    const std::string equalize = ReadAttribute("equalize");
    const std::string horizontal = ReadAttribute("horizontal");
    const std::string triggerField = ReadAttribute("dtrigger-field");
    const std::string triggerMessage = ReadAttribute("dtrigger-message");
    const std::string triggerLevel = ReadAttribute("dtrigger-level");
    // The JSON goes into a single-quoted attribute, so its own double quotes can stand as they
    // are. Free text inside it has been through EncodeForJsonAttribute.
    const std::string data = FieldTypeData(formField, triggerField);
    if (data.empty()) {
        parser.SkipElement("<qr-input", "</qr-input", "<qr-input", true);
        return "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input form-field=\"" +
               formField + "\" label-text=\"" + label + "\"  </qr-color></qr-main-text>";
    }
    return "<qr-input form-field=\"" + formField + "\"" + IfSet("label-text", label) +
           IfSet("supplemental-text", supplemental) + IfSet("equalize", equalize) + IfSet("horizontal", horizontal) +
           IfSet("dtrigger-field", triggerField) + IfSet("dtrigger-message", triggerMessage) +
           IfSet("dtrigger-level", triggerLevel) + " priv-attrs='" + data + "'>";
}

std::string ParseQuorinQRML::InputDynamicBlock()
{
    // Follows the same path as Input, with link-object added and no equalize. A change to how the
    // field data is built or its failure handled there usually has to be made here too.
    const std::string formField = ReadAttribute("form-field");
    const std::string label = ReadAttribute("label-text");
    const std::string supplemental = ReadAttribute("supplemental-text");
    const std::string horizontal = ReadAttribute("horizontal");
    const std::string triggerField = ReadAttribute("dtrigger-field");
    const std::string triggerMessage = ReadAttribute("dtrigger-message");
    const std::string triggerLevel = ReadAttribute("dtrigger-level");
    const std::string linkObject = ReadAttribute("link-object");
    const std::string data = FieldTypeData(formField, triggerField);
    if (data.empty()) {
        parser.SkipElement("<qr-input-dynamic-block", "</qr-input", "<qr-input", true);
        return "<qr-main-text><qr-color type=\"warning\">Could not generate priv-attrs for: qr-input form-field = " +
               formField + " label-text = " + label + "</qr-color></qr-main-text>";
    }
    return "<qr-input-dynamic-block form-field=\"" + formField + "\"" + IfSet("label-text", label) +
           IfSet("supplemental-text", supplemental) + IfSet("horizontal", horizontal) +
           IfSet("dtrigger-field", triggerField) + IfSet("dtrigger-message", triggerMessage) +
           IfSet("dtrigger-level", triggerLevel) + IfSet("link-object", linkObject) + " priv-attrs='" + data + "'>";
}

std::string ParseQuorinQRML::InputGroupLayout()
{
    const std::string header = ReadAttribute("header");
    const std::string headerStyle = ReadAttribute("header-style");
    const std::string copyPrevIndex = ReadAttribute("copy-prev-index");
    const std::string copyPrevText = ReadAttribute("copy-prev-text");
    // The header is written even when empty; the other three attributes appear only when set.
    return "<qr-input-group-layout header=\"" + header + "\"" + IfSet("header-style", headerStyle) +
           IfSet("copy-prev-index", copyPrevIndex) + IfSet("copy-prev-text", copyPrevText) + ">";
}

std::string ParseQuorinQRML::ShowField()
{
    const std::string formField = ReadAttribute("form-field");
    const std::string label = ReadAttribute("label-text");
    const std::string equalize = ReadAttribute("equalize");
    const std::string horizontal = ReadAttribute("horizontal");
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    std::string value;
    // A reference that does not resolve leaves the value empty and the element is still written,
    // without the warning the input elements give.
    if (ResolveFieldPath(formField, copy, field) && field != nullptr)
        value = CurrentValueText(field, 1);
    std::string element = "<qr-show-field form-field=\"" + formField + "\" label-text=\"" + label + "\"" +
                          FlagAttribute("equalize", equalize) + FlagAttribute("horizontal", horizontal) +
                          " priv-attrs='{\"curval\":\"" + value;
    // The string so far ends inside the curval value, with its quote still open. This branch
    // closes it and leaves selindex open in its place, so the return below closes whichever came
    // last. The field is null after a failed resolve, hence the test.
    if (field != nullptr && CalcModule::IsIndexedListKind(field->GetKind()))
        element += "\",\"selindex\":\"" + std::to_string(field->GetSelectedIndex());
    return element + "\"}'>";
}

std::string ParseQuorinQRML::ShowText()
{
    const std::string label = ReadAttribute("label-text");
    const std::string text = ReadAttribute("text");
    const std::string equalize = ReadAttribute("equalize");
    const std::string horizontal = ReadAttribute("horizontal");
    // No form field is involved here: the label and text come straight from the element and are
    // written even when empty, the two flags only when set.
    return "<qr-show-text label-text=\"" + label + "\" text=\"" + text + "\"" + FlagAttribute("equalize", equalize) +
           FlagAttribute("horizontal", horizontal) + ">";
}

void AppendJsonMember(std::string& json, std::string_view name, std::string_view value)
{
    // A comma is needed unless the string is empty or has just opened an object, so the same call
    // serves for first and later members, with or without the outer brace. After a closed array
    // the comma is added as usual.
    if (!json.empty() && json.back() != '{')
        json += ',';
    json += '"';
    json += name;
    json += "\":\"";
    // The value is copied without escaping and always quoted, so numbers reach the page as
    // strings: 12 is written as "12". Text that may hold quotes or line ends must be encoded by
    // the caller.
    json += value;
    json += '"';
}

}  // namespace Quorin
