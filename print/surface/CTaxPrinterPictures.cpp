// The modules' pictures: placeable Windows metafiles replayed in the page
// space, their text drawn through the printer's own text routines.
#include <map>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/formats/LayoutFormat.h"
#include "modules/formats/WindowsMetafile.h"
#include "print/surface/CTaxPrinter.h"
#include "view/draw/DrawContext.h"

namespace Print {

namespace {

using PictureFormat::WindowsMetafile;
namespace Rec = PictureFormat::MetaRecord;

using Record = WindowsMetafile::Record;

// Colours take two words, the low one first, and the top byte is dropped: 0x3412 and 0x0056 give
// 0x563412.
Draw::Color ColorAt(const Record& r, std::size_t word)
{
    return static_cast<Draw::Color>(r.Word(word) | (static_cast<std::uint32_t>(r.Word(word + 1)) << 16)) & 0xFFFFFF;
}

// Bytes of the record from a word on, at most count.
QString TextAt(const Record& r, std::size_t word, std::size_t count)
{
    // Positions are in words but the parameters are bytes, hence the doubling. A start past the
    // end gives an empty text, and the count is cut to what the record still holds.
    const std::size_t from = 2 * word;
    if (from >= r.params.size())
        return {};
    count = std::min(count, r.params.size() - from);
    return QString::fromStdString(LayoutFormat::Cp1252ToUtf8(r.params.data() + from, count));
}

// One object of the picture's table.
struct PictureObject {
    // Tells which one of the three members below was filled in; the others keep their defaults.
    enum class Kind { Pen, Brush, Font } kind = Kind::Pen;
    Draw::Pen pen;
    Draw::Brush brush;
    Draw::FontSpec font;
};

// Reads the fixed layouts of the Windows pen, brush and font records. Everything that is not a pen
// or brush is read as a font, so the caller must pass only the three creation records.
PictureObject ReadObject(const Record& r)
{
    PictureObject o;
    switch (r.function) {
    case Rec::CreatePenIndirect:
        o.kind = PictureObject::Kind::Pen;
        // Only the low four bits choose the style, with values above 5 taken as 5. The width is a
        // point of which x alone counts, so the colour starts at word 3.
        o.pen.style = static_cast<Draw::PenStyle>(std::min<int>(r.Word(0) & 0xF, 5));
        o.pen.width = std::clamp<int>(r.Short(1), 0, 1000);
        o.pen.color = ColorAt(r, 3);
        break;
    case Rec::CreateBrushIndirect:
        o.kind = PictureObject::Kind::Brush;
        o.brush.null = r.Word(0) == 1;
        o.brush.color = ColorAt(r, 1);
        break;
    default: {
        o.kind = PictureObject::Kind::Font;
        o.font.height = r.Short(0);
        o.font.escapement = r.Short(2);
        o.font.weight = std::clamp<int>(r.Short(4), 0, 1000);
        // The flags are single bytes packed two to a word: italic is the low byte of word 5,
        // underline its high byte.
        o.font.italic = (r.Word(5) & 0xFF) != 0;
        o.font.underline = (r.Word(5) >> 8) != 0;
        o.font.strikeOut = (r.Word(6) & 0xFF) != 0;
        const QString face = TextAt(r, 9, 32);
        // The name ends at the first zero character; whatever follows in the 32-byte field would
        // spoil comparisons by face name.
        o.font.face = face.left(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0))).toStdString();
        break;
    }
    }
    return o;
}

// Gives all count advances or none. An empty result for a text that is not empty makes the caller
// fall back on the font's own widths.
std::vector<int> Advances16(const Record& r, std::size_t word, std::size_t count)
{
    std::vector<int> advances;
    if (word + count > r.WordCount())
        return advances;
    for (std::size_t i = 0; i < count; ++i)
        advances.push_back(r.Short(word + i));
    return advances;
}

}  // namespace

bool CTaxPrinter::PlayPictureMetafile(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes)
{
    const WindowsMetafile picture(bytes);
    if (!picture.IsValid()) {
        Tax::Log(2, ("Print::CTaxPrinter::PlayPictureMetafile " + picture.Describe()).c_str());
        return false;
    }
    PlayRecords(dc, bytes, false, 0, 0);
    return true;
}

