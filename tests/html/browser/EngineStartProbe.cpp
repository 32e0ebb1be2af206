// Shows one page the way the program starts the web engine (the library
// loaded on first use, nothing set up for tests) and prints what happened:
// "loaded=<0|1> title=<title> message=<the browser's message> drawn=<pixels
// of the shown page that are not white>", and each
// line of the program's log as "log <level>: <text>". Answers 0 when the
// page was shown.
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "foundation/log/ILogger.h"
#include "html/browser/BrowserScheme.h"
#include "html/browser/CTaxBrowser.h"

namespace {

class PrintingLogger : public Tax::ILogger<int> {
public:
    void Log(int level, const char* text, const char*, int) override
    {
        std::printf("log %d: %s\n", level, text);
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    PrintingLogger logger;
    Tax::SetDesktopLogger(&logger);
    HtmlBrowser::PrepareWebEngine();
    QApplication application(argc, argv);
    bool loaded = false;
    {
        QWidget parent;
        auto* browser = new CTaxBrowser();
        browser->Create(&parent, 371, QRect(0, 0, 400, 300));
        parent.show();
        QEventLoop loop;
        QObject::connect(browser, &CTaxBrowser::documentCompleted, &loop, [&] {
            loaded = browser->Title() == QStringLiteral("Probe");
            if (loaded) loop.quit();
        });
        // A browser that shows why it has no page has answered too.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (!browser->EngineMessage().isEmpty()) loop.quit();
        });
        watch.start(100);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        browser->LoadHTML("<!DOCTYPE html><title>Probe</title><p>shown</p>"
                          "<div style='width:100px;height:50px;background:#0000ff'></div>");
        loop.exec();
        watch.stop();
        // A loaded page is drawn once the engine's renderer has painted a
        // frame: the probe waits for that (the page's blue block alone is
        // 100 by 50 pixels), the bound only a guard against a frame that
        // never comes.
        const auto drawnPixels = [&parent] {
            const QImage shown = parent.grab().toImage();
            long pixels = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != qRgb(255, 255, 255)) ++pixels;
            return pixels;
        };
        long drawn = drawnPixels();
        if (loaded && drawn < 5000) {
            QTimer frames;
            QObject::connect(&frames, &QTimer::timeout, &loop, [&] {
                drawn = drawnPixels();
                if (drawn >= 5000) loop.quit();
            });
            frames.start(20);
            QTimer::singleShot(30000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        std::printf("loaded=%d title=%s message=%s drawn=%ld\n", loaded ? 1 : 0, browser->Title().toStdString().c_str(),
                    browser->EngineMessage().toStdString().c_str(), drawn);
        std::fflush(stdout);
        delete browser;
    }
    HtmlBrowser::ShutDownBrowsers();
    Tax::SetDesktopLogger(nullptr);
    return loaded ? 0 : 1;
}
