// The operations a page reaches through `window.external.CTB_…`: what the
// call table (BridgeMethods.h) dispatches to. The browser host implements
// them with the defaults of a browser that overrides none; derived browsers
// override what they need.
#pragma once

#include <cstdint>
#include <string>

namespace HtmlBrowser {

class IPageCalls {
public:
    virtual void CTB_SetModified() = 0;
    virtual std::string CTB_OnFocus(const std::string& field) = 0;
    virtual void CTB_OnQuestionCaptured(const std::string& text) = 0;
    virtual void CTB_OnCheckboxClicked(const std::string& field, bool checked) = 0;
    virtual bool CTB_FieldHasDetails(const std::string& field) = 0;
    virtual bool CTB_FieldFromVellumgate(const std::string& field) = 0;
    virtual bool CTB_OnDetailsClicked(const std::string& field) = 0;
    virtual std::string CTB_ValidateFieldValue(const std::string& field, const std::string& value) = 0;
    virtual std::string CTB_ValidateKeyPress(const std::string& field, const std::string& value,
                                             const std::string& key, int keyCode, const std::string& selection,
                                             int selectionStart, int selectionEnd) = 0;
    virtual void CTB_ValidateCombo(const std::string& field, int index) = 0;
    virtual void CTB_OnCLClicked(const std::string& text) = 0;
    virtual std::string CTB_GetAppName() = 0;
    virtual void CTB_HideCalendar() = 0;
    // Prints the page text under the name; then the page repaints itself.
    virtual void CTB_PrintHTML(const std::string& name, const std::string& page) = 0;
    virtual std::string CTB_ShowFontDlg() = 0;
    virtual void CTB_ShowCalendar(const std::string& text) = 0;
    virtual std::string CTB_GetDropdownLong(const std::string& text) = 0;
    virtual bool CTB_IsInterview() = 0;
    virtual bool CTB_IsStockAssistant() = 0;
    virtual std::string CTB_GetTitle() = 0;
    // Prints the empty form (module from the first two letters of `form`).
    virtual void CTB_PrintBlankForm(const std::string& form, const std::string& title) = 0;
    // The folder the user picks; empty when cancelled.
    virtual std::string CTB_BrowseDirectory(const std::string& folder, const std::string& title) = 0;
    virtual bool CTB_DITest(const std::string& text) = 0;
    virtual void CTB_DeleteForms(std::uint16_t count, const std::string& forms) = 0;
    virtual void CTB_SetCustomBool(const std::string& module, const std::string& field, bool value) = 0;
    virtual void CTB_SetCustomString(const std::string& module, const std::string& field,
                                     const std::string& value) = 0;
    // False: a page of the program may not read other sites' data.
    virtual bool CTB_XDomainRequestsAllowed() = 0;
    virtual void CTB_LoadHelpUrl(const std::string& url) = 0;
    // An information box with the text unless `quiet`.
    virtual void CTB_ShowMessage(const std::string& text, bool quiet) = 0;
    virtual bool CTB_IsValid() = 0;
    virtual std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument) = 0;
    virtual std::string CTB_ShowBookmark() = 0;
    virtual std::string CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                              const std::string& third) = 0;
    virtual bool CTB_IsIVDebugMode() = 0;
    virtual void CTB_OnIframeLoaded() = 0;
    virtual void CTB_OnContinueBtn() = 0;
    virtual void CTB_OnBackBtn() = 0;
    virtual void CTB_PrintContents(const std::string& header, const std::string& footer) = 0;
    // "Cancel" ends the parent dialog with IDCANCEL; any other text is
    // imported as an OFX reply and ends it with IDOK.
    virtual void CTB_SubmitOfxResponse(const std::string& response) = 0;
    // Goes to the parent as a page button ("SETFOCUS_" dropped; NAME:SCRIPT).
    virtual void CTB_OnButtonClicked(const std::string& text, const std::string& unused) = 0;
    virtual void CTB_SetEfProcessingStatus(const std::string& module, int status) = 0;
    // "1", "2", "3" toggle the calendar's appointments, birthdays and general
    // entries.
    virtual void CTB_SetTypeDisplayed(const std::string& which) = 0;
    virtual bool CTB_InInterview() = 0;

protected:
    ~IPageCalls() = default;
};

}  // namespace HtmlBrowser
