// The window that shows an HTML page of the program: every HTML dialog,
// HTML pane and interview page sits on one. It hosts the web engine's view,
// turns page buttons, links and posted forms into messages to its parent
// (BrowserMessage.h) and calls of virtual operations, and answers the
// page's `window.external` calls through the same virtual operations, which
// derived browsers override. Its collaborators, each in files of its own:
// the load order (BrowserLoads.h), the page-call bridge (BrowserBridge.h,
// over the call table of BridgeMethods.h), printing (BrowserPrinting.h),
// the appointment calendar's calls (AppointmentCalendar.h) and the
// posted-form callbacks (BrowserPostForms.h).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "html/browser/AppointmentCalendar.h"
#include "html/browser/BridgeCall.h"
#include "html/browser/BrowserBridge.h"
#include "html/browser/BrowserEngine.h"
#include "html/browser/BrowserLoads.h"
#include "html/browser/BrowserPostForms.h"
#include "html/browser/PageCalls.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageState.h"
#include "html/browser/PostedForm.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/Window.h"

class QKeyEvent;
class QLabel;
class QWebEnginePage;
class QWebEngineView;
struct PendingNavigation;


class CTaxBrowser : public QWidget, public platform::ui::Window, public HtmlBrowser::IPageCalls {
    Q_OBJECT

public:
    CTaxBrowser();
    ~CTaxBrowser() override;
    CTaxBrowser(const CTaxBrowser&) = delete;
    CTaxBrowser& operator=(const CTaxBrowser&) = delete;

    // Dynamic creation: a new, constructed browser (the caller owns it
    // until it has a parent).
    static CTaxBrowser* CreateObject();

    // Makes the browser a child of `parent` with the control id (which
    // selects the events it handles and how its view is set up), fills an
    // empty page file path and creates the view. Dropping onto pages is
    // off. The browser stays disabled until its first navigation. False
    // when it has been created already.
    bool Create(QWidget* parent, int controlId, const QRect& rect = QRect());

    // Makes a page ahead, off-screen, with its renderer started, for the next
    // browser to take (which saves it the renderer's start); from then on,
    // each browser that takes one has the next made once its page has
    // loaded. User-interface thread, with the application made.
    static void WarmUpPage();
    // True when a page made ahead has loaded and waits for a browser.
    static bool WarmPageReady();
    // No more pages are made ahead; the one waiting goes.
    static void EndWarmUp();

    // A new page file name: eight random letters a to z and ".html"; a name
    // a live page file has is drawn again. The letters come from the
    // system's random source, so the name cannot be guessed. The control id
    // is accepted for the callers' sake.
    static std::string MakePageFileName(int controlId);
    // The page file is written under `name` from now on, unless that is no
    // plain file name or a live page file has it already.
    void SetPageFileName(const std::string& name);
    // The name pages address the page file by ("quorin://app/<name>").
    const std::string& PageFileName() const { return m_pageFileName; }
    // The page file last written (in the private page folder); empty before.
    const std::string& PageFilePath() const { return m_pageFile.Path(); }

    // Navigation. `url` is an address, or a path (or "file://" path) of a
    // live page file or of a file in the program's temporary folder, which is
    // shown through the program's scheme. Post data (with headers) makes a POST. Flags and the
    // target frame are kept for the callers' sake; pages open in the top frame.
    void Navigate(const std::string& url, int flags = 0, const std::string& targetFrame = {},
                  const std::string& postData = {}, const std::string& headers = {});
    void Navigate2(const std::string& url, int flags = 0, const std::string& targetFrame = {},
                   const std::string& postData = {}, const std::string& headers = {});
    void Stop();
    void Refresh();
    // Commands by their old numbers: cut 11, copy 12, paste 13, select all
    // 17, print 6 (to a PDF file the user picks), zoom 63 (option: percent).
    void ExecWB(int command, int option = 0);
    // 1 (supported) + 2 when enabled, for the commands above; 0 otherwise.
    int QueryStatusWB(int command) const;
    void SetRegisterAsDropTarget(bool accept);
    // PDF documents shown in the engine's viewer (off by default: only the
    // panes that show attachments turn it on). Before or after Create.
    void EnablePdfViewer(bool on);
    bool PdfViewerEnabled() const { return m_pdfViewer; }

