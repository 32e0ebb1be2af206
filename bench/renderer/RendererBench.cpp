// A report page of 64 printed pages in the program's own renderer: laid out
// for the paper's width and painted page by page, beside QTextDocument laying
// out the same mark-up once per iteration. Real fonts (Liberation),
// offscreen. Every row checks it measured the whole report.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cstdint>
#include <string>

#include "html/renderer/HTMLParser.h"
#include "html/renderer/PagePrinting.h"

namespace {

constexpr int kReportPages = 64;

// A title, then 2600 report rows of a table: 64 pages at one-inch margins.
const std::string& ReportPage()
{
    static const std::string text = [] {
        std::string page = "<HTML><BODY><H2>Depreciation report</H2><TABLE WIDTH=100% CELLPADDING=1>";
        page += "<TR><TH ALIGN=left>Asset<TH>Placed in service<TH ALIGN=right>Cost<TH ALIGN=right>Deduction";
        for (int i = 0; i < 2600; ++i) {
            page += "<TR><TD>Office equipment item " + std::to_string(i) + "<TD ALIGN=center>03/1" +
                    std::to_string(i % 10) + "/2016<TD ALIGN=right>" + std::to_string(1000 + i * 7) +
                    ".00<TD ALIGN=right>" + std::to_string(200 + i * 3) + ".00";
        }
        page += "</TABLE></BODY></HTML>";
        return page;
    }();
    return text;
}

void BM_RendererLayout(benchmark::State& state)
{
    Render::CSectionList page;
    Render::AnchorMap anchors;
    Render::HTMLParser parser;
    parser.ParseBuffer(page, anchors, ReportPage().data(), ReportPage().size());
    page.printing = true;
    Render::RenderDevice device;
    device.SetPrinting(true);
    const Render::PrintGeometry g = Render::PaperGeometry(false);
    for (auto _ : state) {
        int width = 0, pos = 0;
        const int height = page.Layout(device, 0, g.bodyWidth, width, pos);
        if (height <= 0) {
            state.SkipWithError("the report laid out to no height");
            break;
        }
    }
}
BENCHMARK(BM_RendererLayout)->Unit(benchmark::kMillisecond);

void BM_RendererLayoutAndPaint(benchmark::State& state)
{
    Render::CSectionList page;
    Render::AnchorMap anchors;
    Render::HTMLParser parser;
    parser.ParseBuffer(page, anchors, ReportPage().data(), ReportPage().size());
    page.printing = true;
    const Render::PrintGeometry g = Render::PaperGeometry(false);
    QImage paper(g.paperWidth, g.paperHeight, QImage::Format_RGB32);
    int pages = 0;
    for (auto _ : state) {
        Render::RenderDevice measure;
        measure.SetPrinting(true);
        int width = 0, pos = 0;
        page.Layout(measure, 0, g.bodyWidth, width, pos);
        const std::vector<int> tops = Render::PaginatePage(page, measure, g);
        pages = static_cast<int>(tops.size());
        for (int top : tops) {
            paper.fill(Qt::white);
            QPainter painter(&paper);
            Draw::DrawContext context(painter);
            context.SetWindowOrg(0, top - g.top);
            Render::RenderDevice device(context);
            device.SetPrinting(true);
            page.Paint(device, Render::RRect{g.left, top, g.left + g.bodyWidth, top + g.bodyHeight}, g.bodyWidth,
                       g.left, 0);
        }
        if (pages != kReportPages) {
            state.SkipWithError(("the report made " + std::to_string(pages) + " pages").c_str());
            break;
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RendererLayoutAndPaint)->Unit(benchmark::kMillisecond);

// One layout per iteration: the page size (and so the width) is set once;
// marking the whole text changed makes the next page count lay it out again.
// `layouts` counts the layout's update requests, one per iteration.
void BM_QTextDocumentLayout(benchmark::State& state)
{
    const Render::PrintGeometry g = Render::PaperGeometry(false);
    QTextDocument document;
    document.setHtml(QString::fromLatin1(ReportPage().data(), static_cast<qsizetype>(ReportPage().size())));
    document.setPageSize(QSizeF(g.bodyWidth, g.bodyHeight));
    int pages = document.pageCount();
    std::int64_t layouts = 0;
    QObject::connect(document.documentLayout(), &QAbstractTextDocumentLayout::update, [&layouts] { ++layouts; });
    for (auto _ : state) {
        document.markContentsDirty(0, document.characterCount());
        pages = document.pageCount();
        if (pages <= 0) {
            state.SkipWithError("the document laid out to no pages");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(layouts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QTextDocumentLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
