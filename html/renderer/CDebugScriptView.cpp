/*
 * Two dialogs built round CHTMLWnd. The script view gives the same text to two children: a
 * read-only editor for reading and a hidden renderer that does the printing. The topic window
 * shows pages from a data file, and a clicked link comes back through OnLink to ShowTopic, so
 * moving from page to page reuses the same window. Open keeps that window in a static pointer,
 * which the destructor clears.
 */
#include "html/renderer/CDebugScriptView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "html/renderer/CHTMLWnd.h"
#include "online/http/BrowserLauncher.h"

namespace Render {

CDebugScriptView::CDebugScriptView(QWidget* parent, int* debugFlag)
    : QDialog(parent), edit_(new QPlainTextEdit(this)), html_(new CHTMLWnd(this)), debugFlag_(debugFlag)
{
    setWindowTitle(QStringLiteral("Debug Script View"));
    resize(810, 587);
    edit_->setReadOnly(true);
    edit_->setObjectName(QStringLiteral("edit1546"));
    // The renderer serves printing alone and is in no layout, so left visible it would lie over
    // the editor.
    html_->hide();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("button1547"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void CDebugScriptView::SetScriptText(const std::string& text)
{
    edit_->setPlainText(QString::fromStdString(text));
    // No layout sizes the hidden renderer, so it gets a size by hand before the text is parsed and
    // laid out.
    html_->resize(800, 600);
    html_->LoadPlainText(text);
}

// The range 1 to 10000 stands for the whole script. The result is 0 when there is nothing to print
// or the device can't be painted on, and 10001 when the script is longer than the range.
int CDebugScriptView::PrintTo(QPagedPaintDevice& device) { return html_->Print(device, 1, 10000); }

void CDebugScriptView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier)) {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
        if (dialog.exec() == QDialog::Accepted) {
            // Print reads the printable area from the printer's page layout, so full page mode has
            // to be set before it runs.
            printer.setFullPage(true);
            PrintTo(printer);
        }
        // Ctrl+P counts as handled even when the print dialog is cancelled.
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDebugScriptView::closeEvent(QCloseEvent* event)
{
    if (debugFlag_) *debugFlag_ = 0;
    QDialog::closeEvent(event);
}

void CDebugScriptView::done(int result)
{
    // The Close button and Escape end in done(), not necessarily in closeEvent, so the flag is
    // cleared in both places. Clearing it twice does no harm.
    if (debugFlag_) *debugFlag_ = 0;
    QDialog::done(result);
}

CHelpTopicWnd::CHelpTopicWnd(QWidget* parent, std::string dataFile, std::string folder)
    : QDialog(parent), html_(new CHTMLWnd(this)), dataFile_(std::move(dataFile))
{
    setWindowTitle(QStringLiteral("Program Topics"));
    resize(640, 520);
    html_->SetFolders({std::move(folder)});
    // CHTMLWnd turns Escape into commandRequested for this id alone; with another id the
    // connection below would stay silent.
    html_->SetControlId(CHTMLWnd::kEscapeWindowId);
    auto* preview = new QPushButton(QStringLiteral("Print Pre&view..."), this);
    preview->setObjectName(QStringLiteral("printPreview"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    preview->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, &CHelpTopicWnd::PrintPreview);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(html_, &CHTMLWnd::linkActivated, this, &CHelpTopicWnd::OnLink);
    // Escape in the page closes the window, as the Close button does.
    connect(html_, &CHTMLWnd::commandRequested, this, [this](int command) {
        if (command == CHTMLWnd::kEscapeCommand) accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(html_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(preview);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

CHelpTopicWnd* CHelpTopicWnd::s_open = nullptr;

CHelpTopicWnd::~CHelpTopicWnd()
{
    // A window made directly through the constructor is not the registered one and must leave the
    // pointer alone.
    if (s_open == this) s_open = nullptr;
}

CHelpTopicWnd* CHelpTopicWnd::Open(QWidget* parent, const std::string& dataFile, const std::string& folder,
                                   const std::string& page)
{
    // The parent, data file and folder count only when the window is made; an open window keeps
    // its own and just changes page.
    if (!s_open) {
        s_open = new CHelpTopicWnd(parent, dataFile, folder);
        // Closing deletes the window, so a pointer returned from here must not be kept past that
        // point.
        s_open->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The page first, so the focus that comes with showing finds its links.
    s_open->ShowTopic(page);
    s_open->show();
    s_open->raise();
    s_open->activateWindow();
    return s_open;
}

const std::string& CHelpTopicWnd::CurrentPage() const { return html_->TopicPage(); }

bool CHelpTopicWnd::ShowTopic(const std::string& address)
{
    // An address such as "#fees" scrolls within the current page to "fees". The result is true
    // even if the page has no such anchor.
    if (!address.empty() && address[0] == '#') {
        html_->GoToAnchor(address.substr(1));
        return true;
    }
    if (!html_->LoadTopic(dataFile_, address)) {
        Tax::Log(2, ("CHelpTopicWnd::ShowTopic no topic " + address + " in " + dataFile_ + "; showing the contents")
                        .c_str());
        // The comparison stops the recursion: a missing page falls back to the contents once, and
        // missing contents are not looked up again. The result stays false even when the contents
        // load.
        if (!StrEqualNoCase(address, kContentsPage)) ShowTopic(kContentsPage);
        return false;
    }
    if (!html_->DocumentTitle().empty()) setWindowTitle(QString::fromStdString(html_->DocumentTitle()));
    else if (!html_->BookTitle().empty()) setWindowTitle(QString::fromStdString(html_->BookTitle()));
    return true;
}

void CHelpTopicWnd::OnLink(const QString& url)
{
    const std::string address = url.toStdString();
    const std::string upper = AsciiUpper(address);
    // rfind with position 0 can match only at the start, so this is a prefix test in either letter
    // case. An address with any other start is looked up as a topic.
    if (upper.rfind("HTTP://", 0) == 0 || upper.rfind("HTTPS://", 0) == 0) {
        OpenInExternalBrowser(address);
        return;
    }
    ShowTopic(address);
}

void CHelpTopicWnd::PrintPreview()
{
    QPrinter printer;
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, this);
    // The preview asks for its pages again when its settings change, so each request prints afresh
    // on the printer it hands over.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        p->setFullPage(true);
        html_->Print(*p, 1, 10000);
    });
    dialog.exec();
}

}  // namespace Render
