/*
 * Draws the elements of a print item onto a page, from watermark and text fields to pictures and
 * barcodes. BeginPrint fixes the timestamp and empties the problem list; RenderPage then draws the
 * watermark and walks the item's elements, and DrawElement sends each to the method for its type.
 * The lines of 2D barcodes are collected during that walk and used up by the symbol element that
 * follows them, so the order of elements matters. A barcode that cannot be drawn is noted as a
 * problem and the page goes on, while a failed text field or picture metafile ends the page.
 */
#include "print/surface/CTaxPrinter.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "foundation/log/ILogger.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintElement.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/surface/BarcodeSymbol.h"
#include "print/surface/PdfDocument.h"
#include "view/draw/DrawContext.h"

namespace Print {

namespace {

using Draw::MulDiv;
namespace ItemFlag = CalcModule::PrintItemFlag;
namespace ElementFlag = CalcModule::PrintElementFlag;

constexpr Draw::Color kWatermarkGrey = Draw::Rgb(192, 192, 192);

// The element types the page knows; the rest draw nothing.
namespace Type {
constexpr std::uint16_t TextBold = 1, Picture = 2, OcrText = 3, Text = 4, TextShifted = 5, SmallText = 6,
                        TimestampLine = 7, MediumText = 8, BarcodeReset = 40, Pdf417 = 41, BarcodeLine = 42,
                        PlacedPicture = 43, TimestampField = 44, Code39 = 45, Interleaved2of5 = 46, DataMatrix = 47;
}

std::string Cut(const std::string& text, std::size_t characters)
{
    // Counts in QString's UTF-16 units, so that a cut does not fall inside a UTF-8 sequence.
    const QString q = QString::fromUtf8(text);
    return q.size() <= static_cast<qsizetype>(characters) ? text : q.left(static_cast<qsizetype>(characters)).toStdString();
}

std::string ElementText(IPrintElement* e)
{
    const char* text = e->GetText();
    return text != nullptr ? text : "";
}

// The options text of a 2D symbol: a 16-bit integer and three decimals,
// blank-separated, missing values 0.
struct SymbolOptions {
    int first = 0;
    double second = 0, third = 0, fourth = 0;
};

SymbolOptions ReadOptions(const char* text)
{
    SymbolOptions o;
    if (text == nullptr)
        return o;
    std::istringstream in(text);
    long first = 0;
    // The number is read wide and then cut to 16 bits, so 65537 becomes 1. A failed read stops the
    // later ones, and their values stay 0: "4 0.015 3.5" gives 4, 0.015, 3.5 and 0.
    if (in >> first)
        o.first = static_cast<std::int16_t>(first);
    in >> o.second >> o.third >> o.fourth;
    return o;
}

std::string ModuleNameOf(IPrintManager* pm)
{
    // Without a form manager the name is empty, which matches none of the module rules of the
    // barcodes.
    if (pm == nullptr || pm->GetFormManager() == nullptr)
        return {};
    char name[64] = {};
    pm->GetFormManager()->GetModuleName(name, sizeof name);
    return name;
}

}  // namespace

CTaxPrinter::CTaxPrinter(PrinterSettings settings) : settings_(settings) {}

CTaxPrinter::~CTaxPrinter()
{
    // Releases a PDF document still held when the caller did not end the print.
    EndPrint();
}

std::string CTaxPrinter::FormatTimestamp(const std::tm& now)
{
    unsigned hour = static_cast<unsigned>(now.tm_hour);
    const char* half = hour < 12 ? "AM" : "PM";
    // Hours 0 and 12 both print as 12, told apart by AM and PM; 13 prints as 01 PM.
    if (hour == 0)
        hour = 12;
    else if (hour > 12)
        hour -= 12;
    char text[128];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u%s", static_cast<unsigned>(now.tm_mon + 1),
                  static_cast<unsigned>(now.tm_mday), static_cast<unsigned>(now.tm_year + 1900), hour,
                  static_cast<unsigned>(now.tm_min), static_cast<unsigned>(now.tm_sec), half);
    return text;
}

int CTaxPrinter::BeginPrint()
{
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return BeginPrint(now);
}

