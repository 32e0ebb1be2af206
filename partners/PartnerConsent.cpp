/*
 * Decides whether the user may leave the consent page and, on consent, sends the signer's contact
 * data as a form-encoded lead. OnLeaveQuestion hands over to Submit, which reads the form through
 * FormCopy and checks the answers, so nothing is requested until they pass. A first POST asks for
 * the form's address; ParseFormAddress, SiteHost and CheckedPage judge that reply before SplitName
 * and BuildLeadForm prepare the second POST. An empty string is the go-ahead, other text the
 * message to show.
 */
#include "partners/PartnerConsent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <vector>

#include "document/taxdoc/InterfaceStats.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/ServerBuilder.h"
#include "online/http/mfcSendHttpRequest.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Quorin {

namespace {

constexpr const char* kConsentForm = "USFINTERVIEW";
constexpr const char* kSiteMarker = "::site::";
constexpr const char* kPageMarker = "::page::";
constexpr const char* kAddressRequest = "Get401KWebsite";
constexpr const char* kFormContentType = "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n";

// Copy 1 of a form of one module, and its fields by name.
class FormCopy {
public:
    // Each lookup needs the one before it, and a null pointer or an id of 0 stops the chain. A
    // null module or an unknown form leaves copy_ null, which Field then turns into a missing
    // field.
    FormCopy(CTaxModule* module, const char* form)
    {
        forms_ = module != nullptr ? module->GetFormManager() : nullptr;
        formId_ = forms_ != nullptr ? forms_->GetFormId(form) : 0;
        copy_ = formId_ != 0 ? forms_->GetFormCopyAt(formId_, 1) : nullptr;
    }

    bool Exists() const { return copy_ != nullptr; }

    ICalcField* Field(const char* name) const
    {
        if (copy_ == nullptr)
            return nullptr;
        const std::uint16_t id = forms_->GetFieldId(formId_, name, 0);
        return id != 0 ? copy_->GetField(id) : nullptr;
    }

    // The field's text with leading blanks and line ends dropped; empty for
    // a missing field.
    std::string Text(const char* name) const
    {
        ICalcField* field = Field(name);
        if (field == nullptr)
            return {};
        std::array<char, 256> buffer{};
        field->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        buffer.back() = '\0';
        // A field of blanks alone becomes empty here, so MissingText counts it as not filled in.
        return StrTrimmedLeft(buffer.data());
    }

    bool Ticked(const char* name) const
    {
        ICalcField* field = Field(name);
        return field != nullptr && field->GetInt() != 0;
    }

    // A missing field needs nothing.
    bool MissingText(const char* name) const { return Field(name) != nullptr && Text(name).empty(); }

private:
    IFormManager* forms_ = nullptr;
    std::uint16_t formId_ = 0;
    ICalcForm* copy_ = nullptr;
};

struct Reply {
    bool ok = false;
    int status = 0;
    std::string body;
};

Reply Post(bool secure, const std::string& host, std::uint16_t port, const std::string& path, const std::string& body,
           const std::string& headers)
{
    Reply reply;
    // Without a host nothing is sent; the untouched reply has ok false and status 0, so Submit
    // answers with "Error code: 0".
    if (host.empty())
        return reply;
    const mfcUtils::mfcSendHttpRequest request(secure, host, path, body.data(), static_cast<std::uint32_t>(body.size()),
                                               mfcUtils::HttpVerb::Post, headers, port, PartnerConsent::kTimeoutMs,
                                               -1);
    reply.ok = request.isOk();
    reply.status = request.getStatusCode();
    reply.body = request.getResponse();
    return reply;
}

std::string RequestError(int status)
{
    return "Error submitting request. Error code: " + std::to_string(status);
}

// The business name's form and the word of the message, by return type.
struct BusinessName {
    const char* form;
    const char* word;
};

// Nothing for a missing product or another return type; Submit then asks for no business name and
// sends an empty company.
std::optional<BusinessName> BusinessNameOf(const CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    if (product == nullptr)
        return std::nullopt;
    if (product->is1065())
        return BusinessName{"USF1065", "Partnership's"};
    if (product->is1120())
        return BusinessName{"USF1120", "Corporation's"};
    if (product->is1120S())
        return BusinessName{"USF1120S", "Corporation's"};
    return std::nullopt;
}

// The first word of the site, without a port: the host it names.
std::string SiteHost(const std::string& site)
{
    const std::size_t colon = site.find(':');
    return AsciiLower(colon == std::string::npos ? site : site.substr(0, colon));
}

bool IsSuffix(const std::string& word)
{
    static const std::array<const char*, 16> kWords = {"jr",   "sr",  "jr.", "sr.", "junior", "senior", "ii",  "iii",
                                                       "iv",   "v",   "vi",  "vii", "viii",   "ix",     "x",   "esq"};
    const std::string lower = AsciiLower(word);
    if (std::find_if(kWords.begin(), kWords.end(), [&](const char* w) { return lower == w; }) != kWords.end())
        return true;
    // Numerals ("3") and ordinals ("3rd", "2nd", "4th", "1st").
    std::size_t digits = 0;
    while (digits < lower.size() && std::isdigit(static_cast<unsigned char>(lower[digits])) != 0)
        ++digits;
    if (digits == 0)
        return false;
    // For "3rd" digits is 1 and rest is "rd", a suffix; "3" leaves nothing and counts too, while
    // "3b" does not.
    const std::string rest = lower.substr(digits);
    return rest.empty() || rest == "st" || rest == "nd" || rest == "rd" || rest == "th" || rest == ".";
}

}  // namespace

