// Prints what the calculations give for a fixed table of inputs, every double with its bit
// pattern, so that two builds of the core (another compiler, another C library, another
// floating-point unit) can be compared line by line; scripts/golden-check.sh compares the Linux
// build with the Windows one run under Wine.
//   golden [output file]      (standard output when none is named)
// Standard C++ only: the program must build wherever the core builds.

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "banner/BannerCache.h"
#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "classify/Category.h"
#include "classify/NumberText.h"
#include "classify/Regulation.h"
#include "classify/Vessel.h"
#include "media/MediaTable.h"
#include "media/MediumLookUp.h"
#include "media/MediumSearch.h"
#include "volumes/UBend.h"
#include "volumes/VolumeFormulas.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
// For floating-point types min() is the smallest positive normal value, about 2.2e-308. The most
// negative double is -kMax.
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// ---- How values are written -------------------------------------------------------------------

// The shortest text that reads back as the same double, then its bits: the text for the reader,
// the bits for the comparison (NaN payloads and the sign of zero included).
std::string DoubleText(double v)
{
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room here and its error code is not looked at. It writes no terminating zero, hence the
    // string built from r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    static constexpr char kHex[] = "0123456789abcdef";
    const auto bits = std::bit_cast<std::uint64_t>(v);
    s += " [0x";
    // Goes from the top four bits down and keeps leading zeros, so there are sixteen digits for
    // each value: 1.0 gives "1 [0x3ff0000000000000]". Shifting the integer makes the text
    // independent of the machine's byte order.
    for (int shift = 60; shift >= 0; shift -= 4)
        s += kHex[(bits >> shift) & 0xF];
    s += ']';
    return s;
}

// Takes a whole code point, not a UTF-16 unit, and does not check it; Quoted joins pairs and
// escapes lone surrogates before it calls this. For example U+6C34 falls in the three-byte case
// and gives E6 B0 B4.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The surrogate range matches unpaired halves only, because Quoted has joined valid pairs before
// it asks. The quote and the backslash are included so that an escape in the output cannot be
// confused with the same characters in the text.
bool ShownEscaped(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200F)
           || (c >= 0x2028 && c <= 0x202F) || c == 0x205F || c == 0x3000 || c == 0xFEFF
           || (c >= 0xD800 && c <= 0xDFFF) || c == u'"' || c == u'\\';
}

// A UTF-16 text in quotes, as UTF-8; white space other than the blank, controls, quotes and
// unpaired surrogates as \u{…}, so that every code unit can be read off the line.
std::string Quoted(std::u16string_view s)
{
    // A high surrogate counts as half of a pair only if a low one follows within the text; the
    // size test comes first so that the last unit is not read past.
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00
                          && s[i + 1] <= 0xDFFF;
        if (pair) {
            // Each half carries ten bits above 0x10000. D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of i then passes over the low half, which would
            // otherwise be written again as an unpaired one.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (ShownEscaped(c)) {
            char buf[16];
            const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(c), 16);
            out += "\\u{" + std::string(buf, r.ptr) + "}";
            continue;
        }
        AppendUtf8(out, c);
    }
    return out + "\"";
}

