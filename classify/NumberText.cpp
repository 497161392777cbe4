#include "classify/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

bool IsWideSpace(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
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

std::u16string ToU16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A thousands separator: the comma, as typed in either width.
bool IsGroupMark(char16_t c) { return c == u',' || c == u'\uFF0C'; }

// Where the digit groups that start at `i` ("1,728" in "1,728.4") end: past the last group of
// three digits when they are followed by a decimal point, else `i` itself. Without the point the
// comma may stand for the point ("1,6", "1,728"), and such a text stays partly read.
std::size_t PastDigitGroups(std::u16string_view text, std::size_t i)
{
    std::size_t j = i;
    while (j + 3 < text.size() && IsGroupMark(text[j]) && IsDigit(AsciiDigitForm(text[j + 1]))
           && IsDigit(AsciiDigitForm(text[j + 2])) && IsDigit(AsciiDigitForm(text[j + 3])))
        j += 4;
    if (j == i || j >= text.size() || AsciiDigitForm(text[j]) != u'.')
        return i;
    return j;
}

} // namespace

char16_t AsciiDigitForm(char16_t c)
{
    // The full-width forms an input method types in its full-width mode: digits, signs, point
    // and the exponent's letter.
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return static_cast<char16_t>(u'0' + (c - u'\uFF10'));
    switch (c) {
    case u'\uFF0B':
        return u'+';
    case u'\uFF0D':
    case u'\u2212': // the minus sign of typeset text
        return u'-';
    case u'\uFF0E':
        return u'.';
    case u'\uFF45':
        return u'e';
    case u'\uFF25':
        return u'E';
    default:
        return c;
    }
}

FieldReading ReadFieldNumber(std::u16string_view text)
{
    FieldReading r;
    std::size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i]))
        ++i;
    r.start = r.end = i;

    // The longest prefix of the form [sign] digits [. digits] [e [sign] digits] with at least one
    // mantissa digit, copied to ASCII for from_chars; full-width forms read as their ASCII ones,
    // and groups of three digits after a comma count when a point follows them ("1,728.4"). The
    // decimal magnitude of the first significant digit is kept to tell overflow from underflow.
    const auto at = [text](std::size_t k) { return AsciiDigitForm(text[k]); };
    bool negative = false;
    if (i < text.size() && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    std::string ascii;
    long long magnitude = 0; // 10^(magnitude-1) <= |mantissa| < 10^magnitude
    bool significant = false;
    std::size_t mantissaDigits = 0;
    const auto integerDigit = [&](char16_t c) {
        significant = significant || c != u'0';
        if (significant)
            ++magnitude;
        ascii += static_cast<char>(c);
        ++mantissaDigits;
    };
    for (; i < text.size() && IsDigit(at(i)); ++i)
        integerDigit(at(i));
    if (mantissaDigits > 0 && mantissaDigits <= 3) {
        const std::size_t grouped = PastDigitGroups(text, i);
        for (; i < grouped; ++i)
            if (!IsGroupMark(text[i]))
                integerDigit(at(i));
    }
    if (i < text.size() && at(i) == u'.'
        && (mantissaDigits > 0 || (i + 1 < text.size() && IsDigit(at(i + 1))))) {
        ascii += '.';
        for (++i; i < text.size() && IsDigit(at(i)); ++i, ++mantissaDigits) {
            if (!significant && at(i) == u'0')
                --magnitude;
            significant = significant || at(i) != u'0';
            ascii += static_cast<char>(at(i));
        }
    }
    if (mantissaDigits == 0)
        return r;
    r.end = i;
    if (i < text.size() && (at(i) == u'e' || at(i) == u'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (at(j) == u'+' || at(j) == u'-')) {
            expNegative = at(j) == u'-';
            ++j;
        }
        if (j < text.size() && IsDigit(at(j))) {
            std::string exponent;
            long long e = 0;
            for (; j < text.size() && IsDigit(at(j)); ++j) {
                e = std::min(e * 10 + (at(j) - u'0'), 100000000000LL);
                exponent += static_cast<char>(at(j));
            }
            ascii += expNegative ? "e-" : "e";
            ascii += exponent;
            magnitude += expNegative ? -e : e;
            r.end = j;
        }
    }
    if (!significant) {
        r.value = negative ? -0.0 : 0.0;
        return r;
    }

    double value = 0.0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        r.range = magnitude > 0 ? FieldReading::Range::Overflow : FieldReading::Range::Underflow;
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    r.value = negative ? -value : value;
    return r;
}

