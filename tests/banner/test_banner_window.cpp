/*
 * Drives the banner strip through its start-up and checks what the user would see. Most tests put
 * bytes at the cache path, and some also put an entry at the lock or layout mark path, then build
 * a BannerHost and compare the strip's visibility with the picture's; the document check instead
 * calls the view's static test directly. Those three paths are state shared on disk, so
 * initTestCase must move them to a test location first and cleanup must empty them after each test
 * row. Since the mark survives a host, building several hosts in a row within one test stands for
 * several program starts.
 */
#include <QRegularExpression>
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
#include "banner/BannerMarkup.h"
#include "banner/BannerView.h"
#include "files/FileHazards.h"
#include "platform/WebAddress.h"

namespace {

// A failed QVERIFY here returns from this helper and not from the calling test, though the test is
// still recorded as failed. WriteOnly truncates, so a second call replaces the earlier cache. The
// QFile closes on return, which puts the bytes on disk before a host reads them.
void WriteCacheFile(const QByteArray& bytes)
{
    QDir().mkpath(BannerCacheFolder());
    QFile f(BannerCachePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The length is passed explicitly so that zero bytes in the encoded text are kept; a QByteArray
// built from the pointer alone would stop at the first one.
QByteArray FileBytes(const QString& text)
{
    const std::string b = EncodeCacheText(text.toStdU16String());
    return QByteArray(b.data(), qsizetype(b.size()));
}

// Gives a well-formed record around the body: "abc" becomes
// [TIME]1700000000[/TIME][BODY]abc[/BODY] before encoding. Tests of a missing end tag or of empty
// text call FileBytes themselves.
QByteArray Record(const QString& body)
{
    return FileBytes(QStringLiteral("[TIME]1700000000[/TIME][BODY]%1[/BODY]").arg(body));
}

// Counts with thresholds and not by equality, so red that was blended or scaled while painting
// still counts. The bool adds 1 or 0 for each pixel.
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

// The image is 40 x 20, so one copy drawn at its own size would give RedPixels 800 pixels to find.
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
struct BannerHost
{
    // Declared before banner and so destroyed after it: the window that the banner was created on
    // must outlive it.
    CDialog main{kTemplateOf<MainForm>};
    CBanner banner;

    // The order of the steps matters. The signal is connected before Create so that no early
    // emission is missed, and the banner is hidden before main is shown so that it does not appear
    // along with its window.
    BannerHost()
    {
        main.Create(nullptr);
        QObject::connect(&banner, &CBanner::shown, &main,
                         [this] { ShowWindow(Picture(), ShowCmd::Hide); });
        banner.Create(&main);
        ShowWindow(&banner, ShowCmd::Hide);
        main.show();
        // No event loop runs in the constructor, so events posted to the banner are delivered here
        // by hand. Tests can then read the visibility as soon as the host exists.
        QCoreApplication::sendPostedEvents(&banner);
    }
    QWidget* Picture() const { return main.GetDlgItem(MainForm::PictureStrip); }
};

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// with cleanup after each run. Because Q_OBJECT stands in a .cpp file, the generated .moc has to
// be included at the end.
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
    void markup_beyond_the_bounds_is_not_laid_out_data();
    void markup_beyond_the_bounds_is_not_laid_out();
    void document_check_counts_what_the_reader_built_data();
    void document_check_counts_what_the_reader_built();
    void a_body_whose_layout_died_is_not_laid_out_again_data();
    void a_body_whose_layout_died_is_not_laid_out_again();
    void strip_reads_only_regular_files_of_ours_data();
    void strip_reads_only_regular_files_of_ours();
    void a_refused_body_is_tried_again_after_some_starts();
    void what_stands_in_the_marks_place_is_replaced_data();
    void what_stands_in_the_marks_place_is_replaced();
    void a_mark_that_cannot_be_written_is_logged_and_the_body_shown();

private:
    // Stands in for HOME during the run and is deleted with the test object.
    QTemporaryDir m_home;
    // Holds files outside the cache folder, such as the image and the link targets. cleanup does
    // not empty it, so a test that needs a path to be absent must remove it itself.
    QTemporaryDir m_files;
};

void TestBannerWindow::initTestCase()
{
    // The cache goes to Qt's test location, under a home of our own where HOME moves it.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // Pins the path before any test writes to it or deletes from it. A failure in initTestCase
    // makes Qt Test skip the test functions, so none of them would touch a wrong folder.
    QCOMPARE(BannerCachePath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/Orvane/Vescat_BANNER.DAT"));
    if (kHomeMovesDataLocations)
        QVERIFY(BannerCachePath().startsWith(m_home.path()));
    else
        QFile::remove(BannerCachePath()); // the test location is shared between runs there
}

// Uses RemoveEntry because what a test leaves at these paths may be a folder, a link, a pipe or a
// device and not just a plain file.
void TestBannerWindow::cleanup()
{
    for (const QString& path : {BannerCachePath(), BannerCacheLockPath(BannerCachePath()),
                                BannerLayoutMarkPath(BannerCachePath())})
        RemoveEntry(path);
}

void TestBannerWindow::shown_only_for_a_cached_body_of_three_units_data()
{
    QTest::addColumn<QByteArray>("cache"); // empty for no file
    QTest::addColumn<bool>("holdLock");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("no cache file") << QByteArray() << false << false << "";
    QTest::newRow("body of 2 units") << Record("ab") << false << false << "";
    // The character lies outside the 16-bit range, so UTF-16 stores it as a surrogate pair: one
    // visible character, two units, one short of the three needed.
    QTest::newRow("one astral character is 2 units") << Record("😀") << false << false << "";
    QTest::newRow("body of 3 units") << Record("abc") << false << true << "abc";
    QTest::newRow("markup shown as text") << Record("<b>新</b>版本") << false << true << "新版本";
    QTest::newRow("no [/BODY]: body runs to the end")
        << FileBytes("[TIME]1[/TIME][BODY]<i>to the end</i>") << false << true << "to the end";
    QTest::newRow("N = 0") << FileBytes("") << false << false << "";
    // The literal contains zero bytes, so its length of 6 is given; without it the array would end
    // after the first byte.
    QTest::newRow("damaged count")
        << QByteArray("\x40\x00\x00\x00\x41\x00", 6) << false << false << "";
    // The body has six units, enough to be shown, so the held lock is what keeps the strip hidden
    // here.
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
    // Lives until the end of the test, so the lock is still held while the host starts.
    // Constructing a QLockFile does not take the lock; tryLock(0) does, without waiting.
    QLockFile worker(BannerCacheLockPath(BannerCachePath()));
    if (holdLock)
        QVERIFY(worker.tryLock(0));

    BannerHost host;
    // isHidden reports the widget's own state and does not depend on its parent being visible. The
    // picture must be in the opposite state: either the strip or the picture is on view.
    QCOMPARE(!host.banner.isHidden(), shown);
    QCOMPARE(host.Picture()->isHidden(), shown);
    QCOMPARE(host.banner.View()->toPlainText().trimmed(), text);
}

void TestBannerWindow::strip_is_dark_green_at_the_top_left_with_the_template_size()
{
    WriteCacheFile(Record(QStringLiteral("<p>一个横幅 banner text</p>")));
    BannerHost host;
    QVERIFY(!host.banner.isHidden());
    // The expected size goes through the banner's own MapDialogSize, so it follows that conversion
    // and not a pixel count fixed in the test.
    QCOMPARE(host.banner.geometry(),
             QRect(QPoint(0, 0), host.banner.MapDialogSize(QSize(380, 31))));
    QCOMPARE(host.banner.View()->geometry(), host.banner.rect());

    const QImage image = host.banner.grab().toImage();
    // The bottom right corner lies far from the short text, which starts at the top left, so this
    // pixel shows plain background. The position comes from the image's own size, which can differ
    // from the widget's on a scaled display.
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0x13, 0x6E, 0x35));
    int white = 0;
    // Searches the left half, where the text begins, for pure white. Blended glyph edges do not
    // count, so the limit of 20 asks for solid strokes and not a few stray pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    QVERIFY2(white > 20, "the text is drawn in white");
}

// The picture file exists before the rows refer to it, so a result without red in the file rows
// cannot come from a missing file. The inner scope closes the file and so flushes it.
void TestBannerWindow::nothing_in_the_body_loads_data()
{
    QTest::addColumn<QString>("body");

    const QString file = m_files.filePath(QStringLiteral("red.png"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(RedPng());
    }
    // An inline image needs neither disk nor network, so this row shows whether the view decodes
    // data carried in the body itself.
    const QString data =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(RedPng().toBase64());

    QTest::newRow("image by file path") << QStringLiteral("x<img src=\"%1\">").arg(file);
    QTest::newRow("image by file address")
        << QStringLiteral("x<img src=\"%1\">").arg(QUrl::fromLocalFile(file).toString());
    QTest::newRow("image inline as data") << QStringLiteral("x<img src=\"%1\">").arg(data);
    QTest::newRow("background image by file")
        << QStringLiteral(
               "<table background=\"%1\" width=200 height=20><tr><td>x</td></tr></table>")
               .arg(file);
    QTest::newRow("css background image")
        << QStringLiteral("<p style=\"background-image:url('%1')\">xxxxxxxxxxxxxxxx</p>").arg(file);
    QTest::newRow("image from the network")
        << QStringLiteral("x<img src=\"http://127.0.0.1:9/red.png\">");
}

void TestBannerWindow::nothing_in_the_body_loads()
{
    QFETCH(QString, body);
    WriteCacheFile(Record(body));
    BannerHost host;
    // Checked before the pixels are counted, since a strip that was not shown could have no red
    // for the wrong reason.
    QVERIFY(!host.banner.isHidden());
    QCOMPARE(RedPixels(host.banner.grab().toImage()), 0);
}

// The body offers something for each kind of input: a script, a link at the top left to click, and
// enough lines to give the wheel and the Down key somewhere to scroll. The input is sent first and
// its effects are checked together afterwards.
void TestBannerWindow::strip_only_displays()
{
    WriteCacheFile(
        Record(QStringLiteral("<script>document.write('scripted')</script>"
                              "<a href=\"http://example.org/\">LINKLINKLINKLINKLINK</a><br>line "
                              "2<br>line 3<br>line 4<br>line 5")));
    QStringList opened;
    // Replaces the opener with one that records, so a followed link would show up in the list and
    // not start a browser.
    SetWebAddressOpener([&opened](const QString& a) { opened << a; });
    // A known text to compare with later: had Ctrl+C copied anything, it would be gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    BannerHost host;
    CBannerView* view = host.banner.View();
    QVERIFY(!host.banner.isHidden());
    QVERIFY(!view->toPlainText().contains(QStringLiteral("scripted")));
    QSignalSpy anchors(view, &QTextBrowser::anchorClicked);
    // Mouse and wheel events go to the viewport, which is where a QAbstractScrollArea receives
    // them; the key events below go to the view itself.
    QWidget* surface = view->viewport();

    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 6));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(10, 6));
    // Press, move and release form a drag from x = 2 to x = 100 across the link text, which would
    // leave a selection in a view that allowed one.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(2, 6));
    QTest::mouseMove(surface, QPoint(100, 6));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 6));
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(10, 6));
    // The menu request is sent explicitly, so the check for an open popup does not depend on the
    // platform turning a right click into one.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 6),
                           surface->mapToGlobal(QPoint(10, 6)));
    QApplication::sendEvent(surface, &menu);
    // Select all comes before copy, so that the copy would have something to take if selection
    // were possible.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Down);
    // An angle of -120 is one notch of a usual wheel, turned downwards; the scroll bar must still
    // read 0 afterwards.
    QWheelEvent wheel(QPointF(10, 6), surface->mapToGlobal(QPointF(10, 6)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);

    // The opener refers to the local list by reference, so it must not be left installed beyond
    // this function.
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

void TestBannerWindow::markup_beyond_the_bounds_is_not_laid_out_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("shown");

    auto repeat = [](const QString& s, int n) { return s.repeated(n); };
    // Left unclosed on purpose: each copy opens its table inside the cell of the one before, so n
    // copies nest n deep.
    const QString cell = QStringLiteral("<table><tr><td>");
    const int tables = kBannerMarkupBounds.tables;
    // The page itself wraps the body in <html> and <body>.
    const int levels = kBannerMarkupBounds.depth - 2;

    // 45 KB, within the reply's cap: Qt's layout of it overflows the stack.
    QTest::newRow("3,000 nested tables: the picture stays") << repeat(cell, 3000) + "x" << false;
    // The rows come in pairs at the bound and one past it, with expected values computed from
    // kBannerMarkupBounds, so they follow a change of the limits.
    QTest::newRow("tables nested to the bound: shown") << repeat(cell, tables) + "deep" << true;
    QTest::newRow("one table deeper: the picture stays")
        << repeat(cell, tables + 1) + "deep" << false;
    QTest::newRow("elements nested to the bound: shown") << repeat("<b>", levels) + "deep" << true;
    QTest::newRow("one element deeper: the picture stays")
        << repeat("<b>", levels + 1) + "deep" << false;
    // Repeats closed elements three times as often as the nesting limits allow. The totals exceed
    // the limits but the depth at any point does not, so a check that forgot to count end tags
    // would fail here.
    QTest::newRow("closed elements do not add up: shown")
        << repeat("<b>x</b>", 3 * levels) + repeat("<table><tr><td>x</td></tr></table>", 3 * tables)
        << true;
    // Nests a single table, well inside the depth limits, so the refusal has to come from the
    // column span.
    QTest::newRow("a cell 2,000 columns wide: the picture stays")
        << "<table><tr><td colspan=2000>wide</td></tr></table>" << false;
}

