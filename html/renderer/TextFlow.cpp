// Placing the layout tree: containers stack their objects, sections break
// their text into lines between the container's margins and floats.
#include <algorithm>
#include <exception>

#include "html/renderer/FormControls.h"
#include "html/renderer/LayoutTree.h"

namespace Render {

namespace {
// Stands for "no limit" where preformatted text must not wrap at the container's edge.
constexpr int kUnbounded = 32000;

// A marker is one character in a section's text that holds the place of an image or a form
// control, so the line breaker can treat both as positions in the text.
bool IsMarker(char c) { return c == CSection::kImageMarker || c == CSection::kControlMarker; }

// How many of `count` characters fit `width` (binary search over prefixes).
int FitTextExtent(RenderDevice& device, const FontDesc& font, int width, int count, const char* text, int overhang)
{
    // Relies on the width growing with the prefix. At 8 pixels a character, no overhang and a
    // width of 20, five characters narrow down to 2. The result is 0 when not even the first one
    // fits.
    int low = 0, high = count - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (device.TextWidth(font, text, mid + 1) - overhang > width) high = mid - 1;
        else low = mid + 1;
    }
    return low;
}
}  // namespace

// Stacks the objects from topY down, each starting where the heights before it end, while `pos`
// runs on through them as a shared character position. `outWidth` becomes the widest object's
// width, which may exceed the width offered.
int CCell::Layout(RenderDevice& device, int topY, int width, int& outWidth, int& pos)
{
    // Bands of an earlier layout must go first, or old floats would still narrow the lines.
    // SetMargins also puts the indent level back to 0.
    indent_.Clear();
    indent_.SetMargins(0, width);
    indent_.layoutWidth = width;
    top = topY;
    firstPos = pos;
    outWidth = 0;
    int total = 0;
    // The index advances only after a successful layout, because erasing moves the next object
    // into the same slot.
    for (std::size_t i = 0; i < objects_.size();) {
        int w = 0;
        try {
            total += objects_[i]->Layout(device, topY + total, indent_, w, pos);
        } catch (const std::exception&) {
            // An object that cannot be laid out is dropped; the rest shows.
            objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        outWidth = std::max(outWidth, w);
        ++i;
    }
    posCount = pos - firstPos;
    // Sections do not include floats in the height they return, so a float hanging below the last
    // text is added here.
    return std::max(total, indent_.FloatBottom() - topY);
}

// Returns how far a section has to move down from `y` to get past the floats on the side its clear
// setting names: 1 left, 2 right, 3 both. With a reported left bottom of 81 and y at 50 that is
// 31, and 0 once y is past it.
int CSection::ClearanceForFloats(const CIndentManager& indent, int y) const
{
    if (clear_ == 0) return 0;
    int left = 0, right = 0;
    indent.FloatBottoms(left, right);
    if (clear_ == 1) return std::max(0, left - y);
    if (clear_ == 2) return std::max(0, right - y);
    if (clear_ == 3) return std::max({0, left - y, right - y});
    return 0;
}

// Breaks the text into lines from `y` down. Each pass of the loop asks FitChars how much fits,
// moves the break to a suitable place and lets AddLine store the line and advance lineY. The
// returned height leaves floats out, so the next object can flow beside them; boxHeight includes
// them.
int CSection::Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos)
{
    top = y;
    firstPos = pos;
    height = 0;
    lines_.clear();
    // Has to come before any edge is read, since the indent of this section's level is one of the
    // bands.
    indent.SetIndentLevel(y, level_);
    const bool printing = page_ && page_->printing;
    for (FontRun& r : runs_) r.Measure(device, printing);
    if (text_.empty()) {
        height = boxHeight = ClearanceForFloats(indent, y);
        width = 0;
        return height;
    }
    marginX_ = indent.LeftEdge(y) - indent.BaseLeft();
    width = indent.layoutWidth;
    const int available = indent.RightEdge(y) - indent.LeftEdge(y);
    // Images need their box sizes before FitChars and AddLine use them. One wider than the
    // container widens the section.
    for (auto& image : images_) {
        if (page_) image->Measure(*page_, device, available);
        width = std::max(width, image->boxWidth + indentPixels_);
    }
    for (CFormControl* c : controls_)
        if (c->window) width = std::max(width, c->window->Width() + indentPixels_);

    const int length = static_cast<int>(text_.size());
    int start = 0;
    int lineY = y;
    while (start < length) {
        // Only the first line can be pushed below floats. The gap is stored as a line box of its
        // own, after which the list is no longer empty and this step is skipped.
        if (lines_.empty()) {
            const int clearance = ClearanceForFloats(indent, lineY);
            if (clearance > 0) {
                LineBox line;
                line.start = start;
                line.textHeight = clearance;
                line.occupied = clearance;
                lines_.push_back(line);
                height += clearance;
                lineY += clearance;
            }
        }
        const int left = length - start;
        // The edges are read again for each line, because a float narrows just the rows it covers.
        const int avail = IsPreformatted() ? kUnbounded : indent.RightEdge(lineY) - indent.LeftEdge(lineY);
        int floatHeight = 0;
        std::vector<ImageObject*> deferred;
        // At least one character is taken even when nothing fits, such as an image wider than the
        // column; otherwise the loop would not advance.
        int fit = std::max(1, FitChars(device, indent, avail, start, left, lineY, floatHeight, deferred));
        int count;
        if (fit >= left) {
            count = left;
        } else if (text_[start + fit - 1] == ' ') {
            // The break falls after a space. Further spaces join this line so that the next one
            // does not begin with them.
            count = fit;
            while (start + count < length && text_[start + count] == ' ') ++count;
        } else if (!IsMarker(text_[start + fit])) {
            int cut = -1;
            // The limit falls inside text, so the break moves back to the last space or marker,
            // which stays on this line. In "one two three" with 9 characters fitting, the space at
            // index 7 is found and the line takes 8.
            for (int i = fit - 1; i > 0; --i) {
                if (text_[start + i] == ' ' || IsMarker(text_[start + i])) {
                    cut = i;
                    break;
                }
            }
            if (cut > 0) {
                count = cut + 1;
            } else {
                // One word longer than the line: it overflows, taking the
                // space or marker that ends it and the spaces after.
                count = fit;
                while (start + count < length && text_[start + count] != ' ' && !IsMarker(text_[start + count]))
                    ++count;
                if (start + count < length) ++count;
                while (start + count < length && text_[start + count] == ' ') ++count;
            }
        } else {
            // The next character is a marker, and a line may break directly before one.
            count = fit;
        }
        AddLine(device, indent, start, count, lineY, floatHeight, deferred);
        start += count;
    }
    pos = firstPos + length;
    // A list item reaches at least past the floats set beside its indent, so that what follows
    // starts below them.
    if (level_ > 0) height = std::max(height, indent.IndentBottom() - top);
    boxHeight = std::max(height, indent.FloatBottom() - top);
    return height;
}