    // Writes `html` to the page file (a PageFile of the private page folder,
    // which goes with the browser) and shows it. With the setting SETTINGS
    // USEMOTW on, the mark-of-the-web comment goes in after the document type
    // declaration.
    void LoadHTML(const std::string& html);
    // Shows the loading page with `text` ("Loading, Please Wait" when empty)
    // that goes on to `nextPage`.
    void ShowLoadingPage(const std::string& text, const std::string& nextPage);

    // Runs script in the top document (asynchronously: the page answers later).
    void ExecScript(const std::string& script);
    // The same; `done` gets the script's result (never, when no page is shown).
    void ExecScript(const std::string& script, std::function<void(const QVariant&)> done);
    // The shown document's title and address (empty without a page).
    QString Title() const;
    QUrl Url() const;
    // Scrolls to the first anchor whose name matches without regard to case;
    // false when the page's last report lists none by that name (the page
    // is asked anyway: a page just loaded may not have reported yet).
    bool ScrollToAnchor(const std::string& name);
    void HighlightNavigationAnchor(const std::string& name);
    bool HasHorizontalScroll() const;
    void ResetHorizontalScroll();
    // Prints the page to a PDF file the user picks, with the header and
    // footer texts at the top and bottom of each page; the file is named
    // after `name` (the page's title when empty).
    void PrintWithHeaderFooter(const std::string& header, const std::string& footer, const std::string& name = {});
    // A null reference keeps the present one.
    void SetFieldRef(const FormRec* reference);
    FormRec* GetFieldRef() { return &m_fieldRef; }
    // True when no posted-form callback runs (waits up to `timeoutMs` for it).
    bool WaitForPostForm(int timeoutMs);

    // The mirror of the page's state, as its script last reported it.
    const HtmlBrowser::PageState& GetPageState() const { return m_bridge->State(); }
    // What the browser shows instead of a page when the engine could not
    // start or its page's renderer ended; empty while it shows pages.
    QString EngineMessage() const;
    // The last page button pressed (what message 0x81F points to).
    const std::string& ButtonName() const { return m_buttonName; }
    const std::string& ButtonScript() const { return m_buttonScript; }
    int EditKeysUsed() const { return m_editKeysUsed; }
    // Set by CTB_SetModified (a page's own call, a cut or paste of the
    // host's edit commands); false until then.
    bool IsPageModified() const { return m_pageModified; }

    // The engine's view and page, for tests that link the engine library.
    // Null when the browser has no page.
    QWebEngineView* View() const { return HtmlBrowser::EngineViewOf(m_engineView.get()); }
    QWebEnginePage* Page() const { return HtmlBrowser::EnginePageOf(m_engineView.get()); }
    // The parent's framework window, where the messages go; null when none.
    platform::ui::Window* ParentWindow() const;

    // Runs `work` on the user-interface thread after the page's current call
    // (if any) has returned. A call must not wait on a page: a browser
    // dialog asked for from a page callback opens this way and hands its
    // result to the page by script.
    void RunAfterCall(std::function<void()> work);
    // A posted form handed to the dialog's OnPost once the page's call has
    // returned (the post may open windows or end the dialog); nothing when
    // the dialog has gone by then.
    template <class Dialog>
    void PostAfterCall(Dialog& dialog, HtmlBrowser::PostedFields fields)
    {
        QPointer<Dialog> target(&dialog);
        RunAfterCall([target, fields = std::move(fields)] {
            if (target) target->OnPost(fields);
        });
    }

    // The page's call, decoded by the scheme handler; the result to return.
    HtmlBrowser::BridgeValue HandleBridgeCall(const HtmlBrowser::BridgeRequest& request);
    // The call of a remote document of `origin` ("https://host[:port]");
    // nothing (refused, logged) unless the browser trusts that origin and
    // the call is one a trusted page may make (BridgeCall.h).
    std::optional<HtmlBrowser::BridgeValue> HandleRemoteCall(const HtmlBrowser::BridgeRequest& request,
                                                             const std::string& origin);

