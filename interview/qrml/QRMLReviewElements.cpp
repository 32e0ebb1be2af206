// The review and summary layouts: side-by-side and listed field values.
// The item handlers resolve their fields and pass the values, encoded for a
// JSON string in a single-quoted attribute, in priv-attrs.

#include "interview/qrml/ParseQuorinQRML.h"

#include <utility>
#include <vector>

namespace Quorin {

using ElementText::Always;

// The field's value as shown in text; empty when the reference is empty or
// names no field.
std::string ParseQuorinQRML::FieldValueText(const std::string& fieldPath)
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    // The empty path is tested first, so it is never resolved; a path that resolves without
    // yielding a field also gives an empty text.
    if (fieldPath.empty() || !ResolveFieldPath(fieldPath, copy, field) || field == nullptr)
        return {};
    return CurrentValueText(field, 1);
}

namespace {

// {"name":"value",...} of the members whose value is not empty.
std::string ValueMembers(const std::vector<std::pair<const char*, std::string>>& members)
{
    // Values are pasted in unescaped, so they must arrive already encoded. With ltfieldval empty
    // and rtfieldval "12" the result is {"rtfieldval":"12"}; with no value left it is {}.
    std::string json = "{";
    for (const auto& [name, value] : members) {
        if (value.empty())
            continue;
        // A length above 1 means that a member already follows the brace. Testing the text instead
        // of the loop position keeps a skipped first member from leaving a leading comma.
        if (json.size() > 1)
            json += ',';
        json += std::string("\"") + name + "\":\"" + value + "\"";
    }
    return json + "}";
}

// Shared by the examiner and topic summary layouts. The blank after the tag name is written even
// without headers, giving "<qr-examiner-layout >", and a left header brings its own trailing blank
// to part it from the right one.
std::string HeaderLayout(const char* tag, const std::string& left, const std::string& right)
{
    std::string element = std::string(tag) + " ";
    if (!left.empty())
        element += "left-header=\"" + left + "\" ";
    if (!right.empty())
        element += "right-header=\"" + right + "\"";
    return element + ">";
}

}  // namespace

// Only the opening tag is rewritten. The items inside stay in the source and reach their own
// handlers as the scan goes on.
std::string ParseQuorinQRML::ExaminerLayout()
{
    const std::string left = ReadAttribute("left-header");
    const std::string right = ReadAttribute("right-header");
    return HeaderLayout("<qr-examiner-layout", left, right);
}

std::string ParseQuorinQRML::TopicSummaryLayout()
{
    const std::string left = ReadAttribute("left-header");
    const std::string right = ReadAttribute("right-header");
    return HeaderLayout("<qr-topic-summary-layout", left, right);
}

std::string ParseQuorinQRML::SummaryLayout()
{
    const std::string lastRow = ReadAttribute("last-row-text");
    return "<qr-summary-layout" + (lastRow.empty() ? std::string() : Always("last-row-text", lastRow)) + ">";
}

std::string ParseQuorinQRML::ExaminerItem()
{
    // The index into this list also selects the entry in values and members, so the three must be
    // kept in step.
    const char* const names[] = {"form-field", "current-field", "prior-year-field",
                                 "review-field", "left-field", "right-field"};
    std::string values[6];
    for (int i = 0; i < 6; ++i)
        values[i] = ReadAttribute(names[i]);
    // Written in this order; the review field is never resolved.
    const int order[] = {0, 1, 2, 4, 5, 3};
    // The null entry stands at the place of review-field: it keeps the indexes aligned and stops
    // that field from being looked up, though its attribute is still written.
    const char* const members[] = {"fieldval", "currentfieldval", "prioryearfieldval", nullptr, "ltfieldval",
                                   "rtfieldval"};
    std::string element = "<qr-examiner-item ";
    std::vector<std::pair<const char*, std::string>> shown;
    for (int i : order) {
        if (values[i].empty())
            continue;
        // A field named in the source keeps its attribute even when its value turns out empty;
        // only its JSON member is then dropped by ValueMembers.
        element += std::string(names[i]) + "=\"" + values[i] + "\" ";
        if (members[i] != nullptr)
            shown.emplace_back(members[i], FieldValueText(values[i]));
    }
    return element + "priv-attrs='" + ValueMembers(shown) + "'>";
}