// The base layout runs with an unbounded width and would report that as the section's own, so the
// natural width from GetMinMaxWidth replaces it. The container's width is put back because the
// objects after this one use the same indent.
int CPreformated::Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos)
{
    const int saved = indent.layoutWidth;
    indent.layoutWidth = kUnbounded;
    const int h = CSection::Layout(device, y, indent, width, pos);
    indent.layoutWidth = saved;
    int minimum = 0, maximum = 0;
    GetMinMaxWidth(device, minimum, maximum);
    width = maximum;
    return h;
}

// Tries one stretch of text in a single font. If all of it fits, its width is added and `at` is
// left for the caller to move; if not, `at` moves past the characters that fit and `width` stays
// unchanged.
bool CSection::FitPiece(RenderDevice& device, int& at, int pieceEnd, int available, int& width)
{
    const FontRun& run = RunAt(at);
    const FontDesc font = run.font.Desc(page_ && page_->printing);
    const int n = pieceEnd - at;
    const int fits = FitTextExtent(device, font, available - width, n, text_.data() + at, run.overhang);
    if (fits < n) {
        at += fits;
        return false;
    }
    width += device.TextWidth(font, text_.data() + at, n) - run.overhang;
    return true;
}

// Returns how many characters from `start` fit into `available`. It also places floats: those met
// before any text or inline item go into the indent at once, later ones are handed back in
// `deferred` for AddLine to put under the line.
int CSection::FitChars(RenderDevice& device, CIndentManager& indent, int available, int start, int count, int y,
                       int& floatHeight, std::vector<ImageObject*>& deferred)
{
    int width = 0;
    bool atLineStart = true;
    const int end = start + count;
    int i = start;
    while (i < end) {
        const char c = text_[i];
        if (c == kImageMarker) {
            ImageObject* image = ImageAt(i);
            if (image && image->IsFloating()) {
                if (atLineStart) {
                    indent.AddFloat(y, *image);
                    floatHeight = std::max(floatHeight, image->boxHeight);
                    // `available` was worked out before this float existed, so the room it takes
                    // is charged to the line here.
                    width += image->boxWidth + image->hspace;
                } else {
                    deferred.push_back(image);
                }
            } else if (image) {
                width += image->boxWidth;
                // An inline image ends the start of the line; a float does not, so several floats
                // in a row are all placed beside it.
                atLineStart = false;
            }
            // Tested before the index moves, so the item that went over the limit is not counted.
            if (width > available) break;
            ++i;
            continue;
        }
        if (c == kControlMarker) {
            const int w = ControlWidthAt(controls_, i);
            width += std::max(0, w);
            if (width > available) break;
            atLineStart = false;
            ++i;
            continue;
        }
        const int pieceEnd = PieceEnd(i, end);
        if (!FitPiece(device, i, pieceEnd, available, width)) return i - start;
        atLineStart = false;
        i = pieceEnd;
    }
    return i - start;
}

