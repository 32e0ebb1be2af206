/*
 * Loads bitmaps from compiled-in resources or files, holds them as 32-bit pixels, and paints them
 * opaque, with one colour left out, or with that colour turned white. Both sources strip the
 * 14-byte file header and meet in LoadPackedDib, which checks the header, builds a palette for
 * 8-bit images and decodes the pixels. Loading starts with Free, so a failed load leaves an empty
 * bitmap rather than the previous picture. The stretch size and transparent colour are set
 * separately and survive a reload. The drawing calls share the decoded image, and the colour-keyed
 * copy is built on first use and cached.
 */
#include "view/controls/CDIBitmap.h"

#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QResource>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>

#include "foundation/log/ILogger.h"
#include "foundation/strings/StrHelpers.h"

// Resources compiled into this static library are registered on first use;
// the macro must be called outside any namespace.
static void RegisterBitmapResources()
{
    Q_INIT_RESOURCE(bitmaps);
}

namespace {

constexpr int kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBitFields = 3;
// A limit far above any bitmap of the program; guards against headers that
// would ask for gigabytes.
constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

// Can be called before each load: the first call registers the resources, and a thread arriving
// meanwhile waits until that is done.
void EnsureResources()
{
    static std::once_flag once;
    std::call_once(once, RegisterBitmapResources);
}

// Reads little-endian whatever the host's byte order: bytes 34 12 give 0x1234. The casts to
// unsigned char stop a byte of 0x80 or more from being sign-extended and spoiling the upper bits.
std::uint16_t U16(const char* p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

std::uint32_t U32(const char* p)
{
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

void PutU16(char* p, std::uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void PutU32(char* p, std::uint32_t v)
{
    PutU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// The fields of a packed DIB's header that loading needs.
struct DibHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // TableBytes multiplies by this to find where the bits begin, so ReadHeader must set it for
    // the header kind it meets.
    int entrySize = 4;  // bytes per colour-table entry (3 in the old core header)

    // Colour-table entries stored after the header.
    int TableEntries() const
    {
        if (bitCount > 8)
            return 0;
        const std::uint32_t full = 1u << bitCount;
        // Zero means a full table, and a larger count than the depth can index is cut to it: at 8
        // bits, 0 and 300 both give 256, while 16 gives 16.
        return static_cast<int>(colorsUsed != 0 && colorsUsed < full ? colorsUsed : full);
    }
    // Bytes between the header and the bits.
    std::uint32_t TableBytes() const
    {
        // For 8 bits with a full table this is 256 * 4 = 1024 bytes, or 256 * 3 = 768 with the
        // core header.
        std::uint32_t bytes = static_cast<std::uint32_t>(TableEntries() * entrySize);
        // The three colour masks of a plain info header follow it.
        if (size == kInfoHeaderSize && compression == kBitFields)
            bytes += 12;
        return bytes;
    }
};

// Accepts the 12-byte core header and headers of 40 bytes or more, telling them apart by the size
// in their first four bytes. It checks only that the header lies inside the data; the values
// themselves are left to SaneHeader.
bool ReadHeader(const QByteArray& dib, DibHeader& header)
{
    if (dib.size() < 4)
        return false;
    const char* p = dib.constData();
    header.size = U32(p);
    if (header.size == kCoreHeaderSize) {
        if (dib.size() < static_cast<qsizetype>(kCoreHeaderSize))
            return false;
        // Core dimensions are 16-bit and sign-extended here, so a width above 32767 turns negative
        // and SaneHeader refuses it. Compression and colorsUsed keep their zero defaults, which
        // means uncompressed with a full table.
        header.width = static_cast<std::int16_t>(U16(p + 4));
        header.height = static_cast<std::int16_t>(U16(p + 6));
        header.bitCount = U16(p + 10);
        header.entrySize = 3;
        return true;
    }
    // With at least 40 bytes present, the reads below, which end at byte 35, stay inside the data.
    if (header.size < kInfoHeaderSize || static_cast<qsizetype>(header.size) > dib.size())
        return false;
    header.width = static_cast<std::int32_t>(U32(p + 4));
    header.height = static_cast<std::int32_t>(U32(p + 8));
    header.bitCount = U16(p + 14);
    header.compression = U32(p + 16);
    header.colorsUsed = U32(p + 32);
    return true;
}

bool SaneHeader(const DibHeader& header)
{
    static constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kDepths), std::end(kDepths), header.bitCount) == std::end(kDepths))
        return false;
    // A negative height is valid and marks rows stored top down. The smallest 32-bit value is
    // refused because its absolute value does not fit an int, which ReadPlain24 relies on.
    if (header.width <= 0 || header.height == 0 || header.height == std::numeric_limits<std::int32_t>::min())
        return false;
    // Multiplied in 64 bits, since two large 32-bit sides would overflow an int before the limit
    // could be tested.
    const std::int64_t pixels = static_cast<std::int64_t>(header.width) * std::abs(static_cast<std::int64_t>(header.height));
    return pixels <= kMaxPixels;
}

// Uncompressed 24-bit pixels, the form of the program's own bitmaps, read
// directly: the toolkit's reader spends several times as long a pixel, and
// start-up reads a dozen of them. Null when the bits fall short of the rows
// (the toolkit's reader then decides).
QImage ReadPlain24(const QByteArray& dib, const DibHeader& header, std::uint32_t bitsOffset)
{
    if (header.bitCount != 24 || header.compression != 0)
        return QImage();
    const int width = header.width;
    const int height = static_cast<int>(std::abs(static_cast<std::int64_t>(header.height)));
    // Rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels and a
    // stride of (15 + 3) & ~3 = 16.
    const std::int64_t stride = (static_cast<std::int64_t>(width) * 3 + 3) & ~std::int64_t{3};
    if (static_cast<std::int64_t>(bitsOffset) + stride * height > dib.size())
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const auto* bits = reinterpret_cast<const unsigned char*>(dib.constData()) + bitsOffset;
    for (int row = 0; row < height; ++row) {
        // Each row is located from the stride, because the inner loop advances past the pixels
        // only and not the padding. Pixels are stored blue, green, red, hence the reversed
        // indices.
        const unsigned char* in = bits + stride * row;
        // Rows go bottom up unless the height is negative.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(header.height > 0 ? height - 1 - row : row));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

// Depths above 8 bits give 0, meaning no colour table. LoadPackedDib builds a palette only for
// 256.
int ColorCountOf(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

QRgb ToRgb(Controls::COLORREF colour)
{
    return qRgb(Controls::GetRValue(colour), Controls::GetGValue(colour), Controls::GetBValue(colour));
}

}  // namespace

CDIBitmap::CDIBitmap() = default;

CDIBitmap::~CDIBitmap()
{
    Free();
}

std::string CDIBitmap::ResourceNameOf(const std::string& name)
{
    static constexpr char kPrefix[] = "RES://";
    constexpr std::size_t prefixLength = sizeof(kPrefix) - 1;
    if (!StrStartsWithNoCase(name, kPrefix))
        return name;
    std::string rest = name.substr(prefixLength);
    const auto slash = rest.rfind('/');
    return slash == std::string::npos ? rest : rest.substr(slash + 1);
}

// Qt resource paths are case-sensitive, so names are brought to upper case to match the stored
// ones: "logo" becomes ":/bitmaps/LOGO.bmp". A numeric id goes the same way, 105 becoming
// ":/bitmaps/105.bmp".
std::string CDIBitmap::ResourcePath(const std::string& resourceName)
{
    const std::string upper = AsciiUpper(resourceName);
    return ":/bitmaps/" + upper + ".bmp";
}

// Indices 10 to 245, and those outside 0 to 255, give black.
QRgb CDIBitmap::SystemPaletteEntry(int index)
{
    // The static colours a palette display reserves: ten at each end.
    static constexpr QRgb kLow[10] = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080,
        0xFF800080, 0xFF008080, 0xFFC0C0C0, 0xFFC0DCC0, 0xFFA6CAF0};
    static constexpr QRgb kHigh[10] = {
        0xFFFFFBF0, 0xFFA0A0A4, 0xFF808080, 0xFFFF0000, 0xFF00FF00,
        0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    if (index >= 0 && index < 10)
        return kLow[index];
    if (index >= 246 && index < 256)
        return kHigh[index - 246];
    return 0xFF000000;
}

bool CDIBitmap::Load(const std::string& name)
{
    const std::string resourceName = ResourceNameOf(name);
    if (resourceName.empty()) {
        // LoadResourcePath is not reached on this path, so the old picture has to be dropped here
        // for failure to mean empty.
        Free();
        Tax::Log(2, "CDIBitmap::Load empty resource name");
        return false;
    }
    return LoadResourcePath(ResourcePath(resourceName));
}

bool CDIBitmap::Load(unsigned int resourceId)
{
    if (resourceId > 0xFFFF) {
        Free();
        Tax::Log(2, "CDIBitmap::Load resource id out of range");
        return false;
    }
    return LoadResourcePath(ResourcePath(std::to_string(resourceId)));
}

bool CDIBitmap::LoadResourcePath(const std::string& resourcePath)
{
    Free();
    EnsureResources();
    const QResource resource(QString::fromStdString(resourcePath));
    if (!resource.isValid()) {
        Tax::Log(2, ("CDIBitmap::Load no bitmap resource " + resourcePath).c_str());
        return false;
    }
    // An uncompressed resource is read where it lies in the program's file.
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
    // The inner array is only a view into bytes, which must outlive the call. Nothing keeps the
    // view afterwards: the decoded image owns its pixels.
    if (bytes.size() <= kFileHeaderSize ||
        !LoadPackedDib(QByteArray::fromRawData(bytes.constData() + kFileHeaderSize, bytes.size() - kFileHeaderSize))) {
        Tax::Log(2, ("CDIBitmap::Load unreadable bitmap resource " + resourcePath).c_str());
        return false;
    }
    return true;
}

bool CDIBitmap::LoadFile(const std::string& path)
{
    // The name changes only when it carries the resource prefix, so such paths go to the resource
    // loader and the rest are opened as files.
    if (ResourceNameOf(path) != path)
        return Load(path);
    Free();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        Tax::Log(2, ("CDIBitmap::LoadFile unable to open " + path).c_str());
        return false;
    }
    // The file header's magic is not checked: only its length matters.
    if (file.size() <= kFileHeaderSize || !file.seek(kFileHeaderSize)) {
        Tax::Log(2, ("CDIBitmap::LoadFile file too short " + path).c_str());
        return false;
    }
    const QByteArray dib = file.readAll();
    file.close();
    if (!LoadPackedDib(dib)) {
        Tax::Log(2, ("CDIBitmap::LoadFile not a bitmap " + path).c_str());
        return false;
    }
    return true;
}

// Takes a bitmap without its file header: header, colour table, then bits. The members are filled
// only after decoding has succeeded, so a false return leaves the object as Free left it.
bool CDIBitmap::LoadPackedDib(const QByteArray& dib)
{
    Free();
    DibHeader header;
    if (!ReadHeader(dib, header) || !SaneHeader(header))
        return false;
    // A 40-byte header with a full 8-bit table puts the bits at 40 + 1024 = 1064. Requiring data
    // beyond this offset also keeps the palette loop below inside the array.
    const std::uint32_t bitsOffset = header.size + header.TableBytes();
    if (static_cast<qsizetype>(bitsOffset) >= dib.size())
        return false;

    std::vector<QRgb> palette;
    const int colorCount = ColorCountOf(header.bitCount);
    if (colorCount == 256) {
        // The logical palette: the colour table, with the entries a palette
        // display reserves taken from its system palette.
        palette.assign(256, qRgb(0, 0, 0));
        const char* table = dib.constData() + header.size;
        for (int i = 0; i < header.TableEntries(); ++i) {
            const char* entry = table + i * header.entrySize;
            palette[static_cast<std::size_t>(i)] =
                qRgb(static_cast<unsigned char>(entry[2]), static_cast<unsigned char>(entry[1]),
                     static_cast<unsigned char>(entry[0]));
        }
        // Overwrites both ends of the palette inwards, so this must follow the copy of the colour
        // table. The pixels are not affected: they are decoded from the file's own table.
        constexpr int half = kReservedPaletteEntries / 2;
        for (int i = 0; i < half; ++i) {
            palette[static_cast<std::size_t>(i)] = SystemPaletteEntry(i);
            palette[static_cast<std::size_t>(255 - i)] = SystemPaletteEntry(255 - i);
        }
    }

    QImage image = ReadPlain24(dib, header, bitsOffset);
    if (image.isNull()) {
        // Qt reads whole .bmp files: put a file header pointing at the bits back.
        QByteArray file(kFileHeaderSize, '\0');
        file[0] = 'B';
        file[1] = 'M';
        PutU32(file.data() + 2, static_cast<std::uint32_t>(kFileHeaderSize + dib.size()));
        // The offset counts from the start of the file, so the 14 header bytes are added: 1064
        // becomes 1078.
        PutU32(file.data() + 10, static_cast<std::uint32_t>(kFileHeaderSize) + bitsOffset);
        file.append(dib);
        if (!image.loadFromData(file, "BMP") || image.isNull())
            return false;
    }

    // The drawing and masking code walks scan lines as QRgb, so every depth is brought to 32 bits
    // here.
    image_ = image.convertToFormat(QImage::Format_RGB32);
    if (image_.isNull())
        return false;
    palette_ = std::move(palette);
    colorCount_ = colorCount;
    width_ = image_.width();
    height_ = image_.height();
    return true;
}

void CDIBitmap::Free()
{
    image_ = QImage();
    // The mask must go with the image: TransparentMask rebuilds only when it is null or the colour
    // has changed, and would otherwise keep showing the old picture.
    mask_ = QImage();
    palette_.clear();
    width_ = 0;
    height_ = 0;
    colorCount_ = 0;
    paletteSelected_ = false;
}

void CDIBitmap::SetStretchSize(int width, int height)
{
    stretchWidth_ = width;
    stretchHeight_ = height;
}

void CDIBitmap::SetTransparentColor(Controls::COLORREF colour)
{
    // The cached mask is left alone; TransparentMask notices the new colour at its next use.
    transparentColor_ = Controls::PlainColor(colour);
}

// The stretch size applies only when both sides are non-zero, and then replaces the requested size
// even when just a part of the image is drawn.
QRect CDIBitmap::DestinationRect(int x, int y, int cx, int cy) const
{
    if (stretchWidth_ != 0 && stretchHeight_ != 0)
        return QRect(x, y, stretchWidth_, stretchHeight_);
    return QRect(x, y, cx, cy);
}

void CDIBitmap::Draw(QPainter& painter, int x, int y)
{
    Draw(painter, x, y, width_, height_, 0, 0);
}

void CDIBitmap::Draw(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy)
{
    if (IsEmpty())
        return;
    painter.drawImage(DestinationRect(x, y, cx, cy), image_, QRect(sx, sy, cx, cy));
}

// Returns a copy of the image in which pixels of the transparent colour have zero alpha and the
// others stay opaque. The colours are compared without their alpha byte. The reference is to the
// cached member, so a later load or colour change alters what it shows.
const QImage& CDIBitmap::TransparentMask()
{
    if (mask_.isNull() || maskColor_ != transparentColor_) {
        mask_ = image_.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = ToRgb(transparentColor_) & 0x00FFFFFFu;
        for (int y = 0; y < mask_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(mask_.scanLine(y));
            for (int x = 0; x < mask_.width(); ++x) {
                if ((line[x] & 0x00FFFFFFu) == key)
                    line[x] = 0;
            }
        }
        maskColor_ = transparentColor_;
    }
    return mask_;
}

void CDIBitmap::DrawTransparent(QPainter& painter, int x, int y)
{
    DrawTransparent(painter, x, y, width_, height_, 0, 0);
}

void CDIBitmap::DrawTransparent(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy)
{
    if (IsEmpty())
        return;
    // Drawn at a point and at source size; the stretch size plays no part here.
    painter.drawImage(QPoint(x, y), TransparentMask(), QRect(sx, sy, cx, cy));
}

void CDIBitmap::DrawViaDIBSection(QPainter& painter, int x, int y)
{
    DrawViaDIBSection(painter, x, y, width_, height_, 0, 0);
}

void CDIBitmap::DrawViaDIBSection(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy)
{
    const QImage copy = CopyToDIBSection();
    if (copy.isNull())
        return;
    painter.drawImage(DestinationRect(x, y, cx, cy), copy, QRect(sx, sy, cx, cy));
}

void CDIBitmap::DrawOnWhite(QPainter& painter, int x, int y)
{
    DrawOnWhite(painter, x, y, width_, height_, 0, 0);
}

void CDIBitmap::DrawOnWhite(QPainter& painter, int x, int y, int cx, int cy, int sx, int sy)
{
    // Works on a deep copy, so the whitened pixels never reach the stored image or the mask built
    // from it.
    QImage copy = CopyToDIBSection();
    if (copy.isNull())
        return;
    const QRgb key = ToRgb(transparentColor_);
    for (int row = 0; row < copy.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(row));
        for (int col = 0; col < copy.width(); ++col) {
            if ((line[col] & 0x00FFFFFFu) == (key & 0x00FFFFFFu))
                line[col] = qRgb(255, 255, 255);
        }
    }
    painter.drawImage(DestinationRect(x, y, cx, cy), copy, QRect(sx, sy, cx, cy));
}

bool CDIBitmap::IsTransparentAt(int x, int y) const
{
    // Points outside the image, and every point of an empty one, count as transparent. This test
    // also keeps the pixel read in range.
    if (IsEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return true;
    return (image_.pixel(x, y) & 0x00FFFFFFu) == (ToRgb(transparentColor_) & 0x00FFFFFFu);
}

void CDIBitmap::UsePalette(QPainter& /*painter*/, bool on)
{
    // Qt paints in true colour: the flag is kept so that callers pairing
    // on and off keep their meaning, but no palette is selected.
    paletteSelected_ = on;
}

QImage CDIBitmap::CopyToDIBSection() const
{
    return image_.copy();
}

// Lists top-left corners row by row from (0, 0). A 40-wide tile over a 100-wide client starts at
// 0, 40 and 80, the last running past the edge. The size check is needed because a zero step would
// never end the loops.
std::vector<QPoint> CDIBitmap::TileOrigins(int width, int height, const QSize& client)
{
    std::vector<QPoint> origins;
    if (width <= 0 || height <= 0)
        return origins;
    for (int y = 0; y < client.height(); y += height) {
        for (int x = 0; x < client.width(); x += width)
            origins.emplace_back(x, y);
    }
    return origins;
}

void CDIBitmap::TileBackground(QPainter& painter, const QRect& client)
{
    if (IsEmpty())
        return;
    UsePalette(painter, true);
    // QRect::right() is left + width - 1, so adding one gives the far edge. The tiles cover from
    // (0, 0) to that edge, which keeps the pattern aligned to the origin even when the rectangle
    // starts elsewhere.
    for (const QPoint& origin : TileOrigins(width_, height_, QSize(client.right() + 1, client.bottom() + 1)))
        Draw(painter, origin.x(), origin.y());
    UsePalette(painter, false);
}