std::string HexBytes(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned on purpose: where plain char is signed, a byte of 0x80 or more
    // would be negative and index outside the digit table.
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

// Row picks one of these by the argument's type. Scoped enumerations have no overload, so callers
// cast them to int and the output shows their numbers; renumbering such an enumeration changes the
// golden lines.
std::string Text(double v) { return DoubleText(v); }
std::string Text(int v) { return std::to_string(v); }
std::string Text(long long v) { return std::to_string(v); }
std::string Text(std::size_t v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "true" : "false"; }
// Needed although std::string has an overload: without this one a string literal would convert to
// bool, a built-in conversion that wins over building a string, and print as true. Narrow text is
// written bare, UTF-16 text in quotes.
std::string Text(const char* s) { return s; }
std::string Text(const std::string& s) { return s; }
std::string Text(std::u16string_view s) { return Quoted(s); }
std::string Text(const std::u16string& s) { return Quoted(s); }
// An absent text prints as (kept), which differs from an empty one, printed as two quotes.
std::string Text(const std::optional<std::u16string>& s) { return s ? Quoted(*s) : "(kept)"; }
std::string Text(const std::optional<double>& v) { return v ? DoubleText(*v) : "(none)"; }

// Every result line: its label, then the values, " | " between them.
class Golden
{
public:
    explicit Golden(std::ostream& out) : m_out(out) {}

    void Section(std::string_view name) { m_out << "\n## " << name << '\n'; }

    // The fold over the comma operator runs from left to right, so the columns keep the order of
    // the arguments. A call with the label PickedGroup, an empty UTF-16 text and 0 gives:
    // PickedGroup | "" | 0. A new argument type needs its own Text overload above.
    template <class... Values> void Row(std::string_view label, const Values&... values)
    {
        m_out << label;
        ((m_out << " | " << Text(values)), ...);
        m_out << '\n';
    }

private:
    // A reference, not a copy: the stream must outlive this object. In main it is declared first
    // and so destroyed later.
    std::ostream& m_out;
};

// Inputs that stress one rule each: exact halves, values next to them, the ends of the double
// range, signed zero, infinities and NaN.
const std::vector<double>& Extremes()
{
    // Built once and shared by later calls. 0.25 lies exactly halfway between 0.2 and 0.3, while
    // the double nearest 0.15 lies just below its half and that nearest 0.45 just above. The
    // literals 4503599627370496.5 and 9007199254740993.0 have no exact double and round to even,
    // losing the half and the final 3, which becomes 2.
    static const std::vector<double> values = {0.0,
                                               -0.0,
                                               kDenormMin,
                                               -kDenormMin,
                                               kMinNormal,
                                               1e-300,
                                               1e-200,
                                               1e-20,
                                               0.05,
                                               0.15,
                                               0.25,
                                               0.35,
                                               0.45,
                                               -0.25,
                                               -0.05,
                                               0.95,
                                               1.25,
                                               1.35,
                                               2.5,
                                               9.95,
                                               99.95,
                                               -99.95,
                                               0.1 + 0.2,
                                               1.0 / 3.0,
                                               1e15,
                                               1e16,
                                               4503599627370496.5,
                                               9007199254740993.0,
                                               1e21,
                                               1e22,
                                               1e300,
                                               kMax,
                                               -kMax,
                                               kInf,
                                               -kInf,
                                               kNaN};
    return values;
}

// ---- Sections ---------------------------------------------------------------------------------

void NumberTextRows(Golden& g)
{
    // A one, 400 zeros and e-10 make 1e390, beyond the double range although the exponent itself
    // is small and negative.
    const std::u16string longDigits = u"1" + std::u16string(400, u'0') + u"e-10";
    // The value is 2.5e-351, smaller than the least subnormal, and it is reached without any
    // exponent. Both strings must live as long as the table below, which holds views into them.
    const std::u16string longFraction = u"0." + std::u16string(350, u'0') + u"25";
    // Several entries sit on rounding limits. 1.7976931348623158e308 still rounds to the largest
    // double under correct rounding, while the one ending in 59 overflows. The two entries near
    // 2.47e-324 lie on either side of half the smallest subnormal, so correct rounding sends one
    // to zero and the other to 4.9e-324.
    const std::u16string_view texts[] = {
        u"",
        u"1.6",
        u"  \t12",
        u"\u30007.5",
        u"\u00A0\u20031",
        u"12abc",
        u"-2",
        u"+3",
        u"-",
        u"--2",
        u"- 2",
        u".5",
        u"5.",
        u".",
        u"-.5e-1",
        u"1.5e3",
        u"25E-1",
        u"1e",
        u"1e+",
        u"1e-",
        u"0x10",
        u"inf",
        u"nan",
        u"1,5",
        u"\uFF11",
        u"\uFF11\uFF0E\uFF16",
        u"\uFF0D\uFF12\uFF45\uFF0B\uFF13",
        u"1,728.4",
        u"12\uFF0C345,678.9",
        u"1,728",
        u"1,72.4",
        u"1728,400.5",
        u"1,728.4e-3",
        u"1e999",
        u"-1e999",
        u"1e-999",
        u"-1e-999",
        u"0.000e99999",
        u"1e99999999999999999999",
        u"1.7976931348623157e308",
        u"1.7976931348623158e308",
        u"1.7976931348623159e308",
        u"2.2250738585072014e-308",
        u"4.9406564584124654e-324",
        u"2.4703282292062327e-324",
        u"2.4703282292062328e-324",
        u"0.1",
        u"0.2",
        u"0.3",
        u"9007199254740993",
        u"9007199254740992.9999999999",
        u"123456789012345678901234567890",
        u"0.000000000000000000000000000001",
        u"-0",
        u"-0.0e5",
        longDigits,
        longFraction,
    };
    g.Section("number text: reading a field");
    for (std::u16string_view t : texts)
        g.Row("ParseFieldNumber", t, ParseFieldNumber(t));
    g.Section("number text: how much of a field was read, and the note of its mark");
    // The same texts go through the second reader, which also reports where the number starts and
    // ends and whether it left the range, so a difference in the value can be traced to how much
    // of the text was taken.
    for (std::u16string_view t : texts) {
        const FieldReading r = ReadFieldNumber(t);
        g.Row("ReadFieldNumber", t, r.start, r.end, static_cast<int>(r.range), ReadingNote(t, r));
    }

    // The limits of a 32-bit int appear with the first value beyond them, 2147483647 beside
    // 2147483648 and -2147483648 beside -2147483649, followed by longer digit runs that would
    // overflow a reader that accumulates in an int.
    const std::u16string_view ints[] = {
        u"",
        u"42",
        u"  -7x",
        u"3.9",
        u"abc",
        u"+0",
        u"-0",
        u"2147483647",
        u"2147483648",
        u"99999999999999999999",
        u"-2147483648",
        u"-2147483649",
        u"-99999999999",
        u"\u3000 12",
        u"\uFF11",
        u"007",
    };
    g.Section("number text: reading an integer");
    for (std::u16string_view t : ints)
        g.Row("ParseFieldInt", t, ParseFieldInt(t));
    for (std::u16string_view t : ints) {
        const FieldReading r = ReadFieldInt(t);
        g.Row("ReadFieldInt", t, r.start, r.end, static_cast<int>(r.range), ReadingNote(t, r));
    }

    g.Section("number text: one decimal, product, page result, chart number");
    // The input is written with its bits ahead of the four texts, so a line that differs shows
    // whether the value or its formatting did.
    for (double v : Extremes())
        g.Row("display", v, FormatOneDecimal(v), FormatProduct(v), FormatPageResult(v),
              FormatChartNumber(v));

    g.Section("number text: fixed decimals");
    // 0.125, 0.5, 1.5 and 2.5 are exact in binary, so they are true ties at some number of places.
    // 2.675 only looks like one: its double is slightly below, which matters at two places.
    const double fixedValues[] = {0.5,   1.5,   2.5,     -2.5,       0.125,
                                  0.1,   2.675, 1.0005,  5e-5,       99999.99995,
                                  5e-18, 1e-17, 123.456, kDenormMin, 1e300};
    // Fifteen values by ten digit counts give 150 lines. The counts run from -1 to 18, so the
    // negative case and the places around the limit of a double's precision are both seen.
    for (double v : fixedValues)
        for (int d : {-1, 0, 1, 2, 3, 4, 5, 10, 17, 18})
            g.Row("FormatFixed", v, d, FormatFixed(v, d));

    g.Section("number text: trimming");
    const std::u16string_view trims[] = {u"12.0", u"0.0", u"100", u"1.50", u"-0.0",
                                         u"10.",  u"..0", u"",    u"0"};
    for (std::u16string_view t : trims)
        g.Row("TrimTrailingZeros", t, TrimTrailingZeros(std::u16string(t)));

    g.Section("number text: white space");
    std::string spaces;
    // The counter is wider than the 16-bit units it walks through: a char16_t would wrap from
    // 0xFFFF to 0 and the loop would never end. The matches are collected as decimal codes on a
    // single line, so a difference in the set appears as one changed row.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (IsWideSpace(static_cast<char16_t>(c)))
            spaces += std::to_string(c) + " ";
    g.Row("IsWideSpace", spaces);
    for (std::u16string_view t :
         {u"", u" \u3000a b\u3000 ", u"\u2028\u2029", u"\uFEFFx", u"x\u0085"})
        g.Row("TrimWideSpace", t, TrimWideSpace(t));
}

void CategoryRows(Golden& g)
{
    // The region edges of both groups, with the values just beside them.
    const double pressures[] = {
        -1.0, 0.0,          0.01, 0.0999999999, 0.1,  0.1000000001,  0.5,  1.0,   1.5999999999,
        1.6,  1.6000000001, 2.5,  9.9999999999, 10.0, 10.0000000001, 35.0, 100.0, 1e6};
    const double volumes[] = {
        -1.0,         0.0,          0.1,       1.0,          24.999999999, 25.0,    25.000000001,
        100.0,        4999.9999999, 5000.0,    31249.999999, 31250.0,      50000.0, 312500.0,
        624999.99999, 625000.0,     3125000.0, 9999999.9999, 1e7,          5e7,     1e9};
    g.Section("category: group, p, V");
    // Two groups, 18 pressures and 21 volumes make 756 lines. The full grid meets limits on p, on
    // V and on their product in combination, for instance 1.6 times 31250 = 50000.
    for (int group : {1, 2})
        for (double p : pressures)
            for (double v : volumes)
                g.Row("VesselCategory", group, p, v, VesselCategory(group, p, v));

    // p·V on a line of constant product, and products that leave the double range on the way:
    // an x87 build keeps them in range and answers differently.
    const std::array<std::array<double, 2>, 18> edges = {{
        {0.1, 25.0},
        {2.5, 1.0},
        {25.0, 0.1},
        {0.25, 10.0},
        {0.0999999999, 25.0},
        {1.6, 31250.0},
        {1.6, 312500.0},
        {0.1, 1e7},
        {0.1, 5e7},
        {1e-200, 1e-200},
        {1e-170, 1e-170},
        {1e-160, 1e300},
        {1e300, 1e300},
        {kMax, 2.0},
        {kInf, 0.0},
        {kNaN, 1.0},
        {-1.0, -30.0},
        {kDenormMin, 1e308},
    }};
    // The first four pairs all have the product 2.5 and so must be treated alike; 0.0999999999
    // times 25 falls just short of it. Further down, 1e-200 squared underflows to zero, 1e300
    // squared overflows to infinity, infinity times zero is NaN, and -1 times -30 is a positive
    // product of two negative inputs.
    g.Section("category: extreme products");
    // Groups 0, 3 and -1 are added to the two of the grid above to record the answer for a group
    // number outside 1 and 2.
    for (int group : {0, 1, 2, 3, -1})
        for (const auto& [p, v] : edges)
            g.Row("VesselCategory", group, p, v, VesselCategory(group, p, v));

    g.Section("category: labels and the category line");
    const int codes[] = {kNoGroup, kNoCategory, kOutside, kCategory1, kCategory2, kCategory3, 4};
    for (int code : codes)
        g.Row("CategoryLabel", code, CategoryLabel(code));
    // Each pair is written in both orders, so the output shows which side of the line the shell
    // and the tube take.
    for (int shell : codes)
        for (int tube : codes)
            g.Row("CategoryLine", shell, tube, CategoryLine(shell, tube));
}

void RegulationRows(Golden& g)
{
    // Both editions on the scope edges and the staircases, with the inner diameter unknown,
    // on the edge and below it.
    const double pressures[] = {0.0, 0.0999999999, 0.1,   0.5, 1.5999999999, 1.6,
                                2.5, 10.0,         100.0, 1e6, kInf,         kNaN};
    const double volumes[] = {-1.0,      0.0,          20.0,   24.999999999, 25.0,    29.999999999,
                              30.0,      30.000000001, 5000.0, 31250.0,      50000.0, 625000.0,
                              3125000.0, 1e7,          5e7,    kInf};
    // NaN passes for a diameter that is not known, whereas 0.0 is a known number. Having both in
    // the table can reveal a build whose compiler settings assume that NaN does not occur.
    const double diameters[] = {kNaN, 0.0, 149.9, 150.0, 800.0};
    g.Section("regulation: edition, group, p, V, Di");
    // Two editions, three groups, 12 pressures, 16 volumes and five diameters come to 5760 lines.
    // The edition is the outermost loop, which keeps the lines of one edition together.
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016})
        for (int group : {0, 1, 2})
            for (double p : pressures)
                for (double v : volumes)
                    for (double d : diameters) {
                        // The decision is written with its scope, test and diameter fields and not
                        // as a bare code: two builds may agree on the code and still differ in how
                        // they reached it.
                        const CategoryDecision c = DecideCategory(r, group, p, v, d);
                        g.Row("DecideCategory", RegulationName(r), group, p, v, d, c.code,
                              c.inScope, c.test, c.diameterChecked, c.diameterNote);
                    }

    g.Section("regulation: whole vessel and pressure grade");
    const int codes[] = {kNoGroup, kNoCategory, kOutside, kCategory1, kCategory2, kCategory3};
    for (int shell : codes)
        for (int tube : codes)
            g.Row("WholeVesselCategory", shell, tube, WholeVesselCategory(shell, tube));
    // The steps are bracketed by a value just below and the value itself, such as 9.9999999999 and
    // 10.0, followed by infinity and NaN, which follow no ordinary ordering rule.
    for (double p : {-1.0, 0.0, 0.0999999999, 0.1, 1.5999999999, 1.6, 9.9999999999, 10.0,
                     99.999999999, 100.0, kInf, kNaN})
        g.Row("PressureGrade", p, PressureGrade(p), PressureGradeName(p));
}

