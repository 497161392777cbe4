#include "banner/BannerWorker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QThread>

#include <utility>

#include "banner/BannerCache.h"
#include "banner/BannerFile.h"
#include "banner/HttpGet.h"

namespace {

QString g_overrideUrl;

// Workers still running, touched on the user-interface thread only.
QList<QPointer<QThread>>& Workers()
{
    static QList<QPointer<QThread>> workers;
    return workers;
}
bool g_stopRegistered = false;

// Runs while the application object is destroyed, before Qt takes down what the network code
// relies on. Each worker is asked to stop, which ends its request at once; it then only has to
// close its sockets, and we give it a moment for that rather than let it race the process exit.
// A worker that still does not end is left to the exit.
void StopWorkers()
{
    g_stopRegistered = false;
    const QList<QPointer<QThread>> workers = std::exchange(Workers(), {});
    for (const QPointer<QThread>& t : workers) {
        if (t) {
            t->requestInterruption();
            t->quit();
        }
    }
    const QDeadlineTimer deadline(250);
    for (const QPointer<QThread>& t : workers) {
        if (t && t->wait(deadline))
            delete t;
    }
}

QString RequestUrl() { return g_overrideUrl.isEmpty() ? BannerRequestUrl() : g_overrideUrl; }

std::u16string FetchBanner(const QString& url) { return HttpGetText(url); }

std::int64_t SystemClock() { return QDateTime::currentSecsSinceEpoch(); }

} // namespace

int RefreshBannerCache(const QString& folder, const QString& url,
                       const std::function<std::u16string(const QString&)>& fetch,
                       const std::function<std::int64_t()>& now)
{
    const QString path = BannerCachePath(folder);
    if (!PathExists(folder))
        QDir().mkpath(folder);
    RunBannerRefresh({
        [&] { return ReadCacheText(path); },
        [&](const std::u16string& text) { return WriteCacheText(text, path); },
        [&] { return fetch(url); },
        now,
    });
    return 0;
}

int RefreshBannerCache()
{
    return RefreshBannerCache(BannerCacheFolder(), RequestUrl(), FetchBanner, SystemClock);
}

void StartBannerRefresh()
{
    // Both are read here, on the user-interface thread, and handed over as copies.
    const QString folder = BannerCacheFolder();
    const QString url = RequestUrl();
    QThread* thread = QThread::create(
        [folder, url] { RefreshBannerCache(folder, url, FetchBanner, SystemClock); });
    thread->setObjectName(QStringLiteral("banner refresh"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    Workers().removeAll(nullptr);
    Workers().append(thread);
    if (!g_stopRegistered) {
        qAddPostRoutine(StopWorkers);
        g_stopRegistered = true;
    }
    thread->start(QThread::NormalPriority);
}

void OverrideBannerRequestUrl(const QString& url) { g_overrideUrl = url; }
