// The banner's markup reading on any text (UTF-8, leniently): it ends, stopping early changes no
// verdict, and its figures hang together.
#include "FuzzSupport.h"
#include "banner/BannerMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string html = BytesAsUtf8(data, size);
    constexpr MarkupBounds kUnbounded{1 << 30, 1 << 30, 1 << 30, std::int64_t(1) << 62};
    const MarkupShape whole = MeasureMarkup(html, kUnbounded);
    const MarkupShape early = MeasureMarkup(html);

    // Reading on after a bound is passed cannot bring the figures back within it.
    const bool safe = IsBannerMarkupSafe(html);
    FUZZ_CHECK(safe == (whole.judged && IsWithinBounds(whole)));
    FUZZ_CHECK(safe == (early.judged && IsWithinBounds(early)));
    if (safe) {
        FUZZ_CHECK(early.depth == whole.depth && early.tables == whole.tables);
        FUZZ_CHECK(early.elements == whole.elements && early.cells == whole.cells);
    }
    // Every nesting level is an element, read or made up (a row and a table for a lone cell).
    FUZZ_CHECK(whole.tables <= whole.depth);
    FUZZ_CHECK(whole.cells >= 0);
    FUZZ_CHECK(!whole.judged || whole.depth <= 3 * whole.elements);
    FUZZ_CHECK(whole.elements <= static_cast<int>(html.size()));
    return 0;
}
