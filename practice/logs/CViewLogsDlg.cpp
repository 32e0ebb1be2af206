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

// The stand-in page: a read-only text box, its page file in the private
// temporary folder, replaced with each page and removed with the box.
class TextLogPage : public LogPage {
public:
    explicit TextLogPage(QWidget* parent) : box_(new QTextBrowser(parent))
    {
        box_->setReadOnly(true);
        box_->setOpenLinks(false);
    }
    ~TextLogPage() override
    {
        RemoveQuietly(file_);
        delete box_;
    }
    QWidget* Widget() override { return box_; }
    void ShowHtml(const std::string& html) override
    {
        RemoveQuietly(file_);
        file_ = WritePrivateTempFile("ViewLogs_", ".htm", html);
        box_->setHtml(QString::fromStdString(html));
    }
    std::string PageFile() const override { return file_; }

private:
    QTextBrowser* box_;
    std::string file_;
};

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

CViewLogsDlg::CViewLogsDlg(QWidget* parent, PrintPage print, ILogPageFetcher* online, LogPageFactory pages)
    : platform::ui::Dialog(parent, IDD), print_(std::move(print)), online_(online), pages_(std::move(pages))
{
    setObjectName("CViewLogsDlg");
    setWindowTitle("View Logs");
    auto* layout = new QVBoxLayout(this);
    layout_ = layout;
    auto* choices = new QGridLayout;
    choices->addWidget(new QLabel("Log File to Display:", this), 0, 0);
    kindBox_ = new QComboBox(this);
    kindBox_->addItems({"Activity Log", "Electronic Filing Log"});
    choices->addWidget(kindBox_, 0, 1);
    choices->addWidget(new QLabel("User Entries to Display:", this), 1, 0);
    userBox_ = new QComboBox(this);
    choices->addWidget(userBox_, 1, 1);
    layout->addLayout(choices);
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
    connect(this, &QDialog::finished, this, [this] { page_.reset(); });
}

CViewLogsDlg::~CViewLogsDlg() = default;

bool CViewLogsDlg::OnInitDialog()
{
    page_ = pages_ ? pages_(this) : std::make_unique<TextLogPage>(this);
    if (!page_ || page_->Widget() == nullptr) {
        page_.reset();
        EndDialog(-1);
        return false;
    }
    QWidget* widget = page_->Widget();
    widget->setObjectName("View Logs Dialog");
    widget->setMinimumSize(612, 340);
    layout_->insertWidget(1, widget, 1);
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
    pageHtml_ = source_.Html(choice);
    if (page_) page_->ShowHtml(pageHtml_);
}

void CViewLogsDlg::OnPrint()
{
    const std::string file = PageFile();
    if (print_ && !file.empty()) print_("file:" + file, "Preparer Logs");
}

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
