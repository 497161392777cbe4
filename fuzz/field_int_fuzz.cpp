// The string-to-int rule against the C library's strtoll clamped to 32 bits: the same rule for
// ASCII text (blanks, sign, decimal digits to the first non-digit).
#include "FuzzSupport.h"
#include "classify/NumberText.h"

#include <algorithm>
#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string latinText = BytesAsLatin1(data, size);
    const std::int32_t latin = ParseFieldInt(latinText);
    bool ascii = std::all_of(data, data + size, [](std::uint8_t c) { return c < 0x80; });
    if (ascii) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        char* end = nullptr;
        const long long wide = std::strtoll(text.c_str(), &end, 10);
        const long long expected = std::clamp<long long>(wide, INT_MIN, INT_MAX);
        if (latin != expected) {
            std::fprintf(stderr, "\"%s\": %d, strtoll %lld\n", text.c_str(), latin, expected);
            FUZZ_CHECK(latin == expected);
        }
        // The reading ends where strtoll stops, and is out of range where strtoll's value is.
        const FieldReading r = ReadFieldInt(latinText);
        FUZZ_CHECK(static_cast<std::size_t>(end - text.c_str()) == (r.ReadSomething() ? r.end : 0));
        FUZZ_CHECK((r.range == FieldReading::Range::Overflow) == (wide != expected));
    }

    // UTF-16 text: leading wide spaces (ideographic space too) are skipped like blanks.
    const std::u16string wide = BytesAsUtf16(data, size);
    const std::int32_t value = ParseFieldInt(wide);
    std::size_t skipped = 0;
    while (skipped < wide.size() && IsWideSpace(wide[skipped]))
        ++skipped;
    FUZZ_CHECK(value == ParseFieldInt(std::u16string_view(wide).substr(skipped)));
    return 0;
}
