#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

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