void TestBannerWindow::markup_beyond_the_bounds_is_not_laid_out()
{
    QFETCH(QString, body);
    QFETCH(bool, shown);
    WriteCacheFile(Record(body));
    BannerHost host;
    QCOMPARE(!host.banner.isHidden(), shown);
    QCOMPARE(host.Picture()->isHidden(), shown);
    // Holds for both outcomes: a refused body leaves no mark behind, and a body that was laid out
    // has none left either. A leftover mark would count against the body at the next start.
    QCOMPARE(QFileInfo::exists(BannerLayoutMarkPath(BannerCachePath())), false);
}

void TestBannerWindow::document_check_counts_what_the_reader_built_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("within");

    const int tables = kBannerMarkupBounds.tables;
    // Builds rows x columns single cells. 32 x 32 gives 1,024 and passes, while 33 x 32 gives
    // 1,056 and is refused, so the limit lies between the two.
    const auto grid = [](int rows, int columns) {
        return "<table>"
               + ("<tr>" + QStringLiteral("<td>x</td>").repeated(columns) + "</tr>").repeated(rows)
               + "</table>";
    };
    // With this style Qt's reader builds a plain text frame in place of a text table, so counting
    // table objects alone would miss the nesting.
    const QString frame = QStringLiteral("<table style=\"-qt-table-type: frame\"><tr><td>");
    QTest::newRow("tables nested to the bound")
        << QStringLiteral("<table><tr><td>").repeated(tables) << true;
    QTest::newRow("one deeper") << QStringLiteral("<table><tr><td>").repeated(tables + 1) << false;
    QTest::newRow("tables styled as plain frames count as well")
        << frame.repeated(tables + 1) << false;
    QTest::newRow("32 x 32 cells") << grid(32, 32) << true;
    QTest::newRow("a row more") << grid(33, 32) << false;
    // Just 11 cells are written, but the span gives the table 200 columns in each of its 11 rows,
    // which makes a grid of 2,200 places. The size of the grid is what counts, not the number of
    // td tags.
    QTest::newRow("one cell spanning many columns, in many rows")
        << "<table><tr><td colspan=200>x</td></tr>"
               + QStringLiteral("<tr><td>x</td></tr>").repeated(10) + "</table>"
        << false;
}

