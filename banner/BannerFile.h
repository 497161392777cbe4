#pragma once

#include <QString>

#include <string>

#include "banner/BannerCache.h"

// The banner cache on disk. Each access holds an exclusive lock, taken without waiting, so the
// banner window and the refresh worker never see each other's half-done work; a write replaces
// the file atomically, so a crash in the middle leaves the old cache whole. Only regular files of
// the user's own are read or written: anything else in their place counts as a busy lock or an
// absent cache.

// "<local application data>/Orvane" (Qt's test mode moves it under the test's home).
QString BannerCacheFolder();
// "<folder>/Vescat_BANNER.DAT".
QString BannerCachePath(const QString& folder);
inline QString BannerCachePath() { return BannerCachePath(BannerCacheFolder()); }

// The lock file guarding a cache file, "<path>.lock". The lock is held on an open file, so it
// goes with the process that held it, however that process ended.
QString BannerCacheLockPath(const QString& path);

// True when a file system entry of that name exists (file or folder).
bool PathExists(const QString& path);

// Reads the cache text; Busy when the lock is held elsewhere or its file is not ours, Absent for
// a missing, unreadable, oversized or damaged file or one that is not ours.
CacheRead ReadCacheText(const QString& path);

// Writes the cache text whole; false when the lock is held elsewhere or the file cannot be
// written. Something other than a regular file of ours in the cache's place is left as it is.
bool WriteCacheText(const std::u16string& text, const QString& path);

// A mark beside the cache, "<path>.layout", that names a body while it is laid out for the first
// time. If the program dies in that layout, the next start finds the mark and leaves that body
// alone instead of dying again.
QString BannerLayoutMarkPath(const QString& path);
// Whether the mark names this body.
bool IsBannerLayoutMarked(const QString& path, const std::u16string& body);
// Sets the mark for this body; false when it cannot be set.
bool MarkBannerLayout(const QString& path, const std::u16string& body);
void ClearBannerLayoutMark(const QString& path);
