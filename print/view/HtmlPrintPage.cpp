/*
 * Prints renderer content page by page: the constructor copies a section list, lays the copy out
 * for the paper and records the vertical start of each page, and Draw paints the strip that begins
 * at the asked page's start. Both work from the same stored geometry, so the cuts and the drawing
 * agree. A separate helper loads HTML text into a renderer window.
 */
#include "print/view/HtmlPrintPage.h"

#include <QPainter>

#include "html/renderer/CHTMLWnd.h"
#include "html/renderer/LayoutTree.h"
#include "html/renderer/RenderDevice.h"
#include "view/draw/DrawContext.h"

namespace PrintView {

namespace {

constexpr int kPageDpi = 300;

void DrawMarginText(Draw::DrawContext& context, const std::string& text, int x, int baseline, unsigned align)
{
    if (text.empty())
        return;
    // The baseline argument serves as the bottom edge of the text, because Bottom joins the
    // caller's horizontal alignment.
    context.SetTextAlign(align | Draw::Align::Bottom);
    context.TextOut(x, baseline, Render::PageText(text.data(), static_cast<int>(text.size())));
}

}  // namespace

HtmlPrintPage::HtmlPrintPage(const Render::CSectionList& source, bool landscape, std::string title)
    : page_(std::make_unique<Render::CSectionList>(source, true)), title_(std::move(title))
{
    page_->printing = true;
    page_->SetBackgroundColor(0xFFFFFF);
    Render::RenderDevice measure;
    measure.SetPrinting(true);
    geometry_ = Render::PaperGeometry(landscape);
    int widest = 0;
    int pos = 0;
    // This layout is needed for the widest extent, from which the geometry is refitted. Pagination
    // must come after the refit, since Draw uses the refitted body height with these page starts.
    page_->Layout(measure, 0, geometry_.bodyWidth, widest, pos);
    geometry_ = Render::FitToDevice(Render::PaperFacts(landscape), widest);
    tops_ = Render::PaginatePage(*page_, measure, geometry_);
}

HtmlPrintPage::~HtmlPrintPage() = default;

void HtmlPrintPage::Draw(QPainter& painter, int k, const PageMargins& margins)
{
    if (k < 1 || k > PageCount())
        return;
    const Render::PrintGeometry& g = geometry_;
    const int y = tops_[static_cast<std::size_t>(k - 1)];
    Draw::DrawContext context(painter);
    context.SetMapMode(Draw::MapMode::Anisotropic);
    context.SetWindowExt(g.unitsPerInch, g.unitsPerInch);
    context.SetViewportExt(kPageDpi, kPageDpi);
    // Shifts content so that line y lands g.top below the paper's edge: with y 1000 and top 96 the
    // origin is 904, and 1000 - 904 = 96.
    context.SetWindowOrg(0, y - g.top);
    const int saved = context.Save();
    context.IntersectClipRect(Draw::Rect{0, y - 1, g.paperWidth, y + g.bodyHeight + 2});
    Render::RenderDevice device(context);
    device.SetPrinting(true);
    page_->Paint(device, Render::RRect{g.left, y, g.left + g.bodyWidth, y + g.bodyHeight}, g.bodyWidth, g.left, 0);
    context.Restore(saved);

    // Margin texts use paper coordinates and lie outside the body's clip, so the clip is restored
    // and the origin reset first.
    context.SetWindowOrg(0, 0);
    Draw::FontSpec font;
    font.face = "Arial";
    font.height = -12;
    font.weight = 700;
    context.SelectFont(font);
    context.SetTextColor(Draw::kBlack);
    context.SetBkMode(Draw::BackgroundMode::Transparent);
    const int header = g.top / 2;
    DrawMarginText(context, margins.headerLeft, g.left, header, Draw::Align::Left);
    DrawMarginText(context, margins.headerRight, g.left + g.bodyWidth, header, Draw::Align::Right);
    const int footer = g.top + g.bodyHeight + g.top / 2;
    DrawMarginText(context, margins.footerLeft, g.left, footer, Draw::Align::Left);
    DrawMarginText(context, margins.footerRight, g.left + g.bodyWidth, footer, Draw::Align::Right);
}

std::unique_ptr<Render::CHTMLWnd> LoadHtmlWindow(const std::string& text, std::vector<std::string> folders)
{
    auto window = std::make_unique<Render::CHTMLWnd>();
    window->SetFolders(std::move(folders));
    window->LoadText(text);
    return window;
}

}  // namespace PrintView
