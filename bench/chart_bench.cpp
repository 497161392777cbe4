// Full repaints of the classification chart (grid, group 1 regions and labels, both vessel
// points), offscreen, at three client sizes: through the paint routine into an image, and
// through the window's own paint (off-screen image plus the copy to the window).

#include "BenchSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "chart/Chart.h"

namespace {

const ChartData kData{500, 1.6, 2e6, 0.5, MediumGroup::First};

void SizeArgs(benchmark::internal::Benchmark* b)
{
    b->Args({800, 450})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void BM_RenderChart(benchmark::State& state)
{
    CChart chart;
    chart.Create(nullptr);
    chart.SetChartData(kData);
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage image = chart.RenderChart(size);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RenderChart)->Apply(SizeArgs);

void BM_WindowRepaint(benchmark::State& state)
{
    CChart chart;
    chart.Create(nullptr);
    chart.SetChartData(kData);
    chart.resize(int(state.range(0)), int(state.range(1)));
    chart.show();
    QApplication::processEvents();
    for (auto _ : state)
        chart.repaint();
}
BENCHMARK(BM_WindowRepaint)->Apply(SizeArgs);

// Reference: a window of the same size whose paint only fills its client area white.
class BlankWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

void BM_ReferenceBlankRepaint(benchmark::State& state)
{
    BlankWindow w;
    w.setAttribute(Qt::WA_OpaquePaintEvent);
    w.resize(int(state.range(0)), int(state.range(1)));
    w.show();
    QApplication::processEvents();
    for (auto _ : state)
        w.repaint();
}
BENCHMARK(BM_ReferenceBlankRepaint)->Apply(SizeArgs);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
    return RunBenchmarks(argc, argv);
}
