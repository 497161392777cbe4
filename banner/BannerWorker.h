#pragma once

// Starts the background refresh of the banner cache; returns at once and is never waited for.
void StartBannerRefresh();
