// The View menu's bars, the practice's activity logs and the diagnostics of
// the program's staff: the question-search pre-processor, the log decoder,
// the script view and sending the open return to support.
#include "app/core/AppDiagnostics.h"

#include <QDialog>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string_view>

#include "app/core/StartupObjects.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CTaxBrowser.h"
#include "html/renderer/CDebugScriptView.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/updates/UpdateLauncher.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "online/support/CSendReturnToSupportDlg.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/View.h"
#include "platform/ui/StandardIds.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/logs/PreparerLogSource.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/logs/PracticeLogWriter.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "print/jobs/PrintJobs.h"

namespace {

// Carries out the commands for the View menu's bars, the practice's logs and the staff's tools,
// which the message map at the end ties to their handlers. The bar handlers turn a flag in the
// shared settings, write it to the profile and then bring the window into line; the update
// handlers draw the check marks from stored settings. The log, script and support commands open
// dialogs or views on data gathered first. The script view also shares a debug flag with this
// object, which is read back when the view closes.
constexpr const char* kCaption = "Quorin";
constexpr int kLogPageControlId = 1000;

// The log viewer's page on the program's browser; its page file goes with it.
class BrowserLogPage : public PracticeLogs::LogPage {
public:
    // Takes ownership: the browser must come from new and must not be deleted by the caller
    // afterwards.
    explicit BrowserLogPage(CTaxBrowser* browser) : browser_(browser) {}
    ~BrowserLogPage() override { delete browser_; }
    QWidget* Widget() override { return browser_; }
    void ShowHtml(const std::string& html) override { browser_->LoadHTML(html); }
    std::string PageFile() const override { return browser_->PageFilePath(); }

private:
    CTaxBrowser* browser_;
};

// Handed to the log viewer as its page factory. It returns null when the browser window cannot be
// made, so the result has to be tested before use.
std::unique_ptr<PracticeLogs::LogPage> MakeBrowserLogPage(QWidget* parent)
{
    auto* browser = new CTaxBrowser();
    // QRect takes both corners as inside the rectangle, so these points give a page 613 wide (627
    // - 15 + 1) and 341 high (380 - 40 + 1).
    if (!browser->Create(parent, kLogPageControlId, QRect(QPoint(15, 40), QPoint(627, 380)))) {
        // No page object owns the browser yet, so it has to be freed here.
        delete browser;
        return nullptr;
    }
    return std::make_unique<BrowserLogPage>(browser);
}

// Every opening of the log viewer is counted in the firm's preferences; a
// firm whose preferences cannot be read opens it uncounted. The store is held
// read and write: a read-only one would change only its copy in memory.
void CountLogViewerOpening()
{
    std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(2, "CViewLogsDlg::CViewLogsDlg", false);
    Tax::MasterPrefsRec prefs;
    // The preferences are read in full before the count goes up, because the whole record is saved
    // back; saving one that was not read would overwrite the firm's other preferences.
    if (!master || !master->GetMasterPrefs(prefs)) return;
    ++prefs.CountViewLogs;
    master->SaveMasterPrefs(prefs);
}

}  // namespace

void AppDiagnostics::OnViewStatusBar()
{
    int& statusBarShown = settings_.statusBarShown;
    // Any non-zero value counts as shown, so the flag is brought back to exactly 0 or 1.
    statusBarShown = statusBarShown != 0 ? 0 : 1;
    // Written before the early returns below, so the choice is kept even when the bar itself is
    // not touched now.
    services_.WriteProfileInt("SETTINGS", "STATUSBAR", statusBarShown);
    // Elsewhere the bar keeps its state and follows the flag when the forms
    // explorer shows a form.
    if (!roles_.Views().IsFormsViewActive()) return;
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame == nullptr) return;
    const bool shown = frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR);
    // The command is sent only when bar and flag disagree. With the bar shown and the flag now 0,
    // true == true sends it; with the bar shown and the flag 1, true == false leaves the bar
    // alone.
    if (shown == (statusBarShown == 0))
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_STATUS_BAR);
}

void AppDiagnostics::OnUpdateViewStatusBar(platform::ui::CmdUI& ui)
{
    ui.SetCheck(settings_.statusBarShown != 0 ? 1 : 0);
}

