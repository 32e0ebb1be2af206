/*
 * Turns Qt events and the browser's page signal into mark lines on standard output. The event
 * filter connects each interview browser when it is shown, writes a mark when the federal button
 * is painted with a new figure, and passes the remaining event types to the input meter. A loaded
 * page is asked by script for its rectangles, and its mark is written once the answer comes. The
 * list of known browsers and the last figure keep connections and marks from repeating.
 */
#include "app/program/BenchmarkMarks.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/frame/CRefundBox.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "view/controls/CDIBButton.h"

namespace {

std::int64_t MarkClockNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005. The monotonic
    // clock does not jump when the time of day is set.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The shell's heading, Continue and Back buttons in device pixels of the
// page, and the question's name the shell keeps: "x,y,w,h|x,y,w,h|x,y,w,h|name",
// or "" before a heading shows.
constexpr const char* kMarkedHeadingScript =
    "(function(){var h=document.querySelector('#question-content qr-title');var c=document.getElementById('CONTINUE');"
    "var k=document.getElementById('BACK');if(!h||!c||!k)return '';var z=window.devicePixelRatio||1;var n='';"
    "function r(e){var b=e.getBoundingClientRect();return [b.left*z,b.top*z,b.width*z,b.height*z].map(Math.round).join(',');}"
    "n=document.getElementById('question-content').getAttribute('data-question')||'';"
    "return r(h)+'|'+r(c)+'|'+r(k)+'|'+n;})()";

}  // namespace

std::unique_ptr<BenchmarkMarks> BenchmarkMarks::InstallIfAsked(std::vector<std::string>& arguments)
{
    const auto found = std::find(arguments.begin(), arguments.end(), kSwitch);
    if (found == arguments.end()) return nullptr;
    // Removes every occurrence, so a switch given twice leaves nothing behind for later argument
    // reading.
    arguments.erase(std::remove(arguments.begin(), arguments.end(), kSwitch), arguments.end());
    auto marks = std::make_unique<BenchmarkMarks>();
    // Needs the QApplication to exist already. The caller has to keep the returned object, as its
    // destructor takes the filter off again.
    qApp->installEventFilter(marks.get());
    return marks;
}

BenchmarkMarks::BenchmarkMarks() = default;

BenchmarkMarks::~BenchmarkMarks()
{
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool BenchmarkMarks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        if (auto* browser = qobject_cast<QRMLInterviewBrowser*>(watched)) Watch(browser);
    } else if (type == QEvent::Paint) {
        // The federal figure, when it is one the screen has not shown yet.
        auto* box = qobject_cast<CRefundBox*>(watched->parent());
        // A watched object without a parent, or with another kind of parent, gives a null box. The
        // second test picks the federal button out of the box's children.
        if (box != nullptr && watched == box->FederalButton()) {
            const std::string value = box->FederalButton()->GetValueText();
            // Repaints with an unchanged figure, as after uncovering the window, write nothing.
            if (value != lastRefund_) {
                lastRefund_ = value;
                Marks::Mark mark;
                mark.kind = Marks::Mark::Kind::RefundDrawn;
                mark.ns = MarkClockNs();
                mark.value = value;
                const QWidget* button = box->FederalButton();
                const QPoint origin = button->mapToGlobal(QPoint(0, 0));
                mark.box = Marks::ScreenRect{origin.x(), origin.y(), button->width(), button->height()};
                Write(mark);
            }
        }
    } else {
        inputWork_.eventFilter(watched, event);
    }
    // False lets the event go on to its receiver, whatever was noted.
    return false;
}

void BenchmarkMarks::Watch(QRMLInterviewBrowser* browser)
{
    // A browser is shown many times but must be connected once, or each page would be marked
    // repeatedly. The entries become null when their browser is destroyed, so a new one at the
    // same address is not taken for it.
    for (const auto& known : browsers_)
        if (known == browser) return;
    browsers_.emplace_back(browser);
    connect(browser, &QRMLInterviewBrowser::questionPageLoaded, this, [this, browser] { PageShown(browser); });
}

void BenchmarkMarks::PageShown(QRMLInterviewBrowser* browser)
{
    QPointer<QRMLInterviewBrowser> guarded(browser);
    browser->ExecScript(kMarkedHeadingScript, [guarded](const QVariant& answer) {
        const QStringList parts = answer.toString().split('|');
        // The browser may be gone by the time the answer comes. An empty answer splits into one
        // part instead of four and is dropped.
        if (!guarded || parts.size() != 4) return;
        Marks::Mark mark;
        mark.kind = Marks::Mark::Kind::PageShown;
        // The time is that of the script's answer, not of the signal.
        mark.ns = MarkClockNs();
        mark.question = parts[3].toStdString();
        Marks::ScreenRect next, back;
        if (!Marks::ParseScreenRect(parts[0].toStdString(), mark.heading) ||
            !Marks::ParseScreenRect(parts[1].toStdString(), next) || !Marks::ParseScreenRect(parts[2].toStdString(), back))
            return;
        // The page's rectangles, moved to the screen by the browser's place.
        const QPoint origin = guarded->mapToGlobal(QPoint(0, 0));
        for (Marks::ScreenRect* rect : {&mark.heading, &next, &back}) {
            rect->x += origin.x();
            rect->y += origin.y();
        }
        mark.continueButton = next;
        mark.backButton = back;
        Write(mark);
    });
}

void BenchmarkMarks::Write(const Marks::Mark& mark)
{
    const std::string line = Marks::FormatMarkLine(mark) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed at once, since output to a pipe is otherwise held back in a buffer.
    std::fflush(stdout);
}
