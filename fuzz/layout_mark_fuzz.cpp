// The banner's crash-guard mark on any file contents: what reads as a mark writes back to the
// same mark, and the decision made from it keeps to its rules.
#include "FuzzSupport.h"
#include "banner/BannerCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LayoutMark mark = ParseLayoutMark(text);
    if (mark.state == LayoutMarkState::None) {
        FUZZ_CHECK(mark.digest.empty());
    } else {
        const LayoutMark again = ParseLayoutMark(FormatLayoutMark(mark));
        FUZZ_CHECK(again.state == mark.state && again.digest == mark.digest
                   && again.since == mark.since && again.starts == mark.starts);
    }
    const std::int64_t now = 1'800'000'000;
    const LayoutStep step = DecideBannerLayout(mark, mark.digest, now);
    // A body is laid out only with a mark set first; a refusal never lays out.
    if (step.layOut)
        FUZZ_CHECK(step.write
                   && (step.write->state == LayoutMarkState::Laying
                       || step.write->state == LayoutMarkState::Retrying));
    if (step.write)
        FUZZ_CHECK(step.write->digest == mark.digest);
    // Another body is always laid out afresh.
    const LayoutStep other = DecideBannerLayout(mark, mark.digest + "0", now);
    FUZZ_CHECK(other.layOut && other.write && other.write->state == LayoutMarkState::Laying);
    return 0;
}
