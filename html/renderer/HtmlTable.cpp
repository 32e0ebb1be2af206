/*
 * Sizes, places, paints and searches an HTML table whose cells hold section lists of their own.
 * Rows arrive through AddRow; BuildGrid then turns spans into placeholder cells, so that a cell's
 * index in its row serves as its column number. Layout measures minimum and maximum column widths,
 * settles colWidth_, derives the row heights from it and only then lays the cells out at their
 * real places, running one text position through caption and cells. Paint uses the sizes Layout
 * stored and records where the grid was drawn, which CellAt and HitTestLink depend on, so the
 * order is build, lay out, paint, hit-test.
 */
#include "html/renderer/HtmlTable.h"

#include <algorithm>

#include "foundation/strings/StrHelpers.h"

namespace Render {

namespace {
constexpr COLORREF kShadow = 0x808080;
constexpr COLORREF kHighlight = 0xFFFFFF;
constexpr COLORREF kSilver = 0xC0C0C0;

// A 3-D frame: raised or sunken edges, silver on plain (white or printed) pages.
void DrawFrame3D(CSectionList* page, RenderDevice& device, int left, int top, int right, int bottom, bool raised)
{
    // A white highlight would vanish on paper or on a white page, so silver replaces it there. A
    // missing page counts as plain, and the top byte is masked off before the colour is compared
    // with white.
    const bool plain = (page && page->printing) || !page || (page->backgroundColor & 0xFFFFFF) == 0xFFFFFF;
    COLORREF topLeft, bottomRight;
    if (device.IsPrinting() && device.IsMonochrome()) {
        // Both edges are black on a monochrome printer, so raised and sunken frames look the same
        // there.
        topLeft = bottomRight = 0;
    } else {
        // The light seems to come from the top left: a raised frame is light above and left and
        // grey below and right, a sunken one the reverse.
        topLeft = raised ? (plain ? kSilver : kHighlight) : kShadow;
        bottomRight = raised ? kShadow : (plain ? kSilver : kHighlight);
    }
    device.DrawLine(left, bottom, left, top, topLeft, 1);
    device.DrawLine(left, top, right, top, topLeft, 1);
    device.DrawLine(right, top, right, bottom, bottomRight, 1);
    device.DrawLine(right, bottom, left, bottom, bottomRight, 1);
}
}  // namespace

// Null attributes keep the member defaults, which is how captions, placeholders and clones are
// made. Otherwise a value is taken over when usable: COLSPAN=0 changes nothing, a width of 150% is
// ignored, and spans and pixel sizes are capped by PageLimits so that one tag cannot inflate the
// grid.
TableCell::TableCell(CSectionList* page, int v, const CAttributeList* attributes) : valign(v), content(page)
{
    if (!attributes) return;
    CAttribute a;
    if (attributes->Find(kAttrBgColor, a) && ParseColor(a.text, content.background)) content.hasBackground = true;
    if (attributes->Find(kAttrColSpan, a) && a.number > 1) colSpan = std::min(a.number, PageLimits::kMaxColumns);
    if (attributes->Find(kAttrRowSpan, a) && a.number > 1) rowSpan = std::min(a.number, PageLimits::kMaxRows);
    if (attributes->Find(kAttrWidth, a)) {
        if (a.text.find('%') != std::string::npos) {
            if (a.number >= 1 && a.number <= 100) {
                widthAttr = a.number;
                widthPercent = true;
            }
        } else if (a.number > 0) {
            widthAttr = std::min(a.number, PageLimits::kMaxPixels);
        }
    }
    if (attributes->Find(kAttrHeight, a)) heightAttr = std::clamp(a.number, 0, PageLimits::kMaxPixels);
}

// Carries the measured sizes over along with the spans and the content, and ties the copied
// content to the given page instead of the source page. The cell is built without attributes
// because the values already taken from them are copied one by one.
std::unique_ptr<TableCell> TableCell::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<TableCell>(page, valign, nullptr);
    copy->colSpan = colSpan;
    copy->rowSpan = rowSpan;
    copy->width = width;
    copy->height = height;
    copy->contentHeight = contentHeight;
    copy->heightAttr = heightAttr;
    copy->offset = offset;
    copy->widthAttr = widthAttr;
    copy->widthPercent = widthPercent;
    copy->content.CopyObjectsFrom(content, page);
    // A printed copy carries no background colours.
    copy->content.hasBackground = false;
    return copy;
}

// The flag is set after a successful parse, so a bad colour leaves the row without one. BuildGrid
// later hands the row's colour to the cells that have none.
void CCellList::ReadAttributes(const CAttributeList& attributes)
{
    CAttribute a;
    if (attributes.Find(kAttrBgColor, a) && ParseColor(a.text, background)) hasBackground = true;
}

