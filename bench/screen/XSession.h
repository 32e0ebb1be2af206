// An X server of the harness's own (Xvfb on a display number it picks,
// no TCP, its screen kept in a file of a private folder) and the programs
// started on it, each with a private HOME and its output read line by line.
// Ends only the processes it started.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OnScreen {

// A program started on the session's display.
class Started {
public:
    Started(pid_t pid, int output) : pid_(pid), output_(output) {}
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    pid_t Pid() const { return pid_; }
    // The next line of its output, waiting at most `timeoutMs`; nothing at
    // the time out or the end of its output.
    std::optional<std::string> ReadLine(int timeoutMs);
    // Waits for its end; its exit code, or -1 when it did not end by itself
    // within `timeoutMs` (it is then killed).
    int Wait(int timeoutMs);

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    bool ended_ = false;
};

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts Xvfb with one screen of `width` x `height` at 24 bits; the
    // HOME's storage chosen unless `storageChosen` is false (NewHome).
    bool Start(int width = 1280, int height = 1024, bool storageChosen = true);
    const std::string& Error() const { return error_; }
    const std::string& Display() const { return display_; }
    // The file Xvfb keeps screen 0 in.
    std::string ScreenFile() const { return folder_ + "/screens/Xvfb_screen0"; }
    // A private HOME for the programs (0700).
    const std::string& Home() const { return home_; }
    // A new HOME for the programs started after this: with the practice's
    // storage chosen, as a returning user's; without, a first start's.
    void NewHome(bool storageChosen);

    // Starts `argv` on the display with the session's HOME; its standard
    // output comes back through Started, its errors go to /dev/null.
    std::unique_ptr<Started> Run(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& extraEnvironment = {});

private:
    pid_t server_ = -1;
    std::string display_;
    std::string folder_;
    std::string home_;
    int homes_ = 0;
    std::string error_;
};

}  // namespace OnScreen
