// The text between two markers, against a character-by-character search written out here.
// Input as UTF-16LE units: the first unit's low and high bytes give the lengths of the begin and
// end markers (each below 12), which follow it; the rest is the source.
#include "FuzzSupport.h"
#include "banner/BannerCache.h"

namespace {

std::size_t FindFrom(std::u16string_view text, std::u16string_view part, std::size_t from)
{
    for (std::size_t i = from; i + part.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < part.size() && text[i + k] == part[k])
            ++k;
        if (k == part.size())
            return i;
    }
    return std::u16string_view::npos;
}

std::u16string Between(std::u16string_view source, std::u16string_view begin,
                       std::u16string_view end)
{
    if (source.empty())
        return {};
    std::size_t start = begin.empty() ? 0 : FindFrom(source, begin, 0);
    if (start == std::u16string_view::npos)
        start = 0;
    const std::size_t from = start + begin.size();
    if (from >= source.size())
        return {};
    const std::size_t stop = end.empty() ? 0 : FindFrom(source, end, from);
    if (stop != std::u16string_view::npos && stop > 0)
        return std::u16string(source.substr(from, stop - from));
    return std::u16string(source.substr(from));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string units = BytesAsUtf16(data, size);
    if (units.empty())
        return 0;
    const std::u16string_view rest = std::u16string_view(units).substr(1);
    const std::size_t beginSize = std::min<std::size_t>((units[0] & 0xFF) % 12, rest.size());
    const std::size_t endSize =
        std::min<std::size_t>((units[0] >> 8) % 12, rest.size() - beginSize);
    const std::u16string_view begin = rest.substr(0, beginSize);
    const std::u16string_view end = rest.substr(beginSize, endSize);
    const std::u16string_view source = rest.substr(beginSize + endSize);

    const std::u16string got = ExtractBetween(source, begin, end);
    FUZZ_CHECK(got == Between(source, begin, end));
    FUZZ_CHECK(got.size() <= source.size());
    FUZZ_CHECK(got.empty() || source.find(got) != std::u16string_view::npos);
    // The banner's own markers on the same source.
    FUZZ_CHECK(BannerBody(source) == Between(source, kBodyBegin, kBodyEnd));
    return 0;
}