// The caption cell is created here and is never null afterwards; a table without a caption has an
// empty one, so later code tests IsEmpty and not the pointer. The container is held as a plain
// pointer and BuildGrid reads its background, so it has to outlive the measuring and layout calls.
CHTMLTable::CHTMLTable(CSectionList* page, const CAttributeList& attributes, int align, CCell* container, int level)
    : caption_(std::make_unique<TableCell>(page, 1, nullptr)), align_(align), level_(level), container_(container)
{
    page_ = page;
    CAttribute a;
    for (const CAttribute& attr : attributes.Items()) {
        switch (attr.id) {
        case kAttrAlign: {
            // Alignment is 1 for left, 2 for centre and 3 for right. LEFT and RIGHT also make the
            // table float, which changes the height that Layout reports.
            const std::string v = AsciiUpper(attr.text);
            if (v == "CENTER") align_ = 2;
            else if (v == "LEFT") align_ = 1, floating_ = true;
            else if (v == "RIGHT") align_ = 3, floating_ = true;
            break;
        }
        case kAttrBgColor: hasBackground_ = ParseColor(attr.text, background_); break;
        case kAttrBorder: border_ = attr.number > 0; break;
        case kAttrCellPadding:
            // Held as the attribute plus one, so CELLPADDING=4 gives 5, with a ceiling of 50. A
            // negative number keeps the default.
            if (attr.number >= 0) padding_ = std::min(attr.number + 1, 50);
            break;
        case kAttrCellSpacing:
            if (attr.number >= 0) spacing_ = std::min(attr.number + 1, 40);
            break;
        case kAttrWidth:
            if (attr.text.find('%') != std::string::npos) {
                widthPercent_ = true;
                // A percentage outside 1 to 100 is stored as 0, which Layout treats as no width
                // given.
                widthAttr_ = attr.number >= 1 && attr.number <= 100 ? attr.number : 0;
            } else {
                widthAttr_ = std::clamp(attr.number, 0, PageLimits::kMaxPixels);
            }
            break;
        case kAttrBorderColor: hasBorderColor_ = ParseColor(attr.text, borderColor_); break;
        case kAttrHSpace: hspace_ = std::min(std::abs(attr.number), 20); break;
        default: break;
        }
    }
    // A table without a border gives back the extra pixel: CELLPADDING=4 ends as 5 with a border
    // and 4 without. This has to wait until the loop is done, because BORDER may come after
    // CELLPADDING in the tag.
    if (!border_) padding_ = std::max(0, padding_ - 1);
}

// Placeholders are cloned like other cells, so gridBuilt_ must travel with them; otherwise
// BuildGrid would expand the spans a second time. The padding set by the constructor is
// overwritten with the source's value, which has already had its border adjustment. colMin_ and
// colMax_ are not copied, since each measuring pass refills them.
std::unique_ptr<CSectionBase> CHTMLTable::Clone(CSectionList* page) const
{
    auto copy = std::make_unique<CHTMLTable>(page, CAttributeList(), align_, nullptr, level_);
    for (const auto& row : rows_) {
        auto r = std::make_unique<CCellList>();
        r->height = row->height;
        r->tallest = row->tallest;
        for (const auto& cell : row->cells) r->cells.push_back(cell->Clone(page));
        copy->rows_.push_back(std::move(r));
    }
    copy->caption_ = caption_->Clone(page);
    copy->gridBuilt_ = gridBuilt_;
    copy->border_ = border_;
    copy->captionOnTop_ = captionOnTop_;
    copy->gridX_ = gridX_;
    copy->alignX_ = alignX_;
    copy->floating_ = floating_;
    copy->columns_ = columns_;
    copy->gridWidth_ = gridWidth_;
    copy->tableWidth_ = tableWidth_;
    copy->widthAttr_ = widthAttr_;
    copy->widthPercent_ = widthPercent_;
    copy->fixedCells_ = fixedCells_;
    copy->padding_ = padding_;
    copy->spacing_ = spacing_;
    copy->colWidth_ = colWidth_;
    copy->colPercent_ = colPercent_;
    copy->hspace_ = hspace_;
    copy->height = height;
    return copy;
}

// Takes ownership of the row. Once kMaxRows rows are held, a further row is destroyed with its
// cells and the limit is noted on the page.
void CHTMLTable::AddRow(std::unique_ptr<CCellList> row)
{
    if (static_cast<int>(rows_.size()) >= PageLimits::kMaxRows) {
        if (page_) page_->NoteLimit("table rows");
        return;
    }
    rows_.push_back(std::move(row));
}

// Expands spans into placeholders and settles the inherited colours. Both Layout and
// GetMinMaxWidth call it first, as the column arrays make sense only when cell indexes equal
// column numbers.
void CHTMLTable::BuildGrid()
{
    // A table without a colour of its own shows that of the cell it sits in, except in print.
    if (page_ && !page_->printing && !hasBackground_ && container_ && container_->hasBackground) {
        hasBackground_ = true;
        background_ = container_->background;
    }
    // The expansion must run once: a second pass would find the original colSpan and rowSpan
    // values still in place and insert their placeholders again.
    if (gridBuilt_) return;
    for (auto& row : rows_) {
        for (auto& cell : row->cells)
            if (!cell->content.hasBackground && row->hasBackground) {
                cell->content.hasBackground = true;
                cell->content.background = row->background;
            }
        // Going from right to left keeps the indexes still to be visited valid while placeholders
        // are inserted after cell i. A row of A with COLSPAN=3 and then B becomes A, placeholder,
        // placeholder, B, which puts B in column 3.
        for (std::size_t i = row->cells.size(); i-- > 0;) {
            TableCell& cell = *row->cells[i];
            // One pixel width in a cell is enough to send a table without its own width through
            // MeasureFixedColumns.
            if (cell.widthAttr > 0 && !cell.widthPercent) fixedCells_ = true;
            // The row's colour was handed out above, so the table's colour reaches only cells that
            // have neither their own nor a row's. The order of preference is cell, row, table.
            if (!cell.content.hasBackground && hasBackground_) {
                cell.content.hasBackground = true;
                cell.content.background = background_;
            }
            for (int n = 1; n < cell.colSpan; ++n) {
                auto placeholder = std::make_unique<TableCell>(page_, 1, nullptr);
                placeholder->colSpan = 0;
                placeholder->rowSpan = cell.rowSpan;
                row->cells.insert(row->cells.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(placeholder));
            }
        }
        // Column numbers index arrays of kMaxColumns entries, so longer rows are cut before
        // anything is measured.
        if (static_cast<int>(row->cells.size()) > PageLimits::kMaxColumns) {
            if (page_) page_->NoteLimit("table columns");
            row->cells.resize(PageLimits::kMaxColumns);
        }
    }
    // Columns are handled from left to right, because a placeholder inserted at column i shifts
    // the rest of a lower row to the right, and those cells must be looked at in their new
    // columns.
    for (std::size_t i = 0; i < static_cast<std::size_t>(PageLimits::kMaxColumns); ++i) {
        for (std::size_t j = 0; j < rows_.size(); ++j) {
            if (i >= rows_[j]->cells.size()) continue;
            TableCell& cell = *rows_[j]->cells[i];
            if (cell.IsPlaceholder() && cell.rowSpan <= 1) continue;
            // A span may not reach past the last row: ROWSPAN=5 in the second of four rows becomes
            // 3. This also keeps the row index j + n below in range.
            cell.rowSpan = std::min<int>(cell.rowSpan, static_cast<int>(rows_.size() - j));
            if (cell.IsPlaceholder()) continue;
            for (int n = 1; n < cell.rowSpan; ++n) {
                auto& next = rows_[j + static_cast<std::size_t>(n)]->cells;
                // A lower row that is too short is filled up to column i first, so that the
                // placeholder lands under the spanning cell. A row that is already full gets no
                // placeholder.
                while (next.size() < i) {
                    auto pad = std::make_unique<TableCell>(page_, 1, nullptr);
                    pad->colSpan = 0;
                    next.push_back(std::move(pad));
                }
                if (static_cast<int>(next.size()) >= PageLimits::kMaxColumns) continue;
                auto placeholder = std::make_unique<TableCell>(page_, 1, nullptr);
                placeholder->colSpan = 0;
                next.insert(next.begin() + static_cast<std::ptrdiff_t>(i), std::move(placeholder));
            }
        }
    }
    // The widest row decides the column count. Shorter rows are not padded to it, which is why the
    // loops over cells check the row's own size as well.
    columns_ = 0;
    for (auto& row : rows_) {
        if (static_cast<int>(row->cells.size()) > PageLimits::kMaxColumns) row->cells.resize(PageLimits::kMaxColumns);
        columns_ = std::max(columns_, static_cast<int>(row->cells.size()));
    }
    gridBuilt_ = true;
}

