/*
 * Keeps the page hosts in one shared list laid over the process-wide controls' host. Construction
 * adds a page and destruction removes it, and the list switches the installed host to match. A
 * picked date goes to the page's own browser, while the other calls pass to the host saved beneath
 * the list.
 */
#include "app/frame/PageCalendarHost.h"

#include <algorithm>
#include <vector>

#include "interview/pages/qrml/QRMLInterviewBrowser.h"

class PageCalendarHost::Installed {
public:
    void Add(PageCalendarHost* host)
    {
        IControlsHost* before = SetControlsHost(host);
        // Tested before the push, so only the first page saves what it replaced; a later page
        // would save another page here.
        if (live_.empty()) outer_ = before;
        live_.push_back(host);
    }
    void Remove(PageCalendarHost* host)
    {
        std::erase(live_, host);
        if (live_.empty()) {
            SetControlsHost(outer_);
            outer_ = nullptr;
        } else if (&ControlsHost() == host) {
            // With A then B added, removing B reinstates A; removing A first leaves B installed.
            SetControlsHost(live_.back());
        }
    }
    IControlsHost* Outer() const { return outer_; }

private:
    std::vector<PageCalendarHost*> live_;
    IControlsHost* outer_ = nullptr;
};

// The controls' host is one for the process, so the pages standing over it are too.
PageCalendarHost::Installed& PageCalendarHost::Hosts()
{
    static Installed hosts;
    return hosts;
}

IControlsHost& PageCalendarHost::Outer()
{
    // Stands in when the saved host is null, so the forwarding calls need no check.
    static IControlsHost defaults;
    IControlsHost* outer = Hosts().Outer();
    return outer != nullptr ? *outer : defaults;
}

PageCalendarHost::PageCalendarHost(QRMLInterviewBrowser& browser) : browser_(browser)
{
    Hosts().Add(this);
}

PageCalendarHost::~PageCalendarHost()
{
    Hosts().Remove(this);
}

void PageCalendarHost::SetPageDateText(const std::string& text)
{
    browser_.SetFocusedDate(text);
}

// Asking ControlsHost() instead could reach this same object and recurse without end.
bool PageCalendarHost::IsCalendarEnabled() { return Outer().IsCalendarEnabled(); }
bool PageCalendarHost::IsMainView(const QWidget* window) { return Outer().IsMainView(window); }
bool PageCalendarHost::IsFormsView(const QWidget* window) { return Outer().IsFormsView(window); }
QWidget* PageCalendarHost::MainWindow() { return Outer().MainWindow(); }
bool PageCalendarHost::IsEdition(int code) { return Outer().IsEdition(code); }
std::string PageCalendarHost::ProductType() { return Outer().ProductType(); }
std::string PageCalendarHost::ReturnTypeName(int type) { return Outer().ReturnTypeName(type); }
std::string PageCalendarHost::PreparerEditionName() { return Outer().PreparerEditionName(); }
std::string PageCalendarHost::WebSiteHost() { return Outer().WebSiteHost(); }
void PageCalendarHost::RequestUpdateCheck() { Outer().RequestUpdateCheck(); }