// The same walk as FitChars without placing anything: floats count as zero width and the indent is
// not touched, so a position in a finished line can be looked up without changing the layout.
int CSection::FitCharsAt(RenderDevice& device, int available, int start, int count)
{
    int width = 0;
    const int end = start + count;
    int i = start;
    while (i < end) {
        const char c = text_[i];
        if (c == kImageMarker || c == kControlMarker) {
            int w = 0;
            if (c == kImageMarker) {
                ImageObject* image = ImageAt(i);
                w = image && !image->IsFloating() ? image->boxWidth : 0;
            } else {
                w = std::max(0, ControlWidthAt(controls_, i));
            }
            if (width + w > available) break;
            width += w;
            ++i;
            continue;
        }
        const int pieceEnd = PieceEnd(i, end);
        if (!FitPiece(device, i, pieceEnd, available, width)) return i - start;
        i = pieceEnd;
    }
    return i - start;
}

int CSection::MeasureText(RenderDevice& device, int start, int count, bool trim)
{
    const bool printing = page_ && page_->printing;
    if (trim)
        while (count > 1 && text_[start + count - 1] == ' ') --count;
    int width = 0;
    const int end = start + count;
    for (int i = start; i < end;) {
        const char c = text_[i];
        if (c == kImageMarker) {
            ImageObject* image = ImageAt(i);
            if (image && !image->IsFloating()) width += image->boxWidth;
            ++i;
            continue;
        }
        if (c == kControlMarker) {
            width += std::max(0, ControlWidthAt(controls_, i));
            ++i;
            continue;
        }
        const int pieceEnd = PieceEnd(i, end);
        const FontRun& run = RunAt(i);
        width += device.TextWidth(run.font.Desc(printing), text_.data() + i, pieceEnd - i) - run.overhang;
        i = pieceEnd;
    }
    return width;
}

