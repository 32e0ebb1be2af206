// One device-independent bitmap of the program: loaded from the program's
// bitmap resources or a .bmp file and drawn opaque, stretched or with a
// transparent colour.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <cstdint>
#include <string>
#include <vector>

#include "view/controls/ColorRef.h"

class QByteArray;
class QPainter;

class CDIBitmap {
public:
    // Entries a palette display keeps for itself (the first and last half).
    static constexpr int kReservedPaletteEntries = 20;

    CDIBitmap();
    virtual ~CDIBitmap();
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    // Loads a bitmap resource by name. "RES://type/NAME" (prefix in any
    // case) names the resource NAME; resource names ignore case.
    bool Load(const std::string& name);
    // Loads a bitmap resource by number (0xFFFF or less).
    bool Load(unsigned int resourceId);
    // Loads a .bmp file: its 14-byte file header is skipped unread and the
    // rest taken as a packed DIB. A "RES://" path goes to Load.
    bool LoadFile(const std::string& path);
    // Empties the bitmap; the transparent colour and stretch size stay.
    void Free();

    bool IsEmpty() const { return image_.isNull(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 2, 16 or 256 for 1-, 4- and 8-bit DIBs, 0 for other depths.
    int ColorCount() const { return colorCount_; }
    // The logical palette of a 256-colour bitmap (256 entries, the reserved
    // ones taken from the system palette); empty for every other depth.
    const std::vector<QRgb>& Palette() const { return palette_; }
    bool HasPalette() const { return !palette_.empty(); }
    // The pixels, top row first, as 32-bit RGB.
    const QImage& Image() const { return image_; }

    // Whole bitmap at (x, y).
    void Draw(QPainter& painter, int x, int y);
    // The source rectangle (sx, sy, cx, cy) to (x, y); with a stretch size
    // the destination takes that size instead.
    void Draw(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy);
    // As Draw without stretching, leaving the destination where the bitmap
    // has the transparent colour.
    void DrawTransparent(QPainter& painter, int x, int y);
    void DrawTransparent(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy);
    // As Draw, from a temporary copy of the pixels.
    void DrawViaDIBSection(QPainter& painter, int x, int y);
    void DrawViaDIBSection(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy);
    // As Draw, with the transparent colour turned to white.
    void DrawOnWhite(QPainter& painter, int x, int y);
    void DrawOnWhite(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy);

    // True with no bitmap, outside it, or on a pixel of the transparent colour.
    bool IsTransparentAt(int x, int y) const;

    // While on, drawing calls leave the target's palette alone.
    void UsePalette(QPainter& painter, bool on);
    bool IsPaletteSelected() const { return paletteSelected_; }

    // Both nonzero: Draw stretches to this size.
    void SetStretchSize(int width, int height);
    QSize StretchSize() const { return QSize(stretchWidth_, stretchHeight_); }
    // Only the low 24 bits are kept.
    void SetTransparentColor(Controls::COLORREF colour);
    Controls::COLORREF TransparentColor() const { return transparentColor_; }

    // A copy of the pixels owned by the caller; a null image when empty.
    QImage CopyToDIBSection() const;

    // Tiles the bitmap across a client rectangle from its top-left corner.
    void TileBackground(QPainter& painter, const QRect& client);
    // Where the tiles of a width x height bitmap go in a client rectangle:
    // every (x, y) from (0, 0) stepping by width across and height down while
    // inside the client size. None for an empty bitmap.
    static std::vector<QPoint> TileOrigins(int width, int height, const QSize& client);

    // The resource name a Load name stands for ("RES://type/NAME" -> "NAME").
    static std::string ResourceNameOf(const std::string& name);
    // The Qt resource path of a resource name.
    static std::string ResourcePath(const std::string& resourceName);
    // The system palette entry a 256-colour palette takes for a reserved index.
    static QRgb SystemPaletteEntry(int index);

private:
    bool LoadResourcePath(const std::string& resourcePath);
    bool LoadPackedDib(const QByteArray& dib);
    // The destination rectangle of Draw(x, y, cx, cy, ...).
    QRect DestinationRect(int x, int y, int cx, int cy) const;
    const QImage& TransparentMask();

    std::vector<QRgb> palette_;
    QImage image_;
    int width_ = 0;
    int height_ = 0;
    int colorCount_ = 0;
    Controls::COLORREF transparentColor_ = Controls::RGB(255, 0, 255);
    // The pixels with the transparent colour see-through; made on the first
    // transparent draw and again when the transparent colour changed.
    QImage mask_;
    Controls::COLORREF maskColor_ = 0;
    bool paletteSelected_ = false;
    int stretchWidth_ = 0;
    int stretchHeight_ = 0;
};
