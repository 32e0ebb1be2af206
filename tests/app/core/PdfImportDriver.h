// Drives the PDF Import dialog's real page as a user would: waits for the
// page, reads what it shows, goes through the review's tabs and presses its
// Continue; the conversion service's full reply and a small PDF for the fakes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "html/browser/CTaxBrowser.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace PdfImportDriver {

inline const std::string kPdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";

// The fake conversion service's answer for a whole 1040.
inline std::string FullReply()
{
    std::ifstream file(std::string(TAX_TEST_SOURCE_DIR) + "/../../imports/pdfconvert/data/full_reply.xml",
                       std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::string Script(CTaxBrowser& page, const std::string& script)
{
    return BrowserTest::RunScript(page, QString::fromStdString(script)).toString().toStdString();
}

inline std::string Script(CVellumgateBrowserDlg& dialog, const std::string& script)
{
    return Script(*dialog.GetBrowser(), script);
}

// Whether the element and every element around it are shown.
inline bool Visible(CVellumgateBrowserDlg& dialog, const std::string& id)
{
    return Script(dialog, "(function(){for(var n=document.getElementById('" + id +
                              "');n&&n.nodeType===1;n=n.parentNode)if(n.style&&n.style.display==='none')"
                              "return 'no';return 'yes';})()") == "yes";
}

// The dialog shown with its page ready; the page's alerts and questions
// recorded (questions answered OK).
inline void ShowDialog(CVellumgateBrowserDlg& dialog)
{
    dialog.show();
    ASSERT_TRUE(BrowserTest::WaitFor(
        [&] {
            return Script(dialog, "typeof Vellumgate === 'object' && Vellumgate.state().reviewLoaded && "
                                  "Vellumgate.state().dataLoaded") == "true";
        },
        30000))
        << "the PDF Import page never became ready";
    Script(dialog, "window.said = []; window.alert = function (t) { said.push(t); };"
                   "window.confirm = function (t) { said.push(t); return true; }; ''");
}

// The review's every tab seen and Continue pressed.
inline void ContinueReview(CVellumgateBrowserDlg& dialog)
{
    for (const char* tab : {"c", "d", "e", "f", "2441", "1040"})
        if (Visible(dialog, std::string("tab_") + tab)) Script(dialog, std::string("Vellumgate.onSwitchTab('") + tab + "'); ''");
    Script(dialog, "document.getElementById('vg_reviewContinue').click(); ''");
}

}  // namespace PdfImportDriver
