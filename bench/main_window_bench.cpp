// Interaction figures of the main window through its real widgets, offscreen: a keystroke in a
// pressure field until the category line holds the new text, and Calculate with every page filled.

#include "BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "app/VescatDlg.h"

namespace {

CVescatDlg* g_dlg = nullptr;

void FillPages(CVescatDlg& dlg)
{
    struct Field { int page; int id; const char* text; };
    const Field fields[] = {
        {0, 1008, "1000"}, {0, 1010, "2000"}, {0, 1014, "800"}, {0, 1015, "1500"}, {0, 1020, "500"},
        {1, 1051, "600"}, {1, 1052, "400"}, {1, 1011, "600"}, {1, 1014, "400"},
        {2, 1044, "25"}, {2, 1045, "2"}, {2, 1046, "6000"}, {2, 1011, "100"}, {2, 1014, "6000"}, {2, 1048, "100"},
        {3, 1004, "50"}, {3, 1005, "30"}, {3, 1006, "1-20"}, {3, 1007, "1"},
    };
    for (const Field& f : fields)
        dlg.Page(f.page)->SetDlgItemText(f.id, QString::fromLatin1(f.text));
    auto* tabs = dlg.Item<QTabWidget>(1039);
    tabs->setCurrentIndex(3);
    if (auto* generate = dlg.Page(3)->Item<QAbstractButton>(1003))
        generate->click();
    tabs->setCurrentIndex(0);
}

// Alternates the shell pressure between two values of different categories.
void TypePressures(benchmark::State& state, CVescatDlg& dlg)
{
    auto* pressure = dlg.Item<QLineEdit>(1004);
    const QString texts[2] = {QStringLiteral("1.6"), QStringLiteral("16")};
    int i = 0;
    for (auto _ : state) {
        pressure->setText(texts[i ^= 1]);
        benchmark::DoNotOptimize(dlg.GetDlgItemText(1006));
    }
}

void BM_PressureKeystroke(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    dlg.Item<QRadioButton>(1001)->click();
    dlg.SetDlgItemText(1005, QStringLiteral("1000"));
    dlg.SetDlgItemText(1014, QStringLiteral("2000"));
    dlg.SetDlgItemText(1013, QStringLiteral("0.5"));
    TypePressures(state, dlg);
}
BENCHMARK(BM_PressureKeystroke);

void BM_PressureKeystrokeWithChartOpen(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    dlg.OpenChart();
    TypePressures(state, dlg);
}
BENCHMARK(BM_PressureKeystrokeWithChartOpen);

void BM_CalculateAllPagesFilled(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    FillPages(dlg);
    for (auto _ : state) {
        dlg.SetDlgItemText(1005, QString());
        dlg.OnCalculate();
        benchmark::DoNotOptimize(dlg.GetDlgItemText(1006));
    }
}
BENCHMARK(BM_CalculateAllPagesFilled);

// Reference: one edit field whose change writes a second field, the least a keystroke that
// updates a result can cost in the toolkit.
void BM_ReferenceFieldToField(benchmark::State& state)
{
    QLineEdit input;
    QLineEdit result;
    QObject::connect(&input, &QLineEdit::textChanged, &result, [&result](const QString& t) { result.setText(t + QLatin1Char('!')); });
    const QString texts[2] = {QStringLiteral("1.6"), QStringLiteral("16")};
    int i = 0;
    for (auto _ : state) {
        input.setText(texts[i ^= 1]);
        benchmark::DoNotOptimize(result.text());
    }
}
BENCHMARK(BM_ReferenceFieldToField);

} // namespace

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    UseProgramFonts(app);
    CVescatDlg dlg;
    dlg.show();
    QApplication::processEvents();
    g_dlg = &dlg;
    return RunBenchmarks(argc, argv);
}
