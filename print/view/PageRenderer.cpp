/*
 * Treats the print items of the application object as one run of pages numbered from 1, draws a
 * page of that run into the page space and writes the whole run to a PDF. PreparePages has to come
 * first, because it sets the page counts of forms and HTML items from which a job page is later
 * found. The HTML documents it builds stay in captured_ and are reused for drawing until they are
 * freed. WritePdf follows this order: prepare, count, draw each page, free, close, then report.
 */
#include "print/view/PageRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QTextDocument>
#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Prompt.h"
#include "print/center/PrintCenterLists.h"
#include "print/surface/CTaxPrinter.h"
#include "print/view/PageSurface.h"
#include "view/draw/DrawContext.h"

namespace PrintView {

namespace {

using CalcModule::PrintItemFlag::Landscape;
namespace Kind = CalcModule::PrintItemKind;

// HTML pages are laid out at 96 dots per inch inside half-inch margins,
// then drawn scaled into the page space.
constexpr double kHtmlDotsPerInch = 96.0;
constexpr double kHtmlMargin = 48.0;
constexpr double kHeaderBand = 24.0;

// Leaves the text area after both margins and the header band. Portrait gives 8.5 * 96 - 96 = 720
// by 11 * 96 - 96 - 24 = 936; landscape gives 960 by 696. Page counting and drawing must both use
// this size, or the strips drawn would not match the pages counted.
QSizeF HtmlPageSize(bool landscape)
{
    const double width = (landscape ? 11.0 : 8.5) * kHtmlDotsPerInch - 2 * kHtmlMargin;
    const double height = (landscape ? 8.5 : 11.0) * kHtmlDotsPerInch - 2 * kHtmlMargin - kHeaderBand;
    return {width, height};
}

// The text of an HTML file item: a file the program can read, or the
// module's page record "FILE_" + the page name.
std::string ReadHtmlSource(CTaxModule* module, const std::string& name)
{
    // A readable file wins over the module's record, and it is the only source when the item has
    // no module.
    std::ifstream file(name, std::ios::binary);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    if (module == nullptr)
        return {};
    // Drops the folders, then everything from the first dot or hash: "help/Intro.htm#top" becomes
    // "Intro" and the key "FILE_Intro". Without a separator, find_last_of returns npos, and npos +
    // 1 wraps to 0, so the whole name is kept.
    std::string page = name.substr(name.find_last_of("/\\") + 1);
    page = page.substr(0, page.find_first_of("#."));
    const std::string key = "FILE_" + page;
    Tax::StaticDataManager& data = module->GetStaticData();
    const std::int32_t size = data.GetDataSize(key);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!data.GetData(key, text.data()))
        return {};
    return text;
}

}  // namespace

PageRenderer::PageRenderer(CTaxModuleManager& host, ITaxAppObject& app, IPageSurface& surface)
    : host_(host), app_(app), surface_(surface)
{
}

PageRenderer::~PageRenderer() = default;

int PageRenderer::PrintItemCount() const
{
    return app_.GetPrintItemCount();
}

// When the caller passes a module pointer it is always written, with null if the item or its print
// manager is missing, so callers need not preset it.
IPrintItem* PageRenderer::SelectPrintItemAt(int j, CTaxModule** module) const
{
    IPrintItem* item = app_.SelectPrintItem(j);
    if (module != nullptr) {
        IPrintManager* print = item != nullptr ? item->GetPrintManager() : nullptr;
        *module = print != nullptr ? host_.FindModuleByFormManager(print->GetFormManager()) : nullptr;
    }
    return item;
}

// Walks the items, keeping in first the job number of the current item's first page. With items of
// 2, 0 and 3 pages, n = 4 passes the first two and falls in the range 3 to 5, giving page 4 - 3 +
// 1 = 2 of the third item. Negative counts are taken as 0, and a null item ends the walk, just as
// in TotalPageCount, so the total and the lookup agree. An n outside the run returns an entry
// whose item is null.
PageRenderer::JobPage PageRenderer::FindJobPage(int n) const
{
    int first = 1;
    for (int j = 0; j < PrintItemCount(); ++j) {
        JobPage found;
        found.item = SelectPrintItemAt(j, &found.module);
        if (found.item == nullptr)
            break;
        const int pages = std::max(0, found.item->GetPageCount());
        if (n >= first && n < first + pages) {
            found.page = n - first + 1;
            return found;
        }
        first += pages;
    }
    return {};
}

