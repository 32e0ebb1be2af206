#pragma once

#include "foundation/strings/StrHelpers.h"
#include "view/draw/FontMetrics.h"

namespace DrawTest {

// Font measures that follow from the height alone, so a layout's positions
// can be computed by hand: the em is |height|; ascent 4/5 of it (rounded
// down), descent the rest; every character of "Courier New" advances 3/5 of
// the em, of any other face 1/2 (both by Draw::MulDiv).
class FixedFontMetrics : public Draw::IFontMetrics {
public:
    static int Em(const Draw::FontSpec& f) { return f.height == 0 ? 12 : (f.height < 0 ? -f.height : f.height); }
    static int Advance(const Draw::FontSpec& f)
    {
        return StrEqualNoCase(f.face, "Courier New") ? Draw::MulDiv(Em(f), 3, 5) : Draw::MulDiv(Em(f), 1, 2);
    }
    Draw::TextMetrics Metrics(const Draw::FontSpec& f) const override
    {
        Draw::TextMetrics m;
        m.ascent = Em(f) * 4 / 5;
        m.descent = Em(f) - m.ascent;
        m.height = Em(f);
        m.averageCharWidth = Advance(f);
        return m;
    }
    std::vector<int> Advances(const Draw::FontSpec& f, const QString& text) const override
    {
        return std::vector<int>(static_cast<std::size_t>(text.size()), Advance(f));
    }
};

}  // namespace DrawTest
