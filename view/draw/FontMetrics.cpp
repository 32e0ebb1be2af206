#include "view/draw/FontMetrics.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstdlib>

#include "foundation/strings/StrHelpers.h"

namespace Draw {

int IFontMetrics::TextWidth(const FontSpec& font, const QString& text) const
{
    int width = 0;
    for (int advance : Advances(font, text))
        width += advance;
    return width;
}

QString FamilyFor(const std::string& face)
{
    struct StandIn {
        const char* face;
        const char* family;
    };
    // The faces the modules' layouts and print items name, and the Debian
    // fonts with the same advances that draw them here.
    static const StandIn kStandIns[] = {
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"},
        {"SSSOCRA", "OCRACondensed"},
        {"Wingdings", "DejaVu Sans"},
    };
    for (const StandIn& s : kStandIns)
        if (StrEqualNoCase(face, s.face))
            return QString::fromLatin1(s.family);
    return QString::fromStdString(face);
}

namespace {

QFont BaseFont(const FontSpec& spec, int pixelSize)
{
    QFont font(FamilyFor(spec.face));
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight == 0 ? 400 : spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const bool fixed = StrEqualNoCase(spec.face, "Courier New") || StrEqualNoCase(spec.face, "Courier");
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

}  // namespace

QFont MakeQFont(const FontSpec& spec)
{
    if (spec.height < 0)
        return BaseFont(spec, -spec.height);
    const int cell = spec.height == 0 ? 12 : spec.height;
    // A cell height holds the ascent and descent: find the em that gives it.
    QFont probe = BaseFont(spec, cell);
    const double probeHeight = QFontMetricsF(probe).ascent() + QFontMetricsF(probe).descent();
    if (probeHeight <= 0)
        return probe;
    return BaseFont(spec, static_cast<int>(std::lround(cell * cell / probeHeight)));
}

TextMetrics QtFontMetrics::Metrics(const FontSpec& font) const
{
    const QFont qfont = MakeQFont(font);
    const QFontMetricsF fm(qfont);
    TextMetrics m;
    m.ascent = static_cast<int>(std::lround(fm.ascent()));
    m.descent = static_cast<int>(std::lround(fm.descent()));
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - qfont.pixelSize());
    m.averageCharWidth = static_cast<int>(std::lround(fm.averageCharWidth()));
    return m;
}

std::vector<int> QtFontMetrics::Advances(const FontSpec& font, const QString& text) const
{
    const QFontMetricsF fm(MakeQFont(font));
    std::vector<int> advances;
    advances.reserve(static_cast<std::size_t>(text.size()));
    // Rounded where the pen stands after each character, so the whole text is
    // as wide as its rounded width and no error piles up along a line.
    double end = 0;
    long placed = 0;
    for (QChar c : text) {
        end += fm.horizontalAdvance(c);
        const long at = std::lround(end);
        advances.push_back(static_cast<int>(at - placed));
        placed = at;
    }
    return advances;
}

const QtFontMetrics& QtFontMetrics::Instance()
{
    static const QtFontMetrics instance;
    return instance;
}

}  // namespace Draw
