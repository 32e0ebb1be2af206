// The program's own URL scheme: every page of the program, its resources and
// the calls of its pages' scripts go through it.
#pragma once

#include <QUrl>
#include <string>
#include <string_view>

namespace HtmlBrowser {

inline constexpr std::string_view kSchemeName = "quorin";
inline constexpr std::string_view kSchemeHost = "app";
// "quorin://app": the origin of every page the program serves.
std::string ProgramOrigin();

// Called before the application exists by a program that shows its pages
// in the web engine's browser. It touches neither the engine nor graphics,
// so start-up to the first paint loads neither: the engine is loaded on
// first use, sets up its graphics and registers the program's schemes then.
// False when the application exists already.
bool PrepareWebEngine();
// True once PrepareWebEngine has run: the interview shows its pages in the
// engine's browser, not as text (a test program without the engine).
bool PageBrowserWanted();

// Ends what the engine holds before the application goes: the windows
// scripts opened, the page made ahead and the profile. Every CTaxBrowser
// must be gone by then. The engine stops its threads only when the
// QApplication is destroyed after this; a profile or page left alive past
// that (or an application never destroyed) leaves the engine running into
// the process's exit, which corrupts the heap. Does nothing when the engine
// was never loaded; safe to call more than once.
void ShutDownBrowsers();

// The address of a page or file the program serves: "quorin://app/" + the
// name, every byte that could end the path ('#', '?', '%' and blanks)
// escaped.
QUrl PageUrl(std::string_view name);
// True for an address of the program's scheme.
bool IsProgramUrl(const QUrl& url);

}  // namespace HtmlBrowser
