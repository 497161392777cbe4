// The equipment list window: a list of N chambers opened from its CSV file to the first paint of
// the table (read and classified off the window's thread), and one edit of a pressure with its
// vessel's reclassification and the repaint of the table.
// `list_window_bench --actions N`: every list action on a list of N chambers, each with the
// longest time the window's thread was busy in one go (an event handled, or the call itself) and
// the time until its work was done, beside a plain QSortFilterProxyModel over the same texts.

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>

#include <chrono>
#include <cstdio>
#include <functional>

#include "list/Csv.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "list/ListWindow.h"
#include "list/Xlsx.h"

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
        // Now and then an exchanger's tube side with its 位号 left blank under the shell side,
        // as a cell merged down reads: a row that joins the vessel above.
        const bool blankTag = i % 60 == 5;
        t.rows.push_back({blankTag ? std::u16string()
                                   : Utf8ToU16((exchanger ? "E-" : "V-") + std::to_string(vessel)),
                          u"设备", exchanger ? (i % 2 ? u"管程" : u"壳程") : u"", media[i % 6],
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

namespace {

// The longest an event kept the thread, outermost events only.
class MeteredApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool r = QApplication::notify(receiver, event);
        --m_depth;
        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
        return r;
    }
    double longest = 0.0;

private:
    int m_depth = 0;
};

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The action called, then events handled until `done` holds: the call's own time, the longest
// event between, and the time to the end.
void Measure(
    MeteredApplication& app, const char* what, const std::function<void()>& action,
    const std::function<bool()>& done = [] { return true; })
{
    QCoreApplication::processEvents();
    app.longest = 0.0;
    QElapsedTimer whole;
    whole.start();
    QElapsedTimer call;
    call.start();
    action();
    const double own = Ms(call);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    std::printf("ListWindowAction %-34s busy at most %8.2f ms (call %8.2f, longest event %8.2f)"
                "  done in %9.1f ms\n",
                what, std::max(own, app.longest), own, app.longest, Ms(whole));
    std::fflush(stdout);
}

// The reference: a plain table model of the same texts under Qt's own sorting proxy.
class TextModel : public QAbstractTableModel
{
public:
    explicit TextModel(std::vector<std::vector<QString>> rows) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override
    {
        return m_rows.empty() ? 0 : int(m_rows[0].size());
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[size_t(i.row())][size_t(i.column())])
                                       : QVariant();
    }

private:
    std::vector<std::vector<QString>> m_rows;
};