// Resets the three arrays that a measuring pass accumulates into with max. The result is at least
// 1, even for a table without cells.
int CHTMLTable::ClearColumns()
{
    colMin_.fill(0);
    colMax_.fill(0);
    colPercent_.fill(0);
    int maxSpan = 1;
    for (auto& row : rows_)
        for (auto& cell : row->cells) maxSpan = std::max(maxSpan, cell->colSpan);
    return maxSpan;
}

// Fills colMin_, colMax_ and colPercent_, and returns the column totals without the closing
// spacing. The denominator is the table's pixel width, or 0 if it has none; with it, a pixel width
// on a cell becomes a share of the table, so 100 in a table of 400 counts as 25 percent.
void CHTMLTable::MeasureColumns(RenderDevice& device, int denominator, int& minTotal, int& maxTotal)
{
    // Pixels a cell needs besides its content: padding on both sides and one spacing. With
    // padding_ 2 and spacing_ 3 that is 6.
    const int t = spacing_ + 2 * padding_ - 1;
    const int maxSpan = ClearColumns();
    // Narrow spans go first, so that a wide cell is compared with columns already sized by the
    // cells inside its range. Placeholders have colSpan 0 and are never picked, since s starts at
    // 1.
    for (int s = 1; s <= maxSpan; ++s) {
        for (auto& row : rows_) {
            for (std::size_t i = 0; i < row->cells.size() && static_cast<int>(i) < columns_; ++i) {
                TableCell& cell = *row->cells[i];
                if (cell.colSpan != s) continue;
                int mn = 0, mx = 0;
                cell.content.GetMinMaxWidth(device, mn, mx);
                mn += t;
                mx += t;
                int pct = 0;
                if (widthPercent_) pct = cell.widthAttr;
                else if (denominator > 0) pct = std::min(100, MulDiv(cell.widthAttr, 100, denominator));
                else if (cell.widthPercent) pct = cell.widthAttr;
                if (s == 1) {
                    colMin_[i] = std::max(colMin_[i], mn);
                    colMax_[i] = std::max(colMax_[i], mx);
                    colPercent_[i] = std::max(colPercent_[i], pct);
                    continue;
                }
                // The span is cut at the last real column. As i is below columns_, at least one
                // column remains and the divisions by n further down are valid.
                const std::size_t last = std::min<std::size_t>(i + static_cast<std::size_t>(s), static_cast<std::size_t>(columns_));
                int sMin = 0, sMax = 0, p = 0, withoutPct = 0;
                for (std::size_t c = i; c < last; ++c) {
                    sMin += colMin_[c];
                    sMax += colMax_[c];
                    if (colPercent_[c] > 0) p += colPercent_[c];
                    else ++withoutPct;
                }
                if (pct > 0 || p > 0) {
                    // Percentage the span has left over goes to its columns without one: 60
                    // percent over columns of 20, 0 and 0 gives the two empty ones (60 - 20) / 2 =
                    // 20 each.
                    if (withoutPct > 0 && (pct - p) / withoutPct > 0) {
                        for (std::size_t c = i; c < last; ++c)
                            if (colPercent_[c] == 0) colPercent_[c] = std::max(0, (pct - p) / withoutPct);
                    } else if (withoutPct == 0 && p > 0 && p < pct) {
                        // If all spanned columns have percentages that add up to too little, they
                        // are scaled: 10 and 20 under a cell of 60 percent become 20 and 40.
                        for (std::size_t c = i; c < last; ++c) colPercent_[c] = MulDiv(colPercent_[c], pct, p);
                    }
                    // Columns are raised to their percentage share of the width the cell needs. A
                    // need of 120 with q = 60 asks 40 of a 20 percent column; a column that is
                    // already wider keeps its width.
                    const int q = std::max(pct, p);
                    if (q > 0) {
                        if (mn > sMin)
                            for (std::size_t c = i; c < last; ++c)
                                colMin_[c] = std::max(colMin_[c], MulDiv(mn, colPercent_[c], q));
                        if (mx > sMax)
                            for (std::size_t c = i; c < last; ++c)
                                colMax_[c] = std::max(colMax_[c], MulDiv(mx, colPercent_[c], q));
                    }
                } else {
                    const int n = static_cast<int>(last - i);
                    // Without percentages the need is split in the ratio of the present widths:
                    // 120 over columns of 20 and 40 gives 40 and 80. If they are all 0 there is no
                    // ratio, so each gets an equal part.
                    if (mn > sMin)
                        for (std::size_t c = i; c < last; ++c) colMin_[c] = sMin ? MulDiv(mn, colMin_[c], sMin) : mn / n;
                    if (mx > sMax)
                        for (std::size_t c = i; c < last; ++c) colMax_[c] = sMax ? MulDiv(mx, colMax_[c], sMax) : mx / n;
                }
            }
        }
    }
    minTotal = maxTotal = 0;
    for (int c = 0; c < columns_; ++c) {
        minTotal += colMin_[c];
        maxTotal += colMax_[c];
    }
}

