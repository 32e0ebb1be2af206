/*
 * Opens a web link in the browser the user chose, or in the system's default one. The address is
 * first checked, then given extra query parameters if it is a redirect link, and then turned into
 * a program and parameter text according to the stored settings. An empty program in that plan
 * means the system default, which is also the fallback when the chosen browser does not start. The
 * replaceable launch context supplies the source code for redirect links.
 */
#include "online/http/BrowserLauncher.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"

namespace {

IBrowserLaunchContext g_defaultContext;
IBrowserLaunchContext* g_context = nullptr;

IBrowserLaunchContext& Context()
{
    return g_context ? *g_context : g_defaultContext;
}

constexpr const char* kChromiumNames[] = {"chromium", "chromium-browser", "google-chrome", nullptr};
constexpr const char* kFirefoxNames[] = {"firefox", "firefox-esr", nullptr};

bool IsWebAddress(const std::string& address)
{
    const std::string lower = AsciiLower(address.substr(0, 8));
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const bool clean = std::none_of(address.begin(), address.end(),
                                    [](unsigned char c) { return c < 0x20 || c == 0x7f || c == ' '; });
    return web && clean;
}

// The parameters are split into arguments at blanks and double quotes: a
// quote inside the link would let it end its argument and add others.
std::string QuoteSafe(const std::string& address)
{
    std::string out;
    for (char c : address) {
        if (c == '"')
            out += "%22";
        else if (c == '\\')
            out += "%5C";
        else
            out += c;
    }
    return out;
}

// The program of an other-program command: the first word, or the text in
// double quotes when it starts with one; `rest` gets what follows, its
// leading blank kept.
std::string SplitProgram(const std::string& command, std::string& rest)
{
    std::size_t start = command.find_first_not_of(' ');
    // A blank command returns before rest is assigned, so the caller must pass in an empty string.
    if (start == std::string::npos) return {};
    if (command[start] == '"') {
        const std::size_t close = command.find('"', start + 1);
        // With no closing quote, everything after the opening one is taken as the program and
        // there are no parameters.
        if (close == std::string::npos) {
            rest.clear();
            return command.substr(start + 1);
        }
        // For the command "/opt/my browser/run" -new %URL, with the quotes as typed, the program
        // is /opt/my browser/run and rest is " -new %URL".
        rest = command.substr(close + 1);
        return command.substr(start + 1, close - start - 1);
    }
    const std::size_t end = command.find(' ', start);
    rest = end == std::string::npos ? std::string() : command.substr(end);
    return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsExecutable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

IBrowserLaunchContext* SetBrowserLaunchContext(IBrowserLaunchContext* context)
{
    // The result is null when the default context was in use, and passing null back restores it.
    // The context is not owned and must stay alive while set.
    IBrowserLaunchContext* previous = g_context;
    g_context = context;
    return previous;
}

std::string FindProgramOnPath(const char* const* names)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    const std::string folders = path;
    // The names form the outer loop, so their order outranks the order of PATH: a "chromium" in
    // the last folder wins over a "google-chrome" in the first. The array must end with a null
    // pointer.
    for (const char* const* name = names; *name != nullptr; ++name) {
        std::size_t start = 0;
        while (start <= folders.size()) {
            std::size_t end = folders.find(':', start);
            // The last folder has no colon after it; its end is set to the text's length, which
            // makes the next start exceed that length and ends the loop.
            if (end == std::string::npos) end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            // An empty entry would mean the current folder: never looked at.
            if (!folder.empty() && folder.front() == '/') {
                const std::string candidate = folder + "/" + *name;
                if (IsExecutable(candidate)) return candidate;
            }
            start = end + 1;
        }
    }
    return {};
}

BrowserSettings LoadBrowserSettings()
{
    BrowserSettings settings;
    Tax::IAppServices& app = Tax::AppServices();
    settings.choice = app.GetProfileInt("Settings", "Browser", BrowserSettings::kSystemDefault);
    // A stored 0 is treated like a missing setting.
    if (settings.choice == 0) settings.choice = BrowserSettings::kSystemDefault;
    settings.otherCommand = app.GetProfileString("Settings", "BrowserOther", "");
    settings.chromiumProgram = FindProgramOnPath(kChromiumNames);
    settings.firefoxProgram = FindProgramOnPath(kFirefoxNames);
    return settings;
}

std::string DecorateRedirectLink(const std::string& address, const std::string& sourceCode)
{
    if (address.find("tax_redirect.asp") == std::string::npos) return address;
    std::string out = address;
    out += address.find("tax_redirect.asp?") == std::string::npos ? "?" : "&";
    if (!sourceCode.empty()) out += "SC=" + sourceCode;
    // With source code AB, a link ending in "tax_redirect.asp" becomes
    // "tax_redirect.asp?SC=AB&prep=yes". Without a code the separator just added is still the last
    // character, so no second one follows and the result is "tax_redirect.asp?prep=yes".
    if (out.back() != '?' && out.back() != '&') out += "&";
    return out + "prep=yes";
}

BrowserLaunch PlanBrowserLaunch(const BrowserSettings& settings, const std::string& address)
{
    BrowserLaunch launch;
    const std::string link = QuoteSafe(address);
    switch (settings.choice) {
    case BrowserSettings::kChromium:
        // When the chosen browser was not found, the plan stays empty and the caller turns to the
        // system default.
        if (!settings.chromiumProgram.empty()) launch = {settings.chromiumProgram, " \"" + link + "\""};
        break;
    case BrowserSettings::kFirefox:
        if (!settings.firefoxProgram.empty()) launch = {settings.firefoxProgram, " \"" + link + "\""};
        break;
    case BrowserSettings::kOther: {
        std::string rest;
        const std::string program = SplitProgram(settings.otherCommand, rest);
        if (program.empty()) break;
        // A command without the placeholder gets the link last: a browser
        // started without it would show nothing the user asked for.
        if (rest.find("%URL") == std::string::npos) rest += " %URL";
        // The link is put in without quotes of its own, so it stays one argument only if it has no
        // blanks; OpenInExternalBrowser refuses addresses that contain them. The command "firefox
        // -P work" gives the parameters " -P work " followed by the link.
        StrReplaceAll(rest, "%URL", link);
        launch = {program, rest};
        break;
    }
    default: break;
    }
    return launch;
}

void OpenInExternalBrowser(const std::string& address)
{
    // This test comes before any program is planned or started, so other schemes and local paths
    // never get as far as ShellOpen.
    if (!IsWebAddress(address)) {
        Tax::Log(2, "OpenInExternalBrowser refuses an address that is not a web address");
        return;
    }
    const std::string link = DecorateRedirectLink(address, Context().RedirectSourceCode());
    // The settings are read anew for each link, so a changed browser choice applies to the next
    // one.
    const BrowserLaunch launch = PlanBrowserLaunch(LoadBrowserSettings(), link);
    if (!launch.program.empty()) {
        if (platform::ShellOpen(launch.program, launch.parameters)) return;
        // The chosen program would not start: the link still opens.
        Tax::Log(2, ("OpenInExternalBrowser the chosen browser " + launch.program + " did not start").c_str());
    }
    if (!platform::ShellOpen(link)) Tax::Log(2, ("OpenInExternalBrowser the browser did not start for " + link).c_str());
}
