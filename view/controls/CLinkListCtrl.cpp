#include "view/controls/CLinkListCtrl.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "platform/core/Prompt.h"

namespace {

// The last cell under the mouse and whether the mouse was on its link: one
// for all link lists of the program, as only one can be under the mouse.
struct LastCell {
    int row = -1;
    int column = -1;
    bool onLink = false;
};
LastCell lastCell;

QColor FromRgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

bool IsWebAddress(const std::string& url)
{
    const QString text = QString::fromStdString(url).trimmed().toLower();
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

}  // namespace

class CLinkListCtrl::LinkDelegate : public QStyledItemDelegate {
public:
    explicit LinkDelegate(CLinkListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.parent().isValid())
            return;
        const Link* link = list_.FindLink(index.row(), index.column());
        if (link == nullptr)
            return;
        option->font.setUnderline(true);
        const QColor colour = FromRgb(link->hover ? kHoverColor : kLinkColor);
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }

private:
    CLinkListCtrl& list_;
};

CLinkListCtrl::CLinkListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setMouseTracking(true);
    setItemDelegate(new LinkDelegate(*this));
}

CLinkListCtrl::~CLinkListCtrl()
{
    lastCell = LastCell();
}

bool CLinkListCtrl::AddLink(int row, int column, const std::string& url, const std::string& toolTip)
{
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount())
        return false;
    auto& slot = links_[CellKey(row, column)];
    if (!slot)
        slot = std::make_unique<Link>(Link{false, url, toolTip});
    return true;
}

void CLinkListCtrl::RemoveLink(int row, int column)
{
    links_.erase(CellKey(row, column));
}

void CLinkListCtrl::RemoveAllLinks()
{
    links_.clear();
    lastCell = LastCell();
}

bool CLinkListCtrl::HasLink(int row, int column) const
{
    return FindLink(row, column) != nullptr;
}

const CLinkListCtrl::Link* CLinkListCtrl::FindLink(int row, int column) const
{
    if (row < 0 || column < 0)
        return nullptr;
    const auto it = links_.find(CellKey(row, column));
    return it == links_.end() ? nullptr : it->second.get();
}

bool CLinkListCtrl::IsHovered(int row, int column) const
{
    const Link* link = FindLink(row, column);
    return link != nullptr && link->hover;
}

QRect CLinkListCtrl::GetLinkRect(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr)
        return {};
    QFont font = this->font();
    font.setUnderline(true);
    const QFontMetrics metrics(font);
    const QString text = item->text(column);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    QRect rect = visualItemRect(item);
    rect.setLeft(header()->sectionViewportPosition(column));
    rect.setWidth(header()->sectionSize(column));
    rect.adjust(6, 0, -6, 0);
    const int shrink = (rect.height() - textHeight) / 2;
    rect.adjust(0, shrink, 0, -shrink);
    const int align = headerItem()->textAlignment(column) & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight) {
        rect.setLeft(rect.right() + 1 - textWidth);
    } else if (align & Qt::AlignHCenter) {
        const int inset = (rect.width() - textWidth) / 2;
        rect.adjust(inset, 0, -inset, 0);
    } else {
        rect.setWidth(textWidth);
    }
    return rect;
}

void CLinkListCtrl::SetHover(int row, int column, bool hover)
{
    auto it = links_.find(CellKey(row, column));
    if (it == links_.end())
        return;
    it->second->hover = hover;
    toolTipText_ = it->second->toolTip;
    toolTipRect_ = GetLinkRect(row, column);
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        viewport()->update(visualRect(indexFromItem(item, column)));
        viewport()->repaint(visualRect(indexFromItem(item, column)));
    }
}

bool CLinkListCtrl::LinkAt(const QPoint& point, int& row, int& column) const
{
    const QModelIndex index = indexAt(point);
    row = index.isValid() && !index.parent().isValid() ? index.row() : -1;
    column = index.isValid() ? index.column() : -1;
    return row >= 0 && HasLink(row, column) && GetLinkRect(row, column).contains(point);
}

void CLinkListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    int row = -1;
    int column = -1;
    const bool onLink = LinkAt(event->position().toPoint(), row, column);
    if (row != lastCell.row || column != lastCell.column) {
        if (lastCell.onLink && IsHovered(lastCell.row, lastCell.column))
            SetHover(lastCell.row, lastCell.column, false);
        if (onLink)
            SetHover(row, column, true);
    } else if (onLink != lastCell.onLink) {
        if (lastCell.onLink)
            SetHover(lastCell.row, lastCell.column, false);
        else
            SetHover(row, column, true);
    }
    lastCell = LastCell{row, column, onLink};
    QTreeWidget::mouseMoveEvent(event);
}

void CLinkListCtrl::mousePressEvent(QMouseEvent* event)
{
    int row = -1;
    int column = -1;
    if (event->button() == Qt::LeftButton && LinkAt(event->position().toPoint(), row, column)) {
        const std::string url = FindLink(row, column)->url;
        if (opener_)
            opener_(url);
        else if (IsWebAddress(url))
            // Only web addresses go to the desktop: a list must not start
            // programs or open local files.
            platform::ShellOpen(url);
        emit linkOpened(QString::fromStdString(url));
    }
    QTreeWidget::mousePressEvent(event);
}

bool CLinkListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (!toolTipText_.empty() && toolTipRect_.contains(help->pos()))
            QToolTip::showText(help->globalPos(), QString::fromStdString(toolTipText_), viewport(), toolTipRect_);
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rect;
    button.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, painter, this);
    QString text;
    if (model() != nullptr)
        text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString().left(255);
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}