// A chamber's group, scope and reason from its media and their state, the way the form, the
// record and the equipment list all classify it.
void ChamberRows(Golden& g)
{
    g.Section("chamber: medium state, media and the reason of the group");
    // The first two media use the short form and leave the last two members at their defaults. The
    // other two set them, and inert has no hazard text and no source, so its reason has to be put
    // together from empty texts.
    const ChamberMedium hydrogen{u"氢", u"爆炸危害", MediumGroup::First};
    const ChamberMedium ammonia{u"氨", u"中度危害", MediumGroup::Second};
    const ChamberMedium solvent{u"溶剂X", u"高度危害", MediumGroup::First, true, u"企业介质表"};
    const ChamberMedium inert{u"惰性气", u"", MediumGroup::Second, true, {}};
    struct Media
    {
        const char* name;
        std::vector<ChamberMedium> media;
        MediumGroup group;
        bool byHand;
    };
    // The cases labelled "by hand" leave byHand false; it is true in the last two only, where a
    // group is given beside a medium, once agreeing with it (ammonia) and once not (hydrogen). In
    // "ammonia + hydrogen" the first-group medium stands second, so looking at the first entry
    // alone would give a different answer.
    const Media mediaCases[] = {
        {"no medium, no group", {}, MediumGroup::None, false},
        {"first by hand", {}, MediumGroup::First, false},
        {"second by hand", {}, MediumGroup::Second, false},
        {"hydrogen", {hydrogen}, MediumGroup::First, false},
        {"ammonia", {ammonia}, MediumGroup::Second, false},
        {"own high", {solvent}, MediumGroup::First, false},
        {"own without hazard", {inert}, MediumGroup::Second, false},
        {"ammonia + hydrogen", {ammonia, hydrogen}, MediumGroup::First, false},
        {"ammonia, second given beside it", {ammonia}, MediumGroup::Second, true},
        {"hydrogen, second given beside it", {hydrogen}, MediumGroup::Second, true},
    };
    struct Values
    {
        double p, v, d;
    };
    // One ordinary chamber, one whose pressure of 0.05 is below 0.1, and one with a small volume
    // and an unknown diameter. With the ten media cases and two editions this makes 60 lines for
    // each medium state.
    const Values values[] = {{1.6, 2500.0, 800.0}, {0.05, 500.0, 800.0}, {12.0, 20.0, kNaN}};
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016})
        for (MediumState state : kMediumStates)
            for (const Media& m : mediaCases)
                for (const Values& x : values) {
                    // A new chamber for each line, so that no field set for one case carries over
                    // into the next.
                    Chamber c;
                    c.name = u"壳程";
                    c.media = m.media;
                    c.group = m.group;
                    c.groupByHand = m.byHand;
                    c.state = state;
                    c.p = x.p;
                    c.v = x.v;
                    c.innerDiameterMm = x.d;
                    const ChamberVerdict v = ClassifyChamber(r, c);
                    g.Row("ClassifyChamber", RegulationName(r), MediumStateName(state), m.name, x.p,
                          x.v, x.d, static_cast<int>(v.group), v.decision.code, v.decision.inScope,
                          v.decision.test, v.pressureGrade, v.groupReason, v.decidingMedium,
                          v.stateNote, v.groupHint);
                }

    g.Section("chamber: a liquefied-gas shell side and a water tube side below its boiling point");
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        Vessel vessel;
        vessel.regulation = r;
        Chamber shell;
        shell.name = u"壳程";
        shell.media = {ammonia};
        shell.group = MediumGroup::Second;
        shell.state = MediumState::LiquefiedGas;
        shell.p = 2.5;
        shell.v = 3000.0;
        shell.innerDiameterMm = 1000.0;
        Chamber tube;
        tube.name = u"管程";
        tube.group = MediumGroup::Second;
        tube.state = MediumState::LiquidBelowBoiling;
        tube.p = 1.0;
        tube.v = 800.0;
        tube.innerDiameterMm = 1000.0;
        // The list copies both chambers, so their fields have to be complete by now; a later
        // change to shell or tube would not reach the vessel.
        vessel.chambers = {shell, tube};
        const VesselVerdict v = ClassifyVessel(vessel);
        // Names come from the vessel and verdicts from the result under the same index, so the
        // loop relies on ClassifyVessel returning its chambers in the order given and no more of
        // them than it was given.
        for (std::size_t i = 0; i < v.chambers.size(); ++i)
            g.Row("ClassifyVessel", RegulationName(r), vessel.chambers[i].name,
                  static_cast<int>(v.chambers[i].group), v.chambers[i].decision.code,
                  v.chambers[i].decision.inScope, v.chambers[i].decision.test,
                  v.chambers[i].groupReason, v.chambers[i].stateNote);
        g.Row("  whole", v.wholeCode);
    }

    g.Section("chamber: state texts");
    for (MediumState state : kMediumStates)
        g.Row("MediumStateName", static_cast<int>(state), MediumStateName(state));
    // The same state is spelled in several ways: with blanks around it, in English, with a
    // half-width or a full-width less-than sign. The last text names a solid, and the empty one is
    // there as well.
    for (std::u16string_view t :
         {u"", u"未指定", u"气", u" 气体 ", u"液化气", u"液化气体", u"Liquefied Gas", u"液≥沸点",
          u"液体（最高工作温度 ≥ 标准沸点）", u"液<沸点", u"液＜沸点", u"液体", u"液", u"固体"}) {
        const std::optional<MediumState> state = ParseMediumState(t);
        // -1 marks a text that gives no state. It keeps the column numeric and cannot be read as
        // leaving the cell out.
        g.Row("ParseMediumState", t, state ? static_cast<int>(*state) : -1);
    }
}

