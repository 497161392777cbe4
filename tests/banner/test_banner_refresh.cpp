/*
 * Runs the whole refresh against real files in temporary folders and an HTTP server on this
 * machine, covering locks, timeouts, redirects and odd file types. A typical test writes a stale
 * cache, calls RefreshBannerCache with a short-limited fetch and a stepped clock, then compares
 * the requests the server counted and the bytes in the file. A file left alone keeps its old
 * bytes, while a rewritten one carries the stamp kNow + 5. The test server answers from the event
 * loop of the thread that made it, so that loop has to keep running while a request is out.
 */
#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <limits>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "TestHttpServer.h"
#include "TestSupport.h"
#include "banner/BannerCache.h"
#include "banner/BannerFile.h"
#include "banner/BannerWorker.h"
#include "banner/HttpGet.h"
#include "files/FileHazards.h"

namespace {

// Stamps are set relative to this fixed time, so results do not depend on the machine's clock.
constexpr qint64 kNow = 1700000000;
// Long enough for a reply from this machine, short enough to keep the hanging cases quick.
constexpr int kTestTimeoutMs = 400;

// How the address asked behaves: it replies, takes the request and stays silent, or has nothing
// listening. Table columns carry it as an int, and the tests turn it into a server mode or a dead
// address.
enum class Server { Reply, Hang, None };

// Builds expected files with the encoder the program itself uses; the exact bytes of that encoding
// are checked in test_banner_cache.cpp.
QByteArray FileBytes(const QString& text)
{
    const std::string b = EncodeCacheText(text.toStdU16String());
    return QByteArray(b.data(), qsizetype(b.size()));
}

QByteArray RecordBytes(qint64 stamp, const QString& body)
{
    return FileBytes(Q(FormatCacheRecord(stamp, body.toStdU16String())));
}

// Builds a reply that is accepted: without the title marker nothing is written. The line ends
// outside [BODY] must not turn up in the cache.
QByteArray Marked(const QByteArray& body)
{
    return "[TITLE]BANNER-Vescat[/TITLE]\r\n[BODY]" + body + "[/BODY]\r\n";
}

// Opening with WriteOnly empties an existing file first. A short write gives false, and the file
// is closed when f goes out of scope.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened gives the same empty array as an empty one; where the
// difference matters, the test checks for existence too.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The 64 KiB limit is the one that the rows just at and just over the cap are built around.
std::u16string TestFetch(const QString& url)
{
    return HttpGetText(url, HttpLimits{kTestTimeoutMs, 64 * 1024});
}

// The first reading of the clock is "now"; every later one is 5 s on.
std::function<std::int64_t()> TestClock()
{
    // Held by a shared pointer because the counter must outlive this function, and because copies
    // of the returned std::function must go on counting together, not each from 0.
    auto readings = std::make_shared<int>(0);
    // The old count is tested before it goes up: the first call sees 0 and adds nothing, later
    // calls add 5.
    return [readings] { return kNow + ((*readings)++ > 0 ? 5 : 0); };
}

// What the reply's lines become: Qt reads local 8-bit text as UTF-8 on every Unix, whatever the
// locale; on Windows it is the ANSI code page (GBK on a Simplified Chinese system), converted here
// by the system itself.
QString LocalText(const QByteArray& bytes, const QString& onUnix)
{
#ifdef Q_OS_WIN
    // The first call, without a buffer, returns the number of characters needed; the second fills
    // a string of just that size. As the byte count is passed in, no terminator is included.
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    std::wstring text(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), int(bytes.size()), text.data(), n);
    Q_UNUSED(onUnix);
    return QString::fromStdWString(text);
#else
    Q_UNUSED(bytes);
    return onUnix;
#endif
}

// Something that is not listening: a port just given up.
QString DeadUrl()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    // Read before close(), after which the server no longer has a port to report.
    const quint16 port = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(BannerRequestPathAndQuery());
}

} // namespace

