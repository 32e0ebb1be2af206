// The yardstick for the program's start-up: a Qt program that shows one main
// window and nothing else. With --benchmark-first-paint it ends right after
// the window's first paint and prints "first-paint-ns=<CLOCK_MONOTONIC at
// the paint>", as the program does. Built a second time with
// WITH_WEB_ENGINE, it also loads the web engine's library the way the
// program does (a URL scheme registered before the application exists),
// which shows what that library alone costs a start. With --maximized the
// window fills the screen, as the program's main window does where no
// placement was saved.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifdef WITH_WEB_ENGINE
#include <QWebEngineUrlScheme>
#endif

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* watched) : window(watched) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (paintedAt == 0 && watched == window && event->type() == QEvent::Paint) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            paintedAt = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        }
        return false;
    }
    std::int64_t paintedAt = 0;

private:
    QWidget* window;
};

}  // namespace

int main(int argc, char* argv[])
{
#ifdef WITH_WEB_ENGINE
    QWebEngineUrlScheme scheme("yardstick");
    QWebEngineUrlScheme::registerScheme(scheme);
#endif
    QApplication app(argc, argv);
    bool firstPaintOnly = false;
    bool maximized = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark-first-paint") == 0) firstPaintOnly = true;
        if (std::strcmp(argv[i], "--maximized") == 0) maximized = true;
    }

    QMainWindow window;
    window.setWindowTitle("Start-up yardstick");
    window.menuBar()->addMenu("&File");
    window.setCentralWidget(new QLabel("One main window"));
    window.statusBar()->showMessage("Ready");
    window.resize(1024, 768);
    FirstPaint watcher(&window);
    if (firstPaintOnly) app.installEventFilter(&watcher);
    if (maximized)
        window.showMaximized();
    else
        window.show();
    const int code = app.exec();
    if (!firstPaintOnly) return code;
    if (watcher.paintedAt == 0) return 3;
    std::printf("first-paint-ns=%lld\n", static_cast<long long>(watcher.paintedAt));
    return code;
}