constexpr HeadKind kHeadKinds[] = {HeadKind::Elliptical, HeadKind::Hemispherical, HeadKind::None,
                                   HeadKind::Unchosen};

const char* HeadName(HeadKind kind)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a head kind is added; until it gets a name it would print as a question mark.
    switch (kind) {
    case HeadKind::Elliptical:
        return "elliptical";
    case HeadKind::Hemispherical:
        return "hemispherical";
    case HeadKind::None:
        return "none";
    case HeadKind::Unchosen:
        return "unchosen";
    }
    return "?";
}

void VolumeRows(Golden& g)
{
    g.Section("volumes: formulas");
    const double diameters[] = {0.0,          1.0,    25.0,         159.0,  600.0,  1000.0,
                                1999.9999999, 2000.0, 2000.0000001, 2000.1, 2200.0, 3333.3,
                                1e6,          -800.0, 1e100,        kInf,   kNaN};
    // Each of the 17 diameters gives 13 lines: three formulas, four head kinds and six lengths.
    // The values packed round 2000 show on which side of it a step falls, and 1e100 is large but
    // its cube, 1e300, still fits in a double.
    for (double d : diameters) {
        g.Row("EllipticalFlangeHeight", d, EllipticalFlangeHeight(d));
        g.Row("EllipticalHeadVolume", d, EllipticalHeadVolume(d));
        g.Row("HemisphericalHeadVolume", d, HemisphericalHeadVolume(d));
        for (HeadKind kind : kHeadKinds)
            g.Row("HeadVolume", HeadName(kind), d, HeadVolume(kind, d));
        for (double l : {0.0, 1.0, 400.0, 6000.0, 12345.678, -100.0})
            g.Row("CylinderVolume", d, l, CylinderVolume(d, l));
    }
    // The first two rows are the same cone turned over and should agree up to rounding. 1000
    // against 999.9999999 would expose a formula that divides by the difference of the diameters,
    // and 1e200 leaves the double range as soon as it is squared.
    const std::array<std::array<double, 3>, 10> cones = {{
        {1000, 800, 300},
        {800, 1000, 300},
        {1000, 800, -300},
        {1000, 1000, 300},
        {0, 800, 300},
        {1000, 0, 300},
        {1000, 999.9999999, 10},
        {3000, 1, 5000},
        {-1000, 800, 300},
        {1e200, 1, 1e200},
    }};
    for (const auto& [d1, d2, h] : cones)
        g.Row("FrustumVolume", d1, d2, h, FrustumVolume(d1, d2, h));
    // The bore is the outer diameter less two walls: 25 with 12.5 leaves exactly 0, and 25 with 13
    // leaves -1. Squaring that -1 gives a harmless-looking positive number, so the row shows how a
    // wall too thick for the tube is answered.
    const std::array<std::array<double, 4>, 8> tubes = {{
        {25, 2, 6000, 100},
        {19, 2, 3000, 1},
        {25, 12.5, 6000, 100},
        {25, 13, 6000, 100},
        {25, 0, 6000, 100},
        {38, 2.5, 9000, 1234},
        {25, 2, 6000, 0},
        {25.4, 1.65, 6096, 777},
    }};
    for (const auto& [od, t, l, n] : tubes) {
        // The outer volume takes no wall thickness, so the four rows that differ in it alone have
        // equal outer volumes and differ in the inner one.
        g.Row("TubeOuterVolume", od, l, n, TubeOuterVolume(od, l, n));
        g.Row("TubeInnerVolume", od, t, l, n, TubeInnerVolume(od, t, l, n));
    }

    g.Section("volumes: page results");
    // The values stand in the order d1, l1, d2, l2, cone height, then the two heads. The empty
    // braces take the defaults of ShellInputs, and later rows bring a side left at zero, equal
    // diameters, negative lengths and a negative cone height.
    const ShellInputs shells[] = {
        {},
        {1000, 2000, 0, 0, 0, HeadKind::Elliptical, HeadKind::Elliptical},
        {1000, 2000, 800, 1500, 300, HeadKind::Elliptical, HeadKind::Hemispherical},
        {800, 1500, 1000, 2000, 300, HeadKind::Hemispherical, HeadKind::None},
        {1000, 2000, 1000, 1000, 300, HeadKind::None, HeadKind::Unchosen},
        {0, 0, 1200, 3000, 200, HeadKind::Elliptical, HeadKind::Elliptical},
        {2200, -100, 2000, 500, -250, HeadKind::Elliptical, HeadKind::Elliptical},
        {2000, 3333.3, 2000.1, 3333.3, 0, HeadKind::Elliptical, HeadKind::Elliptical},
    };
    for (const ShellInputs& in : shells) {
        const ShellResults r = ShellVolumes(in);
        g.Row("ShellVolumes", in.d1, in.l1, in.d2, in.l2, in.coneHeight, HeadName(in.head1),
              HeadName(in.head2), r.cylinder1, r.cylinder2, r.cone, r.head1, r.head2);
    }
    for (double d : {0.0, 600.0, 2000.0, 2200.0})
        for (HeadKind kind : kHeadKinds) {
            // The length 400 is given here and again in the row below, where it is written 400.0
            // so that it prints as a double with its bits. Change both together.
            const ChannelResults r = ChannelVolumes(d, 400, kind);
            g.Row("ChannelVolumes", d, 400.0, HeadName(kind), r.cylinder, r.head);
        }
    // The page has a length and a tube count for each of its two results. The last two rows give
    // them different counts, which shows which pair each result uses; in the rows before, the
    // pairs are equal and an exchange would go unseen.
    const std::array<std::array<double, 6>, 7> tubePages = {{
        {25, 2, 6000, 100, 6000, 100},
        {25, 12.5, 6000, 100, 6000, 100},
        {25, 13, 6000, 100, 6000, 100},
        {0, 0, 0, 0, 0, 0},
        {25, 0, 6000, 100, 6000, 100},
        {25, 2, 6000, 0, 6000, 100},
        {19, 2, 4500, 333, 4500, 321},
    }};
    for (const auto& [od, t, l1, n1, l2, n2] : tubePages) {
        const TubeResults r = TubeVolumes(od, t, l1, n1, l2, n2);
        g.Row("TubeVolumes", od, t, l1, n1, l2, n2, r.outer, r.inner);
    }
}

