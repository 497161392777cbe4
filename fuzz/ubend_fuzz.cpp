// The U-bend page's generation from its four fields, and the subtotals of what it generates.
// Input: lines "min radius", "radius step", "count range", "count difference", "od", "t".
#include "FuzzSupport.h"
#include "classify/NumberText.h"
#include "volumes/UBend.h"

#include <algorithm>
#include <cmath>

namespace {

// Both hyphen and comma forms, the full stop and both tildes must be gone after
// NormaliseCountRange, so a '-' is the one separator left to split at.
constexpr std::u16string_view kSeparators = u"\uFF0D,\uFF0C.~\uFF5E";

// NaN and infinity fail isfinite. The bound keeps products of sizes in range: 1e200 squared
// already overflows a double, and infinity minus infinity would give NaN.
bool Moderate(double x) { return std::isfinite(x) && std::fabs(x) <= 1e100; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto f = Fields(data, size, 6);
    const std::u16string range = NormaliseCountRange(f[2]);
    FUZZ_CHECK(TrimWideSpace(range) == range);
    FUZZ_CHECK(range.find_first_of(kSeparators) == std::u16string::npos);

    // The generator gets the range as typed while the checks split the normalised one, so both
    // must find the same two counts.
    const UBendGeneration g = GenerateUBendRows(f[0], f[1], f[2], f[3]);
    const std::size_t dash = range.find(u'-');
    if (dash == std::u16string::npos) {
        FUZZ_CHECK(g.outcome == UBendGeneration::Outcome::NoSeparator && g.rows.empty());
        return 0;
    }
    FUZZ_CHECK(g.outcome != UBendGeneration::Outcome::NoSeparator);
    // The split is at the first '-', so a range "-5-10" reads as 0 (empty text) and 5. The 32-bit
    // readings are widened to 64 bits because their differences can reach 4294967295.
    const std::int64_t first = ParseFieldInt(std::u16string_view(range).substr(0, dash));
    const std::int64_t last = ParseFieldInt(std::u16string_view(range).substr(dash + 1));
    const std::int64_t diff = ParseFieldInt(f[3]);
    if (diff == 0) {
        FUZZ_CHECK(g.outcome == UBendGeneration::Outcome::ZeroDifference && g.rows.empty());
        return 0;
    }
    if (g.outcome == UBendGeneration::Outcome::TooManyRows) {
        FUZZ_CHECK(g.rowCount > kMaxUBendRows && g.rows.empty());
        return 0;
    }
    FUZZ_CHECK(g.outcome == UBendGeneration::Outcome::Rows);
    // A difference that points away from the range's end may leave rowCount at zero or below,
    // which must mean no rows: 1 to 5 by -1.
    FUZZ_CHECK(g.rows.size() == static_cast<std::size_t>(std::max<std::int64_t>(g.rowCount, 0)));
    FUZZ_CHECK(g.rows.size() <= static_cast<std::size_t>(kMaxUBendRows));

    // Every count lies within the typed range, steps by the difference, and the last one is less
    // than one difference short of the range's end.
    const std::int64_t lo = std::min(first, last), hi = std::max(first, last);
    const double step = ParseFieldNumber(f[1]);
    double previous = -INFINITY;
    std::vector<UBendRow> rows;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        const std::int64_t n = first + static_cast<std::int64_t>(i) * diff;
        FUZZ_CHECK(n >= lo && n <= hi);
        FUZZ_CHECK(g.rows[i].count == ToU16(std::to_string(n)));
        FUZZ_CHECK(ParseFieldInt(g.rows[i].count) == n);
        // An overflowing radius shows as "inf" (as "%.1f" writes it), which reads back as 0.
        const double radius = ParseFieldNumber(g.rows[i].radius);
        FUZZ_CHECK(!g.rows[i].radius.empty());
        // Text holding 'i' or 'n' is left out of the order check, since its reading of 0 would
        // seem to fall below the radius before it.
        const bool number = g.rows[i].radius.find_first_of(u"in") == std::u16string::npos;
        if (step >= 0 && number) {
            FUZZ_CHECK(radius >= previous);
            previous = radius;
        }
        rows.push_back({radius, static_cast<double>(n)});
    }
    if (!g.rows.empty()) {
        // For 1 to 10 by 4 the counts are 1, 5, 9, and 10 - 9 = 1 is less than 4.
        const std::int64_t end = first + static_cast<std::int64_t>(g.rows.size() - 1) * diff;
        FUZZ_CHECK(std::llabs(last - end) < std::llabs(diff));
    }

    const double od = ParseFieldNumber(f[4]);
    const double t = ParseFieldNumber(f[5]);
    const UBendSubtotals s = SumUBends(od, t, rows);
    // Written as a negation so that two infinite sides count as no bore too. With od 20 and t 10
    // nothing is left inside, and both sums must be exactly 0.
    if (!(od > 2 * t)) {
        FUZZ_CHECK(s.volume == 0 && s.capacity == 0);
        return 0;
    }
    // A negative wall would make the bore wider than the tube, and a negative radius or count
    // could turn the sums negative, so the capacity bounds are checked only without them.
    const bool sane = Moderate(od) && Moderate(t) && t >= 0
                      && std::all_of(rows.begin(), rows.end(), [](const UBendRow& r) {
                             return Moderate(r.radius) && r.radius >= 0 && r.count >= 0;
                         });
    if (sane) {
        FUZZ_CHECK(!std::isnan(s.volume) && !std::isnan(s.capacity));
        FUZZ_CHECK(s.capacity >= 0 && s.capacity <= s.volume);
    }
    return 0;
}
