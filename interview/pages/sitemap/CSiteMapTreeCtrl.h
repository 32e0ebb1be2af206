// The site map's tree drawn as a list of links: blue text on a light blue
// ground, the topic under the mouse underlined with a pointing hand, the
// current topic bold, an image per topic (check box, checked box, the
// current-topic arrow, closed or open folder), which its site map window
// (CSiteMapWnd) sets. A click on a topic's text, or Enter, opens it at once.
#pragma once

#include <QTimer>
#include <QTreeWidget>

#include "interview/pages/navigation/SiteMap.h"

class CSiteMapTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // Per item: the topic's image (SiteMapImage) and the hover mark.
    static constexpr int kImageRole = Qt::UserRole + 10;
    static constexpr int kHoverRole = Qt::UserRole + 11;
    static constexpr int kHoverTimerMs = 55;

    static QColor TextColor() { return QColor(7, 90, 175); }
    static QColor BackgroundColor() { return QColor(235, 246, 255); }
    // The image list's pictures, by SiteMapImage index (16 by 16).
    static QPixmap Image(SiteMapImage image);

    explicit CSiteMapTreeCtrl(QWidget* parent = nullptr);

    // The item under the mouse's text, whose hover mark is set; null when none.
    QTreeWidgetItem* HoverItem() const;
    // Clears every item's hover mark.
    void ClearHover();
    // The rectangle of the item's text (viewport coordinates).
    QRect TextRect(const QTreeWidgetItem* item) const;
    // The hover test at a viewport point: marks the item whose text lies
    // under it and shows the hand; true when one is marked.
    bool HoverAt(const QPoint& point);

signals:
    // The user opened the topic (a click on its text, or Enter).
    void openRequested(QTreeWidgetItem* item);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void OpenSelected();
    void OnHoverTimer();

    QTimer hoverTimer_;
    QTreeWidgetItem* lastHit_ = nullptr;
};
