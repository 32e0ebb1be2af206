// The window that shows an HTML page of the program: every HTML dialog,
// HTML pane and interview page sits on one. It hosts the web engine's view,
// turns page buttons, links and posted forms into messages to its parent
// (BrowserMessage.h) and calls of virtual operations, and answers the
// page's `window.external` calls through the same virtual operations, which
// derived browsers override.
#pragma once

#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "html/browser/BridgeCall.h"
#include "html/browser/BrowserEngine.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageState.h"
#include "html/browser/PostedForm.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/Window.h"

class QKeyEvent;
class QWebEnginePage;
class QWebEngineView;
struct PendingNavigation;


// Implemented by a window that shows the appointment calendar, so that a
// calendar page's switches redraw it.
class IAppointmentCalendar {
public:
    virtual void RefreshView() = 0;

protected:
    ~IAppointmentCalendar() = default;
};

class CTaxBrowser : public QWidget, public platform::ui::Window {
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
    // false when the page has none by that name.
    bool ScrollToAnchor(const std::string& name);
    void HighlightNavigationAnchor(const std::string& name);
    bool HasHorizontalScroll() const;
    void ResetHorizontalScroll();
    // Prints the page to a PDF file the user picks, with the header and
    // footer texts at the top and bottom of each page.
    void PrintWithHeaderFooter(const std::string& header, const std::string& footer);
    // A null reference keeps the present one.
    void SetFieldRef(const FormRec* reference);
    FormRec* GetFieldRef() { return &m_fieldRef; }
    // True when no posted-form callback runs (waits up to `timeoutMs` for it).
    bool WaitForPostForm(int timeoutMs);

    // The mirror of the page's state, as its script last reported it.
    const HtmlBrowser::PageState& GetPageState() const { return m_pageState; }
    // The last page button pressed (what message 0x81F points to).
    const std::string& ButtonName() const { return m_buttonName; }
    const std::string& ButtonScript() const { return m_buttonScript; }
    int EditKeysUsed() const { return m_editKeysUsed; }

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

    // The page's call, decoded by the scheme handler; the result to return.
    HtmlBrowser::BridgeValue HandleBridgeCall(const HtmlBrowser::BridgeRequest& request);
    // The browser a page's call names; null when none (or it is going).
    static CTaxBrowser* FromBridgeToken(const std::string& token);
    // The random name the browser's page script calls it by.
    const std::string& BridgeToken() const { return m_token; }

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
    virtual void OnFieldValue(const std::string& value);

    // The page's calls (window.external.CTB_…), with the defaults of a
    // browser that overrides none.
    virtual void CTB_SetModified();
    virtual std::string CTB_OnFocus(const std::string& field);
    virtual void CTB_OnQuestionCaptured(const std::string& text);
    virtual void CTB_OnCheckboxClicked(const std::string& field, bool checked);
    virtual bool CTB_FieldHasDetails(const std::string& field);
    virtual bool CTB_FieldFromVellumgate(const std::string& field);
    virtual bool CTB_OnDetailsClicked(const std::string& field);
    virtual std::string CTB_ValidateFieldValue(const std::string& field, const std::string& value);
    virtual std::string CTB_ValidateKeyPress(const std::string& field, const std::string& value,
                                             const std::string& key, int keyCode, const std::string& selection,
                                             int selectionStart, int selectionEnd);
    virtual void CTB_ValidateCombo(const std::string& field, int index);
    virtual void CTB_OnCLClicked(const std::string& text);
    virtual std::string CTB_GetAppName();
    virtual void CTB_HideCalendar();
    // Prints the page text under the name; then the page repaints itself.
    virtual void CTB_PrintHTML(const std::string& name, const std::string& page);
    virtual std::string CTB_ShowFontDlg();
    virtual void CTB_ShowCalendar(const std::string& text);
    virtual std::string CTB_GetDropdownLong(const std::string& text);
    virtual bool CTB_IsInterview();
    virtual bool CTB_IsStockAssistant();
    virtual std::string CTB_GetTitle();
    // Prints the empty form (module from the first two letters of `form`).
    virtual void CTB_PrintBlankForm(const std::string& form, const std::string& title);
    // The folder the user picks; empty when cancelled.
    virtual std::string CTB_BrowseDirectory(const std::string& folder, const std::string& title);
    virtual bool CTB_DITest(const std::string& text);
    virtual void CTB_DeleteForms(std::uint16_t count, const std::string& forms);
    virtual void CTB_SetCustomBool(const std::string& module, const std::string& field, bool value);
    virtual void CTB_SetCustomString(const std::string& module, const std::string& field, const std::string& value);
    // False: a page of the program may not read other sites' data.
    virtual bool CTB_XDomainRequestsAllowed();
    virtual void CTB_LoadHelpUrl(const std::string& url);
    // An information box with the text unless `quiet`.
    virtual void CTB_ShowMessage(const std::string& text, bool quiet);
    virtual bool CTB_IsValid();
    virtual std::string CTB_DoAttachmentFunction(const std::string& function, const std::string& argument);
    virtual std::string CTB_ShowBookmark();
    virtual std::string CTB_OnProcessBookmark(const std::string& first, const std::string& second,
                                              const std::string& third);
    virtual bool CTB_IsIVDebugMode();
    virtual void CTB_OnIframeLoaded();
    virtual void CTB_OnContinueBtn();
    virtual void CTB_OnBackBtn();
    virtual void CTB_PrintContents(const std::string& header, const std::string& footer);
    // "Cancel" ends the parent dialog with IDCANCEL; any other text is
    // imported as an OFX reply and ends it with IDOK.
    virtual void CTB_SubmitOfxResponse(const std::string& response);
    // Goes to the parent as a page button ("SETFOCUS_" dropped; NAME:SCRIPT).
    virtual void CTB_OnButtonClicked(const std::string& text, const std::string& unused);
    virtual void CTB_SetEfProcessingStatus(const std::string& module, int status);

