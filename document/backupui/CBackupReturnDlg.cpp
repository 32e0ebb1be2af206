/*
 * Asks whether to back the return up, with a check box that silences the question in future. The
 * box keeps dontAskAgain current through its signal, both closing handlers store that flag before
 * the base class closes the dialog, and Ask wraps it all in one modal call.
 */
#include "document/backupui/CBackupReturnDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "document/backupui/BackupPromptTexts.h"
#include "document/backupui/YesNoButtons.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"

CBackupReturnDlg::CBackupReturnDlg(QWidget* parent)
    : platform::ui::Dialog(parent, IDD)
{
    setWindowTitle(QString::fromUtf8(BackupPromptTexts::kBackupCaption));
    auto* text = new QLabel(QString::fromUtf8(BackupPromptTexts::kBackupMessage), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    checkBox_ = new QCheckBox(QString::fromUtf8(BackupPromptTexts::kDontAskAgain), this);
    checkBox_->setProperty("controlId", kDontAskCheckBox);
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) { dontAskAgain = on; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(checkBox_);
    BackupPromptControls::AddYesNoButtons(*this, *layout, [this] { OnOK(); }, [this] { OnCancel(); });
}

void CBackupReturnDlg::SetDontAskAgain(bool on)
{
    checkBox_->setChecked(on);
    // setChecked signals only when the state changes, so the flag is also set directly.
    dontAskAgain = on;
}

// Only a ticked box writes anything; an unticked one leaves the stored setting as it was and does
// not reset it.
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
    // Any result other than IDOK counts as No.
    return dialog.DoModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
}
