// The equipment list window: a list of N chambers opened from its CSV file to the first paint of
// the table (read and classified off the window's thread), and one edit of a pressure with its
// vessel's reclassification and the repaint of the table.

#include "BenchSupport.h"

#include <QEventLoop>
#include <QTableView>
#include <QTemporaryDir>

#include "list/Csv.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "list/ListWindow.h"

namespace {

std::string ListCsv(std::size_t chambers)
{
    static const char16_t* const media[] = {u"氢", u"甲烷", u"氨", u"水", u"丙烯", u"苯"};
    ListTable t;
    t.rows.push_back(
        {u"位号", u"设备名称", u"腔", u"介质", u"设计压力 MPa", u"容积 m3", u"内径 mm"});
    for (std::size_t i = 0; i < chambers; ++i) {
        const bool exchanger = i % 3 != 0;
        const std::size_t vessel = exchanger ? i / 2 : i;
        t.rows.push_back({Utf8ToU16((exchanger ? "E-" : "V-") + std::to_string(vessel)), u"设备",
                          exchanger ? (i % 2 ? u"管程" : u"壳程") : u"", media[i % 6],
                          Utf8ToU16(std::to_string(0.2 + double(i % 50) / 10.0)),
                          Utf8ToU16(std::to_string(0.5 + double(i % 17))), u"800"});
    }
    return WriteCsv(t);
}

void ListWindowOpenToFirstPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    WriteListFile(path.toStdU16String(), ListCsv(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        CListWindow window;
        window.resize(1200, 700);
        window.show();
        QEventLoop loop;
        QObject::connect(&window, &CListWindow::ListRead, &loop, &QEventLoop::quit);
        window.OpenFile(path);
        loop.exec();
        window.View()->viewport()->repaint();
        benchmark::DoNotOptimize(window.Model()->rowCount());
    }
}

// One pressure of an exchanger's shell side (row 4, 丙烯, 4.5 m³) typed again and again between
// two values, with the repaint of what changed.
void EditAndRepaint(benchmark::State& state, const QString& one, const QString& other)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    WriteListFile(path.toStdU16String(), ListCsv(10000));
    CListWindow window;
    window.resize(1200, 700);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &CListWindow::ListRead, &loop, &QEventLoop::quit);
    window.OpenFile(path);
    loop.exec();
    QCoreApplication::processEvents();
    CListModel* model = window.Model();
    bool flip = false;
    for (auto _ : state) {
        model->setData(model->index(4, 4), flip ? one : other, Qt::EditRole);
        flip = !flip;
        QCoreApplication::processEvents();
    }
}

// 1.6 and 2.5 MPa give the same results: the pressure cell alone changes.
void ListWindowEditAndRepaint(benchmark::State& state)
{
    EditAndRepaint(state, QStringLiteral("1.6"), QStringLiteral("2.5"));
}

// 0.05 MPa (outside the scope) and 12 MPa (Ⅲ, high pressure): the row's results and the
// vessel's whole category on both of its rows change.
void ListWindowEditChangingResults(benchmark::State& state)
{
    EditAndRepaint(state, QStringLiteral("0.05"), QStringLiteral("12"));
}

// The repaint of the whole visible table, for reference.
void ListWindowRepaintOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    WriteListFile(path.toStdU16String(), ListCsv(10000));
    CListWindow window;
    window.resize(1200, 700);
    window.show();
    QEventLoop loop;
    QObject::connect(&window, &CListWindow::ListRead, &loop, &QEventLoop::quit);
    window.OpenFile(path);
    loop.exec();
    for (auto _ : state)
        window.View()->viewport()->repaint();
}

void ListReclassifyOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    WriteListFile(path.toStdU16String(), ListCsv(10000));
    CListWindow window;
    QEventLoop loop;
    QObject::connect(&window, &CListWindow::ListRead, &loop, &QEventLoop::quit);
    window.OpenFile(path);
    loop.exec();
    CListModel* model = window.Model();
    bool flip = false;
    for (auto _ : state) {
        model->setData(model->index(4, 4), flip ? QStringLiteral("1.6") : QStringLiteral("2.5"),
                       Qt::EditRole);
        flip = !flip;
    }
}

} // namespace

BENCHMARK(ListWindowRepaintOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListReclassifyOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListWindowOpenToFirstPaint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ListWindowEditAndRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListWindowEditChangingResults)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
    return RunBenchmarks(argc, argv);
}
