#include "html/browser/EngineStart.h"

#include "foundation/strings/StrHelpers.h"

namespace HtmlBrowser {

namespace {

// Only the engine's fatal lines reach the terminal: its start-up chatter
// (graphics, D-Bus, fonts) says nothing to the user, and the failures that
// matter to the program reach it through the engine's own signals.
constexpr const char* kQuietLogLevel = "--log-level=3";

// The engine's start-up report and the console lines of pages the program
// does not watch itself; their warnings and errors still show.
constexpr const char* kQuietRules =
    "qt.webenginecontext.debug=false\n"
    "qt.webenginecontext.info=false\n"
    "js.debug=false\n"
    "js.info=false\n";

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

}  // namespace

EngineStartPlan PlanEngineStart(unsigned effectiveUid, const char* disableSandbox, const char* chromiumFlags,
                                const char* quickBackend)
{
    EngineStartPlan plan;
    if (effectiveUid == 0) {
        if (!IsSet(disableSandbox)) plan.variables.emplace_back(kDisableSandboxVariable, "1");
        plan.warnings.emplace_back(
            "HtmlBrowser::Engine the program runs as root: the web engine runs without its sandbox");
    }
    const std::string flags = IsSet(chromiumFlags) ? std::string(chromiumFlags) : std::string();
    if (flags.find("--log-level") == std::string::npos)
        plan.variables.emplace_back(kChromiumFlagsVariable, flags.empty() ? kQuietLogLevel : flags + " " + kQuietLogLevel);
    if (!IsSet(quickBackend)) plan.variables.emplace_back(kQuickBackendVariable, "software");
    plan.loggingRules = kQuietRules;
    return plan;
}

bool IsSoftwareDrawingNotice(const std::string& message)
{
    // Qt's notice as the engine's library is loaded after the application
    // exists, and the engine's as it finds no GL to compose with.
    // The engine ends its own with a line break.
    const std::string line = StrTrimmedRight(message);
    return line.rfind("Qt WebEngine seems to be initialized from a plugin.", 0) == 0 ||
           line == "No suitable graphics backend found";
}

}  // namespace HtmlBrowser
