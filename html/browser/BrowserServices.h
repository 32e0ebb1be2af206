// What the browser's default page calls ask of the rest of the program (help,
// the calculation modules, imports, e-file, printing). Subsystems that are
// not built yet keep the defaults here, which log the request and do nothing;
// the program installs its own implementation as those subsystems arrive.
#pragma once

#include <map>
#include <string>

namespace HtmlBrowser {

class IBrowserServices {
public:
    virtual ~IBrowserServices() = default;

    // Opens the help topic or page a link names ("topic:program help/…").
    virtual void HandleHelpLink(const std::string& link);
    // Sets a field of the named calculation module and recalculates; an
    // unknown module does nothing.
    virtual void SetCustomBool(const std::string& module, const std::string& field, bool value);
    virtual void SetCustomText(const std::string& module, const std::string& field, const std::string& value);
    // Imports the hosted import page's documents (one JSON text) into the
    // open return; only a browser that trusts that page's origin takes them
    // from a web page (CTaxBrowser::TrustOrigin). False when nothing could be
    // taken (the user has been told why).
    virtual bool ImportOfxResponse(const std::string& response);
    // Gives the current federal e-file submission the processing status.
    virtual void SetFederalProcessingStatus(int status);
    // The interview view is the main window's current view.
    virtual bool IsInterviewActive();
    // Shows the e-file correction centre for a posted body.
    virtual void OpenCorrectionCenter(const std::string& body);

    // Printing. Each answers true when it printed; false leaves the job to
    // the browser, which prints the page to a PDF file.
    virtual bool PrintDocument(const std::string& html, const std::string& name);
    virtual bool PrintBlankForm(const std::string& form, const std::string& title, bool outsideDialog);
    // The filing page's print list posted ("action" "printlist"): its ticked
    // nodes print.
    virtual bool PrintPostedList(const std::map<std::string, std::string>& fields);
    // Where a PDF print goes: the file the user picks (a save picker through
    // the prompt seam); empty when the user cancelled.
    virtual std::string ChoosePdfFile(const std::string& documentName);
};

// The services in use; the defaults until others are installed.
IBrowserServices& BrowserServices();
// Installs services (not owned; null restores the defaults) and returns the
// ones replaced (null for the defaults).
IBrowserServices* SetBrowserServices(IBrowserServices* services);

}  // namespace HtmlBrowser
