#include "classify/NumberText.h"

#include <charconv>
#include <climits>
#include <algorithm>
#include <cmath>
#include <limits>

bool IsWideSpace(char16_t c)
{
    switch (c) {
    case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

std::u16string_view TrimWideSpace(std::u16string_view text)
{
    while (!text.empty() && IsWideSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWideSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string ToU16(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

double ParseFieldNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i]))
        ++i;

    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits] with at least one
    // mantissa digit, copied to ASCII for from_chars. The decimal magnitude of the first
    // significant digit is kept to tell overflow from underflow.
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string ascii;
    long long magnitude = 0;       // 10^(magnitude-1) <= |mantissa| < 10^magnitude
    bool significant = false;
    std::size_t mantissaDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
        significant = significant || text[i] != u'0';
        if (significant)
            ++magnitude;
        ascii += static_cast<char>(text[i]);
    }
    if (i < text.size() && text[i] == u'.' &&
        (mantissaDigits > 0 || (i + 1 < text.size() && IsDigit(text[i + 1])))) {
        ascii += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
            if (!significant && text[i] == u'0')
                --magnitude;
            significant = significant || text[i] != u'0';
            ascii += static_cast<char>(text[i]);
        }
    }
    if (mantissaDigits == 0)
        return 0.0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            expNegative = text[j] == u'-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            std::string exponent;
            long long e = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                e = std::min(e * 10 + (text[j] - u'0'), 100000000000LL);
                exponent += static_cast<char>(text[j]);
            }
            ascii += expNegative ? "e-" : "e";
            ascii += exponent;
            magnitude += expNegative ? -e : e;
        }
    }
    if (!significant)
        return negative ? -0.0 : 0.0;

    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

std::int32_t ParseFieldInt(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturate: clamped below
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

std::u16string FormatFixed(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 17)
        decimals = 17;
    char buf[400];
    if (!std::isfinite(value)) {
        const auto r = std::to_chars(buf, buf + sizeof buf, value);
        return ToU16(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    }
    // An exact half at the last kept place has a finite expansion whose first dropped digit is
    // 5 and all later ones 0; thirty more places tell it apart from every near-half a double holds.
    const auto exact = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals + 30);
    const std::string_view full(buf, static_cast<std::size_t>(exact.ptr - buf));
    const std::size_t dropped = full.find('.') + 1 + static_cast<std::size_t>(decimals);
    const bool tie = full[dropped] == '5' && full.find_first_not_of('0', dropped + 1) == std::string_view::npos;
    if (!tie) {
        const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        return ToU16(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    }
    // Keep the exact digits up to the last kept place and add one unit there to the magnitude.
    std::string s(full.substr(0, decimals == 0 ? dropped - 1 : dropped));
    int k = static_cast<int>(s.size()) - 1;
    for (; k >= 0; --k) {
        if (s[k] == '.')
            continue;
        if (s[k] == '-')
            break;
        if (s[k] == '9') {
            s[k] = '0';
            continue;
        }
        ++s[k];
        break;
    }
    if (k < 0 || s[k] == '-')
        s.insert(static_cast<std::size_t>(k + 1), 1, '1');
    return ToU16(s);
}

std::u16string FormatOneDecimal(double value)
{
    return FormatFixed(value, 1);
}

std::u16string TrimTrailingZeros(std::u16string text)
{
    if (text.find(u'.') == std::u16string::npos)
        return text;
    while (!text.empty() && text.back() == u'0')
        text.pop_back();
    while (!text.empty() && text.back() == u'.')
        text.pop_back();
    return text;
}

std::u16string FormatProduct(double value)
{
    if (value == 0.0)
        return {};
    return TrimTrailingZeros(FormatOneDecimal(value));
}

std::u16string FormatPageResult(double value)
{
    if (value == 0.0)
        return {};
    return FormatOneDecimal(value);
}
