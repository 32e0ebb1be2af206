#pragma once

#include <cstdint>
#include <string>

// The value types of the drawing context: whole-number points, boxes and
// colours in the units the program's layouts and page spaces are written in,
// and the flag values those layouts store (the same numbers the module data
// and the print items carry, so no table translates them).
namespace Draw {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A box by its edges; right and bottom are outside the box.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// 0x00BBGGRR, as layouts and print items store colours.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;

// a * b / c on a 64-bit product, rounded half away from zero; -1 when c is 0
// or the result does not fit. Every scaling the layouts and page spaces
// describe is computed with it, so positions land on the same whole units.
int MulDiv(int a, int b, int c);

// Text alignment of TextOut: one horizontal and one vertical value, or-ed.
namespace Align {
constexpr unsigned Left = 0;
constexpr unsigned Right = 2;
constexpr unsigned Center = 6;
constexpr unsigned Top = 0;
constexpr unsigned Bottom = 8;
constexpr unsigned Baseline = 24;
constexpr unsigned HorizontalMask = 6;
constexpr unsigned VerticalMask = 24;
}  // namespace Align

// Flags of DrawText, as the layout records store them.
namespace TextFormat {
constexpr unsigned Left = 0x0;
constexpr unsigned Center = 0x1;
constexpr unsigned Right = 0x2;
constexpr unsigned VCenter = 0x4;
constexpr unsigned Bottom = 0x8;
constexpr unsigned WordBreak = 0x10;
constexpr unsigned SingleLine = 0x20;
constexpr unsigned NoClip = 0x100;
constexpr unsigned CalcRect = 0x400;
constexpr unsigned NoPrefix = 0x800;
}  // namespace TextFormat

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct Pen {
    PenStyle style = PenStyle::Solid;
    // In logical units; 0 is the thinnest line the device draws.
    int width = 0;
    Color color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    // A null brush leaves shapes unfilled.
    bool null = false;
    Color color = kWhite;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// A font as the layouts and print items describe one. height < 0 is the
// character height (the em), height > 0 the cell height (ascent + descent),
// both in logical units; 0 takes 12 units.
struct FontSpec {
    std::string face = "Arial";
    int height = -12;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Tenths of a degree, counter-clockwise.
    int escapement = 0;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class MapMode { Text, Anisotropic, Isotropic, HiMetric, Twips };

enum class BackgroundMode { Transparent, Opaque };

}  // namespace Draw
