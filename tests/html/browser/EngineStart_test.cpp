// The program started as root, as on a fresh machine: the web engine, which
// refuses to start its sandbox as root and ends the process then, starts
// without it, and the program shows its page. The probe runs without the
// tests' own sandbox variable, so the program's start code decides.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
    int status = -1;
    std::string output;
};

ProbeRun RunProbe(const std::string& environment)
{
    ProbeRun run;
    const std::string command = "env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS " + environment +
                                " QT_QPA_PLATFORM=offscreen '" + ENGINE_START_PROBE + "' 2>&1";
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
    EXPECT_NE(run.output.find("loaded=1 title=Probe message=\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("log 2: HtmlBrowser::Engine the program runs as root: the web engine runs without its sandbox"),
              std::string::npos)
        << run.output;
    // None of the engine's own diagnostic lines ("[pid:tid:date/time:LEVEL:file(line)] …").
    const std::regex engineLine(R"(^\[\d+:\d+:\d+/\d+\.\d+:(VERBOSE\d*|INFO|WARNING|ERROR):)");
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, engineLine)) << line;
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
