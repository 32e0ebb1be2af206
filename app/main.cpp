// The program: the Qt application, the prompt handler, then the application
// object's start-up, message loop and shutdown.
//
// --version prints "Quorin 2016 <version>" and ends.
//
// --benchmark-first-paint ends the run right after the main frame has painted
// for the first time and prints one line for the start-up benchmark and
// tests: "first-paint-ns=<CLOCK_MONOTONIC at the paint> fsyncs=<flushes to
// disk before it> gl-drivers=<GL driver libraries loaded by then>
// internet-library=<1 when libcurl was loaded by then, else 0>". It
// answers 3 when start-up ended without a paint. A failed start-up answers
// non-zero either way.
//
// --benchmark-marks writes the benchmarks' marks (app/program/BenchmarkMarks.h).
//
// --local-services-ca FILE starts the program against the local services
// (scripts/run --local-services): the certificate authority in FILE, made
// for that run, is trusted in place of the system's for this run only
// (app/core/LocalServicesTrust.h). A file that is no authority ends the run
// with 2.

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <link.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppStartupSteps.h"
#include "app/core/AppViews.h"
#include "app/program/BenchmarkMarks.h"
#include "app/core/CTaxApp.h"
#include "app/core/LocalServicesTrust.h"
#include "app/program/ProgramClasses.h"
#include "html/browser/BrowserScheme.h"
#include "platform/core/DiskSync.h"
#include "html/browser/CTaxBrowser.h"
#include "platform/qt/QtPromptHandler.h"
#include "platform/ui/ApplicationEnd.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/SessionBusAhead.h"

namespace {

constexpr const char* kFirstPaintSwitch = "--benchmark-first-paint";

// The libraries loaded by now whose file names `matches` accepts.
template <typename Matches>
int LoadedLibraryCount(Matches matches)
{
    struct Search {
        Matches& matches;
        int count = 0;
    } search{matches};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* found = static_cast<Search*>(data);
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (found->matches(name.substr(name.find_last_of('/') + 1))) ++found->count;
            return 0;
        },
        &search);
    return search.count;
}

// The GL driver's libraries (Mesa's dispatch, its drivers and the compiler
// they load), by the names the loader gives them.
int GraphicsDriverCount()
{
    return LoadedLibraryCount([](std::string_view file) {
        return file.starts_with("libGLX_mesa") || file.starts_with("libEGL_mesa") || file.starts_with("libLLVM") ||
               file.starts_with("libgallium") || file.find("_dri.so") != std::string_view::npos;
    });
}

// The internet library, which only the online services need.
int InternetLibraryCount()
{
    return LoadedLibraryCount([](std::string_view file) { return file.starts_with("libcurl"); });
}

// The cryptography library, which the first password or package checksum
// needs.
int CryptoLibraryCount()
{
    return LoadedLibraryCount([](std::string_view file) { return file.starts_with("libcrypto.so"); });
}

// Quits the message loop once the main frame has painted.
class FirstPaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!done && event->type() == QEvent::Paint) {
            auto* frame = static_cast<QWidget*>(theApp.GetMainWnd());
            if (frame && watched == frame) {
                done = true;
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                paintedAt = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
                syncsBefore = platform::DiskSyncCount();
                graphicsDrivers = GraphicsDriverCount();
                internetLibraries = InternetLibraryCount();
                cryptoLibraries = CryptoLibraryCount();
                platform::ui::Application::PostQuitMessage(0);
            }
        }
        return false;
    }
    bool Painted() const { return done; }
    void Report() const
    {
        std::printf("first-paint-ns=%lld fsyncs=%llu gl-drivers=%d internet-library=%d crypto-library=%d\n",
                    static_cast<long long>(paintedAt), static_cast<unsigned long long>(syncsBefore), graphicsDrivers,
                    internetLibraries, cryptoLibraries);
        std::fflush(stdout);
    }

private:
    bool done = false;
    std::int64_t paintedAt = 0;
    std::uint64_t syncsBefore = 0;
    int graphicsDrivers = 0;
    int internetLibraries = 0;
    int cryptoLibraries = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    // --version answers without starting anything (no window, no settings).
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--version") {
            std::printf("Quorin 2016 %s\n", QUORIN_VERSION);
            return 0;
        }
    std::vector<std::string> given(argv + 1, argv + argc);
    std::string trustError;
    const std::string localAuthority = LocalServicesTrust::TakeSwitch(given, trustError);
    if (!trustError.empty() || (!localAuthority.empty() && !LocalServicesTrust::Trust(localAuthority, trustError))) {
        std::fprintf(stderr, "quorin: %s\n", trustError.c_str());
        return 2;
    }
    // The pages show in the web engine's browser, which is loaded with the
    // first browser: nothing of it, nor of GL, before the first paint.
    HtmlBrowser::PrepareWebEngine();
    // The federal module loads and reads its catalogue meanwhile.
    theApp.ReadModulesAhead();
    // The menus too, and the font configuration.
    AppViews::ReadMenuResourcesAhead();
    AppStartupSteps::ReadFontConfigurationAhead();
    QApplication qt(argc, argv);
    // The font database lists the fonts meanwhile, once the application can.
    const AppStartupSteps::FontDatabaseAhead fontDatabaseAhead;
    // And the desktop's message bus, which the first window's accessibility
    // bridge waits for.
    const platform::ui::SessionBusAhead sessionBusAhead;
    // Before the first window: its bars' arrows are drawn, not read.
    platform::ui::InstallProgramStyle();

    std::vector<std::string> arguments;
    bool firstPaintOnly = false;
    for (const std::string& argument : given) {
        if (argument == kFirstPaintSwitch)
            firstPaintOnly = true;
        else
            arguments.push_back(argument);
    }
    const auto marks = BenchmarkMarks::InstallIfAsked(arguments);
    // A timed run never waits for a user: its prompts get the batch answers.
    if (!firstPaintOnly) platform::InstallQtPromptHandler();
    theApp.ParseCommandLine(arguments);
    ProgramClasses::Install(theApp);

    // The first page or HTML dialog finds the engine started and a page made
    // ahead; a program nobody has touched yet does without the engine.
    if (!firstPaintOnly) theApp.RunAfterFirstInput([] { CTaxBrowser::WarmUpPage(); });

    FirstPaintWatcher watcher;
    if (firstPaintOnly) qt.installEventFilter(&watcher);
    const int code = theApp.Execute();
    qt.removeEventFilter(&watcher);
    // The engine's pages and profile go before the application, whose end
    // stops the engine (the engine added that step when it started).
    platform::ui::RunApplicationEndSteps();
    theApp.ReleaseWindows();
    // A failed start-up answers its own code, also in a timed run.
    if (code != 0) return code;
    // A benchmark run that never painted did not measure start-up.
    if (firstPaintOnly && !watcher.Painted()) return 3;
    if (firstPaintOnly) watcher.Report();
    return code;
}
