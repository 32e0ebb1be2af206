// The page's calls as a browser answers them that overrides none (the
// defaults of the virtual operations), and the entry of every call the
// page's script makes.
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextFields.h"
#include "html/browser/BrowserPrinting.h"
#include "html/browser/BrowserServices.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"

// Answers a call of the page's own script by passing it to m_bridge. While the browser is being
// destroyed, or before it has an engine view, the answer is an empty value and the bridge is not
// reached, so no CTB_ operation runs on a half torn down object.
HtmlBrowser::BridgeValue CTaxBrowser::HandleBridgeCall(const HtmlBrowser::BridgeRequest& request)
{
    if (IsBeingDestroyed() || !m_engineView) return {};
    return m_bridge->Handle(request);
}

// The same entry for a call that arrives with an origin. An empty optional means the call was
// turned away, which the caller can tell apart from a call that ran and answered with an empty
// value.
std::optional<HtmlBrowser::BridgeValue> CTaxBrowser::HandleRemoteCall(const HtmlBrowser::BridgeRequest& request,
                                                                      const std::string& origin)
{
    if (IsBeingDestroyed() || !m_engineView) return std::nullopt;
    // The comparison is exact, with no wildcard or change of case. The test for an empty
    // m_trustedOrigin has to stay: without it a call with an empty origin would match a browser
    // for which no origin was set.
    if (m_trustedOrigin.empty() || origin != m_trustedOrigin) {
        Tax::Log(2, ("CTaxBrowser: a call of " + origin + ", which the browser does not trust, was refused").c_str());
        return std::nullopt;
    }
    return m_bridge->HandleRemote(request);
}

// Defaults of the virtual operations -----------------------------------------

void CTaxBrowser::OnPageLoaded() {}
void CTaxBrowser::OnPostForm(HtmlBrowser::PostedFields) {}
bool CTaxBrowser::IsEditFocused()
{
    return false;
}
void CTaxBrowser::OnFieldValue(const std::string&) {}
void CTaxBrowser::OnPageScrolled() {}
// Only raises the flag; nothing in this default lowers it. Besides the page's script,
// CTaxBrowserDlg::OnCommand calls it after a paste or a cut.
void CTaxBrowser::CTB_SetModified()
{
    m_pageModified = true;
}
std::string CTaxBrowser::CTB_OnFocus(const std::string&)
{
    return {};
}
void CTaxBrowser::CTB_OnQuestionCaptured(const std::string&) {}
void CTaxBrowser::CTB_OnCheckboxClicked(const std::string&, bool) {}
bool CTaxBrowser::CTB_FieldHasDetails(const std::string&)
{
    return false;
}
bool CTaxBrowser::CTB_FieldFromVellumgate(const std::string&)
{
    return false;
}
bool CTaxBrowser::CTB_OnDetailsClicked(const std::string&)
{
    return false;
}
std::string CTaxBrowser::CTB_ValidateFieldValue(const std::string&, const std::string&)
{
    return {};
}
std::string CTaxBrowser::CTB_ValidateKeyPress(const std::string&, const std::string&, const std::string&, int,
                                              const std::string&, int, int)
{
    return {};
}
void CTaxBrowser::CTB_ValidateCombo(const std::string&, int) {}
void CTaxBrowser::CTB_OnCLClicked(const std::string&) {}
std::string CTaxBrowser::CTB_GetAppName()
{
    return {};
}
void CTaxBrowser::CTB_HideCalendar() {}

// The file name is made from the browser's control id, and PrintDone receives the resulting path
// and outcome through the callback. The callback holds a bare this, so the browser must still
// exist when it runs.
void CTaxBrowser::CTB_PrintHTML(const std::string& name, const std::string& page)
{
    HtmlBrowser::PrintPageText(this, name, page, MakePageFileName(GetDlgCtrlID()),
                               [this](const QString& path, bool ok) { PrintDone(path, ok); });
    // Switching the body's display off and on makes the engine lay the page out again.
    ExecScript("document.body.style.display = 'none'; document.body.style.display = 'block';");
}

std::string CTaxBrowser::CTB_ShowFontDlg()
{
    return {};
}
void CTaxBrowser::CTB_ShowCalendar(const std::string&) {}
std::string CTaxBrowser::CTB_GetDropdownLong(const std::string&)
{
    return {};
}
// A fixed no, unlike CTB_InInterview below, which asks the program's services whether an interview
// is active.
bool CTaxBrowser::CTB_IsInterview()
{
    return false;
}
bool CTaxBrowser::CTB_IsStockAssistant()
{
    return false;
}
std::string CTaxBrowser::CTB_GetTitle()
{
    return {};
}

// The services get the first try and are told whether the browser sits outside a dialog. Only when
// they return false is a page built for the blank form and sent through CTB_PrintHTML, which takes
// the title as the print's name.
void CTaxBrowser::CTB_PrintBlankForm(const std::string& form, const std::string& title)
{
    const bool outsideDialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow()) == nullptr;
    if (HtmlBrowser::BrowserServices().PrintBlankForm(form, title, outsideDialog)) return;
    CTB_PrintHTML(title, HtmlBrowser::BlankFormPage(form, title));
}

