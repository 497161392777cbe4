#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>

// A tiny HTTP server on 127.0.0.1 for one test. It answers every request with the same bytes (or
// the n-th request with the n-th of a list, the last one repeated), or holds the connection open
// without a word. It takes a few connections at most and lives no
// longer than the test that owns it.
class TestHttpServer
{
public:
    enum class Mode { Reply, Hang };

    explicit TestHttpServer(QByteArray response, Mode mode = Mode::Reply, int maxConnections = 4)
        : m_response(std::move(response)), m_mode(mode), m_maxConnections(maxConnections)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    }
    ~TestHttpServer()
    {
        for (const QPointer<QTcpSocket>& s : m_sockets)
            if (s)
                s->abort();
    }

    // From now on the n-th request gets the n-th response; the last one answers the rest.
    void SetResponses(QList<QByteArray> responses) { m_responses = std::move(responses); }

    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Url(const QString& pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(pathAndQuery);
    }
    // Connections taken so far, answered or not.
    int Connections() const { return int(m_sockets.size()); }
    // Complete request heads received so far.
    int Requests() const { return m_requests; }
    QByteArray LastRequest() const { return m_lastRequest; }
    void OnRequest(std::function<void()> f) { m_onRequest = std::move(f); }

    static QByteArray Response(int status, const QByteArray& body)
    {
        return "HTTP/1.1 " + QByteArray::number(status)
               + " X\r\nContent-Type: text/html\r\n"
                 "Content-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray Redirect(const QByteArray& location, int status = 302)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nLocation: " + location
               + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    void Accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            s->setParent(&m_server);
            m_sockets.append(s);
            if (m_sockets.size() > m_maxConnections) {
                s->abort();
                continue;
            }
            auto* buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, s, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                m_lastRequest = buffer->left(end + 4);
                buffer->clear();
                ++m_requests;
                if (m_onRequest)
                    m_onRequest();
                if (m_mode == Mode::Reply) {
                    s->write(m_responses.isEmpty()
                                 ? m_response
                                 : m_responses.value(
                                     std::min<qsizetype>(m_requests, m_responses.size()) - 1));
                    s->disconnectFromHost();
                }
            });
        }
    }

    QTcpServer m_server;
    QByteArray m_response;
    QList<QByteArray> m_responses;
    Mode m_mode;
    int m_maxConnections;
    int m_requests = 0;
    QByteArray m_lastRequest;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::function<void()> m_onRequest;
};