void CTaxPrinter::PlacePicture(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes, int x, int y)
{
    const WindowsMetafile picture(bytes);
    // The right and bottom bounds are divisors when PlayRecords scales the window, so they must be
    // positive.
    if (!picture.IsValid() || picture.Right() <= 0 || picture.Bottom() <= 0) {
        Tax::Log(2, ("Print::CTaxPrinter::PlacePicture " + picture.Describe()).c_str());
        return;
    }
    PlayRecords(dc, bytes, true, x, y);
}

// Replays the records in order for both public methods, which check the picture first. When
// placing, the window is scaled and shifted so that the picture lands at (x, y); otherwise its
// coordinates are taken as dots of the page space. Record types without a case are skipped.
void CTaxPrinter::PlayRecords(Draw::DrawContext& dc, std::span<const std::uint8_t> bytes, bool placing, int x, int y)
{
    const WindowsMetafile picture(bytes);
    // A PDF page keeps what the picture leaves, as the document's own pages
    // do; elsewhere the page is given back as it was.
    const bool keepState = placing || !pdf_;
    const int saved = keepState ? dc.Save() : 0;
    if (placing && dc.GetMapMode() == Draw::MapMode::Text) {
        // The placing arithmetic scales the window: start from one that maps
        // the page space unchanged.
        dc.SetMapMode(Draw::MapMode::Anisotropic);
        // Equal extents map one to one, and large ones leave the whole-number scaling below enough
        // precision.
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportExt(10000, 10000);
    }
    // The page's own text routines leave baseline alignment behind, which would shift the
    // picture's texts upwards.
    dc.SetBkMode(Draw::BackgroundMode::Transparent);
    dc.SetTextColor(Draw::kBlack);
    dc.SetTextAlign(Draw::Align::Left | Draw::Align::Top);

    // Counts the picture's open saves, so that a surplus RestoreDC cannot undo the state saved
    // above or by the caller.
    int pictureSaves = 0;
    std::map<std::uint16_t, PictureObject> objects;
    // Select and delete records name objects by slot number, and a new object takes the lowest
    // free slot. With 0, 1 and 2 in use and 1 deleted, the next object becomes 1; any other
    // numbering would select the wrong objects.
    auto freeSlot = [&objects]() {
        std::uint16_t slot = 0;
        while (objects.count(slot) != 0)
            ++slot;
        return slot;
    };
    for (const Record& r : picture.Records()) {
        switch (r.function) {
        case Rec::SetWindowExt:
            if (placing) {
                // Record parameters are stored last argument first, so the height is word 0 and
                // the width word 1. A width of 1200 against a right bound of 2000 gives sx = 600.
                const int sx = Draw::MulDiv(1000, r.Short(1), picture.Right());
                const int sy = Draw::MulDiv(1000, r.Short(0), picture.Bottom());
                if (sx <= 0 || sy <= 0)
                    break;
                const Draw::Size ext = dc.WindowExt();
                const Draw::Point org = dc.WindowOrg();
                // With sx = 600 a window 10000 wide becomes 20000, so the picture is drawn at half
                // size. For x = 100 and an origin of 0 the new origin is -200, which puts the
                // picture's left edge at dot 100.
                dc.SetWindowExt(Draw::MulDiv(ext.cx, sx, 300), Draw::MulDiv(ext.cy, sy, 300));
                dc.SetWindowOrg(Draw::MulDiv(org.x - x, sx, 300), Draw::MulDiv(org.y - y, sy, 300));
            }
            break;
        // The picture draws in the page space of the page it is on.
        case Rec::SetWindowOrg:
        case Rec::SetViewportOrg:
        case Rec::SetViewportExt:
        case Rec::SetMapMode: break;
        case Rec::SetBkMode:
            dc.SetBkMode(r.Word(0) == 2 ? Draw::BackgroundMode::Opaque : Draw::BackgroundMode::Transparent);
            break;
        case Rec::SetTextColor: dc.SetTextColor(ColorAt(r, 0)); break;
        case Rec::SetBkColor: dc.SetBkColor(ColorAt(r, 0)); break;
        case Rec::SetTextAlign: dc.SetTextAlign(r.Word(0) & (Draw::Align::HorizontalMask | Draw::Align::VerticalMask)); break;
        case Rec::SaveDC:
            dc.Save();
            ++pictureSaves;
            break;
        case Rec::RestoreDC:
            // Only what the picture saved itself comes back.
            if (pictureSaves > 0 && dc.Restore(-1))
                --pictureSaves;
            break;
        case Rec::CreatePenIndirect:
        case Rec::CreateBrushIndirect:
        case Rec::CreateFontIndirect: objects[freeSlot()] = ReadObject(r); break;
        case Rec::SelectObject: {
            const auto it = objects.find(r.Word(0));
            if (it == objects.end())
                break;
            switch (it->second.kind) {
            case PictureObject::Kind::Pen: dc.SelectPen(it->second.pen); break;
            case PictureObject::Kind::Brush: dc.SelectBrush(it->second.brush); break;
            case PictureObject::Kind::Font: dc.SelectFont(it->second.font); break;
            }
            break;
        }
        case Rec::DeleteObject: objects.erase(r.Word(0)); break;
        case Rec::MoveTo: dc.MoveTo(r.Short(1), r.Short(0)); break;
        case Rec::LineTo: dc.LineTo(r.Short(1), r.Short(0)); break;
        // The words hold bottom, right, top and left, and are turned round here into left, top,
        // right and bottom.
        case Rec::Rectangle: dc.Rectangle({r.Short(3), r.Short(2), r.Short(1), r.Short(0)}); break;
        case Rec::Ellipse: dc.Ellipse({r.Short(3), r.Short(2), r.Short(1), r.Short(0)}); break;
        case Rec::RoundRect:
            dc.RoundRect({r.Short(5), r.Short(4), r.Short(3), r.Short(2)}, r.Short(1), r.Short(0));
            break;
        case Rec::Polygon:
        case Rec::Polyline: {
            // The stated count is held to the points the record has room for: 9 words leave space
            // for 4. Unlike other coordinates, each point is stored x first.
            const std::size_t n = std::min<std::size_t>(r.Word(0), (r.WordCount() - 1) / 2);
            std::vector<Draw::Point> points;
            for (std::size_t i = 0; i < n; ++i)
                points.push_back({r.Short(1 + 2 * i), r.Short(2 + 2 * i)});
            if (r.function == Rec::Polygon)
                dc.Polygon(points);
            else
                dc.Polyline(points);
            break;
        }
        case Rec::TextOut:
        case Rec::ExtTextOut: {
            QString text;
            std::vector<int> advances;
            int tx = 0;
            int ty = 0;
            if (r.function == Rec::TextOut) {
                const std::size_t count = r.Word(0);
                // The text is padded to whole words, and y and x follow it. Five characters fill
                // words 1 to 3, so y is word 4 and x word 5.
                const std::size_t words = (count + 1) / 2;
                text = TextAt(r, 1, count);
                ty = r.Short(1 + words);
                tx = r.Short(2 + words);
            } else {
                ty = r.Short(0);
                tx = r.Short(1);
                const std::size_t count = r.Word(2);
                // With options set, a rectangle of four words comes before the text, which then
                // starts at word 8. The advances follow the padded text: five characters from word
                // 4 put them in words 7 to 11.
                const std::size_t from = r.Word(3) != 0 ? 8 : 4;
                text = TextAt(r, from, count);
                advances = Advances16(r, from + (count + 1) / 2, count);
            }
            const std::vector<int>* given = advances.size() == static_cast<std::size_t>(text.size()) ? &advances : nullptr;
            // Text in this face is drawn as an exact image; the 0 for points keeps tx and ty in
            // dots even without advances.
            if (StrEqualNoCase(dc.CurrentFont().face, "SSSOCRA"))
                DrawBitmapText(dc, dc.CurrentFont(), tx, ty, text, given, 0);
            else
                DrawChunkedText(dc, tx, ty, text, given);
            break;
        }
        default: break;
        }
    }
    // Going back to the saved level also drops saves the picture left open. On a PDF page only
    // those open saves are undone, one by one.
    if (keepState)
        dc.Restore(saved);
    else
        while (pictureSaves-- > 0)
            dc.Restore(-1);
}

}  // namespace Print