int RunActions(MeteredApplication& app, std::size_t chambers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    WriteListFile(path.toStdU16String(), ListCsv(chambers));
    std::printf("ListWindowAction list of %zu rows\n", chambers);
    auto* window = new CListWindow;
    window->resize(1200, 700);
    window->show();
    CListModel* model = window->Model();
    auto* filter = static_cast<CListFilter*>(window->View()->model());
    bool read = false;
    QObject::connect(window, &CListWindow::ListRead, [&] { read = true; });
    Measure(
        app, "open (read, classify, first paint)", [&] { window->OpenFile(path); },
        [&] { return read; });
    {
        QElapsedTimer t;
        t.start();
        window->View()->viewport()->repaint();
        std::printf("ListWindowAction %-34s %8.2f ms\n", "a paint of the table", Ms(t));
    }
    // Done once the list may change again (after an edition or media change, classified in the
    // background) and its order is found.
    const auto notBusy = [&] { return !model->IsBusy() && !filter->IsSorting(); };
    const auto sorted = [&] { return !filter->IsSorting(); };
    Measure(app, "filter 显示 Ⅱ", [&] { window->SetFilter(QStringLiteral("Ⅱ")); });
    Measure(app, "filter 全部", [&] { window->SetFilter(QStringLiteral("全部")); });
    Measure(
        app, "sort by 设计压力 (numbers)",
        [&] { window->View()->sortByColumn(4, Qt::AscendingOrder); }, sorted);
    Measure(
        app, "sort by 位号 (text)", [&] { window->View()->sortByColumn(0, Qt::DescendingOrder); },
        sorted);
    Measure(app, "filter 显示 Ⅲ, sorted", [&] { window->SetFilter(QStringLiteral("Ⅲ")); });
    Measure(app, "filter 全部, sorted", [&] { window->SetFilter(QStringLiteral("全部")); });
    Measure(
        app, "添加行 one row", [&] { model->AddRows(100, 1); }, notBusy);
    std::vector<int> scattered;
    for (int k = 0; k < 100; ++k)
        scattered.push_back(int(std::size_t(k) * chambers / 100 + 7));
    Measure(
        app, "删除行 100 scattered rows", [&] { model->DeleteRows(scattered); }, notBusy);
    QUndoStack* undo = window->findChild<QUndoStack*>();
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    // Row 65 is a tube side of blank 位号 under its shell side (64): rows put in or taken out
    // beside it move it into or out of the vessel above.
    Measure(
        app, "添加行 below a blank-位号 row", [&] { model->AddRows(66, 1); }, notBusy);
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    Measure(
        app, "添加行 above a blank-位号 row", [&] { model->AddRows(65, 1); }, notBusy);
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    Measure(
        app, "删除行 a blank-位号 row", [&] { model->DeleteRows({65}); }, notBusy);
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    Measure(
        app, "重做 of that", [&] { undo->redo(); }, notBusy);
    Measure(
        app, "撤销 again", [&] { undo->undo(); }, notBusy);
    std::vector<int> aboveBlank;
    for (int k = 0; k < 100; ++k) {
        const int row = int(std::size_t(k) * chambers / 6000 * 60 + 64);
        aboveBlank.push_back(row < 100 ? row : row + 1); // the row added at 100 moved them down
    }
    Measure(
        app, "删除行 100 rows above blank-位号 rows", [&] { model->DeleteRows(aboveBlank); },
        notBusy);
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    std::vector<int> thousands;
    for (std::size_t k = 0; k < 10000; ++k)
        thousands.push_back(int(k * chambers / 10000 + 3));
    Measure(
        app, "删除行 10,000 scattered rows", [&] { model->DeleteRows(thousands); }, notBusy);
    Measure(
        app, "撤销 of that", [&] { undo->undo(); }, notBusy);
    Measure(
        app, "删除行 one row", [&] { model->DeleteRows({50}); }, notBusy);
    Measure(app, "an edit of a pressure",
            [&] { model->setData(model->index(4, 4), QStringLiteral("12"), Qt::EditRole); });
    Measure(
        app, "edition switched", [&] { window->SetRegulation(Regulation::R0004_2009); }, notBusy);
    Measure(
        app, "own media changed (1 medium)",
        [&] {
            model->SetOwnMedia({{u"溶剂X", {}, OwnToxicity::High, false, {}}});
        },
        notBusy);
    std::vector<OwnMedium> many;
    for (int k = 0; k < 10000; ++k)
        many.push_back(
            {u"自有介质" + Utf8ToU16(std::to_string(k)), {}, OwnToxicity::Mild, false, {}});
    Measure(
        app, "own media changed (10,000 media)", [&] { model->SetOwnMedia(many); }, notBusy);
    bool written = false;
    QObject::connect(window, &CListWindow::WriteDone, [&] { written = true; });
    const auto write = [&](const char* what, const std::function<void()>& start) {
        written = false;
        Measure(app, what, start, [&] { return written; });
    };
    write("保存 as CSV",
          [&] { window->SaveTo(dir.filePath(QStringLiteral("out.csv")), ListFormat::Csv); });
    if (XlsxAvailable())
        write("另存为 XLSX",
              [&] { window->SaveTo(dir.filePath(QStringLiteral("out.xlsx")), ListFormat::Xlsx); });
    window->SetFilter(QStringLiteral("Ⅲ"));
    QCoreApplication::processEvents();
    std::printf("ListWindowAction register of the %d rows of 显示 Ⅲ\n", filter->rowCount());
    write("register PDF", [&] { window->ExportPdfTo(dir.filePath(QStringLiteral("out.pdf"))); });
    Measure(app, "close (the window destroyed)", [&] { delete window; });

    // Qt's own proxy over the same texts, for reference.
    std::vector<std::vector<QString>> rows;
    {
        const CsvRead csv = ReadCsv(ListCsv(chambers));
        for (std::size_t r = 1; r < csv.table.rows.size(); ++r) {
            std::vector<QString> row;
            for (const auto& cell : csv.table.rows[r])
                row.push_back(QString::fromStdU16String(cell));
            rows.push_back(std::move(row));
        }
    }
    TextModel texts(std::move(rows));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&texts);
    QTableView view;
    view.setModel(&proxy);
    view.resize(1200, 700);
    view.show();
    QCoreApplication::processEvents();
    Measure(app, "reference: proxy sort by column 4", [&] { proxy.sort(4); });
    Measure(app, "reference: proxy filter 甲烷", [&] {
        proxy.setFilterKeyColumn(3);
        proxy.setFilterFixedString(QStringLiteral("甲烷"));
    });
    Measure(app, "reference: proxy filter cleared", [&] { proxy.setFilterFixedString({}); });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    MeteredApplication app(argc, argv);
    SetUpApplication(app);
    if (argc == 3 && std::string_view(argv[1]) == "--actions")
        return RunActions(app, std::stoul(argv[2]));
    return RunBenchmarks(argc, argv);
}
