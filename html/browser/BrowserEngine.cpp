#include "html/browser/BrowserEngine.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

#include "foundation/log/ILogger.h"
#include "html/browser/BridgeCall.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "html/browser/EngineStart.h"
#include "html/browser/PageResources.h"
#include "html/browser/PageSource.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationEnd.h"

namespace HtmlBrowser {

namespace {

std::optional<EngineReply> ServePage(const std::string& encodedPath, const std::string& decodedPath,
                                     const std::string& query)
{
    PageRequest request;
    request.encodedPath = encodedPath;
    request.path = decodedPath;
    request.query = query;
    auto reply = CurrentPageSource().Serve(request);
    if (!reply) return std::nullopt;
    return EngineReply{std::move(reply->mimeType), std::move(reply->bytes)};
}

std::optional<EngineReply> ServeResource(const std::string& url)
{
    auto reply = Html::ServeResourceUrl(url);
    if (!reply) return std::nullopt;
    return EngineReply{std::move(reply->mimeType), std::move(reply->bytes)};
}

std::optional<std::string> BridgeCall(const std::string& encodedPath, const std::string& query,
                                      const std::string& remoteOrigin)
{
    const auto request = DecodeBridgeRequest(encodedPath, query);
    if (!request) return std::nullopt;
    CTaxBrowser* browser = CTaxBrowser::FromBridgeToken(request->token);
    if (!remoteOrigin.empty()) {
        // A web page's call: only its browser's trusted origin, only what it may ask.
        if (browser == nullptr) return std::nullopt;
        platform::ui::Application::IdleAfterThis();
        const auto answer = browser->HandleRemoteCall(*request, remoteOrigin);
        if (!answer) return std::nullopt;
        return EncodeBridgeResult(*answer);
    }
    // The call may change what the idle pass shows (the refund box, the
    // toolbar); the engine delivers it in a tick of its own.
    platform::ui::Application::IdleAfterThis();
    return EncodeBridgeResult(browser ? browser->HandleBridgeCall(*request) : BridgeValue::Missing());
}

std::string& LocalAuthority()
{
    static std::string pem;
    return pem;
}

const EngineServices& Services()
{
    static const EngineServices services{std::string(kSchemeName),
                                         std::string(kSchemeHost),
                                         std::string(kBridgePathPrefix),
                                         ServePage,
                                         ServeResource,
                                         BridgeCall,
                                         [](int level, const std::string& text) { Tax::Log(level, text.c_str()); },
                                         [](const std::string& text, bool question) {
                                             const unsigned style = question
                                                                        ? platform::MB_OKCANCEL | platform::MB_ICONQUESTION
                                                                        : platform::MB_OK | platform::MB_ICONEXCLAMATION;
                                             return platform::MessageBox(text, "Quorin", style) == platform::IDOK;
                                         },
                                         LocalAuthority()};
    return services;
}

// The folder of the running program's own file (never the current folder).
std::string ProgramFolder()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The library beside the program; else, for a program inside the build tree
// (the tests, whose programs sit in folders of their own), the one the build
// tree made. An installed program never reaches into the build tree.
std::string EngineLibraryFile()
{
    const std::string folder = ProgramFolder();
    const std::string beside = folder.empty() ? std::string() : folder + "/" + kEngineLibraryName;
    if (!beside.empty() && FileExists(beside)) return beside;
#if defined(QUORIN_ENGINE_BUILD_DIR) && defined(QUORIN_BUILD_ROOT)
    const std::string root = std::string(QUORIN_BUILD_ROOT) + "/";
    if (folder.compare(0, root.size(), root) == 0) return std::string(QUORIN_ENGINE_BUILD_DIR) + "/" + kEngineLibraryName;
#endif
    return beside;
}

struct EngineState {
    IEngine* engine = nullptr;
    bool failed = false;
    std::string path;
};

EngineState& State()
{
    static EngineState state;
    return state;
}

QtMessageHandler previousMessageHandler = nullptr;

// Passes every message on but the engine's notices of the software drawing
// the program chose.
void EngineMessageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && IsSoftwareDrawingNotice(message.toStdString())) return;
    if (previousMessageHandler != nullptr)
        previousMessageHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Before the engine starts in this process: its sandbox off as root (the
// engine would end the process otherwise), its drawing in software and its
// diagnostics quiet.
void PrepareEngineStart()
{
    const EngineStartPlan plan = PlanEngineStart(geteuid(), std::getenv(kDisableSandboxVariable),
                                                 std::getenv(kChromiumFlagsVariable), std::getenv(kQuickBackendVariable));
    for (const auto& [name, value] : plan.variables) setenv(name.c_str(), value.c_str(), 1);
    QLoggingCategory::setFilterRules(QString::fromStdString(plan.loggingRules));
    previousMessageHandler = qInstallMessageHandler(EngineMessageFilter);
    for (const std::string& warning : plan.warnings) Tax::Log(2, warning.c_str());
}

}  // namespace

bool SetLocalServicesAuthority(const std::string& caPem)
{
    if (State().engine || State().failed) return false;
    LocalAuthority() = caPem;
    return true;
}

IEngine* LoadEngineLibrary(const std::string& path, const EngineServices& services, std::string& error)
{
    // An absolute path only: a bare name would be looked for along the
    // loader's search path.
    if (path.empty() || path.front() != '/') {
        error = "the web engine library's path is not absolute: \"" + path + "\"";
        return nullptr;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = "the web engine library could not be loaded: " + std::string(reason ? reason : path);
        return nullptr;
    }
    auto factory = reinterpret_cast<EngineFactory>(dlsym(library, kEngineFactoryName));
    if (!factory) {
        dlclose(library);
        error = "the web engine library " + path + " has no " + kEngineFactoryName;
        return nullptr;
    }
    IEngine* engine = factory(&services);
    if (!engine) error = "the web engine library " + path + " made no engine";
    // The library stays loaded for the life of the process.
    return engine;
}

IEngine* Engine()
{
    EngineState& state = State();
    if (state.engine || state.failed) return state.engine;
    if (!QCoreApplication::instance()) return nullptr;
    PrepareEngineStart();
    // A program that links the library directly (a test) has the factory already.
    if (auto factory = reinterpret_cast<EngineFactory>(dlsym(RTLD_DEFAULT, kEngineFactoryName))) {
        state.engine = factory(&Services());
    } else {
        std::string error;
        state.path = EngineLibraryFile();
        state.engine = LoadEngineLibrary(state.path, Services(), error);
        if (!state.engine) {
            state.path.clear();
            Tax::Log(2, ("HtmlBrowser::Engine " + error + "; the program's pages cannot be shown").c_str());
        }
    }
    state.failed = state.engine == nullptr;
    // Its pages and profile go while the application lives, however it ends.
    if (state.engine) platform::ui::BeforeApplicationEnds([] { ShutDownBrowsers(); });
    return state.engine;
}

bool EngineLoaded()
{
    return State().engine != nullptr;
}

const std::string& EngineLibraryPath()
{
    return State().path;
}

}  // namespace HtmlBrowser