int CTaxPrinter::BeginPrint(const std::tm& now)
{
    // Taken once here, so the pages drawn until the next BeginPrint carry the same time.
    timestamp_ = FormatTimestamp(now);
    problems_.clear();
    return 1;
}

void CTaxPrinter::EndPrint()
{
    if (pdf_)
        ReleasePdf();
}

void CTaxPrinter::Problem(std::string message)
{
    Tax::Log(2, ("Print::CTaxPrinter::RenderPage " + message).c_str());
    problems_.push_back(std::move(message));
}

// Finds the window, in page units, that shows the whole W by H form area at one scale on the
// device's printable area. The side with space to spare gets a larger extent, and the origin moves
// back by half the surplus, so the form stays centred.
PageFit CTaxPrinter::GetPageFit(int dpiX, int dpiY, int horzRes, int vertRes, bool landscape) const
{
    const int W = landscape ? 3200 : 2400;
    const int H = landscape ? 2400 : 3200;
    const int w = MulDiv(horzRes, PageSpace::kDpi, dpiX);
    const int h = MulDiv(vertRes, PageSpace::kDpi, dpiY);
    PageFit fit;
    // Without a usable area the plain window is returned, which also keeps h and w from being
    // divisors of 0 below.
    if (w <= 0 || h <= 0)
        return {75, 50, W, H};
    // The ratios are compared in thousandths. A portrait area of 2550 by 3300 gives 773 against
    // the form's 750, so it is relatively wider: extX becomes about 2473 and orgX 75 - 36 = 39.
    if (MulDiv(W, 1000, H) < MulDiv(w, 1000, h)) {
        fit.extX = MulDiv(w, H, h);
        fit.extY = H;
        fit.orgX = 75 - (fit.extX - W) / 2;
        fit.orgY = 50;
    } else {
        fit.extX = W;
        fit.extY = MulDiv(h, W, w);
        fit.orgX = 75;
        fit.orgY = 50 - (fit.extY - H) / 2;
    }
    return fit;
}

void CTaxPrinter::ApplyPageFit(Draw::DrawContext& dc, const PageFit& fit, int horzRes, int vertRes)
{
    // Anisotropic mapping lets the two axes have their own extents; the window's origin lands on
    // the device's top left corner.
    dc.SetMapMode(Draw::MapMode::Anisotropic);
    dc.SetWindowOrg(fit.orgX, fit.orgY);
    dc.SetWindowExt(fit.extX, fit.extY);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(horzRes, vertRes);
}

void CTaxPrinter::SetPageMapping(Draw::DrawContext& dc, bool landscape, int deviceWidth, int deviceHeight)
{
    dc.SetMapMode(Draw::MapMode::Anisotropic);
    dc.SetWindowOrg(0, 0);
    // Landscape swaps the two sides of the page; unlike ApplyPageFit, this stretches the page over
    // the device whatever its proportions.
    dc.SetWindowExt(landscape ? PageSpace::kHeight : PageSpace::kWidth, landscape ? PageSpace::kWidth : PageSpace::kHeight);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(deviceWidth, deviceHeight);
}

