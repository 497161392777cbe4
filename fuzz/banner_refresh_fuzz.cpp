// One banner refresh against a made-up world: the cache state, the clock and the server reply
// come from the input. Input: 1 byte cache state, 8 bytes now, 4 bytes clock advance during the
// fetch, then UTF-16LE units: the cached text, a U+FFFF unit, the reply.
#include "FuzzSupport.h"
#include "banner/BannerCache.h"
#include "classify/NumberText.h"

#include <cstring>

namespace {

bool Fresh(std::int64_t now, std::int32_t stamp)
{
    // Difference of the low 32 bits, as a signed 32-bit number.
    std::int64_t d = (static_cast<std::int64_t>(static_cast<std::uint32_t>(now))
                      - static_cast<std::int64_t>(static_cast<std::uint32_t>(stamp)))
                     & 0xFFFFFFFF;
    if (d >= 0x80000000LL)
        d -= 0x100000000LL;
    return d >= -7200 && d <= 7200;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 13)
        return 0;
    const auto state = static_cast<CacheState>(data[0] % 3);
    std::int64_t now;
    std::memcpy(&now, data + 1, 8);
    std::int32_t advance;
    std::memcpy(&advance, data + 9, 4);
    const std::u16string units = BytesAsUtf16(data + 13, size - 13);
    const std::size_t split = units.find(u'\uFFFF');
    const std::u16string cached = units.substr(0, split);
    const std::u16string reply =
        split == std::u16string::npos ? std::u16string() : units.substr(split + 1);

    int reads = 0, fetches = 0, writes = 0, clocks = 0;
    std::u16string written;
    const std::int64_t later = static_cast<std::int64_t>(static_cast<std::uint64_t>(now)
                                                         + static_cast<std::uint32_t>(advance));
    BannerRefreshSteps steps;
    steps.readCache = [&] {
        ++reads;
        return CacheRead{state, state == CacheState::Read ? cached : std::u16string()};
    };
    steps.writeCache = [&](const std::u16string& text) {
        ++writes;
        written = text;
        return true;
    };
    steps.fetch = [&] {
        ++fetches;
        return reply;
    };
    steps.now = [&] { return clocks++ == 0 ? now : later; };
    RunBannerRefresh(steps);

    FUZZ_CHECK(reads == 1 && fetches <= 1 && writes <= fetches);
    if (state == CacheState::Busy) {
        FUZZ_CHECK(fetches == 0);
        return 0;
    }
    const std::int32_t stamp = state == CacheState::Read ? CacheStamp(cached) : 0;
    FUZZ_CHECK(fetches == (Fresh(now, stamp) ? 0 : 1));
    if (fetches == 0)
        return 0;
    const std::u16string oldBody =
        state == CacheState::Read ? BannerBody(cached) : std::u16string();
    const std::u16string newBody = BannerBody(reply);
    const bool marked = reply.find(kBannerTitleMarker) != std::u16string::npos;
    FUZZ_CHECK(writes == (marked && newBody != oldBody ? 1 : 0));
    if (writes == 1) {
        FUZZ_CHECK(written == FormatCacheRecord(later, newBody));
        FUZZ_CHECK(CacheStamp(written)
                   == static_cast<std::int32_t>(static_cast<std::uint32_t>(later)));
        // Read back, the record is fresh at the time it was written.
        FUZZ_CHECK(Fresh(later, CacheStamp(written)) && IsCacheFresh(later, CacheStamp(written)));
    }
    return 0;
}
