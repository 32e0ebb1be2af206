/*
 * Runs a file upload inside a modal dialog, on the dialog's own thread. OnInitDialog resets the
 * result and starts a timer, whose tick calls Transfer; that probes the server, sends the file and
 * closes the dialog. The transport calls back during both exchanges, and these callbacks process
 * window events, which is how a click on Cancel gets through. Cancelling only sets a flag, so
 * Transfer is the one place where the dialog ends.
 */
#include "online/updates/ui/CHTTPTransferDlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>

#include "view/controls/DialogControls.h"

// The dialog owns the transport. The progress bar runs from 0 to 100 because it shows percent, not
// bytes.
CHTTPTransferDlg::CHTTPTransferDlg(QWidget* parent, std::unique_ptr<Updates::IUploadTransport> transport)
    : platform::ui::Dialog(parent, IDD), transport_(transport ? std::move(transport) : Updates::MakeUploadTransport())
{
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(QStringLiteral("Processing..."), this);
    Controls::SetControlId(status_, kStatusText);
    layout->addWidget(status_);
    progress_ = new QProgressBar(this);
    Controls::SetControlId(progress_, kProgress);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* transfer = new QPushButton(QStringLiteral("Transfer"), this);
    Controls::SetControlId(transfer, kTransferButton);
    connect(transfer, &QPushButton::clicked, this, [this] { Transfer(); });
    row->addWidget(transfer);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Controls::SetControlId(cancel, kCancelButton);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    row->addWidget(cancel);
    layout->addLayout(row);
}

CHTTPTransferDlg::~CHTTPTransferDlg() = default;

std::string CHTTPTransferDlg::StatusText() const
{
    return status_->text().toStdString();
}

bool CHTTPTransferDlg::OnInitDialog()
{
    platform::ui::Dialog::OnInitDialog();
    // Starting from 0 makes every early way out of Transfer read as a failure, also when the
    // dialog is shown again.
    m_result = 0;
    cancelRequested_ = false;
    status_->setText(m_secure ? QStringLiteral("Initializing Secure Connection 1...")
                              : QStringLiteral("Initializing Secure Connection 2..."));
    SetTimer(kStartTimer, kStartDelayMs);
    return true;
}

void CHTTPTransferDlg::OnTimer(unsigned int timerId)
{
    platform::ui::Dialog::OnTimer(timerId);
    if (timerId == kStartTimer) Transfer();
}

// The base handler is not called, so the dialog stays until Transfer sees the flag. A cancel
// before the timer fires is noticed during the probe.
void CHTTPTransferDlg::OnCancel()
{
    cancelRequested_ = true;
}

// Transfer holds the thread, so clicks are delivered only while this runs the event loop. Handlers
// can therefore run in the middle of a transfer.
bool CHTTPTransferDlg::CheckForCancel()
{
    QCoreApplication::processEvents();
    return cancelRequested_;
}

void CHTTPTransferDlg::Transfer()
{
    // One transfer at a time: the start timer is gone before the first block,
    // so a click on Transfer cannot start a second one from inside it.
    KillTimer(kStartTimer);
    // A Transfer click handled by CheckForCancel arrives here nested; it returns at once and
    // leaves the closing to the outer call.
    if (transferring_) return;
    transferring_ = true;

    Updates::UploadTarget target;
    target.secure = m_secure;
    target.server = m_server;
    target.port = m_port;
    target.object = m_object;
    target.user = m_userName;
    target.password = m_password;
    target.deadlineMs = m_deadlineMs;

    // Cancel ends a waiting probe as well: a server that accepts and says
    // nothing cannot hold the window.
    const int probe = transport_->Probe(target, [this] { return !CheckForCancel(); });
    // The file is opened only after the probe answered 200 or 201; with any other answer the
    // result stays 0.
    if (!cancelRequested_ && (probe == 200 || probe == 201)) {
        std::ifstream file(m_localFile, std::ios::binary);
        if (file) {
            // The position at the end is the file's size; the second seek goes back so that Put
            // reads from the first byte.
            file.seekg(0, std::ios::end);
            const auto total = static_cast<std::uint64_t>(file.tellg());
            file.seekg(0);
            progress_->setRange(0, 100);
            status_->setText(m_secure ? QStringLiteral("Uploading File via Secure Connection 1...")
                                      : QStringLiteral("Uploading File via Secure Connection 2..."));
            const int status = transport_->Put(target, file, total, [this, total](std::uint64_t sent) {
                if (CheckForCancel()) return false;
                // 512 of 2048 bytes give 25. An empty file has a total of 0 and must not be
                // divided by.
                if (total > 0) progress_->setValue(static_cast<int>(sent * 100 / total));
                return true;
            });
            // The whole condition decides between 1 and 0. A cancel gives 0 even if the server
            // answered with a status from 200 to 206.
            m_result = !cancelRequested_ && status >= 200 && status <= 206 ? 1 : 0;
        }
    }
    transferring_ = false;
    // IDOK closes the dialog after failure and cancel too, so the caller must read m_result and
    // not the dialog's return value.
    EndDialog(platform::IDOK);
}
