// The yardstick for Continue: a bare web view that loads a question page of
// the same weight as the program's (the same style sheets and scripts: the
// system's jQuery, AngularJS and Bootstrap, the interview's own scripts and
// style sheets from the source tree, a heading and eight boxes) from a
// scheme handler of its own, and goes to the other of two such pages when
// its Continue button is clicked. It writes the program's page-shown mark
// (app/core/BenchmarkMarkLine.h) for each page, so the harness drives and
// watches both the same way. With --benchmark-first-paint it ends at its
// first paint and prints "first-paint-ns=<CLOCK_MONOTONIC>", as the program
// does.

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QStringList>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "app/core/BenchmarkMarkLine.h"

namespace {

std::int64_t NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The files a page asks for: the system's libraries as the program reads
// them, the interview's own from the source tree.
const std::map<QString, std::pair<QString, QByteArray>>& Files()
{
    static const std::map<QString, std::pair<QString, QByteArray>> files = {
        {"/jquery.js", {"/usr/share/javascript/jquery/jquery.min.js", "text/javascript"}},
        {"/angular.js", {"/usr/share/javascript/angular.js/angular.min.js", "text/javascript"}},
        {"/bootstrap.js", {"/usr/share/javascript/bootstrap/js/bootstrap.min.js", "text/javascript"}},
        {"/bootstrap.css", {"/usr/share/javascript/bootstrap/css/bootstrap.min.css", "text/css"}},
        {"/quorin.css", {INTERVIEW_PAGE_DIR "/quorin.css", "text/css"}},
        {"/prevent-responsiveness.css", {INTERVIEW_PAGE_DIR "/prevent-responsiveness.css", "text/css"}},
        {"/bookmarks.js", {INTERVIEW_PAGE_DIR "/bookmarks.js", "text/javascript"}},
        {"/responsive-utils.js", {INTERVIEW_PAGE_DIR "/responsive-utils.js", "text/javascript"}},
        {"/directives.js", {INTERVIEW_PAGE_DIR "/directives.js", "text/javascript"}},
    };
    return files;
}

QByteArray QuestionPage(int number)
{
    QByteArray page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Question</title>"
        "<link rel=\"stylesheet\" href=\"bootstrap.css\"><link rel=\"stylesheet\" href=\"quorin.css\">"
        "<link rel=\"stylesheet\" href=\"prevent-responsiveness.css\"></head><body>"
        "<script src=\"bookmarks.js\"></script><div class=\"container\"><div id=\"question-content\">"
        "<qr-title>";
    page += number == 1 ? "Wages and withholding from your employer" : "Interest you received this year";
    page += "</qr-title><p>Enter the amounts as they appear on the form.</p>";
    for (int box = 1; box <= 8; ++box)
        page += "<div class=\"row\"><label class=\"col-xs-6\">Box " + QByteArray::number(box) +
                "</label><input class=\"col-xs-4\" id=\"box" + QByteArray::number(box) + "\"></div>";
    page += "</div><hr><button id=\"CONTINUE\" class=\"btn btn-success\" onclick=\"location.href='page" +
            QByteArray::number(3 - number) + ".html'\">Continue</button></div>"
            "<script src=\"jquery.js\"></script><script src=\"angular.js\"></script>"
            "<script src=\"responsive-utils.js\"></script><script src=\"bootstrap.js\"></script>"
            "<script src=\"directives.js\"></script></body></html>";
    return page;
}

class PageScheme : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString path = job->requestUrl().path();
        QByteArray body;
        QByteArray type = "text/html";
        if (path == "/page1.html" || path == "/page2.html") {
            body = QuestionPage(path == "/page1.html" ? 1 : 2);
        } else {
            const auto found = Files().find(path);
            if (found == Files().end()) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            QFile file(found->second.first);
            if (file.open(QIODevice::ReadOnly)) body = file.readAll();
            type = found->second.second;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        job->reply(type, buffer);
    }
};

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* watched) : window(watched) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (paintedAt == 0 && watched == window && event->type() == QEvent::Paint) {
            paintedAt = NowNs();
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        }
        return false;
    }
    std::int64_t paintedAt = 0;

private:
    QWidget* window;
};

constexpr const char* kHeadingScript =
    "(function(){var h=document.querySelector('#question-content qr-title');var c=document.getElementById('CONTINUE');"
    "if(!h||!c)return '';var z=window.devicePixelRatio||1;"
    "function r(e){var b=e.getBoundingClientRect();return [b.left*z,b.top*z,b.width*z,b.height*z].map(Math.round).join(',');}"
    "return r(h)+'|'+r(c)+'|'+document.title;})()";

}  // namespace

int main(int argc, char* argv[])
{
    QWebEngineUrlScheme scheme("page");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);
    bool firstPaintOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--benchmark-first-paint") == 0) firstPaintOnly = true;

    QMainWindow window;
    window.setWindowTitle("Bare web view");
    PageScheme handler;
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("page", &handler);
    auto* view = new QWebEngineView(&window);
    window.setCentralWidget(view);
    window.resize(1024, 768);
    FirstPaint watcher(&window);
    if (firstPaintOnly) app.installEventFilter(&watcher);
    int shown = 0;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [view, &shown](bool ok) {
        if (!ok) return;
        const int number = ++shown;
        view->page()->runJavaScript(kHeadingScript, [view, number](const QVariant& answer) {
            const QStringList parts = answer.toString().split('|');
            Marks::Mark mark;
            mark.kind = Marks::Mark::Kind::PageShown;
            mark.ns = NowNs();
            mark.question = "bare-page-" + std::to_string(number);
            Marks::ScreenRect button;
            if (parts.size() < 2 || !Marks::ParseScreenRect(parts[0].toStdString(), mark.heading) ||
                !Marks::ParseScreenRect(parts[1].toStdString(), button))
                return;
            const QPoint origin = view->mapToGlobal(QPoint(0, 0));
            mark.heading.x += origin.x();
            mark.heading.y += origin.y();
            button.x += origin.x();
            button.y += origin.y();
            mark.continueButton = button;
            const std::string line = Marks::FormatMarkLine(mark) + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        });
    });
    view->load(QUrl("page://bare/page1.html"));
    window.show();
    const int code = app.exec();
    if (!firstPaintOnly) return code;
    if (watcher.paintedAt == 0) return 3;
    std::printf("first-paint-ns=%lld\n", static_cast<long long>(watcher.paintedAt));
    return code;
}
