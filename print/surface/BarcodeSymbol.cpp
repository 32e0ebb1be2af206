/*
 * Checks a barcode's text, has Zint encode it and paints the result into a one-pixel-per-module
 * image that the draw methods stretch onto the page. Encode does the work in that order and leaves
 * either an image or an error message; DrawAt and DrawInRect call it themselves when there is no
 * image yet and reuse the image otherwise. BarcodeLines is independent of the symbol: it gathers
 * numbered lines and joins them into the one string a 2D symbol takes.
 */
#include "print/surface/BarcodeSymbol.h"

#include <zint.h>

#include <algorithm>
#include <cmath>

#include "view/draw/DrawContext.h"

namespace Print {

namespace {

const char* NameOf(Symbology s)
{
    switch (s) {
    case Symbology::Code39: return "Code 39";
    case Symbology::Interleaved2of5: return "Interleaved 2 of 5";
    case Symbology::Pdf417: return "PDF417";
    case Symbology::DataMatrix: return "Data Matrix";
    }
    return "barcode";
}

int ZintSymbology(Symbology s)
{
    switch (s) {
    case Symbology::Code39: return BARCODE_CODE39;
    case Symbology::Interleaved2of5: return BARCODE_C25INTER;
    case Symbology::Pdf417: return BARCODE_PDF417;
    case Symbology::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE39;
}

// The asterisk is refused because Code 39 keeps it as its start and stop character; lower case is
// refused too.
bool IsCode39Character(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' || c == '$' ||
           c == '/' || c == '+' || c == '%';
}

// Decodes one UTF-8 sequence at i; -1 for a malformed one.
long NextCodePoint(std::string_view text, std::size_t& i)
{
    // The index must lie inside the text, and it moves past the sequence only on success; a
    // malformed one leaves it where it was.
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    long cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return -1;
    }
    // The last byte of the sequence sits at i + extra, so a sequence cut off by the end of the
    // text is malformed.
    if (i + static_cast<std::size_t>(extra) >= text.size())
        return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80)
            return -1;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 41 = 233,
        // which is E9 in Latin-1.
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::string Quoted(std::string_view text, std::size_t from, std::size_t to)
{
    return "\"" + std::string(text.substr(from, to - from)) + "\"";
}

// The bytes handed to Zint: the ASCII of the linear symbols as it is, the
// 2D symbols' text as ISO 8859-1, which both read back without an ECI.
std::string ZintBytes(Symbology s, std::string_view data)
{
    if (s == Symbology::Code39 || s == Symbology::Interleaved2of5)
        return std::string(data);
    std::string bytes;
    bytes.reserve(data.size());
    for (std::size_t i = 0; i < data.size();) {
        const long cp = NextCodePoint(data, i);
        bytes.push_back(static_cast<char>(cp < 0 ? '?' : cp));
    }
    return bytes;
}

}  // namespace

BarcodeSymbol::BarcodeSymbol(Symbology symbology) : symbology_(symbology)
{
    switch (symbology) {
    case Symbology::Code39:
    case Symbology::Interleaved2of5: break;
    case Symbology::Pdf417: option1_ = 4; break;
    case Symbology::DataMatrix: option3_ = kSquareOnly; break;
    }
}

BarcodeSymbol::~BarcodeSymbol() = default;

void BarcodeSymbol::SetData(std::string data)
{
    data_ = std::move(data);
    // Dropping the image makes the next draw encode again. The option setters do not drop it, so
    // options belong before the first draw or need another Encode.
    image_ = QImage();
    error_.clear();
}

std::string BarcodeSymbol::CheckData(Symbology symbology, std::string_view data)
{
    const std::string name = NameOf(symbology);
    if (data.empty())
        return "The " + name + " barcode has no data to print.";
    switch (symbology) {
    case Symbology::Code39:
        for (std::size_t i = 0; i < data.size(); ++i)
            if (!IsCode39Character(static_cast<unsigned char>(data[i]))) {
                // Takes in the continuation bytes, so that the message quotes a whole UTF-8
                // character and not its first byte.
                std::size_t end = i + 1;
                while (end < data.size() && (static_cast<unsigned char>(data[end]) & 0xC0) == 0x80)
                    ++end;
                return "The " + name + " barcode cannot hold the character " + Quoted(data, i, end) +
                       " at position " + std::to_string(i + 1) +
                       "; it holds capital letters, digits, blanks and - . $ / + %.";
            }
        return {};
    case Symbology::Interleaved2of5:
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i] < '0' || data[i] > '9')
                return "The " + name + " barcode cannot hold the character " + Quoted(data, i, i + 1) +
                       " at position " + std::to_string(i + 1) + "; it holds digits only.";
        // Reached only with digits throughout; "123" is refused here, while "0123" passes as the
        // pairs 01 and 23.
        if (data.size() % 2 != 0)
            return "The " + name + " barcode holds digits in pairs; " + std::to_string(data.size()) +
                   " digits cannot be printed as given.";
        return {};
    case Symbology::Pdf417:
    case Symbology::DataMatrix:
        for (std::size_t i = 0; i < data.size();) {
            const std::size_t at = i;
            const long cp = NextCodePoint(data, i);
            if (cp < 0)
                return "The " + name + " barcode data are not valid text at byte " + std::to_string(at + 1) + ".";
            if (cp > 0xFF)
                return "The " + name + " barcode cannot hold the character " + Quoted(data, at, i) +
                       " at byte " + std::to_string(at + 1) + "; it holds Latin-1 text.";
        }
        return {};
    }
    return {};
}

