#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// How long after the main window's first paint its banner refresh starts: by then the start is
// over, and the refresh's thread, name lookup and network library do not compete with it.
inline constexpr std::chrono::milliseconds kBannerRefreshDelay{1000};

// Starts the background refresh of the banner cache; returns at once and is never waited for.
// When the application object goes away the worker is told to stop: an unfinished request is
// dropped and the cache stays as it was.
void StartBannerRefresh();

// One refresh of the cache in `folder` (created when missing) from `url`, with the fetch and the
// clock (seconds since 1970) given. Returns 0, as the thread entry does.
int RefreshBannerCache(const QString& folder, const QString& url,
                       const std::function<std::u16string(const QString&)>& fetch,
                       const std::function<std::int64_t()>& now);

// The worker thread's entry: the user's cache folder, the banner server, the system clock.
int RefreshBannerCache();

// Test hook: the worker asks this address instead of the banner server; empty restores it.
void OverrideBannerRequestUrl(const QString& url);
