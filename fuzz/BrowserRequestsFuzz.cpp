// What a page hands the browser: a call of its script (path and query of
// the call address) and a posted form body, with the pseudo-URLs beside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "html/browser/BridgeCall.h"
#include "html/browser/PageState.h"
#include "html/browser/PostedForm.h"

// Runs one input two ways: split at its first '?' as a script call, then whole as a form body and
// as a page address. No expected values are known, so the traps are bounds: decoded text may not
// outgrow the input, nor a list its argument limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t question = text.find('?');
    const std::string_view path = text.substr(0, question);
    // With no '?', the path is the whole text and the query is empty. "a?b?c" gives path "a" and
    // query "b?c".
    const std::string_view query = question == std::string_view::npos ? std::string_view() : text.substr(question + 1);
    if (const auto request = HtmlBrowser::DecodeBridgeRequest(path, query)) {
        if (request->arguments.size() > HtmlBrowser::kMaxBridgeArguments) __builtin_trap();
        // The number readings have no rule to check; they are called so that odd text runs through
        // them.
        for (const auto& argument : request->arguments) {
            (void)argument.AsInt();
            (void)argument.AsUInt16();
            if (argument.AsText().size() > size) __builtin_trap();
        }
        if (request->carriedState.size() > HtmlBrowser::kMaxBridgeArguments) __builtin_trap();
        HtmlBrowser::PageState state;
        HtmlBrowser::ReportOrder order;
        // Both reports share one order and one state, the carried one first, so the call's own
        // report is judged after it.
        if (HtmlBrowser::TakeNewerReport(order, request->carriedOrder))
            HtmlBrowser::ApplyStateReport(state, request->carriedState, request->fromFrame);
        if (HtmlBrowser::TakeNewerReport(order, request->order))
            HtmlBrowser::ApplyStateReport(state, request->arguments, request->fromFrame);
        (void)HtmlBrowser::FindBridgeMethod(request->method);
    }

    for (const auto& [name, value] : HtmlBrowser::ParsePostedForm(text))
        if (name.size() > size || value.size() > size) __builtin_trap();

    const auto press = HtmlBrowser::ParseButtonUrl(text);
    // The two lengths are summed, so parts that fit singly but not together still trap.
    if (press.name.size() + press.script.size() > size) __builtin_trap();
    if (HtmlBrowser::LocalPageName(text).size() > size) __builtin_trap();
    if (HtmlBrowser::WithoutAsyncMark(text).size() > size) __builtin_trap();
    return 0;
}
