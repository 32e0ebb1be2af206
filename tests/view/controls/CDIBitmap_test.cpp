/*
 * Exercises a bitmap class that loads pictures from the program's resources or from files and
 * draws them plain, stretched, with a transparent colour or as tiles. File tests build a small
 * picture in memory, write it to a temporary folder and load it back; resource tests go by name or
 * number. Results are read from the decoded image, palette and sizes, or by painting on a canvas
 * of known colour and checking single pixels. A failed load leaves the bitmap empty, and an empty
 * bitmap must draw nothing.
 */
#include "view/controls/CDIBitmap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/view/controls/ControlsTestSupport.h"

namespace {

using ControlsTest::BmpSpec;
using ControlsTest::MakeBmp;
using ControlsTest::WriteFile;

// Written as 0xRRGGBB. Controls::RGB packs red into the low byte instead, so these values cannot
// be passed as a COLORREF.
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// A 3 x 2 picture: red, magenta, blue over blue, red, magenta.
BmpSpec SmallPicture()
{
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    // Listed from the top row down, whichever way the file stores its rows: (0, 0) is red, (2, 0)
    // blue and (2, 1) magenta.
    spec.pixels = {kRed, kMagenta, kBlue, kBlue, kRed, kMagenta};
    return spec;
}

// The default fill does not occur in the small picture, so a pixel that still has it was not drawn
// on.
QImage Canvas(int width, int height, QColor fill = QColor(10, 20, 30))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QRgb Rgb(std::uint32_t value)
{
    // Adds the full alpha that QImage::pixel reports for RGB32 images: 0xFF0000 becomes
    // 0xFFFF0000.
    return qRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

class CDIBitmapTest : public ::testing::Test {
protected:
    // GoogleTest constructs a new fixture for each test, so this runs once per test.
    std::filesystem::path folder = TestSupport::MakeTempDir("bitmap");
};

// The prefix matches in any letter case, and the name is what follows the last slash, however many
// parts come before it. With one slash missing it is no prefix and the text comes back unchanged;
// a bare prefix gives an empty name.
TEST(CDIBitmapNames, ResourceNameOf)
{
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"IDB_QUORIN", "IDB_QUORIN"},
        {"RES://BITMAP/IDB_QUORIN", "IDB_QUORIN"},
        {"res://Bitmap/IDB_QUORIN", "IDB_QUORIN"},
        {"Res://some/deeper/IDB_QUORIN", "IDB_QUORIN"},
        {"RES://IDB_QUORIN", "IDB_QUORIN"},
        {"RES:/IDB_QUORIN", "RES:/IDB_QUORIN"},
        {"RES://", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDIBitmap::ResourceNameOf(c.name), c.expected) << c.name;
}

TEST_F(CDIBitmapTest, EveryFormOfAResourceNameLoadsTheSameBitmap)
{
    CDIBitmap plain;
    ASSERT_TRUE(plain.Load("IDB_SLDKBTN"));
    // The part between the prefix and the name has no effect, and the letter case of the resource
    // name does not matter.
    for (const char* name : {"RES://BITMAP/IDB_SLDKBTN", "res://2/IDB_SLDKBTN", "RES://idb_sldkbtn", "idb_sldkbtn"}) {
        CDIBitmap other;
        ASSERT_TRUE(other.Load(name)) << name;
        EXPECT_EQ(other.Image(), plain.Image()) << name;
    }
    CDIBitmap viaFile;
    ASSERT_TRUE(viaFile.LoadFile("RES://BITMAP/IDB_SLDKBTN"));
    EXPECT_EQ(viaFile.Image(), plain.Image());

    CDIBitmap byNumber;
    CDIBitmap byName;
    ASSERT_TRUE(byNumber.Load(128u));
    ASSERT_TRUE(byName.Load("IDR_MAINFRAME"));
    EXPECT_EQ(byNumber.Image(), byName.Image());
}

TEST_F(CDIBitmapTest, AMissingResourceFailsAndLeavesItEmpty)
{
    TestSupport::LogCapture log;
    CDIBitmap bitmap;
    // Loaded successfully first, so that the checks below show the failed load dropping the
    // earlier picture.
    ASSERT_TRUE(bitmap.Load("IDB_QUORIN"));
    EXPECT_FALSE(bitmap.Load("IDB_NO_SUCH_BITMAP"));
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_FALSE(bitmap.Load(0x10000u)) << "numbers above 0xFFFF are no resource ids";
    EXPECT_TRUE(log.Contains("CDIBitmap::Load"));
}

TEST_F(CDIBitmapTest, ProgramBitmapsAreThere)
{
    for (const char* name : {"IDB_LTGRAY_NOGRADIENT", "IDB_QUORIN", "IDB_SLDKBTN", "IDR_MAINFRAME"}) {
        CDIBitmap bitmap;
        EXPECT_TRUE(bitmap.Load(name)) << name;
    }
    CDIBitmap strip;
    ASSERT_TRUE(strip.Load("IDB_SLDKBTN"));
    // Buttons cut this strip into five frames, which needs a height that divides evenly: 140 / 5 =
    // 28.
    EXPECT_EQ(strip.Height() % 5, 0) << "five frames of equal height";
    EXPECT_EQ(strip.ColorCount(), 256);
}

TEST_F(CDIBitmapTest, DepthsGiveColourCountsAndOnlyEightBitsAPalette)
{
    struct Case {
        int bits;
        int colorCount;
        bool palette;
    };
    for (const Case c : {Case{1, 2, false}, Case{4, 16, false}, Case{8, 256, true}, Case{24, 0, false}}) {
        BmpSpec spec;
        spec.width = 4;
        spec.height = 2;
        spec.bitCount = c.bits;
        // Eight pixels fill the 4 x 2 picture. Index 1 exists even in the two-entry table of a
        // 1-bit bitmap; at 24 bits the pixels are colours, not indices, so they are replaced
        // below.
        spec.pixels.assign(8, 1);
        if (c.bits == 24)
            spec.pixels.assign(8, kRed);
        else
            spec.colorTable.assign(static_cast<std::size_t>(1) << c.bits, 0x336699);
        CDIBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "depth.bmp", MakeBmp(spec)).string())) << c.bits;
        EXPECT_EQ(bitmap.ColorCount(), c.colorCount) << c.bits;
        EXPECT_EQ(bitmap.HasPalette(), c.palette) << c.bits;
        EXPECT_EQ(bitmap.Width(), 4);
        EXPECT_EQ(bitmap.Height(), 2);
    }
}