// Needs no cache, lock or window: the check takes the HTML and answers whether the document built
// from it may be laid out.
void TestBannerWindow::document_check_counts_what_the_reader_built()
{
    QFETCH(QString, html);
    QFETCH(bool, within);
    QCOMPARE(CBannerView::IsWithinLayoutBounds(html), within);
}

void TestBannerWindow::a_body_whose_layout_died_is_not_laid_out_again_data()
{
    QTest::addColumn<QString>("marked"); // the body the mark names; empty for no mark
    QTest::addColumn<bool>("markIsFolder");
    QTest::addColumn<bool>("shown");

    QTest::newRow("no mark: shown, no mark left") << "" << false << true;
    // This text must stay equal to the body in the test function below, because a mark counts
    // against the body it names.
    QTest::newRow("the last start died laying this body out: the picture stays")
        << "<b>banner</b>" << false << false;
    QTest::newRow("the mark names an older body: shown, mark gone")
        << "<b>older</b>" << false << true;
    // A folder once kept the banner off for good; the mark's name is ours, so it goes.
    QTest::newRow("an empty folder in the mark's place: replaced, shown") << "" << true << true;
}

void TestBannerWindow::a_body_whose_layout_died_is_not_laid_out_again()
{
    QFETCH(QString, marked);
    QFETCH(bool, markIsFolder);
    QFETCH(bool, shown);

    const QString body = QStringLiteral("<b>banner</b>");
    const QString mark = BannerLayoutMarkPath(BannerCachePath());
    WriteCacheFile(Record(body));
    // Writing the mark before the host starts imitates an earlier start that set it and ended
    // before it could clear it.
    if (!marked.isEmpty())
        QVERIFY(MarkBannerLayout(BannerCachePath(), marked.toStdU16String()));
    if (markIsFolder)
        QVERIFY(QDir().mkdir(mark));

    BannerHost host;
    QCOMPARE(!host.banner.isHidden(), shown);
    QCOMPARE(host.Picture()->isHidden(), shown);
    // A mark that stopped a layout stays, so the body stays unshown at every start.
    QCOMPARE(IsBannerLayoutMarked(BannerCachePath(), body.toStdU16String()),
             !shown && !markIsFolder);
    if (shown)
        QCOMPARE(EntryKind(mark), QStringLiteral("nothing"));
}

