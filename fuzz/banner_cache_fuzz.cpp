// The banner cache reader on any file contents: damaged files are refused, readable ones give
// the text up to the first NUL or the count, and what is read writes back to the same text.
#include "FuzzSupport.h"
#include "banner/BannerCache.h"
#include "classify/NumberText.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::u16string> text = DecodeCacheText(bytes);
    if (size < 4) {
        FUZZ_CHECK(!text);
        return 0;
    }
    std::int32_t count;
    std::memcpy(&count, data, 4); // little-endian machine
    const std::size_t units = (size - 4) / 2;
    const bool whole = (size - 4) % 2 == 0;
    if (count < 0 || !whole || static_cast<std::size_t>(count) > units) {
        FUZZ_CHECK(!text);
        return 0;
    }
    FUZZ_CHECK(text.has_value());
    const std::u16string expected = BytesAsUtf16(data + 4, 2 * static_cast<std::size_t>(count));
    FUZZ_CHECK(*text == expected.substr(0, expected.find(u'\0')));

    // Written back and read again: the same text, in count + 2 bytes per unit.
    const std::string again = EncodeCacheText(*text);
    FUZZ_CHECK(again.size() == 4 + 2 * text->size());
    FUZZ_CHECK(DecodeCacheText(again) == text);

    // What the two halves take from it, and a record formed from that reads back the same.
    const std::int32_t stamp = CacheStamp(*text);
    const std::u16string body = BannerBody(*text);
    const std::u16string record = FormatCacheRecord(stamp, body);
    FUZZ_CHECK(CacheStamp(record) == stamp);
    FUZZ_CHECK(BannerBody(record) == body.substr(0, body.find(kBodyEnd)));
    FUZZ_CHECK(IsCacheFresh(stamp, stamp));
    return 0;
}
