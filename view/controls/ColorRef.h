// Colours as the painted controls give them: 0x00BBGGRR values.
#pragma once

#include <QColor>
#include <cstdint>

namespace Controls {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}

// A palette-relative colour: the same value with the 0x02 flag byte; it
// draws as the plain colour on every display the program runs on.
constexpr COLORREF PALETTERGB(int red, int green, int blue)
{
    return 0x02000000u | RGB(red, green, blue);
}

constexpr int GetRValue(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
constexpr int GetGValue(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// The colour without its flag byte.
constexpr COLORREF PlainColor(COLORREF colour) { return colour & 0x00FFFFFFu; }

inline QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

inline COLORREF FromQColor(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}

}  // namespace Controls