// Measures for a table that has no width of its own but has cells with pixel widths. It uses the
// same narrow-to-wide order as MeasureColumns, takes the pixel widths as they are and leaves all
// percentages at 0.
void CHTMLTable::MeasureFixedColumns(RenderDevice& device, int& minTotal, int& maxTotal)
{
    const int t = spacing_ + 2 * padding_ - 1;
    const int maxSpan = ClearColumns();
    for (int s = 1; s <= maxSpan; ++s) {
        for (auto& row : rows_) {
            for (std::size_t i = 0; i < row->cells.size() && static_cast<int>(i) < columns_; ++i) {
                TableCell& cell = *row->cells[i];
                if (cell.colSpan != s) continue;
                int mn = 0, mx = 0;
                cell.content.GetMinMaxWidth(device, mn, mx);
                // The pixel width is a lower bound for both figures and does not cap the content:
                // content of 30 to 80 with WIDTH=50 gives 50 to 80, and with WIDTH=100 gives 100
                // to 100.
                if (cell.widthAttr > 0 && !cell.widthPercent) mx = std::max(mx, cell.widthAttr), mn = std::max(mn, std::min(mx, cell.widthAttr));
                mn += t;
                if (s == 1) {
                    colMin_[i] = std::max(colMin_[i], mn);
                    colMax_[i] = std::max(colMax_[i], mx + t + 1);
                    continue;
                }
                mx += t;
                const std::size_t last = std::min<std::size_t>(i + static_cast<std::size_t>(s), static_cast<std::size_t>(columns_));
                const int n = static_cast<int>(last - i);
                int sMin = 0, sMax = 0;
                // Here the shortfall is added to the columns in the ratio of their widths:
                // minimums of 40 and 60 under a span that needs 150 grow by 20 and 30, to 60 and
                // 90.
                for (std::size_t c = i; c < last; ++c) sMin += colMin_[c], sMax += colMax_[c];
                // Spanned columns that are all empty share the difference evenly.
                if (mn > sMin)
                    for (std::size_t c = i; c < last; ++c)
                        colMin_[c] += sMin ? MulDiv(colMin_[c], mn - sMin, sMin) : (mn - sMin) / n;
                if (mx > sMax)
                    for (std::size_t c = i; c < last; ++c)
                        colMax_[c] += sMax ? MulDiv(colMax_[c], mx - sMax, sMax) : (mx - sMax) / n;
            }
        }
    }
    minTotal = maxTotal = 0;
    for (int c = 0; c < columns_; ++c) minTotal += colMin_[c], maxTotal += colMax_[c];
}

// The columns stay at their minimums if even those fill the target, and stop at their maximums if
// there is room to spare, so the table may end up wider or narrower than the target. In between,
// each column gets the same fraction of its own range.
void CHTMLTable::FitFixedColumns(int target, int mn, int mx)
{
    for (int c = 0; c < columns_; ++c) {
        if (mn >= target) colWidth_[c] = colMin_[c];
        else if (target >= mx) colWidth_[c] = colMax_[c];
        else if (mx > mn) colWidth_[c] = colMin_[c] + MulDiv(colMax_[c] - colMin_[c], target - mn, mx - mn);
        else colWidth_[c] = colMin_[c] + (mn ? MulDiv(colMin_[c], target - mn, mn) : 0);
    }
}

