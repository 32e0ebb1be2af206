// A developer's view of an interview script: the text read-only, Close, and
// Ctrl+P prints it through the renderer as preformatted lines. Closing the
// view switches the interview debug mode off.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPagedPaintDevice;

namespace Render {

class CHTMLWnd;

class CDebugScriptView : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEditId = 1546;
    static constexpr int kCloseId = 1547;
    // debugFlag: the application's interview debug flag, cleared on close.
    CDebugScriptView(QWidget* parent, int* debugFlag);
    void SetScriptText(const std::string& text);
    QPlainTextEdit* Edit() const { return edit_; }
    CHTMLWnd& HtmlWindow() const { return *html_; }
    // Prints every page of the script into a paged device; the page count.
    int PrintTo(QPagedPaintDevice& device);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QPlainTextEdit* edit_;
    CHTMLWnd* html_;
    int* debugFlag_;
};

// A program topic in the renderer: pages come from the program's topic
// data file, the files they name from its folder; links to other topic
// pages navigate, "#name" scrolls, web addresses open in the user's
// browser, Print Preview shows the pages with their footers.
class CHelpTopicWnd : public QDialog {
    Q_OBJECT
public:
    CHelpTopicWnd(QWidget* parent, std::string dataFile, std::string folder);
    ~CHelpTopicWnd() override;
    // The one topic window, made or brought to the front, showing `page`.
    static CHelpTopicWnd* Open(QWidget* parent, const std::string& dataFile, const std::string& folder,
                               const std::string& page);
    static CHelpTopicWnd* Current() { return s_open; }
    // The topic file's table of contents.
    static constexpr const char* kContentsPage = "Topics.htm";
    // False when the file lacks the topic: the window then shows the
    // contents, never an empty page, and the log names the topic.
    bool ShowTopic(const std::string& address);
    CHTMLWnd& HtmlWindow() const { return *html_; }
    const std::string& CurrentPage() const;
    void PrintPreview();

private:
    void OnLink(const QString& url);
    CHTMLWnd* html_;
    std::string dataFile_;
    static CHelpTopicWnd* s_open;
};

}  // namespace Render
