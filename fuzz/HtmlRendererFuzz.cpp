// Pages for the program's own renderer: any bytes are parsed into a page,
// laid out at a few widths, cut into printed pages, hit-tested and copied;
// nothing may crash, and every bound holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/renderer/HTMLParser.h"
#include "html/renderer/PagePrinting.h"

namespace {

// Fixed measures, so the run needs no fonts or display.
class FuzzMetrics : public Draw::IFontMetrics {
public:
    Draw::TextMetrics Metrics(const Draw::FontSpec& f) const override
    {
        const int em = f.height < 0 ? -f.height : (f.height == 0 ? 12 : f.height);
        Draw::TextMetrics m;
        m.height = em;
        m.ascent = em * 4 / 5;
        m.descent = em - m.ascent;
        return m;
    }
    std::vector<int> Advances(const Draw::FontSpec& f, const QString& text) const override
    {
        const int em = f.height < 0 ? -f.height : 12;
        return std::vector<int>(static_cast<std::size_t>(text.size()), em / 2);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzMetrics metrics;
    Render::CSectionList page;
    Render::AnchorMap anchors;
    Render::HTMLParser parser;
    try {
        parser.ParseBuffer(page, anchors, reinterpret_cast<const char*>(data), size);
    } catch (const Render::CHTMLException&) {
        return 0;
    }
    if (page.ObjectCount() > Render::PageLimits::kMaxObjects) __builtin_trap();
    Render::RenderDevice device(metrics);
    for (int width : {0, 120, 600}) {
        int outWidth = 0, pos = 0;
        page.Layout(device, 4, width, outWidth, pos);
        page.Paint(device, Render::RRect{0, 0, width, 2000}, width, 8, 4);
        for (int y = 0; y < 400; y += 37) {
            Render::CUrlTarget target;
            page.HitTestLink(device, width / 2, y, target);
            if (target.HasUrl() && (target.linkId <= 0 || target.linkId > parser.LinkCounter())) __builtin_trap();
        }
    }
    Render::CSectionList copy(page, true);
    copy.printing = true;
    const Render::PrintGeometry g = Render::PaperGeometry(false);
    int widest = 0, pos = 0;
    copy.Layout(device, 0, g.bodyWidth, widest, pos);
    if (Render::PaginatePage(copy, device, g, 500).empty() && !copy.IsEmpty()) __builtin_trap();
    return 0;
}