int PageRenderer::TotalPageCount() const
{
    int total = 0;
    for (int j = 0; j < PrintItemCount(); ++j) {
        IPrintItem* item = SelectPrintItemAt(j);
        if (item == nullptr)
            break;
        total += std::max(0, item->GetPageCount());
    }
    return total;
}

bool PageRenderer::PageIsLandscape(int n) const
{
    const JobPage found = FindJobPage(n);
    return found.item != nullptr && found.item->HasFlag(Landscape) != 0;
}

// Builds the document on first use and keeps it under the item's name; for an HtmlText item that
// name is the HTML itself. An empty source is stored as null too, so it is not read again until
// captured_ is cleared. The pointer returned stays owned by captured_ and dies when that is
// cleared.
QTextDocument* PageRenderer::HtmlDocument(IPrintItem& item)
{
    const std::string name = ItemName(item);
    const auto known = captured_.find(name);
    if (known != captured_.end())
        return known->second.get();
    std::string html;
    if (item.GetKind() == Kind::HtmlText) {
        html = name;
    } else {
        IPrintManager* print = item.GetPrintManager();
        html = ReadHtmlSource(print != nullptr ? host_.FindModuleByFormManager(print->GetFormManager()) : nullptr,
                              name);
    }
    std::unique_ptr<QTextDocument> document;
    if (!html.empty()) {
        document = std::make_unique<QTextDocument>();
        document->setHtml(QString::fromUtf8(html));
        document->setPageSize(HtmlPageSize(item.HasFlag(Landscape) != 0));
    }
    // Taken before the move below, which leaves document empty.
    QTextDocument* result = document.get();
    captured_[name] = std::move(document);
    return result;
}

void PageRenderer::PreparePages()
{
    // Clearing first makes each HTML item be read and laid out anew, so the counts set below fit
    // its present text.
    captured_.clear();
    for (int j = 0; j < PrintItemCount(); ++j) {
        IPrintItem* item = SelectPrintItemAt(j);
        if (item == nullptr)
            break;
        switch (item->GetKind()) {
        case Kind::FormCopy: item->SetPageCount(surface_.FormPageCount(host_, *item)); break;
        case Kind::HtmlFile:
        case Kind::HtmlText:
        case Kind::GeneratedHtml: {
            QTextDocument* document = HtmlDocument(*item);
            // An item without a document gets 0 pages and so takes no number in the run.
            item->SetPageCount(document != nullptr ? document->pageCount() : 0);
            break;
        }
        default: break;  // the item knows its pages
        }
    }
}

void PageRenderer::RenderJobPage(QPainter& painter, int n, bool preview, const PrintCenter::PrintJobOptions& options)
{
    const JobPage found = FindJobPage(n);
    if (found.item == nullptr)
        return;
    IPrintItem& item = *found.item;
    const bool landscape = item.HasFlag(Landscape) != 0;
    switch (item.GetKind()) {
    case Kind::FormCopy: surface_.DrawFormPage(painter, host_, item, found.page, options.outputToPdf); break;
    case Kind::HtmlFile:
    case Kind::HtmlText:
    case Kind::GeneratedHtml: {
        QTextDocument* document = HtmlDocument(item);
        if (document == nullptr)
            break;
        painter.save();
        // 300 / 96 = 3.125 page dots for each layout dot; from here on, coordinates are in layout
        // dots until the restore.
        const double scale = 300.0 / kHtmlDotsPerInch;
        painter.scale(scale, scale);
        QFont header("Liberation Sans");
        header.setPixelSize(12);
        header.setBold(true);
        painter.setFont(header);
        painter.setPen(Qt::black);
        const QSizeF size = HtmlPageSize(landscape);
        const QRectF band(kHtmlMargin, kHtmlMargin - 4, size.width(), kHeaderBand);
        if (Tax::AppServices().GetProfileInt("Print", "DateTime", 0) == 1)
            painter.drawText(band, Qt::AlignLeft | Qt::AlignTop,
                             QDateTime::currentDateTime().toString("MM/dd/yy  hh:mm AP"));
        // The number printed is the page's place in the whole job, not in its item.
        if (item.HasFlag(CalcModule::PrintItemFlag::PageNumbers))
            painter.drawText(band, Qt::AlignRight | Qt::AlignTop, QString("Page %1").arg(n));
        painter.translate(kHtmlMargin, kHtmlMargin + kHeaderBand - size.height() * (found.page - 1));
        const QRectF clip(0, size.height() * (found.page - 1), size.width(), size.height());
        // The clip is in document coordinates, so it must follow the translation; it keeps the
        // neighbouring pages' lines off this one.
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        // Text with no colour of its own takes the palette's, which could be light under a dark
        // desktop theme.
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
        break;
    }
    default: surface_.DrawElementPage(painter, item, found.page, preview, options.doNotFileWatermark); break;
    }
}

