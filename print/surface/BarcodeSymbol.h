#pragma once

#include <QImage>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "view/draw/DrawTypes.h"

struct zint_symbol;

namespace Draw {
class DrawContext;
}

namespace Print {

enum class Symbology { Code39, Interleaved2of5, Pdf417, DataMatrix };

// One barcode symbol of a printed page, encoded by Zint and drawn by the
// program: the symbol is laid out at one pixel per module in a black-and-white
// image, which is stretched onto the page in one piece.
//
// Data are checked against the symbology's character set before Zint sees
// them: a text from the return that the symbology cannot hold is an error
// with a message for the user, never a symbol that reads back as other data
// (Zint would upper-case Code 39 text and pad an odd count of Interleaved
// 2 of 5 digits).
class BarcodeSymbol {
public:
    explicit BarcodeSymbol(Symbology symbology);
    ~BarcodeSymbol();
    BarcodeSymbol(const BarcodeSymbol&) = delete;
    BarcodeSymbol& operator=(const BarcodeSymbol&) = delete;

    Symbology GetSymbology() const { return symbology_; }
    // UTF-8 text.
    void SetData(std::string data);
    const std::string& Data() const { return data_; }
    // Zint's symbology options. Code 39 and Interleaved 2 of 5: option 2 of 1
    // adds the check digit. PDF417: option 1 the security level (0 to 8),
    // option 2 the data columns (1 to 30, 0 = Zint's choice). Data Matrix:
    // option 3 of 100 allows square sizes only.
    void SetOption1(int value) { option1_ = value; }
    void SetOption2(int value) { option2_ = value; }
    void SetOption3(int value) { option3_ = value; }
    void SetShowText(bool on) { showText_ = on; }
    void SetSquareOnly(bool on) { option3_ = on ? kSquareOnly : 0; }
    // Every row counted this many modules high; 0 keeps Zint's heights.
    void SetFixedRowHeight(int modules) { fixedRowHeight_ = modules; }
    // At most this many bytes of the data are encoded (0: all of them).
    void SetMaxLength(std::size_t bytes) { maxLength_ = bytes; }

    // Empty when the symbology can hold the data; else a message naming the
    // first character it cannot hold or the length it needs.
    static std::string CheckData(Symbology symbology, std::string_view data);

    // Encodes the data; false with Error() set when the data are refused.
    bool Encode();
    const std::string& Error() const { return error_; }
    // After Encode: the symbol's size in modules, and the image of it.
    int WidthInModules() const { return width_; }
    int HeightInModules() const { return height_; }
    const QImage& ModuleImage() const { return image_; }

    // Draws with the top-left corner at (x, y), in the page's 300-dots-per-
    // inch units; module width and height in inches, height 0 as high as
    // the rows at that module width. False (nothing drawn) when the data
    // cannot be encoded.
    bool DrawAt(Draw::DrawContext& dc, int x, int y, double moduleWidthInches, double heightInches);
    // Draws the symbol stretched into the box.
    bool DrawInRect(Draw::DrawContext& dc, const Draw::Rect& box);

    static constexpr int kSquareOnly = 100;

private:
    Symbology symbology_;
    std::string data_;
    int option1_ = 0;
    int option2_ = 0;
    int option3_ = 0;
    bool showText_ = false;
    int fixedRowHeight_ = 0;
    std::size_t maxLength_ = 0;
    std::string error_;
    int width_ = 0;
    int height_ = 0;
    QImage image_;
};

// The data lines of the 2D symbols of one page: texts by index and the
// separator that ends each of them when joined.
class BarcodeLines {
public:
    // Grows the list with empty lines up to index.
    void SetLine(std::size_t index, std::string text);
    void SetSeparator(std::string separator) { separator_ = std::move(separator); }
    // Every line in index order, each followed by the separator.
    std::string Join() const;
    void Clear();
    std::size_t Count() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
    std::string separator_;
};

}  // namespace Print
