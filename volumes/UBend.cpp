/*
 * Turns typed U-bend parameters into rows of text, and numeric rows into an outer volume and a
 * capacity. GenerateUBendRows normalises the range, reads its ends and the difference, and settles
 * the outcome before it makes a row, so a refused request carries none. SumUBends works apart from
 * it and needs no generation first.
 */
#include "volumes/UBend.h"

#include <algorithm>
#include <numbers>

#include "classify/NumberText.h"
#include "volumes/VolumeFormulas.h"

std::u16string NormaliseCountRange(std::u16string_view range)
{
    std::u16string out(TrimWideSpace(range));
    static constexpr std::u16string_view kSeparators = u"\uFF0D,\uFF0C.~\uFF5E";
    // One character replaces one, so "1~5" and "1,5" both become "1-5".
    std::replace_if(
        out.begin(), out.end(),
        [](char16_t c) { return kSeparators.find(c) != std::u16string_view::npos; }, u'-');
    return out;
}

UBendGeneration GenerateUBendRows(std::u16string_view minRadius, std::u16string_view radiusStep,
                                  std::u16string_view countRange,
                                  std::u16string_view countDifference)
{
    UBendGeneration g;
    const std::u16string range = NormaliseCountRange(countRange);
    const std::size_t dash = range.find(u'-');
    if (dash == std::u16string::npos) {
        g.outcome = UBendGeneration::Outcome::NoSeparator;
        return g;
    }
    const std::int64_t first = ParseFieldInt(std::u16string_view(range).substr(0, dash));
    const std::int64_t last = ParseFieldInt(std::u16string_view(range).substr(dash + 1));
    const std::int64_t diff = ParseFieldInt(countDifference);
    g.first = first;
    g.last = last;
    g.difference = diff;
    // Must come before the division below.
    if (diff == 0) {
        g.outcome = UBendGeneration::Outcome::ZeroDifference;
        return g;
    }
    // 64-bit: a full 32-bit range with a difference of 1 has more rows than an int holds.
    g.rowCount = (last - first) / diff + 1;
    // 1-10 by 2 gives 9 / 2 + 1 = 5 rows, the last with count 9. 5-1 by 1 gives -3, which passes
    // here and ends as Rows with no row.
    if (g.rowCount > kMaxUBendRows) {
        g.outcome = UBendGeneration::Outcome::TooManyRows;
        return g;
    }
    g.outcome = UBendGeneration::Outcome::Rows;
    double radius = ParseFieldNumber(minRadius);
    const double step = ParseFieldNumber(radiusStep);
    std::int64_t n = first;
    for (std::int64_t i = 0; i < g.rowCount; ++i) {
        g.rows.push_back({FormatOneDecimal(radius), ToU16(std::to_string(n))});
        // The unrounded radius is carried on, so the rounding of the texts does not add up from
        // row to row.
        radius = step + radius;
        n += diff;
    }
    return g;
}

UBendSubtotals SumUBends(double od, double t, const std::vector<UBendRow>& rows)
{
    UBendSubtotals s;
    if (!(od > 2 * t))
        return s;
    constexpr double pi = std::numbers::pi;
    const double outer = od / 2;
    const double inner = od / 2 - t;
    for (const UBendRow& row : rows) {
        // Length π·R times section π·r². One bend of radius 100 with od 20 and t 2 gives about
        // 0.0987 L outside (r = 10) and 0.0632 L inside (r = 8).
        s.volume += row.count * row.radius * pi * pi * outer * outer * kLitresPerCubicMillimetre;
        s.capacity += row.count * row.radius * pi * pi * inner * inner * kLitresPerCubicMillimetre;
    }
    return s;
}