const char* OutcomeName(UBendGeneration::Outcome o)
{
    // As in HeadName, a new outcome without a case here would print as a question mark.
    switch (o) {
    case UBendGeneration::Outcome::NoSeparator:
        return "no separator";
    case UBendGeneration::Outcome::ZeroDifference:
        return "zero difference";
    case UBendGeneration::Outcome::TooManyRows:
        return "too many rows";
    case UBendGeneration::Outcome::Rows:
        return "rows";
    }
    return "?";
}

void UBendRows(Golden& g)
{
    // The range is typed by hand, so the samples cover half-width and full-width hyphens, commas
    // and tildes, a point, blanks at the ends, and 15, where there is no separator at all.
    g.Section("u-bend: count range");
    for (std::u16string_view r :
         {u"1-5", u" 1\uFF0D5 ", u"1,5", u"1\uFF0C5", u"1.5", u"1~5", u"1\uFF5E5", u"15", u""})
        g.Row("NormaliseCountRange", r, NormaliseCountRange(r));

    struct Generation
    {
        std::u16string_view minRadius, step, range, difference;
    };
    // Counts 1 to 6 by 2 step past their end (1, 3, 5), unlike 1 to 5. 5-1 runs downwards, once
    // with a matching difference and once against it. 1-10000 and 1-10001 are one row apart. The
    // full int range by 1 would need 4294967296 rows, more than an int can count; by 2147483647 it
    // holds just three values, -2147483648, -1 and 2147483646, and one more step would overflow an
    // int.
    const Generation generations[] = {
        {u"100", u"25", u"1-5", u"1"},
        {u"100", u"25", u"1-5", u"2"},
        {u"100", u"25", u"1-6", u"2"},
        {u"100", u"25", u"5-1", u"-1"},
        {u"100", u"25", u"5-1", u"1"},
        {u"100", u"25", u"15", u"1"},
        {u"100", u"25", u"1-5", u"0"},
        {u"100", u"25", u"1-5", u"x"},
        {u"38.1", u"0.1", u"1-12", u"1"},
        {u"0.05", u"0.1", u"1-10", u"1"},
        {u"1e15", u"0.3", u"1-4", u"1"},
        {u"-50", u"12.5", u"2~8", u"3"},
        {u"100", u"25", u"1-10000", u"1"},
        {u"100", u"25", u"1-10001", u"1"},
        {u"100", u"25", u"-2147483648-2147483647", u"1"},
        {u"100", u"25", u"-2147483648-2147483647", u"2147483647"},
    };
    g.Section("u-bend: generation");
    for (const Generation& in : generations) {
        const UBendGeneration out =
            GenerateUBendRows(in.minRadius, in.step, in.range, in.difference);
        // The cast selects the long long overload of Text; a plain long matches none exactly and
        // the call would be ambiguous. The announced count and the number of rows really returned
        // are both written, since they need not agree when no rows are generated.
        g.Row("GenerateUBendRows", in.minRadius, in.step, in.range, in.difference,
              OutcomeName(out.outcome), static_cast<long long>(out.rowCount), out.rows.size());
        for (const UBendRowText& row : out.rows)
            g.Row("  row", row.radius, row.count);
    }

    g.Section("u-bend: subtotals");
    std::vector<UBendRow> rows;
    // Radii grow by 3.175 from 38.1 and counts run from 1 to 7 and start over, so the 40 rows hold
    // 155 tubes. Most terms are inexact in binary, so a changed order of summation or a fused
    // multiply-add can show in the last bits.
    for (int i = 0; i < 40; ++i)
        rows.push_back({38.1 + 0.1 * i * 31.75, static_cast<double>(1 + i % 7)});
    // The wall takes the bore to zero in {25, 12.5} and below zero in {25.4, 13}, where it is
    // -0.6; {25, 0} has no wall.
    const std::array<std::array<double, 2>, 5> sizes = {
        {{25, 2}, {19, 1.65}, {25, 12.5}, {25, 0}, {25.4, 13}}};
    for (const auto& [od, t] : sizes) {
        const UBendSubtotals s = SumUBends(od, t, rows);
        g.Row("SumUBends", od, t, rows.size(), s.volume, s.capacity);
    }
    // An empty list records the totals that the sum starts from.
    const UBendSubtotals none = SumUBends(25, 2, {});
    g.Row("SumUBends", 25.0, 2.0, std::size_t{0}, none.volume, none.capacity);
}

