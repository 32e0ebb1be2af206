// Shared set-up of the session tests: a private client data folder, the
// preparer storage switched on, data-access lines caught in files of the
// test's own logger, and a pause between attempts that only counts.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/log/ComprehensiveLogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/Prompt.h"
#include "store/sessions/DataAccessInfo.h"
#include "store/sessions/DataAccessLog.h"
#include "store/sessions/DataFileSession.h"
#include "store/sessions/MiscDataManager.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace SessionTest {

// Runs an action when a message box containing a text is shown, then lets
// the PromptScript beneath it answer. Installed over the script for its
// lifetime.
class PromptCallback : public platform::IPromptHandler {
public:
    PromptCallback(std::string textPart, std::function<void()> action)
        : textPart_(std::move(textPart)), action_(std::move(action)), below_(platform::SetPromptHandler(this))
    {
    }
    ~PromptCallback() override { platform::SetPromptHandler(below_); }
    PromptCallback(const PromptCallback&) = delete;
    PromptCallback& operator=(const PromptCallback&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
    {
        if (text.find(textPart_) != std::string::npos && action_) action_();
        return below_->MessageBox(text, caption, style);
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        return below_->ChooseFiles(request);
    }
    std::string ChooseFolder(const std::string& initialFolder, const std::string& title) override
    {
        return below_->ChooseFolder(initialFolder, title);
    }
    bool ShellOpen(const std::string& target, const std::string& parameters) override
    {
        return below_->ShellOpen(target, parameters);
    }

private:
    std::string textPart_;
    std::function<void()> action_;
    platform::IPromptHandler* below_;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lines of a data-access log file (written with CR LF).
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::vector<std::string> SplitTabs(const std::string& line)
{
    return StrSplit(line, '\t');
}

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestSupport::MakeTempDir("sessions");
        Tax::AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        Tax::AppServices().WriteProfileString("MASTERFORM", "PREPDATAPATH", dir.string() + "/");
        logger.RegisterLogger(3, Tax::ComprehensiveLogger::RouteFileOnly, Tax::DataAccessLog::ChannelKey(1),
                              LogPath(1).string(), Tax::FormatArgumentList);
        logger.RegisterLogger(4, Tax::ComprehensiveLogger::RouteFileOnly, Tax::DataAccessLog::ChannelKey(2),
                              LogPath(2).string(), Tax::FormatArgumentList);
        logger.RegisterLogger(5, Tax::ComprehensiveLogger::RouteFileOnly, Tax::DataAccessLog::ChannelKey(3),
                              LogPath(3).string(), Tax::FormatArgumentList);
        previousLogger = Tax::DataAccessLog::SetLogger(&logger);
        previousWait = Tax::DataFileSession::SetWaitFunction([this](std::chrono::milliseconds pause) {
            EXPECT_EQ(500, pause.count());
            ++waits;
            std::function<void()> hook;
            {
                std::lock_guard lock(hookMutex);
                hook = onWait;
            }
            if (hook) hook();
        });
        masterPath = (dir / "pr16master.dat").string();
        backupPath = (dir / "pr16master.bak").string();
    }

    void TearDown() override
    {
        Tax::DataFileSession::SetWaitFunction(previousWait);
        Tax::DataAccessLog::SetLogger(previousLogger);
        logger.Shutdown();
        Tax::AppServices().WriteProfileInt("SETTINGS", "PREPINITIALIZED", 0);
    }

    std::filesystem::path LogPath(int channel) const
    {
        return dir / ("channel" + std::to_string(channel) + ".log");
    }

    // Every line written so far to a channel's log; ends the logger.
    std::vector<std::string> LogLines(int channel = 1)
    {
        logger.Shutdown();
        return SplitLines(ReadFile(LogPath(channel)));
    }

    // The reasons (last field) of a channel's lines; ends the logger.
    std::vector<std::string> Reasons(int channel = 1)
    {
        std::vector<std::string> reasons;
        for (const std::string& line : LogLines(channel)) reasons.push_back(SplitTabs(line).back());
        return reasons;
    }

    // A session on the master-data channel, as a store would set it up.
    static void Describe(Tax::DataFileSession& session, const char* caller, int mode)
    {
        session.accessInfo = Tax::DataAccessInfo(caller);
        session.accessInfo.setLogChannel(Tax::DataLogChannel::MasterData);
        session.accessInfo.setAccessMode(mode);
    }

    // A readable data file holding WHO = who.
    static void WriteStore(const std::string& path, const std::string& who)
    {
        Tax::MiscDataManager manager;
        ASSERT_EQ(1, manager.Create(path));
        ASSERT_EQ(1, manager.SetData("WHO", who.c_str()));
        ASSERT_EQ(1, manager.Save());
        manager.Close(true);
    }

    static std::string StoredWho(Tax::DataFileSession& session)
    {
        Tax::xstring who;
        if (Tax::MiscDataManager* manager = session.GetManager()) manager->GetString("WHO", who);
        return who;
    }

    void SetWaitHook(std::function<void()> hook)
    {
        std::lock_guard lock(hookMutex);
        onWait = std::move(hook);
    }

    std::filesystem::path dir;
    std::string masterPath;
    std::string backupPath;
    Tax::ComprehensiveLogger logger;
    std::atomic<int> waits{0};

private:
    Tax::ComprehensiveLogger* previousLogger = nullptr;
    Tax::DataFileSession::WaitFunction previousWait;
    std::mutex hookMutex;
    std::function<void()> onWait;
};

}  // namespace SessionTest