double ParseFieldNumber(std::u16string_view text) { return ReadFieldNumber(text).value; }

FieldReading ReadFieldInt(std::u16string_view text)
{
    FieldReading r;
    std::size_t i = 0;
    while (i < text.size() && IsWideSpace(text[i]))
        ++i;
    r.start = r.end = i;
    const auto at = [text](std::size_t k) { return AsciiDigitForm(text[k]); };
    bool negative = false;
    if (i < text.size() && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    const std::size_t digits = i;
    long long value = 0;
    for (; i < text.size() && IsDigit(at(i)); ++i) {
        value = value * 10 + (at(i) - u'0');
        // Saturate past both bounds, so that the clamp below also knows -2147483649 from
        // -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 2)
            value = static_cast<long long>(INT_MAX) + 2;
    }
    if (i == digits)
        return r;
    r.end = i;
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN) {
        r.range = FieldReading::Range::Overflow;
        value = value > INT_MAX ? INT_MAX : INT_MIN;
    }
    r.value = static_cast<double>(value);
    return r;
}

std::int32_t ParseFieldInt(std::u16string_view text)
{
    return static_cast<std::int32_t>(ReadFieldInt(text).value);
}

bool ReadsWhole(std::u16string_view text, const FieldReading& reading)
{
    if (reading.range != FieldReading::Range::Inside)
        return false;
    const std::u16string_view rest = text.substr(std::min(reading.end, text.size()));
    return TrimWideSpace(rest).empty();
}

namespace {

bool IsFullWidthDigit(char16_t c) { return c >= u'\uFF10' && c <= u'\uFF19'; }

// Marks that stand for a decimal point in other hands: the comma in both widths and the
// ideographic forms (the full-width point reads as a point).
bool IsOtherPoint(char16_t c)
{
    return c == u',' || c == u'\uFF0C' || c == u'\u3002' || c == u'\u3001';
}

constexpr std::size_t kQuotedRest = 12;

} // namespace