const char* ClassName(MediumClass c)
{
    switch (c) {
    case MediumClass::Extreme:
        return "extreme";
    case MediumClass::High:
        return "high";
    case MediumClass::Moderate:
        return "moderate";
    case MediumClass::Explosive:
        return "explosive";
    }
    return "?";
}

void MediaRows(Golden& g)
{
    g.Section("media: the four lists");
    for (MediumClass c :
         {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate, MediumClass::Explosive}) {
        // The size of the name list is written beside the class and the entries come from
        // ClassListing, so the two sources can be checked against each other in the output.
        g.Row("list", ClassName(c), ClassText(c), MediumNames(c).size());
        for (const MediumRow& row : ClassListing(c))
            g.Row("  entry", row.number, row.name, row.attribute);
    }

    g.Section("media: keyword search");
    // Keywords range from nothing and a lone wide blank, through single characters that can occur
    // inside many names, to one with blanks on both sides and some that are not chemical names at
    // all.
    const std::u16string_view keywords[] = {
        u"",   u"\u3000",    u"乙",     u"氯",   u"苯",     u"甲醇",     u"氢",
        u"氨", u"\u3000氨 ", u"硫化氢", u"乙炔", u"丙烷",   u"一氧化碳", u"汞",
        u"酸", u"未找到!",   u"zzz",    u"H",    u"氯乙烯",
    };
    for (std::u16string_view k : keywords) {
        const std::vector<MediumRow> rows = SearchMedia(k);
        g.Row("SearchMedia", k, rows.size());
        for (const MediumRow& row : rows)
            g.Row("  row", row.number, row.name, row.attribute);
    }
    // Taking front() requires at least one prompt row; on an empty list it would be undefined.
    g.Row("KeywordPromptRows", KeywordPromptRows().front().name);

    g.Section("media: a name as designers write it");
    // The same substance appears in several spellings, as gas and as liquid and with half-width or
    // full-width brackets, followed by everyday names such as water, steam and fuel gas.
    for (std::u16string_view name :
         {u"氢气", u"氯气", u"氨气", u"液氨", u"液氯", u"甲醇", u"甲醇(木醇)", u"蒸汽", u"水",
          u"空气", u"氮气", u"液氮", u"氢 (g)", u"氨（气）", u"光气", u"燃料气", u"导热油"}) {
        const std::optional<MediumMatch> m = FindMedium(name);
        // An empty result has no members to read, so the row is closed here before the lines below
        // dereference it.
        if (!m) {
            g.Row("FindMedium", name, "(none)");
            continue;
        }
        g.Row("FindMedium", name, static_cast<int>(m->found), m->medium.name, m->medium.hazards,
              static_cast<int>(m->medium.group), static_cast<int>(m->proposedState),
              MergedEntriesNote(m->medium));
    }

    g.Section("media: group of a picked row");
    // Besides the single attributes there is a combined one, an empty one, and a lone character
    // that is only the beginning of an attribute.
    for (std::u16string_view a :
         {u"极度", u"高度", u"中度", u"易爆", u"中度, 易爆", u"", u"未找到!", u"中"})
        g.Row("PickedGroup", a, static_cast<int>(PickedGroup(a)));
}

