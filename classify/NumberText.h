#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text rules shared by every form: how a field's text reads as a number and how a result is
// written back. Texts are UTF-16, as the controls hold them.

// White space as the wide-character classification knows it (ASCII controls and blank, no-break
// space, the Unicode spaces and the ideographic space U+3000).
bool IsWideSpace(char16_t c);

// Text with white space removed at both ends.
std::u16string_view TrimWideSpace(std::u16string_view text);

// Leading white space skipped, then the longest prefix that forms a decimal number (sign, digits,
// point, exponent); 0 when there is none. The point is "." whatever the locale; "inf", "nan" and
// hexadecimal are not numbers. An exponent beyond the double range gives ±infinity or ±0.
double ParseFieldNumber(std::u16string_view text);

// Leading white space skipped, optional sign, digits up to the first non-digit; 0 when there are
// none. Clamped to the 32-bit range.
std::int32_t ParseFieldInt(std::u16string_view text);

// "%.1f" with an exact half rounded away from zero (0.25 -> "0.3", -0.25 -> "-0.3"); every other
// value correctly rounded. Locale-independent.
std::u16string FormatOneDecimal(double value);

// Text with "." loses its trailing "0" characters, then its trailing "." characters.
std::u16string TrimTrailingZeros(std::u16string text);

// The p·V display: empty for exactly 0, otherwise the one-decimal text trimmed (12.0 -> "12").
std::u16string FormatProduct(double value);

// The volume pages' result display: empty for exactly 0, otherwise the one-decimal text untrimmed.
std::u16string FormatPageResult(double value);

// Rounds to `decimals` places (0..17) with exact halves away from zero, like FormatOneDecimal.
std::u16string FormatFixed(double value, int decimals);

std::u16string ToU16(std::string_view ascii);
