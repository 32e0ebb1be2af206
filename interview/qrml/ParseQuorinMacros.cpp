/*
 * Produces the texts that replace the macros of an interview page: field values, product and
 * contact details, state summaries, W-2 import prompts and e-file statuses. The base class holds
 * the common answers and many empty or constant ones, and ParseDesktopMacros supplies its own
 * where the desktop program has more to say. Methods read the return through the module host and
 * the page's form copy, and fall back to an empty or fixed text when these are missing. Names,
 * labels and settings are escaped where they are joined to mark-up built here, so a text must not
 * be escaped a second time later.
 */
#include "interview/qrml/ParseQuorinMacros.h"

#include <cstdint>
#include <ctime>
#include <string_view>
#include <vector>

#include "efile/record/EfileStatusText.h"
#include "efile/returnhelpers/ReturnHelpers.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/misc/ProductContact.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/ParseQuorinQRML.h"
#include "foundation/strings/HtmlEscape.h"
#include "interview/qrml/FilterOutputBuffer.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/qrml/InterviewPageText.h"
#include "interview/qrml/MarkupServices.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/qrml/W2ImportCheck.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/FieldKinds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductTitle.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/QuorinProductInfo.h"

namespace Quorin {

namespace {

// Reads into a zero-filled buffer of the given size and then cuts the string at the first zero:
// with 256 bytes and the text "Smith" the result has 5 characters, not 256. If nothing is written,
// the result is empty.
std::string FieldText(ICalcField* field, std::uint32_t size)
{
    std::string buffer(size, '\0');
    field->GetText(buffer.data(), size);
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Looks in the one section that the desktop texts share; the fallback is the built-in value for a
// key that is not set.
std::string Setting(const char* key, const std::string& fallback)
{
    return Tax::AppServices().GetProfileString("Settings", key, fallback);
}

// The five basic character references, '&' first.
std::string BasicEscape(std::string_view text)
{
    // Works character by character into a new string, so the '&' of a reference just written is
    // not escaped again, as could happen with repeated replacement over the same text.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Whether the text before the macro leaves an "<input" tag open.
bool InsideInputTag(const char* start, const char* at)
{
    // Walks backwards from the macro and counts a '<' as plus one and a '>' as minus one, up to
    // the nearest input tag. If that tag was closed, its '>' and '<' cancel out and the result is
    // 0; if the macro stands in one of its attributes, only the '<' is met and the result is 1.
    int depth = 0;
    for (const char* p = at; p > start;) {
        --p;
        if (*p == '>') {
            --depth;
        } else if (*p == '<') {
            ++depth;
            if (StrStartsWithNoCase(p, "<input"))
                break;
        }
    }
    return depth > 0;
}

// Enciphered for a query: the same cipher as the return's enciphered
// identification number, with the key of the settings.
std::string Enciphered(const std::string& plain)
{
    // Gives an empty text both for empty input and when the cipher fails. The caller then sends an
    // empty query value; the plain text is not used as a substitute.
    Tax::xstring out;
    if (plain.empty() || !Tax::EncryptTextUpper(Tax::CipherKeys::KeyA(), Tax::xstring(plain.c_str()), out))
        return {};
    return out.c_str();
}

}  // namespace

ParseQuorinMacros::ParseQuorinMacros(const char** cursor, ICalcForm* copy, CTaxModuleManager* modules,
                                     IInterviewState* interview, FilterOutputBuffer* out, bool basic)
    : MacroProcessor(cursor), textStart(*cursor), formCopy(copy), moduleManager(modules),
      interviewManager(interview), output(out), basicEscaping(basic)
{
}

// Without an output buffer the text is dropped silently.
void ParseQuorinMacros::Emit(std::string_view text)
{
    if (output != nullptr)
        output->Append(text);
}

// Null when there is no module host or no federal module, so callers test the result before use.
CTaxModule* ParseQuorinMacros::Federal() const
{
    return moduleManager != nullptr ? moduleManager->GetFederalModule() : nullptr;
}

// Missing product info counts as not being a preparer, which selects the consumer wording and
// addresses.
bool ParseQuorinMacros::IsPreparer() const
{
    return moduleManager != nullptr && moduleManager->GetProductInfo() != nullptr &&
           moduleManager->GetProductInfo()->isPreparer();
}

std::string ParseQuorinMacros::ProductTitle() const
{
    const Tax::QuorinProductInfo* product = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    // Return type 0 is passed when there is no product info; the title function receives the null
    // product as well.
    return Tax::PreparerProductTitle(product, product != nullptr ? product->getReturnType() : 0);
}

// The order of the tests decides. A preparer gets the support number whatever the return type, and
// the 1041 test stands before the business test so that such a return keeps the customer service
// number even if it also counts as a business return.
std::string ParseQuorinMacros::ChosenSupportPhone() const
{
    const Tax::QuorinProductInfo* product = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    if (product == nullptr)
        return kCustomerServicePhone;
    if (product->isPreparer())
        return Misc::GetSupportPhone();
    if (product->is1041())
        return kCustomerServicePhone;
    if (product->isBusinessReturn())
        return kBusinessSupportPhone;
    return kCustomerServicePhone;
}

// Builds a link from a status kept in the federal module under the given name: the number goes
// into the address and its word becomes the visible text.
std::string ParseQuorinMacros::StatusLink(const char* valueName) const
{
    CTaxModule* federal = Federal();
    if (federal == nullptr)
        return {};
    const std::string status = federal->GetNamedTextString(valueName).c_str();
    // A status is a number; anything else is not put into an address.
    if (status.size() > 9 || !StrAllDigits(status))
        return {};
    return "<A HREF=\"" + Tax::HtmlEscape(EfileStatusPageAddress(status)) + "\">" +
           Tax::HtmlEscape(EfileStatusWord(std::stoi(status))) + "</A>";
}

// True guarantees a field that is not null, so the caller can use it without a further test. A
// reference relative to the page is resolved against the page's own form copy.
bool ParseQuorinMacros::ResolveMacroField(const std::string& fieldPath, ICalcForm*& copy, ICalcField*& field) const
{
    return ResolveFieldReference(moduleManager, formCopy, fieldPath, true, copy, field) && field != nullptr;
}

// ----- field value -----

std::string ParseQuorinMacros::FormField()
{
    ICalcForm* copy = nullptr;
    ICalcField* field = nullptr;
    // A reference that cannot be resolved makes the macro vanish from the page instead of showing
    // an error.
    if (!ResolveMacroField(parser.GetTokenAttribute("FIELD"), copy, field))
        return {};
    const std::string mask = parser.GetTokenAttribute("MASK");
    // Amounts are formatted from the stored number and return before any masking. The field's own
    // flag decides whether the cents are dropped.
    if (field->GetKind() == CalcModule::FieldKind::Amount) {
        std::string amount;
        Misc::FormatCents(field->HasFlag(CalcModule::FieldFlag::WholeDollars) != 0 ? Misc::kCentsDropCents : 0, field->GetAmount(), amount);
        // Inside an input tag the amount becomes part of an attribute value, where the span
        // element would end up as literal text. Elsewhere the span keeps the dollar sign and the
        // number on one line.
        if (InsideInputTag(textStart, parser.GetCursor()))
            return "$" + amount;
        return "<span style=\"white-space:nowrap;\">$" + amount + "</span>";
    }
    std::string text = FieldText(field, 256);
    // The mask attribute takes effect only if it is exactly one character and the selected print
    // item asks for masked ids; on screen, or with a longer mask, it is ignored.
    if (mask.size() == 1 && moduleManager != nullptr && moduleManager->GetAppObject() != nullptr) {
        IPrintItem* item = moduleManager->GetAppObject()->GetSelectedPrintItem();
        if (item != nullptr && item->HasFlag(CalcModule::PrintItemFlag::MaskIds) != 0)
            text = CalcModule::MaskAllButLastFour(text, mask[0]);
    }
    // Independent of the mask attribute and of printing: when the kind and text of the field call
    // for it, the digits are hidden here. The test sees the text as the step above left it.
    if (HidesDigits(field->GetKind(), text))
        text = CalcModule::MaskAllButLastFour(text);
    // " ISHTML" asks for the text as mark-up, but the text is the user's:
    // it is escaped all the same.
    return basicEscaping ? BasicEscape(text) : Tax::HtmlEscape(text);
}

// ----- fixed and empty texts -----

std::string ParseQuorinMacros::PrintBlankFormLink() { return {}; }
std::string ParseQuorinMacros::LoadContent() { return {}; }
// The year texts are literals that must agree with each other, the others being offsets from this
// one. The desktop Submitted text also spells the year out, so all of them have to be changed
// together.
std::string ParseQuorinMacros::Year() { return "2016"; }
std::string ParseQuorinMacros::LastYear() { return "2015"; }
std::string ParseQuorinMacros::Last2Year() { return "2014"; }
std::string ParseQuorinMacros::Last3Year() { return "2013"; }
std::string ParseQuorinMacros::NextYear() { return "2017"; }
std::string ParseQuorinMacros::Next2Year() { return "2018"; }
// Empty here; ParseDesktopMacros prints the stored count.
std::string ParseQuorinMacros::BookmarkNum() { return {}; }
std::string ParseQuorinMacros::StateReleaseDate() { return {}; }
std::string ParseQuorinMacros::StateDirectDepositText() { return {}; }
// Edition and product stay empty in the base, so a page that uses these macros must still read
// well without them.
std::string ParseQuorinMacros::Edition() { return {}; }
std::string ParseQuorinMacros::Product() { return {}; }
std::string ParseQuorinMacros::Company() { return "Quorin"; }
std::string ParseQuorinMacros::WebSite() { return {}; }
std::string ParseQuorinMacros::AppStoreName() { return {}; }
std::string ParseQuorinMacros::PhoneApp() { return kPhoneApp; }
std::string ParseQuorinMacros::WelcomeBackMessage() { return {}; }
std::string ParseQuorinMacros::Submitted() { return {}; }
std::string ParseQuorinMacros::ForgotLyPassword() { return {}; }
std::string ParseQuorinMacros::ForgotLyUsername() { return {}; }
std::string ParseQuorinMacros::SalesPhone() { return kSalesPhone; }
// Gives the same number as SalesPhone; both names are answered so that a page may use either.
std::string ParseQuorinMacros::TallowSalesPhone() { return kSalesPhone; }
// The one phone text of the base that depends on the product; the others are constants.
std::string ParseQuorinMacros::TechSupportPhone() { return ChosenSupportPhone(); }
std::string ParseQuorinMacros::CustomerServicePhone() { return kCustomerServicePhone; }
std::string ParseQuorinMacros::CorporatePhone() { return kCorporatePhone; }
std::string ParseQuorinMacros::FaxNumber() { return kFaxNumber; }
// The base gives no summary for either status macro. The desktop class builds both lists through
// its Summary method.
std::string ParseQuorinMacros::ConsumerEfStatus() { return {}; }
std::string ParseQuorinMacros::ConsumerEfExtStatus() { return {}; }
std::string ParseQuorinMacros::UpdatedEfStatus() { return {}; }
std::string ParseQuorinMacros::WelcomeMsg() { return {}; }
std::string ParseQuorinMacros::ImportReturnForm() { return {}; }
std::string ParseQuorinMacros::ImportReturnConfirm() { return {}; }

std::string ParseQuorinMacros::TodaysDate()
{
    // Uses local time, so the date changes at the user's midnight. The format gives weekday, month
    // name, two-digit day and year. In the C locale the longest result, such as a Wednesday in
    // September, has 29 characters and fits the buffer easily.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64] = {};
    std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y", &local);
    return buffer;
}

std::string ParseQuorinMacros::PyDesktopFileExtension()
{
    if (moduleManager == nullptr || moduleManager->GetProductInfo() == nullptr)
        return {};
    std::string extension = moduleManager->GetProductInfo()->getPriorYearExtension();
    // One leading dot is removed, so ".abc" and "abc" both give "abc" and the page can write its
    // own dot in front.
    if (extension.starts_with('.'))
        extension.erase(0, 1);
    return Tax::HtmlEscape(extension);
}

// ----- remote feature switches -----

namespace {

// The reason list as the switches give it: the program's own item mark-up
// around reason texts from the server; the texts are escaped.
std::string EscapedReasons(const std::string& reasons)
{
    // These must match the item mark-up from the switches character for character; an opener with
    // another attribute or spacing would be treated as text and escaped.
    static constexpr std::string_view kOpen = "<qr-list type=\"bullet\">";
    static constexpr std::string_view kClose = "</qr-list>";
    std::string out;
    std::size_t at = 0;
    while (at < reasons.size()) {
        // A complete item is copied with its own tags, and everything up to the first closing tag
        // is escaped. A further opener inside an item therefore appears as text.
        if (reasons.compare(at, kOpen.size(), kOpen) == 0) {
            const std::size_t end = reasons.find(kClose, at + kOpen.size());
            if (end != std::string::npos) {
                out += kOpen;
                out += Tax::HtmlEscape(std::string_view(reasons).substr(at + kOpen.size(), end - at - kOpen.size()));
                out += kClose;
                at = end + kClose.size();
                continue;
            }
        }
        // The search starts one character further on, so an opener without its closing tag is
        // escaped as text and not found again at the same place. Each pass thus moves forward and
        // the loop ends.
        const std::size_t next = reasons.find(kOpen, at + 1);
        const std::size_t stop = next == std::string::npos ? reasons.size() : next;
        out += Tax::HtmlEscape(std::string_view(reasons).substr(at, stop - at));
        at = stop;
    }
    return out;
}

}  // namespace

std::string ParseQuorinMacros::StopEfileReasons()
{
    if (moduleManager == nullptr)
        return {};
    // The reasons keep their list items, while the form message below is plain text and is escaped
    // as a whole.
    return EscapedReasons(moduleManager->GetDisabledFeatures()->getEfileStopReasons().c_str());
}

std::string ParseQuorinMacros::StopPrintReasons()
{
    if (moduleManager == nullptr)
        return {};
    return EscapedReasons(moduleManager->GetDisabledFeatures()->getPrintStopReasons().c_str());
}

std::string ParseQuorinMacros::FormViewDisabledDisplayMessage()
{
    if (moduleManager == nullptr)
        return {};
    // No list mark-up is expected here, so any tag in the message is shown as characters.
    return Tax::HtmlEscape(moduleManager->GetDisabledFeatures()->GetFormMessage().c_str());
}

// ----- the return -----

std::string ParseQuorinMacros::State()
{
    // Takes the place of the name whenever a step of the lookup fails or the field is empty, so
    // that the sentence around the macro still reads properly.
    static const std::string kFallback = "your state";
    CTaxModule* federal = Federal();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (forms == nullptr)
        return kFallback;
    // The name comes from the first copy of one federal form. Each lookup depends on the one
    // before: an id of 0 or a missing copy leaves the field null.
    const std::uint16_t formId = forms->GetFormId("USW1040SUPP");
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    const std::uint16_t fieldId = formId != 0 ? forms->GetFieldId(formId, "STATENAME", 0) : 0;
    ICalcField* field = copy != nullptr && fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    const std::string name = field != nullptr ? FieldText(field, 256) : std::string();
    return name.empty() ? kFallback : Tax::HtmlEscape(name);
}

// The state planner's table: the planned state with its refund or amount
// owed, or the header alone when no state is planned.
std::string ParseQuorinMacros::StatePlannerSummary()
{
    // The table arrives as finished mark-up and is passed on as it is; without a module host the
    // text stays empty.
    std::string html;
    if (moduleManager != nullptr)
        Misc::BuildStatePlannerSummary(moduleManager, html);
    return html;
}

// The return's states, one row each: the state, its refund or amount owed
// and the links that open its questions or clear its data. No row, no table.
std::string ParseQuorinMacros::StateSummaryText()
{
    if (moduleManager == nullptr)
        return {};
    std::string rows;
    // Module positions count from 1 and the last equals the count, hence the "<=". The first
    // position is left out, and modules that are inactive or not a state are skipped.
    for (int position = 2; position <= moduleManager->GetModuleCount(); ++position) {
        CTaxModule* module = moduleManager->GetModuleAt(position);
        if (module == nullptr || !module->IsActive() || !module->IsStateModule())
            continue;
        const std::string code = module->GetName();
        std::string name;
        Misc::StateAbbreviationToName(name, code.c_str());
        // A code without a known name is shown as the code itself, so the row does not lose its
        // heading.
        if (name.empty())
            name = code;
        // The sign carries the meaning: a negative amount is owed and is shown without its minus.
        // An amount of -12300 is passed on as 12300 cents behind "Owed", and 0 appears as a
        // refund.
        const std::int64_t amount = module->GetNamedAmount("RefundOwe");
        const std::string owed = amount < 0 ? "Owed: $" + Misc::FormatCents(-amount, Misc::kCentsDropCents)
                                            : "Refund: $" + Misc::FormatCents(amount, Misc::kCentsDropCents);
        // Escaped once and used in both links, whose address is the action followed by the state
        // code.
        const std::string escapedCode = Tax::HtmlEscape(code);
        rows += "<tr><td>" + Tax::HtmlEscape(name) + "</td><td>" + owed + "</td><td><a href=\"state_questions:" +
                escapedCode + "\">Edit</a> <a href=\"state_reset:" + escapedCode + "\">Delete</a></td></tr>";
    }
    // Tested before the table is put around the rows, since the header alone would leave an empty
    // table on the page.
    if (rows.empty())
        return {};
    return "<table class=\"state-summary\"><tr><th>Return</th><th>Tax Summary</th><th>Action</th></tr>" + rows +
           "</table>";
}

// Returns the import service, which stays with the module host. With check set, it first makes
// sure that the employer of the page's W-2 has been looked up, because the authentication data
// depends on that.
const W2ImportService* ParseQuorinMacros::W2Service(bool check) const
{
    if (moduleManager == nullptr)
        return nullptr;
    W2ImportService& service = moduleManager->GetW2ImportService();
    // A service that is already ready is not asked again, so several W-2 macros on one page do not
    // repeat the lookup.
    if (!check || service.IsReady() || formCopy == nullptr)
        return &service;
    // Only a page about a W-2 checks its employer.
    CTaxModule* federal = Federal();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t w2 = forms != nullptr ? forms->GetFormId("USDW2") : 0;
    // Copy numbers alone do not identify the form: copy 2 of another form also has number 2.
    // Comparing the pointers shows whether the page's copy really is that W-2.
    if (w2 != 0 && forms->GetFormCopy(w2, formCopy->GetCopyNumber()) == formCopy)
        Misc::CheckW2ImportEin(moduleManager, formCopy->GetCopyNumber());
    return &service;
}

std::string ParseQuorinMacros::W2Instructions()
{
    // The employer check is requested here, so this macro can be the first W-2 macro on a page.
    const W2ImportService* service = W2Service(true);
    const W2Import::W2AuthInfo* auth = service != nullptr ? service->GetAuthInfo() : nullptr;
    if (auth == nullptr)
        return "Error Retreiving authentication fields";
    return Tax::HtmlEscape(auth->instructionText);
}

std::string ParseQuorinMacros::W2Help()
{
    // No check is requested: the help address is shown if the service already has it, and the text
    // stays empty otherwise.
    const W2ImportService* service = W2Service(false);
    const W2Import::W2HelpInfo* help = service != nullptr ? service->GetHelpInfo() : nullptr;
    return help == nullptr ? std::string() : Tax::HtmlEscape(help->url);
}

std::string ParseQuorinMacros::W2Authentication()
{
    const W2ImportService* service = W2Service(true);
    const W2Import::W2AuthInfo* auth = service != nullptr ? service->GetAuthInfo() : nullptr;
    if (auth == nullptr)
        return "Please press back and re-enter your EIN";
    std::string inputs;
    // One input per field that the provider asks for, bound to the W-2 field named by its target.
    // A field without a target has nothing to be bound to, and the EIN is left out in any spelling
    // of case.
    for (const W2Import::W2AuthField& field : auth->fields) {
        if (field.target.empty() || AsciiUpper(field.target) == "EIN")
            continue;
        // The label is the provider's text: escaped so that it stays inside
        // its attribute.
        inputs += "<qr-input form-field=\"USDW2." + field.target + "\" label-text=\"" +
                  Tax::HtmlEscape(field.authenticationText) + "\"></qr-input>";
    }
    if (inputs.empty())
        return {};
    // The inputs are elements of the page language, not finished HTML, so they go through a filter
    // of their own. It gets the federal form manager, where the W-2 fields live, and the page's
    // copy, so that the inputs refer to the same W-2.
    HTMLTextFilter filter;
    filter.m_pModuleManager = moduleManager;
    CTaxModule* federal = Federal();
    filter.m_pFormManager = federal != nullptr ? federal->GetFormManager() : nullptr;
    filter.m_pFormCopy = formCopy;
    std::string page;
    filter.Filter(page, inputs);
    return page;
}

std::string ParseQuorinMacros::RealtimeStatuses()
{
    ISubmissionRecord* record = SubmissionRecordFor(moduleManager);
    CTaxModule* federal = Federal();
    if (federal == nullptr || record == nullptr)
        return {};
    // The two spellings serve the start and the middle of a sentence; a preparer reads "this"
    // because the return belongs to a client.
    const std::string Your = IsPreparer() ? "This" : "Your";
    const std::string your = IsPreparer() ? "this" : "your";
    const bool acknowledgedMark = federal->GetNamedInt("GotFedAckFromIRS") != 0;
    std::string out;
    const int count = record->GetModuleCount();
    // Positions in the submission record count from 0, unlike those of the module host, which
    // start at 1.
    for (int i = 0; i < count; ++i) {
        ISubmissionModule* module = record->GetModuleAt(i);
        if (module == nullptr || !module->IsIncluded())
            continue;
        // Names come from the return: escaped; the status link is the
        // program's own element.
        const std::string withSuffix = Tax::HtmlEscape(module->GetDisplayName(true));
        const std::string plain = Tax::HtmlEscape(module->GetDisplayName(false));
        const std::string statusLine = "<p><DD><b>" + withSuffix + " Status:</b> ";
        out += "<p>";
        // States get just the status line. The sentences about the IRS and the confirmation at the
        // end of the loop belong to the federal return, and the continue skips them.
        if (!module->IsFederal()) {
            out += "<DD><b>" + withSuffix + " Status:</b> " + module->GetStatusLink();
            continue;
        }
        // The word, not the number, decides the wording, so the two words compared below must stay
        // as EfileStatusWord spells them.
        const std::string word = EfileStatusWord(module->GetStatus());
        const bool decided = word == "Accepted" || word == "Rejected";
        // An accepted or rejected return was acknowledged, whatever the mark
        // says: the text never contradicts the status under it.
        if (acknowledgedMark || decided) {
            out += Your + " " + withSuffix + " has been submitted to the IRS and ";
            if (decided)
                out += "<b>has been " + word + "</b>. Click the link below to view more details regarding " + your + " " +
                       word + " " + plain + " electronic return.";
            else
                out += "an acknowledgement has been received. Click the electronic filing status link below to view "
                       "the status of " + your + " " + plain + " electronic return.";
            out += statusLine;
            out += decided ? word + "&nbsp;&nbsp;&nbsp;<a href=\"ConsumerEFStatus:\">View Details</a>"
                           : std::string("<a href=\"ConsumerEFStatus:\">View Electronic Filing Status</a>");
        } else {
            out += Your + " " + withSuffix + " has been submitted to the IRS. However, an IRS acknowledgement was not "
                   "received in a reasonable amount of time. When " + your + " acknowledgement has been received, "
                   "you will be notified." + statusLine + module->GetStatusLink();
        }
        // Added for the federal return in each of the three outcomes, so the submission number
        // shows up even while the acknowledgement is outstanding.
        out += SubmissionConfirmation(*federal);
    }
    return out;
}

// What the transfer service answered the submission: its number and when
// it went; nothing before a submission.
std::string ParseQuorinMacros::SubmissionConfirmation(CTaxModule& federal)
{
    // The number alone decides whether the line appears; a missing time leaves its place blank.
    const std::string number = federal.GetNamedTextString("EFSubmissionID").c_str();
    if (number.empty())
        return {};
    return "<p><DD><b>Submitted:</b> " + Tax::HtmlEscape(federal.GetNamedTextString("EFSubmittedAt").c_str()) +
           "&nbsp;&nbsp;&nbsp;<b>Submission ID:</b> " + Tax::HtmlEscape(number);
}

// These three differ only in the value they read, and StatusLink gives an empty text for a value
// that is not a plain number.
std::string ParseQuorinMacros::FederalEfStatus() { return StatusLink("FedEFStatus"); }
std::string ParseQuorinMacros::StateEfStatus() { return StatusLink("StateEFStatus"); }
std::string ParseQuorinMacros::SpecialStateEfStatus() { return StatusLink("SpecialStateEFStatus"); }

std::string ParseQuorinMacros::EfStatusWebLink()
{
    // The address consists of constants and serves both as the target and as the visible text.
    const std::string url = std::string("https://") + kConsumerWebHost + "/ef/efile-center";
    return "<a href=\"" + url + "\" target=\"_blank\">" + url + "</a>";
}

std::string ParseQuorinMacros::RefundOweInfo()
{
    if (moduleManager == nullptr)
        return {};
    std::string out;
    // Starts at position 1, so the federal module is included, unlike in the state table. Modules
    // not chosen for e-filing are left out.
    for (int position = 1; position <= moduleManager->GetModuleCount(); ++position) {
        CTaxModule* module = moduleManager->GetModuleAt(position);
        if (module == nullptr || !module->IsActive() || !ChosenForEfile(moduleManager, module))
            continue;
        const std::string bankInfo = module->GetNamedTextString("ViewBankInfo").c_str();
        // The value is a packed list: ';' separates accounts or blocks and '/' the lines in them.
        // "A/B;C" gives A and B on a line each, an empty line, then C and another empty line.
        for (const std::string& group : StrSplitNonEmpty(bankInfo, ';')) {
            const std::vector<std::string> lines = StrSplitNonEmpty(group, '/');
            for (const std::string& line : lines)
                out += Tax::HtmlEscape(line) + "<qr-break></qr-break>";
            if (!lines.empty())
                out += "<qr-break></qr-break>";
        }
    }
    return out;
}

// ----- the desktop program -----

ParseDesktopMacros::ParseDesktopMacros(const char** cursor, ICalcForm* copy, CTaxModuleManager* modules,
                                       IInterviewState* interview, FilterOutputBuffer* out)
    : ParseQuorinMacros(cursor, copy, modules, interview, out, false)
{
}

std::string ParseDesktopMacros::PrintBlankFormLink()
{
    // The values go into a script string inside an attribute: escaped for
    // both, so a quote in them cannot end either.
    const auto quoted = [](const std::string& value) {
        // The script escape comes first because the browser undoes the attribute escape before the
        // script is read. The other way round, an escaped quote would turn back into a bare one
        // and end the string. The backslash is doubled so that one at the end of a value cannot
        // cancel the closing quote.
        std::string safe;
        for (char c : value) {
            if (c == '\\' || c == '\'')
                safe += '\\';
            safe += c;
        }
        return Tax::HtmlEscape(safe);
    };
    return "javascript:window.external.CTB_PrintBlankForm('" + quoted(parser.GetTokenAttribute("file")) + "', '" +
           quoted(parser.GetTokenAttribute("title")) + "');";
}

std::string ParseDesktopMacros::Edition()
{
    const Tax::QuorinProductInfo* product = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    struct Word {
        int code;
        const char* word;
    };
    // Searched in order, and the first edition the product confirms wins. Code 7 is listed with an
    // empty word on purpose of its result: it yields an empty text, whereas a code not listed
    // falls through to the free edition.
    static constexpr Word kWords[] = {{3, "Preparer"}, {12, "Deluxe"}, {14, "Premier"},
                                      {15, "Home & Business"}, {7, ""}, {8, "Basic"}};
    if (product != nullptr) {
        for (const Word& w : kWords) {
            // Needed for "Home & Business", whose '&' has to be written as a reference in the
            // page.
            if (product->isEdition(w.code))
                return Tax::HtmlEscape(w.word);
        }
    }
    // Also the answer when there is no product info at all.
    return "Free Federal Edition";
}

std::string ParseDesktopMacros::BookmarkNum()
{
    // Shows 0 when nothing is stored, whereas the base version gives an empty text.
    return std::to_string(StoredBookmarkCount(moduleManager));
}

std::string ParseDesktopMacros::Product()
{
    return Tax::HtmlEscape(ProductTitle());
}

std::string ParseDesktopMacros::Company()
{
    // The desktop texts for company, site and phone numbers prefer a setting over the built-in
    // value, so an installation can replace them without a new program.
    return Tax::HtmlEscape(Setting("Company", "Quorin"));
}

std::string ParseDesktopMacros::WebSite()
{
    // The default host depends on whether the product is for preparers; a setting overrides
    // either.
    return Tax::HtmlEscape(Setting("WebSite", IsPreparer() ? kPreparerWebHost : kConsumerWebHost));
}

std::string ParseDesktopMacros::WelcomeBackMessage()
{
    CTaxModule* federal = Federal();
    // Copied into a std::string at once, so the pointer from c_str() is not kept beyond this
    // statement.
    const std::string first = federal != nullptr ? federal->GetNamedTextString("TaxpayerFName").c_str() : "";
    if (!first.empty())
        return "Welcome Back, " + Tax::HtmlEscape(first);
    // Without a first name, as in a new return, the greeting names the product instead.
    return "Welcome Back to " + Tax::HtmlEscape(ProductTitle());
}

std::string ParseDesktopMacros::Submitted()
{
    CTaxModule* federal = Federal();
    if (federal == nullptr)
        return "Continue your 2016 Tax Return";
    // A submission history takes precedence: it gives one general sentence, and the two marks
    // below are then not looked at.
    if (!federal->GetNamedTextString("EFSubmissionHistory").IsEmpty())
        return "If you would like to check your efile status, <a href=\"ConsumerEFStatus:\">click here.</a><br>";
    // Federal and state are reported separately, so both lines can appear. If neither mark is set,
    // the text is the same as without a federal module.
    std::string out;
    if (federal->GetNamedInt("SubmittedFedRet") != 0)
        out += "You have <span class=\"filed\">e-filed</span> your <strong>federal</strong> return - "
               "<a href=\"ConsumerEFStatus:\">check e-file status</a><br>";
    if (federal->GetNamedInt("SubmittedStateRet") != 0)
        out += "You have <span class=\"filed\">e-filed</span> your <strong>state</strong> return - "
               "<a href=\"ConsumerEFStatus:\">check e-file status</a>";
    return out.empty() ? "Continue your 2016 Tax Return" : out;
}

std::string ParseDesktopMacros::TechSupportPhone()
{
    const Tax::QuorinProductInfo* product = moduleManager != nullptr ? moduleManager->GetProductInfo() : nullptr;
    // This edition bypasses the setting and always shows the number from GetSupportPhone. Other
    // products use the setting, with the number that the base class would choose as fallback.
    if (product != nullptr && product->isEdition(10))
        return Misc::GetSupportPhone();
    return Tax::HtmlEscape(Setting("SupportPhone", ChosenSupportPhone()));
}

std::string ParseDesktopMacros::CustomerServicePhone()
{
    return Tax::HtmlEscape(Setting("CustomerServicePhone", kCustomerServicePhone));
}

std::string ParseDesktopMacros::CorporatePhone()
{
    return Tax::HtmlEscape(Setting("CorporatePhone", kCorporatePhone));
}

std::string ParseDesktopMacros::FaxNumber()
{
    return Tax::HtmlEscape(Setting("FaxNumber", kFaxNumber));
}

// Gives one list item for a status of the federal module. Summary calls it after its own null
// test, and the method relies on that by using the federal module directly.
std::string ParseDesktopMacros::StatusLineText(const std::string& label, const char* valueName) const
{
    CTaxModule* federal = Federal();
    const int status = federal->GetNamedInt(valueName);
    // A status of 0 means that there is nothing to report, and the empty text tells Summary to
    // leave the line out.
    if (status == 0)
        return {};
    // The status page finds the return by its enciphered identification
    // number; ZIP code and last name go enciphered too, never in the clear.
    const std::string page = "secure_ef/xt_efstatus.asp?ssn=" +
                             std::string(federal->GetNamedTextString("EncryptedSSN").c_str());
    // The address is put together first and escaped as a whole when it enters the attribute. That
    // writes its '&' separators as references, which the browser turns back before following the
    // link.
    const std::string url = MarkupServices().WebPageAddress(page, true) + "&zipcode=" +
                            Enciphered(federal->GetNamedTextString("ClientZipCode").c_str()) +
                            "&lastname=" + Enciphered(federal->GetNamedTextString("TaxpayerLName").c_str());
    return "<LI>" + Tax::HtmlEscape(label) + " - <A HREF=\"" + Tax::HtmlEscape(url) + "\">" +
           Tax::HtmlEscape(Misc::GetEFStatusSummaryText(status)) + "</a></LI><br>";
}

// Builds a heading with one line per status that is set. The trigger is a named number of the
// federal module; 0 there suppresses the whole block, whatever the single statuses say.
std::string ParseDesktopMacros::Summary(const char* trigger, const char* heading, const StatusLine* lines,
                                        int count) const
{
    CTaxModule* federal = Federal();
    if (federal == nullptr || federal->GetNamedInt(trigger) == 0)
        return {};
    std::string body;
    for (int i = 0; i < count; ++i) {
        // The name read from the return comes in front of the fixed label, which is why those
        // labels begin with a blank: "Ohio" and " E-File Status" give "Ohio E-File Status". A null
        // name leaves the fixed label alone.
        std::string label = lines[i].labelName != nullptr ? federal->GetNamedTextString(lines[i].labelName).c_str()
                                                          : "";
        label += lines[i].label;
        body += StatusLineText(label, lines[i].valueName);
    }
    // The trigger is set but no status has come back yet, so the user still sees that the return
    // went out.
    if (body.empty())
        body = "<LI>Submitted (Click \"Check E-File Status\" to update E-File Status)</LI>";
    return std::string("<h4>") + heading + "</h4><br><UL>" + body;
}

std::string ParseDesktopMacros::ConsumerEfStatus()
{
    // The order here is the order on the page. Entries with a label name stand for modules whose
    // name varies with the return; the two federal ones have their full label here.
    static constexpr StatusLine kLines[] = {
        {nullptr, "Federal Extension E-File Status", "ExtensionEFStatus"},
        {nullptr, "Federal E-File Status", "FedEFStatus"},
        {"State1Name", " E-File Status", "State1EFStatus"},
        {"State2Name", " E-File Status", "State2EFStatus"},
        {"State3Name", " E-File Status", "State3EFStatus"},
        {"AmendStateName", " Amended E-File Status", "AmendedEFStatus"},
        {"SpecStateName", " Property Tax E-File Status", "SpecialEFStatus"},
    };
    // The count has to equal the number of entries, because Summary has no other bound for its
    // loop.
    return Summary("EFiledFinal", "E-File Return Summary", kLines, 7);
}

std::string ParseDesktopMacros::ConsumerEfExtStatus()
{
    // State entries have an empty label, so the name from the return stands alone. Several status
    // values are the same as in the list above; the trigger decides which summary has anything to
    // show.
    static constexpr StatusLine kLines[] = {
        {nullptr, "Federal EFStatus", "FedEFStatus"},
        {"State1Name", "", "State1EFStatus"},
        {"State2Name", "", "State2EFStatus"},
        {"State3Name", "", "State3EFStatus"},
        {"AmendStateName", "", "AmendedEFStatus"},
        {"ExtStateName", "", "ExtensionEFStatus"},
        {"SpecStateName", "", "SpecialEFStatus"},
    };
    return Summary("EFiledExtension", "Extension E-File Return Summary", kLines, 7);
}

}  // namespace Quorin
