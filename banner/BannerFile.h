#pragma once

#include <QString>

#include <string>

#include "banner/BannerCache.h"

// The banner cache on disk. Each access holds an exclusive lock, taken without waiting, so the
// banner window and the refresh worker never see each other's half-done work; a write replaces
// the file atomically, so a crash in the middle leaves the old cache whole.

// "<local application data>/Orvane" (Qt's test mode moves it under the test's home).
QString BannerCacheFolder();
// "<folder>/Vescat_BANNER.DAT".
QString BannerCachePath(const QString& folder);
inline QString BannerCachePath() { return BannerCachePath(BannerCacheFolder()); }

// The lock file guarding a cache file, "<path>.lock".
QString BannerCacheLockPath(const QString& path);

// True when a file system entry of that name exists (file or folder).
bool PathExists(const QString& path);

// Reads the cache text; Busy when the lock is held elsewhere, Absent for a missing, unreadable,
// oversized or damaged file.
CacheRead ReadCacheText(const QString& path);

// Writes the cache text whole; false when the lock is held elsewhere or the file cannot be
// written.
bool WriteCacheText(const std::u16string& text, const QString& path);
