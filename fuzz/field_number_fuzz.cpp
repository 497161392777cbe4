// The numeric field text rule against the C library's strtod, which follows the same rule for
// ASCII text in the "C" locale except that it also reads hexadecimal, "inf" and "nan", and that
// it knows no thousands separators.
#include "FuzzSupport.h"
#include "classify/NumberText.h"

#include <cmath>
#include <cstring>

namespace {

bool StrtodReadsDifferently(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t c = data[i];
        if (c >= 0x80 || std::strchr("xXiInN,", c) != nullptr)
            return true;
    }
    return false;
}

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string latinText = BytesAsLatin1(data, size);
    const double latin = ParseFieldNumber(latinText);
    FUZZ_CHECK(!std::isnan(latin));
    if (!StrtodReadsDifferently(data, size)) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        if (!SameDouble(latin, expected)) {
            std::fprintf(stderr, "\"%s\": %.17g, strtod %.17g\n", text.c_str(), latin, expected);
            FUZZ_CHECK(SameDouble(latin, expected));
        }
        // The reading ends where strtod stops; with no number strtod points at the text's start.
        const FieldReading r = ReadFieldNumber(latinText);
        FUZZ_CHECK(static_cast<std::size_t>(end - text.c_str()) == (r.ReadSomething() ? r.end : 0));
    }

    // Any UTF-16 text reads as a number or 0, never NaN; leading ideographic and other wide
    // spaces are skipped like blanks.
    const std::u16string wide = BytesAsUtf16(data, size);
    const double value = ParseFieldNumber(wide);
    FUZZ_CHECK(!std::isnan(value));
    std::size_t skipped = 0;
    while (skipped < wide.size() && IsWideSpace(wide[skipped]))
        ++skipped;
    const double unspaced = ParseFieldNumber(std::u16string_view(wide).substr(skipped));
    FUZZ_CHECK(SameDouble(value, unspaced));

    // The reading lies inside the text, says infinity only for an overflow, and has a note
    // exactly when the text does not read whole.
    const FieldReading r = ReadFieldNumber(wide);
    FUZZ_CHECK(SameDouble(r.value, value));
    FUZZ_CHECK(r.start == skipped && r.start <= r.end && r.end <= wide.size());
    FUZZ_CHECK(std::isinf(r.value) == (r.range == FieldReading::Range::Overflow));
    FUZZ_CHECK(ReadingNote(wide, r).empty() == ReadsWhole(wide, r));

    // Full-width forms read exactly as the ASCII text they stand for.
    std::u16string ascii = wide;
    for (char16_t& c : ascii)
        c = AsciiDigitForm(c);
    const FieldReading a = ReadFieldNumber(ascii);
    FUZZ_CHECK(SameDouble(a.value, r.value) && a.end == r.end && a.range == r.range);
    return 0;
}
