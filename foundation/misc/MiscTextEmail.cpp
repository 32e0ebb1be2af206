/*
 * Judges e-mail addresses by their text alone, without any lookup. The general shape is tested
 * first on a trimmed, lower-cased copy; the stricter check then makes its own upper-cased copy,
 * splits it at the '@' and applies the rules of the mail provider named by the domain. A null or
 * blank text passes both checks, so a caller that requires an address must test for that itself.
 */
#include "foundation/misc/MiscTextEmail.h"

#include <string>
#include <string_view>

#include "foundation/strings/StrHelpers.h"

namespace Misc {

namespace {

constexpr const char* kWhiteSpace = " \t\r\n";

// The government's unsolicited-mail reporting address: never a customer's.
constexpr std::string_view kSpamReportAddress = "spam@uce.gov";

// Special characters the providers refuse in a local part.
constexpr std::string_view kSet1 = "%(){}[]\\:;\",<>`!&'*/=?^|~#$+@";
// Differs from kSet1 by also refusing '_'. kSet3 is the one set with '-', and '+' is in all four,
// so a tagged name such as "first+tag" fails for every provider listed below.
constexpr std::string_view kSet2 = "%(){}[]\\:;\",<>`!&'*/=?^|~#$+@_";
constexpr std::string_view kSet3 = "%(){}[]\\:;\",<>`!&'*/=?^|~#$+-";
constexpr std::string_view kSet4 = "%(){}[]\\:;\",<>`!&'*/=?^|~#$+";

bool ContainsAnyOf(std::string_view text, std::string_view set)
{
    return text.find_first_of(set) != std::string_view::npos;
}

bool LengthIn(std::string_view text, std::size_t low, std::size_t high)
{
    return text.size() >= low && text.size() <= high;
}

bool StartsWithLetter(std::string_view text)
{
    return !text.empty() && AsciiIsLetter(text.front());
}

// Local-part rules by upper-cased domain.
bool PassesProviderRules(std::string_view local, std::string_view domain)
{
    // Only failures return here; a good name goes on to the last test, which this domain passes.
    if (domain == "GMAIL.COM") {
        if (local.empty() || !AsciiIsLetterOrDigit(local.front()) || !LengthIn(local, 6, 30) ||
            ContainsAnyOf(local, kSet2))
            return false;
    }
    if (domain == "AOL.COM")
        return StartsWithLetter(local) && LengthIn(local, 3, 32) && !ContainsAnyOf(local, kSet3);
    if (domain == "HOTMAIL.COM")
        return StartsWithLetter(local) && !ContainsAnyOf(local, kSet1);
    if (domain == "YAHOO.COM")
        return StartsWithLetter(local) && LengthIn(local, 4, 32) && !ContainsAnyOf(local, kSet1);
    if (domain == "MSN.COM")
        return local.size() <= 40 && !ContainsAnyOf(local, kSet4);
    if (domain == "JUNO.COM" || domain == "NETZERO.COM" || domain == "NETZERO.NET") {
        // back() needs a non-empty name, which StartsWithLetter has already ensured.
        return StartsWithLetter(local) && AsciiIsLetterOrDigit(local.back()) &&
               LengthIn(local, 3, 30) && !ContainsAnyOf(local, kSet1);
    }
    if (domain == "SBCGLOBAL.NET" || domain == "ATT.NET")
        return LengthIn(local, 3, 18) && !ContainsAnyOf(local, kSet1);
    // For any other domain the local part is not looked at; only '&' in the domain is refused.
    return !StrContains(domain, "&");
}

}  // namespace

bool IsWellFormedEmail(const char* text)
{
    std::string address = text != nullptr ? text : "";
    AsciiMakeLower(address);
    StrTrim(address, kWhiteSpace);
    if (address.empty())
        return true;

    // Splits at the first '@', so a second one falls into the domain and is refused there.
    const std::size_t at = address.find('@');
    if (at == std::string::npos)
        return false;
    const std::string_view whole(address);
    const std::string_view local = whole.substr(0, at);
    const std::string_view domain = whole.substr(at + 1);
    if (local.empty() || domain.empty())
        return false;
    // Counts the characters after the last point: "x.com" has 5 - 1 - 1 = 3 and passes, "x.c" has
    // 1 and fails.
    const std::size_t lastPoint = domain.rfind('.');
    if (lastPoint == std::string_view::npos || domain.size() - lastPoint - 1 < 2)
        return false;
    if (whole.front() == '.' || StrContains(domain, "@"))
        return false;
    for (const std::string_view bad : {std::string_view(".."), std::string_view("abuse@"), std::string_view("http:"),
                                       std::string_view("@."), std::string_view(".@"), kSpamReportAddress}) {
        if (StrContains(whole, bad))
            return false;
    }
    if (whole.starts_with("www."))
        return false;
    return !ContainsAnyOf(whole, "(),:;><\\[]");
}

bool IsValidEmailAddress(const char* text)
{
    if (!IsWellFormedEmail(text))
        return false;
    std::string address = text != nullptr ? text : "";
    StrTrim(address, kWhiteSpace);
    AsciiMakeUpper(address);
    // A blank text has passed the first check but has no '@' to split at, so it is accepted here.
    if (address.empty())
        return true;
    const std::size_t at = address.find('@');
    const std::string_view whole(address);
    const std::string_view local = whole.substr(0, at);
    const std::string_view domain = at == std::string::npos ? std::string_view() : whole.substr(at + 1);
    return PassesProviderRules(local, domain);
}

}  // namespace Misc
