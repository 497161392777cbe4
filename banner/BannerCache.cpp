/*
 * Turns the banner cache and its layout mark into text or bytes and back, and decides when to
 * refresh the one and how to act on the other. No function here touches a file, clock or network:
 * RunBannerRefresh reaches them through the callbacks it is given, and DecideBannerLayout gets the
 * time and the found mark as arguments. A refresh runs from the cached stamp through the freshness
 * test to the fetch, and writes only a changed body. The layout functions keep no state between
 * starts except what the mark text carries, so the caller must store the mark a decision returns.
 */
#include "banner/BannerCache.h"

#include <algorithm>

#include "classify/NumberText.h"

std::u16string ExtractBetween(std::u16string_view source, std::u16string_view begin,
                              std::u16string_view end)
{
    if (source.empty())
        return {};
    std::size_t start = begin.empty() ? 0 : source.find(begin);
    if (start == std::u16string_view::npos)
        start = 0;
    const std::size_t from = start + begin.size();
    if (from >= source.size())
        return {};
    // An empty end marker gives position 0, which the test below treats like a missing one, so the
    // text runs to the end of the source.
    const std::size_t stop = end.empty() ? 0 : source.find(end, from);
    if (stop != std::u16string_view::npos && stop > 0)
        return std::u16string(source.substr(from, stop - from));
    return std::u16string(source.substr(from));
}

std::u16string BannerBody(std::u16string_view text)
{
    return ExtractBetween(text, kBodyBegin, kBodyEnd);
}

std::u16string FormatCacheRecord(std::int64_t seconds, std::u16string_view body)
{
    // Going through the unsigned type keeps the low 32 bits: 2147483648 is written as -2147483648,
    // which IsCacheFresh still compares correctly.
    const auto stamp = static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
    const std::string digits = std::to_string(stamp);
    std::u16string record(kTimeBegin);
    record.append(digits.begin(), digits.end());
    record += kTimeEnd;
    record += kBodyBegin;
    record += body;
    record += kBodyEnd;
    return record;
}

std::int32_t CacheStamp(std::u16string_view cacheText)
{
    return ParseFieldInt(ExtractBetween(cacheText, kTimeBegin, kTimeEnd));
}

// With now 2147483650 and stamp 2147483647 the difference is 3, so the cache stays fresh across
// the signed limit. A stamp ahead of the clock by more than two hours is stale too, so a wrong
// clock cannot block refreshes for long.
bool IsCacheFresh(std::int64_t now, std::int32_t stamp)
{
    // Unsigned subtraction wraps without overflow; the conversion back is modular (C++20).
    const auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(now)
                                                - static_cast<std::uint32_t>(stamp));
    return diff >= -kBannerRefreshSeconds && diff <= kBannerRefreshSeconds;
}

std::string EncodeCacheText(std::u16string_view text)
{
    const auto count = static_cast<std::uint32_t>(text.size());
    std::string bytes;
    bytes.reserve(4 + 2 * text.size());
    // Low byte first, whatever the machine's own byte order: the text "A" becomes 01 00 00 00 41
    // 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((count >> shift) & 0xFF));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::optional<std::u16string> DecodeCacheText(std::string_view bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    std::uint32_t raw = 0;
    for (int i = 3; i >= 0; --i)
        raw = (raw << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    const auto count = static_cast<std::int32_t>(raw);
    const std::string_view data = bytes.substr(4);
    // The sign is tested before the cast to an unsigned size, where a negative count would turn
    // huge. Units beyond the count are accepted and ignored.
    if (count < 0 || data.size() % 2 != 0 || static_cast<std::size_t>(count) > data.size() / 2)
        return std::nullopt;
    std::u16string text;
    text.reserve(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const auto lo = static_cast<unsigned char>(data[2 * i]);
        const auto hi = static_cast<unsigned char>(data[2 * i + 1]);
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == u'\0')
            break;
        text.push_back(unit);
    }
    return text;
}

void RunBannerRefresh(const BannerRefreshSteps& steps)
{
    const std::int64_t now = steps.now();
    const CacheRead cached = steps.readCache();
    if (cached.state == CacheState::Busy)
        return;
    // Without a readable cache the stamp is 0, which lies far outside the two hours for a
    // present-day clock and so leads to a fetch.
    const std::int32_t stamp = cached.state == CacheState::Read ? CacheStamp(cached.text) : 0;
    if (IsCacheFresh(now, stamp))
        return;

    const std::u16string reply = steps.fetch();
    const std::u16string oldBody =
        cached.state == CacheState::Read ? BannerBody(cached.text) : std::u16string();
    const std::u16string newBody = BannerBody(reply);
    // An empty reply lacks the marker and ends here. An unchanged body leaves the old stamp in
    // place, so the next refresh asks the server again.
    if (reply.find(kBannerTitleMarker) == std::u16string::npos || newBody == oldBody)
        return;
    // The clock is read again because the fetch may have taken a while.
    steps.writeCache(FormatCacheRecord(steps.now(), newBody));
}