    // Lets documents of one web origin reach the program, and only with the
    // OFX hand-back and the "Login" and "submitOFX" posts; every other remote
    // document still gets no `external`. Only https (the engine refuses any
    // certificate error, so the page's certificate was verified); port 0 is
    // the default 443. False, and nothing trusted, for another scheme, an
    // empty host or a host with other than letters, digits, '.' and '-'.
    bool TrustOrigin(const std::string& scheme, const std::string& host, int port);
    // The trusted origin as a page's script reads it; empty when none.
    const std::string& TrustedOrigin() const { return m_trustedOrigin; }
    // The browser a page's call names; null when none (or it is going).
    static CTaxBrowser* FromBridgeToken(const std::string& token);
    // The random name the browser's page script calls it by.
    const std::string& BridgeToken() const { return m_bridge->Token(); }

    // Virtual operations; derived browsers override what they need.
    virtual void OnPageLoaded();
    // A posted form. For an "[async]" post this runs on a worker thread
    // under the posted-form lock: it may not touch windows, only post messages.
    // Ending the browser waits for running callbacks; owners end it with
    // DestroyWindow, so the wait happens while the derived browser is whole.
    virtual void OnPostForm(HtmlBrowser::PostedFields fields);
    // Context ids: 0 default, 2 an editable field, 4 selected text, 5 a link.
    virtual void ShowContextMenu(int contextId, const QPoint& screenPoint, const HtmlBrowser::PageElement& element);
    virtual bool IsEditFocused();
    // Whether Enter moves on from the focused element (EnterInField); by
    // default in a text field.
    virtual bool TakesEnter();
    // Enter in a field moves on; by default as Tab does.
    virtual void EnterInField(QObject* target);
    virtual void OnFieldValue(const std::string& value);
    // The page or a box in it scrolled (the focused element's place is
    // already in the page's state). May come during a page call.
    virtual void OnPageScrolled();

    // The page's calls (window.external.CTB_…, see PageCalls.h), with the
    // defaults of a browser that overrides none.
    void CTB_SetModified() override;
    std::string CTB_OnFocus(const std::string& field) override;
    void CTB_OnQuestionCaptured(const std::string& text) override;
    void CTB_OnCheckboxClicked(const std::string& field, bool checked) override;
    bool CTB_FieldHasDetails(const std::string& field) override;
    bool CTB_FieldFromVellumgate(const std::string& field) override;
    bool CTB_OnDetailsClicked(const std::string& field) override;
    std::string CTB_ValidateFieldValue(const std::string& field, const std::string& value) override;
    std::string CTB_ValidateKeyPress(const std::string& field, const std::string& value, const std::string& key,
                                     int keyCode, const std::string& selection, int selectionStart,
                                     int selectionEnd) override;
    void CTB_ValidateCombo(const std::string& field, int index) override;
    void CTB_OnCLClicked(const std::string& text) override;
    std::string CTB_GetAppName() override;
    void CTB_HideCalendar() override;
    void CTB_PrintHTML(const std::string& name, const std::string& page) override;
    std::string CTB_ShowFontDlg() override;
    void CTB_ShowCalendar(const std::string& text) override;
    std::string CTB_GetDropdownLong(const std::string& text) override;
    bool CTB_IsInterview() override;
    bool CTB_IsStockAssistant() override;
    std::string CTB_GetTitle() override;
    void CTB_PrintBlankForm(const std::string& form, const std::string& title) override;
    std::string CTB_BrowseDirectory(const std::string& folder, const std::string& title) override;
    bool CTB_DITest(const std::string& text) override;
    void CTB_DeleteForms(std::uint16_t count, const std::string& forms) override;
    void CTB_SetCustomBool(const std::string& module, const std::string& field, bool value) override;
    void CTB_SetCustomString(const std::string& module, const std::string& field, const std::string& value) override;
    bool CTB_XDomainRequestsAllowed() override;
    void CTB_LoadHelpUrl(const std::string& url) override;
    void CTB_ShowMessage(const std::string& text, bool quiet) override;
    bool CTB_IsValid() override;
    std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument) override;
    std::string CTB_ShowBookmark() override;
    std::string CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                      const std::string& third) override;
    bool CTB_IsIVDebugMode() override;
    void CTB_OnIframeLoaded() override;
    void CTB_OnContinueBtn() override;
    void CTB_OnBackBtn() override;
    void CTB_PrintContents(const std::string& header, const std::string& footer) override;
    void CTB_SubmitOfxResponse(const std::string& response) override;
    void CTB_OnButtonClicked(const std::string& text, const std::string& unused) override;
    void CTB_SetEfProcessingStatus(const std::string& module, int status) override;
    // The calendar's switches are saved each time and its window redrawn.
    void CTB_SetTypeDisplayed(const std::string& which) override;
    bool CTB_InInterview() override;

