// The program's own URL scheme: every page of the program, its resources and
// the calls of its pages' scripts go through it.
#pragma once

#include <QUrl>
#include <string>
#include <string_view>

class QWebEngineProfile;

namespace HtmlBrowser {

inline constexpr std::string_view kSchemeName = "quorin";
inline constexpr std::string_view kSchemeHost = "app";
// "quorin://app": the origin of every page the program serves.
std::string ProgramOrigin();

// Registers the scheme with the web engine. Must run before the
// QApplication is made (the engine reads its schemes once); a later call
// does nothing and answers false. Also sets what the engine needs before the
// application exists (shared graphics contexts).
bool RegisterBrowserSchemes();

// The engine profile every browser of the program uses: in memory only
// (nothing of the pages is kept on disk), with the program's scheme handler
// installed. Made on first use, after the QApplication; it lives until
// ShutDownBrowsers.
QWebEngineProfile* BrowserProfile();

// Ends what the engine holds before the application goes: the windows
// scripts opened and the profile. Every CTaxBrowser must be gone by then.
// The engine stops its threads only when the QApplication is destroyed
// after this; a profile or page left alive past that (or an application
// never destroyed) leaves the engine running into the process's exit,
// which corrupts the heap. Safe to call more than once.
void ShutDownBrowsers();
// Marks a window a page's script opened (or a page made ahead for a
// browser), for ShutDownBrowsers; Unkeep takes the mark off again.
void KeepScriptWindow(QObject* window);
void UnkeepScriptWindow(QObject* window);

// The address of a page or file the program serves: "quorin://app/" + the
// name, every byte that could end the path ('#', '?', '%' and blanks)
// escaped.
QUrl PageUrl(std::string_view name);
// True for an address of the program's scheme.
bool IsProgramUrl(const QUrl& url);

}  // namespace HtmlBrowser