bool PartnerConsent::IsConsentQuestion(const std::string& script, const std::string& question)
{
    return AsciiUpper(script) == "IV_USSTEP5" && AsciiUpper(question) == "CONSENT";
}

std::string PartnerConsent::OnLeaveQuestion(CTaxModuleManager& host, const std::string& script,
                                            const std::string& question, int moduleIndex)
{
    return IsConsentQuestion(script, question) ? Submit(host, moduleIndex) : std::string();
}

std::optional<PartnerConsent::FormAddress> PartnerConsent::ParseFormAddress(const std::string& reply)
{
    const std::size_t site = reply.find(kSiteMarker);
    const std::size_t page = reply.find(kPageMarker);
    if (site == std::string::npos || page == std::string::npos)
        return std::nullopt;
    // Both markers are 8 characters long. In "::site::h::page::/p" site is 0, siteStart 8 and page
    // 9, so the site is "h" and the page starts at 17 with "/p".
    const std::size_t siteStart = site + std::char_traits<char>::length(kSiteMarker);
    FormAddress address;
    // A page marker before the site marker leaves the site empty.
    address.site = page >= siteStart ? StrTrimmed(reply.substr(siteStart, page - siteStart)) : std::string();
    address.page = StrTrimmed(reply.substr(page + std::char_traits<char>::length(kPageMarker)));
    return address;
}

std::optional<std::string> PartnerConsent::CheckedPage(const std::string& page)
{
    if (page.empty() || page.size() > kMaxPageLength)
        return std::nullopt;
    for (char c : page) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses blanks and control characters, which could break up the request line, and bytes
        // from 0x7F up. The three marks can change how an address is split into host, path and
        // fragment.
        if (byte <= 0x20 || byte >= 0x7F || c == '\\' || c == '@' || c == '#')
            return std::nullopt;
    }
    // A scheme or a leading "//" would make the page name a host of its own instead of a path.
    if (page.find("://") != std::string::npos || page.rfind("//", 0) == 0)
        return std::nullopt;
    // No step out of the form's folder.
    std::string path = page.substr(0, page.find('?'));
    // Steps are compared whole: "/a/../b" gives "", "a", ".." and is refused, while "/a..b"
    // passes. The query after '?' is not split, as it is no part of the path.
    std::istringstream steps(path);
    for (std::string step; std::getline(steps, step, '/');)
        if (step == "..")
            return std::nullopt;
    return page;
}

std::string PartnerConsent::EncodeFormValue(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Blanks become '+' and everything else but the unreserved marks is escaped.
    std::size_t start = 0;
    // The loop runs one past the last character so that the final run is written too. For "A B&C"
    // the blank at 1 writes "A" and '+', and the end at 5 writes "B%26C", giving "A+B%26C".
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == ' ') {
            out += Tax::PercentEncode(std::string_view(text).substr(start, at - start),
                                      {.keep = Tax::kUrlUnreservedMarks, .upperHex = true});
            if (at < text.size())
                out += '+';
            start = at + 1;
        }
    }
    return out;
}

// Runs of white space become single blanks. One word goes to last and leaves first empty; a blank
// name empties both.
void PartnerConsent::SplitName(const std::string& full, std::string& first, std::string& last)
{
    std::vector<std::string> words;
    std::istringstream in(full);
    for (std::string word; in >> word;)
        words.push_back(word);
    first.clear();
    last.clear();
    if (words.empty())
        return;
    std::size_t lastStart = words.size() - 1;
    // "Ann Lee Jr" has lastStart 2, lowered to 1, so first is "Ann" and last is "Lee Jr". With two
    // words, as in "Ann Jr", the step is skipped, or first would end up empty.
    if (words.size() >= 3 && IsSuffix(words.back()))
        --lastStart;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& part = i < lastStart ? first : last;
        if (!part.empty())
            part += ' ';
        part += words[i];
    }
}

