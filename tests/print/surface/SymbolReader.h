#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace PrintTest {

enum class Format { Code39, Interleaved2of5, Pdf417, DataMatrix };

// The symbol of the format that the barcode reader finds in the picture
// (none or one), as its text (ISO 8859-1 bytes read as UTF-8).
std::vector<std::string> ReadSymbols(const QImage& picture, Format format);
// The same within one region of the picture (outside it counts as white).
std::vector<std::string> ReadSymbolsIn(const QImage& picture, const QRect& region, Format format);

}  // namespace PrintTest
