// The log viewer: the practice's activity log or e-file log, for all users or
// one, shown read-only and printed. The page it shows is written only into
// the user's private temporary folder and removed when it is replaced and
// when the viewer closes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Dialog.h"
#include "practice/logs/PreparerLogSource.h"

class QComboBox;
class QTextBrowser;
class QVBoxLayout;

namespace PracticeLogs {

// The page the viewer shows its log on. The program gives it its own
// browser; without one a read-only text box stands in.
class LogPage {
public:
    virtual ~LogPage() = default;
    virtual QWidget* Widget() = 0;
    // Shows the page and keeps it in its private page file.
    virtual void ShowHtml(const std::string& html) = 0;
    // The page file on show; empty when none is written.
    virtual std::string PageFile() const = 0;
};
// Makes the page as a child of the dialog; null when it cannot be made.
using LogPageFactory = std::function<std::unique_ptr<LogPage>(QWidget* parent)>;

class CViewLogsDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 978;
    // Prints the page at its address ("file:" and the page file's path)
    // under the document name.
    using PrintPage = std::function<void(const std::string& address, const std::string& documentName)>;

    // online: the online practice's pages (not owned); null reads the logs
    // of this computer. pages: makes the page the log is shown on; empty
    // gives the read-only text box.
    explicit CViewLogsDlg(QWidget* parent = nullptr, PrintPage print = {}, ILogPageFetcher* online = nullptr,
                          LogPageFactory pages = {});
    ~CViewLogsDlg() override;

    QComboBox* LogKindBox() const { return kindBox_; }
    QComboBox* UserBox() const { return userBox_; }
    // The widget the page is on; null before the dialog is initialised.
    QWidget* Page() const { return page_ ? page_->Widget() : nullptr; }
    // The page last shown.
    const std::string& PageHtml() const { return pageHtml_; }
    // The page file on show; empty when none is written.
    std::string PageFile() const { return page_ ? page_->PageFile() : std::string(); }
    const PreparerLogSource& Source() const { return source_; }
    void OnPrint();
    void SelectKind(const std::string& text);
    void SelectUser(const std::string& text);

protected:
    bool OnInitDialog() override;

private:
    void LoadSelectedKind();
    void FillUserList();
    void ShowLog();

    PreparerLogSource source_;
    PrintPage print_;
    ILogPageFetcher* online_ = nullptr;
    LogPageFactory pages_;
    QVBoxLayout* layout_ = nullptr;
    QComboBox* kindBox_ = nullptr;
    QComboBox* userBox_ = nullptr;
    std::unique_ptr<LogPage> page_;
    std::string pageHtml_;
};

// Writes `text` as a private file (0600) in the user's private temporary
// folder (0700); the path, empty when it could not be written.
std::string WritePrivateTempFile(const std::string& namePrefix, const std::string& extension, const std::string& text);

// A decoded log shown read-only; its decoded copy lives in the private
// temporary folder while the viewer is open and is removed after.
class CLogTextDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    CLogTextDlg(const std::string& title, const std::string& text, QWidget* parent = nullptr);
    ~CLogTextDlg() override;
    const std::string& CopyFile() const { return copyFile_; }
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
    std::string copyFile_;
};

}  // namespace PracticeLogs