// Stores one line and moves `y` and the section's height past it. Floats found at the line's start
// are already in the indent, so the edges read here lie beside them.
void CSection::AddLine(RenderDevice& device, CIndentManager& indent, int start, int count, int& y, int floatHeight,
                       const std::vector<ImageObject*>& deferred)
{
    const bool printing = page_ && page_->printing;
    LineBox line;
    line.start = start;
    line.count = count;
    // A line of markers alone gets no text height, so it is only as tall as its images and
    // controls.
    const bool allMarkers =
        std::all_of(text_.begin() + start, text_.begin() + start + count, [](char c) { return IsMarker(c); });
    int descent = 0;
    if (!allMarkers) {
        const int first = RunIndexAt(start), last = RunIndexAt(start + count - 1);
        for (int r = first; r <= last; ++r) {
            FontRun& run = runs_[static_cast<std::size_t>(r)];
            run.Measure(device, printing);
            line.textHeight = std::max(line.textHeight, run.lineHeight);
            line.descent = std::max(line.descent, run.descent);
            descent = run.descent;
        }
    }
    int above = 0, below = 0;
    for (int i = start; i < start + count; ++i) {
        if (text_[i] == kImageMarker) {
            ImageObject* image = ImageAt(i);
            if (!image || image->IsFloating()) continue;
            // The amount by which the image is taller than the text. With text 16, descent 4 and
            // an image of 40, Top adds 24 below, Middle 12 on each side, and any other alignment
            // stands the image on the baseline and adds 40 + 4 - 16 = 28 above. Smaller images
            // give negative values, which change nothing.
            const int h = image->boxHeight - line.textHeight;
            if (image->align == ImageObject::Top) {
                below = std::max(below, h);
            } else if (image->align == ImageObject::Middle) {
                below = std::max(below, h / 2);
                above = std::max(above, h - h / 2);
            } else {
                above = std::max(above, image->boxHeight + descent - line.textHeight);
            }
        } else if (text_[i] == kControlMarker) {
            int baseline = 0;
            const int h = ControlHeightAt(controls_, i, baseline);
            if (h < 0) continue;
            // A control with a baseline stands on the text's baseline, so the descent below it is
            // added to the room needed.
            above = std::max(above, baseline ? h + descent - line.textHeight : h - line.textHeight);
        }
    }
    line.extraAbove = above;
    line.extraBelow = below;
    // Trailing spaces are left out, or they would push centred and right-aligned text to the left.
    const int width = MeasureText(device, start, count, true);
    const int left = indent.LeftEdge(y), right = indent.RightEdge(y);
    if (align_ == 1) line.x = left;
    else if (align_ == 2) line.x = std::max(left, (left + right - width) / 2);
    else line.x = right - width;
    // Lines are stored relative to the container's base margin.
    line.x -= indent.BaseLeft();
    const int lineHeight = line.Height();
    height += lineHeight;
    y += lineHeight;
    // A float beside the line makes it occupy more rows without moving the next line down.
    line.occupied = std::max(floatHeight, lineHeight);
    // `y` is already below the line here, so the floats met in mid-line start under it.
    for (ImageObject* image : deferred) {
        indent.AddFloat(y, *image);
        line.occupied = std::max(line.occupied, lineHeight + image->boxHeight);
    }
    lines_.push_back(line);
}

// The maximum is the width of everything on one line; the minimum is the widest single word or
// inline image. Floats and the indent are added to both, as they take room beside either.
void CSection::GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum)
{
    int floats = 0;
    minimum = 0;
    for (auto& image : images_) {
        if (page_) image->Measure(*page_, device, 0);
        // A percentage width follows the container, so it sets no lower limit and adds nothing to
        // the floats.
        if (image->widthPercent) continue;
        if (image->IsFloating()) floats += image->boxWidth + image->hspace;
        else minimum = std::max(minimum, image->boxWidth);
    }
    const int length = static_cast<int>(text_.size());
    maximum = floats + MeasureText(device, 0, length, false) + indentPixels_;
    // Steps from word to word, with spaces and markers as separators: for "to be continued" the
    // widest word is normally "continued".
    for (int i = 0; i < length;) {
        while (i < length && (text_[i] == ' ' || IsMarker(text_[i]))) ++i;
        int j = i;
        while (j < length && text_[j] != ' ' && !IsMarker(text_[j])) ++j;
        if (j > i) minimum = std::max(minimum, MeasureText(device, i, j - i, false));
        i = j;
    }
    minimum += floats + indentPixels_;
}

void CPreformated::GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum)
{
    const int w = MeasureText(device, 0, static_cast<int>(text_.size()), false) + indentPixels_;
    maximum = w;
    // Preformatted text cannot wrap, but it asks for 500 at most as its minimum: a width of 900
    // gives 500 and 900, a width of 300 gives 300 for both.
    minimum = std::min(w, 500);
}

}  // namespace Render