class TestBannerRefresh : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refresh_against_the_server_data();
    void refresh_against_the_server();
    void refresh_leaves_a_cache_held_by_the_other_half_data();
    void refresh_leaves_a_cache_held_by_the_other_half();
    void refresh_creates_a_missing_folder();
    void lock_left_by_a_crashed_program_is_taken_over();
    void refresh_touches_only_regular_files_of_ours_data();
    void refresh_touches_only_regular_files_of_ours();
    void redirects_stay_on_the_banner_server_data();
    void redirects_stay_on_the_banner_server();
    void request_has_the_fixed_path_query_and_headers();
    void reply_text_data();
    void reply_text();
    void cache_lives_under_the_data_location();
};

// Qt Test runs this before the other tests. A proxy left in the environment could take the
// requests meant for the local server, and without test mode the default cache path would be the
// user's own.
void TestBannerRefresh::initTestCase()
{
    // The proxy of the machine running the tests has no business with 127.0.0.1.
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(v);
    QStandardPaths::setTestModeEnabled(true);
}

// Each row pairs a cache with a server's behaviour. A request count of 1 with "-" means the worker
// asked but found no reason to write; 0 with "-" means the fresh cache, or the missing server,
// kept the request from arriving.
void TestBannerRefresh::refresh_against_the_server_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("cache"); // file bytes; empty for no file
    QTest::addColumn<int>("server");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("newBody"); // the body written, or "-" for the file untouched

    // One second past the limit of 7200 s, so the worker has to ask.
    const QByteArray old = RecordBytes(kNow - 7201, QStringLiteral("old banner"));
    const QByteArray fresh = TestHttpServer::Response(200, Marked("<b>new</b> banner"));
    const int reply = int(Server::Reply), hang = int(Server::Hang), none = int(Server::None);

    QTest::newRow("stamp 7200 s old: nothing asked")                  << RecordBytes(kNow - 7200, "old banner") << reply << fresh << 0 << "-";
    QTest::newRow("stamp 7201 s old: asked, new body written")        << old << reply << fresh << 1 << "<b>new</b> banner";
    QTest::newRow("stamp 7200 s ahead: nothing asked")                << RecordBytes(kNow + 7200, "old banner") << reply << fresh << 0 << "-";
    QTest::newRow("stamp 7201 s ahead: asked")                        << RecordBytes(kNow + 7201, "old banner") << reply << fresh << 1 << "<b>new</b> banner";
    // Not even the stamp is renewed when the body is the same.
    QTest::newRow("same body: bytes and time untouched")              << old << reply << TestHttpServer::Response(200, Marked("old banner")) << 1 << "-";
    QTest::newRow("no title marker: nothing written")                 << old << reply << TestHttpServer::Response(200, "[BODY]new[/BODY]") << 1 << "-";
    // The reply would be good enough to store but for its status.
    QTest::newRow("status 404 with marker and body: nothing written") << old << reply << TestHttpServer::Response(404, Marked("new")) << 1 << "-";
    // The count is 0 because the request goes to a closed port, not to the server that counts.
    QTest::newRow("no server: nothing written")                       << old << none << QByteArray() << 0 << "-";
    QTest::newRow("hanging server: timed out, nothing written")       << old << hang << QByteArray() << 1 << "-";
    // The padding alone is 64 KiB, so the marked text puts the reply over the limit.
    QTest::newRow("reply over 64 KiB: nothing written")               << old << reply << TestHttpServer::Response(200, Marked("new") + QByteArray(64 * 1024, 'x')) << 1 << "-";
    const QByteArray head = Marked("cap");
    // Padded to exactly 65536 bytes. The filler comes after [/BODY], so it counts towards the
    // limit without becoming part of the banner.
    QTest::newRow("reply of exactly 64 KiB: written")            << old << reply << TestHttpServer::Response(200, head + QByteArray(64 * 1024 - head.size(), 'x')) << 1 << "cap";
    // The reply is split into lines and joined again with CR LF, and its last line feed adds no
    // line: "a\nb\n" becomes "a\r\nb".
    QTest::newRow("reply without [/BODY]: body runs to its end") << old << reply << TestHttpServer::Response(200, "[TITLE]BANNER-Vescat[/TITLE][BODY]a\nb\n") << 1 << "a\r\nb";
    QTest::newRow("no cache file: asked, written")               << QByteArray() << reply << fresh << 1 << "<b>new</b> banner";
    // This file can be read, but its empty text holds no time, which gives stamp 0.
    QTest::newRow("N = 0: stamp 0, asked")                       << FileBytes("") << reply << fresh << 1 << "<b>new</b> banner";
    // The length 6 is passed because the bytes include a zero. The count reads as -1.
    QTest::newRow("negative count: read as absent")              << QByteArray("\xFF\xFF\xFF\xFF\x41\x00", 6) << reply << fresh << 1 << "<b>new</b> banner";
    // The count claims 16 units and one is there.
    QTest::newRow("count beyond the data: read as absent")       << QByteArray("\x10\x00\x00\x00\x41\x00", 6) << reply << fresh << 1 << "<b>new</b> banner";
    QTest::newRow("odd byte count: read as absent")              << QByteArray("\x01\x00\x00\x00\x41\x00\x42", 7) << reply << fresh << 1 << "<b>new</b> banner";
    QTest::newRow("no cache file, empty body: nothing written")  << QByteArray() << reply << TestHttpServer::Response(200, Marked("")) << 1 << "-";
    // clang-format on
}