TEST_F(CDIBitmapTest, TheReservedPaletteEntriesComeFromTheSystemPalette)
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.bitCount = 8;
    spec.pixels = {5, 100};
    // Entry i is the grey 255 - i, so a colour tells which entry it came from: 5 gives 250, 100
    // gives 155.
    for (std::uint32_t i = 0; i < 256; ++i)
        spec.colorTable.push_back(0x010101u * (255 - i));
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "palette.bmp", MakeBmp(spec)).string()));
    const auto& palette = bitmap.Palette();
    ASSERT_EQ(palette.size(), 256u);
    // The first ten and last ten entries are reserved; these are the outer and inner ends of both
    // ranges. Entries 10 and 245, just inside, keep the file's colours.
    for (int i : {0, 9, 246, 255})
        EXPECT_EQ(palette[static_cast<std::size_t>(i)], CDIBitmap::SystemPaletteEntry(i)) << i;
    EXPECT_EQ(palette[10], qRgb(245, 245, 245));
    EXPECT_EQ(palette[245], qRgb(10, 10, 10));
    // The pixels keep the colours of their own table.
    EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(250, 250, 250));
    // Index 100 is an ordinary entry, while index 5 above is a reserved one. Both show the file's
    // greys, so the system colours replace entries in Palette() but not in the decoded image.
    EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(155, 155, 155));
}

