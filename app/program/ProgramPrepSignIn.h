// The program's side of the online practice session's threads: a worker's
// sign-in is queued to the user-interface thread while the main window
// stands, and the service's demand for an update reaches the main window.
#pragma once

#include <functional>

#include "online/prep/PrepSignIn.h"

namespace platform::ui {
class Window;
}

class ProgramPrepDispatcher final : public IUiThreadDispatcher {
public:
    // Asked at each use: the main window (null before it exists and after it
    // went) and whether the program's start-up has ended.
    ProgramPrepDispatcher(std::function<platform::ui::Window*()> mainWindow, std::function<bool()> startupComplete);

    bool IsUiThread() const override;
    bool Post(std::function<void()> work) override;
    // Before start-up has ended the sign-in window answers the demand itself.
    void UpdateRequired() override;

private:
    std::function<platform::ui::Window*()> m_mainWindow;
    std::function<bool()> m_startupComplete;
};