std::string CTaxBrowser::CTB_BrowseDirectory(const std::string& folder, const std::string& title)
{
    return platform::ChooseFolder(folder, title);
}
bool CTaxBrowser::CTB_DITest(const std::string&)
{
    return false;
}
void CTaxBrowser::CTB_DeleteForms(std::uint16_t, const std::string&) {}

void CTaxBrowser::CTB_SetCustomBool(const std::string& module, const std::string& field, bool value)
{
    HtmlBrowser::BrowserServices().SetCustomBool(module, field, value);
}

void CTaxBrowser::CTB_SetCustomString(const std::string& module, const std::string& field, const std::string& value)
{
    HtmlBrowser::BrowserServices().SetCustomText(module, field, value);
}

bool CTaxBrowser::CTB_XDomainRequestsAllowed()
{
    return false;
}

void CTaxBrowser::CTB_LoadHelpUrl(const std::string& url)
{
    HtmlBrowser::BrowserServices().HandleHelpLink(url);
}

// A quiet message is dropped altogether: it is neither shown nor logged.
void CTaxBrowser::CTB_ShowMessage(const std::string& text, bool quiet)
{
    if (!quiet) platform::MessageBox(text, "Quorin 2016", platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Among the yes/no defaults with a fixed answer this is the one that says true, so a browser that
// overrides nothing never reports its page as invalid.
bool CTaxBrowser::CTB_IsValid()
{
    return true;
}
std::string CTaxBrowser::CTB_DoAttachmentFunction(const std::string&, const std::string&)
{
    return {};
}
std::string CTaxBrowser::CTB_ShowBookmark()
{
    return {};
}
std::string CTaxBrowser::CTB_OnProcessBookmark(const std::string&, const std::string&, const std::string&)
{
    return {};
}
bool CTaxBrowser::CTB_IsIVDebugMode()
{
    return false;
}
void CTaxBrowser::CTB_OnIframeLoaded() {}
void CTaxBrowser::CTB_OnContinueBtn() {}
void CTaxBrowser::CTB_OnBackBtn() {}

void CTaxBrowser::CTB_PrintContents(const std::string& header, const std::string& footer)
{
    PrintWithHeaderFooter(header, footer);
}

// The text "Cancel", in exactly that spelling, ends the dialog without an import. Any other text
// is imported, even when the parent is not a dialog; then just the closing is left out.
void CTaxBrowser::CTB_SubmitOfxResponse(const std::string& response)
{
    auto* dialog = dynamic_cast<platform::ui::Dialog*>(ParentWindow());
    if (response == "Cancel") {
        if (dialog) dialog->EndDialog(platform::IDCANCEL);
        return;
    }
    // Documents refused whole end the dialog as a cancel: nothing came in.
    const bool imported = HtmlBrowser::BrowserServices().ImportOfxResponse(response);
    if (dialog) dialog->EndDialog(imported ? platform::IDOK : platform::IDCANCEL);
}

// Turns a button press into a navigation, so that buttons and links are handled in one place,
// BeforeNavigate. For example "SETFOCUS_Next:Go" loses its prefix and becomes "Next:Go", which
// gives the name "Next" and the script "Go".
void CTaxBrowser::CTB_OnButtonClicked(const std::string& text, const std::string&)
{
    std::string pressed = text;
    // Only a prefix at position 0 counts; 9 is the length of "SETFOCUS_", and the two must change
    // together.
    if (pressed.rfind("SETFOCUS_", 0) == 0) pressed.erase(0, 9);
    std::string name;
    std::string script;
    Misc::GetDelimitedField(name, pressed.c_str(), 1, ':');
    Misc::GetDelimitedField(script, pressed.c_str(), 2, ':');
    BeforeNavigate(HtmlBrowser::MakeButtonUrl(name, script), false);
}

// Passes the status on for the module "fed" in any case, such as "FED"; the status of other
// modules is ignored.
void CTaxBrowser::CTB_SetEfProcessingStatus(const std::string& module, int status)
{
    if (QString::fromStdString(module).compare(QStringLiteral("fed"), Qt::CaseInsensitive) == 0) HtmlBrowser::BrowserServices().SetFederalProcessingStatus(status);
}

// The toggle comes before the refresh so that the calendar redraws after the change. A parent that
// is no IAppointmentCalendar is simply not refreshed.
void CTaxBrowser::CTB_SetTypeDisplayed(const std::string& which)
{
    HtmlBrowser::ToggleCalendarType(which, {m_bShowAppts, m_bShowBirthdays, m_bShowGeneral});
    if (auto* calendar = dynamic_cast<IAppointmentCalendar*>(ParentWindow())) calendar->RefreshView();
}

bool CTaxBrowser::CTB_InInterview()
{
    return HtmlBrowser::BrowserServices().IsInterviewActive();
}
