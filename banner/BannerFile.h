#pragma once

#include <QString>

#include <string>

#include "banner/BannerCache.h"

// The banner cache on disk. Each access holds an exclusive lock, taken without waiting, so the
// banner window and the refresh worker never see each other's half-done work; a write replaces
// the file atomically, so a crash in the middle leaves the old cache whole. Only regular files of
// the user's own are read or written: anything else in their place counts as a busy lock or an
// absent cache.

// The data folder (DataFolderPath, files/WholeFile.h).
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

// The crash guard's mark beside the cache, "<path>.layout" (LayoutMark in banner/BannerCache.h).
QString BannerLayoutMarkPath(const QString& path);
// The digest by which a mark names a body.
std::string BannerBodyDigest(const std::u16string& body);
// The mark; None when there is none, or none that is a small regular file of ours.
LayoutMark ReadBannerLayoutMark(const QString& path);
// Writes the mark. Something other than a regular file of ours in its place (a link, a pipe, a
// device, an empty folder, another user's file) is taken away first, never followed or opened.
// Empty text on success, else why not.
QString WriteBannerLayoutMark(const QString& path, const LayoutMark& mark);
void ClearBannerLayoutMark(const QString& path);
// Whether a mark names this body (set before its layout or left by one that died).
bool IsBannerLayoutMarked(const QString& path, const std::u16string& body);
// The mark of a layout about to start, for this body; false when it cannot be set.
bool MarkBannerLayout(const QString& path, const std::u16string& body);