void CTaxPrinter::DrawWatermark(Draw::DrawContext& dc, IPrintItem* item, ICalcForm* form)
{
    char buffer[64] = {};
    item->GetWatermark(buffer, sizeof buffer);
    // The length is bounded by the buffer in case the text fills it without a terminating zero.
    const std::string text(buffer, strnlen(buffer, sizeof buffer));

    std::string first;
    std::string second;
    IFormManager* fm = form != nullptr ? form->GetFormManager() : nullptr;
    char formName[64] = {};
    if (fm != nullptr)
        fm->GetFormName(formName, sizeof formName, form->GetFormId());
    if (fm != nullptr && std::strcmp(formName, "USWFAFSAINTRO") == 0)
        first = "PREVIEW ONLY";
    else
        first = Cut(text.empty() ? std::string("DO NOT FILE") : text, 15);
    // A bar splits the text into two lines and replaces whatever was chosen above, "PREVIEW ONLY"
    // included: "DRAFT|COPY" gives "DRAFT" over "COPY". The first part may then have 31 characters
    // instead of 15.
    const std::size_t bar = text.find('|');
    if (bar != std::string::npos) {
        first = Cut(text.substr(0, bar), 31);
        second = Cut(text.substr(bar + 1), 15);
    }

    const Draw::FontSpec font{"Arial", -300, 700};
    const Draw::FontSpec previous = dc.SelectFont(font);
    const auto oldMode = dc.SetBkMode(Draw::BackgroundMode::Transparent);
    const unsigned oldAlign = dc.SetTextAlign(Draw::Align::Center | Draw::Align::Top);
    const Draw::Color oldColor = dc.SetTextColor(kWatermarkGrey);
    // Top wins when both flags are set, and with neither the mark goes to the middle; the second
    // line sits 300 units below the first.
    const bool top = item->HasFlag(ItemFlag::WatermarkTop) != 0;
    const bool bottom = !top && item->HasFlag(ItemFlag::WatermarkBottom) != 0;
    const int firstTop = top ? 200 : bottom ? 2600 : 1200;
    const int secondTop = top ? 500 : bottom ? 2900 : 1500;
    if (!second.empty())
        dc.TextOut(1275, secondTop, QString::fromStdString(second));
    dc.TextOut(1275, firstTop, QString::fromStdString(first));
    // The context is shared with the page's elements, so its colour, alignment, background mode
    // and font are put back.
    dc.SetTextColor(oldColor);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    dc.SelectFont(previous);
}

int CTaxPrinter::RenderPage(Draw::DrawContext& dc, IPrintItem* item, int page, int /*preview*/, int watermark)
{
    RestorePrintFont(dc);
    if (item == nullptr)
        return 0;
    IPrintManager* pm = item->GetPrintManager();
    ICalcForm* form = item->GetForm();
    char mark[64] = {};
    item->GetWatermark(mark, sizeof mark);
    // Three things call for a mark: the item's flag, the caller's wish for an item that has a
    // form, or a text of the item's own. It is drawn first, so the elements come on top of it.
    if (item->HasFlag(ItemFlag::Watermark) != 0 || (watermark != 0 && form != nullptr) || mark[0] != '\0')
        DrawWatermark(dc, item, form);

    const std::string moduleName = ModuleNameOf(pm);
    // Lives for this one page, so barcode lines left without a symbol do not reach the next page.
    BarcodeLines lines;
    const std::int32_t count = item->GetElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        IPrintElement* e = item->GetElement(i);
        if (e == nullptr)
            continue;
        if (e->GetPage() < page)
            continue;
        // The elements must be in ascending page order: the first one of a later page ends the
        // walk, and anything after it is not looked at.
        if (e->GetPage() > page)
            break;
        // The index goes by reference, because a run of barcode lines uses up several elements in
        // one call.
        if (!DrawElement(dc, item, i, count, moduleName, lines)) {
            RestorePrintFont(dc);
            return 0;
        }
    }
    RestorePrintFont(dc);
    return 1;
}

