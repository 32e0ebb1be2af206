/*
 * Builds a constant table that links each page call's name to a member function of IPageCalls, and
 * runs calls through it. Operation works out from a member's signature how to read the script's
 * values and how to wrap the result, so a table row needs only an id and a name.
 * DispatchBridgeMethod finds the row by name and calls its function pointer, which reads the
 * arguments, runs the operation and returns a BridgeValue. The table is fixed at compile time, so
 * pointers and views into it stay valid for the whole run.
 */
#include "html/browser/BridgeMethods.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace HtmlBrowser {

namespace {

// How an operation's parameter type is read from a script value.
template <class T>
struct Parameter;
// Read returns a string by value; the temporary lives until the operation returns, so the
// reference parameter is good during the call but must not be kept. A parameter type without a
// specialization here does not compile.
template <>
struct Parameter<const std::string&> {
    static constexpr char kType = 's';
    static std::string Read(const BridgeValue& value) { return value.AsText(); }
};
template <>
struct Parameter<bool> {
    static constexpr char kType = 'b';
    static bool Read(const BridgeValue& value) { return value.AsBool(); }
};
template <>
struct Parameter<int> {
    static constexpr char kType = 'n';
    static int Read(const BridgeValue& value) { return value.AsInt(); }
};
template <>
struct Parameter<std::uint16_t> {
    static constexpr char kType = 'w';
    static std::uint16_t Read(const BridgeValue& value) { return value.AsUInt16(); }
};

BridgeValue Result(std::string value)
{
    return BridgeValue::FromText(std::move(value));
}

// An operation returning int or const char* would also land here, since both convert to bool
// before std::string is considered. Such a result type needs its own overload first.
BridgeValue Result(bool value)
{
    return BridgeValue::FromBool(value);
}

// The argument types and the caller of one operation, both from its signature.
template <auto Method>
struct Operation;
// Matches plain non-const member functions only; a const operation would leave Operation undefined
// and fail to compile.
template <class R, class... A, R (IPageCalls::*Method)(A...)>
struct Operation<Method> {
    // The closing zero lets a string_view find the length: parameters (const std::string&, int)
    // give "sn", none give an empty view.
    static constexpr char kTypes[] = {Parameter<A>::kType..., '\0'};

    static BridgeValue Run(IPageCalls& target, const std::vector<BridgeValue>& arguments)
    {
        return Invoke(target, arguments, std::index_sequence_for<A...>{});
    }

    // Pairs the parameter at each position with the argument at the same index. Missing arguments
    // come from ArgumentAt as Missing, and extra ones are never looked at.
    template <std::size_t... I>
    static BridgeValue Invoke(IPageCalls& target, const std::vector<BridgeValue>& arguments,
                              std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>) {
            (target.*Method)(Parameter<A>::Read(BridgeRequest::ArgumentAt(arguments, I))...);
            return BridgeValue::Missing();
        } else {
            return Result((target.*Method)(Parameter<A>::Read(BridgeRequest::ArgumentAt(arguments, I))...));
        }
    }
};

// Each Run is a separate function with the same signature, which is what lets one table hold
// operations of different shapes.
template <auto Method>
constexpr BridgeMethod Entry(int id, std::string_view name)
{
    return {id, name, std::string_view(Operation<Method>::kTypes), &Operation<Method>::Run};
}

// Each name is written once: as the operation it runs and as the page's name.
#define PAGE_CALL(id, name) Entry<&IPageCalls::name>(id, #name)

// The ids are written out, not taken from the position, so the step from 42 to 44 moves no other
// call. A new row needs an IPageCalls member of exactly the same name.
constexpr std::array kMethods{
    PAGE_CALL(1, CTB_OnFocus),
    PAGE_CALL(2, CTB_OnButtonClicked),
    PAGE_CALL(3, CTB_OnCheckboxClicked),
    PAGE_CALL(4, CTB_FieldHasDetails),
    PAGE_CALL(5, CTB_OnDetailsClicked),
    PAGE_CALL(6, CTB_ValidateFieldValue),
    PAGE_CALL(7, CTB_ValidateKeyPress),
    PAGE_CALL(8, CTB_ValidateCombo),
    PAGE_CALL(9, CTB_OnCLClicked),
    PAGE_CALL(10, CTB_GetAppName),
    PAGE_CALL(11, CTB_SetTypeDisplayed),
    PAGE_CALL(12, CTB_HideCalendar),
    PAGE_CALL(13, CTB_ShowCalendar),
    PAGE_CALL(14, CTB_IsInterview),
    PAGE_CALL(15, CTB_DITest),
    PAGE_CALL(16, CTB_OnQuestionCaptured),
    PAGE_CALL(17, CTB_PrintHTML),
    PAGE_CALL(18, CTB_DeleteForms),
    PAGE_CALL(19, CTB_IsStockAssistant),
    PAGE_CALL(20, CTB_ShowFontDlg),
    PAGE_CALL(21, CTB_GetTitle),
    PAGE_CALL(22, CTB_PrintBlankForm),
    PAGE_CALL(23, CTB_BrowseDirectory),
    PAGE_CALL(24, CTB_IsIVDebugMode),
    PAGE_CALL(25, CTB_SetCustomBool),
    PAGE_CALL(26, CTB_FieldFromVellumgate),
    PAGE_CALL(27, CTB_GetDropdownLong),
    PAGE_CALL(28, CTB_XDomainRequestsAllowed),
    PAGE_CALL(29, CTB_SetCustomString),
    PAGE_CALL(30, CTB_LoadHelpUrl),
    PAGE_CALL(31, CTB_ShowMessage),
    PAGE_CALL(32, CTB_IsValid),
    PAGE_CALL(33, CTB_DoAttachmentFunction),
    PAGE_CALL(34, CTB_ShowBookmark),
    PAGE_CALL(35, CTB_OnProcessBookmark),
    PAGE_CALL(36, CTB_SetModified),
    PAGE_CALL(37, CTB_SetEfProcessingStatus),
    PAGE_CALL(38, CTB_InInterview),
    PAGE_CALL(39, CTB_OnContinueBtn),
    PAGE_CALL(40, CTB_OnBackBtn),
    PAGE_CALL(41, CTB_OnIframeLoaded),
    PAGE_CALL(42, CTB_PrintContents),
    PAGE_CALL(44, CTB_SubmitOfxResponse),
};

#undef PAGE_CALL

}  // namespace

std::span<const BridgeMethod> BridgeMethods()
{
    return kMethods;
}

const BridgeMethod* FindBridgeMethodEntry(std::string_view name)
{
    const auto found =
        std::find_if(kMethods.begin(), kMethods.end(), [name](const BridgeMethod& method) { return method.name == name; });
    return found == kMethods.end() ? nullptr : &*found;
}

BridgeValue DispatchBridgeMethod(IPageCalls& target, const BridgeRequest& request)
{
    const BridgeMethod* method = FindBridgeMethodEntry(request.method);
    // An unknown name runs nothing and gives the same Missing as an operation without a result.
    return method ? method->call(target, request.arguments) : BridgeValue::Missing();
}

int FindBridgeMethod(std::string_view name)
{
    const BridgeMethod* method = FindBridgeMethodEntry(name);
    return method ? method->id : -1;
}

const std::vector<std::string_view>& BridgeMethodNames()
{
    // Built once, on first use. The views point at the names' string literals, so they outlive any
    // caller.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const BridgeMethod& method : kMethods) all.push_back(method.name);
        return all;
    }();
    return names;
}

}  // namespace HtmlBrowser
