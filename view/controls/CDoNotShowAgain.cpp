#include "view/controls/CDoNotShowAgain.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "view/controls/CDIBitmap.h"
#include "view/controls/DialogControls.h"

namespace {

QRect ToQRect(const DoNotShowAgainLayout::Rect& rect)
{
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace

CDoNotShowAgain::CDoNotShowAgain(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QStringLiteral("Quorin"));
    messageLabel_ = new QLabel(this);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Controls::SetControlId(messageLabel_, kMessageControl);
    checkBox_ = new QCheckBox(QStringLiteral("Don't display in the future"), this);
    Controls::SetControlId(checkBox_, kCheckBox);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    Controls::SetControlId(ok_, kOkButton);
    yes_ = new QPushButton(QStringLiteral("&Yes"), this);
    Controls::SetControlId(yes_, kYesButton);
    no_ = new QPushButton(QStringLiteral("&No"), this);
    Controls::SetControlId(no_, kNoButton);
    for (QPushButton* button : {ok_, yes_, no_})
        button->setAutoDefault(false);
    yes_->hide();
    no_->hide();
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(yes_, &QPushButton::clicked, this, [this] { OnYes(); });
    connect(no_, &QPushButton::clicked, this, [this] { OnNo(); });
    Apply(layout_);
}

void CDoNotShowAgain::Apply(const DoNotShowAgainLayout& layout)
{
    messageLabel_->setGeometry(ToQRect(layout.message));
    checkBox_->setGeometry(ToQRect(layout.checkBox));
    ok_->setGeometry(ToQRect(layout.ok));
    yes_->setGeometry(ToQRect(layout.yes));
    no_->setGeometry(ToQRect(layout.no));
    setFixedSize(layout.dialogWidth, layout.dialogHeight);
}

bool CDoNotShowAgain::OnInitDialog()
{
    CDIBitmap icon;
    if (icon.Load(static_cast<unsigned int>(kIconId)))
        setWindowIcon(QIcon(QPixmap::fromImage(icon.Image())));
    checkBox_->setChecked(false);
    suppress_ = 0;

    const QString text = QString::fromStdString(message_);
    messageLabel_->setText(text);
    const DoNotShowAgainLayout base = DoNotShowAgainLayout::Template();
    const QFontMetrics metrics(messageLabel_->font());
    const int needed =
        text.isEmpty() ? 0
                       : metrics.boundingRect(QRect(0, 0, base.message.width, 100000), Qt::TextWordWrap, text).height();
    layout_ = base.Grown(needed);
    Apply(layout_);

    ok_->setVisible(!yesNo_);
    yes_->setVisible(yesNo_);
    no_->setVisible(yesNo_);
    (yesNo_ ? yes_ : ok_)->setDefault(true);
    return platform::ui::Dialog::OnInitDialog();
}

void CDoNotShowAgain::OnOK()
{
    // The data exchange: the check box's state becomes the suppress flag.
    suppress_ = checkBox_->isChecked() ? 1 : 0;
    platform::ui::Dialog::OnOK();
}

void CDoNotShowAgain::OnYes()
{
    if (checkBox_->isChecked())
        suppress_ = 1;
    OnOK();
}

void CDoNotShowAgain::OnNo()
{
    if (checkBox_->isChecked())
        suppress_ = 1;
    OnCancel();
}
