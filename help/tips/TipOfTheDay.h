// The preparer's tip of the day: which of the numbered tip pages of the
// program help book comes next, the page names, and where a tip's links
// lead. Standard library only.
#pragma once

#include <string>
#include <string_view>

namespace Tips {

constexpr int kTipCount = 67;
// The number stored as shown last before any tip was shown.
constexpr int kNoTipShown = 60;
constexpr const char* kCounterSection = "CLIENTMGR";
constexpr const char* kCounterKey = "TipOfDayIndex";
// Where tip pages are read from ("Program Help/PrepTip61.htm").
constexpr const char* kTipFolder = "Program Help/";

// The tip after `lastShown`, wrapping from the last to the first. The
// keystone edition has no tips 5 and 23: the one after them shows instead.
int NextTip(int lastShown, bool keystoneEdition);
// "Program Help/PrepTip<n>.htm".
std::string TipPageName(int tip);
// The number a tip page name ends with, before its four-letter extension
// ("Program Help/PrepTip7.htm" -> 7); 0 when there is none.
int TipNumberOfPage(std::string_view pageName);
// The tip page as the dialog shows it: its style block in front.
std::string StyledTipPage(std::string_view html);

// What a link of a tip does: web and mail links open in the user's browser
// (lower-cased), any other names a tip page of the program help book.
struct TipLink {
    bool external = false;
    // The address to open, or the page name to show ("Program Help/...").
    std::string target;
};
TipLink DecideTipLink(std::string_view url);

}  // namespace Tips
