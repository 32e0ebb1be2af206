/*
 * Builds a JSON object from the worksheet copies of the loaded federal module, and the one-line
 * script that hands it to the page. Json walks the copies by position, reads their fields by name
 * and appends the field selectors for the copy number given at construction; Script wraps the
 * result in a constructor call. The text is put together by hand, so its commas and braces depend
 * on the order of the steps. When the module, the form or its copies are not found, the result is
 * still a complete object, with the selectors and an Entries count of 0.
 */
#include "modules/donations/Usw8283Data.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"

namespace FairMarketValue {

namespace {

struct DoneeField {
    const char* name;
    bool list;
};
// The order here is the order of the members in each event, and Json closes the event's brace
// after the last element. A name serves both as the field looked up and as the JSON key.
constexpr std::array<DoneeField, 6> kDoneeFields = {{
    {"Name", false},
    {"Address", false},
    {"City", false},
    {"St", true},
    {"Zip", false},
    {"ForeignCountry", true},
}};

// The content of a JSON string: quote and backslash escaped, and every
// character a script element or the JSON reader could mistake written as
// \uXXXX ('<', '>', '&', control characters).
std::string JsonContent(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and pass the test below 0x20;
        // as unsigned it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || c == '<' || c == '>' || c == '&' || byte == 0x7f) {
            char escaped[8] = {};
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsList(std::uint16_t kind)
{
    return kind == CalcModule::FieldKind::List || kind == CalcModule::FieldKind::TextList ||
           kind == CalcModule::FieldKind::DynamicList;
}

ICalcField* FieldOf(IFormManager& forms, ICalcForm& copy, const char* name)
{
    // Id 0 stands for no such field, and callers get null for it.
    const std::uint16_t id = forms.GetFieldId(copy.GetFormId(), name, 0);
    return id != 0 ? copy.GetField(id) : nullptr;
}

std::string TextOf(ICalcField* field)
{
    if (field == nullptr)
        return {};
    // The buffer starts zeroed, so a GetText that writes nothing gives an empty string.
    std::array<char, 256> text{};
    field->GetText(text.data(), static_cast<std::uint32_t>(text.size()));
    return text.data();
}

}  // namespace

std::string Usw8283Data::Json() const
{
    CTaxModule* federal = host_ != nullptr ? host_->FindModule("FEDERAL") : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USW8283WKS") : 0;
    const std::int32_t count = formId != 0 ? forms->GetCopyCount(formId) : 0;

    std::string json = "{";
    int entries = 0;
    if (count > 0) {
        json += "\"Events\":[";
        std::vector<std::string> names;
        for (std::int32_t position = 1; position <= count; ++position) {
            ICalcForm* copy = forms->GetFormCopyAt(formId, position);
            if (copy == nullptr)
                continue;
            ICalcField* nameField = FieldOf(*forms, *copy, "Name");
            if (nameField != nullptr) {
                const std::string name = TextOf(nameField);
                bool seen = false;
                for (const std::string& earlier : names)
                    seen = seen || earlier == name;
                if (name.empty() || seen)
                    continue;
                names.push_back(name);
            }
            // The comma depends on the entries written, not on the position, because copies can be
            // skipped: copies named A, A, B give two entries with one comma between them.
            if (entries > 0)
                json += ",";
            json += "{";
            for (std::size_t i = 0; i < kDoneeFields.size(); ++i) {
                ICalcField* field = FieldOf(*forms, *copy, kDoneeFields[i].name);
                json += "\"";
                json += kDoneeFields[i].name;
                // A list field is written as its selected index, a bare number. A missing field
                // takes the other branch and becomes an empty string, so the event keeps all its
                // members.
                if (field != nullptr && IsList(field->GetKind()))
                    json += "\": " + std::to_string(field->GetSelection());
                else
                    json += "\": \"" + JsonContent(TextOf(field)) + "\"";
                json += i + 1 < kDoneeFields.size() ? "," : "}";
            }
            ++entries;
        }
        // The trailing comma is valid because the selectors and Entries follow in every case.
        json += "],";
    }
    for (const DoneeField& field : kDoneeFields) {
        json += "\"";
        json += field.name;
        // The backslashes pass through two readers, C++ and then JSON. For Name on copy 2 the JSON
        // text is USW8283Wks\\.Name\\,2, which the page reads as USW8283Wks\.Name\,2, with the
        // point and the comma escaped for a selector.
        json += "FldId\": \"USW8283Wks\\\\.";
        json += field.name;
        json += "\\\\," + std::to_string(copyNumber_) + "\",";
    }
    json += "\"Entries\":" + std::to_string(entries) + "}";
    return json;
}

std::string Usw8283Data::Script() const
{
    return "new Usw8283Data(" + Json() + ", " + (desktop_ ? "true" : "false") + ");";
}

}  // namespace FairMarketValue
