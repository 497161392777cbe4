// Result texts: FormatFixed against a rounding done by hand on the exact decimal expansion that
// glibc's printf gives, and the texts read back within half a unit of the last place.
#include "FuzzSupport.h"
#include "classify/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Rounds the exact expansion to `decimals` places, an exact half or more away from zero.
std::string RoundExact(double value, int decimals)
{
    static char buf[1500]; // 309 integer digits, point, 1100 places: every double is exact
    std::snprintf(buf, sizeof buf, "%.1100f", value);
    std::string s(buf);
    const std::size_t point = s.find('.');
    const char next = s[point + 1 + static_cast<std::size_t>(decimals)];
    s.resize(point + (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0));
    if (next >= '5') {
        int k = static_cast<int>(s.size()) - 1;
        for (; k >= 0 && s[k] != '-'; --k) {
            if (s[k] == '.')
                continue;
            if (s[k] == '9') {
                s[k] = '0';
                continue;
            }
            ++s[k];
            break;
        }
        if (k < 0 || s[k] == '-')
            s.insert(static_cast<std::size_t>(k + 1), 1, '1');
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double) + 1)
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const int asked = static_cast<std::int8_t>(data[sizeof value]);
    const int decimals = std::clamp(asked, 0, 17);

    const std::u16string text = FormatFixed(value, asked);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(!text.empty());
        return 0;
    }
    const std::string narrow = Narrow(text);
    const std::string expected = RoundExact(value, decimals);
    if (narrow != expected) {
        std::fprintf(stderr, "%a with %d places: \"%s\", expected \"%s\"\n", value, asked,
                     narrow.c_str(), expected.c_str());
        FUZZ_CHECK(narrow == expected);
    }

    // Read back, the text lies within half a unit of the last place (plus the rounding of the
    // reading itself).
    const double back = ParseFieldNumber(text);
    const double half = 0.5 * std::pow(10.0, -decimals);
    const double slack = 2 * (std::nextafter(std::fabs(value), INFINITY) - std::fabs(value));
    FUZZ_CHECK(std::fabs(back - value) <= half + slack);

    // The three displays built on it.
    const std::u16string one = FormatOneDecimal(value);
    FUZZ_CHECK(one == FormatFixed(value, 1));
    const std::u16string page = FormatPageResult(value);
    FUZZ_CHECK(value == 0.0 ? page.empty() : page == one);
    const std::u16string product = FormatProduct(value);
    if (value == 0.0) {
        FUZZ_CHECK(product.empty());
    } else {
        FUZZ_CHECK(!product.empty() && product.back() != u'.');
        FUZZ_CHECK(product.back() != u'0' || product.find(u'.') == std::u16string::npos);
        FUZZ_CHECK(one.compare(0, product.size(), product) == 0);
        FUZZ_CHECK(ParseFieldNumber(product) == ParseFieldNumber(one));
    }
    return 0;
}
