/*
 * Holds the fixed tables and text formats that the update code shares: state codes, return types,
 * product codes, version comparison and the update program's command line. Return type names are
 * turned into numbers first, and the numbers then select letters in product codes. Lists travel as
 * comma-separated text that TakeItem consumes from the front, and they form one field of the
 * '|'-separated command line. BuildUpdateCommandLine and ParseUpdateCommandLine must agree to the
 * character, including spaces.
 */
#include "online/updates/UpdateCodes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "foundation/serial/JsonDocument.h"
#include "foundation/strings/StrHelpers.h"

namespace Updates {

// The order here is also the order in which the update check lists installed states.
const std::vector<std::string>& StateCodes()
{
    static const std::vector<std::string> codes = {
        "AL", "AK", "AR", "AZ", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA",
        "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NH", "NJ", "NM", "NY",
        "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VT", "VA", "WV", "WI"};
    return codes;
}

// The comparison is exact: "CA" is known, "ca" is not.
bool IsKnownStateCode(const std::string& code)
{
    const auto& codes = StateCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

const std::vector<std::string>& CheckOrder()
{
    static const std::vector<std::string> order = {"1040", "1065", "990", "1041", "1120", "1120S"};
    return order;
}

// Any name not listed falls through to 1, the same number as "1040", so a misspelled type is not
// reported as an error.
int ReturnTypeFromName(const std::string& typeName)
{
    if (typeName == "1120S") return 2;
    if (typeName == "1120") return 3;
    if (typeName == "1065") return 4;
    if (typeName == "1041") return 5;
    if (typeName == "990") return 6;
    return 1;
}

char ReturnTypeLetter(int returnType)
{
    switch (returnType) {
    case 2: return 'S';
    case 3: return 'C';
    case 4: return 'N';
    case 5: return 'E';
    case 6: return 'T';
    default: return 'R';
    }
}

std::string ModuleProductCode(int returnType, const std::string& module, const std::string& edition)
{
    std::string code = "16P";
    code += ReturnTypeLetter(returnType);
    code += edition;
    if (StrEqualNoCase(module, "Fed")) {
        code += "FEDFED";
    } else {
        // Padding with Z and cutting to three characters gives the module part a fixed width: "ca"
        // becomes "CAZ". With type 1 and a three-character edition "ABC" the whole code is
        // "16PRABCGS1CAZDW".
        code += "GS1" + (AsciiUpper(module) + "ZZZ").substr(0, 3);
    }
    return code + "DW";
}

// Works by position, so it needs the 15 characters that a three-character edition yields. In
// "16PRABCGS1CAZDW" positions 10 to 12 are "CAZ"; the Z is padding and the result is "CA". A
// federal code gives "FED".
std::string StateFromProductCode(const std::string& productCode)
{
    if (productCode.size() != 15) return {};
    if (std::toupper(static_cast<unsigned char>(productCode[12])) == 'Z') return productCode.substr(10, 2);
    return productCode.substr(10, 3);
}

// Equal versions are not newer. An installed version that is missing or below 0.1 counts as 0, so
// any positive published version beats it; a published text without a leading number reads as 0
// and never wins.
bool IsNewerVersion(const std::string& installed, const std::string& latest)
{
    double have = std::strtod(installed.c_str(), nullptr);
    const double published = std::strtod(latest.c_str(), nullptr);
    if (have < 0.1) have = 0;
    return published > have;
}

// An unparsable reply gives an empty text, which IsNewerVersion would read as 0.
std::string ParseVersionReply(const std::string& body)
{
    const Tax::JsonDocument reply(body);
    if (reply.HasError()) return {};
    std::string version;
    reply.loadString("Version", version);
    return version;
}

// One character outside the list rejects the whole text. Neither '|' nor a space is in it, so the
// site cannot add fields or switches to the command line. Bytes from 0x80 up are refused before
// isalnum, whose answer for them depends on the locale.
std::string SanitizeUpdateSite(const std::string& reply)
{
    std::string site = StrTrimmed(reply);
    static const char* const allowed = "-._~:/?#[]@!$&'()*+,;=%";
    for (char c : site) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || std::strchr(allowed, c) != nullptr)) return {};
    }
    return site.size() <= 2048 ? site : std::string();
}

// A trailing comma yields no extra item: "CA,NY," gives "CA", then "NY", then false. Two commas in
// a row do yield an empty item, which callers have to handle.
bool TakeItem(std::string& list, std::string& item)
{
    if (list.empty()) return false;
    const auto comma = list.find(',');
    if (comma == std::string::npos) {
        item = list;
        list.clear();
    } else {
        item = list.substr(0, comma);
        list.erase(0, comma + 1);
    }
    return true;
}

// With site "s" and list "CA 1040," this gives "/DOUPDATE |s|1|CA 1040,|/PREP ". The blanks after
// the switches are part of the format, as the parser compares those fields whole.
std::string BuildUpdateCommandLine(const std::string& site, const std::string& updateList, bool fromStateInstall)
{
    return std::string("/DOUPDATE ") + (fromStateInstall ? "/FROMSTATE " : "") + "|" + site + "|" + "1" + "|" +
           updateList + "|" + "/PREP ";
}

// On false, `command` may already be partly filled, so callers should use its fields only after
// true.
bool ParseUpdateCommandLine(const std::string& text, UpdateCommand& command)
{
    command = {};
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        // The text after the last bar is stored before the loop ends, so four bars make five
        // fields and a text without bars makes one.
        const auto bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (fields.size() == 1) {
        command.prep = fields[0].find("/PREP") != std::string::npos;
        // A text without bars is accepted only if it equals the empty-arguments constant; `prep`
        // is set either way.
        return fields[0] == kEmptyUpdateArguments;
    }
    if (fields.size() != 5) return false;
    const std::string& switches = fields[0];
    if (switches != "/DOUPDATE " && switches != "/DOUPDATE /FROMSTATE ") return false;
    command.doUpdate = true;
    command.fromState = switches.find("/FROMSTATE") != std::string::npos;
    command.site = fields[1];
    command.field3 = fields[2];
    std::string list = fields[3];
    std::string item;
    while (TakeItem(list, item))
        if (!item.empty()) command.items.push_back(item);
    command.prep = fields[4] == "/PREP ";
    return command.prep;
}

}  // namespace Updates
