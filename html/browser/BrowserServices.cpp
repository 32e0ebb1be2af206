/*
 * Supplies the default answers to what browser pages ask of the program, and the one slot through
 * which a program installs its own. Callers go through BrowserServices(), which picks the
 * installed object or a static default one. Most defaults just log or decline, but ChoosePdfFile
 * does real work with a file dialog.
 */
#include "html/browser/BrowserServices.h"

#include <utility>

#include "foundation/log/ILogger.h"
#include "platform/core/Prompt.h"

namespace HtmlBrowser {

namespace {

// Not owned: whoever installs services keeps them alive until they are replaced.
IBrowserServices* installed = nullptr;

void LogUnavailable(const std::string& what)
{
    Tax::Log(2, ("IBrowserServices: " + what + " is not available in this program").c_str());
}

}  // namespace

void IBrowserServices::HandleHelpLink(const std::string& link)
{
    LogUnavailable("help link \"" + link + "\"");
}

void IBrowserServices::SetCustomBool(const std::string& module, const std::string& field, bool)
{
    LogUnavailable("setting field " + module + "/" + field);
}

void IBrowserServices::SetCustomText(const std::string& module, const std::string& field, const std::string&)
{
    LogUnavailable("setting field " + module + "/" + field);
}

bool IBrowserServices::ImportOfxResponse(const std::string&)
{
    LogUnavailable("OFX import");
    return false;
}

void IBrowserServices::SetFederalProcessingStatus(int)
{
    LogUnavailable("e-file processing status");
}

bool IBrowserServices::IsInterviewActive()
{
    return false;
}

void IBrowserServices::OpenCorrectionCenter(const std::string&)
{
    LogUnavailable("e-file correction center");
}

bool IBrowserServices::PrintDocument(const std::string&, const std::string&)
{
    // Declining without a log entry is normal here, as the browser then prints to PDF itself.
    return false;
}

bool IBrowserServices::PrintBlankForm(const std::string&, const std::string&, bool)
{
    return false;
}

bool IBrowserServices::PrintPostedList(const std::map<std::string, std::string>&)
{
    LogUnavailable("print list");
    return false;
}

std::string IBrowserServices::ChoosePdfFile(const std::string& documentName)
{
    platform::FileDialogRequest request;
    request.open = false;
    request.title = "Print " + documentName;
    // "Letter" is offered as "Letter.pdf", an empty name as "Document.pdf".
    request.fileName = documentName.empty() ? "Document.pdf" : documentName + ".pdf";
    request.defaultExtension = "pdf";
    request.filter = "PDF Files (*.pdf)|*.pdf||";
    const auto chosen = platform::ChooseFiles(request);
    return chosen.empty() ? std::string() : chosen.front();
}

IBrowserServices& BrowserServices()
{
    static IBrowserServices defaults;
    return installed ? *installed : defaults;
}

IBrowserServices* SetBrowserServices(IBrowserServices* services)
{
    // The result can be passed back later to restore the earlier state, null included.
    return std::exchange(installed, services);
}

}  // namespace HtmlBrowser