std::u16string ReadingNote(std::u16string_view text, const FieldReading& reading)
{
    if (ReadsWhole(text, reading))
        return {};
    std::u16string note;
    const auto add = [&note](std::u16string_view part) {
        if (!note.empty())
            note += u"；";
        note += part;
    };

    const std::size_t end = std::min(reading.end, text.size());
    const std::u16string_view rest = TrimWideSpace(text.substr(end));
    if (!rest.empty() || !reading.ReadSomething()) {
        if (reading.ReadSomething())
            add(u"只读取了 " + std::u16string(text.substr(reading.start, end - reading.start)));
        else
            add(u"没有读到数字，按 0 计");
        const bool otherPoint = std::any_of(rest.begin(), rest.end(), IsOtherPoint);
        const bool fullWidth = std::any_of(rest.begin(), rest.end(), IsFullWidthDigit);
        if (fullWidth)
            add(u"数字请用半角 0-9");
        if (otherPoint)
            add(u"小数点请用半角 .");
        if (!fullWidth && !otherPoint && reading.ReadSomething()) {
            std::u16string quoted(rest.substr(0, kQuotedRest));
            if (rest.size() > kQuotedRest)
                quoted += u"…";
            add(u"其后的“" + quoted + u"”未读取");
        }
    }
    switch (reading.range) {
    case FieldReading::Range::Inside:
        break;
    case FieldReading::Range::Overflow:
        // A decimal reading goes to infinity, an integer one stops at the 32-bit bound.
        if (!std::isinf(reading.value))
            add(u"数值超出整数范围，按 " + FormatFixed(reading.value, 0) + u" 计");
        else
            add(reading.value > 0 ? u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计"
                                  : u"数值超出程序能容纳的范围（约 ±1.8e308），按负无穷大计");
        break;
    case FieldReading::Range::Underflow:
        add(u"数值小于程序能容纳的最小值，按 0 计");
        break;
    }
    return note;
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
    const auto exact =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals + 30);
    const std::string_view full(buf, static_cast<std::size_t>(exact.ptr - buf));
    const std::size_t dropped = full.find('.') + 1 + static_cast<std::size_t>(decimals);
    const bool tie =
        full[dropped] == '5' && full.find_first_not_of('0', dropped + 1) == std::string_view::npos;
    if (!tie) {
        const auto r =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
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

std::u16string FormatOneDecimal(double value) { return FormatFixed(value, 1); }

std::u16string NumberText(double value)
{
    if (!(value == value))
        return {};
    std::u16string text = TrimTrailingZeros(FormatFixed(value, 6));
    if (text == u"-0" && !std::signbit(value))
        text = u"0";
    if (ParseFieldNumber(text) == value)
        return text;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return ToU16(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

std::u16string MoveDecimalPoint(std::u16string_view number, int places)
{
    std::u16string sign;
    if (!number.empty() && (number.front() == u'-' || number.front() == u'+')) {
        if (number.front() == u'-')
            sign = u"-";
        number.remove_prefix(1);
    }
    const std::size_t e = number.find_first_of(u"eE");
    long long exponent = places;
    if (e != std::u16string_view::npos) {
        exponent += static_cast<long long>(ParseFieldInt(number.substr(e + 1)));
        number = number.substr(0, e);
    }
    std::u16string digits;
    long long point = static_cast<long long>(number.size());
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (number[i] == u'.')
            point = static_cast<long long>(i);
        else
            digits += number[i];
    }
    point += exponent;
    // Leading zeros moved out of the digits, trailing ones kept in the place count.
    std::size_t lead = 0;
    while (lead + 1 < digits.size() && digits[lead] == u'0') {
        ++lead;
        --point;
    }
    digits.erase(0, lead);
    if (digits.empty() || digits == u"0")
        return sign + u"0";
    const long long size = static_cast<long long>(digits.size());
    if (point <= -24 || point > size + 24)
        return sign + digits.substr(0, 1) + (size > 1 ? u"." + digits.substr(1) : u"") + u"e"
               + ToU16(std::to_string(point - 1));
    std::u16string text;
    if (point <= 0)
        text = u"0." + std::u16string(static_cast<std::size_t>(-point), u'0') + digits;
    else if (point >= size)
        text = digits + std::u16string(static_cast<std::size_t>(point - size), u'0');
    else
        text = digits.substr(0, static_cast<std::size_t>(point)) + u"."
               + digits.substr(static_cast<std::size_t>(point));
    return sign + TrimTrailingZeros(text);
}

std::u16string TypedOrNumber(std::u16string_view typed, double value)
{
    if (!typed.empty() || !(value != 0.0) || !std::isfinite(value))
        return std::u16string(typed);
    return NumberText(value);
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
    if (value == 0.0 || std::isnan(value))
        return {};
    return TrimTrailingZeros(FormatOneDecimal(value));
}

std::u16string ProductNote(double value)
{
    if (std::isnan(value))
        return u"p·V 无法计算（无穷大 × 0），不定类别";
    if (std::isinf(value))
        return u"p·V 超出程序能容纳的范围，按无穷大计";
    return {};
}

std::u16string FormatPageResult(double value)
{
    if (value == 0.0 || std::isnan(value))
        return {};
    return FormatOneDecimal(value);
}
