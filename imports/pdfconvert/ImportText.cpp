/*
 * Takes apart and cleans texts read off a PDF: names, addresses, states, identification numbers
 * and amounts. The functions keep no state and work on the caller's strings, often in place. The
 * address functions build on the smaller ones: they split at a space or before the trailing
 * number, turn a state's name into its code, then check or tidy the pieces. Word lists are
 * searched in table order and the first hit wins, so the order of a table is part of the result.
 */
#include "imports/pdfconvert/ImportText.h"

#include <algorithm>
#include <vector>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "imports/pdfconvert/ImportTables.h"

namespace ImportModel {

namespace {

void RemoveChars(std::string& text, std::string_view chars)
{
    std::erase_if(text, [chars](char c) { return chars.find(c) != std::string_view::npos; });
}

bool SplitAt(const std::string& text, bool last, std::string& left, std::string& right)
{
    // The work is done on a trimmed copy, so an output may be the same string as text, and a space
    // found always has a word on both sides.
    const std::string trimmed = StrTrimmed(text);
    const std::size_t space = last ? trimmed.rfind(' ') : trimmed.find(' ');
    if (space == std::string::npos)
        return false;
    left = StrTrimmed(std::string_view(trimmed).substr(0, space));
    right = StrTrimmed(std::string_view(trimmed).substr(space + 1));
    return true;
}

// The identification-number rule both checks share.
bool IsValidIdText(const std::string& text, int hyphensWhenDashed, bool dashed)
{
    if (text.empty())
        return false;
    int digits = 0;
    int hyphens = 0;
    for (char c : text) {
        if (AsciiIsDigit(c)) {
            if (++digits > 9)
                return false;
        } else if (c == '-') {
            ++hyphens;
        } else if (c != ' ' && c != '_') {
            return false;
        }
    }
    return digits == 9 && (!dashed || hyphens == hyphensWhenDashed);
}

std::size_t CountDigits(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), AsciiIsDigit));
}

}  // namespace

bool SplitAtFirstSpace(const std::string& text, std::string& left, std::string& rest)
{
    return SplitAt(text, false, left, rest);
}

bool SplitAtLastSpace(const std::string& text, std::string& left, std::string& last)
{
    return SplitAt(text, true, left, last);
}

void SplitFullName(const std::string& text, std::string& first, std::string& middle, std::string& last,
                   bool keepMiddleInitial)
{
    // The outputs are emptied before text is read, so text must not be one of them.
    first.clear();
    middle.clear();
    last.clear();
    std::string rest;
    if (!SplitAtFirstSpace(text, first, rest)) {
        first = StrTrimmed(text);
        return;
    }
    last = rest;
    std::string candidate;
    std::string remainder;
    if (SplitAtFirstSpace(rest, candidate, remainder)) {
        // The point goes before the length is tested, so "Q." counts as an initial. A longer word
        // loses its points too: "ANN ST. JOHN" gives the last name "ST JOHN".
        RemoveChars(candidate, ".");
        if (candidate.size() == 1) {
            middle = candidate;
            last = remainder;
        } else {
            last = candidate + " " + remainder;
        }
    }
    // The initial is put back in front of the last name rather than dropped: "JOHN Q. PUBLIC"
    // gives JOHN and "Q PUBLIC".
    if (!keepMiddleInitial && !middle.empty()) {
        last = middle + " " + last;
        middle.clear();
    }
}

int FindTrailingNumber(const std::string& text)
{
    // First back over anything that is no digit, then back over the digits and hyphens before it.
    // In "JANE DOE 123-45-6789" the scan starts at 19 and stops at 9, since the blank at 8 ends
    // the run.
    int pos = static_cast<int>(text.size()) - 1;
    while (pos >= 0 && !AsciiIsDigit(text[static_cast<std::size_t>(pos)]))
        --pos;
    if (pos < 0)
        return -1;
    while (pos > 0 && (AsciiIsDigit(text[static_cast<std::size_t>(pos - 1)]) ||
                       text[static_cast<std::size_t>(pos - 1)] == '-'))
        --pos;
    return pos;
}

bool SplitTrailingNumber(const std::string& text, std::string& number, std::string& before)
{
    const int pos = FindTrailingNumber(text);
    if (pos < 0)
        return false;
    // The view still points into text when number is written, so number must not be the same
    // string as text. The number runs to the end of the text, including whatever follows its last
    // digit.
    const std::string_view view(text);
    number = StrTrimmed(view.substr(static_cast<std::size_t>(pos)));
    before = StrTrimmed(view.substr(0, static_cast<std::size_t>(pos)));
    return true;
}

bool EndsWithZipCode(const std::string& text)
{
    const std::size_t separator = text.find_last_of(" ,");
    std::string_view candidate(text);
    if (separator != std::string::npos)
        candidate.remove_prefix(separator + 1);
    else if (text.size() != 5 && text.size() != 10)
        return false;
    // The lengths stand for 12345, 12345- and 12345-6789. The six-character form passes only after
    // a separator, because the test above admits just 5 or 10 characters without one.
    if (candidate.size() != 5 && candidate.size() != 6 && candidate.size() != 10)
        return false;
    for (std::size_t i = 0; i < candidate.size(); ++i) {
        if (i == 5 ? candidate[i] != '-' : !AsciiIsDigit(candidate[i]))
            return false;
    }
    return true;
}