void BannerRows(Golden& g)
{
    g.Section("banner: text between markers");
    struct Between
    {
        std::u16string_view source, begin, end;
    };
    // Apart from the plain case, the begin marker, the end marker or both are missing, the end
    // stands before the begin, nothing lies between them, or the markers are themselves empty.
    const Between betweens[] = {
        {u"[BODY]abc[/BODY]", kBodyBegin, kBodyEnd},
        {u"x[BODY]abc", kBodyBegin, kBodyEnd},
        {u"abc[/BODY]", kBodyBegin, kBodyEnd},
        {u"[/BODY][BODY]a[/BODY]", kBodyBegin, kBodyEnd},
        {u"[BODY]", kBodyBegin, kBodyEnd},
        {u"", kBodyBegin, kBodyEnd},
        {u"[BODY][/BODY]", kBodyBegin, kBodyEnd},
        {u"ab", u"", u""},
        {u"abcdef", u"b", u"a"},
        {u"[BODY]一个横幅[/BODY]", kBodyBegin, kBodyEnd},
    };
    for (const Between& b : betweens)
        g.Row("ExtractBetween", b.source, b.begin, b.end, ExtractBetween(b.source, b.begin, b.end));

    g.Section("banner: cache record");
    // The stamps lie on both sides of 2^31 and of 2^32 and reach the largest 64-bit value, so a
    // stamp cut to 32 bits shows up as a different number when it is read back.
    const long long stamps[] = {0,
                                1,
                                1700000000,
                                2147483647,
                                2147483648LL,
                                4294967295LL,
                                4294967296LL,
                                -1,
                                -2147483648LL,
                                9223372036854775807LL};
    // Each stamp makes a full round: a record is formatted, its stamp is read back from that same
    // text, and the text is encoded. The bytes go out in hexadecimal because zeros and control
    // bytes would spoil a line.
    for (long long s : stamps) {
        const std::u16string record = FormatCacheRecord(s, u"<b>新</b>版本");
        g.Row("FormatCacheRecord", s, record, CacheStamp(record));
        const std::string bytes = EncodeCacheText(record);
        g.Row("EncodeCacheText", HexBytes(bytes));
    }
    for (std::u16string_view t : {u"", u"[TIME][/TIME]", u"[TIME] 42x[/TIME]", u"[TIME]-7200",
                                  u"12[/TIME]", u"[TIME]99999999999[/TIME]"})
        g.Row("CacheStamp", t, CacheStamp(t));

    g.Section("banner: freshness");
    const long long now = 1700000000;
    // 7199, 7200 and 7201 bracket the two-hour limit, and the negative values are stamps from the
    // future. The last one exceeds 2^32 by 5: cut to 32 bits it is the same stamp as now - 5, so
    // an age of more than a century looks like five seconds.
    for (long long delta :
         {0LL, 1LL, -1LL, 7199LL, 7200LL, 7201LL, -7200LL, -7201LL, 1LL << 31, (1LL << 32) + 5})
        g.Row("IsCacheFresh", now, delta,
              IsCacheFresh(now, static_cast<std::int32_t>(now - delta)));
    // Stamps written as the low 32 bits of a time after 2038 and after 2106.
    const std::array<std::array<long long, 2>, 3> wraps = {
        {{4294967296LL + 10, 5}, {2147483647LL + 100, -2147483648LL + 99}, {2147483648LL, 0}}};
    // In the first pair the low 32 bits of the time are 10 and the stamp is 5, five seconds apart.
    // In the second both are -2147483549 as signed numbers, an age of zero. In the third they are
    // 2^31 apart, where the sign of a 32-bit difference is no longer clear.
    for (const auto& [at, stamp] : wraps)
        g.Row("IsCacheFresh wrap", at, stamp, IsCacheFresh(at, static_cast<std::int32_t>(stamp)));

    g.Section("banner: cache file bytes");
    using namespace std::string_view_literals;
    // The sv suffix is essential: it takes the length from the literal, whereas a view made from a
    // plain pointer would stop at the first zero byte.
    const std::string_view files[] = {
        ""sv,
        "\x01\x00\x00"sv,
        "\x00\x00\x00\x00"sv,
        "\x02\x00\x00\x00\x41\x00\x42\x00"sv,
        "\x03\x00\x00\x00\x41\x00\x00\x00\x42\x00"sv,
        "\xFF\xFF\xFF\xFF\x41\x00"sv,
        "\x10\x00\x00\x00\x41\x00"sv,
        "\x01\x00\x00\x00\x41\x00\x42"sv,
        "\x01\x00\x00\x00\x2D\x4E\x41\x00"sv,
        "\x01\x00\x00\x00\x3D\xD8"sv,
    };
    for (std::string_view f : files) {
        const std::optional<std::u16string> text = DecodeCacheText(f);
        // Quoted is called directly because Text would print an absent text as (kept), a wording
        // meant for other results.
        g.Row("DecodeCacheText", HexBytes(f), text ? Quoted(*text) : std::string("(damaged)"));
    }

    g.Section("banner: refresh with fakes");
    struct Refresh
    {
        const char* name;
        CacheState state;
        std::u16string cache;
        std::u16string reply;
        long long now;
    };
    // Used as the reply of most cases; its body differs from the cached "old" and equals the
    // cached "new", which separates a changed banner from an unchanged one.
    const std::u16string marked = std::u16string(kBannerTitleMarker) + u"[BODY]new[/BODY]";
    const long long t = 1700000000;
    // The fresh record is 7200 seconds old and the stale one 7201, a single second apart. In the
    // wrap case the stamp is taken 100 seconds before 2^32 and the clock stands 100 seconds after
    // it, so the true age is 200 seconds although the low 32 bits have started over.
    const Refresh refreshes[] = {
        {"busy", CacheState::Busy, u"", marked, t},
        {"fresh", CacheState::Read, FormatCacheRecord(t - 7200, u"old"), marked, t},
        {"stale, new body", CacheState::Read, FormatCacheRecord(t - 7201, u"old"), marked, t},
        {"stale, same body", CacheState::Read, FormatCacheRecord(0, u"new"), marked, t},
        {"stale, no marker", CacheState::Read, FormatCacheRecord(0, u"old"), u"[BODY]new", t},
        {"absent", CacheState::Absent, u"", std::u16string(kBannerTitleMarker) + u"[BODY]横幅", t},
        {"absent, empty body", CacheState::Absent, u"",
         std::u16string(kBannerTitleMarker) + u"[BODY][/BODY]", t},
        {"absent at time 0", CacheState::Absent, u"", marked, 0},
        {"stamp across the 32-bit wrap", CacheState::Read,
         FormatCacheRecord(4294967296LL - 100, u"old"), marked, 4294967296LL + 100},
        {"failed request", CacheState::Read, FormatCacheRecord(0, u"old"), u"\r\r", t},
    };
    for (const Refresh& r : refreshes) {
        int fetches = 0;
        std::vector<std::u16string> writes;
        // Fixed replies stand in for the file, the network and the clock, so the rows do not
        // depend on the machine or the day. The lambdas refer to locals of this loop, so they must
        // not be called after RunBannerRefresh has returned.
        BannerRefreshSteps steps;
        steps.readCache = [&r] { return CacheRead{r.state, r.cache}; };
        steps.writeCache = [&writes](const std::u16string& text) {
            writes.push_back(text);
            return true;
        };
        steps.fetch = [&r, &fetches] {
            ++fetches;
            return r.reply;
        };
        steps.now = [&r] { return static_cast<std::int64_t>(r.now); };
        RunBannerRefresh(steps);
        // The number of fetches and writes tells the paths apart. Just the first written text is
        // shown, and a second would appear in the count alone. The count also separates no write
        // from a write of empty text, which print alike.
        g.Row("RunBannerRefresh", r.name, fetches, writes.size(),
              writes.empty() ? std::u16string() : writes.front());
    }
}

// A medium group number that converts to whatever group type a function takes.
struct GroupNumber
{
    int number;
    operator int() const { return number; }
    // Limited to enumerations so that it does not compete with the int conversion above. It also
    // lets numbers without an enumerator, such as 3, reach the chart functions.
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>> operator E() const
    {
        return static_cast<E>(number);
    }
};

