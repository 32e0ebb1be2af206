/*
 * Paints one line of text inside a frame, shortening it to the present width at paint time while
 * the full text stays stored.
 */
#include "online/updates/ui/CPathWnd.h"

#include <QFontMetrics>
#include <QPainter>

CPathWnd::CPathWnd(QWidget* parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CPathWnd::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    update();
}

QString CPathWnd::ShownText() const
{
    return fontMetrics().elidedText(text_, Qt::ElideMiddle, contentsRect().width());
}

// Width is counted in average characters (40 here, 8 for the minimum) and not taken from the text;
// the extra 4 pixels give the line some height to spare.
QSize CPathWnd::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return {fontMetrics().averageCharWidth() * 40 + frame, fontMetrics().height() + frame + 4};
}

QSize CPathWnd::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return {fontMetrics().averageCharWidth() * 8 + frame, fontMetrics().height() + frame + 4};
}

void CPathWnd::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // Plain text: an ampersand in a folder name is shown, not taken as a mnemonic.
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}
