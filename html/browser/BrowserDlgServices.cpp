/*
 * Gives the HTML dialogs one access point for web addresses, the edition, help and the interview:
 * a global pointer to an installed role, or a default object when it is null. The default builds
 * addresses and reads the edition from the page environment, but only logs requests for a Learn
 * More popup, a help window or an interview question. BuildFaqUrl goes through the virtual
 * BuildWebUrl, so a subclass that overrides the latter changes the answer center's addresses too.
 */
#include "html/browser/BrowserDlgServices.h"

#include "foundation/log/ILogger.h"
#include "html/browser/PageEnvironment.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Prompt.h"

namespace Html {

namespace {

IBrowserDlgServices* g_services = nullptr;

}  // namespace

std::string DefaultBrowserDlgServices::BuildWebUrl(int /*service*/, const std::string& page, bool openInBrowser,
                                                   bool /*secure*/)
{
    if (page.rfind("http://", 0) == 0 || page.rfind("https://", 0) == 0) {
        // Only a web address goes to the user's browser, never a local file.
        if (openInBrowser)
            platform::ShellOpen(page);
        return page;
    }
    // Anything else, such as "guide.htm", is appended to the fixed prefix and returned without
    // being opened, even when openInBrowser is true.
    return std::string(kMarkOfTheWebAddress) + page;
}

bool DefaultBrowserDlgServices::IsRetailEdition()
{
    return Environment().retailEdition;
}

bool DefaultBrowserDlgServices::ShowLearnMore(QWidget& /*dialog*/, const QRect& /*anchor*/, const std::string& topic)
{
    Tax::Log(2, ("DefaultBrowserDlgServices::ShowLearnMore has no Learn More window for \"" + topic + "\"").c_str());
    return false;
}

std::string DefaultBrowserDlgServices::BuildFaqUrl(const std::string& id, const std::string& extraQuery)
{
    return BuildWebUrl(1, MakeFaqRedirectPage(id, extraQuery, CurrentFaqContext()), false, false);
}

FaqContext DefaultBrowserDlgServices::CurrentFaqContext()
{
    FaqContext context;
    context.retailEdition = Environment().retailEdition;
    return context;
}

void DefaultBrowserDlgServices::OpenHelpLink(const DialogLinks::HelpLink& link)
{
    Tax::Log(2, ("DefaultBrowserDlgServices::OpenHelpLink has no help window for \"" + link.link + link.book + "/" +
                 link.topic + "\"")
                    .c_str());
}

std::string DefaultBrowserDlgServices::StateInterviewLocation()
{
    return {};
}

void DefaultBrowserDlgServices::GotoInterviewQuestion(const std::string& script, const std::string& question)
{
    Tax::Log(2, ("DefaultBrowserDlgServices::GotoInterviewQuestion has no interview for " + script + " " + question)
                    .c_str());
}

std::vector<std::string> DefaultBrowserDlgServices::DocumentExtensions()
{
    std::vector<std::string> extensions = {".pdf"};
    for (int returnType = 1; returnType <= 6; ++returnType) {
        const char* extension = Tax::ReturnFileExtension(returnType);
        // A null or empty extension is skipped; "abc" becomes ".abc", while ".abc" is kept as it
        // is.
        if (extension != nullptr && *extension != '\0')
            extensions.push_back(*extension == '.' ? extension : std::string(".") + extension);
    }
    return extensions;
}

IBrowserDlgServices& BrowserDlgServices()
{
    static DefaultBrowserDlgServices defaults;
    // An installed role must outlive the references handed out here, since nothing here owns it.
    return g_services != nullptr ? *g_services : defaults;
}

IBrowserDlgServices* SetBrowserDlgServices(IBrowserDlgServices* services)
{
    // Passing the result back later reinstates the earlier role; null means the default was in
    // use.
    IBrowserDlgServices* previous = g_services;
    g_services = services;
    return previous;
}

}  // namespace Html
