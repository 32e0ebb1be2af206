/*
 * Drives a real browser widget from tests by pumping Qt's event loop in place of the blocking
 * waits a test would otherwise need. The application must be set up first; after that, loading,
 * scripting and clicking all turn asynchronous answers into plain return values through one
 * polling loop. Page requests are answered from an in-memory map that falls back to the previously
 * installed source, and a recording window keeps the messages it handles for later checks. A
 * separate disk search reports whether given bytes ended up in a file.
 */
#include "tests/html/browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/constants/WindowMessages.h"
#include "html/browser/BrowserMessage.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"
#include "tests/support/QtApp.h"

namespace BrowserTest {

void EnsureBrowserApplication()
{
    // Engine preparation has to precede the application object, so an existing application is only
    // checked. Both failures are non-fatal, and control still reaches the last call.
    if (!QApplication::instance()) {
        // The engine's sandbox cannot run as root or in containers; tests
        // show only their own pages.
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        // The final 0 keeps a value already set in the environment, so a developer can override
        // these flags from outside.
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-logging", 0);
        if (!HtmlBrowser::PrepareWebEngine()) ADD_FAILURE() << "The web engine could not be prepared";
    } else if (!HtmlBrowser::PageBrowserWanted()) {
        ADD_FAILURE() << "The application was made before the web engine was prepared: call "
                         "EnsureBrowserApplication before anything else makes it";
    }
    TestSupport::EnsureQtApplication();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. Each pass handles events for about 20 ms at most, but a slow handler can
    // overrun the limit.
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool LoadPage(CTaxBrowser& browser, const std::string& html, int timeoutMs)
{
    const QString name = QString::fromStdString(browser.PageFileName());
    bool loaded = false;
    // Connected before the load starts, so a completion signalled during LoadHTML is not missed.
    // Only the URL's path is compared, so a query or fragment makes no difference.
    const auto connection = QObject::connect(&browser, &CTaxBrowser::documentCompleted, [&](const QString& url) {
        if (QUrl(url).path() == "/" + name) loaded = true;
    });
    browser.LoadHTML(html);
    const bool done = WaitFor([&] { return loaded; }, timeoutMs);
    // The lambda refers to locals of this call; left connected after a time-out, a later signal
    // would write to a dead stack frame.
    QObject::disconnect(connection);
    return done;
}

QVariant RunScript(CTaxBrowser& browser, const QString& script, int timeoutMs)
{
    // Shared with the callback, so an answer arriving after the time-out still writes to live
    // memory. On time-out the caller gets an invalid QVariant along with the test failure.
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    browser.ExecScript(script.toStdString(), [state](const QVariant& result) {
        state->first = true;
        state->second = result;
    });
    if (!WaitFor([&] { return state->first; }, timeoutMs)) ADD_FAILURE() << "No answer to " << script.toStdString();
    return state->second;
}

bool ClickElementByName(CTaxBrowser& browser, const std::string& name)
{
    // The script scrolls first because the rectangle is relative to the viewport. An element at
    // left 10, top 20, sized 80 by 30, yields "50,35".
    const std::string at =
        RunScript(browser, QString::fromStdString("(function(){var b=document.getElementsByName('" + name +
                                                  "')[0];if(!b)return '';b.scrollIntoView();"
                                                  "var r=b.getBoundingClientRect();"
                                                  "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()"))
            .toString()
            .toStdString();
    // The engine's widget that takes the page's mouse.
    QWidget* input = nullptr;
    for (QWidget* child : browser.findChildren<QWidget*>())
        if (child->focusProxy() != nullptr) input = child->focusProxy();
    // A missing element or an unanswered script gives an empty string, hence no comma and a false
    // result.
    const std::size_t comma = at.find(',');
    if (input == nullptr || comma == std::string::npos) return false;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1))));
    return true;
}

// previous_ is declared last, so the page map and request list already exist when this object
// becomes the source. Nested instances must end in reverse order for the right source to return.
MemoryPages::MemoryPages() : previous_(HtmlBrowser::SetPageSource(this)) {}

MemoryPages::~MemoryPages()
{
    HtmlBrowser::SetPageSource(previous_);
}

void MemoryPages::Add(const std::string& name, const std::string& html)
{
    pages_[name] = html;
}

std::optional<HtmlBrowser::PageReply> MemoryPages::Serve(const HtmlBrowser::PageRequest& request)
{
    // Logged before the lookup, so names passed on to another source are listed too.
    requests.push_back(request.path);
    const auto found = pages_.find(request.path);
    if (found != pages_.end()) return HtmlBrowser::PageReply{found->second, HtmlBrowser::MimeTypeForName(request.path)};
    if (previous_) return previous_->Serve(request);
    static HtmlBrowser::TempFolderPageSource temporaryFolder;
    return temporaryFolder.Serve(request);
}

MessageRecorder::MessageRecorder() : platform::ui::Window(this)
{
    resize(640, 480);
}

platform::ui::LRESULT MessageRecorder::WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                                  platform::ui::LPARAM lParam)
{
    // Text is copied out of the pointers in the parameters, so a record stays readable after the
    // call. Unhandled messages return from the default branch and are never recorded.
    Message record;
    record.number = message;
    record.lParam = lParam;
    platform::ui::LRESULT answer = 0;
    switch (message) {
    case WindowMessage::PageButton:
        record.first = *reinterpret_cast<const std::string*>(wParam);
        record.second = *reinterpret_cast<const std::string*>(lParam);
        break;
    case WindowMessage::BeforeNavigate:
        record.first = *reinterpret_cast<const std::string*>(wParam);
        answer = beforeNavigateAnswer;
        break;
    case WindowMessage::PostFormDone: {
        const auto pending = TakePendingNavigation(wParam);
        record.first = pending->url;
        // The record is appended only after this call, so messages arriving during it come earlier
        // in the list.
        if (repeatIn) repeatIn->Navigate2(pending->url, pending->flags, pending->targetFrame, {}, pending->headers);
        break;
    }
    case WindowMessage::PageLoaded:
        break;
    case platform::ui::WM_COMMAND:
        record.first = std::to_string(wParam);
        break;
    default:
        return platform::ui::Window::WindowProc(message, wParam, lParam);
    }
    messages.push_back(record);
    return answer;
}

std::vector<MessageRecorder::Message> MessageRecorder::Received(unsigned int number) const
{
    std::vector<Message> found;
    for (const auto& message : messages)
        if (message.number == number) found.push_back(message);
    return found;
}

std::string FileHolding(const std::set<std::filesystem::path>& folders, const std::string& secret, int& read)
{
    namespace fs = std::filesystem;
    for (const fs::path& folder : folders) {
        std::error_code error;
        // An error, such as a missing folder, ends the search of that folder only; the next one is
        // still tried.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            ++read;
            std::ifstream in(it->path(), std::ios::binary);
            // Read whole and in binary, so a match may span line breaks or sit among zero bytes.
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.find(secret) != std::string::npos) return it->path().string();
        }
    }
    return "";
}

}  // namespace BrowserTest