// Returns false only when the page has to stop; elements with nothing to draw and barcodes with a
// noted problem return true.
bool CTaxPrinter::DrawElement(Draw::DrawContext& dc, IPrintItem* item, std::int32_t& index, std::int32_t count,
                              const std::string& moduleName, BarcodeLines& lines)
{
    IPrintElement* e = item->GetElement(index);
    const std::uint16_t type = e->GetType();
    switch (type) {
    case Type::TextBold:
    case Type::OcrText:
    case Type::Text:
    case Type::TextShifted:
    case Type::SmallText:
    case Type::MediumText: return DrawTextField(dc, e, type);
    case Type::TimestampField: return !dateStamp_ || DrawTextField(dc, e, type);
    case Type::Picture: {
        const std::vector<std::uint8_t> bytes = FetchPicture(item, e->GetText());
        // A picture that cannot be fetched is passed over, whereas one that is fetched but does
        // not play ends the page.
        if (bytes.empty())
            return true;
        if (!PlayPictureMetafile(dc, bytes)) {
            Problem("The picture \"" + ElementText(e) + "\" could not be printed.");
            return false;
        }
        return true;
    }
    case Type::PlacedPicture: {
        const std::vector<std::uint8_t> bytes = FetchPicture(item, e->GetText());
        // Columns and rows count from 1, so cell (1, 1) is the page's origin.
        if (!bytes.empty())
            PlacePicture(dc, bytes, (e->GetColumn() - 1) * PageSpace::kColumn, (e->GetRow() - 1) * PageSpace::kRow);
        return true;
    }
    case Type::TimestampLine: {
        if (!dateStamp_)
            return true;
        // The font has to be selected before the text is measured, since the width that centres
        // the line depends on it.
        SelectPrintFont(dc, "Courier New", 8, false, false);
        const QString text = QString::fromStdString(timestamp_);
        const int width = dc.GetTextExtent(text).cx;
        dc.SetTextAlign(Draw::Align::Left | Draw::Align::Baseline);
        dc.TextOut((PageSpace::kWidth - width) / 2, 3200, text);
        return true;
    }
    case Type::BarcodeReset: lines.Clear(); return true;
    case Type::BarcodeLine: {
        std::string text = ElementText(e);
        const std::int32_t row = e->GetRow();
        // The lines of one row that follow directly make one data line.
        while (index + 1 < count) {
            IPrintElement* next = item->GetElement(index + 1);
            if (next == nullptr || next->GetType() != Type::BarcodeLine || next->GetRow() != row)
                break;
            text += ElementText(next);
            // Moves the caller's loop along, so the merged elements are not drawn again. "AB" and
            // "CD" following each other in row 3 become the line "ABCD" at index 2.
            ++index;
        }
        // Rows count from 1; the text of a lower row is dropped, though its elements stay used up.
        if (row >= 1)
            lines.SetLine(static_cast<std::size_t>(row - 1), std::move(text));
        return true;
    }
    case Type::Pdf417: DrawPdf417(dc, item, e, moduleName, lines); return true;
    case Type::DataMatrix: DrawDataMatrix(dc, e, lines); return true;
    case Type::Code39:
    case Type::Interleaved2of5: DrawLinear(dc, e, type, moduleName); return true;
    default:
        // These ranges must match the size tables in DrawLabel, six Courier sizes and eight Arial
        // ones, which are indexed without a further check.
        if ((type >= 10 && type <= 15) || (type >= 20 && type <= 27))
            DrawLabel(dc, e, type);
        return true;
    }
}

// Draws a field on the character grid. The type picks font, size and weight, the flags shift the
// start, and an empty text counts as drawn.
bool CTaxPrinter::DrawTextField(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type)
{
    QString text = type == Type::TimestampField ? QString::fromStdString(timestamp_) : QString::fromUtf8(ElementText(e));
    if (text.isEmpty())
        return true;
    int column = e->GetColumn();
    const int row = e->GetRow();
    const int width = e->GetWidth();
    const int dx = type == Type::TextShifted ? 15 : 0;
    const int dy = e->HasFlag(ElementFlag::RaiseHalfRow) != 0 ? -25 : 0;
    const int points = type == Type::SmallText ? 8 : type == Type::MediumText ? 10 : 12;
    const int length = static_cast<int>(text.size());
    // Works in character cells: with column 5, width 10 and 4 characters, right alignment starts
    // at 5 + 10 - 4 = 11 and centring at 5 + 3 = 8. Right wins if both flags are set.
    auto aligned = [&](int col) {
        if (e->HasFlag(ElementFlag::AlignRight) != 0)
            return col + width - length;
        if (e->HasFlag(ElementFlag::AlignCentre) != 0)
            return col + (width - length) / 2;
        return col;
    };
    if (e->HasFlag(ElementFlag::ShrinkToFit) != 0) {
        const int used = FitPrintFont(dc, "Courier New", points, text, width, type != Type::Text, false);
        // The alignment counts cells of the full size, so it holds only when the font was not
        // reduced; a shrunk text starts at the field's own column.
        if (used == points)
            column = aligned(column);
        return DrawGridText(dc, column, row, text, used, dx, dy);
    }
    const bool ocr = type == Type::OcrText;
    SelectPrintFont(dc, ocr ? "SSSOCRA" : "Courier New", points, !ocr && type != Type::Text, false);
    column = aligned(column);
    // OCR text takes another drawing path, which is given neither the shift nor the raise.
    if (ocr)
        return DrawBitmapText(dc, currentFont_, column, row, text, nullptr, 12);
    return DrawGridText(dc, column, row, text, points, dx, dy);
}

