#include "view/controls/TipWindows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/TimerClock.h"
#include "view/controls/DialogControls.h"

namespace {

const QColor kInfoYellow(255, 255, 0);

}  // namespace

CTipWnd::CTipWnd(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

bool CTipWnd::Create(const QRect& rect, QWidget* parent, int id)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    Controls::SetControlId(this, id);
    setGeometry(rect);
    setEnabled(false);
    hide();
    return true;
}

void CTipWnd::SetTipText(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    const QFontMetrics metrics(font());
    // Client size of the text, the one-pixel border, 2 pixels of room each side.
    const QSize client(metrics.horizontalAdvance(value), metrics.height());
    const QSize size(client.width() + 2 + 4, client.height() + 2 + 4);
    if (isVisible() && parentWidget() != nullptr)
        parentWidget()->update(geometry());
    setWindowTitle(value);
    resize(size);
    update();
}

void CTipWnd::ShowTip(bool show)
{
    if (!show) {
        hide();
        return;
    }
    raise();
    QWidget::show();
    repaint();
}

void CTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(QPoint(3, 3 + QFontMetrics(font()).ascent()), windowTitle());
}

CTipCtrl::CTipCtrl(QObject* parent)
    : QObject(parent)
{
}

CTipCtrl::~CTipCtrl()
{
    StopAutoPop();
    delete tip_;
}

bool CTipCtrl::Create(QWidget* parent)
{
    if (tip_ != nullptr)
        return true;
    parent_ = parent;
    tip_ = new QLabel(parent, Qt::ToolTip);
    tip_->setTextFormat(Qt::PlainText);
    tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip_->setForegroundRole(QPalette::ToolTipText);
    tip_->setBackgroundRole(QPalette::ToolTipBase);
    tip_->setAutoFillBackground(true);
    tip_->setMargin(2);
    tip_->hide();
    return true;
}

bool CTipCtrl::AddWindowTool(QWidget* window)
{
    if (tip_ == nullptr || window == nullptr)
        return false;
    tools_[window] = std::string();
    connect(window, &QObject::destroyed, this, [this, window] { tools_.erase(window); });
    return true;
}

void CTipCtrl::SetTipText(QWidget* window, const std::string& text)
{
    auto it = tools_.find(window);
    if (it != tools_.end())
        it->second = text;
}

void CTipCtrl::PopUpAt(QWidget* window)
{
    auto it = tools_.find(window);
    if (tip_ == nullptr || it == tools_.end() || it->second.empty())
        return;
    tip_->setText(QString::fromStdString(it->second));
    tip_->adjustSize();
    // Centred under the window it speaks of.
    const QPoint below = window->mapToGlobal(QPoint(window->width() / 2, window->height()));
    tip_->move(below.x() - tip_->width() / 2, below.y() + 2);
    tip_->show();
    tip_->raise();
    StopAutoPop();
    autoPopClock_ = &platform::ui::TimerClock::Current();
    autoPop_ = autoPopClock_->Start(kAutoPopMs, [this] { Pop(); });
}

void CTipCtrl::StopAutoPop()
{
    if (autoPop_ != 0 && platform::ui::TimerClock::IsAlive(autoPopClock_))
        autoPopClock_->Stop(autoPop_);
    autoPop_ = 0;
}

void CTipCtrl::Pop()
{
    StopAutoPop();
    if (tip_ != nullptr)
        tip_->hide();
}

bool CTipCtrl::IsShowing() const
{
    return tip_ != nullptr && tip_->isVisible();
}

std::string CTipCtrl::ShownText() const
{
    return IsShowing() ? tip_->text().toStdString() : std::string();
}

CInfoWnd::CInfoWnd(QWidget* parent)
    : QWidget(parent)
{
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    Controls::SetControlId(text_, kTextControlId);
    text_->setGeometry(10, 10, 90, 90);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    text_->setFont(font);
    QPalette colours = text_->palette();
    colours.setColor(QPalette::Window, kInfoYellow);
    text_->setPalette(colours);
    hide();
}

void CInfoWnd::SetInfoText(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    const QFontMetrics metrics(text_->font());
    const QSize textSize(metrics.horizontalAdvance(value), metrics.height());
    text_->setText(value);
    text_->setGeometry(QRect(QPoint(25, 8), textSize));
    // Room for the text's indent on both sides, so that the whole text shows.
    move(0, 0);
    resize(textSize.width() + 2 * 25, textSize.height() * 2);
    show();
}

void CInfoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kInfoYellow);
}
