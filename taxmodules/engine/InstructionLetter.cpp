#include "taxmodules/engine/InstructionLetter.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace Engine::InstructionLetter {

namespace {

std::string TextOf(ICalcField* field)
{
    if (field == nullptr)
        return {};
    const std::int32_t length = field->GetTextLength();
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    return buffer.data();
}

std::string Named(IFormManager& forms, const char* name)
{
    return StrTrimmed(TextOf(forms.GetNameValuePair(name)));
}

std::int64_t NamedCents(IFormManager& forms, const char* name)
{
    ICalcField* field = forms.GetNameValuePair(name);
    return field != nullptr ? field->GetAmount() : 0;
}

// A field of the form's first copy; empty when the form, copy or field is
// missing.
std::string FieldText(IFormManager& forms, const char* form, const char* field)
{
    const std::uint16_t formId = forms.GetFormId(form);
    ICalcForm* copy = formId != 0 ? forms.GetFormCopyAt(formId, 1) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms.GetFieldId(formId, field, 0) : 0;
    return fieldId != 0 ? StrTrimmed(TextOf(copy->GetField(fieldId))) : std::string();
}

std::string ModuleTitle(IFormManager& forms)
{
    char title[256] = {};
    forms.GetModuleTitle(title, sizeof title);
    return title;
}

// "$1,234.56" of the magnitude.
std::string Dollars(std::int64_t cents)
{
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    std::string whole = std::to_string(magnitude / 100);
    for (std::size_t at = whole.size(); at > 3; at -= 3)
        whole.insert(at - 3, ",");
    char fraction[4] = {};
    std::snprintf(fraction, sizeof fraction, "%02" PRIu64, magnitude % 100);
    return "$" + whole + "." + fraction;
}

std::string Paragraph(const std::string& text)
{
    return text.empty() ? std::string() : "<p>" + Tax::HtmlEscape(text) + "</p>\n";
}

// What the return shows, in a sentence: a refund, an amount owed or neither.
std::string ResultSentence(const std::string& returnName, std::int64_t refundOrOwed)
{
    if (refundOrOwed > 0)
        return "Your " + returnName + " shows a refund of " + Dollars(refundOrOwed) + ".";
    if (refundOrOwed < 0)
        return "Your " + returnName + " shows " + Dollars(refundOrOwed) +
               " owed. Pay it by April 18, 2017 to avoid interest and penalties.";
    return "Your " + returnName + " shows no refund and no amount owed.";
}

}  // namespace

bool IsLetterPage(const std::string& page)
{
    const std::size_t slash = page.find_last_of("/\\");
    return StrEqualNoCase(slash == std::string::npos ? page : page.substr(slash + 1), "prepletter.htm");
}

std::string Html(IFormManager& module, IFormManager& federal)
{
    const bool isFederal = &module == &federal;
    const std::string client = Named(federal, "PrintClientName");
    const std::string returnName = isFederal ? "2016 federal return" : "2016 " + ModuleTitle(module) + " return";

    std::string salutation = FieldText(federal, "USWPREPCLTR", "Salutation");
    if (salutation.empty())
        salutation = client.empty() ? "Dear Client," : "Dear " + client + ",";
    std::string body = isFederal ? FieldText(federal, "USWPREPCLTR", "Body") : std::string();
    if (body.empty())
        body = "Your " + returnName + " is enclosed. Please review it, sign and date it where marked, and keep a copy "
               "with your records.";
    std::string closing = FieldText(federal, "USWPREPCLTR", "Closing");
    if (closing.empty())
        closing = "Sincerely,";
    std::string preparer = FieldText(federal, "USWPREPINFO", "PrepName");
    if (preparer.empty())
        preparer = Named(federal, "PrepSign");
    std::string firm = FieldText(federal, "USWPREPINFO", "PrepFirm");
    if (firm.empty())
        firm = Named(federal, "FirmName");

    std::string html = "<html><head><title>" + Tax::HtmlEscape(isFederal ? "Federal Instruction Letter"
                                                                          : ModuleTitle(module) + " Instruction Letter") +
                       "</title></head><body>\n";
    html += "<h2>" + Tax::HtmlEscape(isFederal ? "Federal Instruction Letter" : ModuleTitle(module) + " Instruction Letter") +
            "</h2>\n";
    html += "<p>" + Tax::HtmlEscape(client) + "<br>" + Tax::HtmlEscape(Named(federal, "PrintClientAddress")) + "<br>" +
            Tax::HtmlEscape(Named(federal, "PrintClientCityStateZip")) + "</p>\n";
    html += Paragraph(salutation);
    html += Paragraph(body);
    html += Paragraph(ResultSentence(returnName, NamedCents(module, "RefundOwe")));
    html += Paragraph(closing);
    html += "<p>" + Tax::HtmlEscape(preparer) + "<br>" + Tax::HtmlEscape(firm) + "</p>\n";
    html += "</body></html>";
    return html;
}

}  // namespace Engine::InstructionLetter