void CTaxPrinter::DrawLabel(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type)
{
    static const int kCourierSizes[] = {10, 12, 14, 16, 8, 6};
    static const int kArialSizes[] = {10, 12, 14, 16, 48, 8, 6, 24};
    const bool arial = type >= 20;
    // Type 13 is Courier New at 16 points, type 24 Arial at 48.
    const int points = arial ? kArialSizes[type - 20] : kCourierSizes[type - 10];
    SelectPrintFont(dc, arial ? "Arial" : "Courier New", points, e->HasFlag(ElementFlag::Bold) != 0,
                    e->HasFlag(ElementFlag::Italic) != 0);
    const QString text = QString::fromUtf8(ElementText(e));
    int x = (e->GetColumn() - 1) * PageSpace::kColumn;
    if (e->HasFlag(ElementFlag::ShiftLeft) != 0)
        x -= 15;
    // The baseline lies 8 units above the lower edge of the row.
    int y = PageSpace::kRow * e->GetRow() - 8;
    if (e->HasFlag(ElementFlag::RaiseHalfRow) != 0)
        y -= 25;
    // Measured in page units and not in characters, since Arial's letters differ in width. A field
    // of 200 units with a text of 140 leaves 60, moving it 60 when right-aligned or 30 when
    // centred. A text wider than its field makes this negative and runs out to the left.
    const int room = e->GetWidth() * PageSpace::kColumn - dc.GetTextExtent(text).cx;
    if (e->HasFlag(ElementFlag::AlignRight) != 0)
        x += room;
    else if (e->HasFlag(ElementFlag::AlignCentre) != 0)
        x += room / 2;
    dc.SetTextAlign(Draw::Align::Left | Draw::Align::Baseline);
    dc.TextOut(x, y, text);
}

// Settles security level, module width and columns in layers, each overriding the one before: the
// length of the data, the module's table row, certain AL forms, and last the options text of the
// element. The order of these steps is therefore part of the result.
void CTaxPrinter::DrawPdf417(Draw::DrawContext& dc, IPrintItem* item, IPrintElement* e, const std::string& moduleName,
                             BarcodeLines& lines)
{
    lines.SetSeparator(moduleName == "TX" ? "|" : "\r");
    const std::string data = lines.Join();
    int security = 2;
    double x = 0.01;
    int columns = 16;
    // The length includes the separators, one after each line.
    if (data.size() <= 100) {
        x = 0.02;
        columns = 6;
    } else if (data.size() <= 200) {
        x = 0.015;
        columns = 9;
    }
    int third = 0;
    struct Override {
        const char* module;
        int security;
        double x;  // 0: by length
        int columns;  // 0: by length
    };
    static const Override kOverrides[] = {
        {"AL", 4, 0, 0}, {"CT", 4, 0.01, 16}, {"MD", 4, 0.015, 10}, {"ND", 4, 0, 0},
        {"NH", 2, 0.015, 0}, {"NY", 4, 0.01, 6}, {"OK", 4, 0.015, 10}, {"WI", 2, 0.015, 10},
    };
    // A 0 in the table keeps the value found by length: NH with 80 bytes gets 0.015 from its row
    // but keeps 6 columns.
    for (const Override& o : kOverrides) {
        if (moduleName != o.module)
            continue;
        security = o.security;
        if (o.x > 0)
            x = o.x;
        if (o.columns > 0)
            columns = o.columns;
    }
    if (moduleName == "AL" && item->GetForm() != nullptr && item->GetPrintManager() != nullptr &&
        item->GetPrintManager()->GetFormManager() != nullptr) {
        IFormManager* fm = item->GetPrintManager()->GetFormManager();
        const std::uint16_t id = item->GetForm()->GetFormId();
        for (const char* name : {"ALF40V", "ALF40VEXT", "ALESTWS"})
            if (id != 0 && fm->GetFormId(name) == id) {
                x = 0.0145;
                columns = 10;
                third = 12;
            }
    }
    double height = 0;
    // A value of 0 in the options means not given, so it leaves the setting as it is.
    const SymbolOptions o = ReadOptions(e->GetText());
    if (o.first != 0)
        security = o.first;
    if (o.second != 0)
        x = o.second;
    if (o.third != 0) {
        // Turns a wanted width in inches into data columns. A PDF417 column is 17 modules wide,
        // and about four go to the start and stop patterns and the row indicators: 3.5 inches at
        // 0.01 make 20 across, so 16 columns. This needs the final module width and so comes after
        // it; 4 or fewer across changes nothing.
        const auto across = static_cast<long>(o.third / (x * 17));
        if (across > 4)
            columns = static_cast<int>(across - 4);
    }
    if (o.fourth != 0)
        height = o.fourth;

    BarcodeSymbol symbol(Symbology::Pdf417);
    symbol.SetOption1(security);
    symbol.SetOption2(columns);
    symbol.SetOption3(third);
    symbol.SetShowText(false);
    symbol.SetData(data);
    if (settings_.fillValues)
        symbol.SetMaxLength(PrinterSettings::kFillValuesLimit);
    if (!symbol.DrawAt(dc, (e->GetColumn() - 1) * PageSpace::kColumn, (e->GetRow() - 1) * PageSpace::kRow, x, height))
        Problem(symbol.Error());
    // Empties the lines even after a failure, so the next symbol on the page starts with its own
    // data.
    lines.Clear();
}

