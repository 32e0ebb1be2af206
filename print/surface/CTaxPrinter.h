#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "print/surface/ITaxPrinter.h"
#include "view/draw/DrawTypes.h"

class ICalcForm;
class IPrintElement;
class IPrintManager;

namespace Print {

class BarcodeLines;
class PdfDocument;

// The page space of printing: 300 dots per inch on a US letter page.
namespace PageSpace {
constexpr int kDpi = 300;
constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int kColumn = 30;
constexpr int kRow = 50;
}  // namespace PageSpace

// What the printer reads of the settings.
struct PrinterSettings {
    // "Print"/"PRINTFILLVALUES": a test print of filled values; PDF417
    // symbols then hold at most kFillValuesLimit characters.
    bool fillValues = false;
    static constexpr std::size_t kFillValuesLimit = 1858;
};

// The drawing surface: draws the pages the modules lay out element by
// element (texts on a character grid, labels, pictures, barcodes, the
// watermark) into a drawing context whose logical units are the page space,
// fits that space onto printers, and keeps the PDF document pages are added
// to. One per print job, on the user-interface thread.
class CTaxPrinter : public ITaxPrinter {
public:
    explicit CTaxPrinter(PrinterSettings settings = {});
    ~CTaxPrinter() override;
    CTaxPrinter(const CTaxPrinter&) = delete;
    CTaxPrinter& operator=(const CTaxPrinter&) = delete;

    int BeginPrint() override;
    // The same at a given local time.
    int BeginPrint(const std::tm& now);
    void EndPrint() override;
    void SetAppObject(ITaxAppObject* app) override { app_ = app; }
    int RenderPage(Draw::DrawContext& dc, IPrintItem* item, int page, int preview, int watermark) override;
    PageFit GetPageFit(int dpiX, int dpiY, int horzRes, int vertRes, bool landscape) const override;

    // "MM/DD/YYYY hh:mm:ssAM": the time of BeginPrint.
    const std::string& Timestamp() const { return timestamp_; }
    // Whether the time stamp elements of a page print (the print dialog's
    // "Include Date and Time"); on unless told.
    void SetDateStamp(bool on) { dateStamp_ = on; }
    static std::string FormatTimestamp(const std::tm& now);
    // What could not be printed as the return asked (a barcode whose data
    // its symbology cannot hold, a picture that cannot be played), one
    // message each, since BeginPrint; the job shows them to the user.
    const std::vector<std::string>& Problems() const { return problems_; }

    // Maps the page space onto a device of the given size in pixels with
    // the window and viewport of a fitted page (printer, preview).
    static void ApplyPageFit(Draw::DrawContext& dc, const PageFit& fit, int horzRes, int vertRes);
    // Maps the whole page space (2550 by 3300 dots, landscape 3300 by 2550)
    // onto a device extent: a PDF page or an image of the page.
    static void SetPageMapping(Draw::DrawContext& dc, bool landscape, int deviceWidth, int deviceHeight);

    // ---- fonts and text in the page space ----
    void SelectPrintFont(Draw::DrawContext& dc, const std::string& face, int points, bool bold, bool italic);
    // Fits text (cut at 6 points when even that is too wide) into width
    // columns; the size used.
    int FitPrintFont(Draw::DrawContext& dc, const std::string& face, int points, QString& text, int widthColumns,
                     bool bold, bool italic);
    void RestorePrintFont(Draw::DrawContext& dc);
    // The grid advance of each of count characters at a size: 30 dots at 12
    // points, rounded where each character ends.
    static std::vector<int> GridAdvances(int count, int points);
    // Text on the character grid at the size's advances (30 dots at 12 points).
    bool DrawGridText(Draw::DrawContext& dc, int column, int row, const QString& text, int points, int dx, int dy);
    // OCR text as an exact black-and-white image: with advances (from a
    // picture) at (x, y) in dots; without, at the grid position (x column,
    // y row) with the grid advances of points.
    bool DrawBitmapText(Draw::DrawContext& dc, const Draw::FontSpec& font, int x, int y, const QString& text,
                        const std::vector<int>* advances, int points);
    void DrawChunkedText(Draw::DrawContext& dc, int x, int y, const QString& text, const std::vector<int>* advances);

    // ---- the modules' pictures (placeable Windows metafiles) ----
    // Replays the picture in the page space of dc; false when it is not a
    // picture.
    bool PlayPictureMetafile(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes);
    // The picture scaled to its bounding box with its corner at (x, y).
    void PlacePicture(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes, int x, int y);

    // ---- Form 8949 ----
    // An empty federal Form 8949 (Schedule D shows no totals of its own)
    // prints as the module's two blank 8949 pages instead of the copy: they
    // are queued on the print manager and the answer is true. False for any
    // other form, and for an 8949 that has totals to carry.
    static bool Queue8949PagesIfEmpty(IPrintManager* print, ICalcForm* form);

    // ---- the PDF document ----
    // Begins a document written to fileName on ClosePdf; drops one still open.
    bool OpenPdf(const std::string& fileName, const std::string& title);
    // The drawing context of a new page in the page space; null without a
    // document. Valid until AddPdfPage.
    Draw::DrawContext* StartPdfPage(bool landscape);
    // Ends the page; nonzero when it was added.
    int AddPdfPage(Draw::DrawContext* page, bool landscape);
    // Writes the file (a new file renamed into place, 0600); nonzero when
    // written. On failure no file is left under the name.
    int ClosePdf();
    // Drops the document without writing anything.
    void ReleasePdf();
    bool HasPdf() const { return pdf_ != nullptr; }
    const std::string& LastPdfError() const { return pdfError_; }

private:
    void DrawWatermark(Draw::DrawContext& dc, IPrintItem* item, ICalcForm* form);
    bool DrawElement(Draw::DrawContext& dc, IPrintItem* item, std::int32_t& index, std::int32_t count,
                     const std::string& moduleName, BarcodeLines& lines);
    bool DrawTextField(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type);
    void DrawLabel(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type);
    void DrawPdf417(Draw::DrawContext& dc, IPrintItem* item, IPrintElement* e, const std::string& moduleName,
                    BarcodeLines& lines);
    void DrawDataMatrix(Draw::DrawContext& dc, IPrintElement* e, BarcodeLines& lines);
    void DrawLinear(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type, const std::string& moduleName);
    std::vector<std::uint8_t> FetchPicture(IPrintItem* item, const char* name);
    void PlayRecords(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes, bool placing, int x, int y);
    void Problem(std::string message);

    PrinterSettings settings_;
    bool hasFont_ = false;
    Draw::FontSpec currentFont_;
    Draw::FontSpec displacedFont_;
    std::string timestamp_;
    bool dateStamp_ = true;
    ITaxAppObject* app_ = nullptr;
    std::unique_ptr<PdfDocument> pdf_;
    std::string pdfError_;
    std::vector<std::string> problems_;
};

}  // namespace Print