// Unlike the status bar, the frame gets its command on each call, whatever view is active and
// without a look at the bar's present state. The flag and the profile are already changed when
// there is no main window.
void AppDiagnostics::OnViewToolbar()
{
    int& toolbarShown = settings_.toolbarShown;
    toolbarShown = toolbarShown != 0 ? 0 : 1;
    services_.WriteProfileInt("SETTINGS", "TOOLBAR", toolbarShown);
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame == nullptr) return;
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_TOOLBAR);
    if (platform::ui::View* view = roles_.Views().GetActiveView()) view->repaint();
}

void AppDiagnostics::OnUpdateViewToolbar(platform::ui::CmdUI& ui)
{
    ui.SetCheck(settings_.toolbarShown != 0 ? 1 : 0);
}

void AppDiagnostics::OnViewActivityLogs()
{
    // Checked before the client manager is shown and before the opening is counted, so a refused
    // user leaves no trace in the count.
    if (!Tax::PreparerData().CheckPrepUserRight(0, true)) return;
    roles_.Views().ShowClientManager();
    // An online practice's logs are the service's, read a page at a time.
    PrepLogs::OnlineLogPages onlinePages;
    // Null tells the dialog that there is no online source. The fetcher is declared outside the
    // dialog because the dialog gets a bare pointer to it.
    PracticeLogs::ILogPageFetcher* online = services_.IsPrepOnline() ? &onlinePages : nullptr;
    CountLogViewerOpening();
    // Print hands the viewer's page to the print dialog of the program.
    PracticeLogs::CViewLogsDlg dialog(nullptr, [this](const std::string& address, const std::string& name) {
        constexpr std::string_view kFileScheme = "file:";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; a page with another kind of address is not printed.
        if (address.rfind(kFileScheme, 0) != 0) return;
        // What follows the scheme is used as the path unchanged: "file:C:/logs/a.html" gives
        // "C:/logs/a.html".
        const std::string pageFile = address.substr(kFileScheme.size());
        PrintJobs::Environment environment;
        environment.parent = app_.GetMainWnd();
        environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
        environment.switchProduct = [this](int returnType) { return return_.SwitchProduct(returnType); };
        // The file is read at the moment of printing; one that cannot be read is passed on as
        // empty text.
        PrintJobs::PrintHtmlText(theModuleManager, platform::ReadWholeFile(pageFile).value_or(""), "", name, true,
                                 false, true, MiscDesktop::GetDataFolder(false), environment);
    }, online, MakeBrowserLogPage);
    dialog.DoModal();
}

// Reads the chosen source line by line, runs each usable line through the text filter, and
// collects the results in sorted order before writing them out together. Lines that end up without
// both quoted fields are dropped.
void AppDiagnostics::OnHtmlPreProcessor()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.overwritePrompt = true;
    request.fileName = "QnaSearch.htp";
    request.defaultExtension = "htp";
    request.filter = "htp Files (*.htp)|*.htp||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    // The input is opened before the output, so a source that cannot be read leaves an existing
    // output file as it was.
    std::ifstream in(chosen.front());
    if (!in) {
        platform::MessageBox("Unable to open input file!", kCaption, platform::MB_OK);
        return;
    }
    const std::string outputName = "QnaSearchPreparer.htp";
    // The name has no folder, so the file lands in the current directory. Binary mode keeps the
    // "\n" written below from becoming "\r\n" on Windows.
    std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
    if (!out) {
        platform::MessageBox("Unable to open output file!", kCaption, platform::MB_OK);
        return;
    }
    HTMLTextFilter filter;
    // Set before the first call of Filter, which works on this program's modules.
    filter.m_pModuleManager = &theModuleManager;
    std::list<std::string> kept;
    std::string line;
    // A source file is the staff's own, but the time spent on it still has a
    // bound: a line longer than a megabyte ends the reading.
    constexpr std::size_t kMaxLine = 1024u * 1024u;
    // The size is tested after the read, so the overlong line itself is not used; lines kept
    // before it are still written.
    while (std::getline(in, line) && line.size() <= kMaxLine) {
        // A source with "\r\n" line ends may leave the "\r" on the line; taken off here, a line
        // holding nothing else counts as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '/') continue;
        std::string rewritten;
        filter.Filter(rewritten, line);
        StrTrim(rewritten, " \t\r\n");
        if (rewritten.empty()) continue;
        std::string second;
        std::string fourth;
        Misc::GetDelimitedField(second, rewritten.c_str(), 2, '"');
        Misc::GetDelimitedField(fourth, rewritten.c_str(), 4, '"');
        // An entry counts only with text in both of these quote-separated fields; the rewritten
        // line is then kept whole, not just the two fields.
        if (second.empty() || fourth.empty()) continue;
        // Finds the first entry not less than the new one, which keeps the list in byte order:
        // with "a" and "c" kept, "b" goes before "c". Equal lines are not merged, so duplicates
        // stay. The search is linear, so the work grows with the square of the number of lines.
        auto at = kept.begin();
        while (at != kept.end() && *at < rewritten) ++at;
        kept.insert(at, rewritten);
    }
    for (const std::string& entry : kept) out << entry << "\n";
    // Closed before the message, so the file is complete on disk when the user reads that it was
    // written.
    out.close();
    platform::MessageBox(outputName + " written successfully", kCaption, platform::MB_OK);
}