// Divides a given table width among percentage and free columns. Layout calls it only when the
// minimums add up to less than the target. Take a target of 400, a 25 percent column and free
// columns of 50 to 100 and 50 to 300: the first gets 100, and the 200 left over are split 40 to
// 160 by slack, giving 100, 90 and 210.
void CHTMLTable::AllotPercentWidths(int target)
{
    std::array<bool, PageLimits::kMaxColumns> fixed{};
    int free = 0, slack = 0, pSum = 0, total = 0;
    for (int c = 0; c < columns_; ++c) {
        if (colPercent_[c] == 0) {
            colWidth_[c] = colMin_[c];
            ++free;
            slack += colMax_[c] - colMin_[c];
        } else if (MulDiv(target, colPercent_[c], 100) > colMin_[c]) {
            colWidth_[c] = MulDiv(target, colPercent_[c], 100);
            pSum += colPercent_[c];
        } else {
            // The share would not exceed what the content needs, so the column is held at its
            // minimum and takes no part in later growing or shrinking.
            colWidth_[c] = colMin_[c];
            fixed[c] = true;
        }
        total += colWidth_[c];
    }
    int d = total - target;
    if (d < 0) {
        // With no free column the surplus goes to the percentage columns by weight: two of 30
        // percent at a target of 400 start at 120 and grow by 80 each. Free columns take it
        // otherwise, in equal parts if none of them has slack to weigh by.
        if (free == 0) {
            if (pSum > 0)
                for (int c = 0; c < columns_; ++c)
                    if (colPercent_[c] > 0 && !fixed[c]) colWidth_[c] += MulDiv(-d, colPercent_[c], pSum);
        } else if (slack < 1) {
            for (int c = 0; c < columns_; ++c)
                if (colPercent_[c] == 0) colWidth_[c] += -d / free;
        } else {
            for (int c = 0; c < columns_; ++c)
                if (colPercent_[c] == 0) colWidth_[c] += MulDiv(-d, colMax_[c] - colMin_[c], slack);
        }
    } else if (d > 0) {
        // The excess is taken from percentage columns by weight. A column that would drop below
        // its minimum is pinned there, and what it gave up leaves d while its weight leaves pSum.
        // That raises the others' share, so they are tested again, for at most four rounds.
        for (int round = 0; round < 4 && pSum > 0; ++round) {
            bool changed = false;
            for (int c = 0; c < columns_; ++c) {
                if (colPercent_[c] == 0 || fixed[c]) continue;
                if (colWidth_[c] - MulDiv(d, colPercent_[c], pSum) < colMin_[c]) {
                    d -= colWidth_[c] - colMin_[c];
                    colWidth_[c] = colMin_[c];
                    fixed[c] = true;
                    pSum -= colPercent_[c];
                    changed = true;
                }
            }
            if (!changed) break;
        }
        if (pSum > 0 && d > 0) {
            const int share = d;
            for (int c = 0; c < columns_; ++c)
                if (colPercent_[c] > 0 && !fixed[c]) colWidth_[c] -= MulDiv(share, colPercent_[c], pSum);
        }
    }
    // The proportional steps round, so the sum can miss the target. A shortfall goes to the first
    // column.
    int sum = 0;
    for (int c = 0; c < columns_; ++c) sum += colWidth_[c];
    const int r = sum - target;
    if (columns_ == 0) return;
    if (r < 1) {
        colWidth_[0] += -r;
    } else {
        for (int c = 0; c < columns_; ++c)
            if (!fixed[c]) {
                colWidth_[c] -= r;
                break;
            }
    }
}

// Height that row r needs for its cells of exactly this row span, overhead included. It stores
// contentHeight, which PlaceCells uses later. With no matching cell the result is the bare
// overhead, which cannot stretch rows, since each is at least that high.
int CHTMLTable::MeasureRowHeight(RenderDevice& device, std::size_t r, int span)
{
    int tallest = 0;
    auto& cells = rows_[r]->cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        TableCell& cell = *cells[i];
        if (cell.IsPlaceholder() || cell.rowSpan != span) continue;
        int w = 0;
        for (std::size_t c = i; c < i + static_cast<std::size_t>(cell.colSpan) && c < static_cast<std::size_t>(columns_); ++c)
            w += colWidth_[c];
        int outW = 0, pos = 0;
        // A trial layout at y 0 with a throwaway text position; the real one follows in
        // PlaceCells, once the row heights are known.
        cell.contentHeight = cell.content.Layout(device, 0, w - 2 * padding_ - spacing_ + 1, outW, pos);
        // HEIGHT is converted to a content height because the overhead is added on return. With
        // padding_ 2 and spacing_ 3, HEIGHT=50 counts as 48 and gives a row of 54.
        tallest = std::max({tallest, cell.contentHeight, cell.heightAttr - 2 * padding_ + 2});
    }
    return tallest + 2 * padding_ + spacing_ - 1;
}

// Second and final layout of a row's cells. It needs the final heights of all rows, as a cell with
// a row span adds up those below it, and it moves pos on through the text, which fixes the order
// that searching follows.
void CHTMLTable::PlaceCells(RenderDevice& device, CCellList& row, std::size_t rowIndex, int y, int& pos)
{
    const int overhead = 2 * padding_ + spacing_ - 1;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        TableCell& cell = *row.cells[i];
        if (cell.IsPlaceholder()) continue;
        cell.width = 0;
        for (std::size_t c = i; c < i + static_cast<std::size_t>(cell.colSpan) && c < static_cast<std::size_t>(columns_); ++c)
            cell.width += colWidth_[c];
        cell.height = 0;
        for (std::size_t k = rowIndex; k < rowIndex + static_cast<std::size_t>(cell.rowSpan) && k < rows_.size(); ++k)
            cell.height += rows_[k]->height;
        // Paint uses this to keep drawing a row that has scrolled out while a spanning cell of it
        // still reaches into view.
        row.tallest = std::max(row.tallest, cell.height);
        if (cell.content.IsEmpty()) continue;
        int outW = 0;
        // contentHeight comes from the row-height pass at the same width.
        const int slack = cell.height - cell.contentHeight - overhead;
        // valign is 0 for top, 1 for middle, and bottom otherwise. A cell 60 high with 20 of
        // content and an overhead of 6 has a slack of 34, so middle moves the content down by 17.
        cell.offset = cell.valign == 0 ? 0 : cell.valign == 1 ? slack / 2 : slack;
        cell.content.Layout(device, y + padding_ + spacing_ + cell.offset, cell.width - overhead, outW, pos);
    }
}

