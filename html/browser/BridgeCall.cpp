/*
 * Turns the URL of a page's call into a BridgeRequest, and a result back into the tagged text the
 * script reads. DecodeBridgeRequest splits the query, percent-decodes each value and has
 * DecodeValue check its type tag; one bad part refuses the whole request. Numbers stay as text
 * until an operation asks for them through AsInt or AsUInt16, so the conversion rules sit in
 * ToInt32 and ParseNumber alone.
 */
#include "html/browser/BridgeCall.h"

#include <charconv>
#include <cmath>

#include "foundation/strings/PercentCoding.h"

namespace HtmlBrowser {

namespace {

// "n12" gives a Number holding "12", and "s" alone an empty Text. A number's text is not checked
// here: one that does not parse reads as 0 in AsInt.
std::optional<BridgeValue> DecodeValue(const std::string& tagged)
{
    if (tagged.empty()) return std::nullopt;
    const std::string rest = tagged.substr(1);
    switch (tagged[0]) {
    case 's':
        return BridgeValue::FromText(rest);
    case 'b':
        if (rest != "0" && rest != "1") return std::nullopt;
        return BridgeValue::FromBool(rest == "1");
    case 'n':
        return BridgeValue{BridgeValue::Kind::Number, rest};
    case 'u':
        if (!rest.empty()) return std::nullopt;
        return BridgeValue::Missing();
    default:
        return std::nullopt;
    }
}

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The script's conversion of a number to a 32-bit integer.
std::int32_t ToInt32(double value)
{
    // NaN or an infinity would survive the arithmetic below, and casting it to an integer is
    // undefined.
    if (!std::isfinite(value)) return 0;
    constexpr double two32 = 4294967296.0;
    // 3000000000 stays as it is here, is at least 2^31 and so ends as -1294967296. For -1, fmod
    // keeps the sign, adding 2^32 gives 4294967295, and the last step brings it back to -1.
    double wrapped = std::fmod(std::trunc(value), two32);
    if (wrapped < 0) wrapped += two32;
    if (wrapped >= two32 / 2) wrapped -= two32;
    return static_cast<std::int32_t>(wrapped);
}

std::optional<double> ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12abc" is refused, not read as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}


}  // namespace

std::string BridgeValue::AsText() const
{
    switch (kind) {
    case Kind::Text:
    case Kind::Number:
        return text;
    case Kind::Bool:
        return text == "1" ? "true" : "false";
    case Kind::Missing:
        break;
    }
    return {};
}

bool BridgeValue::AsBool() const
{
    return kind == Kind::Bool && text == "1";
}

std::int32_t BridgeValue::AsInt() const
{
    switch (kind) {
    case Kind::Bool:
        return text == "1" ? 1 : 0;
    case Kind::Number:
    case Kind::Text:
        if (const auto value = ParseNumber(text)) return ToInt32(*value);
        return 0;
    case Kind::Missing:
        break;
    }
    return 0;
}

std::uint16_t BridgeValue::AsUInt16() const
{
    // The step through unsigned makes the cut well defined for negatives: -1 gives 65535, and
    // 70000 gives 4464.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(AsInt()) & 0xFFFFu);
}

std::optional<BridgeRequest> DecodeBridgeRequest(std::string_view path, std::string_view query)
{
    if (path.substr(0, kBridgePathPrefix.size()) != kBridgePathPrefix) return std::nullopt;
    const std::string_view method = path.substr(kBridgePathPrefix.size());
    if (method.empty() || method.size() > 64) return std::nullopt;
    for (const char c : method)
        if (!IsNameCharacter(c)) return std::nullopt;

    BridgeRequest request;
    request.method = std::string(method);
    bool haveToken = false;
    std::size_t start = 0;
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view part = query.substr(start, end - start);
        // Steps past the '&'. After the last part this lies beyond the query's end and stops the
        // loop.
        start = end + 1;
        const std::size_t eq = part.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view key = part.substr(0, eq);
        std::string value;
        // Decoding comes after the splitting, so an escaped '&' or '=' inside a value does not act
        // as a separator.
        if (!Tax::PercentDecode(part.substr(eq + 1), value)) return std::nullopt;
        if (key == "t") {
            if (haveToken) return std::nullopt;
            request.token = std::move(value);
            haveToken = true;
        } else if (key == "f") {
            if (value != "0" && value != "1") return std::nullopt;
            request.fromFrame = value == "1";
        } else if (key == "a" || key == "s") {
            auto& values = key == "a" ? request.arguments : request.carriedState;
            // The limit holds for each list on its own: 16 arguments and 16 carried values may
            // come together.
            if (values.size() == kMaxBridgeArguments) return std::nullopt;
            auto argument = DecodeValue(value);
            if (!argument) return std::nullopt;
            values.push_back(std::move(*argument));
        } else if (key == "o" || key == "c") {
            std::string& order = key == "o" ? request.order : request.carriedOrder;
            // An empty order means "not seen yet", so an empty value is refused; otherwise a
            // repeated key could go unnoticed.
            if (!order.empty() || value.empty()) return std::nullopt;
            order = std::move(value);
        } else {
            return std::nullopt;
        }
    }
    if (!haveToken) return std::nullopt;
    return request;
}

std::string EncodeBridgeResult(const BridgeValue& value)
{
    switch (value.kind) {
    case BridgeValue::Kind::Text:
        return "s" + value.text;
    case BridgeValue::Kind::Bool:
        return value.text == "1" ? "b1" : "b0";
    case BridgeValue::Kind::Number:
        return "n" + value.text;
    case BridgeValue::Kind::Missing:
        break;
    }
    return "u";
}

}  // namespace HtmlBrowser
