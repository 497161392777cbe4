#include "banner/HttpTransfer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "banner/HttpGet.h"

namespace {

// The system's proxy settings for this manager alone, leaving the application-wide choice
// untouched.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

const std::u16string kFailed = u"\r\r";

// Qt looks host names up in a pool of threads that the application waits for when it goes
// away, so a lookup that hangs would hold up the end of the program. Looking the name up here,
// on the calling thread, fills Qt's host cache and the request then finds the address there.
// Through a proxy the name is the proxy's business.
bool ResolveHostHere(const QUrl& url)
{
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    if (!proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy)
        return true;
    return QHostInfo::fromName(url.host()).error() == QHostInfo::NoError;
}

// A redirect is followed only where the request itself went: the same scheme, host and port. Over
// plain HTTP anyone on the way can answer for the banner host, and must not send us elsewhere.
bool IsSameOrigin(const QUrl& from, const QUrl& to)
{
    auto defaultPort = [](const QUrl& u) {
        return u.scheme() == QLatin1String("https") ? 443 : 80;
    };
    return from.scheme() == to.scheme() && from.host() == to.host()
           && from.port(defaultPort(from)) == to.port(defaultPort(to));
}

constexpr int kMaxRedirects = 5;

struct Transfer
{
    bool failed = false;
    int status = 0;
    QByteArray body;
    QUrl redirectTo; // valid for a redirect
};

// One GET within the time left. A request to stop the thread (QThread::quit) ends it at once.
Transfer GetOnce(QNetworkAccessManager& manager, const QUrl& url, const HttpLimits& limits,
                 const QDeadlineTimer& deadline)
{
    QThread* const thread = QThread::currentThread();
    const int left = static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));

    QNetworkRequest request{url};
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Language", "zh-cn");
    request.setRawHeader("User-Agent", "VCTestClient");
    request.setTransferTimeout(left);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Keeps a flooding server from filling memory behind our back: the socket pauses instead.
    reply->setReadBufferSize(limits.maxBytes + 1);

    Transfer t;
    bool overflow = false;
    QEventLoop loop;
    auto take = [&] {
        t.body += reply->read(limits.maxBytes + 1 - t.body.size());
        if (t.body.size() > limits.maxBytes) {
            overflow = true;
            loop.quit();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(left);

    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    if (!overflow && reply->isFinished())
        take();

    if (overflow || !reply->isFinished() || thread->isInterruptionRequested()) {
        QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
        t.failed = true;
        return t;
    }
    t.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (t.status >= 300 && t.status < 400 && target.isValid()) {
        t.redirectTo = url.resolved(target);
        return t;
    }
    t.failed = t.status == 200 && reply->error() != QNetworkReply::NoError;
    return t;
}

std::u16string ReplyLines(const QByteArray& body)
{
    if (body.isEmpty())
        return {};
    QList<QByteArray> lines = body.split('\n');
    if (body.endsWith('\n'))
        lines.removeLast();
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        QByteArray line = lines[i];
        line.replace('\r', QByteArray());
        text += QString::fromLocal8Bit(line);
    }
    return text.toStdU16String();
}

std::u16string GetText(const QString& url, const HttpLimits& limits)
{
    QThread* const thread = QThread::currentThread();
    if (thread->isInterruptionRequested())
        return kFailed;

    const QUrl origin(url);
    if (!ResolveHostHere(origin) || thread->isInterruptionRequested())
        return kFailed;

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);
    // Redirects are followed here, one request each, so that every target is looked at first.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    const QDeadlineTimer deadline(limits.timeoutMs);
    QUrl next = origin;
    for (int redirects = 0;; ++redirects) {
        const Transfer t = GetOnce(manager, next, limits, deadline);
        if (t.failed)
            return kFailed;
        if (!t.redirectTo.isValid()) {
            if (t.status != 200)
                return t.status > 0 ? std::u16string() : kFailed;
            return ReplyLines(t.body);
        }
        if (redirects == kMaxRedirects || !IsSameOrigin(origin, t.redirectTo))
            return kFailed;
        next = t.redirectTo;
    }
}

} // namespace

void VescatHttpGetText(const QString& url, int timeoutMs, qint64 maxBytes, std::u16string& out)
{
    out = GetText(url, HttpLimits{timeoutMs, maxBytes});
}
