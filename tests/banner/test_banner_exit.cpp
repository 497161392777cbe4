#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestHttpServer.h"
#include "TestSupport.h"
#include "banner/BannerFile.h"
#include "banner/HttpGet.h"

// Ending the program never waits for the banner worker, and never crashes while its request is
// out: the main window and the application go away under a request that hangs, at the server or
// in the name lookup.
class TestBannerExit : public QObject
{
    Q_OBJECT
private slots:
    void program_ends_at_once_with_a_request_in_flight_data();
    void program_ends_at_once_with_a_request_in_flight();
};

void TestBannerExit::program_ends_at_once_with_a_request_in_flight_data()
{
    QTest::addColumn<bool>("waitForRequest");
    QTest::addColumn<bool>("slowLookup");
    QTest::newRow("request hanging at the server") << true << false;
    QTest::newRow("ended right after start") << false << false;
    QTest::newRow("name lookup hanging") << false << true;
}

void TestBannerExit::program_ends_at_once_with_a_request_in_flight()
{
    QFETCH(bool, waitForRequest);
    QFETCH(bool, slowLookup);

    TestHttpServer http(QByteArray(), TestHttpServer::Mode::Hang);
    // The helper keeps its cache in Qt's test location, worked out here with the same environment.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    const QString cache = BannerCachePath();
    if (kHomeMovesDataLocations)
        QVERIFY(cache.startsWith(home.path()));
    else
        QFile::remove(cache); // the test location is shared between runs there
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QString::fromLatin1(v));
    QString url = http.Url(BannerRequestPathAndQuery());
    if (slowLookup) {
#ifdef SLOW_LOOKUP_PRELOAD
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(SLOW_LOOKUP_PRELOAD));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        url = QStringLiteral("http://slow.banner.test") + BannerRequestPathAndQuery();
#else
        QSKIP("needs the C library's name lookup replaced by LD_PRELOAD, which only the Linux "
              "build has");
#endif
    }

    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(BANNER_EXIT_HELPER), {url});
    QVERIFY(helper.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine(), 10000);
    QCOMPARE(QString::fromUtf8(helper.readLine().trimmed()), cache);
    QTRY_VERIFY_WITH_TIMEOUT(helper.canReadLine(), 10000);
    QCOMPARE(helper.readLine().trimmed(), QByteArray("ready"));
    if (waitForRequest)
        QTRY_COMPARE_WITH_TIMEOUT(http.Requests(), 1, 5000);
    QByteArray errors;
    if (slowLookup)
        QTRY_VERIFY_WITH_TIMEOUT((errors += helper.readAllStandardError()).contains("slow lookup"),
                                 5000);

    QElapsedTimer ending;
    ending.start();
    helper.write("end\n");
    // The worker's own timeout is 10 s; ending must not come anywhere near it.
    QTRY_COMPARE_WITH_TIMEOUT(helper.state(), QProcess::NotRunning, 3000);
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    errors += helper.readAllStandardError();
    QVERIFY2(!errors.contains("QThread: Destroyed"), errors.constData());
    // The cache stays as it was: there was none.
    QVERIFY(!QFile::exists(cache));
    qDebug("ended %lld ms after being told", static_cast<long long>(ending.elapsed()));
}

VESCAT_TEST_MAIN(TestBannerExit)
#include "test_banner_exit.moc"
