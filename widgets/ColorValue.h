#pragma once

#include <cstdint>
#include <QColor>
#include <QPalette>

// Colours are stored as 32-bit values &H00BBGGRR; with the high bit set the low
// byte names a system colour, which maps to a role of the current palette.
namespace ColorValue {

inline constexpr std::uint32_t ButtonFace = 0x8000000F;
inline constexpr std::uint32_t Highlight = 0x8000000D;
inline constexpr std::uint32_t ButtonShadow = 0x80000010;
inline constexpr std::uint32_t ButtonText = 0x80000012;
inline constexpr std::uint32_t ButtonHighlight = 0x80000014;
inline constexpr std::uint32_t White = 0x00FFFFFF;

QColor toColor(std::uint32_t value, const QPalette& palette);
// The plain value of an RGB colour (system colours are not recovered).
std::uint32_t fromColor(const QColor& color);

} // namespace ColorValue