bool LooksLikeZipCode(const std::string& text)
{
    const std::size_t digits = CountDigits(text);
    return std::count(text.begin(), text.end(), '-') <= 1 && (digits == 5 || digits == 9);
}

void SplitCityStateZip(std::string& city, std::string& state, std::string& zip, const std::string& foreign)
{
    // "jointly," is removed before "jointly" so that its comma goes with it; a foreign address
    // returns before commas are taken out.
    for (std::string_view noise : {"Check", "check", "jointly,", "jointly"})
        StrReplaceAll(city, noise, "");
    city = StrTrimmed(city);
    // work holds the text that still has city and state in one piece. It stays empty when the
    // state was given, or when neither ZIP code nor digit was found, and then the city is not
    // split.
    std::string work;
    if (!foreign.empty()) {
        state.clear();
        zip.clear();
        return;
    }
    if (zip.empty()) {
        if (!state.empty()) {
            const std::string text = state;
            SplitTrailingNumber(text, zip, state);
        } else if (!city.empty()) {
            // "ANYTOWN TEXAS 75001" gives zip "75001" and work "ANYTOWN TEXAS"; below, work
            // becomes "ANYTOWN TX" and is split into ANYTOWN and TX.
            SplitTrailingNumber(city, zip, work);
        }
    } else if (state.empty()) {
        city = StrTrimmed(city);
        work = city;
    }
    if (work.empty()) {
        state = StrTrimmed(state);
        ReplaceStateName(state);
    } else {
        RemoveChars(work, ",");
        // The name has to become a code before the split at the last space, or a state of two
        // words would leave its first word in the city.
        ReplaceStateName(work);
        // One word left is the city alone.
        if (!SplitAtLastSpace(work, city, state))
            city = work;
    }
    RemoveChars(state, ",.");
    if (StateNameOfCode(state).empty())
        state.clear();
    RemoveChars(city, ",");
    // Nine characters mean the hyphen is absent: "750011234" becomes "75001-1234".
    if (zip.size() == 9)
        zip.insert(5, "-");
}

std::string StateNameOfCode(const std::string& text)
{
    const std::string upper = AsciiUpper(text);
    for (const Misc::StateEntry& entry : Misc::StateNamesInSearchOrder()) {
        if (upper == entry.value) {
            std::string name;
            Misc::StateAbbreviationToName(name, entry.value);
            return name;
        }
    }
    return {};
}

void ReplaceStateName(std::string& text)
{
    // The table must list a name before any shorter one that ends it: "WEST VIRGINIA" also ends in
    // "VIRGINIA", and the first match ends the search.
    for (const Misc::StateEntry& entry : Misc::StateNamesInSearchOrder())
        if (ReplaceSuffix(text, entry.key, entry.value))
            return;
}

void SplitOneLineAddress(const std::string& line, std::string& street, std::string& city, std::string& state,
                         std::string& zip)
{
    std::string text = line;
    RemoveChars(text, ",");
    // The whole line serves as the street until a split below replaces it. A split that fails
    // leaves its outputs alone, so a line of one word keeps the state and ZIP code the caller
    // passed in.
    street = text;
    SplitAtLastSpace(text, state, zip);
    const std::string stateAndCity = state;
    SplitAtLastSpace(stateAndCity, city, state);
    // Handles a line with the ZIP code before the state, as in "62704 IL".
    if (LooksLikeZipCode(state) && !LooksLikeZipCode(zip))
        std::swap(state, zip);

    // city holds street and city together.
    const std::string upper = AsciiUpper(city) + " ";
    std::size_t suffixAt = std::string::npos;
    for (std::string_view suffix : kStreetSuffixes)
        if ((suffixAt = upper.find(suffix)) != std::string::npos)
            break;
    if (suffixAt != std::string::npos) {
        std::size_t wordAt = suffixAt;
        for (std::string_view direction : kStreetDirections) {
            const std::size_t at = upper.find(direction);
            if (at != std::string::npos) {
                // A direction counts only when it stands after the suffix. In "123 N MAIN ST
                // SPRINGFIELD" the suffix is at 10 and " N " at 3, so 10 stays and the split falls
                // at 13, after "ST". In "12 OAK AVE NW RENO" " NW " at 10 beats " AVE " at 6, and
                // the street ends after "NW".
                wordAt = std::max(wordAt, at);
                break;
            }
        }
        const std::size_t split = city.find(' ', wordAt + 1);
        // Nothing follows the street word, so the text stays whole in city and the street is
        // emptied.
        if (split == std::string::npos) {
            street.clear();
        } else {
            street = city.substr(0, split);
            city = city.substr(split + 1);
        }
    } else {
        std::vector<std::size_t> spaces;
        for (std::size_t i = 1; i < city.size() && spaces.size() < 10; ++i)
            if (city[i] == ' ')
                spaces.push_back(i);
        if (spaces.size() == 1) {
            const std::string both = city;
            SplitAtLastSpace(both, street, city);
        } else if (spaces.size() > 1) {
            // The second space from the end leaves two words for the city: "10 BROADWAY NEW YORK"
            // has spaces at 2, 11 and 15 and is cut at 11.
            const std::size_t split = spaces[spaces.size() - 2];
            street = city.substr(0, split);
            city = city.substr(split + 1);
        } else if (!city.empty()) {
            // One word before the state is the city: no street.
            street.clear();
        }
    }
    for (std::string* part : {&street, &city, &state, &zip}) {
        RemoveChars(*part, ",");
        *part = StrTrimmed(*part);
    }
}

