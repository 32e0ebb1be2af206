#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "print/center/PrintSettings.h"

class CTaxModuleManager;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QScrollArea;

namespace platform::ui {
class View;
}

// Printing to paper and the on-screen preview of the queued print items.
namespace PrintView {

class PageRenderer;

// What a print run learnt of its printer.
struct PrinterRun {
    std::string deviceName;
    // The printer's default orientation when the run began: 1 portrait,
    // 2 landscape; 1 when the printer does not say.
    int orientationMode = 1;
    // The orientation of the last page printed.
    bool lastLandscape = false;
};

// Prints every page of the job on the printer port's device, switching the
// page orientation where the items change it. False when no printer context
// can be made (the user is told) or there is nothing to print. With a run,
// what the printer said and the last page's orientation are kept there.
bool PrintPages(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options, const std::string& title,
                PrinterRun* run = nullptr);

// The preview window: one page (or two side by side) at a time, with its
// caption "Page 3 of 7" ("Pages 3-4 of 7"), paging, click zoom in three
// steps, and Print, which prints the same pages.
class CPrintPreviewView : public QDialog {
    Q_OBJECT

public:
    CPrintPreviewView(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options, std::string title,
                      QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    int pageCount() const { return total_; }
    // The caption of the pages shown.
    QString caption() const;
    void showPage(int page);
    void nextPage();
    void previousPage();
    void setTwoPages(bool on);
    // 0 fitted, 1 first zoom, 2 second zoom.
    int zoomState() const { return zoom_; }
    void cycleZoom();
    // True when Print was pressed and the pages printed.
    bool printed() const { return printed_; }
    // Where Print keeps what it learnt of the printer (none by default).
    void setPrinterRun(PrinterRun* run) { run_ = run; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    QImage pageImage(int page, double scale) const;

    PageRenderer& renderer_;
    const PrintCenter::PrintJobOptions& options_;
    std::string title_;
    int page_ = 1;
    int total_ = 0;
    bool twoPages_ = false;
    int zoom_ = 0;
    bool printed_ = false;
    PrinterRun* run_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* pages_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
};

// One print job on paper or on screen. Made for the job, it prints or
// previews the queued items once and, when it ends, empties them and puts
// back what the job took or changed: the main frame's active view and the
// application's held pointer. Pages turn one by one on Linux, so the job
// never changes the printer's default orientation.
class CTaxPrintView {
public:
    ~CTaxPrintView();
    CTaxPrintView(const CTaxPrintView&) = delete;
    CTaxPrintView& operator=(const CTaxPrintView&) = delete;

    // The view of one job over the renderer's pages, with its own copy of
    // the options; the main frame's active view is its owner. Null (and
    // logged) when the options name another module host or callback object
    // than the pages it would print.
    // `closed`, when set, is told the owner once the job has ended and the
    // owner is the active view again.
    using Closed = std::function<void(platform::ui::View* owner)>;
    static std::unique_ptr<CTaxPrintView> CreatePrintView(PageRenderer& renderer,
                                                          PrintCenter::PrintJobOptions options,
                                                          std::string title, QWidget* parent,
                                                          Closed closed = {});
    // Paginates, then with the options' view flag previews (true), else
    // prints (false when nothing printed). What the surface could not draw
    // is told to the user and the laid-out pages are let go.
    bool StartPrintView();
    // Whether the print jobs may print at all; no feature of the program
    // turns printing off, so always.
    static bool PrintAllowed(int unused);

    const PrintCenter::PrintJobOptions& Options() const { return options_; }
    // The main frame's active view when the job was made; null when none.
    platform::ui::View* Owner() const;
    const PrinterRun& Printer() const { return run_; }

private:
    CTaxPrintView(PageRenderer& renderer, PrintCenter::PrintJobOptions options, std::string title,
                  QWidget* parent, Closed closed);

    PageRenderer& renderer_;
    PrintCenter::PrintJobOptions options_;
    std::string title_;
    QPointer<QWidget> parent_;
    QPointer<platform::ui::View> owner_;
    PrinterRun run_;
    void* heldPointer_ = nullptr;
    Closed closed_;
};

// Prints or previews the queued items through a print view of their own:
// with the options' view flag the preview, else straight to the printer.
// The print items are emptied afterwards. False when no view could be made,
// nothing could be printed or the user cancelled.
bool PrintWithView(PageRenderer& renderer, const PrintCenter::PrintJobOptions& options, const std::string& title,
                   QWidget* parent, CTaxPrintView::Closed closed = {});

// Asks before printing a return whose forms are not all available yet
// (disabled forms, modules that stop printing); true when printing may go on.
bool CheckUnavailableForms(CTaxModuleManager& host, bool listDisabledForms, bool listStoppedModules,
                           QWidget* parent);
// The list text of the unavailable forms (items separated by ",} ").
std::string UnavailableFormsText(CTaxModuleManager& host, bool listDisabledForms, bool listStoppedModules);

// The forms-release notification page: where it lives and how the program
// shows it. Installed by the program; without a site no page is offered.
struct FormsNotification {
    // The web site's base address ("https://" and the host), empty when none.
    std::function<std::string()> site;
    // Shows the page at the address in an HTML dialog of 525 by 760.
    std::function<void(const std::string& address, QWidget* parent)> open;
};
void SetFormsNotification(FormsNotification notification);
// The notification page's address for a list text ("module - form - ...",
// items separated by ",}"): the modules and forms joined by "|", the
// federal module's e-mail address and the return type; empty when the list
// names no module.
std::string BuildFormsLink(const std::string& list, const std::string& site, const std::string& email,
                           const std::string& productType);
// The warning itself: the list (items separated by ",} ") and, with an
// address, the offer of the notification page. 1 print anyway, 2 cancel,
// 1194 check for updates.
int ShowUnavailableForms(const std::string& list, const std::string& address, QWidget* parent);

}  // namespace PrintView
