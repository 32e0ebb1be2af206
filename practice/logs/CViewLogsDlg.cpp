#include "practice/logs/CViewLogsDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "platform/core/FileOps.h"
#include "view/controls/ProgressBarThread.h"
#include "platform/core/Folders.h"

namespace PracticeLogs {

namespace {

void RemoveQuietly(std::string& path)
{
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove(std::filesystem::u8path(path), error);
    path.clear();
}

}  // namespace

std::string WritePrivateTempFile(const std::string& namePrefix, const std::string& extension, const std::string& text)
{
    const std::string folder = platform::TempDirectoryBase();
    if (folder.empty()) return {};
    static std::atomic<unsigned> counter{0};
    const std::string path = folder + namePrefix + std::to_string(::getpid()) + "_" + std::to_string(++counter) + extension;
    if (!platform::WriteFileAtomically(path, text, platform::kPrivateFileMode)) return {};
    return path;
}

CViewLogsDlg::CViewLogsDlg(QWidget* parent, PrintPage print, ILogPageFetcher* online)
    : platform::ui::Dialog(parent, IDD), print_(std::move(print)), online_(online)
{
    setObjectName("CViewLogsDlg");
    setWindowTitle("View Logs");
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel("Log File to Display:", this), 0, 0);
    kindBox_ = new QComboBox(this);
    kindBox_->addItems({"Activity Log", "Electronic Filing Log"});
    choices->addWidget(kindBox_, 0, 1);
    choices->addWidget(new QLabel("User Entries to Display:", this), 1, 0);
    userBox_ = new QComboBox(this);
    choices->addWidget(userBox_, 1, 1);
    layout->addLayout(choices);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("View Logs Dialog");
    browser_->setReadOnly(true);
    browser_->setOpenLinks(false);
    browser_->setMinimumSize(612, 340);
    layout->addWidget(browser_);
    auto* buttons = new QHBoxLayout;
    auto* printButton = new QPushButton("&Print", this);
    auto* closeButton = new QPushButton("&Close", this);
    closeButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(printButton, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(kindBox_, &QComboBox::currentTextChanged, this, [this] {
        LoadSelectedKind();
        FillUserList();
        ShowLog();
    });
    connect(userBox_, &QComboBox::currentTextChanged, this, [this] { ShowLog(); });
    // The decoded page goes as soon as the viewer closes.
    connect(this, &QDialog::finished, this, [this] { RemovePageFile(); });
}

CViewLogsDlg::~CViewLogsDlg() { RemovePageFile(); }

bool CViewLogsDlg::OnInitDialog()
{
    kindBox_->blockSignals(true);
    kindBox_->setCurrentText("Activity Log");
    kindBox_->blockSignals(false);
    LoadSelectedKind();
    FillUserList();
    ShowLog();
    return true;
}

void CViewLogsDlg::SelectKind(const std::string& text) { kindBox_->setCurrentText(QString::fromStdString(text)); }

void CViewLogsDlg::SelectUser(const std::string& text) { userBox_->setCurrentText(QString::fromStdString(text)); }

void CViewLogsDlg::LoadSelectedKind()
{
    const LogKind kind = kindBox_->currentText() == "Electronic Filing Log" ? LogKind::Efile : LogKind::Activity;
    if (online_ == nullptr) {
        source_.Load(kind);
        return;
    }
    ProgressBarThread::Run("Downloading Activity Logs", 250,
                           [this, kind](ProgressBarThread&) { source_.LoadPages(kind, *online_); });
}

void CViewLogsDlg::FillUserList()
{
    userBox_->blockSignals(true);
    userBox_->clear();
    userBox_->addItem("All Users");
    for (const std::string& user : source_.Users()) userBox_->addItem(QString::fromStdString(user));
    userBox_->setCurrentIndex(0);
    userBox_->blockSignals(false);
}

void CViewLogsDlg::ShowLog()
{
    const std::string choice = userBox_->currentText().isEmpty() ? "All Users" : userBox_->currentText().toStdString();
    const std::string html = source_.Html(choice);
    RemovePageFile();
    pageFile_ = WritePrivateTempFile("ViewLogs_", ".htm", html);
    browser_->setHtml(QString::fromStdString(html));
}

void CViewLogsDlg::OnPrint()
{
    if (print_ && !pageFile_.empty()) print_(pageFile_, "Preparer Logs");
}

void CViewLogsDlg::RemovePageFile() { RemoveQuietly(pageFile_); }

CLogTextDlg::CLogTextDlg(const std::string& title, const std::string& text, QWidget* parent)
    : platform::ui::Dialog(parent, 0)
{
    setObjectName("CLogTextDlg");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setReadOnly(true);
    browser_->setPlainText(QString::fromStdString(text));
    browser_->setMinimumSize(612, 340);
    layout->addWidget(browser_);
    auto* closeButton = new QPushButton("&Close", this);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, [this] { OnOK(); });
    copyFile_ = WritePrivateTempFile("DecodedLog_", ".log", text);
    connect(this, &QDialog::finished, this, [this] { RemoveQuietly(copyFile_); });
}

CLogTextDlg::~CLogTextDlg() { RemoveQuietly(copyFile_); }

}  // namespace PracticeLogs