void TestBannerWindow::strip_reads_only_regular_files_of_ours_data()
{
    // The enum travels through the table as an int and is cast back to Hazard in the test.
    QTest::addColumn<int>("hazard");
    QTest::addColumn<bool>("atLock"); // else in the cache's place
    QTest::addColumn<bool>("shown");

    // Each of these once froze the window in the lock's open or read, or showed what our
    // folder only pointed to.
    QTest::newRow("pipe as lock") << int(Hazard::Fifo) << true << false;
    QTest::newRow("pipe as cache") << int(Hazard::Fifo) << false << false;
    QTest::newRow("lock linked to /dev/zero") << int(Hazard::LinkToDevZero) << true << false;
    QTest::newRow("cache linked to /dev/zero") << int(Hazard::LinkToDevZero) << false << false;
    // The link's target is a valid record with a body that would be shown, so the refusal is due
    // to the link and not to the content.
    QTest::newRow("cache linked to a cache file elsewhere")
        << int(Hazard::LinkToFile) << false << false;
    QTest::newRow("device as lock") << int(Hazard::Device) << true << false;
    QTest::newRow("device as cache") << int(Hazard::Device) << false << false;
    QTest::newRow("another user's cache") << int(Hazard::OtherUsersFile) << false << false;
    QTest::newRow("empty lock left by a killed program: shown")
        << int(Hazard::EmptyFile) << true << true;
}

