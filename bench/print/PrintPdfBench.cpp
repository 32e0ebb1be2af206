// A 100-page return printed to PDF through the print surface (each page a
// module item laid out element by element: 60 amounts on the character
// grid, 12 labels, the time stamp), beside the floor: QPdfWriter drawing the
// same texts at the same places with a bare QPainter, no program logic.
// Offscreen; both write their file into a private temporary folder.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/interface/IPrintItem.h"
#include "print/surface/CTaxPrinter.h"
#include "taxmodules/engine/ElementPages.h"
#include "view/draw/DrawContext.h"

namespace {

constexpr int kPages = 100;

// Gives the same texts and places for a page on each call, so the print surface and the floor draw
// equal content. Amounts fill rows 3 to 62, and labels stand on every fifth row from 3 to 58.
std::vector<Engine::ElementSpec> PageElements(int page)
{
    std::vector<Engine::ElementSpec> elements;
    for (int line = 0; line < 60; ++line) {
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d,%03d.", 10 + (page * 7 + line) % 90, (line * 37) % 1000);
        elements.push_back({4, 3 + line, 60, 14, std::string(amount), 2, page});
    }
    for (int label = 0; label < 12; ++label)
        elements.push_back({21, 3 + label * 5, 3, 50, "Line " + std::to_string(label + 1) + " of the schedule", 0, page});
    // The time stamp's element carries no text of its own; the floor draws a fixed stamp in its
    // place.
    elements.push_back({7, 1, 1, 0, std::string(), 0, page});
    return elements;
}

// One item of the whole return, pages 1 to 100.
class ReturnItem final : public IPrintItem {
public:
    ReturnItem()
    {
        for (int page = 1; page <= kPages; ++page)
            for (Engine::ElementSpec& e : PageElements(page))
                elements_.emplace_back(std::move(e));
    }
    IPrintManager* GetPrintManager() override { return nullptr; }
    std::uint16_t GetKind() override { return 1; }
    std::int32_t HasFlag(std::uint32_t) override { return 0; }
    std::int32_t GetPageCount() override { return kPages; }
    // Counts the whole return, not one page: 100 pages of 60 + 12 + 1 elements make 7,300.
    std::int32_t GetElementCount() override { return static_cast<std::int32_t>(elements_.size()); }
    // The pointer stays valid as long as the item lives, because the vector does not grow after
    // the constructor. The index is not checked and must be from 0 to the count less one.
    IPrintElement* GetElement(std::int32_t i) override { return &elements_[static_cast<std::size_t>(i)]; }
    ICalcForm* GetForm() override { return nullptr; }
    void* GetWindow() override { return nullptr; }
    void SetWindow(void*) override {}
    void SetPageCount(std::int32_t) override {}
    std::int32_t GetFileName(char*, std::uint32_t) override { return 0; }
    std::int32_t GetFileNameLength() override { return 0; }
    // Writes just the terminator and ignores the size, so the buffer must have room for at least
    // one character.
    std::int32_t GetWatermark(char* buffer, std::uint32_t) override
    {
        buffer[0] = '\0';
        return 1;
    }

private:
    std::vector<Engine::PrintElement> elements_;
};

void BM_ReturnToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    // Built once ahead of the loop, so making the elements is not timed, only printing them.
    ReturnItem item;
    const std::string file = dir.filePath("return.pdf").toStdString();
    for (auto _ : state) {
        Print::CTaxPrinter printer;
        printer.BeginPrint();
        printer.OpenPdf(file, "Return");
        for (int page = 1; page <= kPages; ++page) {
            // Each page's context goes back through AddPdfPage before the next page is started.
            Draw::DrawContext* dc = printer.StartPdfPage(false);
            printer.RenderPage(*dc, &item, page, 0, 0);
            printer.AddPdfPage(dc, false);
        }
        // Closing belongs to the measured time, and any result but 1 marks the run as failed with
        // the printer's own message.
        if (printer.ClosePdf() != 1)
            state.SkipWithError(printer.LastPdfError().c_str());
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_ReturnToPdf)->Unit(benchmark::kMillisecond);

void BM_PdfWriterFloor(benchmark::State& state)
{
    QTemporaryDir dir;
    // Prepared ahead of the loop like the item above, so neither benchmark times the making of its
    // texts.
    std::vector<std::vector<Engine::ElementSpec>> pages;
    for (int page = 1; page <= kPages; ++page)
        pages.push_back(PageElements(page));
    const QString file = dir.filePath("floor.pdf");
    QFont grid("Liberation Mono");
    // At 300 dots per inch, 50 pixels is a sixth of an inch, the same as the row height used
    // below.
    grid.setPixelSize(50);
    QFont label("Liberation Sans");
    label.setPixelSize(50);
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // Without margins the painter's origin is the corner of the paper, which the positions
        // below count from.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // The painter already starts on a first page, so a new one is asked for only from the
            // second on; otherwise the file would open with a blank page.
            if (p > 0)
                writer.newPage();
            for (const Engine::ElementSpec& e : pages[p]) {
                const QString text = QString::fromStdString(e.text.value_or(""));
                painter.setFont(e.type == 4 ? grid : label);
                // Columns are 30 dots wide and rows 50 high, both counted from 1. Row 3, column 60
                // lands at x = 59 * 30 = 1770 and y = 150 - 8 = 142; the 8 lifts the baseline off
                // the row's lower edge.
                painter.drawText(QPointF((e.column - 1) * 30, e.row * 50 - 8), text);
            }
            painter.setFont(grid);
            // Lies below the last amount, whose baseline is at 62 * 50 - 8 = 3092, on a page 3300
            // dots high.
            painter.drawText(QPointF(1000, 3200), "12/15/2026 03:00:00AM");
        }
        // Finishes the document inside the timed loop, as ClosePdf does for the print surface.
        painter.end();
    }
    state.counters["pages"] = kPages;
}
BENCHMARK(BM_PdfWriterFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
