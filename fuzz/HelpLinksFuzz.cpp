// The help center's rules over bytes from outside: the input as a link of a
// page (the program's own or a remote one), as an address the help window's
// browser is about to open, as a book page to prepare or lay out as
// guidance, and as the contents' link. A remote page's link may only ever
// reach the web.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/strings/StrHelpers.h"
#include "help/links/HelpLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace HelpLinks;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text(bytes);

    for (const LinkPlace place : {LinkPlace::Dispatcher, LinkPlace::HelpWindow}) {
        for (const bool withView : {false, true}) {
            DecideHelpLink(bytes, LinkOrigin::Program, place, withView);
            const LinkDecision remote = DecideHelpLink(bytes, LinkOrigin::Remote, place, withView);
            const bool web = StrStartsWithNoCase(bytes, "http:") || StrStartsWithNoCase(bytes, "https:");
            if (remote.action != LinkAction::Nothing && !(remote.action == LinkAction::OpenWeb && web))
                __builtin_trap();
        }
    }
    DecideNavigation(bytes, "TAX GUIDE", "quorin://app");
    SplitPageReference(bytes);
    BookOfFile(bytes, "1040_");
    WithheldWhenProgramHelpIsOff(bytes);

    // The input as a page: half of it the guidance head, the pairs read from it.
    PreparePage(bytes);
    GuidanceParts parts;
    parts.head = text.substr(0, size / 2);
    parts.tail = "</body></html>";
    parts.comboTopics = HelpBooks::ParsePairs(bytes);
    BuildGuidancePage(bytes.substr(size / 2), parts);
    InsertComboTopics(bytes, ComboTopicsSelect(parts.comboTopics));

    const CurrentBook current = ChooseCurrentBook(text, text, true, {});
    BuildContents(current, true, {{"California", "CA"}});
    DecideContentsLink(text, "PROGRAM HELP", true, false);
    ChooseCaption(text, current.entry, text, "topic:GUIDANCE/default");
    HelpHistory history;
    // The same page twice in a row is one entry, whatever its text.
    history.Record(text, text);
    history.Record(text, text);
    if (history.Entries().size() != 1) __builtin_trap();
    return 0;
}
