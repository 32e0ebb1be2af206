// Where the Learn More pop-up and the help pane hand a help link until the
// program's one dispatcher of help links takes them: a role with a default
// that says plainly what is not there yet.
#pragma once

#include <string>

namespace Render {
class CHTMLWnd;
}  // namespace Render

namespace HelpLinks {

class IHelpLinkHandler {
public:
    virtual ~IHelpLinkHandler() = default;
    // Renders `link` ("learn more/<topic>", a help address) into `view`.
    virtual void ShowInView(const std::string& link, Render::CHTMLWnd& view) = 0;
    // Opens `link` where it belongs (the help center, the answer center).
    virtual void Open(const std::string& link) = 0;
};

// The default: the view shows the topic's name and that its text is not
// available yet; any other link says so in a message.
class NotAvailableHandler : public IHelpLinkHandler {
public:
    void ShowInView(const std::string& link, Render::CHTMLWnd& view) override;
    void Open(const std::string& link) override;
};

IHelpLinkHandler& Handler();
// Installs the handler (not owned; null restores the default); returns the previous one.
IHelpLinkHandler* SetHandler(IHelpLinkHandler* handler);

}  // namespace HelpLinks