std::string PartnerConsent::LeadFormAccount()
{
    return Tax::AppServices().GetProfileString("PARTNERS", "LeadFormAccount", "512-QRN-016");
}

// The values pass through EncodeFormValue, so a '&' or '=' typed by the user cannot start a new
// member; the fixed texts hold no character that needs it.
std::string PartnerConsent::BuildLeadForm(const Lead& lead)
{
    std::string form;
    form += "LastName=" + EncodeFormValue(lead.lastName);
    form += "&Email=" + EncodeFormValue(lead.email);
    form += "&munchkinId=" + EncodeFormValue(lead.account);
    form += "&Company=" + EncodeFormValue(lead.company);
    form += "&formid=105";
    form += "&FirstName=" + EncodeFormValue(lead.firstName);
    form += "&Phone=" + EncodeFormValue(lead.phone);
    form += "&campaign_code__c=Desktop";
    form += "&LeadSource=Accounting";
    form += "&LeadSourceDetail__c=Quorin";
    return form;
}

std::string PartnerConsent::Submit(CTaxModuleManager& host, int moduleIndex)
{
    CTaxModule* module = host.GetModuleAt(moduleIndex != 0 ? moduleIndex : 1);
    const FormCopy page(module, kConsentForm);
    if (!page.Exists())
        return {};
    // Yes is tested first and wins if both boxes are ticked. No alone lets the user go on without
    // a request; neither box keeps the page open.
    if (!page.Ticked("ConsentYes")) {
        if (page.Ticked("ConsentNo"))
            return {};
        return "You must select one of the consent options provided before continuing.";
    }

    // The checks stop at the first gap, so the user sees one message at a time. A field that the
    // form lacks passes.
    if (page.MissingText("ConsentSign"))
        return "You must enter your name into the signature box before continuing.";
    if (page.MissingText("ConsentEmail"))
        return "You must enter your email into the email box before continuing.";
    if (ICalcField* date = page.Field("ConsentDate"); date != nullptr && date->HasValue() == 0)
        return "You must enter today's date into the date box before continuing.";
    if (page.MissingText("ConsentPhone"))
        return "You must enter your phone number into the phone number box before continuing.";
    std::string company;
    if (const std::optional<BusinessName> business = BusinessNameOf(host)) {
        const FormCopy returnForm(module, business->form);
        // The business form is looked up in the module that holds the consent page. If the form or
        // its CoName field is missing, company stays empty and the check below passes.
        company = returnForm.Text("CoName");
        if (returnForm.MissingText("CoName"))
            return std::string("You must have entered your ") + business->word +
                   " name on the Basic Information page before continuing.";
    }

    // This request carries a fixed text and none of the user's data.
    const ServerBuilder addressService(Service::Server401kRequest);
    const Reply address = Post(addressService.isSecure(), addressService.getHost(), addressService.getPort(),
                               addressService.getPath(), kAddressRequest, "");
    if (!address.ok)
        return RequestError(address.status);
    const std::optional<FormAddress> form = ParseFormAddress(address.body);
    if (!form)
        return address.body.substr(0, kMaxMessageLength);

    // The contact data goes only to the form host of the program's own
    // table; the reply names the page on it.
    const ServerBuilder formService(Service::ServerLeadForm);
    const std::optional<std::string> formPage = CheckedPage(form->page);
    // The site must match the table's host, without regard to case or port. The second POST takes
    // host and port from formService and just the page from the reply, so this test has to stay
    // ahead of it.
    if (formService.getHost().empty() || SiteHost(form->site) != AsciiLower(formService.getHost()) || !formPage)
        return "The partner's form is not at an address this program sends your information to. "
               "Your consent was not sent.";

    Lead lead;
    SplitName(page.Text("ConsentSign"), lead.firstName, lead.lastName);
    lead.email = page.Text("ConsentEmail");
    lead.phone = page.Text("ConsentPhone");
    lead.company = company;
    lead.account = LeadFormAccount();
    const Reply sent = Post(formService.isSecure(), formService.getHost(), formService.getPort(), *formPage,
                            BuildLeadForm(lead), kFormContentType);
    if (!sent.ok)
        return RequestError(sent.status);

    InterfaceStats::Increment(host.GetDataManager(), InterfaceStats::ConsentsSubmitted);
    return {};
}

}  // namespace Quorin