    // "1", "2", "3" toggle the calendar's appointments, birthdays and general
    // entries; the switches are saved each time.
    void CTB_SetTypeDisplayed(const std::string& which);
    bool CTB_InInterview();

signals:
    // The top document finished loading (also when the parent hears nothing).
    void documentCompleted(const QString& url);
    // A print to PDF ended; the path is empty when nothing was printed.
    void printFinished(const QString& path, bool success);

protected:
    void OnDestroy() override;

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

    enum class Decision { Proceed, Cancel };
    enum EventSet { kBeforeNavigate = 1, kDocumentComplete = 2, kNewWindow = 4 };
    static int EventsFor(int controlId);
    bool Handles(EventSet event) const { return (EventsFor(GetDlgCtrlID()) & event) != 0; }

    // The navigation decision for every URL the page or program goes to.
    Decision BeforeNavigate(const std::string& url, bool inFrame);
    // A posted form, before its navigation is decided; true lets the
    // browser go on with the post.
    bool OnPostedForm(const std::string& action, const std::string& body, bool inFrame);
    void OnLoadFinished(bool ok);
    void OnStateReport(const HtmlBrowser::BridgeRequest& request);
    bool OnKey(QKeyEvent* event, QObject* target);
    void ShowEditMenu(const QPoint& screenPoint);
    void ShowAppointmentMenu(const QPoint& screenPoint, const HtmlBrowser::PageElement& element);
    void PostToParent(unsigned int message, platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    void LoadUrl(const QUrl& url, const std::string& postData, const std::string& headers);
    void Enable();
    void DispatchCall(int id, const HtmlBrowser::BridgeRequest& request, HtmlBrowser::BridgeValue& result);
    static void RunPostFormCallback(CTaxBrowser* browser, HtmlBrowser::PostedFields fields,
                                    platform::ui::WindowHandle parent, PendingNavigation* pending);
    static void RunPostFormWorker(CTaxBrowser* browser, HtmlBrowser::PostedFields fields,
                                  platform::ui::WindowHandle parent, PendingNavigation* pending,
                                  std::shared_ptr<std::atomic<bool>> done);
    void PrintPage(const std::string& header, const std::string& footer);

    std::unique_ptr<EngineHost> m_host;
    // The engine's page and view; null before Create and when the engine
    // could not be loaded (the browser then shows nothing).
    std::unique_ptr<HtmlBrowser::IEngineView> m_engineView;
    std::string m_pageFileName;
    Html::PageFile m_pageFile;
    std::string m_token;
    FormRec m_fieldRef;
    int m_editKeysUsed = 0;
    std::string m_buttonName;
    std::string m_buttonScript;
    bool m_acceptDrops = false;
    // A URL the browser has decided on already (a post that goes on, a
    // local page it loads itself): its navigation goes ahead unasked.
    std::string m_decidedUrl;
    // The engine is loading a page (it reported a start and no end yet).
    bool m_engineLoading = false;
    // The program's load waiting for the end of the one it stopped.
    std::optional<HtmlBrowser::EngineLoad> m_deferredLoad;
    unsigned int m_stopCount = 0;
    HtmlBrowser::PageState m_pageState;
    // Serialises posted-form callbacks; re-entrant for the thread that holds it.
    std::recursive_timed_mutex m_postFormLock;
    struct PostFormWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<PostFormWorker> m_postFormWorkers;
    void JoinPostFormWorkers(bool finishedOnly);
    int m_callDepth = 0;
};
