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

// How much of a field's text a reading used, and whether the number fit.
struct FieldReading
{
    enum class Range {
        Inside,
        Overflow,  // beyond the largest value: read as ±infinity, or clamped for an integer
        Underflow, // not zero, but nearer zero than the smallest double: read as ±0
    };
    double value = 0.0;
    std::size_t start = 0; // where the number begins, past the leading white space
    std::size_t end = 0;   // one past the last code unit read; start when no number was read
    Range range = Range::Inside;

    bool ReadSomething() const { return end > start; }
};

// The ASCII form of a full-width digit, sign, point or exponent letter ("１" -> '1', "．" -> '.',
// "－" and the minus sign U+2212 -> '-'); every other character as it is.
char16_t AsciiDigitForm(char16_t c);

// Leading white space skipped, then the longest prefix that forms a decimal number (sign, digits,
// point, exponent); 0 when there is none. The point is "." whatever the locale; full-width forms
// read as their ASCII ones; commas between groups of three digits are thousands separators when a
// point follows the groups ("1,728.4" reads 1728.4), otherwise the comma ends the number ("1,6"
// reads 1). "inf", "nan" and hexadecimal are not numbers. An exponent beyond the double range
// gives ±infinity or ±0.
FieldReading ReadFieldNumber(std::u16string_view text);
double ParseFieldNumber(std::u16string_view text);

// Leading white space skipped, optional sign, digits up to the first non-digit (full-width forms
// as their ASCII ones); 0 when there are none. Clamped to the 32-bit range.
FieldReading ReadFieldInt(std::u16string_view text);
std::int32_t ParseFieldInt(std::u16string_view text);

// Whether the text reads as it stands: empty or white space, or one number with nothing but white
// space after it, inside the range.
bool ReadsWhole(std::u16string_view text, const FieldReading& reading);

// What the user should know about a text that does not read as it stands, for the mark at its
// field ("只读取了 1；小数点请用半角 ."); empty when it reads whole.
std::u16string ReadingNote(std::u16string_view text, const FieldReading& reading);

// "%.1f" with an exact half rounded away from zero (0.25 -> "0.3", -0.25 -> "-0.3"); every other
// value correctly rounded. Locale-independent.
std::u16string FormatOneDecimal(double value);

// Text with "." loses its trailing "0" characters, then its trailing "." characters.
std::u16string TrimTrailingZeros(std::u16string text);

// The p·V display: empty for exactly 0 and for no number (∞ × 0), otherwise the one-decimal text
// trimmed (12.0 -> "12").
std::u16string FormatProduct(double value);

// Why a p·V needs a look: no number (∞ × 0) or beyond the double range; empty otherwise.
std::u16string ProductNote(double value);

// The volume pages' result display: empty for exactly 0 and for no number, otherwise the
// one-decimal text untrimmed.
std::u16string FormatPageResult(double value);

// Rounds to `decimals` places (0..17) with exact halves away from zero, like FormatOneDecimal.
std::u16string FormatFixed(double value, int decimals);

// A value written so that it reads back as the same double: six places at most with trailing
// zeros trimmed ("1.6", "12500") where those read back exactly, otherwise the shortest text that
// does ("1e-07", "0.30000000000000004"). Empty for no number.
std::u16string NumberText(double value);

// A value's text as typed, or, for a value that came as a number, NumberText; empty for zero and
// for no number or an infinite one.
std::u16string TypedOrNumber(std::u16string_view typed, double value);

// A decimal number's text (sign, digits, point, exponent, in ASCII) with its point moved `places`
// to the right, or to the left for a negative count: ("32.6172", 3) -> "32617.2", ("800", -3) ->
// "0.8". The digits stay as they are, so the text reads as the decimal value it states, scaled
// exactly; a result longer than a few dozen characters keeps an exponent instead.
std::u16string MoveDecimalPoint(std::u16string_view number, int places);

std::u16string ToU16(std::string_view ascii);
