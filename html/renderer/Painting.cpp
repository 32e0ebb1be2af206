// Painting laid-out objects, print-page breaks and finding links.
#include <algorithm>
#include <exception>

#include "html/renderer/FormControls.h"
#include "html/renderer/LayoutTree.h"

namespace Render {

namespace {
constexpr COLORREF kShadow = 0x808080;
constexpr COLORREF kHighlight = 0xFFFFFF;
constexpr COLORREF kSilver = 0xC0C0C0;

RRect Inflate(RRect r, int by) { return RRect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }
}  // namespace

// Each object returns the y where the next one starts, so the cell stacks them and returns its own
// end. The margins are set before the loop because the objects share indent_; width goes into
// paintWidth, which CSection::DrawRuns uses to clip preformatted text.
int CCell::Paint(RenderDevice& device, const RRect& clip, int width, int x, int y)
{
    indent_.SetMargins(x, x + indent_.layoutWidth);
    indent_.paintWidth = width;
    for (auto& object : objects_) y = object->Paint(device, clip, indent_, x, y);
    return y;
}

// Returns y + height even when the section lies outside the clip or is cut at a page break, so
// objects below keep their document positions. top is stored before the visibility test because
// HitTestLink needs it; clip is in scrolled coordinates, hence the subtraction of scroll.
int CSection::Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y)
{
    top = y;
    const int result = y + height;
    const int scroll = page_ ? page_->scroll : 0;
    if (!(y - scroll < clip.bottom && y + std::max(boxHeight, height) - scroll > clip.top)) return result;
    const bool printing = page_ && page_->printing;
    int lineY = y;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LineBox& line = lines_[i];
        if (printing && lineY + line.occupied > page_->pageBreakLimit &&
            line.occupied < clip.bottom - clip.top) {
            // The line goes whole onto the next printed page.
            page_->pageBreakLimit = std::min(page_->pageBreakLimit, lineY);
            break;
        }
        DrawLine(device, indent, i, x, lineY);
    }
    return result;
}

void CSection::DrawLine(RenderDevice& device, CIndentManager& indent, std::size_t index, int x, int& y)
{
    LineBox& line = lines_[index];
    // y comes in as the line's top and moves to its bottom, from which the marker and the runs
    // measure upwards; extraBelow must wait until both are drawn.
    y += line.textHeight + line.extraAbove;
    if (index == 0)
        DrawMarker(device, x + marginX_, y - line.descent, y, line);
    DrawRuns(device, indent, line, x + line.x, y);
    y += line.extraBelow;
}

void CUListItem::DrawMarker(RenderDevice& device, int x0, int, int y, const LineBox& line)
{
    if (bulletHidden) return;
    const int scroll = page_ ? page_->scroll : 0;
    const int yc = y - line.textHeight / 2 - scroll;
    device.FillEllipse(RRect{x0 - 10, yc - 2, x0 - 5, yc + 3}, baseFont_.color);
}

void COListItem::DrawMarker(RenderDevice& device, int x0, int baseline, int, const LineBox&)
{
    const int scroll = page_ ? page_->scroll : 0;
    const std::string label = Label(itemNumber_, numberStyle);
    const FontDesc font = baseFont_.Desc(page_ && page_->printing);
    // Measured in the font it is drawn with, so the label ends 5 left of x0 whatever its length: a
    // width of 14 starts it at x0 - 19.
    const int w = device.TextWidth(font, label.data(), static_cast<int>(label.size()));
    device.DrawText(font, baseFont_.color, x0 - 5 - w, baseline - scroll, label.data(),
                    static_cast<int>(label.size()), nullptr);
}