// Settles all sizes for the width available at y and returns the height the table takes up in the
// text flow, which is 0 for a floating table. pos comes in as the next free text position and
// leaves behind the table's last one.
int CHTMLTable::Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos)
{
    top = y;
    firstPos = pos;
    indent.SetIndentLevel(y, level_);
    const int available = indent.RightEdge(y) - indent.LeftEdge(y);
    int target = available;
    if (widthPercent_ && widthAttr_ > 0) target = MulDiv(available, widthAttr_, 100);
    else if (!widthPercent_ && widthAttr_ > 0) target = widthAttr_;
    // Each column already includes one spacing, but the grid has one more at its edge, so that is
    // set aside first. The target never falls below 20.
    target = std::max(20, target - spacing_);
    BuildGrid();
    colWidth_.fill(0);
    const bool hasWidth = widthAttr_ > 0;
    if (hasWidth || !fixedCells_) {
        int mnTotal = 0, mxTotal = 0;
        MeasureColumns(device, hasWidth && !widthPercent_ ? widthAttr_ : 0, mnTotal, mxTotal);
        // The content cannot shrink further, so the columns keep their minimums and the table may
        // stick out of the available width.
        if (mnTotal >= target) {
            for (int c = 0; c < columns_; ++c) colWidth_[c] = colMin_[c];
        } else if (hasWidth) {
            AllotPercentWidths(target);
        } else {
            int sp = 0;
            for (int c = 0; c < columns_; ++c) sp += colPercent_[c];
            // The table has no width but some columns have percentages, so a total width is looked
            // for that suits both. Percentages that add up to more than 100 are passed over and
            // the columns sized by minimum and maximum alone.
            if (sp > 0 && sp <= 100) {
                for (int round = 0; round < PageLimits::kMaxColumns + 1; ++round) {
                    int fmax = 0, g = 0;
                    sp = 0;
                    for (int c = 0; c < columns_; ++c) {
                        if (colPercent_[c] > 0) {
                            sp += colPercent_[c];
                            // The table width at which this column's percentage equals its
                            // maximum: 100 pixels at 25 percent ask for a table of 400.
                            g = std::max(g, MulDiv(colMax_[c], 100, colPercent_[c]));
                        } else {
                            fmax += colMax_[c];
                        }
                    }
                    // The width at which the other columns reach their maximums in the share left
                    // to them: 150 pixels in the remaining 75 percent ask for 200. The test on sp
                    // also prevents a division by zero when the percentages use up all 100.
                    const int h = sp > 99 ? (fmax < 1 ? 0 : 30000) : MulDiv(fmax, 100, 100 - sp);
                    const int w = std::max(h, g);
                    if (target >= w) {
                        // The wider wish fits, so all columns reach at least about their maximums.
                        // With w = 400 from the figures above, the 25 percent column gets 100 and
                        // the others share 300 in the ratio of their maximums.
                        for (int c = 0; c < columns_; ++c)
                            colWidth_[c] = colPercent_[c] > 0 ? MulDiv(w, colPercent_[c], 100)
                                           : fmax < 1 ? 0 : MulDiv(colMax_[c], MulDiv(w, 100 - sp, 100), fmax);
                        goto widthsDone;
                    }
                    bool dropped = false;
                    // A percentage whose share is not at least a pixel above the column's minimum
                    // is given up, and the column is then sized like one without.
                    for (int c = 0; c < columns_; ++c)
                        if (colPercent_[c] > 0 && MulDiv(target, colPercent_[c], 100) - 1 < colMin_[c]) {
                            colPercent_[c] = 0;
                            dropped = true;
                        }
                    int kept = 0, others = 0;
                    for (int c = 0; c < columns_; ++c) {
                        if (colPercent_[c] > 0) kept += MulDiv(target, colPercent_[c], 100);
                        else others += colMin_[c];
                    }
                    if (kept == 0) break;
                    // The percentages leave too little for the other columns' minimums, so they
                    // are scaled down and tried again. At a target of 300, two columns of 50
                    // percent beside a minimum of 60 become 40 each: 120 + 120 + 60.
                    if (kept + others > target) {
                        for (int c = 0; c < columns_; ++c)
                            if (colPercent_[c] > 0) colPercent_[c] = MulDiv(colPercent_[c], target - others, kept);
                        if (!dropped && round > 0) break;
                        continue;
                    }
                    mnTotal = mxTotal = 0;
                    for (int c = 0; c < columns_; ++c) {
                        // With minimum and maximum made equal, the interpolation after the loop
                        // leaves this column alone and spreads the rest over the others. The
                        // totals have to be summed anew for it.
                        if (colPercent_[c] > 0) colMin_[c] = colMax_[c] = MulDiv(target, colPercent_[c], 100);
                        mnTotal += colMin_[c];
                        mxTotal += colMax_[c];
                    }
                    break;
                }
            }
            // Each column gets the same fraction of its range. Ranges of 50 to 100 and 50 to 300
            // at a target of 250 are half used, giving 75 and 175. A table with room to spare
            // stops at its maximums.
            for (int c = 0; c < columns_; ++c) {
                if (target < mxTotal && mxTotal != mnTotal)
                    colWidth_[c] = colMin_[c] + MulDiv(colMax_[c] - colMin_[c], target - mnTotal, mxTotal - mnTotal);
                else
                    colWidth_[c] = colMax_[c];
            }
        }
    } else {
        int mn = 0, mx = 0;
        MeasureFixedColumns(device, mn, mx);
        FitFixedColumns(target, mn, mx);
    }
widthsDone:
    gridWidth_ = spacing_;
    for (int c = 0; c < columns_; ++c) gridWidth_ += colWidth_[c];
    int captionMax = 0;
    caption_->content.GetMinMaxWidth(device, captionMin_, captionMax);
    // A caption that cannot wrap any narrower widens the table but not the grid, which is then
    // centred within it.
    tableWidth_ = std::max(gridWidth_, captionMin_);

    // Row heights, single rows first, then rows that spans stretch.
    for (auto& row : rows_) row->height = 0;
    int maxRowSpan = 1;
    for (auto& row : rows_)
        for (auto& cell : row->cells)
            if (!cell->IsPlaceholder()) maxRowSpan = std::max(maxRowSpan, cell->rowSpan);
    // Short spans are settled before longer ones, so a tall cell adds just what the rows still
    // lack. BuildGrid has cut the spans at the last row, so r + k covers every cell.
    for (int k = 1; k <= maxRowSpan; ++k) {
        for (std::size_t r = 0; r + static_cast<std::size_t>(k) <= rows_.size(); ++r) {
            const int needed = MeasureRowHeight(device, r, k);
            if (k == 1) {
                rows_[r]->height = needed;
                continue;
            }
            int sum = 0;
            for (int n = 0; n < k; ++n) sum += rows_[r + static_cast<std::size_t>(n)]->height;
            if (sum < needed) {
                // The shortfall is divided evenly and the last row takes the remainder: 10 pixels
                // over three rows add 3, 3 and 4.
                const int each = (needed - sum) / k;
                for (int n = 0; n < k; ++n) rows_[r + static_cast<std::size_t>(n)]->height += each;
                rows_[r + static_cast<std::size_t>(k) - 1]->height += (needed - sum) - each * k;
            }
        }
    }

    int at = y;
    int outW = 0;
    captionHeight_ = 0;
    // Captions are laid out in reading order, before or after the rows, so that their text
    // positions fall in that order too.
    if (captionOnTop_ && !caption_->content.IsEmpty()) {
        captionHeight_ = caption_->content.Layout(device, at, tableWidth_, outW, pos);
        at += captionHeight_;
    }
    const int rowsTop = at;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        PlaceCells(device, *rows_[r], r, at, pos);
        at += rows_[r]->height;
    }
    at += spacing_;
    rowsHeight_ = at - rowsTop;
    if (!captionOnTop_ && !caption_->content.IsEmpty()) {
        captionHeight_ = caption_->content.Layout(device, at, tableWidth_, outW, pos);
        at += captionHeight_;
    }
    int shift = 0;
    // With 600 available, a table of 400 moves 100 to the right when centred and 200 when
    // right-aligned. A table that is too wide stays at the left edge.
    if (tableWidth_ < available) {
        if (align_ == 2) shift = (available - tableWidth_) / 2;
        else if (align_ == 3) shift = available - tableWidth_;
    }
    shift += indent.LeftEdge(y) - indent.BaseLeft();
    alignX_ = shift;
    gridX_ = (tableWidth_ - gridWidth_) / 2 + shift;
    textLen = pos - firstPos;
    width = tableWidth_;
    const int total = at - y;
    // The box is registered with the indent manager and a height of 0 is returned, so what follows
    // starts at the same y beside the table. boxHeight keeps the true height, which Paint needs.
    if (floating_) {
        indent.AddFloatingBox(y, tableWidth_ + hspace_ + 1, total, align_ == 3 ? 3 : 1);
        boxHeight = total;
        height = 0;
        return 0;
    }
    height = boxHeight = total;
    return total;
}

