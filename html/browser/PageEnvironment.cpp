/*
 * Keeps one page environment and one web-links pointer for the whole process; the pointer is null
 * until SetWebLinks is called.
 */
#include "html/browser/PageEnvironment.h"

namespace Html {

namespace {

PageEnvironment& Current()
{
    static PageEnvironment environment;
    return environment;
}

IWebLinks* g_webLinks = nullptr;

}  // namespace

const PageEnvironment& Environment()
{
    return Current();
}

void SetEnvironment(const PageEnvironment& environment)
{
    Current() = environment;
}

// Returns the former pointer so that a caller can restore it.
IWebLinks* SetWebLinks(IWebLinks* links)
{
    IWebLinks* previous = g_webLinks;
    g_webLinks = links;
    return previous;
}

IWebLinks* WebLinks()
{
    return g_webLinks;
}

}  // namespace Html