void TestBannerRefresh::refresh_against_the_server()
{
    QFETCH(QByteArray, cache);
    QFETCH(int, server);
    QFETCH(QByteArray, response);
    QFETCH(int, requests);
    QFETCH(QString, newBody);

    QTemporaryDir dir;
    const QString path = BannerCachePath(dir.path());
    // A day before kNow, so that a rewrite, even with the same bytes, would show in the
    // modification time.
    const QDateTime oldTime = QDateTime::fromSecsSinceEpoch(kNow - 86400);
    if (!cache.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cache);
        // Data still in the buffer would be written on closing and move the time set on the next
        // line.
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(oldTime, QFileDevice::FileModificationTime));
    }

    TestHttpServer http(response, server == int(Server::Hang) ? TestHttpServer::Mode::Hang
                                                              : TestHttpServer::Mode::Reply);
    QVERIFY(http.IsListening());
    const QString url =
        server == int(Server::None) ? DeadUrl() : http.Url(BannerRequestPathAndQuery());

    // The result is 0 in every row, also when the fetch fails: a refresh that brings nothing new
    // is no error.
    QCOMPARE(RefreshBannerCache(dir.path(), url, TestFetch, TestClock()), 0);

    QCOMPARE(http.Requests(), requests);
    if (newBody == QLatin1String("-")) {
        // Where there was no file, none may have been created; comparing bytes alone would miss an
        // empty one.
        QCOMPARE(QFileInfo::exists(path), !cache.isEmpty());
        QCOMPARE(ReadAll(path), cache);
        if (!cache.isEmpty())
            QCOMPARE(QFileInfo(path).lastModified(), oldTime);
    } else {
        // The stamp is the clock's second reading, taken after the one that found the cache stale.
        QCOMPARE(ReadAll(path), RecordBytes(kNow + 5, newBody));
    }
    // Nothing left behind by the lock or the atomic write.
    const QStringList expected =
        QFileInfo::exists(path) ? QStringList{QFileInfo(path).fileName()} : QStringList();
    // Hidden entries are listed too, so a leftover whose name starts with a dot is noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
}

// The lock can be met at two moments: when the worker reads the cache, before it asks, or when it
// comes back to write.
void TestBannerRefresh::refresh_leaves_a_cache_held_by_the_other_half_data()
{
    QTest::addColumn<bool>("heldFromStart");
    QTest::addColumn<int>("requests");
    QTest::newRow("held while the worker reads: nothing asked") << true << 0;
    QTest::newRow("taken while the request is out: nothing written") << false << 1;
}

void TestBannerRefresh::refresh_leaves_a_cache_held_by_the_other_half()
{
    QFETCH(bool, heldFromStart);
    QFETCH(int, requests);

    QTemporaryDir dir;
    const QString path = BannerCachePath(dir.path());
    const QByteArray old = RecordBytes(kNow - 7201, QStringLiteral("old banner"));
    QVERIFY(WriteAll(path, old));
    TestHttpServer http(TestHttpServer::Response(200, Marked("new banner")));
    QLockFile other(BannerCacheLockPath(path));
    if (heldFromStart)
        QVERIFY(other.tryLock(0));
    // The fetch runs between the worker's read and its write, which makes it the place to take the
    // lock while the request is out.
    auto fetch = [&](const QString& url) {
        if (!heldFromStart)
            other.tryLock(0);
        return TestFetch(url);
    };

    RefreshBannerCache(dir.path(), http.Url(BannerRequestPathAndQuery()), fetch, TestClock());

    // In the second row this also shows that the worker does not keep the lock while it waits for
    // the server; otherwise tryLock(0) in the fetch would have failed.
    QVERIFY(other.isLocked());
    QCOMPARE(http.Requests(), requests);
    QCOMPARE(ReadAll(path), old);
}