void AppDiagnostics::OnDecryptLogFiles()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    for (const std::string& path : chosen) {
        // Decoded logs hold what the cipher kept from other eyes: they are
        // shown read-only, their copy only in the private temporary folder.
        const std::optional<std::string> text = platform::ReadWholeFile(path);
        // The cut is made on the encoded bytes, before decoding, which bounds the work for a huge
        // file. A file that cannot be read shows up as an empty viewer and does not stop the
        // others.
        const std::string decoded = text ? PracticeLogs::DecodeLogText(text->substr(0, PracticeLogs::kMaxLogBytes)) : "";
        const std::string name = std::filesystem::u8path(path).filename().string();
        PracticeLogs::CLogTextDlg viewer(PracticeLogs::DecodedFileName(name), decoded, app_.GetMainWnd());
        // Modal, so with several files chosen the next one opens when this one is closed.
        viewer.DoModal();
    }
}

void AppDiagnostics::OnSendReturnToSupport()
{
    const platform::ui::Document* document = return_.GetActiveDocument();
    // With no return open the dialog gets an empty path and still opens.
    Quorin::CSendReturnToSupportDlg dialog(app_.GetMainWnd(), document != nullptr ? document->GetPathName() : "");
    dialog.DoModal();
}

std::string AppDiagnostics::ScriptTextOnScreen()
{
    // The question's full name is script + "_" + question, and both may
    // hold '_': the longest front that names a script file is the script.
    TaxApp::IViewsRole& views = roles_.Views();
    // The active view is dereferenced only after the interview view is known to be active;
    // otherwise the name stays empty and the loop below does not run.
    const std::string shown =
        views.IsInterviewViewActive() ? roles_.Program().Views().CurrentQuestion(*views.GetActiveView()) : "";
    // "IV_USInterview_Step6Prep" is tried first as "IV_USInterview", cut at 14, then as "IV", cut
    // at 2. A '_' at position 0 ends the loop: it would leave an empty script name, and at - 1
    // would wrap around.
    for (std::size_t at = shown.rfind('_'); at != std::string::npos && at > 0; at = shown.rfind('_', at - 1)) {
        const std::string script = shown.substr(0, at);
        if (!theInterviewManager.ScriptFileExists(script)) continue;
        std::ifstream in(theInterviewManager.GetScriptPath(script), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Hands back at most 16 MB of the script, though the whole file has been read by then.
        return text.substr(0, 16u * 1024u * 1024u);
    }
    return {};
}

void AppDiagnostics::OnDebugScriptView()
{
    std::string text = ScriptTextOnScreen();
    if (text.empty()) text = "No script file holds the question on screen.";
    // Set before the view is made, since the view gets the flag's address. This object must
    // therefore outlive the view, which is not modal.
    interviewDebug_ = 1;
    DesktopInterviewManager::SetScriptDebugging(true);
    auto* view = new Render::CDebugScriptView(app_.GetMainWnd(), &interviewDebug_);
    // The view is allocated with new and has no owner here: Qt deletes it when it closes.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Script debugging takes whatever value the flag holds when the dialog finishes, so the view
    // has to have cleared it by then for debugging to go off.
    QObject::connect(view, &QDialog::finished, [this] {
        DesktopInterviewManager::SetScriptDebugging(interviewDebug_ != 0);
    });
    view->SetScriptText(text);
    view->show();
}

void AppDiagnostics::OnStaffTestItem()
{
    platform::MessageBox("This test belongs to the program's staff; it does nothing in this program.", kCaption,
                         platform::MB_OK | platform::MB_ICONINFORMATION);
}

void AppDiagnostics::OnMarkOfTheWeb()
{
    const bool on = services_.GetProfileInt("SETTINGS", "USEMOTW", 0) != 0;
    const char* question = on ? "Mark of the Web is currently ON.  Do you wish to turn it OFF?"
                              : "Mark of the Web is currently OFF.  Do you wish to turn it ON?";
    if (platform::MessageBox(question, kCaption, platform::MB_YESNO | platform::MB_ICONINFORMATION) !=
        platform::IDYES)
        return;
    // Stored before the question about saving, so from here on the new setting stays, even if the
    // restart fails.
    services_.WriteProfileInt("SETTINGS", "USEMOTW", on ? 0 : 1);
    platform::MessageBox(on ? "Mark of the Web turned OFF, Quorin will now restart."
                            : "Mark of the Web turned ON, Quorin will now restart.",
                         kCaption, platform::MB_OK);
    // Page files take the setting only at start-up, hence the restart.
    platform::ui::Document* document = return_.GetActiveDocument();
    if (document != nullptr && document->IsModified()) {
        if (platform::MessageBox("This return has been modified.\n\nWould you like to save before restarting?",
                                 kCaption, platform::MB_YESNO) == platform::IDYES) {
            if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
                frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
        } else {
            // The user chose not to save, so the return is marked unmodified before shutdown.
            return_.SetModified(false);
        }
    }
    // The update program starts the program again once this one has closed.
    if (!Updates::StartUpdateProgram(platform::ProgramDirectory(), "")) {
        platform::MessageBox("Unable to restart program.\n\nPlease shut down, then re-start Quorin.", kCaption,
                             platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    run_.ShutDownApplication();
}

void AppDiagnostics::OnUpdateAutoSave(platform::ui::CmdUI& ui)
{
    ui.SetCheck(services_.GetProfileInt("SETTINGS", "AUTOSAVE", 0) != 0 ? 1 : 0);
}

const platform::ui::MessageMap& AppDiagnostics::GetMessageMap() const
{
    // Built on the first call and shared by later ones, which works because it holds member
    // function pointers and no object's state. It is laid over the base class's map, so a new
    // command needs a line here as well as a handler.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppDiagnostics>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::ViewStatusBar, &AppDiagnostics::OnViewStatusBar)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewStatusBar, &AppDiagnostics::OnUpdateViewStatusBar)
            .ON_COMMAND(ProgramCommand::ViewToolbar, &AppDiagnostics::OnViewToolbar)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewToolbar, &AppDiagnostics::OnUpdateViewToolbar)
            .ON_COMMAND(ProgramCommand::ViewActivityLogs, &AppDiagnostics::OnViewActivityLogs)
            .ON_COMMAND(ProgramCommand::HtmlPreProcessor, &AppDiagnostics::OnHtmlPreProcessor)
            .ON_COMMAND(ProgramCommand::DecryptLogFiles, &AppDiagnostics::OnDecryptLogFiles)
            .ON_COMMAND(ProgramCommand::BillingTest, &AppDiagnostics::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::LoadScript, &AppDiagnostics::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::FeaturesTest, &AppDiagnostics::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::StaffKeyS, &AppDiagnostics::OnStaffKey)
            .ON_COMMAND(ProgramCommand::StaffKeyC, &AppDiagnostics::OnStaffKey)
            .ON_COMMAND(ProgramCommand::MarkOfTheWeb, &AppDiagnostics::OnMarkOfTheWeb)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::AutoSaveSwitch, &AppDiagnostics::OnUpdateAutoSave)
            .ON_COMMAND(ProgramCommand::DebugScript, &AppDiagnostics::OnDebugScriptView)
            .ON_COMMAND(ProgramCommand::SendToSupport, &AppDiagnostics::OnSendReturnToSupport)
            .Build();
    return map;
}