TEST_F(CDIBitmapTest, TheFileHeaderIsSkippedUnchecked)
{
    BmpSpec spec = SmallPicture();
    spec.magic[0] = 'X';
    spec.magic[1] = 'Y';
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "odd-magic.bmp", MakeBmp(spec)).string()));
    EXPECT_EQ(bitmap.Image().pixel(0, 0), Rgb(kRed));
    EXPECT_EQ(bitmap.Image().pixel(2, 1), Rgb(kMagenta));
}

TEST_F(CDIBitmapTest, TopDownBitmapsKeepTheirRowsAndAPositiveHeight)
{
    BmpSpec spec = SmallPicture();
    // A top-down file stores its height as a negative number, yet Height() must return 2 and the
    // rows must not come out flipped.
    spec.topDown = true;
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "topdown.bmp", MakeBmp(spec)).string()));
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Image().pixel(0, 0), Rgb(kRed));
    EXPECT_EQ(bitmap.Image().pixel(0, 1), Rgb(kBlue));
}

// Every program bitmap reads as the toolkit reads the same file, whichever
// way its pixels are stored.
TEST_F(CDIBitmapTest, ProgramBitmapsReadAsTheToolkitReadsThem)
{
    // The first load makes the program's resources known.
    ASSERT_TRUE(CDIBitmap().Load("IDB_MLTAB"));
    const QStringList names = QDir(":/bitmaps").entryList({"*.bmp"}, QDir::Files);
    ASSERT_GT(names.size(), 20);
    int compared = 0;
    for (const QString& name : names) {
        const QImage expected = QImage(":/bitmaps/" + name, "BMP").convertToFormat(QImage::Format_RGB32);
        if (expected.isNull()) continue;  // not every resource is a picture the toolkit reads
        CDIBitmap bitmap;
        // The file name without its four characters ".bmp" is the resource name.
        ASSERT_TRUE(bitmap.Load(name.chopped(4).toStdString())) << name.toStdString();
        EXPECT_EQ(bitmap.Image(), expected) << name.toStdString();
        ++compared;
    }
    // Unreadable pictures are skipped above, so this makes sure that the loop did compare a fair
    // number of them.
    EXPECT_GT(compared, 20);
}

TEST_F(CDIBitmapTest, BadFilesFailWithoutAPicture)
{
    TestSupport::LogCapture log;
    const auto good = MakeBmp(SmallPicture());
    std::vector<char> noDepth = good;
    // The 14-byte file header comes first, and the bit count is at offset 14 of the info header
    // after it.
    noDepth[14 + 14] = 3;  // a bit count no bitmap has
    std::vector<char> zeroWidth = good;
    // Bytes 18 to 21 hold the width, at offset 4 of the info header.
    std::fill(zeroWidth.begin() + 18, zeroWidth.begin() + 22, '\0');
    std::vector<char> huge = good;
    // The width is little-endian, so byte 21 is its highest: 3 becomes 0x7F000003. Multiplied by
    // 24 bits per pixel, that no longer fits in 32 bits.
    huge[14 + 4 + 3] = 0x7F;  // width of about two thousand million
    // The cuts fall at different stages: 10 bytes end inside the file header, 30 inside the
    // 40-byte info header, and 54 right after both, before the first pixel.
    const struct {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {
        {"shorter than the file header", std::vector<char>(good.begin(), good.begin() + 10)},
        {"header only", std::vector<char>(good.begin(), good.begin() + 30)},
        {"no bits", std::vector<char>(good.begin(), good.begin() + 54)},
        {"unknown depth", noDepth},
        {"zero width", zeroWidth},
        {"absurd size", huge},
    };
    for (const auto& c : cases) {
        CDIBitmap bitmap;
        EXPECT_FALSE(bitmap.LoadFile(WriteFile(folder, "bad.bmp", c.bytes).string())) << c.name;
        EXPECT_TRUE(bitmap.IsEmpty()) << c.name;
    }
    CDIBitmap missing;
    EXPECT_FALSE(missing.LoadFile((folder / "none.bmp").string()));
    EXPECT_TRUE(log.Contains("CDIBitmap::LoadFile"));
}

TEST_F(CDIBitmapTest, FreeKeepsTransparentColourAndStretchSize)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "p.bmp", MakeBmp(SmallPicture())).string()));
    bitmap.SetTransparentColor(Controls::RGB(1, 2, 3));
    bitmap.SetStretchSize(30, 20);
    // Drops the picture and what derives from it, the size and colour count, but not the settings
    // that a caller made for drawing.
    bitmap.Free();
    EXPECT_TRUE(bitmap.IsEmpty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.ColorCount(), 0);
    EXPECT_EQ(bitmap.TransparentColor(), Controls::RGB(1, 2, 3));
    EXPECT_EQ(bitmap.StretchSize(), QSize(30, 20));
}

