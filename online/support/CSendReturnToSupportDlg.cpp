/*
 * Takes the key a user pastes, deciphers it, and uploads the open return's file with the
 * deciphered value. Edits in the box switch the OK button; OK checks the text, and only a key that
 * passes reaches Send, which reads the file, makes one request and shows one message. The path
 * given at construction and the text in the box are all the state carried from step to step.
 */
#include "online/support/CSendReturnToSupportDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/strings/StrHelpers.h"
#include "online/storage/OnlineStorageClient.h"
#include "online/support/SupportKey.h"
#include "platform/core/Prompt.h"
#include "view/controls/DialogControls.h"
#include "view/controls/WaitCursor.h"

namespace Quorin {

namespace {


}  // namespace

CSendReturnToSupportDlg::CSendReturnToSupportDlg(QWidget* parent, std::string returnPath)
    : platform::ui::Dialog(parent, IDD), returnPath_(std::move(returnPath))
{
    setObjectName(QStringLiteral("CSendReturnToSupportDlg"));
    setWindowTitle(QStringLiteral("Send Return To Support"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Paste the key from the Quorin Support email in the edit box below.\n\n"
                                             "Press OK to send the return."),
                              this);
    Controls::SetControlId(prompt, kPrompt);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("Key:"), this));
    keyBox_ = new QLineEdit(this);
    Controls::SetControlId(keyBox_, kKeyBox);
    keyRow->addWidget(keyBox_, 1);
    layout->addLayout(keyRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    okButton_ = new QPushButton(QStringLiteral("&OK"), this);
    Controls::SetControlId(okButton_, 1);
    okButton_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    Controls::SetControlId(cancel, 2);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okButton_, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(keyBox_, &QLineEdit::textChanged, this, [this] { OnKeyChanged(); });
}

CSendReturnToSupportDlg::~CSendReturnToSupportDlg() = default;

bool CSendReturnToSupportDlg::OnInitDialog()
{
    keyBox_->setText(QString());
    // Called directly because setting an already empty box to empty emits no textChanged; without
    // this call OK would start enabled.
    OnKeyChanged();
    return true;
}

void CSendReturnToSupportDlg::OnKeyChanged()
{
    okButton_->setEnabled(!keyBox_->text().isEmpty());
}

void CSendReturnToSupportDlg::OnOK()
{
    // Enter in an empty box does nothing, as the disabled button.
    if (keyBox_->text().isEmpty())
        return;
    std::string keyValue;
    // Pasted text is trimmed first. Blanks alone enable OK but become empty here, and
    // DecryptSupportKey refuses empty text.
    if (!DecryptSupportKey(StrTrimmed(keyBox_->text().toStdString()), keyValue)) {
        platform::MessageBox(kInvalidKey, "", platform::MB_OK);
        return;
    }
    Send(keyValue);
    // Send returns nothing, so a failed read or upload cannot hold the dialog open.
    EndDialog(platform::IDOK);
}

void CSendReturnToSupportDlg::Send(const std::string& keyValue)
{
    Controls::WaitCursor wait;
    SupportUpload upload;
    upload.key = keyValue;
    // Only the last part of the path is sent: "/returns/smith.qx6" goes out as "smith.qx6".
    upload.fileName = std::filesystem::path(returnPath_).filename().string();
    std::string message;
    // The size check is on, so a return file over 2097152 bytes ends here, before a client exists.
    if (!LoadReturnFileBytes(returnPath_, true, upload.contents, message)) {
        platform::MessageBox(message, "", platform::MB_OK);
        return;
    }
    OnlineStorageClient client(OnlineStorageClient::kStorageService);
    const HttpResponse response = client.UploadSupport(upload);
    // Only 200 counts as sent; another 2xx status is reported through FailureMessage too.
    if (response.getStatusCode() == 200)
        platform::MessageBox(kSent, "", platform::MB_OK | platform::MB_ICONINFORMATION);
    else
        platform::MessageBox(OnlineStorageClient::FailureMessage(response), "", platform::MB_OK);
}

}  // namespace Quorin
