// Drives the line-item details dialog's real page as a user would: waits
// for the page, types rows and the note, and saves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/details/CDetailsDlg.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace DetailsTest {

struct Row {
    int number;  // the row's number on the page, from 1
    std::string description;
    std::string amount;
};

// Escapes a text for a single-quoted script string.
inline std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// Waits until the dialog's page has loaded and set itself up; false when it
// never did.
inline bool WaitForPage(CDetailsBrowserDlg& dialog)
{
    CTaxBrowser& browser = *dialog.GetBrowser();
    return BrowserTest::WaitFor([&] {
        return BrowserTest::RunScript(browser, "document.body && document.body.getAttribute('data-ready')")
                   .toString() == "1";
    });
}

// Waits for the page, types the rows and the note; answers the page's
// running total.
inline std::string TypeRows(CDetailsBrowserDlg& dialog, const std::vector<Row>& rows, const std::string& note)
{
    CTaxBrowser& browser = *dialog.GetBrowser();
    EXPECT_TRUE(WaitForPage(dialog));
    std::string script =
        "var set = function(n, v) { var e = document.getElementsByName(n)[0]; e.value = v;"
        "  e.dispatchEvent(new Event('input', {bubbles: true})); };";
    for (const Row& row : rows) {
        const std::string n = std::to_string(row.number);
        script += "set('txtDescr_" + n + "', " + Quoted(row.description) + "); set('txtAmount_" + n + "', " +
                  Quoted(row.amount) + ");";
    }
    script += "document.getElementById('txtNote').value = " + Quoted(note) + "; 1";
    BrowserTest::RunScript(browser, QString::fromStdString(script));
    return BrowserTest::RunScript(browser, "document.getElementById('total').textContent").toString().toStdString();
}

// Saves as the page's OK does and waits for the dialog to end.
inline int Save(CDetailsBrowserDlg& dialog)
{
    CTaxBrowser& browser = *dialog.GetBrowser();
    BrowserTest::RunScript(browser, "setTimeout(function() { postDetails('/save'); }, 0); 1");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() != -1; }));
    return dialog.Result();
}

}  // namespace DetailsTest