TEST_F(CDIBitmapTest, TransparencyTest)
{
    CDIBitmap bitmap;
    EXPECT_TRUE(bitmap.IsTransparentAt(0, 0)) << "no bitmap";
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "p.bmp", MakeBmp(SmallPicture())).string()));
    EXPECT_EQ(bitmap.TransparentColor(), Controls::RGB(255, 0, 255));
    EXPECT_FALSE(bitmap.IsTransparentAt(0, 0));
    EXPECT_TRUE(bitmap.IsTransparentAt(1, 0));
    // Points outside the 3 x 2 picture count as transparent: x = -1, x = 3 and y = 2 are each one
    // step past an edge.
    EXPECT_TRUE(bitmap.IsTransparentAt(-1, 0));
    EXPECT_TRUE(bitmap.IsTransparentAt(3, 0));
    EXPECT_TRUE(bitmap.IsTransparentAt(0, 2));
    // The high byte is what PALETTERGB adds. If it were kept, the colour would never equal a
    // pixel's 24-bit value.
    bitmap.SetTransparentColor(0x02000000u | Controls::RGB(255, 0, 0));
    EXPECT_EQ(bitmap.TransparentColor(), Controls::RGB(255, 0, 0)) << "only the low 24 bits are kept";
    EXPECT_TRUE(bitmap.IsTransparentAt(0, 0));
    EXPECT_FALSE(bitmap.IsTransparentAt(1, 0));
}

TEST_F(CDIBitmapTest, DrawingCopiesStretchesAndLeavesTransparentPixels)
{
    CDIBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadFile(WriteFile(folder, "p.bmp", MakeBmp(SmallPicture())).string()));
    const QRgb background = qRgb(10, 20, 30);

    QImage opaque = Canvas(5, 4);
    {
        // The inner block ends the painter before the image is read; the blocks below do the same.
        QPainter painter(&opaque);
        bitmap.Draw(painter, 1, 1);
    }
    EXPECT_EQ(opaque.pixel(1, 1), Rgb(kRed));
    EXPECT_EQ(opaque.pixel(2, 1), Rgb(kMagenta));
    // Drawn at (1, 1), so canvas pixel (3, 2) is source pixel (2, 1).
    EXPECT_EQ(opaque.pixel(3, 2), Rgb(kMagenta));
    EXPECT_EQ(opaque.pixel(0, 0), background);

    QImage part = Canvas(4, 4);
    {
        QPainter painter(&part);
        // The arguments are the target position, the size and then the source position, so this
        // copies the single blue pixel at (2, 0).
        bitmap.Draw(painter, 0, 0, 1, 1, 2, 0);
    }
    EXPECT_EQ(part.pixel(0, 0), Rgb(kBlue)) << "the source rectangle starts at (2, 0)";
    EXPECT_EQ(part.pixel(1, 0), background);

    QImage transparent = Canvas(3, 2);
    {
        QPainter painter(&transparent);
        bitmap.DrawTransparent(painter, 0, 0);
    }
    EXPECT_EQ(transparent.pixel(0, 0), Rgb(kRed));
    EXPECT_EQ(transparent.pixel(1, 0), background);
    EXPECT_EQ(transparent.pixel(2, 1), background);

    QImage onWhite = Canvas(3, 2);
    {
        QPainter painter(&onWhite);
        // Transparent pixels become white here, where DrawTransparent leaves the canvas showing.
        bitmap.DrawOnWhite(painter, 0, 0);
    }
    EXPECT_EQ(onWhite.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(onWhite.pixel(2, 0), Rgb(kBlue));

    QImage viaCopy = Canvas(3, 2);
    {
        QPainter painter(&viaCopy);
        bitmap.DrawViaDIBSection(painter, 0, 0);
    }
    EXPECT_EQ(viaCopy, bitmap.Image());

    // Set last because it stays in force for later draws. At 6 x 4 the picture doubles, so canvas
    // (2, 0) comes from source (1, 0) and (5, 3) from (2, 1).
    bitmap.SetStretchSize(6, 4);
    QImage stretched = Canvas(6, 4);
    {
        QPainter painter(&stretched);
        bitmap.Draw(painter, 0, 0);
    }
    EXPECT_EQ(stretched.pixel(0, 0), Rgb(kRed));
    EXPECT_EQ(stretched.pixel(5, 3), Rgb(kMagenta));
    EXPECT_EQ(stretched.pixel(2, 0), Rgb(kMagenta)) << "each source pixel covers two by two";
}