// Width range for whatever encloses the table. It overwrites the column minimums, maximums and
// percentages but not colWidth_, so a finished layout can still be painted afterwards.
void CHTMLTable::GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum)
{
    BuildGrid();
    if (widthAttr_ > 0 || !fixedCells_) MeasureColumns(device, widthAttr_ > 0 && !widthPercent_ ? widthAttr_ : 0, minimum, maximum);
    else MeasureFixedColumns(device, minimum, maximum);
    minimum += spacing_;
    maximum += spacing_;
    // A pixel width lifts both ends of the range, while the minimums of the content still win if
    // they are larger.
    if (widthAttr_ > 0 && !widthPercent_) {
        minimum = std::max(minimum, widthAttr_);
        maximum = std::max(maximum, widthAttr_);
    }
    int cmin = 0, cmax = 0;
    caption_->content.GetMinMaxWidth(device, cmin, cmax);
    // The caption can wrap, so its minimum alone bounds both figures and its full line width does
    // not stretch the table.
    minimum = std::max(minimum, cmin);
    maximum = std::max(maximum, cmin);
}

// Draws at y in page coordinates, from which the scroll offset is taken off for the device. The
// result is y plus the height in the flow, so for a floating table it is y itself, whether or not
// anything was drawn.
int CHTMLTable::Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y)
{
    top = y;
    const int scroll = page_ ? page_->scroll : 0;
    const bool printing = page_ && page_->printing;
    const int total = boxHeight;
    const int result = y + height;
    if (printing) {
        const int band = clip.bottom - clip.top;
        // A table that starts in the lower half of the printed band and would cross the page
        // break, yet is shorter than a band, is not split. With a band and limit of 1000, a table
        // of 400 at 700 moves the limit up to 700 and is not drawn on this pass.
        if (y > clip.top + band / 2 && y < page_->pageBreakLimit && y + total > page_->pageBreakLimit && total < band) {
            page_->pageBreakLimit = y;
            return result;
        }
    }
    if (y - scroll >= clip.bottom || y + total - scroll <= clip.top) return result;
    (void)indent;
    const int gx = x + gridX_;
    paintedX_ = gx;
    int at = y;
    if (captionOnTop_ && !caption_->content.IsEmpty()) {
        caption_->content.Paint(device, clip, tableWidth_, x + alignX_, at);
        at += captionHeight_;
    }
    // Kept for CellAt and HitTestLink, together with paintedX_. It lies below a top caption and
    // leaves the scroll offset out.
    paintedY_ = at;
    const int gridTop = at - scroll;
    const int gridBottom = at + rowsHeight_ - scroll;
    // The whole grid is filled with the border colour first; the cells then paint over their
    // insides, so the colour remains visible in the gaps.
    if (hasBorderColor_)
        device.FillRect(RRect{gx, gridTop, gx + gridWidth_, gridBottom}, borderColor_ | kPaletteFlag);
    for (auto& row : rows_) {
        const int rowY = at;
        at += row->height;
        // The row's position has already moved on above, so skipping a row does not displace the
        // next. The lower test uses tallest and not the row height, because of cells that span
        // rows.
        if (rowY - scroll >= clip.bottom || rowY + row->tallest - scroll <= clip.top) continue;
        int cx = gx;
        for (std::size_t i = 0; i < row->cells.size(); ++i) {
            TableCell& cell = *row->cells[i];
            const int colW = static_cast<int>(i) < columns_ ? colWidth_[i] : 0;
            // Placeholders and empty cells get neither fill nor frame, but cx still advances by
            // their column width so that later cells stay in line.
            if (!cell.IsPlaceholder() && !cell.content.IsEmpty()) {
                const int ry = rowY - scroll;
                if (cell.content.hasBackground)
                    device.FillRect(RRect{cx + spacing_, ry + spacing_, cx + cell.width + 1, ry + cell.height + 1},
                                    cell.content.background | kPaletteFlag);
                else if (hasBorderColor_)
                    device.FillRect(RRect{cx + spacing_, ry + spacing_, cx + cell.width, ry + cell.height},
                                    (page_ ? page_->backgroundColor : 0xFFFFFF) | kPaletteFlag);
                cell.content.Paint(device, clip, cell.width - (2 * padding_ + spacing_ - 1), cx + padding_ + spacing_,
                                   rowY + padding_ + spacing_ + cell.offset);
                // The frame follows the fill and the content, which could otherwise cover it.
                // Cells are drawn sunken and the table as a whole raised.
                if (border_)
                    DrawFrame3D(page_, device, cx + spacing_, ry + spacing_, cx + cell.width, ry + cell.height, false);
            }
            cx += colW;
        }
    }
    if (border_) DrawFrame3D(page_, device, gx, gridTop, gx + gridWidth_, gridBottom, true);
    at += spacing_;
    if (!captionOnTop_ && !caption_->content.IsEmpty())
        caption_->content.Paint(device, clip, tableWidth_, x + alignX_, at);
    return result;
}

