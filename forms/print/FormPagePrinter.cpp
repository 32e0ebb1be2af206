#include "forms/print/FormPagePrinter.h"

#include <QPainter>
#include <algorithm>

#include "forms/window/CFormWnd.h"
#include "modules/interface/ICalcForm.h"
#include "view/draw/DrawContext.h"

namespace Forms {

namespace {

using Draw::MulDiv;

void DrawWatermark(Draw::DrawContext& dc, const std::string& watermark)
{
    std::string text = watermark.substr(0, 63);
    std::string second;
    const std::size_t bar = text.find('|');
    if (bar != std::string::npos) {
        second = text.substr(bar + 1, 15);
        text = text.substr(0, std::min<std::size_t>(bar, 31));
    }
    const Draw::Point org = dc.WindowOrg();
    const Draw::Size ext = dc.WindowExt();
    const int cx = org.x + ext.cx / 2;
    const int cy = org.y + ext.cy / 2;
    const int level = dc.Save();
    dc.SelectFont({"Arial", -MulDiv(72, 96, 72), 700});
    dc.SetTextColor(0xC0C0C0);
    dc.SetBkMode(Draw::BackgroundMode::Transparent);
    dc.SetTextAlign(Draw::Align::Center | Draw::Align::Top);
    // Tops measured up from the middle of the page, so the two lines stack
    // in reading order around it.
    if (bar != std::string::npos) {
        dc.TextOut(cx, cy - 45, QString::fromStdString(second));
        dc.TextOut(cx, cy - 120, QString::fromStdString(text));
    } else {
        dc.TextOut(cx, cy - 15, QString::fromStdString(text));
    }
    dc.Restore(level);
}

void DrawDateStamp(Draw::DrawContext& dc, const std::tm& now, int span)
{
    char text[64] = {};
    std::strftime(text, sizeof text, "%m/%d/%y  %I:%M%p", &now);
    const int level = dc.Save();
    // Under the page: 870 units of 670 down, across the middle.
    const int x = dc.WindowExt().cx / 2;
    dc.SetWindowOrg(0, -Draw::MulDiv(870, span, FormPagePrinter::kPageWidthUnits));
    dc.ResetClip();
    dc.SelectFont({"Courier New", -MulDiv(8, 96, 72), 400});
    dc.SetTextColor(Draw::kBlack);
    dc.SetBkMode(Draw::BackgroundMode::Transparent);
    dc.SetTextAlign(Draw::Align::Center | Draw::Align::Bottom);
    dc.TextOut(x, 0, QString::fromLatin1(text));
    dc.Restore(level);
}

}  // namespace

FormPagePrinter::FormPagePrinter(CTaxModuleManager& host, const FormRec& copy) : window_(std::make_unique<CFormWnd>())
{
    window_->Settings().notifyTitle = false;
    // Printing borrows the copy: an empty one the forms view shows stays.
    window_->Settings().ownsCopy = false;
    window_->Settings().masterForms = false;
    window_->SetModuleHost(&host);
    window_->SetFormRec(copy);
    loaded_ = window_->LoadFormLayout() && !window_->GetLayout().records.empty();
    if (loaded_)
        bandTops_ = BandTops(window_->GetLayout().records, window_->GetLayout().pageHeight);
}

std::vector<int> FormPagePrinter::BandTops(const std::vector<FormLayout::Record>& records, int layoutHeight)
{
    std::vector<int> tops{0};
    for (;;) {
        const int top = tops.back();
        const int foot = top + kPageUnits;
        if (foot > layoutHeight)
            return tops;
        int cut = foot;
        for (const FormLayout::Record& r : records) {
            if (r.type == FormLayout::RecordType::PageHeader || r.type == FormLayout::RecordType::Line)
                continue;
            if (r.height > kLineUnits || r.height <= 0)
                continue;
            if (r.top > top && r.top < foot && r.top + r.height > foot)
                cut = std::min(cut, r.top);
        }
        tops.push_back(cut);
    }
}

FormPagePrinter::~FormPagePrinter() = default;

int FormPagePrinter::PageCount() const
{
    return loaded_ ? static_cast<int>(bandTops_.size()) : 0;
}

bool FormPagePrinter::PrintPage(Draw::DrawContext& dc, int page, const FormPrintOptions& options)
{
    if (!loaded_ || page < 1 || page > PageCount())
        return false;
    const int level = dc.Save();
    // 670 layout units across 8 inches; a layout drawn wider than that (the
    // form window's 96 units an inch) is fitted into the same 8 inches.
    const int span = std::max(kPageWidthUnits, window_->GetLayout().pageWidth);
    const int margin = MulDiv(25, span, kPageWidthUnits);
    const int top40 = MulDiv(40, span, kPageWidthUnits);
    if (options.fixedPage) {
        // The page space the caller mapped, seen in layout units.
        const Draw::Point corner = dc.LPtoDP({0, 0});
        const Draw::Point far = dc.LPtoDP({2550, 3300});
        const int pageUnits = MulDiv(2550, span, 2400);
        const int xOrigin = (pageUnits - span) / 2 + margin;
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        dc.SetWindowOrg(-xOrigin, -top40);
        dc.SetWindowExt(pageUnits, MulDiv(3300, span, 2400));
        dc.SetViewportOrg(corner.x, corner.y);
        dc.SetViewportExt(far.x - corner.x, far.y - corner.y);
    } else {
        const int width = MulDiv(options.printableWidthPixels, span, 8 * std::max(1, options.pixelsPerInchX));
        const int xOrigin = (width - span) / 2 + margin;
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        dc.SetWindowOrg(-xOrigin, -top40);
        dc.SetWindowExt(span, span);
        dc.SetViewportOrg(0, 0);
        dc.SetViewportExt(8 * options.pixelsPerInchX, 8 * options.pixelsPerInchY);
    }
    if (ICalcForm* copy = window_->GetFormCopy())
        copy->Recalculate();

    const int top = bandTops_[static_cast<std::size_t>(page - 1)];
    const int bottom = static_cast<std::size_t>(page) < bandTops_.size()
                           ? bandTops_[static_cast<std::size_t>(page)]
                           : std::min(top + kPageUnits, std::max(window_->GetLayout().pageHeight, top + 1));
    const int level2 = dc.Save();
    dc.IntersectClipRect({-1000, 0, 2000, bottom - top});
    window_->SetMaskSensitiveDigits(options.maskIds);
    // The window's painters draw every record of the band, shifted up by
    // the band's top, in the painter's mapping; a record that begins at the
    // band's foot is the next band's, and is not drawn here under the clip.
    window_->PaintLayout(dc.Painter(), QRectF(0, 0, 10000, bottom - top - 0.5), top, 0, true);
    dc.Restore(level2);
    if (!options.watermark.empty())
        DrawWatermark(dc, options.watermark);
    if (options.dateStamp)
        DrawDateStamp(dc, options.now, span);
    dc.Restore(level);
    return true;
}

}  // namespace Forms