// Unlike the other summary items, this one writes the attribute and the member in every case, so a
// missing form-field gives form-field="" and {"formfieldval":""}.
std::string ParseQuorinQRML::SummaryItem()
{
    const std::string formField = ReadAttribute("form-field");
    return "<qr-summary-item" + Always("form-field", formField) + " priv-attrs='{\"formfieldval\":\"" +
           FieldValueText(formField) + "\"}'>";
}

std::string ParseQuorinQRML::TopicSummaryItem()
{
    const std::string left = ReadAttribute("left-field");
    const std::string right = ReadAttribute("right-field");
    std::string element = "<qr-topic-summary-item";
    if (!left.empty())
        element += Always("left-field", left);
    if (!right.empty())
        element += Always("right-field", right);
    // No test is needed for an absent side: FieldValueText answers an empty text for an empty
    // path, and ValueMembers leaves that member out.
    return element + " priv-attrs='" +
           ValueMembers({{"ltfieldval", FieldValueText(left)}, {"rtfieldval", FieldValueText(right)}}) + "'>";
}

// ----- e-file and refund pages -----

std::string ParseQuorinQRML::EfProgressBar()
{
    const std::string step = ReadAttribute("active-step-number");
    // Always begins with a blank and the tag text already ends with one, so substr(1) drops the
    // second. Step 3 gives <qr-ef-progress-bar active-step-number="3"></qr-ef-progress-bar>.
    return "<qr-ef-progress-bar " + Always("active-step-number", step).substr(1) + "></qr-ef-progress-bar>";
}

// The opening handler has already written the closing tag, so the one in the source is removed to
// avoid a second.
std::string ParseQuorinQRML::EndEfProgressBar()
{
    return {};
}

std::string ParseQuorinQRML::RefundTrackerLayout()
{
    return "<qr-refund-tracker-layout" + Always("header", ReadAttribute("header")) + ">";
}

// The direction goes out only as an attribute; the field's value is always written as fieldval,
// empty when the field cannot be resolved.
std::string ParseQuorinQRML::RefundTrackerItem()
{
    const std::string direction = ReadAttribute("direction");
    const std::string formField = ReadAttribute("form-field");
    return "<qr-refund-tracker-item" + Always("direction", direction) + Always("form-field", formField) +
           " priv-attrs='{\"fieldval\":\"" + FieldValueText(formField) + "\"}'>";
}

// The taxpayer's (and spouse's) consent and signature: the fields' data as
// styled JSON, then the rendered content.
std::string ParseQuorinQRML::ConsentLayout()
{
    const char* const names[] = {"yes-field",         "yes-label",         "no-field",          "no-label",
                                 "optional-yes-field", "optional-yes-label", "sign-field",        "sign-label",
                                 "name-field",        "date-field",        "spouse-sign-field", "spouse-sign-label",
                                 "spouse-name-field", "spouse-date-field"};
    std::string value[14];
    for (int i = 0; i < 14; ++i)
        value[i] = ReadAttribute(names[i]);
    // Passes the nine field references and leaves out the five labels at 1, 3, 5, 7 and 11. The
    // arguments go by position, so a change to the order of names must be carried over here and
    // into the output loop.
    const std::string data =
        ConsentData(value[0], value[2], value[4], value[6], value[8], value[9], value[10], value[12], value[13]);
    std::string element = "<qr-consent-layout";
    // The optional yes pair (4, 5) is written ahead of the no pair (2, 3), unlike the order in
    // which they are read.
    for (int i : {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13}) {
        if (!value[i].empty())
            element += Always(names[i], value[i]);
    }
    if (!data.empty())
        element += " priv-attrs='" + data + "'";
    element += ">";
    // The content is rendered into this handler's answer, after the attributes have been read, so
    // the closing tag has to be written here as well.
    element += ReadElementContent("<qr-consent-layout", "</qr-consent-layout>", true);
    return element + "</qr-consent-layout>";
}

}  // namespace Quorin