bool SplitAddressApartment(std::string& street, std::string& apartment)
{
    std::string left;
    std::string last;
    if (!SplitAtLastSpace(street, left, last))
        return false;
    // With the blank added, a street word that ends left is found as well: "123 MAIN ST 4" is
    // searched as "123 MAIN ST ".
    const std::string upper = AsciiUpper(left) + " ";
    const auto holds = [&upper](std::string_view word) { return upper.find(word) != std::string::npos; };
    if (std::none_of(kStreetDirections.begin(), kStreetDirections.end(), holds) &&
        std::none_of(kStreetSuffixes.begin(), kStreetSuffixes.end(), holds))
        return false;
    street = left;
    apartment = last;
    return true;
}

bool SplitApartmentMarker(std::string& street, std::string& apartment)
{
    const std::string upper = AsciiUpper(street);
    // Table order decides, not the position in the street. "5 ELM ST SUITE #3" meets " SUITE #"
    // first and gives "3"; " SUITE" alone would give "#3".
    for (std::string_view marker : kApartmentMarkers) {
        const std::size_t at = upper.find(marker);
        if (at == std::string::npos)
            continue;
        apartment = StrTrimmed(std::string_view(street).substr(at + marker.size()));
        street = StrTrimmed(std::string_view(street).substr(0, at));
        return true;
    }
    return false;
}

void CompleteRelationship(std::string& text)
{
    text = AsciiUpper(StrTrimmed(text));
    std::erase_if(text, AsciiIsDigit);
    // Plain words stand before the longer ones that contain them, so "sister" stays SISTER and
    // does not become STEPSISTER. A text that no word holds keeps its upper-case form without
    // digits.
    for (std::string_view word : kRelationships) {
        if (word.find(text) != std::string_view::npos) {
            text = word;
            return;
        }
    }
}

void CleanIdNumber(std::string& text)
{
    text = StrTrimmed(text);
    std::erase_if(text, [](char c) { return !AsciiIsDigit(c) && c != ' ' && c != '-' && c != '_'; });
}

void MoveTrailingDigitsToSsn(std::string& lastName, std::string& ssn)
{
    lastName = StrTrimmed(lastName);
    std::size_t trailing = 0;
    while (trailing < lastName.size() && AsciiIsDigit(lastName[lastName.size() - 1 - trailing]))
        ++trailing;
    const std::size_t digits = CountDigits(ssn);
    // Digits move only when both counts make exactly nine, so a complete number or a doubtful sum
    // changes nothing. Hyphens in ssn do not count and stay: "SMITH123" with "45-6789" gives
    // "12345-6789".
    if (digits == 9 || digits + trailing != 9)
        return;
    ssn.insert(0, lastName, lastName.size() - trailing, trailing);
    lastName = StrTrimmed(std::string_view(lastName).substr(0, lastName.size() - trailing));
}

void CleanAmount(std::string& text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        // An opening parenthesis marks a negative amount and the closing one is dropped:
        // "(1,234.50)" becomes "-1,234.50".
        if (c == '(')
            cleaned.push_back('-');
        else if (AsciiIsDigit(c) || c == '_' || c == '-' || c == ',' || c == '.')
            cleaned.push_back(c);
    }
    text = std::move(cleaned);
}

bool IsPlausibleOcrNumber(const std::string& text, double& sharePercent)
{
    // The share is only reported and does not affect the answer: "1117" gives 75 and true. The
    // test for an empty text avoids dividing by zero.
    sharePercent = text.empty() ? 0.0
                                : 100.0 * static_cast<double>(std::count(text.begin(), text.end(), '1')) /
                                      static_cast<double>(text.size());
    return std::all_of(text.begin(), text.end(), AsciiIsDigit);
}

bool IsValidEinText(const std::string& text, bool dashed)
{
    return IsValidIdText(text, 1, dashed);
}

bool IsValidSsnText(const std::string& text, bool dashed)
{
    return IsValidIdText(text, 2, dashed);
}

bool ReplaceSuffix(std::string& text, const std::string& suffix, const std::string& replacement)
{
    // The trim stays even when the suffix does not match and the answer is false.
    text = StrTrimmed(text);
    if (!StrEndsWithNoCase(text, suffix))
        return false;
    text.resize(text.size() - suffix.size());
    text += replacement;
    return true;
}

}  // namespace ImportModel