// Walks the line's characters from left to right, with b as the line's bottom in document rows.
// cursor is the x of the next piece: text moves it by its width less the overhang, an inline image
// or a control by its own width. paintedX and paintedTop are kept without scroll for HitTestLink
// and LinkRects, so both depend on an earlier paint.
void CSection::DrawRuns(RenderDevice& device, CIndentManager& indent, LineBox& line, int x, int b)
{
    const bool printing = page_ && page_->printing;
    const int scroll = page_ ? page_->scroll : 0;
    line.paintedX = x;
    line.paintedTop = b - line.textHeight;
    const int baseline = b - line.descent;
    int cursor = x;
    const int end = line.start + line.count;
    IPageHost* host = page_ ? page_->host : nullptr;
    for (int i = line.start; i < end;) {
        FontRun& run = runs_[static_cast<std::size_t>(RunIndexAt(i))];
        const bool focused = host && run.link.HasUrl() && host->IsFocusedLink(run.link);
        const char c = text_[i];
        if (c == kImageMarker) {
            if (ImageObject* image = ImageAt(i)) {
                if (!image->IsFloating()) {
                    image->Draw(device, cursor, b - line.textHeight, b);
                    cursor += image->boxWidth;
                } else {
                    // A floating image has its own x and leaves cursor alone. Its top is the
                    // line's top when its marker opens the line; otherwise other content comes
                    // before it and it starts at the line's bottom.
                    image->Draw(device, indent.BaseLeft() + image->floatX, i == line.start ? line.paintedTop : b, b);
                }
                if (focused) {
                    const RRect box{image->paintedX, image->paintedY - scroll, image->paintedX + image->boxWidth,
                                    image->paintedY - scroll + image->boxHeight};
                    device.DrawFocusRect(Inflate(box, 1));
                }
            }
            ++i;
            continue;
        }
        if (c == kControlMarker) {
            CFormControl* control = ControlAt(i);
            if (control && control->window) {
                control->placed = true;
                const int h = control->window->Height();
                // The control's bottom stands either on the text baseline or on the line's bottom.
                // When printing, PrintTo draws it and the window is not moved.
                const int controlTop = control->baseline ? baseline - h : b - h;
                if (printing) {
                    control->PrintTo(device, cursor, controlTop - scroll);
                } else {
                    control->window->Move(cursor, controlTop - scroll);
                    control->window->Show();
                }
                cursor += control->window->Width();
            }
            ++i;
            continue;
        }
        const int pieceEnd = PieceEnd(i, end);
        const FontDesc font = run.font.Desc(printing);
        const int n = pieceEnd - i;
        const int extent = device.TextWidth(font, text_.data() + i, n);
        int offset = 0;
        if (!IsPreformatted()) {
            // Script 2 raises the text by a third of the line height, so 18 gives -6; script 1
            // lowers it by half the descent plus 1, so 4 gives 3.
            if (run.script == 2) offset = -run.lineHeight / 3;
            else if (run.script == 1) offset = run.descent / 2 + 1;
        }
        if (IsPreformatted()) {
            const RRect clip{indent.BaseLeft(), line.paintedTop - scroll, indent.BaseLeft() + indent.paintWidth,
                             b - scroll};
            device.DrawText(font, run.font.color, cursor - run.overhang / 2, baseline + offset - scroll,
                            text_.data() + i, n, &clip);
        } else {
            device.DrawText(font, run.font.color, cursor - run.overhang / 2, baseline + offset - scroll,
                            text_.data() + i, n, nullptr);
        }
        if (focused) {
            const FontMetrics m = device.Metrics(font);
            const int ascentTop = baseline - (m.height - m.descent) - scroll;
            device.DrawFocusRect(RRect{cursor - 1, ascentTop - 1, cursor + extent + 1, baseline + m.descent - scroll + 1});
        }
        cursor += extent - run.overhang;
        i = pieceEnd;
    }
}

int CHorzLine::Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y)
{
    const int result = CSectionBase::Paint(device, clip, indent, x, y);
    const int scroll = page_ ? page_->scroll : 0;
    const bool printing = page_ && page_->printing;
    if (y - scroll >= clip.bottom || y + height - scroll <= clip.top) return result;
    if (printing && y + height > page_->pageBreakLimit) return result;
    const int ruleTop = y - scroll + (height - size) / 2;
    const int left = indent.LeftEdge(y), right = indent.RightEdge(y);
    // With a negative width the rule stays 10 clear of both edges. Otherwise it is centred: 50
    // percent between edges 0 and 600 gives w = 300, from = 150 and to = 450.
    int from = left + 10, to = right - 10;
    if (width >= 0) {
        const int w = percent ? MulDiv(right - left, width, 100) : width;
        from = left + (right - left - w) / 2;
        to = from + w;
    }
    if (hasColor) {
        device.FillRect(RRect{from, ruleTop, to, ruleTop + size}, color | kPaletteFlag);
        return result;
    }
    const bool mono = printing && device.IsMonochrome();
    const COLORREF shadow = mono ? 0 : kShadow;
    // A white highlight would vanish on paper or on a white page, so silver takes its place; a
    // one-bit printer gets black for both shades.
    const bool plain = printing || (page_ && (page_->backgroundColor & 0xFFFFFF) == 0xFFFFFF);
    const COLORREF highlight = mono ? 0 : plain ? kSilver : kHighlight;
    device.DrawLine(from, ruleTop + size - 1, from, ruleTop, shadow, 1);
    device.DrawLine(from, ruleTop, to - 1, ruleTop, shadow, 1);
    device.DrawLine(to - 1, ruleTop, to - 1, ruleTop + size - 1, highlight, 1);
    device.DrawLine(to - 1, ruleTop + size - 1, from, ruleTop + size - 1, highlight, 1);
    return result;
}

int CPage::Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y)
{
    const int result = CSectionBase::Paint(device, clip, indent, x, y);
    // Forces a page break by pulling the limit up to y; sections painted afterwards find their
    // lines beyond it and leave them for the next page. That page begins at this same y, so a
    // break within 5 of the clip's top is ignored, or it would push the lines off again.
    if (page_ && page_->printing && y > clip.top + 5 && y < clip.bottom && y < page_->pageBreakLimit)
        page_->pageBreakLimit = y;
    return result;
}

// ---- Links --------------------------------------------------------------