void TestBannerWindow::strip_reads_only_regular_files_of_ours()
{
    QFETCH(int, hazard);
    QFETCH(bool, atLock);
    QFETCH(bool, shown);

    const QByteArray record = Record(QStringLiteral("<b>banner</b>"));
    const QString elsewhere = m_files.filePath(QStringLiteral("cache elsewhere"));
    {
        QFile f(elsewhere);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(record);
    }
    // With the hazard at the lock, a valid cache is written so that the lock alone decides the
    // result. Otherwise just the folder is made, since the hazard itself takes the cache's place.
    if (atLock)
        WriteCacheFile(record);
    else
        QDir().mkpath(BannerCacheFolder());
    const QString at = atLock ? BannerCacheLockPath(BannerCachePath()) : BannerCachePath();
    // A non-empty answer is the reason why this kind of entry could not be made here; the row is
    // then skipped and not failed.
    if (const QString why = MakeHazard(Hazard(hazard), at, elsewhere, record); !why.isEmpty())
        QSKIP(qPrintable(why));

    BannerHost host;
    QCOMPARE(!host.banner.isHidden(), shown);
    QCOMPARE(host.Picture()->isHidden(), shown);
}

void TestBannerWindow::a_refused_body_is_tried_again_after_some_starts()
{
    const QString body = QStringLiteral("<b>banner</b>");
    WriteCacheFile(Record(body));
    // What dying in the layout leaves.
    QVERIFY(MarkBannerLayout(BannerCachePath(), body.toStdU16String()));
    // Each host is one start and is destroyed before the next. The count of refused starts
    // therefore has to live on disk, in the mark, for the body to get its next try after
    // kLayoutRetryStarts of them.
    for (int start = 1; start <= kLayoutRetryStarts; ++start) {
        // Must come before the host that logs the message. Qt Test fails the test if an announced
        // message does not arrive, so this also checks that each refusal is logged.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("tried again later")));
        BannerHost host;
        QVERIFY2(host.banner.isHidden(), qPrintable(QString::number(start)));
    }
    {
        // Tried again, and it lays out: shown, and the mark is gone.
        BannerHost host;
        QVERIFY(!host.banner.isHidden());
        QCOMPARE(EntryKind(BannerLayoutMarkPath(BannerCachePath())), QStringLiteral("nothing"));
    }
    // Tried again and died again (the mark of the retry left behind): refused for good.
    QVERIFY(
        WriteBannerLayoutMark(BannerCachePath(), {LayoutMarkState::Retrying,
                                                  BannerBodyDigest(body.toStdU16String()), 0, 0})
            .isEmpty());
    // Runs kLayoutRetryStarts + 2 starts, more than the number that earned a retry above, to show
    // that waiting no longer helps.
    for (int start = 0; start <= kLayoutRetryStarts + 1; ++start) {
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("refused until")));
        BannerHost host;
        QVERIFY(host.banner.isHidden());
    }
    // A new body from the server starts afresh.
    WriteCacheFile(Record(QStringLiteral("<b>new</b>")));
    BannerHost host;
    QVERIFY(!host.banner.isHidden());
}