bool BarcodeSymbol::Encode()
{
    error_ = CheckData(symbology_, data_);
    image_ = QImage();
    width_ = height_ = 0;
    if (!error_.empty())
        return false;
    // CheckData has passed by now, so the code points of a 2D symbol are at most 0xFF and each
    // fits one byte. The length limit therefore counts characters and cannot split one.
    std::string bytes = ZintBytes(symbology_, data_);
    if (maxLength_ > 0 && bytes.size() > maxLength_)
        bytes.resize(maxLength_);

    // The deleter frees Zint's symbol on every way out, so what is needed from it must be copied
    // before the return.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        error_ = std::string("The ") + NameOf(symbology_) + " barcode could not be made: out of memory.";
        return false;
    }
    symbol->symbology = ZintSymbology(symbology_);
    symbol->option_1 = option1_;
    symbol->option_2 = option2_;
    // The third option of PDF417 is its row count in this Zint; the print
    // items' value meant something else to the encoder they were written for.
    symbol->option_3 = symbology_ == Symbology::Pdf417 ? 0 : option3_;
    symbol->show_hrt = showText_ ? 1 : 0;
    symbol->input_mode = DATA_MODE;
    symbol->scale = 0.5f;
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    // Codes below ZINT_ERROR are success or warnings, and the symbol is still usable.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (rc >= ZINT_ERROR || symbol->vector == nullptr || symbol->width <= 0) {
        error_ = std::string("The ") + NameOf(symbology_) + " barcode could not be made: " + symbol->errtxt;
        return false;
    }

    width_ = symbol->width;
    // A row height of 0 is a row sharing what the set heights leave of the
    // symbol's height.
    const int rowCount = std::clamp(symbol->rows, 0, 200);
    double setHeights = 0;
    int sharing = 0;
    for (int r = 0; r < rowCount; ++r) {
        setHeights += symbol->row_height[r];
        sharing += symbol->row_height[r] <= 0 ? 1 : 0;
    }
    // With a symbol height of 50 and rows of 10, 0 and 0, two rows share the remaining 40 and get
    // 20 each.
    const double shared = sharing > 0 ? std::max(0.0, (symbol->height - setHeights) / sharing) : 0.0;
    double rows = 0;
    for (int r = 0; r < rowCount; ++r) {
        const double h = symbol->row_height[r] > 0 ? symbol->row_height[r] : shared;
        // A fixed height replaces set and shared heights alike: 12 rows at 3 modules make the
        // image 36 high.
        rows += (fixedRowHeight_ > 0 && h > 0) ? fixedRowHeight_ : h;
    }
    height_ = std::max(1, static_cast<int>(std::lround(rows)));

    image_ = QImage(width_, height_, QImage::Format_Mono);
    image_.setColor(0, qRgb(255, 255, 255));
    image_.setColor(1, qRgb(0, 0, 0));
    image_.fill(0);
    const zint_vector& v = *symbol->vector;
    // Zint's vector has its own scale, and these factors bring it back to modules. A vector 200
    // wide for 100 modules gives 0.5, so a bar from 10 to 14 fills pixels 5 and 6.
    const double sx = v.width > 0 ? width_ / static_cast<double>(v.width) : 1.0;
    const double sy = v.height > 0 ? height_ / static_cast<double>(v.height) : 1.0;
    for (const zint_vector_rect* r = v.rectangles; r != nullptr; r = r->next) {
        // Module edges at whole pixels, half a module rounding as the bars
        // were laid out.
        const int x0 = std::max(0, static_cast<int>(r->x * sx + 0.5));
        const int y0 = std::max(0, static_cast<int>(r->y * sy + 0.5));
        // The right and bottom edges are exclusive and held to the image, so neighbouring bars do
        // not overlap and setPixel stays in range.
        const int x1 = std::min(width_, static_cast<int>((r->x + r->width) * sx + 0.5));
        const int y1 = std::min(height_, static_cast<int>((r->y + r->height) * sy + 0.5));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image_.setPixel(x, y, 1);
    }
    return true;
}

bool BarcodeSymbol::DrawAt(Draw::DrawContext& dc, int x, int y, double moduleWidthInches, double heightInches)
{
    if (image_.isNull() && !Encode())
        return false;
    // Modules times inches times 300 gives page units: 200 modules of 0.01 inch are 600 units
    // wide. The rectangle below is kept at least one unit each way, so a tiny symbol does not
    // vanish.
    const int w = static_cast<int>(width_ * moduleWidthInches * 300 + 0.5);
    const int h = heightInches > 0 ? static_cast<int>(heightInches * 300 + 0.5)
                                   : static_cast<int>(height_ * moduleWidthInches * 300 + 0.5);
    dc.StretchImage({x, y, x + std::max(1, w), y + std::max(1, h)}, image_);
    return true;
}

bool BarcodeSymbol::DrawInRect(Draw::DrawContext& dc, const Draw::Rect& box)
{
    if (image_.isNull() && !Encode())
        return false;
    // The box alone sets the size, so the modules are square only if its proportions match the
    // symbol's.
    dc.StretchImage(box, image_);
    return true;
}

void BarcodeLines::SetLine(std::size_t index, std::string text)
{
    // Setting index 2 in an empty list makes three lines; the two skipped ones stay empty but
    // still get their separators from Join.
    if (lines_.size() <= index)
        lines_.resize(index + 1);
    lines_[index] = std::move(text);
}

std::string BarcodeLines::Join() const
{
    std::string joined;
    for (const std::string& line : lines_) {
        joined += line;
        // The last line is ended as well: "A" and "B" with "|" give "A|B|".
        joined += separator_;
    }
    return joined;
}

void BarcodeLines::Clear()
{
    lines_.clear();
    // The separator goes too, so it has to be set again before the next Join.
    separator_.clear();
}

}  // namespace Print