bool CCell::HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out)
{
    out.Clear();
    int at = 0;
    for (auto& object : objects_) {
        // boxHeight can exceed height, so the boxes of neighbours may overlap; a miss therefore
        // goes on to the next object instead of ending the search.
        const int box = std::max(object->boxHeight, object->height);
        if (y >= at && y < at + box && object->HitTestLink(device, x, y - at, out)) return true;
        at += object->height;
    }
    return false;
}

bool CSection::HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out)
{
    // Images keep document positions while y is relative to the section, so the top from the last
    // paint is added. Images are tried before lines, and the first one hit settles the answer,
    // even if it carries no link.
    const int docY = y + top;
    for (auto& image : images_) {
        if (x < image->paintedX || x >= image->paintedX + image->boxWidth || docY < image->paintedY ||
            docY >= image->paintedY + image->boxHeight)
            continue;
        if (image->useMap && page_) {
            if (CMapItem* map = page_->FindMap(image->mapName))
                return map->HitTest(x - image->paintedX, docY - image->paintedY, out);
        }
        const FontRun& run = RunAt(image->position);
        if (!run.link.HasUrl()) return false;
        out = run.link;
        // The point is sent relative to the image's corner: a hit 12 across and 7 down appends
        // "?12,7".
        if (image->isMap) {
            out.url = run.link.url + "?" + std::to_string(x - image->paintedX) + "," +
                      std::to_string(docY - image->paintedY);
        }
        return true;
    }
    int lineTop = 0;
    for (const LineBox& line : lines_) {
        if (y >= lineTop && y < lineTop + line.Height()) {
            if (x < line.paintedX) return false;
            const int n = FitCharsAt(device, x - line.paintedX, line.start, line.count);
            if (n >= line.count) return false;
            const FontRun& run = RunAt(line.start + n);
            if (!run.link.HasUrl()) return false;
            out = run.link;
            return true;
        }
        lineTop += line.Height();
    }
    return false;
}

void CCell::LinkRects(RenderDevice& device, int x, int, const CUrlTarget& link, std::vector<RRect>& out)
{
    for (auto& object : objects_) object->LinkRects(device, x, link, out);
}

// Adds a box, in scrolled coordinates and 1 larger on each side, for every image and run piece
// that carries the link, so a link wrapped over two lines gives a box on each. Links are matched
// by linkId, not by url, and id 0 matches nothing.
void CSection::LinkRects(RenderDevice& device, int, const CUrlTarget& link, std::vector<RRect>& out)
{
    if (link.linkId == 0) return;
    const int scroll = page_ ? page_->scroll : 0;
    for (auto& image : images_) {
        bool holds = false;
        if (image->useMap && page_) {
            CMapItem* map = page_->FindMap(image->mapName);
            holds = map && map->HasLinkId(link.linkId);
        } else {
            const FontRun& run = RunAt(image->position);
            holds = run.link.HasUrl() && run.link.linkId == link.linkId;
        }
        if (holds)
            out.push_back(Inflate(RRect{image->paintedX, image->paintedY - scroll, image->paintedX + image->boxWidth,
                                        image->paintedY - scroll + image->boxHeight},
                                  1));
    }
    for (const LineBox& line : lines_) {
        const int end = line.start + line.count;
        for (int i = line.start; i < end;) {
            const int r = RunIndexAt(i);
            int runEnd = static_cast<std::size_t>(r + 1) < runs_.size() ? std::min(end, runs_[r + 1].pos) : end;
            // A next run starting at or before i would leave the loop standing still, so at least
            // one character is consumed.
            if (runEnd <= i) runEnd = i + 1;
            const FontRun& run = runs_[static_cast<std::size_t>(r)];
            if (run.link.HasUrl() && run.link.linkId == link.linkId) {
                const int from = line.paintedX + MeasureText(device, line.start, i - line.start, false);
                const int w = MeasureText(device, i, runEnd - i, false);
                out.push_back(Inflate(
                    RRect{from, line.paintedTop - scroll, from + w, line.paintedTop - scroll + line.Height()}, 1));
            }
            i = runEnd;
        }
    }
}

void CCell::GetLinkExtent(RenderDevice& device, int& topOut, int& bottomOut, const CUrlTarget& link)
{
    for (auto& object : objects_) object->GetLinkExtent(device, topOut, bottomOut, link);
}

void CSection::GetLinkExtent(RenderDevice& device, int& topOut, int& bottomOut, const CUrlTarget& link)
{
    std::vector<RRect> rects;
    LinkRects(device, 0, link, rects);
    // The caller's values stay as they were when the link is not in this section, which lets
    // CCell::GetLinkExtent ask its objects in turn.
    if (rects.empty()) return;
    const int scroll = page_ ? page_->scroll : 0;
    int t = rects[0].top, b = rects[0].bottom;
    for (const RRect& r : rects) {
        t = std::min(t, r.top);
        b = std::max(b, r.bottom);
    }
    // LinkRects took the scroll off, so it is added back: a top of 99 at scroll 500 is document
    // row 599.
    topOut = t + scroll;
    bottomOut = b + scroll;
}

}  // namespace Render
