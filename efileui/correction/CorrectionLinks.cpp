/*
 * Recognizes the two kinds of help link by a piece of their address and opens the matching help,
 * returning false for any other address so that the caller goes on to judge it itself.
 */
#include "efileui/correction/CorrectionLinks.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "document/taxdoc/InterfaceStats.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/BrowserDlgServices.h"
#include "html/browser/BrowserServices.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace CorrectionLinks {

bool FollowHelpLink(QWidget& dialog, QWidget& browser, CTaxModuleManager& host, const std::string& address)
{
    if (StrContainsNoCase(address, "learn more/")) {
        // At the browser's top right, clear of the page's questions; the
        // pop-up's service counts the link.
        const QRect corner(browser.mapToGlobal(QPoint(browser.width(), 0)), QSize(1, 1));
        Html::BrowserDlgServices().ShowLearnMore(dialog, corner, address);
        return true;
    }
    if (StrContains(address, "glossary:")) {
        // Counted here because HandleHelpLink is also used for links that are no glossary links,
        // such as the center's overview.
        InterfaceStats::Increment(host.GetReturnStore(), InterfaceStats::GlossaryLinks);
        HtmlBrowser::BrowserServices().HandleHelpLink(address);
        return true;
    }
    return false;
}

}  // namespace CorrectionLinks