void ChartRows(Golden& g)
{
    g.Section("chart: plot box and mapping");
    // Ordinary window sizes are followed by 57 by 30 and 10 by 10, which leave little or no room
    // for a plot and show what box is then returned.
    const std::array<std::array<int, 2>, 5> clients = {
        {{800, 450}, {1920, 1080}, {3840, 2160}, {57, 30}, {10, 10}}};
    // Neighbours such as 0.1 and 0.1000000001, or 1e9 and 1.0000001e9, show where the mapping
    // begins to differ from its limit. Infinities and NaN are included because a value that ends
    // up as a pixel has to pass through a comparison or a conversion.
    const double volumes[] = {-5.0, 0.0,         0.05, 0.1,  0.1000000001, 0.15,   0.99999999, 1.0,
                              3.3,  10.0,        25.0, 35.0, 999.99999,    1000.0, 31250.0,    1e7,
                              1e9,  1.0000001e9, 2e9,  kMax, kInf,         -kInf,  kNaN};
    const double pressures[] = {-1.0,      0.0,   0.005, 0.01,    0.0100001, 0.015, 0.1,
                                1.0,       1.6,   2.5,   9.99999, 10.0,      40.0,  100.0,
                                100.00001, 200.0, kMax,  kInf,    -kInf,     kNaN};
    for (const auto& [cw, ch] : clients) {
        const PlotBox box = PlotBoxFromClient(cw, ch);
        g.Row("PlotBoxFromClient", cw, ch, box.left, box.top, box.right, box.bottom, box.Lower());
        for (double v : volumes)
            g.Row("  XFromVolume", v, XFromVolume(v, box));
        for (double p : pressures)
            g.Row("  YFromPressure", p, YFromPressure(p, box));
    }
    // One index runs over the three tables, so a knot's volume, pressure and fraction belong
    // together and the arrays must hold at least kKnotCount entries.
    for (int k = 0; k < kKnotCount; ++k)
        g.Row("knot", k, kVolumeKnots[k], kPressureKnots[k], kKnotFractions[k]);

    g.Section("chart: grid and ticks");
    for (double v : GridVolumes())
        g.Row("GridVolumes", v);
    for (double p : GridPressures())
        g.Row("GridPressures", p);
    // This box serves the tick labels, the boundary points and the labels below, so their
    // positions refer to one window size.
    const PlotBox box = PlotBoxFromClient(800, 450);
    for (const PlacedText& t : VolumeTickLabels(box))
        g.Row("VolumeTickLabels", t.text, t.x, t.y);
    for (const PlacedText& t : PressureTickLabels(box))
        g.Row("PressureTickLabels", t.text, t.x, t.y);

    g.Section("chart: regions, labels and title");
    // An odd width and height give the title a second position, where halving can leave a fraction
    // and the way it is rounded shows.
    const PlotBox odd = PlotBoxFromClient(1921, 1081);
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        const int edition = static_cast<int>(r);
        for (int number : {0, 1, 2, 3}) {
            const GroupNumber group{number};
            for (const std::vector<ChartPoint>& line : BoundaryLines(r, group)) {
                g.Row("BoundaryLine", edition, number, line.size());
                // Each point is written in volume and pressure and again in its place on the plot,
                // so a difference can be traced to the boundary's own values or to the mapping.
                for (const ChartPoint& pt : line)
                    g.Row("  point", pt.v, pt.p, XFromVolume(pt.v, box), YFromPressure(pt.p, box));
            }
            for (const RegionNumeral& n : RegionNumerals(r, group))
                g.Row("RegionNumeral", edition, number, n.text, n.at.v, n.at.p);
            for (const BoundaryLabel& l : BoundaryLabels(r, group, box))
                g.Row("BoundaryLabel", edition, number, l.text, l.dataAnchor, l.x, l.y);
            g.Row("ChartTitle", edition, number, ChartTitle(r, group), TitleX(r, group, box),
                  TitleX(r, group, odd));
        }
    }

    g.Section("chart: texts");
    // The samples put the caret in the middle, at the start, after other text and nowhere; the
    // wide characters of the title test the column count as well.
    for (std::u16string_view t :
         {u"10^2", u"^2", u"10", u"pV=5×10^4", u"压力容器类别划分图", u""}) {
        const ScriptText s = SplitScriptText(t);
        g.Row("SplitScriptText", t, s.base, s.exponent, DisplayColumns(t),
              ExponentOffset(kTickTextHeight, s.base), ExponentTextHeight(kTickTextHeight));
    }
    // The first four rows set neither, one or both coordinates to a positive value, which covers
    // the combinations that decide whether there is a point. The later ones bring a negative
    // volume, very large and small numbers, and values that are not finite.
    const std::array<std::array<double, 2>, 9> points = {{
        {0, 0},
        {1000, 0},
        {0, 1.6},
        {1000, 1.6},
        {-3, 0.1},
        {1e9, 100},
        {0.33333, 2.5},
        {1e20, 1e-5},
        {kInf, kNaN},
    }};
    for (const auto& [v, p] : points)
        g.Row("VesselPoint", v, p, HasVesselPoint(v, p), PointValueText(v, p),
              PointProductText(v, p));

    g.Section("chart: the places of its texts");
    ChartData hollow{1574.3, 1.6, 1728.4, 1.6, MediumGroup::Second, Regulation::TSG21_2016};
    // Has to be set before the scenes table is built, because the table takes a copy of this
    // object.
    hollow.tubeBeyond = u"类外：Di 140 mm < 150 mm";
    // The first two scenes share their numbers and differ in edition and in the text set above.
    // The third puts very large shell values beside very small tube values, and the last draws the
    // tube side alone, with zeros for the shell.
    const ChartData scenes[] = {
        {1574.3, 1.6, 1728.4, 1.6, MediumGroup::Second, Regulation::R0004_2009},
        hollow,
        {5e9, 200, 0.05, 0.005, MediumGroup::First, Regulation::R0004_2009},
        {0, 0, 1, 2.5, MediumGroup::First, Regulation::R0004_2009, ChartPoints::TubeOnly},
    };
    for (const ChartData& d : scenes) {
        // Each scene is laid out in a roomy and a cramped window. The last argument of the call is
        // the same throughout, so differences between the rows come from the data and the size.
        for (const auto& [w, h] : {std::pair{800, 450}, std::pair{380, 260}}) {
            const ChartScene scene = LayOutChart(w, h, d, {105, 0, 60, 20});
            g.Row("ChartTitle", w, h, scene.title.text, scene.title.x);
            for (const PointMark& m : scene.points)
                g.Row("PointMark", static_cast<int>(m.side), m.x, m.y, m.toX, m.toY, m.hollow);
            for (const SceneText& t : scene.texts)
                g.Row("SceneText", static_cast<int>(t.role), t.text.text, t.text.x, t.text.y);
        }
    }
}

// One section per area of the calculations; a new rule (another regulation edition, say) adds
// its own function and one line here.
const std::pair<const char*, void (*)(Golden&)> kSections[] = {
    {"number text", NumberTextRows},
    {"category", CategoryRows},
    {"regulation", RegulationRows},
    {"chamber", ChamberRows},
    {"volumes", VolumeRows},
    {"u-bend", UBendRows},
    {"media", MediaRows},
    {"banner", BannerRows},
    {"chart", ChartRows},
};

} // namespace

int main(int argc, char** argv)
{
    // A named file is written in binary mode, so a Windows build ends its lines as Linux does.
    std::ofstream file;
    if (argc > 1) {
        // An existing file is emptied first, so the remains of a longer earlier run cannot follow
        // the new output.
        file.open(argv[1], std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "golden: cannot write " << argv[1] << '\n';
            // 2 means that the output could not be opened, while 1 at the end means that it was
            // opened but writing failed.
            return 2;
        }
    }
    std::ostream& out = argc > 1 ? static_cast<std::ostream&>(file) : std::cout;
    Golden g(out);
    out << "# Vescat core, golden output\n";
    // Areas are written in the order of the table, and the comparison goes line by line, so moving
    // an entry changes the output even when no number does.
    for (const auto& [name, rows] : kSections) {
        out << "\n# " << name << '\n';
        rows(g);
    }
    // Buffered text may meet a full disk only when it is written out. Flushing first puts such a
    // failure into the stream's state, where the return value can still report it; the destructor
    // would drop it silently.
    out.flush();
    return out ? 0 : 1;
}