void PageRenderer::FreeCapturedPages()
{
    captured_.clear();
}

void MapPageSpace(QPainter& painter, int deviceWidth, int deviceHeight, bool landscape)
{
    const int width = landscape ? kPageHeight : kPageWidth;
    const int height = landscape ? kPageWidth : kPageHeight;
    // The smaller ratio keeps the proportions and fits the whole page on the device; any space
    // left over stays at the right or bottom, as the origin is not moved.
    const double scale = std::min(static_cast<double>(deviceWidth) / width, static_cast<double>(deviceHeight) / height);
    painter.resetTransform();
    painter.scale(scale, scale);
}

std::string DefaultPdfPath(CTaxModuleManager* host, const std::string& folder, const std::string& name)
{
    // The folder is joined as it stands, so it must already end with a separator.
    return folder + PrintCenter::GetDefaultPdfName(host, name);
}

void ReportProblems(PageRenderer& renderer)
{
    const std::vector<std::string> problems = renderer.Surface().TakeProblems();
    if (problems.empty())
        return;
    std::string text = "Some items could not be printed as the return asked:";
    for (const std::string& problem : problems)
        text += "\n\n" + problem;
    Tax::Log(2, ("PrintView::ReportProblems " + text).c_str());
    platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONWARNING);
}

bool WritePdf(PageRenderer& renderer, const std::string& title, PrintCenter::PrintJobOptions& options)
{
    const std::string path = options.PdfPath();
    ITaxAppObject& app = renderer.App();
    // Shared ending for each failure: logs, tells the user, empties the job's print items and
    // returns false. The format must contain "%s", because the position found goes straight to
    // replace, which throws when it is npos.
    auto fail = [&](const char* format, const std::string& why) {
        std::string text = format;
        text.replace(text.find("%s"), 2, path);
        if (!why.empty())
            text += "\n\n" + why;
        Tax::Log(2, ("PrintView::WritePdf " + text).c_str());
        platform::MessageBox(text, "Quorin", platform::MB_OK | platform::MB_ICONERROR);
        app.ClearPrintItems();
        return false;
    };
    // The document is built in memory and replaces the file in one step, so
    // no half-written PDF ever stands under the user's name.
    Print::CTaxPrinter document;
    // The empty name is tested first, so no attempt is made to open a path without a file name.
    if (options.pdfFileName.empty() || !document.OpenPdf(path, title))
        return fail("Unable to create PDF file %s.", document.LastPdfError());
    renderer.PreparePages();
    // Counted only after PreparePages, which sets the page counts being added up.
    const int total = renderer.TotalPageCount();
    for (int n = 1; n <= total; ++n) {
        const bool landscape = renderer.PageIsLandscape(n);
        Draw::DrawContext* page = document.StartPdfPage(landscape);
        if (page == nullptr) {
            document.ReleasePdf();
            return fail("Unable to close PDF file %s.", document.LastPdfError());
        }
        // The page's device is the page space itself (300 dots per inch).
        renderer.RenderJobPage(page->Painter(), n, false, options);
        document.AddPdfPage(page, landscape);
    }
    renderer.FreeCapturedPages();
    // Success is known only here, so item problems are reported and the viewer is opened after the
    // close.
    if (document.ClosePdf() == 0)
        return fail("Unable to close PDF file %s.", document.LastPdfError());
    ReportProblems(renderer);
    // A viewer that fails to open only brings a message; the PDF is already written, so the result
    // is still true.
    if (options.view && !platform::ShellOpen(path))
        platform::MessageBox("Unable to open PDF file. Please ensure that a pdf reader is installed on the computer.",
                             "Quorin", platform::MB_OK | platform::MB_ICONERROR);
    app.ClearPrintItems();
    return true;
}

}  // namespace PrintView
