// A report list whose cells can carry a web link: the link's text is drawn
// underlined in link colours, turns red with a tool tip while the mouse is
// on it, and a click on it opens the page in the desktop's browser. The
// header's captions are drawn as push buttons by CHeaderCtrlEx.
#pragma once

#include <QHeaderView>
#include <QRect>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CLinkListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // Link colours: normal and under the mouse.
    static constexpr unsigned kLinkColor = 0x0000FF;
    static constexpr unsigned kHoverColor = 0xFF0000;

    explicit CLinkListCtrl(QWidget* parent = nullptr);
    ~CLinkListCtrl() override;

    // False when the row or column is not in the list; a cell that has a
    // link keeps its first one.
    bool AddLink(int row, int column, const std::string& url, const std::string& toolTip);
    void RemoveLink(int row, int column);
    // Forgets every link (before the rows are filled again).
    void RemoveAllLinks();
    bool HasLink(int row, int column) const;
    // The link text's rectangle in the list's viewport coordinates.
    QRect GetLinkRect(int row, int column) const;
    void SetHover(int row, int column, bool hover);
    bool IsHovered(int row, int column) const;
    // The tool tip of the link last hovered, and where it applies.
    const std::string& ToolTipText() const { return toolTipText_; }
    QRect ToolTipRect() const { return toolTipRect_; }

    static int CellKey(int row, int column) { return row * 100 + column; }

    // Opens a clicked link; by default web addresses go to the desktop and
    // nothing else does. Owners may hand it to the program's own launcher.
    using LinkOpener = std::function<void(const std::string& url)>;
    void SetLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

signals:
    // A link was clicked; the URL went to the desktop when it is a web address.
    void linkOpened(const QString& url);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Link {
        bool hover = false;
        std::string url;
        std::string toolTip;
    };
    class LinkDelegate;
    // The cell under a viewport point (-1 when none) and whether the point is on its link.
    bool LinkAt(const QPoint& point, int& row, int& column) const;
    const Link* FindLink(int row, int column) const;

    std::map<int, std::unique_ptr<Link>> links_;
    LinkOpener opener_;
    std::string toolTipText_;
    QRect toolTipRect_;
};

// A list header that paints every column caption as a push button.
class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT

public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
