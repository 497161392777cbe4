#include "banner/BannerWorker.h"

void StartBannerRefresh() {}
