// The filing commands of the Return menu.
#include <string>
#include <cstdio>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/http/InternetCheck.h"
#include "online/http/ServerBuilder.h"
#include "online/http/WebLinks.h"
#include "online/http/mfcSendHttpRequest.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"

namespace {

// True means the command must stop. The user has been told by then, so callers simply return.
bool EfileSwitchedOff()
{
    if (!theModuleManager.GetDisabledFeatures()->isFeatureDisabled("EFILE"))
        return false;
    platform::MessageBox("Feature Not Available", "Quorin", platform::MB_OK);
    return true;
}

// A JSON string's content: the status lookup reads JSON, so quotes,
// backslashes and control characters are escaped.
std::string JsonText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Built here for the 404 answer of OnCheckEfileStatus; both links use the host that GetWebSiteHost
// gives.
std::string NotFoundPage()
{
    const std::string site = "https://" + OnlineDesktop::GetWebSiteHost(true);
    return "<div class=\"well\">\r\n"
    "<p><strong>An electronically filed return was not found. Please verify that you have allowed a MINIMUM of 2 "
    "hours after submitting before checking your electronic filing status (potentially longer in peak "
    "times).</strong></p>\r\n"
    "<p>If you continue to experience difficulties, please contact Technical Support by clicking the link provided "
    "below.</p>\r\n"
           "<p><a href=\"" + site + "/tsupport/FAQDisplay.asp?Question=376\">Click here for additional "
    "information on submitting an e-file</a></p>\r\n"
           "<p><a href=\"" + site + "/secure_ef/efile-center.asp\">Click here to enter your Social Security "
    "Number, Zip Code, and Last Name to query for your Electronic Filing Status again.</a></p>\r\n"
           "</div>\r\n";
}

}  // namespace

// Builds the JSON object the status lookup is sent. The three texts go through JsonText, so a
// quote in a name cannot end its string early; the return type is written as a bare number.
std::string CTaxApp::EfileStatusRequestBody(const std::string& ssn, const std::string& zip,
                                            const std::string& lastName, int returnType)
{
    // Only hyphens are dropped: 12-3456789 becomes 123456789, while spaces or other characters
    // stay as typed.
    std::string digits;
    for (char c : ssn)
        if (c != '-')
            digits += c;
    return "{\"Ssn\": \"" + JsonText(digits) + "\", \"ZipCode\": \"" + JsonText(zip) + "\", \"LastName\": \"" +
           JsonText(lastName) + "\", \"ProductType\": " + std::to_string(returnType) +
           ", \"Year\": 2016, \"Source\": \"Desktop\"}";
}

void CTaxApp::OnFileElectronically()
{
    // Without a federal module there are no fields to set, but the interview is still sent to the
    // filing step.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        ModuleAccess::SetFieldValue(federal, "EFAlerted", 1, 0);
        ModuleAccess::SetFieldValue(federal, "PiggyBackN", 1, 0);
    }
    GotoInterviewQuestion("IV_USInterview", "Step6Prep", 1);
}

namespace {

// The return has state modules besides the federal one; else the user is
// told there is no state return.
bool HasStateModules()
{
    // The count includes the federal module, so 1 means no state return and 2 is the first count
    // that passes.
    if (theModuleManager.GetModuleCount() > 1)
        return true;
    platform::MessageBox("This return has no state return. Add a state return before you file one.", "Quorin",
                         platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
}

}  // namespace

// Leads to the same interview step as the federal command, but only after two checks and without
// touching the federal fields.
void CTaxApp::OnFileStateElectronically()
{
    // Asked first, so a user who has to stay in the present view is not also told about a lacking
    // state return.
    if (!MainWindow().MayLeaveActiveView(0, 1))
        return;
    if (!HasStateModules())
        return;
    GotoInterviewQuestion("IV_USInterview", "Step6Prep", 1);
}

void CTaxApp::OnEfileCenter()
{
    platform::MessageBox("The E-File Center is not available yet in this version of the program. Use Return, File "
                         "Return, File Electronically to file your return, and Check E-file Return Status for its "
                         "status.",
                         "Quorin", platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CTaxApp::OnClientEfileStatuses()
{
    // Without an open return, or without a main window, the command does nothing.
    if (GetActiveDocument() != nullptr)
        ShowClientManager(false, false, true, false, false);
}

void CTaxApp::OnStateEfileLink()
{
    if (!HasStateModules())
        return;
    OpenWebLink(4, "");
}

void CTaxApp::OnFilePaper()
{
    GotoInterviewQuestion("IV_USINTERVIEW", "Paper", 1);
}

void CTaxApp::OnCheckEfileStatusOnline()
{
    if (EfileSwitchedOff())
        return;
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Link 4 serves both when there is no product information and for return types the switch does
    // not list. Type 6 gives link 70, for example, while type 1 keeps 4.
    int link = 4;
    if (product != nullptr) {
        switch (product->getReturnType()) {
        case 6: link = 70; break;
        case 5: link = 57; break;
        case 4: link = 48; break;
        case 3: link = 41; break;
        case 2: link = 37; break;
        default: break;
        }
    }
    OpenWebLink(link, "");
}

// Looks the status up with the open return's own data and shows the answer as a page in a modal
// browser window. The feature switch comes first, so nothing is read from the return or sent while
// filing is switched off.
void CTaxApp::OnCheckEfileStatus()
{
    if (EfileSwitchedOff())
        return;
    CTaxModule* federal = theModuleManager.GetFederalModule();
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Both are needed: the product gives the return type, the federal module the identifying
    // fields.
    if (federal == nullptr || product == nullptr)
        return;
    const int type = product->getReturnType();
    // A return of type 4 is looked up by its partnership name, which travels under the same
    // LastName key as a person's last name.
    const std::string body = EfileStatusRequestBody(
        federal->GetNamedTextString("TaxpayerSSN"), federal->GetNamedTextString("ClientZipCode"),
        federal->GetNamedTextString(type == 4 ? "PartnershipName" : "TaxpayerLName"), type);
    // The taxpayer number goes in the body over TLS, never in the address.
    const ServerBuilder server(Service::ServerEfStatusPath);
    // The request is given a bare pointer and a length; body is a local declared before it, so the
    // text outlives the request.
    mfcUtils::mfcSendHttpRequest request(server.isSecure(), server.getHost(), server.getPath(), body.data(),
                                         static_cast<std::uint32_t>(body.size()), mfcUtils::HttpVerb::Post, "",
                                         server.getPort(), 60000, -1);
    std::string page;
    // Only 200 and 404 lead to a page, and for 404 it is the local text and not the server's
    // answer. Status 0 points the user to the online check instead; other codes end the command
    // without a message.
    switch (request.getStatusCode()) {
    case 200: page = request.getResponse(); break;
    case 404: page = NotFoundPage(); break;
    case 0:
        platform::MessageBox("Unable to check efile status at this time, please select \"Check E-file Return Status "
                             "Online.\"",
                             "Quorin", platform::MB_OK);
        return;
    default: return;
    }
    CTaxBrowserDlg dialog(GetMainWnd());
    // Text and title are set before DoModal, which returns only when the user closes the window.
    dialog.m_strHtml = page;
    dialog.m_strTitle = "Check E-file Return Status";
    dialog.DoModal();
}
