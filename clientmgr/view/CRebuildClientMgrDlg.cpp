/*
 * Builds the modal question asked before a client list is rebuilt from a folder and turns the
 * user's answer into kYes or kNo. The constructor lays out the texts, the options and two buttons,
 * whose clicks end the dialog through done(). Run() shows it and waits; the check boxes keep their
 * state after the window closes, so the option getters can be read once Run() has returned.
 * Nothing is rebuilt here.
 */
#include "clientmgr/view/CRebuildClientMgrDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


namespace ClientMgr {

// Each widget gets this dialog as its parent, so Qt deletes it with the dialog and the plain
// member pointers own nothing. The boxes start unchecked: an option applies only if the user ticks
// it.
CRebuildClientMgrDlg::CRebuildClientMgrDlg(const std::string& folder, QWidget* parent)
    : QDialog(parent)
    , invoice_(new QCheckBox(QStringLiteral("&Transfer Invoice Number into these client returns"), this))
    , masterForms_(new QCheckBox(QStringLiteral("&Transfer Preparer Master Form Data into these client returns"), this))
    , duplicates_(new QCheckBox(QStringLiteral("Warn if client list contains duplicate SSN/EIN"), this))
{
    setObjectName(QStringLiteral("RebuildClientMgrDlg"));
    setWindowTitle(QStringLiteral("Rebuild Client Manager?"));
    invoice_->setObjectName(QStringLiteral("TransferInvoiceNumber"));
    masterForms_->setObjectName(QStringLiteral("TransferMasterFormData"));
    duplicates_->setObjectName(QStringLiteral("WarnDuplicateSsnEin"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("WARNING: This process will rebuild the Client Manager from the following directory:"), this));
    auto* folderLabel = new QLabel(QString::fromStdString(folder), this);
    folderLabel->setObjectName(QStringLiteral("RebuildFolder"));
    // A folder name is shown as it is, never as rich text.
    folderLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(folderLabel);
    // What the rebuild does, and that returns out on other computers should
    // come back first: the rebuilt list knows only the files in the folder.
    for (const char* text :
         {"If you proceed with this process, Quorin will scan the directory shown above. Each client found will be "
          "added to the Client Manager.",
          "If you're using the Firmwide Edition, Quorin users should check in all returns that are currently "
          "checked-out before rebuilding.\n\nProceed with this process and rebuild the Client Manager?"}) {
        auto* note = new QLabel(QString::fromUtf8(text), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(invoice_);
    layout->addWidget(masterForms_);
    layout->addWidget(duplicates_);
    auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    yes->setObjectName(QStringLiteral("RebuildYes"));
    no->setObjectName(QStringLiteral("RebuildNo"));
    // Enter on the freshly opened dialog means No, so a rebuild takes a deliberate Yes.
    no->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // done() makes its argument the result of exec(). accept() would give 1, which Run() would
    // turn into kNo.
    connect(yes, &QPushButton::clicked, this, [this] { done(kYes); });
    connect(no, &QPushButton::clicked, this, [this] { done(kNo); });
}

int CRebuildClientMgrDlg::Run()
{
    const int result = exec();
    // Escape or the window's close button ends exec() with QDialog::Rejected, 0, which is neither
    // constant; whatever is not 6 becomes 7.
    return result == kYes ? kYes : kNo;
}

bool CRebuildClientMgrDlg::TransferMasterFormData() const { return masterForms_->isChecked(); }
bool CRebuildClientMgrDlg::WarnDuplicateSsnEin() const { return duplicates_->isChecked(); }
bool CRebuildClientMgrDlg::TransferInvoiceNumber() const { return invoice_->isChecked(); }

}  // namespace ClientMgr