signals:
    // The top document finished loading (also when the parent hears nothing).
    void documentCompleted(const QString& url);
    // A print to PDF ended; the path is empty when nothing was printed.
    void printFinished(const QString& path, bool success);

protected:
    void OnDestroy() override;
    // Cut, Copy and Paste at the point, each enabled as the page reports
    // it; the chosen command goes to the parent as WM_COMMAND.
    void ShowEditMenu(const QPoint& screenPoint);

    // The fields derived browsers use.
    int m_nState = 1;
    int m_nSpare = 0;
    int m_bShowAppts = 0;
    int m_bShowBirthdays = 0;
    int m_bShowGeneral = 0;
    int m_nSpares[6] = {0, 0, 0, 0, 0, 0};
    // Nonzero: the view fills forms in from what was typed before.
    int m_nFormsAutoComplete = 0;
    // Set: OnPageLoaded runs once the top document has loaded.
    bool m_bElementValuesPending = false;
    // Element id to value, applied by derived browsers in OnPageLoaded.
    std::map<std::string, std::string> m_elementValues;

private:
    // What the engine's page and view tell the browser.
    struct EngineHost;
    friend struct EngineHost;
    // The bridge answers the script's links and posts through the
    // navigation decisions.
    friend class HtmlBrowser::PageCallBridge;

    enum class Decision { Proceed, Cancel };
    enum EventSet { kBeforeNavigate = 1, kDocumentComplete = 2, kNewWindow = 4 };
    static int EventsFor(int controlId);
    bool Handles(EventSet event) const { return (EventsFor(GetDlgCtrlID()) & event) != 0; }

    // The navigation decision for every URL the page or program goes to.
    Decision BeforeNavigate(const std::string& url, bool inFrame);
    // A script link or pseudo-link the page asks about; true lets it go on.
    bool LinkMayProceed(const std::string& url, bool inFrame);
    // A posted form, before its navigation is decided; true lets the
    // browser go on with the post.
    bool OnPostedForm(const std::string& action, const std::string& body, bool inFrame);
    // A trusted web page's post of one of the remote actions: the form's
    // callback runs; the page stays and hears back by script.
    void OnRemotePost(const std::string& body);
    void OnLoadFinished(bool ok);
    void FocusDialogPage();
    // A failed load of the navigated address: true when it is tried again.
    bool RetryNavigation();
    bool OnKey(QKeyEvent* event, QObject* target);
    void PostToParent(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    void LoadUrl(const QUrl& url, const std::string& postData, const std::string& headers);
    void Enable();
    void RunPostFormCallback(HtmlBrowser::PostedFields fields, platform::ui::WindowHandle parent,
                             PendingNavigation* pending);
    void PrintDone(const QString& path, bool ok) { emit printFinished(path, ok); }
    // Shows `text` instead of the page (empty: the page again).
    void ShowEngineMessage(const std::string& text);

    std::unique_ptr<HtmlBrowser::PageCallBridge> m_bridge;
    std::unique_ptr<EngineHost> m_host;
    // The engine's page and view; null before Create and when the engine
    // could not be loaded (the browser then shows its message).
    std::unique_ptr<HtmlBrowser::IEngineView> m_engineView;
    HtmlBrowser::LoadSequence m_loads{this};
    // The address Navigate last loaded: a failed load of it is tried once
    // more, 100 ms on, and a second failure goes to the error log.
    struct Navigation {
        QUrl url;
        std::string text;
        std::string postData;
        std::string headers;
        int attempts = 0;
    };
    std::optional<Navigation> m_navigation;
    QLabel* m_message = nullptr;
    std::string m_pageFileName;
    Html::PageFile m_pageFile;
    FormRec m_fieldRef;
    int m_editKeysUsed = 0;
    bool m_pageModified = false;
    std::string m_buttonName;
    std::string m_buttonScript;
    bool m_acceptDrops = false;
    bool m_pdfViewer = false;
    std::string m_trustedOrigin;
    // A URL the browser has decided on already (a post that goes on, a
    // local page it loads itself): its navigation goes ahead unasked.
    std::string m_decidedUrl;
    HtmlBrowser::PostFormRunner m_postForms;
};
