/*
 * Draws a tree as a list of links and turns mouse and keyboard input into one open signal. The
 * mouse handlers store a hover mark in the items' data, and the delegate reads that mark, the
 * image number and the bold font back when it paints. TextRect repeats the delegate's layout for
 * hit testing, so the two must change together. A short timer, restarted by each mouse move and by
 * leaving, removes the mark once the pointer is outside.
 */
#include "interview/pages/sitemap/CSiteMapTreeCtrl.h"

#include <QCursor>
#include <QStyle>
#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kImageSize = 16;
constexpr int kFontPixels = 16;

// Painting, row sizing and hit testing all take their font from here, which keeps their text
// widths in agreement.
QFont ItemFont(bool underline, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kFontPixels);
    font.setUnderline(underline);
    font.setBold(bold);
    return font;
}

// Paints each topic's image and text itself: the hover underline, the bold
// current topic and the focus frame around the selected text.
class TopicDelegate : public QStyledItemDelegate {
public:
    // The tree becomes the delegate's parent and so deletes it.
    explicit TopicDelegate(CSiteMapTreeCtrl* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Saved and restored because the same painter goes on to other items, which must not
        // inherit this font and pen.
        painter->save();
        painter->fillRect(option.rect, CSiteMapTreeCtrl::BackgroundColor());
        const QVariant image = index.data(CSiteMapTreeCtrl::kImageRole);
        int x = option.rect.left();
        if (image.isValid()) {
            painter->drawPixmap(x, option.rect.top() + (option.rect.height() - kImageSize) / 2,
                                CSiteMapTreeCtrl::Image(static_cast<SiteMapImage>(image.toInt())));
            // The text starts 18 pixels in when there is an image (16 plus a gap of 2) and at the
            // left edge when there is none.
            x += kImageSize + 2;
        }
        const QFont font = ItemFont(index.data(CSiteMapTreeCtrl::kHoverRole).toBool(),
                                    index.data(Qt::FontRole).value<QFont>().bold());
        painter->setFont(font);
        painter->setPen(CSiteMapTreeCtrl::TextColor());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect textRect(x, option.rect.top(), QFontMetrics(font).horizontalAdvance(text) + 4, option.rect.height());
        painter->drawText(textRect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The frame shows the selection only while the tree has the focus; no other sign of the
        // selection is painted.
        if ((option.state & QStyle::State_Selected) && tree_->hasFocus()) {
            painter->setPen(Qt::black);
            // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's
            // size, so a 54-pixel text area needs a 53-pixel rectangle.
            painter->drawRect(textRect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override
    {
        // Measured in bold even for plain topics, so the row is wide enough when a topic becomes
        // the current one. The 24 extra pixels cover the 18 for the image and the 4 of text
        // padding.
        const QFontMetrics metrics(ItemFont(false, true));
        const int width = kImageSize + 8 + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {width, std::max(kImageSize, metrics.height()) + 4};
    }

private:
    CSiteMapTreeCtrl* tree_;
};

void DrawBox(QPainter& p)
{
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 11, 11);
}

}  // namespace

// Paints a new pixmap on each call. The coordinates below are fixed for a 16-pixel square and do
// not scale with kImageSize.
QPixmap CSiteMapTreeCtrl::Image(SiteMapImage image)
{
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A number outside the enumeration, which the delegate's cast would let through, matches no
    // case and gives a fully transparent picture.
    switch (image) {
    case SiteMapImage::Unchecked:
        DrawBox(p);
        break;
    case SiteMapImage::Checked:
        DrawBox(p);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
        break;
    case SiteMapImage::Current:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(7, 90, 175));
        p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(13, 8), QPoint(3, 13)}));
        break;
    case SiteMapImage::Folder:
    case SiteMapImage::OpenFolder:
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        // The open folder is the closed one with a lighter front flap painted over it.
        if (image == SiteMapImage::OpenFolder) {
            p.setBrush(QColor(250, 225, 140));
            p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        }
        break;
    }
    return pixmap;
}

