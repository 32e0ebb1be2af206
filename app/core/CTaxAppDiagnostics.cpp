// The View menu's bars, the practice's activity logs and the diagnostics of
// the program's staff: the question-search pre-processor and the log
// decoder.
#include <filesystem>
#include <fstream>
#include <list>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/MiscTextFields.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/host/CTaxModuleManager.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/logs/PreparerLogSource.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "print/jobs/PrintJobs.h"

namespace {

// Title of the message boxes that the question-search pre-processor shows.
constexpr const char* kCaption = "Quorin";

}  // namespace

// Flips the flag, saves it, then brings the bar into line only while a forms view is active. The
// saved flag is the user's choice and the bar follows it, so the two may differ for a while.
void CTaxApp::OnViewStatusBar()
{
    // Whatever non-zero value the flag held, it becomes 0, so the setting written next is 0 or 1.
    statusBarShown = statusBarShown != 0 ? 0 : 1;
    // Written before the early returns below, so the choice is kept even when no forms view or
    // main window is there to show it.
    WriteProfileInt("SETTINGS", "STATUSBAR", statusBarShown);
    // Elsewhere the bar keeps its state and follows the flag when the forms
    // explorer shows a form.
    if (!IsFormsViewActive()) return;
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame == nullptr) return;
    // The command flips the bar rather than setting it, so it is sent only when bar and flag
    // disagree. With the flag just turned to 0 and the bar shown, true equals true and the command
    // goes out; with the bar already hidden, false differs from true and nothing is sent.
    const bool shown = frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR);
    if (shown == (statusBarShown == 0))
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_STATUS_BAR);
}

// The check mark reads the flag and not the bar, so the menu shows the user's choice even in a
// view where the bar has not followed it yet.
void CTaxApp::OnUpdateViewStatusBar(platform::ui::CmdUI& ui) { ui.SetCheck(statusBarShown != 0 ? 1 : 0); }

// Unlike the status bar, this asks neither for a forms view nor for the bar's present state: with
// a main window the command is sent on every call, and the active view, if there is one, is then
// repainted.
void CTaxApp::OnViewToolbar()
{
    toolbarShown = toolbarShown != 0 ? 0 : 1;
    WriteProfileInt("SETTINGS", "TOOLBAR", toolbarShown);
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame == nullptr) return;
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_TOOLBAR);
    if (platform::ui::View* view = GetActiveView()) view->repaint();
}

void CTaxApp::OnUpdateViewToolbar(platform::ui::CmdUI& ui) { ui.SetCheck(toolbarShown != 0 ? 1 : 0); }

void CTaxApp::OnViewActivityLogs()
{
    // A user without the right gets neither the client manager nor the logs.
    if (!Tax::PreparerData().CheckPrepUserRight(0, true)) return;
    ShowClientManager();
    // Print hands the viewer's page to the print dialog of the program.
    PracticeLogs::CViewLogsDlg dialog(nullptr, [this](const std::string& pageFile, const std::string& name) {
        PrintJobs::Environment environment;
        environment.parent = GetMainWnd();
        environment.activityLog = [](const std::string& entry) { Tax::ReturnRecords().AddActivityLogEntry(entry); };
        // A print job that needs another return type changes it through SwitchProduct, which
        // unloads every module, so module pointers taken before the job must not be used after it.
        environment.switchProduct = [this](int returnType) { return SwitchProduct(returnType); };
        // A page file that cannot be read is passed on as empty text.
        PrintJobs::PrintHtmlText(theModuleManager, platform::ReadWholeFile(pageFile).value_or(""), "", name, true,
                                 false, true, MiscDesktop::GetDataFolder(false), environment);
    });
    dialog.DoModal();
}

// Turns a chosen source file into a sorted one: each line is trimmed, filtered, checked for its
// two quoted fields and put in its place in a list, which is written out at the end.
void CTaxApp::OnHtmlPreProcessor()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.overwritePrompt = true;
    request.fileName = "QnaSearch.htp";
    request.defaultExtension = "htp";
    request.filter = "htp Files (*.htp)|*.htp||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    // The input is opened before the output, so a file that cannot be read leaves an earlier
    // output file untouched.
    std::ifstream in(chosen.front());
    if (!in) {
        platform::MessageBox("Unable to open input file!", kCaption, platform::MB_OK);
        return;
    }
    // The name has no folder, so the file is made in the process's current directory. An earlier
    // one is replaced, and binary mode keeps the line ends as single newlines.
    const std::string outputName = "QnaSearchPreparer.htp";
    std::ofstream out(outputName, std::ios::binary | std::ios::trunc);
    if (!out) {
        platform::MessageBox("Unable to open output file!", kCaption, platform::MB_OK);
        return;
    }
    HTMLTextFilter filter;
    filter.m_pModuleManager = &theModuleManager;
    std::list<std::string> kept;
    std::string line;
    // A source file is the staff's own, but the time spent on it still has a
    // bound: a line longer than a megabyte ends the reading.
    constexpr std::size_t kMaxLine = 1024u * 1024u;
    // Lines kept before an overlong one are still written out below.
    while (std::getline(in, line) && line.size() <= kMaxLine) {
        // The carriage return goes first, so that a blank line of a file with CR LF ends counts as
        // empty in the next test.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '/') continue;
        std::string rewritten;
        filter.Filter(rewritten, line);
        StrTrim(rewritten, " \t\r\n");
        if (rewritten.empty()) continue;
        // With the quote as delimiter, a line is kept only when its second and fourth fields both
        // hold text. The fields only decide this; the whole filtered line is what gets stored.
        std::string second;
        std::string fourth;
        Misc::GetDelimitedField(second, rewritten.c_str(), 2, '"');
        Misc::GetDelimitedField(fourth, rewritten.c_str(), 4, '"');
        if (second.empty() || fourth.empty()) continue;
        // The list stays in ascending byte order: the search stops at the first entry not smaller
        // than the new one. Into "a", "c" a "b" goes before "c"; a duplicate goes before its
        // equal, and both are kept.
        auto at = kept.begin();
        while (at != kept.end() && *at < rewritten) ++at;
        kept.insert(at, rewritten);
    }
    for (const std::string& entry : kept) out << entry << "\n";
    // Closing flushes the buffered text before the message appears, so the file can be looked at
    // while the box is still open.
    out.close();
    platform::MessageBox(outputName + " written successfully", kCaption, platform::MB_OK);
}

void CTaxApp::OnDecryptLogFiles()
{
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    // The viewers are modal, so the chosen files are shown one after another, each once the
    // previous viewer is closed.
    for (const std::string& path : chosen) {
        // Decoded logs hold what the cipher kept from other eyes: they are
        // shown read-only, their copy only in the private temporary folder.
        const std::optional<std::string> text = platform::ReadWholeFile(path);
        // The text is cut to the size limit before it is decoded. A file that cannot be read still
        // opens a viewer, with empty text.
        const std::string decoded = text ? PracticeLogs::DecodeLogText(text->substr(0, PracticeLogs::kMaxLogBytes)) : "";
        const std::string name = std::filesystem::u8path(path).filename().string();
        PracticeLogs::CLogTextDlg viewer(PracticeLogs::DecodedFileName(name), decoded, GetMainWnd());
        viewer.DoModal();
    }
}
