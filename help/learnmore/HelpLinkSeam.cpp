/*
 * Holds the handler that help links go through and supplies a fallback for when none is installed.
 * Callers ask Handler() each time they have a link, so a handler installed through SetHandler
 * takes effect at the next call. The fallback logs the link and tells the user the topic is not
 * available, in the view or in a message box.
 */
#include "help/learnmore/HelpLinkSeam.h"

#include "foundation/log/ILogger.h"
#include "foundation/strings/HtmlEscape.h"
#include "foundation/strings/StrHelpers.h"
#include "html/renderer/CHTMLWnd.h"
#include "platform/core/Prompt.h"

namespace HelpLinks {

namespace {

// Not owned: whoever installs a handler must keep it alive until it is replaced.
IHelpLinkHandler* g_handler = nullptr;

// The topic of a link: what follows the book's '/', "%20" a blank.
std::string TopicOf(const std::string& link)
{
    // Cuts at the first slash, so "topic:GUIDANCE/Filing%20Status" gives "Filing Status"; a link
    // without a slash is used whole.
    const std::size_t slash = link.find('/');
    std::string topic = slash == std::string::npos ? link : link.substr(slash + 1);
    StrReplaceAll(topic, "%20", " ");
    return topic;
}

}  // namespace

void NotAvailableHandler::ShowInView(const std::string& link, Render::CHTMLWnd& view)
{
    Tax::Log(2, ("HelpLinks::ShowInView has no help books for " + link).c_str());
    // The topic comes from the link, so it is escaped to appear as text and not as markup.
    view.LoadText("<html><body><p><b>" + Tax::HtmlEscape(TopicOf(link)) +
                  "</b></p><p>The Learn More text of this topic is not available yet in this version of the "
                  "program.</p></body></html>");
}

void NotAvailableHandler::Open(const std::string& link)
{
    Tax::Log(2, ("HelpLinks::Open has no help center for " + link).c_str());
    // Drops the six characters of "topic:" but keeps the book, unlike TopicOf.
    std::string named = StrStartsWithNoCase(link, "topic:") ? link.substr(6) : link;
    StrReplaceAll(named, "%20", " ");
    platform::MessageBox("The help topic \"" + named + "\" is not available yet in this version of the program.",
                         "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

IHelpLinkHandler& Handler()
{
    static NotAvailableHandler defaults;
    return g_handler != nullptr ? *g_handler : defaults;
}

// Null brings the fallback back. The returned previous handler lets a caller restore it later.
IHelpLinkHandler* SetHandler(IHelpLinkHandler* handler)
{
    IHelpLinkHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

}  // namespace HelpLinks
