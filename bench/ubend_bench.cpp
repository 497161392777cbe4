// The U-bend page at its row limit: a generation of 10,000 rows into the grid with both
// subtotals, a recomputation of the subtotals over those rows, and a clear back to ten rows, all
// through the page as the buttons run them, offscreen.

#include "BenchSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include "platform/GridCtrl.h"
#include "volumes/Tab4.h"

namespace {

struct Page
{
    CTab4 tab;

    Page()
    {
        tab.Create(nullptr);
        tab.m_strTubeOuterDiameter = QStringLiteral("25");
        tab.m_strTubeWallThickness = QStringLiteral("2");
        tab.SetDlgItemText(UBendPage::MinRadius, QStringLiteral("50"));
        tab.SetDlgItemText(UBendPage::RowPitch, QStringLiteral("30"));
        tab.SetDlgItemText(UBendPage::CountRange, QStringLiteral("1-10000"));
        tab.SetDlgItemText(UBendPage::CountDifference, QStringLiteral("1"));
        tab.show();
        QCoreApplication::processEvents();
    }

    void click(UBendPage id) { tab.Item<QPushButton>(id)->click(); }
};

void BM_Generate10000Rows(benchmark::State& state)
{
    Page p;
    for (auto _ : state) {
        p.click(UBendPage::Generate);
        // Includes the repaint the generation asks for.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(p.tab.Grid()->GetRowCount());
    }
    if (p.tab.Grid()->GetRowCount() != 10001
        || p.tab.GetDlgItemText(UBendPage::VolumeSubtotal).isEmpty())
        state.SkipWithError("the generation did not fill the grid");
}
BENCHMARK(BM_Generate10000Rows)->Unit(benchmark::kMillisecond);

void BM_Subtotals10000Rows(benchmark::State& state)
{
    Page p;
    p.click(UBendPage::Generate);
    for (auto _ : state) {
        p.tab.UpdateSubtotals();
        benchmark::DoNotOptimize(p.tab.GetDlgItemText(UBendPage::VolumeSubtotal));
    }
}
BENCHMARK(BM_Subtotals10000Rows)->Unit(benchmark::kMillisecond);

void BM_GenerateThenClear(benchmark::State& state)
{
    Page p;
    for (auto _ : state) {
        p.click(UBendPage::Generate);
        p.click(UBendPage::Clear);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GenerateThenClear)->Unit(benchmark::kMillisecond);

// Reference: the same 10,000 rows of two texts put into a plain QTableWidget, item by item.
void BM_ReferenceTableWidget10000Rows(benchmark::State& state)
{
    QTableWidget table(1, 2);
    table.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        table.setRowCount(1);
        table.setRowCount(10001);
        double radius = 50;
        for (int r = 1; r <= 10000; ++r, radius += 30) {
            table.setItem(r, 0, new QTableWidgetItem(QString::number(radius, 'f', 1)));
            table.setItem(r, 1, new QTableWidgetItem(QString::number(r)));
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReferenceTableWidget10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
    return RunBenchmarks(argc, argv);
}
