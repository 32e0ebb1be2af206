#include "store/backupui/CBackupReturnDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "store/backupui/BackupPromptTexts.h"

CBackupReturnDlg::CBackupReturnDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QString::fromUtf8(BackupPromptTexts::kBackupCaption));
    auto* text = new QLabel(QString::fromUtf8(BackupPromptTexts::kBackupMessage), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    checkBox_ = new QCheckBox(QString::fromUtf8(BackupPromptTexts::kDontAskAgain), this);
    checkBox_->setProperty("controlId", kDontAskCheckBox);
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setProperty("controlId", platform::IDOK);
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setProperty("controlId", platform::IDCANCEL);
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) { dontAskAgain = on; });
    connect(yes, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(no, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(checkBox_);
    layout->addLayout(buttons);
}

void CBackupReturnDlg::SetDontAskAgain(bool on)
{
    checkBox_->setChecked(on);
    dontAskAgain = on;
}

void CBackupReturnDlg::StoreDontAskAgain()
{
    // Written before the dialog closes, so the store's answer handling
    // already sees it.
    if (dontAskAgain)
        Tax::AppServices().WriteProfileInt("SETTINGS", "BACKUPPROMPT", 1);
}

void CBackupReturnDlg::OnOK()
{
    StoreDontAskAgain();
    platform::ui::Dialog::OnOK();
}

void CBackupReturnDlg::OnCancel()
{
    StoreDontAskAgain();
    platform::ui::Dialog::OnCancel();
}

int CBackupReturnDlg::Ask(QWidget* parent)
{
    CBackupReturnDlg dialog(parent);
    return dialog.DoModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}
