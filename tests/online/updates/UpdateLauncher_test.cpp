/*
 * Runs the build's update program from a temporary folder and learns what reached its command line
 * from the file it writes. SetUp has to copy the program and export the record path before a
 * launch, because a child process takes its environment from the parent when it starts. A test
 * then hands over the folder with a trailing slash and waits in Record for the child's output, or
 * checks that a launch without the program is refused.
 */
#include "online/updates/UpdateLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The update program of the build, staged in a program folder of its own; it
// writes its arguments and its message to the record file.
class UpdateLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        program = TestSupport::MakeTempDir("program");
        fs::copy_file(QUORIN_UPDATER, program / Updates::kUpdateProgramName);
        record = program / "record.txt";
        ::setenv("QUORIN_UPDATER_RECORD", record.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QUORIN_UPDATER_RECORD"); }
    // The record once the update program has written it (at most 20 s).
    std::string Record() const
    {
        // Text counts only when "message=" stands at the start of a line and the last character is
        // a newline, so a record cut off in mid-line is read again.
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(record);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("\nmessage=") != std::string::npos && text.str().back() == '\n') return text.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    fs::path program;
    fs::path record;
};

TEST_F(UpdateLauncherTest, TheCommandLineArrivesWholeAsOneArgument)
{
    const std::string arguments = "/DOUPDATE |https://dl.quorin.test/a;$(touch x)`id`|1|Fed 1040,CA 1040,|/PREP ";
    ASSERT_TRUE(Updates::StartUpdateProgram(program.string() + "/", arguments));
    const std::string text = Record();
    EXPECT_NE(text.find("argc=1\nargv[1]=" + arguments + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("These updates would be installed:\n  Federal 1040\n  California 1040\n"), std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(program / "x")) << "no shell read the site text";
}

TEST_F(UpdateLauncherTest, NoArgumentsAndNoProgram)
{
    ASSERT_TRUE(Updates::StartUpdateProgram(program.string() + "/", ""));
    EXPECT_NE(Record().find("argc=1\nargv[1]= /PREP \n"), std::string::npos);

    // Created after the good launch, so the line looked for below can come only from the failed
    // one.
    TestSupport::LogCapture log;
    fs::remove(program / Updates::kUpdateProgramName);
    EXPECT_FALSE(Updates::StartUpdateProgram(program.string() + "/", "/DOUPDATE ||1|Fed 1040,|/PREP "));
    EXPECT_TRUE(log.Contains(2, "Updates::StartUpdateProgram no update program")) << log.Dump();
}

}  // namespace