void TestBannerRefresh::refresh_creates_a_missing_folder()
{
    QTemporaryDir dir;
    // Neither "Data" nor "Orvane" exists yet, so both levels have to be created before the lock or
    // the cache can be.
    const QString folder = dir.path() + QStringLiteral("/Data/Orvane");
    TestHttpServer http(TestHttpServer::Response(200, Marked("new banner")));
    RefreshBannerCache(folder, http.Url(BannerRequestPathAndQuery()), TestFetch, TestClock());
    QCOMPARE(ReadAll(BannerCachePath(folder)), RecordBytes(kNow + 5, QStringLiteral("new banner")));
}

void TestBannerRefresh::lock_left_by_a_crashed_program_is_taken_over()
{
    QTemporaryDir dir;
    const QString path = BannerCachePath(dir.path());
    {
        // What QLockFile leaves behind when its process dies: the owner's pid, name and host.
        QLockFile probe(dir.filePath(QStringLiteral("probe")));
        QVERIFY(probe.tryLock(0));
        qint64 pid = 0;
        QString app, host;
        QVERIFY(probe.getLockInfo(&pid, &host, &app));
        // The owner's pid, INT_MAX, stands for a process that is not running. The pid, application
        // and host go on a line each, in the order QLockFile reads them.
        QVERIFY(WriteAll(BannerCacheLockPath(path),
                         QByteArray::number(std::numeric_limits<int>::max()) + '\n' + app.toUtf8()
                             + '\n' + host.toUtf8() + '\n'));
    }
    TestHttpServer http(TestHttpServer::Response(200, Marked("new banner")));
    RefreshBannerCache(dir.path(), http.Url(BannerRequestPathAndQuery()), TestFetch, TestClock());
    QCOMPARE(http.Requests(), 1);
    QCOMPARE(ReadAll(path), RecordBytes(kNow + 5, QStringLiteral("new banner")));
    // A lock taken over has to be released like any other, or it would be in the way of the next
    // start.
    QVERIFY(!QFile::exists(BannerCacheLockPath(path)));
}

// Each row puts something other than a plain file of the user's own where the lock or the cache
// belongs. With a hazard at the lock the worker stays away and sends no request; with one at the
// cache it asks, but writes nothing.
void TestBannerRefresh::refresh_touches_only_regular_files_of_ours_data()
{
    QTest::addColumn<int>("hazard");
    QTest::addColumn<bool>("atLock"); // else in the cache's place
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("written");

    const auto row = [](const char* name, Hazard h, bool atLock, int requests,
                        bool written = false) {
        QTest::newRow(name) << int(h) << atLock << requests << written;
    };
    // A lock that is not ours keeps the worker away as a held one does; a cache that is not
    // ours counts as none, and the new one is not written through it.
    row("pipe as lock", Hazard::Fifo, true, 0);
    // Opening a pipe for reading can wait for a writer that never comes, so the entry's kind
    // matters before it is read.
    row("pipe as cache", Hazard::Fifo, false, 1);
    // Reading /dev/zero never reaches an end.
    row("lock linked to /dev/zero", Hazard::LinkToDevZero, true, 0);
    row("cache linked to /dev/zero", Hazard::LinkToDevZero, false, 1);
    row("lock linked to another file", Hazard::LinkToFile, true, 0);
    row("cache linked to another file", Hazard::LinkToFile, false, 1);
    // Writing through this link would create the file it points to, which the test checks for at
    // the end.
    row("cache a dangling link", Hazard::DanglingLink, false, 1);
    row("device as lock", Hazard::Device, true, 0);
    row("device as cache", Hazard::Device, false, 1);
    row("folder as lock", Hazard::Folder, true, 0);
    row("folder as cache", Hazard::Folder, false, 1);
    row("another user's lock", Hazard::OtherUsersFile, true, 0);
    row("another user's cache", Hazard::OtherUsersFile, false, 1);
    // What a program killed between creating its lock and filling it in leaves behind.
    row("empty lock: free at once", Hazard::EmptyFile, true, 1, true);
}

