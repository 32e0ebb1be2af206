#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "view/draw/DrawTypes.h"

namespace Draw {

// Measures of a font, in the logical units of its height.
struct TextMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int averageCharWidth = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// How wide text is in a font. The drawing context measures through it, so
// layout (alignment, line breaks, fitting) can be tested on fixed numbers
// instead of the machine's fonts.
class IFontMetrics {
public:
    virtual ~IFontMetrics() = default;
    virtual TextMetrics Metrics(const FontSpec& font) const = 0;
    // The advance of each character of text, whole logical units.
    virtual std::vector<int> Advances(const FontSpec& font, const QString& text) const = 0;
    // The sum of the advances.
    int TextWidth(const FontSpec& font, const QString& text) const;
};

// The real measures, from the fonts that stand in for the layouts' faces.
class QtFontMetrics : public IFontMetrics {
public:
    TextMetrics Metrics(const FontSpec& font) const override;
    std::vector<int> Advances(const FontSpec& font, const QString& text) const override;

    // The one instance the program uses.
    static const QtFontMetrics& Instance();
};

// The installed family that stands in for a layout or print face:
// "Arial" Liberation Sans, "Courier New" Liberation Mono, "Times New Roman"
// Liberation Serif, "SSSOCRA" the OCR-A face, "Wingdings" DejaVu Sans; any
// other name is passed on. Names compare without regard to case.
QString FamilyFor(const std::string& face);

// A Qt font for the description, its pixel size in logical units, hinting
// off so advances scale with the size alone.
QFont MakeQFont(const FontSpec& font);

}  // namespace Draw
