#include <QtTest>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLockFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "TestSupport.h"
#include "banner/Banner.h"
#include "banner/BannerCache.h"
#include "banner/BannerFile.h"
#include "banner/BannerView.h"
#include "platform/Shell.h"

namespace {

void WriteCacheFile(const QByteArray& bytes)
{
    QDir().mkpath(BannerCacheFolder());
    QFile f(BannerCachePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray FileBytes(const QString& text)
{
    const std::string b = EncodeCacheText(text.toStdU16String());
    return QByteArray(b.data(), qsizetype(b.size()));
}

QByteArray Record(const QString& body)
{
    return FileBytes(QStringLiteral("[TIME]1700000000[/TIME][BODY]%1[/BODY]").arg(body));
}

int RedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

QByteArray RedPng()
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return png;
}

// The main window's controls (the picture strip among them) with the banner over them, as the
// main window sets it up: told to hide the picture when the banner shows, created, hidden, then
// its page completes.
struct BannerHost {
    CDialog main{kTemplateOf<MainForm>};
    CBanner banner;

    BannerHost()
    {
        main.Create(nullptr);
        QObject::connect(&banner, &CBanner::shown, &main, [this] { ShowWindow(Picture(), ShowCmd::Hide); });
        banner.Create(&main);
        ShowWindow(&banner, ShowCmd::Hide);
        main.show();
        QCoreApplication::sendPostedEvents(&banner);
    }
    QWidget* Picture() const { return main.GetDlgItem(MainForm::PictureStrip); }
};

} // namespace

class TestBannerWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void shown_only_for_a_cached_body_of_three_units_data();
    void shown_only_for_a_cached_body_of_three_units();
    void strip_is_dark_green_at_the_top_left_with_the_template_size();
    void nothing_in_the_body_loads_data();
    void nothing_in_the_body_loads();
    void strip_only_displays();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_files;
};

void TestBannerWindow::initTestCase()
{
    // The cache goes to Qt's test location, under a home of our own where HOME moves it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(BannerCachePath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                    + QStringLiteral("/Orvane/Vescat_BANNER.DAT"));
    if (kHomeMovesDataLocations)
        QVERIFY(BannerCachePath().startsWith(m_home.path()));
    else
        QFile::remove(BannerCachePath()); // the test location is shared between runs there
}

void TestBannerWindow::cleanup()
{
    QFile::remove(BannerCachePath());
}

void TestBannerWindow::shown_only_for_a_cached_body_of_three_units_data()
{
    QTest::addColumn<QByteArray>("cache"); // empty for no file
    QTest::addColumn<bool>("holdLock");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("no cache file") << QByteArray() << false << false << "";
    QTest::newRow("body of 2 units") << Record("ab") << false << false << "";
    QTest::newRow("one astral character is 2 units") << Record("😀") << false << false << "";
    QTest::newRow("body of 3 units") << Record("abc") << false << true << "abc";
    QTest::newRow("markup shown as text") << Record("<b>新</b>版本") << false << true << "新版本";
    QTest::newRow("no [/BODY]: body runs to the end")
        << FileBytes("[TIME]1[/TIME][BODY]<i>to the end</i>") << false << true << "to the end";
    QTest::newRow("N = 0") << FileBytes("") << false << false << "";
    QTest::newRow("damaged count") << QByteArray("\x40\x00\x00\x00\x41\x00", 6) << false << false << "";
    QTest::newRow("held by the worker") << Record("abcdef") << true << false << "";
}

void TestBannerWindow::shown_only_for_a_cached_body_of_three_units()
{
    QFETCH(QByteArray, cache);
    QFETCH(bool, holdLock);
    QFETCH(bool, shown);
    QFETCH(QString, text);

    if (!cache.isEmpty())
        WriteCacheFile(cache);
    QLockFile worker(BannerCacheLockPath(BannerCachePath()));
    if (holdLock)
        QVERIFY(worker.tryLock(0));

    BannerHost host;
    QCOMPARE(!host.banner.isHidden(), shown);
    QCOMPARE(host.Picture()->isHidden(), shown);
    QCOMPARE(host.banner.View()->toPlainText().trimmed(), text);
}

void TestBannerWindow::strip_is_dark_green_at_the_top_left_with_the_template_size()
{
    WriteCacheFile(Record(QStringLiteral("<p>一个横幅 banner text</p>")));
    BannerHost host;
    QVERIFY(!host.banner.isHidden());
    QCOMPARE(host.banner.geometry(), QRect(QPoint(0, 0), host.banner.MapDialogSize(QSize(380, 31))));
    QCOMPARE(host.banner.View()->geometry(), host.banner.rect());

    const QImage image = host.banner.grab().toImage();
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0x13, 0x6E, 0x35));
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY2(white > 20, "the text is drawn in white");
}

void TestBannerWindow::nothing_in_the_body_loads_data()
{
    QTest::addColumn<QString>("body");

    const QString file = m_files.filePath(QStringLiteral("red.png"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(RedPng());
    }
    const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(RedPng().toBase64());

    QTest::newRow("image by file path") << QStringLiteral("x<img src=\"%1\">").arg(file);
    QTest::newRow("image by file address")
        << QStringLiteral("x<img src=\"%1\">").arg(QUrl::fromLocalFile(file).toString());
    QTest::newRow("image inline as data") << QStringLiteral("x<img src=\"%1\">").arg(data);
    QTest::newRow("background image by file")
        << QStringLiteral("<table background=\"%1\" width=200 height=20><tr><td>x</td></tr></table>").arg(file);
    QTest::newRow("css background image")
        << QStringLiteral("<p style=\"background-image:url('%1')\">xxxxxxxxxxxxxxxx</p>").arg(file);
    QTest::newRow("image from the network") << QStringLiteral("x<img src=\"http://127.0.0.1:9/red.png\">");
}

void TestBannerWindow::nothing_in_the_body_loads()
{
    QFETCH(QString, body);
    WriteCacheFile(Record(body));
    BannerHost host;
    QVERIFY(!host.banner.isHidden());
    QCOMPARE(RedPixels(host.banner.grab().toImage()), 0);
}

void TestBannerWindow::strip_only_displays()
{
    WriteCacheFile(Record(QStringLiteral(
        "<script>document.write('scripted')</script>"
        "<a href=\"http://example.org/\">LINKLINKLINKLINKLINK</a><br>line 2<br>line 3<br>line 4<br>line 5")));
    QStringList opened;
    SetWebAddressOpener([&opened](const QString& a) { opened << a; });
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    BannerHost host;
    CBannerView* view = host.banner.View();
    QVERIFY(!host.banner.isHidden());
    QVERIFY(!view->toPlainText().contains(QStringLiteral("scripted")));
    QSignalSpy anchors(view, &QTextBrowser::anchorClicked);
    QWidget* surface = view->viewport();

    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 6));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(10, 6));
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(2, 6));
    QTest::mouseMove(surface, QPoint(100, 6));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 6));
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(10, 6));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 6), surface->mapToGlobal(QPoint(10, 6)));
    QApplication::sendEvent(surface, &menu);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    QWheelEvent wheel(QPointF(10, 6), surface->mapToGlobal(QPointF(10, 6)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);

    SetWebAddressOpener({});
    QCOMPARE(anchors.count(), 0);
    QCOMPARE(opened, QStringList());
    QCOMPARE(view->source(), QUrl());
    QVERIFY(!view->textCursor().hasSelection());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(view->focusPolicy(), Qt::NoFocus);
    QVERIFY(!host.banner.isHidden());
}

VESCAT_TEST_MAIN(TestBannerWindow)
#include "test_banner_window.moc"