namespace {

// Indexed by the numeric value of LayoutMarkState, so both must keep the same order.
constexpr std::string_view kMarkWords[] = {"", "laying", "refused", "retrying", "dead"};

bool IsDigest(std::string_view s)
{
    return !s.empty() && s.size() <= 128
           && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The next word of `text`, removed from it.
std::string_view NextWord(std::string_view& text)
{
    const std::size_t start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // The last word may have no separator after it; the minimum turns npos into the length of the
    // rest.
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

bool ReadInteger(std::string_view word, std::int64_t* value)
{
    // Eighteen digits stay below the 64-bit limit, so the loop cannot overflow. A sign is refused
    // as well.
    if (word.empty() || word.size() > 18
        || word.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    *value = 0;
    for (char c : word)
        *value = *value * 10 + (c - '0');
    return true;
}

} // namespace

std::string FormatLayoutMark(const LayoutMark& mark)
{
    std::string text(kMarkWords[static_cast<int>(mark.state)]);
    text += ' ';
    text += mark.digest;
    // Only a refusal carries its time and count, as in "refused ab12 1000 2"; ParseLayoutMark
    // expects both for this state and no further word for the others.
    if (mark.state == LayoutMarkState::Refused)
        text += ' ' + std::to_string(mark.since) + ' ' + std::to_string(mark.starts);
    return text + '\n';
}

LayoutMark ParseLayoutMark(std::string_view text)
{
    std::string_view rest = text;
    const std::string_view first = NextWord(rest);
    // Looks ahead on a copy, so the rest stays unread for the state form. The second word matters
    // because "dead" is itself made of hex digits: alone it is a digest, followed by another word
    // it is a state.
    if (std::string_view after = rest; IsDigest(first) && NextWord(after).empty())
        return {LayoutMarkState::Laying, std::string(first), 0, 0};
    LayoutMark mark;
    // Starts at 1 so that the empty first word of a blank text does not match the entry for None.
    for (int i = 1; i < 5; ++i)
        if (first == kMarkWords[i])
            mark.state = static_cast<LayoutMarkState>(i);
    const std::string_view digest = NextWord(rest);
    if (mark.state == LayoutMarkState::None || !IsDigest(digest))
        return {};
    mark.digest = std::string(digest);
    if (mark.state == LayoutMarkState::Refused) {
        std::int64_t starts = 0;
        if (!ReadInteger(NextWord(rest), &mark.since) || !ReadInteger(NextWord(rest), &starts))
            return {};
        // Capped before narrowing to int, which also leaves room for the increment in
        // DecideBannerLayout.
        mark.starts = static_cast<int>(std::min<std::int64_t>(starts, 1 << 20));
    }
    if (!NextWord(rest).empty())
        return {};
    return mark;
}

// For a body whose layout keeps dying, the marks run Laying, Refused, Retrying, Dead. The start
// that finds Laying writes a count of 1, four more starts raise it to 5, and the one after that
// retries, unless a day has passed sooner.
LayoutStep DecideBannerLayout(const LayoutMark& found, std::string_view digest, std::int64_t now)
{
    const std::string d(digest);
    if (found.state == LayoutMarkState::None || found.digest != digest)
        return {true, LayoutMark{LayoutMarkState::Laying, d, 0, 0}};
    switch (found.state) {
    case LayoutMarkState::Laying: // the last start died in the first layout
        return {false, LayoutMark{LayoutMarkState::Refused, d, now, 1}};
    case LayoutMarkState::Refused: {
        // A clock set back counts as time gone by: the body is not refused for longer than meant.
        const bool due = found.starts >= kLayoutRetryStarts || now < found.since
                         || now - found.since >= kLayoutRetrySeconds;
        if (due)
            return {true, LayoutMark{LayoutMarkState::Retrying, d, 0, 0}};
        // The time of the first refusal is carried over; renewing it at each start would keep
        // pushing the retry by time away.
        return {false, LayoutMark{LayoutMarkState::Refused, d, found.since, found.starts + 1}};
    }
    case LayoutMarkState::Retrying: // it died again
        return {false, LayoutMark{LayoutMarkState::Dead, d, 0, 0}};
    case LayoutMarkState::Dead:
    case LayoutMarkState::None:
        break;
    }
    // A dead mark stays as it is and keeps refusing this digest until a body with another one
    // replaces it.
    return {false, std::nullopt};
}