// Finds the cell under a point and the origin of its content. x is in the coordinates of the last
// Paint and y counts from the table's top, so the table must have been painted since its last
// layout.
TableCell* CHTMLTable::CellAt(int x, int y, int& cellX, int& cellY)
{
    int at = paintedY_ - top;
    for (auto& row : rows_) {
        if (y >= at && y < at + row->height) {
            int cx = paintedX_;
            for (std::size_t i = 0; i < row->cells.size(); ++i) {
                TableCell& cell = *row->cells[i];
                const int colW = static_cast<int>(i) < columns_ ? colWidth_[i] : 0;
                if (!cell.IsPlaceholder() && x >= cx && x < cx + cell.width) {
                    cellX = cx + padding_ + spacing_;
                    cellY = at + padding_ + spacing_ + cell.offset;
                    return &cell;
                }
                cx += colW;
            }
            return nullptr;
        }
        at += row->height;
    }
    return nullptr;
}

bool CHTMLTable::HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out)
{
    // Caption position relative to the table's top: 0 when it is above, otherwise just below the
    // rows. A point inside the caption is answered there and does not go on to the cells.
    const int captionTop = captionOnTop_ ? 0 : paintedY_ - top + rowsHeight_;
    if (!caption_->content.IsEmpty() && y >= captionTop && y < captionTop + captionHeight_)
        return caption_->content.HitTestLink(device, x, y - captionTop, out);
    int cellX = 0, cellY = 0;
    TableCell* cell = CellAt(x, y, cellX, cellY);
    return cell && cell->content.HitTestLink(device, x, y - cellY, out);
}

void CHTMLTable::LinkRects(RenderDevice& device, int x, const CUrlTarget& link, std::vector<RRect>& out)
{
    caption_->content.LinkRects(device, x, 0, link, out);
    for (auto& row : rows_)
        for (auto& cell : row->cells) cell->content.LinkRects(device, x, 0, link, out);
}

void CHTMLTable::GetLinkExtent(RenderDevice& device, int& t, int& b, const CUrlTarget& link)
{
    caption_->content.GetLinkExtent(device, t, b, link);
    for (auto& row : rows_)
        for (auto& cell : row->cells) cell->content.GetLinkExtent(device, t, b, link);
}

// Searches in the order in which Layout handed out text positions: top caption, rows from left to
// right, bottom caption. The first hit is therefore the earliest one, and a negative result means
// there is none.
int CHTMLTable::FindText(int start, const std::string& text, bool matchCase)
{
    if (captionOnTop_) {
        const int at = caption_->content.FindText(start, text, matchCase);
        if (at >= 0) return at;
    }
    for (auto& row : rows_)
        for (auto& cell : row->cells) {
            const int at = cell->content.FindText(start, text, matchCase);
            if (at >= 0) return at;
        }
    return captionOnTop_ ? -1 : caption_->content.FindText(start, text, matchCase);
}

// Positions come from the single running counter of Layout, so the caption may be asked first even
// when it stands below the rows.
bool CHTMLTable::GetCharAt(int pos, char& out)
{
    if (caption_->content.GetCharAt(pos, out)) return true;
    for (auto& row : rows_)
        for (auto& cell : row->cells)
            if (cell->content.GetCharAt(pos, out)) return true;
    return false;
}

void CHTMLTable::ApplyPageStyle()
{
    for (auto& row : rows_)
        for (auto& cell : row->cells) cell->content.ApplyPageStyle();
    caption_->content.ApplyPageStyle();
}

}  // namespace Render
