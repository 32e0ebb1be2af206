// The program started as root, as on a fresh machine: the web engine, which
// refuses to start its sandbox as root and ends the process then, starts
// without it, and the program shows its page. The probe runs without the
// tests' own sandbox variable, so the program's start code decides.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

// The probe with `environment`, offscreen unless `display` names a program
// that runs it under a display of its own (the probe then on xcb).
ProbeRun RunProbe(const std::string& environment, const std::string& display = "")
{
    ProbeRun run;
    const std::string platform = display.empty() ? "offscreen" : "xcb";
    const std::string command = "env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS -u QT_QUICK_BACKEND " +
                                environment + " QT_QPA_PLATFORM=" + platform + " " + display + " '" +
                                ENGINE_START_PROBE + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
        run.status = pclose(pipe);
    }
    return run;
}

TEST(EngineStart, AsRootThePageShowsWithoutTheSandboxAndTheEngineKeepsQuiet)
{
    if (geteuid() != 0) GTEST_SKIP() << "only a process of root meets the engine's refusal of its sandbox";
    const ProbeRun run = RunProbe("");
    ASSERT_TRUE(WIFEXITED(run.status)) << "the program died (signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0)
                                       << "):\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("loaded=1 title=Probe message= drawn="), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("log 2: HtmlBrowser::Engine the program runs as root: the web engine runs without its sandbox"),
              std::string::npos)
        << run.output;
    // None of the engine's own diagnostic lines ("[pid:tid:date/time:LEVEL:file(line)] …").
    const std::regex engineLine(R"(^\[\d+:\d+:\d+/\d+\.\d+:(VERBOSE\d*|INFO|WARNING|ERROR):)");
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, engineLine)) << line;
}

// Under a real X display, with no shared GL contexts made before the
// application, the page is drawn (in software) and the engine says nothing
// of the GL it was not given.
TEST(EngineStart, UnderXThePageIsDrawnWithoutGraphicsNotices)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const ProbeRun run = RunProbe("QTWEBENGINE_DISABLE_SANDBOX=1", "xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp'");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
    EXPECT_NE(run.output.find("loaded=1 title=Probe message= drawn="), std::string::npos) << run.output;
    // The page's blue block alone is 100 by 50 pixels.
    const std::size_t at = run.output.find("drawn=");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_GE(std::atol(run.output.c_str() + at + 6), 5000) << run.output;
    for (const char* notice : {"initialized from a plugin", "graphics backend", "OpenGL"})
        EXPECT_EQ(run.output.find(notice), std::string::npos) << notice << "\n" << run.output;
}

// An engine that cannot start (here: a renderer that cannot run) leaves the
// program running with a message where its page would be.
TEST(EngineStart, ARendererThatCannotStartLeavesTheProgramRunningWithAMessage)
{
    const ProbeRun run = RunProbe("QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS='--renderer-cmd-prefix=/bin/false'");
    ASSERT_TRUE(WIFEXITED(run.status)) << "the program died (signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0)
                                       << "):\n" << run.output;
    EXPECT_NE(run.output.find("loaded=0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("cannot be shown"), std::string::npos) << run.output;
}

}  // namespace