void CTaxPrinter::DrawDataMatrix(Draw::DrawContext& dc, IPrintElement* e, BarcodeLines& lines)
{
    lines.SetSeparator(",");
    const int left = (e->GetColumn() - 1) * PageSpace::kColumn;
    const int top = (e->GetRow() - 1) * PageSpace::kRow;
    // The box is one inch square unless the options say otherwise. A third value of 0.5 alone
    // gives 150 by 150 units, and with a fourth of 0.75 it gives 150 by 225.
    int width = 300;
    int height = 300;
    const SymbolOptions o = ReadOptions(e->GetText());
    if (o.third != 0) {
        width = static_cast<int>(o.third * 300);
        if (o.fourth == 0)
            height = width;
    }
    if (o.fourth != 0)
        height = static_cast<int>(o.fourth * 300);
    BarcodeSymbol symbol(Symbology::DataMatrix);
    symbol.SetSquareOnly(true);
    symbol.SetShowText(false);
    symbol.SetData(lines.Join());
    if (!symbol.DrawInRect(dc, {left, top, left + width, top + height}))
        Problem(symbol.Error());
    lines.Clear();
}

void CTaxPrinter::DrawLinear(Draw::DrawContext& dc, IPrintElement* e, std::uint16_t type, const std::string& moduleName)
{
    const bool code39 = type == Type::Code39;
    BarcodeSymbol symbol(code39 ? Symbology::Code39 : Symbology::Interleaved2of5);
    // The print items' first option; Zint of this version takes its check
    // digit switch as the second, which they leave off.
    symbol.SetOption1(!code39 && moduleName == "NY" ? 3 : 2);
    symbol.SetShowText(false);
    // A linear barcode carries its data in its own element, so lines gathered for a 2D symbol are
    // left untouched.
    symbol.SetData(ElementText(e));
    const int x = (e->GetColumn() - 1) * PageSpace::kColumn;
    const int y = (e->GetRow() - 1) * PageSpace::kRow;
    // The sizes are in inches: the bars come out 150 units high for Code 39 and 100 for
    // Interleaved 2 of 5.
    if (!symbol.DrawAt(dc, x, y, code39 ? 0.008 : 0.016, code39 ? 0.501 : 0.334))
        Problem(symbol.Error());
}

// Asks for the size first and then fills a buffer of exactly that size; any failure gives an empty
// vector, which the callers take as nothing to draw.
std::vector<std::uint8_t> CTaxPrinter::FetchPicture(IPrintItem* item, const char* name)
{
    IPrintManager* pm = item->GetPrintManager();
    if (pm == nullptr || name == nullptr)
        return {};
    const std::uint32_t size = pm->GetPictureSize(name);
    // A module's picture is a few kilobytes; a size beyond this is not one.
    constexpr std::uint32_t kMaxPicture = 16u << 20;
    if (size == 0 || size > kMaxPicture)
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (pm->GetPicture(name, std::span<unsigned char>(bytes.data(), bytes.size())) == 0)
        return {};
    return bytes;
}

}  // namespace Print
