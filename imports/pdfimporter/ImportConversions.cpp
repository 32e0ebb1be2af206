/*
 * Turns text read from an imported return into the forms its fields take: check marks, identity
 * and phone numbers, dates and capital amounts. Each function works on its arguments alone and
 * keeps no state.
 */
#include "imports/pdfimporter/ImportConversions.h"

#include <array>
#include <cstdint>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextTime.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"

namespace PdfImport {

namespace {

// The leading whole number: blanks and a sign first, held to the int range.
int LeadingInt(const std::string& text)
{
    return Tax::xstring(text).ToInt();
}

}  // namespace

std::string NormalizeCheckText(const std::string& text)
{
    // Anything but empty text, "0" or "false" in any case counts as checked, so even "no" gives
    // "1".
    return text.empty() || text == "0" || StrEqualNoCase(text, "false") ? "0" : "1";
}

std::string FormatSsnText(const std::string& text)
{
    std::string ssn;
    for (char c : text) {
        if (c != ' ')
            ssn += c;
    }
    // The second position counts the first dash: "123456789" becomes "123-456789", then
    // "123-45-6789". Shorter text gets only the dashes it has room for.
    if (ssn.size() > 3 && ssn[3] != '-')
        ssn.insert(3, 1, '-');
    if (ssn.size() > 6 && ssn[6] != '-')
        ssn.insert(6, 1, '-');
    return ssn;
}

std::string FormatPhoneText(const std::string& text)
{
    std::string phone;
    for (char c : text) {
        if (c != ' ' && c != '-')
            phone += c;
    }
    if (phone.size() > 3) {
        if (phone[0] != '(')
            phone.insert(0, 1, '(');
        // "(555" is just four long, so the size is tested before index 4 is read. "555 123-4567"
        // ends as "(555)123-4567".
        if (phone.size() <= 4 || phone[4] != ')')
            phone.insert(4, 1, ')');
    }
    if (phone.size() > 8 && phone[8] != '-')
        phone.insert(8, 1, '-');
    return phone;
}

std::string MakeDateText(const std::string& day, const std::string& month, const std::string& year)
{
    const int monthNumber = StrAllDigits(month) ? LeadingInt(month) : Misc::MonthFromName(month);
    const int dayNumber = LeadingInt(day);
    const int yearNumber = LeadingInt(year);
    if (!TaxDate::IsValid(dayNumber, monthNumber, yearNumber))
        return {};
    return TaxDate(dayNumber, monthNumber, yearNumber).GetText();
}

std::string SplitCapitalAmount(const std::string& amount, const std::string& target)
{
    const bool total = target == "CapLoss";
    const bool gain = target == "NetSTCapGain" || target == "NetLTCapGain";
    const bool loss = target == "NetSTCapLoss" || target == "NetLTCapLoss";
    if (!total && !gain && !loss)
        return amount;
    std::string digits;
    for (char c : amount) {
        // Commas must go first, because the number is read only up to the first character that
        // does not belong to it.
        if (c != ',')
            digits += c;
    }
    // The value is held to the int range but kept in 64 bits, so negating the lowest int cannot
    // overflow.
    const std::int64_t number = LeadingInt(digits);
    std::int64_t result = 0;
    if (total)
        result = number < 0 ? -number : number;
    else if (gain)
        result = number > 0 ? number : 0;
    else
        result = number < 0 ? -number : 0;
    // Zero gives empty text: "-3,000" yields "3000" for NetSTCapLoss and CapLoss but nothing for
    // NetSTCapGain.
    return result == 0 ? std::string() : std::to_string(result);
}

}  // namespace PdfImport
