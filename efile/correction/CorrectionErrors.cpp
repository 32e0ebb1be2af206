/*
 * Reads the rejection errors out of an encoded text and works out which question and form copy
 * each one means. The text is cut into pairs, then into five parallel lists, and elements at the
 * same position make one error. The question and form-copy elements stay as text there;
 * SplitErrorQuestion and ErrorCopyNumber take them apart, and FindRejectedCopy turns the copy
 * number into a position among the form's copies.
 */
#include "efile/correction/CorrectionErrors.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/strings/PercentCoding.h"
#include "foundation/strings/StrHelpers.h"

namespace Efile {

namespace {

std::string Decoded(std::string_view piece)
{
    std::string out;
    Tax::PercentDecode(piece, out, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Keep});
    return out;
}

// The value of the first "name=value" pair of the text with that name, still
// encoded.
std::string_view RawValue(std::string_view text, std::string_view name)
{
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('&', begin), text.size());
        const std::string_view pair = text.substr(begin, end - begin);
        const std::size_t equals = pair.find('=');
        // The name is decoded before comparing, so an encoded name matches too; the value stays
        // encoded because "|" has yet to be cut. A piece without "=" is skipped.
        if (equals != std::string_view::npos && Decoded(pair.substr(0, equals)) == name)
            return pair.substr(equals + 1);
        // After the last pair, begin becomes size + 1 and ends the loop.
        begin = end + 1;
    }
    return {};
}

// A list's elements, each ended by "|"; a last piece without one counts
// when it holds something.
std::vector<std::string> Elements(std::string_view value)
{
    std::vector<std::string> pieces = StrSplit(value, '|');
    // "A|B|" ends in an empty piece after the last "|", which is no element.
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back();
    for (std::string& piece : pieces)
        piece = Decoded(piece);
    return pieces;
}

}  // namespace

std::vector<Quorin::EFModuleError> ReadCorrectionErrors(std::string_view text)
{
    const std::string countText = Decoded(RawValue(text, "ErrorCount"));
    long long count = 0;
    // from_chars does not skip blanks, so "+3", decoded to " 3", must be trimmed first.
    const std::string_view digits = StrTrimView(countText);
    // Text that is no number, or one too large for the type, leaves count at 0 and gives no
    // errors.
    std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (count <= 0)
        return {};
    constexpr std::array<const char*, 5> kLists = {"ErrorCode", "ErrorFormCopy", "ErrorTitle", "ErrorDesc",
                                                   "ErrorQuestion"};
    std::array<std::vector<std::string>, kLists.size()> lists;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        lists[i] = Elements(RawValue(text, kLists[i]));
        longest = std::max(longest, lists[i].size());
    }
    // Errors past every list would be empty: none of them could get a page.
    const std::size_t n = std::min(static_cast<std::size_t>(count), longest);
    const auto at = [&](std::size_t list, std::size_t k) {
        return k < lists[list].size() ? lists[list][k] : std::string();
    };
    std::vector<Quorin::EFModuleError> errors;
    // n is at most the longest list, so a count of 1000000 with two codes reserves room for two.
    errors.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        errors.push_back({at(0, k), at(1, k), at(2, k), at(3, k), at(4, k)});
    return errors;
}

void SplitErrorQuestion(std::string_view element, std::string& script, std::string& question)
{
    const std::size_t first = element.find('_');
    if (first == std::string_view::npos) {
        script.clear();
        question = element;
        return;
    }
    // In "IV_USEF_W2_Wages" the marks are at 2 and 7, so the cut is at 7 and later ones stay in
    // the question. The element must not view the script string, which is overwritten before the
    // question is taken.
    const std::size_t second = element.find('_', first + 1);
    const std::size_t cut = second == std::string_view::npos ? first : second;
    script = element.substr(0, cut);
    question = element.substr(cut + 1);
}

std::uint16_t ErrorCopyNumber(std::string_view element)
{
    const std::string_view digits = StrTrimView(element);
    std::uint16_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole trimmed text must be digits: "2" gives 2, while "2a", "70000" and empty text give
    // 0.
    return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

int FindRejectedCopy(std::uint16_t copyNumber, int copyCount, const std::function<int(int)>& trigger,
                     const std::function<bool(int)>& exists)
{
    int counted = 0;
    for (int position = 1; position <= copyCount; ++position) {
        if (trigger(position) <= 0)
            continue;
        // With triggers 0, 1, 1 and copy number 2, position 3 is the second one counted and is
        // returned.
        if (++counted == copyNumber)
            return exists(position) ? position : 0;
    }
    // Some copies have a trigger but too few for the number, so the plain position is not tried.
    if (counted > 0)
        return 0;
    return copyNumber > 0 && exists(copyNumber) ? copyNumber : 0;
}

}  // namespace Efile
