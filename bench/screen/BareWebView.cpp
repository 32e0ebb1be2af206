// The yardstick for Continue and for a typed figure: a bare web view that
// loads a question page of
// the same weight as the program's (the same style sheets and scripts: the
// system's jQuery, AngularJS and Bootstrap, the interview's own scripts and
// style sheets from the source tree, a heading and eight boxes) from a
// scheme handler of its own, and goes to the other of two such pages when
// its Continue button is clicked; a figure beside the boxes shows box 1 as
// it changes (the page's own script, on the box's change). It writes the
// program's page-shown mark (app/core/BenchmarkMarkLine.h) for each page and
// its refund-drawn mark for each new figure, so the harness drives and
// watches both the same way; and, as the program does with its marks, the
// user-interface thread's processor time after each input (InputWorkMeter),
// the floor of the program's work per key.

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMainWindow>
#include <QStringList>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "app/core/BenchmarkMarkLine.h"
#include "app/core/InputWorkMeter.h"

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
        "<p id=\"figure-row\">Federal figure: <b id=\"figure\">$0</b></p><qr-title>";
    page += number == 1 ? "Wages and withholding from your employer" : "Interest you received this year";
    page += "</qr-title><p>Enter the amounts as they appear on the form.</p>";
    for (int box = 1; box <= 8; ++box)
        page += "<div class=\"row\"><label class=\"col-xs-6\">Box " + QByteArray::number(box) +
                "</label><input class=\"col-xs-4\" id=\"box" + QByteArray::number(box) + "\"" +
                (box == 1 ? " autofocus onchange=\"showFigure(this.value)\"" : "") + "></div>";
    page += "</div><hr><button id=\"CONTINUE\" class=\"btn btn-success\" onclick=\"location.href='page" +
            QByteArray::number(3 - number) + ".html'\">Continue</button></div>"
            "<script src=\"jquery.js\"></script><script src=\"angular.js\"></script>"
            "<script src=\"responsive-utils.js\"></script><script src=\"bootstrap.js\"></script>"
            "<script src=\"directives.js\"></script><script>function showFigure(v){"
            "var f=document.getElementById('figure');f.textContent='$'+v;"
            "requestAnimationFrame(function(){var b=f.getBoundingClientRect();var z=window.devicePixelRatio||1;"
            "console.log('figure '+f.textContent+'|'+[b.left*z,b.top*z,b.width*z,b.height*z].map(Math.round).join(','));});}"
            "</script></body></html>";
    return page;
}

void WriteMark(const Marks::Mark& mark)
{
    const std::string line = Marks::FormatMarkLine(mark) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The page tells each new figure and its place on the console.
class FigurePage : public QWebEnginePage {
public:
    FigurePage(QWebEngineProfile* profile, QWidget* view) : QWebEnginePage(profile, view), view_(view) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override
    {
        if (!message.startsWith("figure ")) return;
        const QStringList parts = message.mid(7).split('|');
        Marks::Mark mark;
        mark.kind = Marks::Mark::Kind::RefundDrawn;
        mark.ns = NowNs();
        mark.value = parts.value(0).toStdString();
        Marks::ScreenRect box;
        if (parts.size() != 2 || !Marks::ParseScreenRect(parts[1].toStdString(), box)) return;
        const QPoint origin = view_->mapToGlobal(QPoint(0, 0));
        box.x += origin.x();
        box.y += origin.y();
        mark.box = box;
        WriteMark(mark);
    }

private:
    QWidget* view_;
};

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
    InputWorkMeter inputWork;
    app.installEventFilter(&inputWork);

    QMainWindow window;
    window.setWindowTitle("Bare web view");
    PageScheme handler;
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("page", &handler);
    auto* view = new QWebEngineView(&window);
    view->setPage(new FigurePage(QWebEngineProfile::defaultProfile(), view));
    window.setCentralWidget(view);
    window.resize(1024, 768);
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
            WriteMark(mark);
        });
    });
    view->load(QUrl("page://bare/page1.html"));
    window.show();
    return app.exec();
}
