#include "efileui/batch/CStartupDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRect>
#include <QStyle>

#include "view/controls/DialogControls.h"

namespace EfileBatch {

CStartupDlg::CStartupDlg(QWidget* parent) : Dialog(parent, kTemplateId)
{
    setObjectName(QStringLiteral("CStartupDlg"));
    setWindowTitle(QStringLiteral("Quorin"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    layout->addWidget(icon);
    text_ = new QLabel(this);
    Controls::SetControlId(text_, kText);
    layout->addWidget(text_);
}

std::string CStartupDlg::Text() const
{
    return text_->text().toStdString();
}

bool CStartupDlg::OnInitDialog()
{
    text_->setText(QString::fromUtf8(kWaitText));
    // The size the window will show with, so that centring holds.
    resize(sizeHint());
    if (QWidget* parent = parentWidget()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(parent->window()->geometry().center());
        move(placed.topLeft());
    }
    return Dialog::OnInitDialog();
}

StartupWait::~StartupWait() = default;

void StartupWait::Show()
{
    dialog_ = std::make_unique<CStartupDlg>(parent_);
    dialog_->Create();
    // The request that follows blocks the event loop: paint now or the
    // window stays blank until it is gone.
    dialog_->repaint();
}

void StartupWait::Hide()
{
    dialog_.reset();
}

}  // namespace EfileBatch
