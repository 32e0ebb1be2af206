// The print center in the in-program tests: the dialog the program runs is
// shown, its page loaded until it has read its data, and its first
// button (Print, or Continue when saving the return as PDF) pressed with the
// choices the page shows.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <Qt>
#include <string>
#include <vector>

#include "print/centerui/PrintCenterBrowserDlg.h"
#include "print/view/CTaxPrintView.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"

namespace PrintCenterTest {

inline std::string Script(PrintCenterBrowserDlg& center, const std::string& script)
{
    return BrowserTest::RunScript(*center.GetBrowser(), QString::fromStdString(script)).toString().toStdString();
}

// What the page showed when its button was pressed.
struct PageSeen {
    std::string button;
    std::string activeTab;
};

// Expects the next print center and presses its first button.
inline void ExpectFirstButtonPressed(TestSupport::DialogScript& dialogs, PageSeen* seen = nullptr)
{
    dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [seen](PrintCenterBrowserDlg& center) {
        center.setWindowModality(Qt::ApplicationModal);
        center.show();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Script(center, "var f=document.getElementById('footer');String(!!f&&f.getClientRects().length>0)") == "true"; },
                                         30000))
            << "the print center page did not read its data";
        if (seen != nullptr) {
            seen->button = Script(center, "document.getElementById('btnPrint').textContent");
            seen->activeTab = Script(center, "(document.querySelector('#mainTabs li.active a')||{}).textContent||''");
        }
        Script(center, "document.getElementById('btnPrint').click();''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return center.Result() != nullptr; }, 20000))
            << "the print center posted no answer";
    });
}

// Expects the next print center and answers it as its page would post
// `posted`, without loading the page (for tests about what follows).
inline void ExpectAnswerPosted(TestSupport::DialogScript& dialogs, PrintCenter::PageMap posted)
{
    dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL, [posted](PrintCenterBrowserDlg& center) {
        center.TakeAnswer(posted);
    });
}

// The preview's caption on each page, paged through with Next; the
// preview is closed afterwards.
inline std::vector<std::string> PageThrough(PrintView::CPrintPreviewView& view)
{
    std::vector<std::string> captions;
    auto* caption = view.findChild<QLabel*>("previewCaption");
    captions.push_back(caption->text().toStdString());
    for (int i = 1; i < view.pageCount(); ++i) {
        QTest::mouseClick(view.findChild<QPushButton*>("previewNext"), Qt::LeftButton);
        captions.push_back(caption->text().toStdString());
    }
    view.findChild<QPushButton*>("previewClose")->click();
    return captions;
}

}  // namespace PrintCenterTest
