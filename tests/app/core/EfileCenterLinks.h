// A link of the E-File Center's page, followed as from the keyboard: what the
// in-program tests of the center share.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "efileui/center/CEFileCenterDlg.h"
#include "html/renderer/CHTMLWnd.h"

namespace EfileCenterTest {

// Enter on the page's link to `href`; a failure when the page has none.
inline void PressLink(EfileCenter::CEFileCenterDlg& dialog, const std::string& href)
{
    for (Render::CHTMLUrlWnd* link : dialog.Page()->LinkWindows())
        if (link->Url() == href) {
            QTest::keyClick(link, Qt::Key_Return);
            return;
        }
    ADD_FAILURE() << "no link " << href;
}

}  // namespace EfileCenterTest
