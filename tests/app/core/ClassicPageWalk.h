// Walking a classic page in the running program, as the user does: its
// script run, an input typed into through the engine's widget and left with
// Tab, a dynamic list's entries read, a collapsible list opened.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace ClassicPageWalk {

inline std::string Script(CTaxBrowser& page, const std::string& script)
{
    return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
}

// Focuses the page's input of that id, types the keys into the engine's
// widget and leaves the input with Tab.
inline void Type(CTaxBrowser& page, const std::string& id, const char* keys)
{
    ASSERT_EQ(Script(page, "(function(){var e=document.getElementById('" + id +
                               "');if(!e)return '';e.focus();e.select();return 'focused';})()"),
              "focused")
        << id;
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return page.GetPageState().focused.id == id; })) << id;
    QWidget* keysTo = nullptr;
    for (QWidget* child : page.findChildren<QWidget*>())
        if (child->focusProxy() != nullptr) keysTo = child->focusProxy();
    ASSERT_NE(keysTo, nullptr);
    QTest::keyClicks(keysTo, keys);
    QTest::keyClick(keysTo, Qt::Key_Tab);
}

// The id of the page's first element whose id begins with the prefix.
inline std::string IdBeginning(CTaxBrowser& page, const std::string& prefix)
{
    return Script(page, "(function(){var e=document.querySelector(\"[id^='" + prefix + "']\");return e?e.id:'';})()");
}

// The entries of the drop-down of a form's field ("USNamedValues.W2Choice"),
// joined by '|'; "no list" when the page has none.
inline std::string Listed(CTaxBrowser& page, const std::string& formField)
{
    return Script(page, "(function(){var s=document.querySelector(\"select[id^='" + formField +
                            "']\");return s?Array.prototype.map.call(s.options,function(o){return o.text.trim();})"
                            ".join('|'):'no list';})()");
}

// The entry the drop-down of a form's field shows chosen; "no list" when
// the page has none.
inline std::string Chosen(CTaxBrowser& page, const std::string& formField)
{
    return Script(page, "(function(){var s=document.querySelector(\"select[id^='" + formField +
                            "']\");return s&&s.selectedIndex>=0?s.options[s.selectedIndex].text.trim():'no list';})()");
}

// The display style of the page's first collapsible group ("none" closed).
inline std::string FirstGroupDisplay(CTaxBrowser& page)
{
    return Script(page, "(function(){var b=document.querySelector('tbody[id^=\"body\"]');"
                        "return b?b.style.display:'no group';})()");
}

// Clicks the first collapsible group's open button and waits until it shows.
inline bool OpenFirstGroup(CTaxBrowser& page)
{
    Script(page, "document.querySelector('[id^=\"open\"] a').click();''");
    return BrowserTest::WaitFor([&] { return FirstGroupDisplay(page).empty(); });
}

}  // namespace ClassicPageWalk