void TestBannerWindow::what_stands_in_the_marks_place_is_replaced_data()
{
    QTest::addColumn<int>("hazard");
    QTest::newRow("fifo") << int(Hazard::Fifo);
    QTest::newRow("link to /dev/zero") << int(Hazard::LinkToDevZero);
    QTest::newRow("link to a file") << int(Hazard::LinkToFile);
    QTest::newRow("dangling link") << int(Hazard::DanglingLink);
    QTest::newRow("device") << int(Hazard::Device);
    QTest::newRow("another user's file") << int(Hazard::OtherUsersFile);
}

void TestBannerWindow::what_stands_in_the_marks_place_is_replaced()
{
    QFETCH(int, hazard);
    const QString body = QStringLiteral("<b>banner</b>");
    WriteCacheFile(Record(body));
    const QString mark = BannerLayoutMarkPath(BannerCachePath());
    const QString target = m_files.filePath(QStringLiteral("mark target"));
    // The target's folder outlives a row, so the file written for the link row would still be
    // there in the dangling link row, which needs it to be absent.
    QFile::remove(target);
    if (Hazard(hazard) == Hazard::LinkToFile) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // Another user's file naming this very body, as a planted mark would.
    const QByteArray planted = QByteArray::fromStdString(
        FormatLayoutMark({LayoutMarkState::Dead, BannerBodyDigest(body.toStdU16String()), 0, 0}));
    if (const QString why = MakeHazard(Hazard(hazard), mark, target, planted); !why.isEmpty())
        QSKIP(qPrintable(why));

    BannerHost host;
    QVERIFY(!host.banner.isHidden());
    QCOMPARE(EntryKind(mark), QStringLiteral("nothing"));
    // The link itself must be replaced and not written through: an existing target keeps its
    // content, and in the other rows no file may appear at the target path.
    if (Hazard(hazard) == Hazard::LinkToFile) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
    } else {
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestBannerWindow::a_mark_that_cannot_be_written_is_logged_and_the_body_shown()
{
    // Declared before the host, so the file system is still in place when the host is destroyed.
    const SmallFileSystem disk(BannerCacheFolder(), 256);
    if (!disk.Why().isEmpty())
        QSKIP(qPrintable(disk.Why()));
    // The cache has to be written before the disk turns read-only; after that the mark can no
    // longer be created, but the cache can still be read.
    WriteCacheFile(Record(QStringLiteral("<b>banner</b>")));
    QVERIFY(disk.MakeReadOnly());
    // The pattern asks for three parts in this order within one message: that no mark can be
    // written, the read-only reason, and that the layout goes ahead unguarded.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QStringLiteral(
                             "no crash-guard mark can be written.*文件系统只读.*unguarded")));
    BannerHost host;
    QVERIFY(!host.banner.isHidden());
    QVERIFY(host.Picture()->isHidden());
}

VESCAT_TEST_MAIN(TestBannerWindow)
#include "test_banner_window.moc"
