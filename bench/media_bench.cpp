// One keystroke in the medium panel's keyword box: the search over all four lists and the
// refill of the list, through the real panel widget, for the keywords with the most matches;
// the _and_paint runs also render the list as it then looks.

#include "BenchSupport.h"

#include <QApplication>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include "media/Jiezhi.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"

namespace {

CJiezhi* g_panel = nullptr;

// Alternates the keyword with a copy that has a trailing blank: both give the same keyword, so
// every change runs the whole search and refill for it.
void Keystroke(benchmark::State& state, const char16_t* keyword, bool paint)
{
    auto* edit = g_panel->Item<CEdit>(MediumPanel::Keyword);
    const QString plain = QString::fromUtf16(keyword);
    const QString blank = plain + QLatin1Char(' ');
    bool flip = false;
    for (auto _ : state) {
        edit->setText(flip ? blank : plain);
        flip = !flip;
        if (paint)
            benchmark::DoNotOptimize(g_panel->m_pList->grab());
    }
    state.counters["rows"] = g_panel->m_pList->model()->rowCount();
}

void SearchOnly(benchmark::State& state, const char16_t* keyword)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchMedia(keyword));
}

// Reference: refilling a plain three-column item model on a table view with the same number of
// rows, the toolkit's usual way of showing such a list.
void ReferenceItemRefill(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QStandardItemModel model;
    QTableView view;
    view.setModel(&model);
    for (auto _ : state) {
        model.clear();
        model.setColumnCount(3);
        for (int r = 0; r < rows; ++r)
            model.appendRow({new QStandardItem(QString::number(r + 1)),
                             new QStandardItem(QStringLiteral("二甲基苯胺")),
                             new QStandardItem(QStringLiteral("中度"))});
    }
}

} // namespace

BENCHMARK(ReferenceItemRefill)->Arg(113)->Arg(63)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchOnly, yi, u"乙")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchOnly, ben, u"苯")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, yi, u"乙", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, ben, u"苯", false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, yi_and_paint, u"乙", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Keystroke, ben_and_paint, u"苯", true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);

    CJiezhi panel;
    panel.Create(nullptr);
    panel.show();
    g_panel = &panel;

    return RunBenchmarks(argc, argv);
}
