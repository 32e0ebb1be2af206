// Helpers for tests of browsers: the application with the program's scheme,
// pages served from memory, a parent window that records the browser's
// messages, and waiting for the page.
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "html/browser/PageEnvironment.h"
#include "html/browser/PageSource.h"
#include "platform/ui/Window.h"

class CTaxBrowser;

namespace BrowserTest {

// The program's own pages' environment (module "QUORIN") for as long as it
// lives; the one before comes back after.
class ProgramPageEnvironment {
public:
    ProgramPageEnvironment() : saved_(Html::Environment())
    {
        Html::PageEnvironment environment;
        environment.moduleName = "QUORIN";
        Html::SetEnvironment(environment);
    }
    ~ProgramPageEnvironment() { Html::SetEnvironment(saved_); }
    ProgramPageEnvironment(const ProgramPageEnvironment&) = delete;
    ProgramPageEnvironment& operator=(const ProgramPageEnvironment&) = delete;

private:
    Html::PageEnvironment saved_;
};

// Registers the program's scheme, then makes the process's QApplication.
// Call it before anything else makes the application (SetUpTestSuite).
void EnsureBrowserApplication();

// Handles events until `done` answers true or the time runs out; true when done.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000);

// LoadHTML, then waits until that page's document has loaded (a late
// completion of the page before is not taken for it); false on time-out.
bool LoadPage(CTaxBrowser& browser, const std::string& html, int timeoutMs = 20000);

// Runs script in the browser's top document and waits for its result.
QVariant RunScript(CTaxBrowser& browser, const QString& script, int timeoutMs = 20000);

// A click with the mouse, as the user's, on the middle of the page's first
// element of that name, scrolled into view; false when the page has none.
bool ClickElementByName(CTaxBrowser& browser, const std::string& name);

// The first regular file under the folders (searched to any depth) whose
// bytes hold `secret`; empty when none. `read` counts the files read, so a
// test can tell an empty search from a clean one.
std::string FileHolding(const std::set<std::filesystem::path>& folders, const std::string& secret, int& read);

// Pages served from memory by name while the object lives; other names go
// to the source that was installed before.
class MemoryPages : public HtmlBrowser::PageSource {
public:
    MemoryPages();
    ~MemoryPages() override;
    MemoryPages(const MemoryPages&) = delete;
    MemoryPages& operator=(const MemoryPages&) = delete;

    void Add(const std::string& name, const std::string& html);
    std::optional<HtmlBrowser::PageReply> Serve(const HtmlBrowser::PageRequest& request) override;
    // Names asked for, in order.
    std::vector<std::string> requests;

private:
    std::map<std::string, std::string> pages_;
    HtmlBrowser::PageSource* previous_;
};

// A parent window that records every message a browser sends or posts it.
class MessageRecorder : public QWidget, public platform::ui::Window {
public:
    struct Message {
        unsigned int number = 0;
        std::string first;   // button name, URL of 0x840 or of the repeated navigation
        std::string second;  // button script
        platform::ui::LPARAM lParam = 0;
    };

    MessageRecorder();

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override;

    std::vector<Message> Received(unsigned int number) const;
    std::size_t Count(unsigned int number) const { return Received(number).size(); }

    std::vector<Message> messages;
    // The answer to 0x840 (1 cancels).
    platform::ui::LRESULT beforeNavigateAnswer = 0;
    // Where 0x853 repeats its navigation; null: nowhere.
    CTaxBrowser* repeatIn = nullptr;
};

}  // namespace BrowserTest