CSiteMapTreeCtrl::CSiteMapTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Without tracking, moves arrive only while a button is held, and hovering would mark nothing.
    setMouseTracking(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setItemDelegate(new TopicDelegate(this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, BackgroundColor());
    colours.setColor(QPalette::Text, TextColor());
    setPalette(colours);
    setFont(ItemFont(false, false));
    // Single shot, so each start puts the check off again: it runs 55 ms after the latest move or
    // leave.
    hoverTimer_.setSingleShot(true);
    hoverTimer_.setInterval(kHoverTimerMs);
    connect(&hoverTimer_, &QTimer::timeout, this, &CSiteMapTreeCtrl::OnHoverTimer);
}

QRect CSiteMapTreeCtrl::TextRect(const QTreeWidgetItem* item) const
{
    if (item == nullptr) return {};
    const QRect row = visualItemRect(item);
    // An item inside a collapsed parent has no visible row, so it gets an empty rectangle that
    // contains no point.
    if (row.isEmpty()) return {};
    const QFont font = ItemFont(false, item->font(0).bold());
    // For a row starting at 20 with an image and text 50 pixels wide, the result starts at 38 and
    // is 54 wide, just as painted.
    const int left = row.left() + (item->data(0, kImageRole).isValid() ? kImageSize + 2 : 0);
    return {left, row.top(), QFontMetrics(font).horizontalAdvance(item->text(0)) + 4, row.height()};
}

QTreeWidgetItem* CSiteMapTreeCtrl::HoverItem() const
{
    // The iterator accepts only a non-const tree; the cast is used for reading alone.
    for (QTreeWidgetItemIterator it(const_cast<CSiteMapTreeCtrl*>(this)); *it != nullptr; ++it)
        if ((*it)->data(0, kHoverRole).toBool()) return *it;
    return nullptr;
}

void CSiteMapTreeCtrl::ClearHover()
{
    // Walks the whole tree instead of relying on the last hit item, and writes only to marked
    // items to avoid needless change notices and repaints.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        if ((*it)->data(0, kHoverRole).toBool()) (*it)->setData(0, kHoverRole, false);
    lastHit_ = nullptr;
    viewport()->unsetCursor();
}

bool CSiteMapTreeCtrl::HoverAt(const QPoint& point)
{
    QTreeWidgetItem* hit = itemAt(point);
    // itemAt answers for the row, so the text rectangle is tested as well: a point right of the
    // text has an item but is not hot.
    const bool hot = hit != nullptr && TextRect(hit).contains(point);
    // The previous item loses its mark here; leaving the text within the same row is handled by
    // the next line, where the hit is unchanged but no longer hot.
    if (lastHit_ != nullptr && lastHit_ != hit) lastHit_->setData(0, kHoverRole, false);
    if (hit != nullptr && hit->data(0, kHoverRole).toBool() != hot) hit->setData(0, kHoverRole, hot);
    lastHit_ = hit;
    if (hot)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    return hot;
}

void CSiteMapTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    HoverAt(event->position().toPoint());
    hoverTimer_.start();
    QTreeWidget::mouseMoveEvent(event);
}

void CSiteMapTreeCtrl::OnHoverTimer()
{
    // Asks for the real pointer position because the event that started the timer may be out of
    // date by now; inside the tree the mark stays.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) ClearHover();
}

void CSiteMapTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // The current item is tested, not whichever one lies under the pointer, so a release elsewhere
    // opens nothing.
    QTreeWidgetItem* selected = currentItem();
    // A click beside the text selects the topic without opening it.
    if (event->button() == Qt::LeftButton && selected != nullptr &&
        TextRect(selected).contains(event->position().toPoint()))
        OpenSelected();
}

void CSiteMapTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OpenSelected();
        // Handled completely here, so the base class does not act on Enter as well.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CSiteMapTreeCtrl::OpenSelected()
{
    QTreeWidgetItem* selected = currentItem();
    if (selected == nullptr) return;
    // Expanded before the signal, so listeners see the topic open. The item is not used after the
    // signal.
    selected->setExpanded(true);
    emit openRequested(selected);
}

void CSiteMapTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    ClearHover();
}

void CSiteMapTreeCtrl::hideEvent(QHideEvent* event)
{
    // A hidden tree receives no more mouse moves that could remove the mark, so it would still be
    // underlined when shown again.
    ClearHover();
    QTreeWidget::hideEvent(event);
}

void CSiteMapTreeCtrl::leaveEvent(QEvent* event)
{
    // Leaves the clearing to the timer, which first checks that the pointer is really outside.
    hoverTimer_.start();
    QTreeWidget::leaveEvent(event);
}
