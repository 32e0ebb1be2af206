#include "tests/print/surface/SymbolReader.h"

#include <ZXing/ReadBarcode.h>

namespace PrintTest {

std::vector<std::string> ReadSymbols(const QImage& picture, Format format)
{
    // The reader's Data Matrix search misses a small symbol on a large white
    // page: it is given the inked part with a quiet margin.
    QRect ink;
    const QImage whole = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < whole.height(); ++y) {
        const uchar* line = whole.constScanLine(y);
        for (int x = 0; x < whole.width(); ++x)
            if (line[x] < 128)
                ink |= QRect(x, y, 1, 1);
    }
    if (ink.isEmpty())
        return {};
    return ReadSymbolsIn(picture, ink.adjusted(-40, -40, 40, 40), format);
}

std::vector<std::string> ReadSymbolsIn(const QImage& picture, const QRect& region, Format format)
{
    const QImage grey = picture.copy(region.intersected(picture.rect())).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    switch (format) {
    case Format::Code39: hints.setFormats(ZXing::BarcodeFormat::Code39); break;
    case Format::Interleaved2of5: hints.setFormats(ZXing::BarcodeFormat::ITF); break;
    case Format::Pdf417: hints.setFormats(ZXing::BarcodeFormat::PDF417); break;
    case Format::DataMatrix: hints.setFormats(ZXing::BarcodeFormat::DataMatrix); break;
    }
    hints.setTryHarder(true);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    // One symbol at most: the reader's search for several asserts on linear
    // symbols in this version.
    std::vector<std::string> texts;
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    if (r.isValid())
        texts.push_back(r.text());
    return texts;
}

}  // namespace PrintTest
