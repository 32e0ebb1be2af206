// The one application object: start-up and shut-down, the message loop with its idle and pre-translate hooks, documents and the recent-file list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CmdTarget.h"

class QEvent;
class QObject;

namespace platform::ui {

class CmdUI;
class Document;
class FrameWindow;
class RecentFileList;
class SingleDocTemplate;

// Created once, after the QApplication, and alive for the run:
//
//   QApplication qt(argc, argv);
//   TaxApp app;            // derives from Application
//   return app.Execute();  // InitInstance, Run, ExitInstance
//
// Everything here runs on the user-interface thread.
class Application : public CmdTarget {
public:
    Application();
    ~Application() override;

    // The live application object, null when there is none.
    static Application* Instance();

    // The framework's entry: InitInstance; when it fails ExitInstance and
    // its result; otherwise Run, then ExitInstance, whose result is returned.
    int Execute();

    virtual bool InitInstance();
    // Default: the message loop (RunMessageLoop); returns its exit code.
    virtual int Run();
    // Default: the message loop's exit code (0 when Run never ran).
    virtual int ExitInstance();
    // Runs the event loop until a quit; returns the exit code.
    int RunMessageLoop();
    // Ends the message loop of the current application object with `code`
    // once control returns to it (also from inside a modal dialog, which
    // ends too). Posted before the loop runs, the loop ends at once.
    static void PostQuitMessage(int code = 0);

    // Idle processing: called when the message loop's queue has emptied, with
    // a count starting at 0 and rising by one for each further call while it
    // answers true; after false it is called again only once something else
    // has been handled. A tick of a timer that is not the program's (no
    // QTimer nor QTimer::singleShot: the web engine's own scheduling, a
    // caret's blink) is not such a thing: the
    // engine ticks hundreds of times a second while a page is busy. Not
    // called while a modal dialog runs its own loop.
    // Default: at count 0 the main frame's toolbar items are updated;
    // answers true for count 0 (so two passes run).
    virtual bool OnIdle(long count);
    // Something the idle pass must follow was handled inside such a tick
    // (a page's call to the program, which the engine delivers in its own).
    static void IdleAfterThis();

    // Sees every key press and release and every mouse button and wheel
    // event before its target does (also while a modal dialog runs); true
    // swallows the event. Default: the target's windows from the target up
    // to its top-level window are asked (Window::PreTranslateMessage), which
    // is where a frame's accelerators act.
    virtual bool PreTranslateMessage(QObject* target, QEvent* event);
    bool WalkPreTranslateTree(QObject* target, QEvent* event);

    FrameWindow* GetMainWnd() const;
    void SetMainWnd(FrameWindow* frame);

    // The program's name: message box captions.
    const std::string& GetAppName() const { return appName_; }
    void SetAppName(const std::string& name) { appName_ = name; }

    // Show command for the first showing of the main frame (SW_SHOW ...).
    int GetShowCommand() const { return showCommand_; }
    void SetShowCommand(int command) { showCommand_ = command; }

    // The document template (one single-document template).
    void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
    SingleDocTemplate* GetDocTemplate() const { return template_.get(); }

    // Opens a document through the template; null when it did not open.
    // Hooks the object into Qt's event loop (the idle pass and the
    // pre-translation filter) when a QApplication exists and it is not hooked
    // yet. The constructor does it; an object built before the QApplication
    // (a start-up object) calls it once the QApplication exists.
    void AttachToEventLoop();
    // Releases the hooks; the QApplication must outlive them.
    void DetachFromEventLoop();

    virtual Document* OpenDocumentFile(const std::string& path);
    // The framework's New and Open (not mapped to commands here: the
    // program's own table maps ID_FILE_NEW and ID_FILE_OPEN as it needs).
    virtual void OnFileNew();
    virtual void OnFileOpen();
    // Asks for a file name through the prompt seam's picker; `fileName` is
    // the proposal in and the choice out. False when cancelled.
    virtual bool DoPromptFileName(std::string& fileName, const std::string& title, bool open);

    // Asks every document to save its changes; false when one refused.
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);

    // Reads the recent-file list of `maxFiles` entries (0 turns it off) from
    // the user settings ("Recent File List", "File1" ...).
    void LoadStdProfileSettings(int maxFiles = 4);
    RecentFileList* GetRecentFileList() const { return recentFiles_.get(); }
    // Puts `path` first in the list (and stores the list).
    virtual void AddToRecentFileList(const std::string& path);

    // Ends every modal dialog and message box, innermost first, with `result`.
    static void EndModalPopups(int result);

    const MessageMap& GetMessageMap() const override;

protected:
    // ID_FILE_MRU_FILE1 ...: opens that entry; an entry that does not open
    // leaves the list (unless the user cancelled the save question).
    bool OnOpenRecentFile(CommandId id);
    void OnUpdateRecentFileMenu(CmdUI& ui);
    // ID_APP_EXIT: closes the main window as its close box would.
    virtual void OnAppExit();
    // Destroys the template with its frames and documents now: a derived
    // application whose members those report to calls it from its destructor.
    // Called while the message loop still runs, which only happens when the
    // process ends by exit() from inside it (Qt ends it so when its display
    // connection breaks), the frames are left to the process's end instead:
    // Qt's own statics are gone by then and a window destroyed then crashes.
    void DestroyDocTemplate();
    // True when the object is destroyed inside exit() called from its
    // message loop (see DestroyDocTemplate).
    bool EndingInsideMessageLoop() const { return runLoopLevel_ >= 0; }

private:
    class Hooks;
    friend class Hooks;

    void IdlePass();

    std::uint64_t serial_;
    std::optional<int> pendingQuit_;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<SingleDocTemplate> template_;
    std::unique_ptr<RecentFileList> recentFiles_;
    FrameWindow* mainWnd_ = nullptr;
    std::string appName_;
    int showCommand_ = 5;  // SW_SHOW
    int exitCode_ = 0;
    int runLoopLevel_ = -1;
    long idleCount_ = 0;
    bool idleContinues_ = false;
    // Something was handled since the last pass that answered false.
    bool idleDue_ = true;
    bool inIdle_ = false;
    bool quitOnLastWindowClosed_ = true;
};

}  // namespace platform::ui