TEST_F(CDIBitmapTest, AnEmptyBitmapDrawsNothing)
{
    CDIBitmap bitmap;
    QImage canvas = Canvas(4, 4);
    // QImage copies share their data until one is written to, so this one keeps the state before
    // drawing.
    const QImage before = canvas;
    {
        QPainter painter(&canvas);
        bitmap.Draw(painter, 0, 0);
        bitmap.DrawTransparent(painter, 0, 0);
        bitmap.DrawOnWhite(painter, 0, 0);
        bitmap.DrawViaDIBSection(painter, 0, 0);
        bitmap.TileBackground(painter, canvas.rect());
    }
    EXPECT_EQ(canvas, before);
    EXPECT_TRUE(bitmap.CopyToDIBSection().isNull());
}

TEST_F(CDIBitmapTest, TilingCoversTheClientArea)
{
    const auto origins = CDIBitmap::TileOrigins(64, 64, QSize(150, 100));
    // Tiles run left to right, then down. Columns start at 0, 64 and 128, all below 150, and rows
    // at 0 and 64, below 100, so the last ones reach past the area.
    const std::vector<QPoint> expected{{0, 0}, {64, 0}, {128, 0}, {0, 64}, {64, 64}, {128, 64}};
    EXPECT_EQ(origins, expected);
    // A tile of zero width would never advance across the area, so an empty list has to come back
    // instead.
    EXPECT_TRUE(CDIBitmap::TileOrigins(0, 64, QSize(10, 10)).empty());
    EXPECT_TRUE(CDIBitmap::TileOrigins(64, 64, QSize(0, 10)).empty());

    CDIBitmap tile;
    ASSERT_TRUE(tile.LoadFile(WriteFile(folder, "p.bmp", MakeBmp(SmallPicture())).string()));
    // Neither side is a multiple of the 3 x 2 tile, so the edge tiles are cut. Canvas (x, y) shows
    // tile pixel (x % 3, y % 2): (5, 3) is (2, 1), magenta, and (4, 3) is (1, 1), red.
    QImage canvas = Canvas(7, 5);
    {
        QPainter painter(&canvas);
        tile.TileBackground(painter, canvas.rect());
        EXPECT_FALSE(tile.IsPaletteSelected()) << "palette switched off again";
    }
    EXPECT_EQ(canvas.pixel(6, 4), Rgb(kRed)) << "the tile at (6, 4) starts over";
    EXPECT_EQ(canvas.pixel(5, 3), Rgb(kMagenta));
    EXPECT_EQ(canvas.pixel(3, 0), Rgb(kRed));
    EXPECT_EQ(canvas.pixel(4, 3), Rgb(kRed));
}

}  // namespace
