// Opens a web address in the user's browser: the system's default browser
// or the one chosen in the program's options.
#pragma once

#include <string>

// The browser choice, kept in the per-user settings and read again before
// every launch.
struct BrowserSettings {
    // What `Settings`/`Browser` holds; 0 or missing reads as kSystemDefault.
    static constexpr int kSystemDefault = 1;
    static constexpr int kChromium = 2;
    static constexpr int kFirefox = 3;
    static constexpr int kOther = 101;
    int choice = kSystemDefault;
    // `Settings`/`BrowserOther`: a program and its arguments, "%URL" standing
    // for the link.
    std::string otherCommand;
    // The programs of the two named browsers found on PATH; empty when absent.
    std::string chromiumProgram;
    std::string firefoxProgram;
};

BrowserSettings LoadBrowserSettings();
// The first executable of the names on PATH; empty when none is there.
std::string FindProgramOnPath(const char* const* names);

// What the program tells the launcher about itself; the default has no
// source code.
class IBrowserLaunchContext {
public:
    virtual ~IBrowserLaunchContext() = default;
    // The product's source code for redirect links (editions that carry
    // one); empty for none.
    virtual std::string RedirectSourceCode() { return {}; }
};
// Installs the context (not owned; null restores the default) and returns
// the one replaced.
IBrowserLaunchContext* SetBrowserLaunchContext(IBrowserLaunchContext* context);

// A link to the product's redirect page with its marks: the source code
// when there is one, then "prep=yes". Other links come back as they are.
std::string DecorateRedirectLink(const std::string& address, const std::string& sourceCode);

// The program and parameters that open `address` with the choice; an empty
// program means the system's default browser. A chosen browser that is
// missing, or an other-program command that is empty, falls back to it.
struct BrowserLaunch {
    std::string program;
    std::string parameters;
};
BrowserLaunch PlanBrowserLaunch(const BrowserSettings& settings, const std::string& address);

// Hands an http or https address to the chosen browser through the prompt
// seam's shell "open" (no shell: the program and its arguments are started
// directly). Any other address (a file, a program, a script scheme) is
// refused and logged: the addresses come from pages and server replies. A
// launch failure is logged, not reported to the caller.
void OpenInExternalBrowser(const std::string& address);
