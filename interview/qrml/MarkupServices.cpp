/*
 * Holds the web services the mark-up asks, with a stand-by object that answers nothing, so callers
 * get a usable reference even before any installation.
 */
#include "interview/qrml/MarkupServices.h"

namespace Quorin {

namespace {

IMarkupServices* installed = nullptr;

}  // namespace

std::string NoMarkupServices::WebPageAddress(const std::string&, bool) { return {}; }
std::string NoMarkupServices::WebLinkAddress(const std::string&) { return {}; }
bool NoMarkupServices::IsTestMode() { return false; }
bool NoMarkupServices::TestEfileConnection(std::uint32_t) { return false; }
int NoMarkupServices::AskPriorCardAccount(const std::string&, std::uint32_t) { return 0; }

IMarkupServices& MarkupServices()
{
    static NoMarkupServices none;
    return installed != nullptr ? *installed : none;
}

// The previous pointer is null when the default was in force; passing it back in restores that
// state.
IMarkupServices* SetMarkupServices(IMarkupServices* services)
{
    IMarkupServices* previous = installed;
    installed = services;
    return previous;
}

}  // namespace Quorin
