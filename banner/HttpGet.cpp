#include "banner/HttpGet.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

#include "VescatVersion.h"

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

} // namespace

QString BannerRequestPathAndQuery()
{
    return QStringLiteral("/ad/?soft=Vescat&tag=banner&ver=" VESCAT_VERSION "&time=20130925");
}

QString BannerRequestUrl()
{
    return QStringLiteral("http://") + QStringLiteral(VESCAT_BANNER_HOST) + BannerRequestPathAndQuery();
}

std::u16string HttpGetText(const QString& url, const HttpLimits& limits)
{
    QThread* const thread = QThread::currentThread();
    if (thread->isInterruptionRequested())
        return kFailed;

    if (!ResolveHostHere(QUrl(url)) || thread->isInterruptionRequested())
        return kFailed;

    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory);
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Language", "zh-cn");
    request.setRawHeader("User-Agent", "VCTestClient");
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits.timeoutMs);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Keeps a flooding server from filling memory behind our back: the socket pauses instead.
    reply->setReadBufferSize(limits.maxBytes + 1);

    QByteArray body;
    bool overflow = false;
    QEventLoop loop;
    auto take = [&] {
        body += reply->read(limits.maxBytes + 1 - body.size());
        if (body.size() > limits.maxBytes) {
            overflow = true;
            loop.quit();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(limits.timeoutMs);

    // A request to stop the thread (QThread::quit) ends this loop as well.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    if (!overflow && reply->isFinished())
        take();

    if (overflow || !reply->isFinished() || thread->isInterruptionRequested()) {
        QObject::disconnect(reply.get(), nullptr, &loop, nullptr);
        reply->abort();
        return kFailed;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return status > 0 ? std::u16string() : kFailed;
    if (reply->error() != QNetworkReply::NoError)
        return kFailed;
    return ReplyLines(body);
}
