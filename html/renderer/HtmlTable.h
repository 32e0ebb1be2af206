// Tables of the renderer: rows of cells, each cell a container; column
// widths from the cells' minimum and maximum widths and the WIDTH values.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "html/renderer/LayoutTree.h"

namespace Render {

// Pairs the grid data of one cell with the CCell that holds its nested objects. The content is
// held by value, so those objects are destroyed together with the cell.
class TableCell {
public:
    TableCell(CSectionList* page, int valign, const CAttributeList* attributes);
    std::unique_ptr<TableCell> Clone(CSectionList* page) const;
    // A colSpan of 0 is itself the mark, so a cell that is to be shown must keep colSpan at 1 or
    // more, as the member default does.
    bool IsPlaceholder() const { return colSpan == 0; }

    int colSpan = 1;
    int rowSpan = 1;
    int width = 0;
    int height = 0;
    int contentHeight = 0;
    int heightAttr = 0;
    int offset = 0;
    int valign = 1;
    int widthAttr = 0;
    bool widthPercent = false;
    CCell content;
};

class CCellList {
public:
    void ReadAttributes(const CAttributeList& attributes);
    // Takes ownership and appends without a null check, so the order of the calls is the order of
    // the cells in the row.
    void Add(std::unique_ptr<TableCell> cell) { cells.push_back(std::move(cell)); }
    // Cells are held through unique_ptr, so a TableCell pointer stays valid when the vector grows.
    std::vector<std::unique_ptr<TableCell>> cells;
    int height = 0;
    int tallest = 0;
    bool hasBackground = false;
    // White is also a colour a page may ask for, so hasBackground, not this value, has to tell
    // whether one was set.
    COLORREF background = 0xFFFFFF;
};

// A table stands in its container as one object: CCell calls the same FindText, GetCharAt,
// GetMinMaxWidth and ApplyPageStyle on it as on a paragraph.
class CHTMLTable : public CSectionBase {
public:
    CHTMLTable(CSectionList* page, const CAttributeList& attributes, int align, CCell* container, int level);
    std::unique_ptr<CSectionBase> Clone(CSectionList* page) const override;

    void AddRow(std::unique_ptr<CCellList> row);
    // caption_ must hold a cell before this is called, since the pointer is dereferenced directly.
    TableCell& Caption() { return *caption_; }
    void SetCaptionBelow() { captionOnTop_ = false; }

    int Layout(RenderDevice& device, int y, CIndentManager& indent, int& width, int& pos) override;
    void GetMinMaxWidth(RenderDevice& device, int& minimum, int& maximum) override;
    int Paint(RenderDevice& device, const RRect& clip, CIndentManager& indent, int x, int y) override;
    bool HitTestLink(RenderDevice& device, int x, int y, CUrlTarget& out) override;
    void LinkRects(RenderDevice& device, int x, const CUrlTarget& link, std::vector<RRect>& out) override;
    void GetLinkExtent(RenderDevice& device, int& top, int& bottom, const CUrlTarget& link) override;
    int FindText(int start, const std::string& text, bool matchCase) override;
    bool GetCharAt(int pos, char& out) override;
    void ApplyPageStyle() override;

    int ColumnCount() const { return columns_; }
    // The array has kMaxColumns entries whatever the table has, so an index from ColumnCount() up
    // to that bound reads an entry that is no column of this table.
    int ColumnWidth(int i) const { return colWidth_[static_cast<std::size_t>(i)]; }
    int Padding() const { return padding_; }
    int Spacing() const { return spacing_; }
    int TableWidth() const { return tableWidth_; }
    int GridOffset() const { return gridX_; }
    const std::vector<std::unique_ptr<CCellList>>& Rows() const { return rows_; }

private:
    void BuildGrid();
    // Empties the column measures; the widest column span.
    int ClearColumns();
    // Fills minimum, maximum and percentage per column; returns the totals.
    void MeasureColumns(RenderDevice& device, int denominator, int& minTotal, int& maxTotal);
    void MeasureFixedColumns(RenderDevice& device, int& minTotal, int& maxTotal);
    void FitFixedColumns(int target, int minTotal, int maxTotal);
    void AllotPercentWidths(int target);
    int MeasureRowHeight(RenderDevice& device, std::size_t row, int span);
    void PlaceCells(RenderDevice& device, CCellList& row, std::size_t rowIndex, int y, int& pos);
    // The cell under (x, y) relative to the table's top; the cell's own
    // content origin in window x and content y.
    TableCell* CellAt(int x, int y, int& cellX, int& cellY);

    using Columns = std::array<int, PageLimits::kMaxColumns>;
    std::vector<std::unique_ptr<CCellList>> rows_;
    std::unique_ptr<TableCell> caption_;
    bool gridBuilt_ = false;
    bool border_ = false;
    bool captionOnTop_ = true;
    int gridX_ = 0;
    int alignX_ = 0;
    int align_ = 1;
    bool floating_ = false;
    int columns_ = 0;
    int gridWidth_ = 0;
    int tableWidth_ = 0;
    int widthAttr_ = 0;
    bool widthPercent_ = false;
    bool fixedCells_ = false;
    int captionHeight_ = 0;
    int rowsHeight_ = 0;
    int padding_ = 2;
    int spacing_ = 3;
    int captionMin_ = 0;
    // The braces start the entries at 0. The size is fixed, so whatever fills these four arrays
    // must keep its column index below kMaxColumns.
    Columns colWidth_{};
    Columns colPercent_{};
    Columns colMin_{};
    Columns colMax_{};
    int hspace_ = 5;
    int level_ = 0;
    int paintedX_ = 0;
    int paintedY_ = 0;
    bool hasBackground_ = false;
    bool hasBorderColor_ = false;
    COLORREF background_ = 0xFFFFFF;
    COLORREF borderColor_ = 0;
    // A plain pointer: the table does not own the container, which must stay alive for as long as
    // the table uses it.
    CCell* container_ = nullptr;
};

}  // namespace Render
