#include "view/controls/CYesNoAllDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "view/controls/DialogControls.h"

CYesNoAllDlg::CYesNoAllDlg(QWidget* parent)
    : CYesNoAllDlg(std::string(), std::string(), parent)
{
}

CYesNoAllDlg::CYesNoAllDlg(const std::string& message, const std::string& title, QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
    , message_(message)
    , title_(title)
{
    Build();
}

void CYesNoAllDlg::Build()
{
    setWindowTitle(QStringLiteral("Warning!"));
    auto* layout = new QVBoxLayout(this);
    messageLabel_ = new QLabel(this);
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setMinimumWidth(360);
    Controls::SetControlId(messageLabel_, kMessageControl);
    layout->addWidget(messageLabel_);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const struct {
        const char* text;
        int id;
    } buttons[] = {{"&Yes", kYes}, {"Y&es to All", kYesToAll}, {"&No", kNo}, {"N&o to All", kNoToAll}};
    for (const auto& spec : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
        Controls::SetControlId(button, spec.id);
        button->setAutoDefault(false);
        button->setDefault(spec.id == kYes);
        const int id = spec.id;
        connect(button, &QPushButton::clicked, this, [this, id] { EndDialog(id); });
        row->addWidget(button);
    }
    row->addStretch();
    layout->addLayout(row);
}

bool CYesNoAllDlg::OnInitDialog()
{
    messageLabel_->setText(QString::fromStdString(message_));
    // An empty title gives an empty caption.
    setWindowTitle(QString::fromStdString(title_));
    return platform::ui::Dialog::OnInitDialog();
}
