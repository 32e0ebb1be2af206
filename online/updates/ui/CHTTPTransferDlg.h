// Uploads one local file with an HTTP PUT while a progress bar moves; starts
// by itself two seconds after it shows and closes itself when done. The
// caller reads the result (1 when the server accepted the file).
#pragma once

#include <memory>
#include <string>

#include "online/updates/HttpUpload.h"
#include "platform/ui/Dialog.h"

class QLabel;
class QProgressBar;

class CHTTPTransferDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 735;
    static constexpr int kTransferButton = 1165;
    static constexpr int kCancelButton = 1163;
    static constexpr int kProgress = 1162;
    static constexpr int kStatusText = 1164;
    static constexpr unsigned int kStartTimer = 1;
    static constexpr unsigned int kStartDelayMs = 2000;

    // Null transport: the program's own (libcurl).
    explicit CHTTPTransferDlg(QWidget* parent = nullptr, std::unique_ptr<Updates::IUploadTransport> transport = {});
    ~CHTTPTransferDlg() override;

    // Set before DoModal. `port` 0 is the scheme's default (tests name one);
    // each exchange ends by `m_deadlineMs` at the latest.
    std::string m_localFile;
    std::string m_object;
    std::string m_server;
    std::string m_userName;
    std::string m_password;
    bool m_secure = true;
    unsigned short m_port = 0;
    long m_deadlineMs = Updates::kUploadDeadlineMs;
    // 1 when the server accepted the upload, else 0.
    int m_result = 0;

    // Runs the transfer now (the Transfer button).
    void Transfer();
    // Cancel, Escape and the close box only ask the transfer to stop.
    void OnCancel() override;
    void OnTimer(unsigned int timerId) override;
    bool CancelRequested() const { return cancelRequested_; }
    QProgressBar* Progress() const { return progress_; }
    std::string StatusText() const;

protected:
    bool OnInitDialog() override;

private:
    bool CheckForCancel();

    std::unique_ptr<Updates::IUploadTransport> transport_;
    bool cancelRequested_ = false;
    bool transferring_ = false;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
};
