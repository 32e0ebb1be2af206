// The calls a page makes through `window.external`, as they travel from the
// injected script to the program: bytes of the page, decoded here without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HtmlBrowser {

// One script argument or result. The script tags each value with its type
// ('s' text, 'b1'/'b0' truth value, 'n' number, 'u' undefined or null).
struct BridgeValue {
    enum class Kind { Missing, Text, Bool, Number };
    Kind kind = Kind::Missing;
    std::string text;  // Text: the text; Number: the number as the script wrote it

    static BridgeValue Missing() { return {}; }
    static BridgeValue FromText(std::string value) { return {Kind::Text, std::move(value)}; }
    static BridgeValue FromBool(bool value) { return {Kind::Bool, value ? "1" : "0"}; }

    // Reading an argument as its operation expects it. Text from a number is
    // its decimal form, from a truth value "true"/"false", else empty. Only
    // the truth value true reads as true. A number reads as the script's
    // conversion to a 32-bit integer would give it (fraction cut, wrapped
    // modulo 2^32; NaN and infinities 0); a text that holds a number reads as
    // that number. 16-bit values keep the low 16 bits.
    std::string AsText() const;
    bool AsBool() const;
    std::int32_t AsInt() const;
    std::uint16_t AsUInt16() const;
};

// A decoded call: its name (exactly as the page wrote it), the browser it is
// addressed to, whether it came from a frame, and its arguments in script order.
struct BridgeRequest {
    std::string method;
    std::string token;
    bool fromFrame = false;
    std::vector<BridgeValue> arguments;
    // A state report's own number ("o"), and the page's latest state report
    // riding on this request with its number ("c", values "s"); see
    // ReportOrder (PageState.h).
    std::string order;
    std::string carriedOrder;
    std::vector<BridgeValue> carriedState;

    // The argument at `index`; Missing past the last.
    const BridgeValue& Argument(std::size_t index) const { return ArgumentAt(arguments, index); }
    static const BridgeValue& ArgumentAt(const std::vector<BridgeValue>& values, std::size_t index)
    {
        static const BridgeValue missing;
        return index < values.size() ? values[index] : missing;
    }
};

// The most arguments a call carries; a request with more is refused.
constexpr std::size_t kMaxBridgeArguments = 16;

// Decodes the path and query of a call URL: the path is "/~bridge/" + name,
// the query "t=<token>&f=<0|1>&a=<value>&a=<value>…", each part
// percent-encoded, and at most once each "o=<number>" and "c=<number>" with
// the carried report's values "s=<value>…". Nothing when the path is no
// call, a part is malformed (broken escape, unknown or repeated key, bad
// tag) or there are too many arguments or carried values.
std::optional<BridgeRequest> DecodeBridgeRequest(std::string_view path, std::string_view query);

// The reply body for a result: the value with its type tag.
std::string EncodeBridgeResult(const BridgeValue& value);

// The path prefix of every call URL.
inline constexpr std::string_view kBridgePathPrefix = "/~bridge/";

// The dispatch ids of the fixed "CTB_" names (exact case); -1 for any other
// name. The ids are those the pages' scripts were written against. Both
// read the one call table (BridgeMethods.h).
int FindBridgeMethod(std::string_view name);
// Every fixed name, in id order, for the script that defines them.
const std::vector<std::string_view>& BridgeMethodNames();

// The script's own calls, which no page can name through `external`.
inline constexpr std::string_view kNavigateCall = "_navigate";  // (url): a pseudo-link was clicked
inline constexpr std::string_view kPostCall = "_post";          // (action, raw action, body)
inline constexpr std::string_view kStateCall = "_state";        // the page-state mirror

// What a document of a browser's trusted web origin may ask of the program
// (CTaxBrowser::TrustOrigin): these calls of `external`, and posts whose
// "action" field is one of these; nothing else, and no state reports.
inline constexpr std::array<std::string_view, 1> kRemoteCalls = {"CTB_SubmitOfxResponse"};
inline constexpr std::array<std::string_view, 2> kRemotePostActions = {"Login", "submitOFX"};

}  // namespace HtmlBrowser
