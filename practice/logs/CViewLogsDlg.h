// The log viewer: the practice's activity log or e-file log, for all users or
// one, shown read-only and printed. The page it shows is written only into
// the user's private temporary folder and removed when it is replaced and
// when the viewer closes.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Dialog.h"
#include "practice/logs/PreparerLogSource.h"

class QComboBox;
class QTextBrowser;

namespace PracticeLogs {

class CViewLogsDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 978;
    // Prints the page file under the document name.
    using PrintPage = std::function<void(const std::string& pageFile, const std::string& documentName)>;

    // online: the online practice's pages (not owned); null reads the logs
    // of this computer.
    explicit CViewLogsDlg(QWidget* parent = nullptr, PrintPage print = {}, ILogPageFetcher* online = nullptr);
    ~CViewLogsDlg() override;

    QComboBox* LogKindBox() const { return kindBox_; }
    QComboBox* UserBox() const { return userBox_; }
    QTextBrowser* Browser() const { return browser_; }
    // The page file on show; empty when none is written.
    const std::string& PageFile() const { return pageFile_; }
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
    void RemovePageFile();

    PreparerLogSource source_;
    PrintPage print_;
    ILogPageFetcher* online_ = nullptr;
    QComboBox* kindBox_ = nullptr;
    QComboBox* userBox_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    std::string pageFile_;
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
