// How the web engine is started in this process, decided before it starts:
// its sandbox (which the engine refuses to start as root) and how much of
// its own diagnostics it prints. Pure: the caller applies the plan.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace HtmlBrowser {

struct EngineStartPlan {
    // Environment variables to set, in order (name, value).
    std::vector<std::pair<std::string, std::string>> variables;
    // Qt logging rules for the engine's own categories.
    std::string loggingRules;
    // Lines for the program's log (level 2).
    std::vector<std::string> warnings;
};

// The plan for a process with the effective user id `effectiveUid` and the
// engine variables as they are now (null when unset). As root the engine
// runs without its sandbox (it would end the process otherwise) and the log
// says so; the engine's diagnostic lines are limited to fatal ones unless
// the flags name a log level already.
// The engine's views draw in software ("software" scene graph, the engine
// then composes without its GPU process) unless `quickBackend` names a
// backend already: the application is made without shared GL contexts, as
// setting them loads the GL driver before the first paint.
EngineStartPlan PlanEngineStart(unsigned effectiveUid, const char* disableSandbox, const char* chromiumFlags,
                                const char* quickBackend);

// True for the lines the engine prints when it starts without shared GL
// contexts and draws in software, as the plan has it: they warn of nothing
// the program has not chosen.
bool IsSoftwareDrawingNotice(const std::string& message);

inline constexpr const char* kDisableSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";
inline constexpr const char* kChromiumFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
inline constexpr const char* kQuickBackendVariable = "QT_QUICK_BACKEND";

}  // namespace HtmlBrowser
