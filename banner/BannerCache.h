#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The banner cache: one record "[TIME]<seconds>[/TIME][BODY]<html>[/BODY]" kept in a small file
// as a signed 32-bit little-endian count of UTF-16 units followed by the units (UTF-16LE).

inline constexpr std::u16string_view kBannerTitleMarker = u"[TITLE]BANNER-Vescat[/TITLE]";
inline constexpr std::u16string_view kBodyBegin = u"[BODY]";
inline constexpr std::u16string_view kBodyEnd = u"[/BODY]";
inline constexpr std::u16string_view kTimeBegin = u"[TIME]";
inline constexpr std::u16string_view kTimeEnd = u"[/TIME]";

// A fresh cache is at most this many seconds away from now, either way.
inline constexpr std::int32_t kBannerRefreshSeconds = 7200;

// The text between the first `begin` and the first `end` after it. A missing `begin` counts as
// if it stood at the very start (so the text runs from its length on); a missing or empty `end`,
// or one found at position 0, lets the text run to the end of `source`.
std::u16string ExtractBetween(std::u16string_view source, std::u16string_view begin,
                              std::u16string_view end);

// The cached banner body of a cache text or of a server reply.
std::u16string BannerBody(std::u16string_view text);

// "[TIME]%d[/TIME][BODY]%s[/BODY]" with the low 32 bits of `seconds` as a signed number, which
// is how the stamp is read back.
std::u16string FormatCacheRecord(std::int64_t seconds, std::u16string_view body);

// The stamp of a cache text: the integer at the start of its [TIME] part, 0 when there is none.
std::int32_t CacheStamp(std::u16string_view cacheText);

// Whether a cache stamped `stamp` needs no refresh at `now`: the 32-bit wrap-around difference
// lies within two hours either way.
bool IsCacheFresh(std::int64_t now, std::int32_t stamp);

// The file's bytes for a cache text.
std::string EncodeCacheText(std::u16string_view text);

// The cache text held in a file's bytes, up to the first NUL or the count's end. No value when
// the file is shorter than the count field, or damaged: a negative count, a count beyond the data,
// or data that is not whole UTF-16 units.
std::optional<std::u16string> DecodeCacheText(std::string_view bytes);

// How reading the cache file went.
enum class CacheState {
    Read,   // the text was read
    Absent, // no file, an unreadable or a damaged one
    Busy,   // the other half of the program holds the file this moment
};

struct CacheRead
{
    CacheState state = CacheState::Absent;
    std::u16string text;
};

// What the refresh needs of the world, so that it can run against anything.
struct BannerRefreshSteps
{
    std::function<CacheRead()> readCache;
    std::function<bool(const std::u16string&)> writeCache;
    std::function<std::u16string()> fetch; // the server's reply as text
    std::function<std::int64_t()> now;     // seconds since 1970
};

// One refresh: ask the server only when the cache is stale, and write the cache only when the
// reply carries the title marker and a body other than the cached one. A cache held by the other
// half is left alone this time.
void RunBannerRefresh(const BannerRefreshSteps& steps);

// The crash guard of a body's layout: a small mark beside the cache names the body (by digest)
// while it is laid out. A start that finds the mark of the body it is about to show knows that
// the last one died in that layout. The body is then left alone for a while, tried again once,
// and refused for good only when it dies again; a new body from the server starts afresh.
enum class LayoutMarkState {
    None,     // no mark, or one that cannot be read
    Laying,   // set before a layout, removed after it
    Refused,  // the last layout died; refused since `since`, for `starts` starts
    Retrying, // laid out again after a while
    Dead,     // died again when tried again: refused while the server sends it
};

struct LayoutMark
{
    LayoutMarkState state = LayoutMarkState::None;
    std::string digest;
    std::int64_t since = 0;
    int starts = 0;
};

// A refused body is tried again after this many starts, or this long after it was first refused.
inline constexpr int kLayoutRetryStarts = 5;
inline constexpr std::int64_t kLayoutRetrySeconds = 24 * 3600;

std::string FormatLayoutMark(const LayoutMark& mark);
// A mark written by FormatLayoutMark, or by an earlier version (the digest alone, set before a
// layout); None for anything else.
LayoutMark ParseLayoutMark(std::string_view text);

struct LayoutStep
{
    bool layOut = false;
    // The mark to write now, before the layout or instead of it; none: leave it as it is.
    std::optional<LayoutMark> write;
};

// What a start does with the body of digest `digest`, given the mark it found, at `now`.
LayoutStep DecideBannerLayout(const LayoutMark& found, std::string_view digest, std::int64_t now);
