#pragma once

#include <map>
#include <memory>
#include <string>

#include "print/center/PrintSettings.h"

class CTaxModule;
class CTaxModuleManager;
class IPrintItem;
class ITaxAppObject;
class QPainter;
class QTextDocument;

// The pages of one print job: the items the modules queued in the callback
// object's print-item list, numbered from 1 across the items in list order.
// The pagination pass finds every item's page count; each page is then
// drawn into the 300-dots-per-inch page space for the printer, the preview
// or a PDF file.
namespace PrintView {

class IPageSurface;

// The page space: 2550 x 3300 dots, landscape 3300 x 2550.
inline constexpr int kPageWidth = 2550;
inline constexpr int kPageHeight = 3300;

class PageRenderer {
public:
    struct JobPage {
        IPrintItem* item = nullptr;
        CTaxModule* module = nullptr;
        // The page within the item, from 1.
        int page = 0;
    };

    PageRenderer(CTaxModuleManager& host, ITaxAppObject& app, IPageSurface& surface);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    int PrintItemCount() const;
    // Item j (from 0) and the module whose print manager queued it.
    IPrintItem* SelectPrintItemAt(int j, CTaxModule** module = nullptr) const;
    // Job page n (from 1); nulls past the end.
    JobPage FindJobPage(int n) const;
    int TotalPageCount() const;
    bool PageIsLandscape(int n) const;

    // Finds every item's page count; HTML pages are laid out once per job
    // and source.
    void PreparePages();
    // Draws job page n onto a painter mapped to the page space.
    void RenderJobPage(QPainter& painter, int n, bool preview, const PrintCenter::PrintJobOptions& options);
    // Lets go of the laid-out HTML pages.
    void FreeCapturedPages();

    CTaxModuleManager& Host() const { return host_; }
    IPageSurface& Surface() const { return surface_; }
    ITaxAppObject& App() const { return app_; }

private:
    // The laid-out document of an HTML item, null when its page cannot be
    // read.
    QTextDocument* HtmlDocument(IPrintItem& item);

    CTaxModuleManager& host_;
    ITaxAppObject& app_;
    IPageSurface& surface_;
    std::map<std::string, std::unique_ptr<QTextDocument>> captured_;
};

// Maps a painter on a device page of the given pixel size and resolution
// so that the page space fills the page (aspect kept).
void MapPageSpace(QPainter& painter, int deviceWidth, int deviceHeight, bool landscape);

// The folder followed by the default PDF file name for the name.
std::string DefaultPdfPath(CTaxModuleManager* host, const std::string& folder, const std::string& name);

// Tells the user what the surface could not draw as the return asked.
void ReportProblems(PageRenderer& renderer);

// Writes every page of the job as one PDF file (the options' folder and
// file name), 612 x 792 points a page (landscape 792 x 612), private to the
// user. The file appears whole or not at all: a failed write leaves what was
// there and says why. On success the file is opened when the options ask to
// view it. The print items are emptied in every case.
bool WritePdf(PageRenderer& renderer, const std::string& title, PrintCenter::PrintJobOptions& options);

}  // namespace PrintView