void TestBannerRefresh::refresh_touches_only_regular_files_of_ours()
{
    QFETCH(int, hazard);
    QFETCH(bool, atLock);
    QFETCH(int, requests);
    QFETCH(bool, written);

    QTemporaryDir dir;
    const QString path = BannerCachePath(dir.path());
    const QString at = atLock ? BannerCacheLockPath(path) : path;
    const QString target = dir.filePath(QStringLiteral("someone's notes"));
    const QByteArray notes("notes that must stay as they are");
    // Only this hazard needs the file to exist; for the dangling link it has to stay missing.
    if (Hazard(hazard) == Hazard::LinkToFile)
        QVERIFY(WriteAll(target, notes));
    const QByteArray old = RecordBytes(kNow - 7201, QStringLiteral("old banner"));
    // With the hazard at the lock, a stale cache is put in place, so that the lock alone explains
    // why no request is made. With the hazard at the cache, that place must be left free for it.
    if (atLock)
        QVERIFY(WriteAll(path, old));
    // A hazard that cannot be set up here gives its reason as text, and the row is skipped with
    // it.
    if (const QString why = MakeHazard(Hazard(hazard), at, target); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Noted before the refresh, to show afterwards that the entry was neither removed nor
    // replaced.
    const QString before = EntryKind(at);

    TestHttpServer http(TestHttpServer::Response(200, Marked("new banner")));
    const QString url = http.Url(BannerRequestPathAndQuery());
    // On a thread of its own, so that a refresh stuck in an open or a read fails the test; the
    // server answers from this thread's event loop.
    QThread* worker = QThread::create(
        [folder = dir.path(), url] { RefreshBannerCache(folder, url, TestFetch, TestClock()); });
    worker->start();
    // Waiting this way runs the event loop the server needs; a blocking wait() would leave its
    // request unanswered. The thread is deleted after it has finished, as destroying a running
    // QThread ends the program.
    QTRY_VERIFY2_WITH_TIMEOUT(worker->isFinished(), "the refresh is stuck on the file", 5000);
    delete worker;

    QCOMPARE(http.Requests(), requests);
    if (written) {
        QCOMPARE(ReadAll(path), RecordBytes(kNow + 5, QStringLiteral("new banner")));
        QCOMPARE(EntryKind(BannerCacheLockPath(path)), QStringLiteral("nothing"));
        return;
    }
    QCOMPARE(EntryKind(at), before);
    if (atLock)
        QCOMPARE(ReadAll(path), old);
    if (Hazard(hazard) == Hazard::LinkToFile)
        QCOMPARE(ReadAll(target), notes);
    // Nothing was created through the link.
    if (Hazard(hazard) == Hazard::DanglingLink)
        QCOMPARE(EntryKind(target), QStringLiteral("nothing"));
    // At the lock, the hazard must still be there; at the cache, the worker's own lock must be
    // gone again.
    QCOMPARE(EntryKind(BannerCacheLockPath(path)), atLock ? before : QStringLiteral("nothing"));
}

// A redirect is followed if scheme, host and port stay the same, up to five times. Refused ones
// leave the cache as it was.
void TestBannerRefresh::redirects_stay_on_the_banner_server_data()
{
    // clang-format off
    // "{A}" stands for the banner server's port, "{B}" for another server's on the same machine.
    QTest::addColumn<QList<QByteArray>>("responses");
    QTest::addColumn<int>("connections");
    QTest::addColumn<int>("elsewhere");
    QTest::addColumn<QString>("newBody"); // "-" for the cache untouched

    const QByteArray moved = TestHttpServer::Response(200, Marked("moved banner"));
    // Numbered paths make each hop a different address, so the chain is not a loop.
    auto hop = [](int n) {
        return TestHttpServer::Redirect("http://127.0.0.1:{A}/ad/" + QByteArray::number(n));
    };
    QTest::newRow("to another port on 127.0.0.1: not followed, nothing cached") << QList<QByteArray>{TestHttpServer::Redirect("http://127.0.0.1:{B}/ad/")} << 1 << 0 << "-";
    QTest::newRow("permanent, to another port: not followed")                   << QList<QByteArray>{TestHttpServer::Redirect("http://127.0.0.1:{B}/ad/", 301)} << 1 << 0 << "-";
    // Same host and port, but another scheme already makes it a different server.
    QTest::newRow("to https on the same port: not followed")                    << QList<QByteArray>{TestHttpServer::Redirect("https://127.0.0.1:{A}/ad/")} << 1 << 0 << "-";
    QTest::newRow("same server, another path: followed")                        << QList<QByteArray>{TestHttpServer::Redirect("http://127.0.0.1:{A}/ad/moved"), moved} << 2 << 0 << "moved banner";
    QTest::newRow("relative address: followed")                                 << QList<QByteArray>{TestHttpServer::Redirect("/ad/moved", 307), moved} << 2 << 0 << "moved banner";
    QTest::newRow("five on the same server: followed")                          << QList<QByteArray>{hop(1), hop(2), hop(3), hop(4), hop(5), moved} << 6 << 0 << "moved banner";
    // The first request and five followed redirects make six connections. The sixth redirect ends
    // the chain, so the banner waiting behind it is not asked for.
    QTest::newRow("a sixth: not followed")                                      << QList<QByteArray>{hop(1), hop(2), hop(3), hop(4), hop(5), hop(6), moved} << 6 << 0 << "-";
    // The target is checked at each hop, not just at the first.
    QTest::newRow("same server, then another port: not followed")               << QList<QByteArray>{hop(1), TestHttpServer::Redirect("http://127.0.0.1:{B}/ad/")} << 2 << 0 << "-";
    // clang-format on
}

void TestBannerRefresh::redirects_stay_on_the_banner_server()
{
    QFETCH(QList<QByteArray>, responses);
    QFETCH(int, connections);
    QFETCH(int, elsewhere);
    QFETCH(QString, newBody);

    QTemporaryDir dir;
    const QString path = BannerCachePath(dir.path());
    const QByteArray old = RecordBytes(kNow - 7201, QStringLiteral("old banner"));
    QVERIFY(WriteAll(path, old));
    // This server offers a banner that would be accepted, so following a redirect to it would show
    // in the cache as well as in its connection count.
    TestHttpServer other(TestHttpServer::Response(200, Marked("someone else's banner")));
    // Created without responses, since its port has to be known before "{A}" can be filled in;
    // SetResponses() supplies them before the request goes out.
    TestHttpServer banner(QByteArray(), TestHttpServer::Mode::Reply, 8);
    for (QByteArray& r : responses)
        r.replace("{A}", QByteArray::number(banner.Port()))
            .replace("{B}", QByteArray::number(other.Port()));
    banner.SetResponses(responses);

    RefreshBannerCache(dir.path(), banner.Url(BannerRequestPathAndQuery()), TestFetch, TestClock());

    QCOMPARE(banner.Connections(), connections);
    QCOMPARE(other.Connections(), elsewhere);
    QCOMPARE(ReadAll(path), newBody == QLatin1String("-") ? old : RecordBytes(kNow + 5, newBody));
}

void TestBannerRefresh::request_has_the_fixed_path_query_and_headers()
{
    TestHttpServer http(TestHttpServer::Response(200, "x"));
    // Calls the HTTP function directly and ignores the text it returns: what counts here is what
    // the server received.
    HttpGetText(http.Url(BannerRequestPathAndQuery()), HttpLimits{kTestTimeoutMs, 64 * 1024});
    QCOMPARE(http.Requests(), 1);

    const QList<QByteArray> lines = http.LastRequest().split('\n');
    // value(0) gives an empty array if nothing arrived, so the comparison fails instead of reading
    // out of range. trimmed() takes off the carriage return that split('\n') leaves.
    QCOMPARE(lines.value(0).trimmed(),
             QByteArray("GET /ad/?soft=Vescat&tag=banner&ver=4.1&time=20130925 HTTP/1.1"));
    // A multimap keeps a header that was sent twice as two values, which then fails the comparison
    // with a list of one.
    QMultiMap<QByteArray, QByteArray> headers;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    QCOMPARE(headers.values("accept"), QList<QByteArray>{"*/*"});
    QCOMPARE(headers.values("accept-language"), QList<QByteArray>{"zh-cn"});
    QCOMPARE(headers.values("user-agent"), QList<QByteArray>{"VCTestClient"});
    QCOMPARE(headers.values("host"),
             QList<QByteArray>{"127.0.0.1:" + QByteArray::number(http.Port())});
}

// Three results are told apart: the reply's text, an empty text for an empty reply or the statuses
// 404 and 204, and "\r\r" for a failed request. A reply cannot give "\r\r" itself, since its
// carriage returns are dropped and its lines are joined with CR LF.
void TestBannerRefresh::reply_text_data()
{
    // clang-format off
    QTest::addColumn<int>("server");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("text");

    const int reply = int(Server::Reply);
    auto ok = [](const QByteArray& body) { return TestHttpServer::Response(200, body); };
    QTest::newRow("lines joined by CR LF")          << reply << ok("a\r\nb\nc") << "a\r\nb\r\nc";
    QTest::newRow("a final line feed adds no line") << reply << ok("a\n") << "a";
    QTest::newRow("an empty first line stays")      << reply << ok("\nx") << "\r\nx";
    QTest::newRow("carriage returns dropped")       << reply << ok("a\rb\r\n") << "ab";
    // The same two characters in both encodings: six bytes as UTF-8, four as GBK.
    const QByteArray utf8("\xE4\xB8\xAD\xE6\x96\x87"), gbk("\xD6\xD0\xCE\xC4");
    QTest::newRow("UTF-8 text: read as such on Unix, in the ANSI code page on Windows") << reply << ok(utf8) << LocalText(utf8, QStringLiteral("中文"));
    QTest::newRow(
        "GBK text: one replacement character a byte on Unix, the ANSI code page on Windows")
        << reply << ok(gbk) << LocalText(gbk, QString(4, QChar::ReplacementCharacter));
    QTest::newRow("empty reply: empty")               << reply << ok("") << "";
    QTest::newRow("status 404: empty")                << reply << TestHttpServer::Response(404, "a") << "";
    QTest::newRow("status 204: empty")                << reply << TestHttpServer::Response(204, "") << "";
    QTest::newRow("no server: failed")                << int(Server::None) << QByteArray() << "\r\r";
    QTest::newRow("hanging server: failed")           << int(Server::Hang) << QByteArray() << "\r\r";
    // The header promises 100 bytes and 5 arrive; the part received is thrown away, not passed on
    // as a short reply.
    QTest::newRow("connection cut mid-reply: failed") << reply << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort") << "\r\r";
    // One byte over the limit fails the whole request; the text is not cut to fit.
    QTest::newRow("over the cap: failed")             << reply << ok(QByteArray(64 * 1024 + 1, 'x')) << "\r\r";
    // clang-format on
}

void TestBannerRefresh::reply_text()
{
    QFETCH(int, server);
    QFETCH(QByteArray, response);
    QFETCH(QString, text);

    TestHttpServer http(response, server == int(Server::Hang) ? TestHttpServer::Mode::Hang
                                                              : TestHttpServer::Mode::Reply);
    const QString url =
        server == int(Server::None) ? DeadUrl() : http.Url(BannerRequestPathAndQuery());
    QCOMPARE(Q(HttpGetText(url, HttpLimits{kTestTimeoutMs, 64 * 1024})), text);
}

// Without an argument the path comes from Qt's standard locations, so this relies on the test mode
// set in initTestCase().
void TestBannerRefresh::cache_lives_under_the_data_location()
{
    QCOMPARE(BannerCachePath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/Orvane/Vescat_BANNER.DAT"));
    QVERIFY(BannerCachePath().contains(TestModeDataFolder()));
    QVERIFY(BannerRequestUrl().startsWith(QStringLiteral("http://" VESCAT_BANNER_HOST "/ad/?")));
}

VESCAT_TEST_MAIN(TestBannerRefresh)
#include "test_banner_refresh.moc"
