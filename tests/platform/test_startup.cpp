/*
 * Tests AfterFirstPaint, which holds back a piece of work until a widget has painted and a delay
 * has passed. PaintedWidget counts its paints and times the first one, and the work reads both
 * when it runs. The tests check that the work runs once, not too early, and not at all when its
 * window is deleted during the delay.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <chrono>

#include "TestSupport.h"
#include "platform/Startup.h"

using namespace std::chrono_literals;

namespace {

// Notes when it first painted.
class PaintedWidget : public QWidget
{
public:
    int paints = 0;
    // Invalid until the first paint, so it may be read only after one.
    QElapsedTimer sinceFirstPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (paints++ == 0)
            sinceFirstPaint.start();
    }
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void work_after_the_first_paint_runs_once_after_it_data();
    void work_after_the_first_paint_runs_once_after_it();
    void work_after_the_first_paint_is_dropped_with_its_window();
};

void StartupTest::work_after_the_first_paint_runs_once_after_it_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("at the next turn") << 0;
    QTest::newRow("after a delay") << 150;
}

void StartupTest::work_after_the_first_paint_runs_once_after_it()
{
    QFETCH(int, delayMs);
    PaintedWidget w;
    w.resize(120, 40);
    int runs = 0;
    int paintsAtRun = 0;
    qint64 waited = -1;
    AfterFirstPaint(&w, std::chrono::milliseconds(delayMs), [&] {
        ++runs;
        paintsAtRun = w.paints;
        waited = w.sinceFirstPaint.elapsed();
    });
    // Gives work that was queued too early the chance to run and be noticed.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0); // nothing painted yet

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsAtRun >= 1);
    // elapsed() counts whole milliseconds, hence one of slack: for a delay of 150, 149 passes and
    // 148 fails.
    QVERIFY2(waited >= delayMs - 1, qPrintable(QString::number(waited)));

    // Later paints start nothing more.
    w.update();
    QTRY_VERIFY(w.paints > paintsAtRun);
    // Long enough for a second run, had the later paint started one.
    QTest::qWait(delayMs + 50);
    QCOMPARE(runs, 1);
}

void StartupTest::work_after_the_first_paint_is_dropped_with_its_window()
{
    auto* w = new PaintedWidget;
    w->resize(120, 40);
    int runs = 0;
    AfterFirstPaint(w, 100ms, [&runs, w] {
        ++runs;
        w->update();
    });
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The delay has begun by now. The delete must follow within its 100 ms, while the work is
    // still pending; the wait of 200 ms then outlasts it.
    QTRY_VERIFY(w->paints > 0);
    delete w;
    QTest::qWait(200);
    QCOMPARE(runs, 0);
}

VESCAT_TEST_MAIN(StartupTest)
#include "test_startup.moc"
