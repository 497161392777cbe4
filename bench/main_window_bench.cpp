// Interaction figures of the main window through its real widgets, offscreen: a keystroke in a
// pressure field until the category line holds the new text, and Calculate with every page filled.

#include "BenchSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <initializer_list>
#include <utility>

#include "app/VescatDlg.h"

namespace {

// The window that main builds. All benchmarks on it share this one instance, so field texts and an
// opened chart carry over from one to the next.
CVescatDlg* g_dlg = nullptr;

// Ids is named at each call because it cannot be deduced from the nested braces. Being tied to one
// page's enum, a list cannot mix the ids of two pages.
template <ControlName Ids>
void Fill(CDialog& page, std::initializer_list<std::pair<Ids, const char*>> fields)
{
    for (const auto& [id, text] : fields)
        page.SetDlgItemText(id, QString::fromLatin1(text));
}

void FillPages(CVescatDlg& dlg)
{
    Fill<ShellPage>(*dlg.Page(0), {{ShellPage::Cylinder1Diameter, "1000"},
                                   {ShellPage::Cylinder1Length, "2000"},
                                   {ShellPage::Cylinder2Diameter, "800"},
                                   {ShellPage::Cylinder2Length, "1500"},
                                   {ShellPage::ConeHeight, "500"}});
    Fill<ChannelPage>(*dlg.Page(1), {{ChannelPage::Box1Diameter, "600"},
                                     {ChannelPage::Box1Length, "400"},
                                     {ChannelPage::Box2Diameter, "600"},
                                     {ChannelPage::Box2Length, "400"}});
    Fill<TubePage>(*dlg.Page(2), {{TubePage::OuterDiameter, "25"},
                                  {TubePage::WallThickness, "2"},
                                  {TubePage::DisplacementLength, "6000"},
                                  {TubePage::DisplacementCount, "100"},
                                  {TubePage::BoreLength, "6000"},
                                  {TubePage::BoreCount, "100"}});
    Fill<UBendPage>(*dlg.Page(3), {{UBendPage::MinRadius, "50"},
                                   {UBendPage::RowPitch, "30"},
                                   {UBendPage::CountRange, "1-20"},
                                   {UBendPage::CountDifference, "1"}});
    // The U-bend rows come from a real click on Generate, made while that page is the current tab.
    // The count range 1-20 is entered before the click. Tab 0 is selected again afterwards, so the
    // timed loop starts from the first page.
    auto* tabs = dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    tabs->setCurrentIndex(3);
    dlg.Page(3)->Item<QAbstractButton>(UBendPage::Generate)->click();
    tabs->setCurrentIndex(0);
}

// Alternates the shell pressure between two values of different categories.
void TypePressures(benchmark::State& state, CVescatDlg& dlg)
{
    auto* pressure = dlg.Item<QLineEdit>(MainForm::ShellPressure);
    const QString texts[2] = {QStringLiteral("1.6"), QStringLiteral("16")};
    int i = 0;
    for (auto _ : state) {
        // The index flips before use, so a run sets "16" first, then "1.6", and so on. Consecutive
        // texts must differ, since QLineEdit emits textChanged only for a real change.
        pressure->setText(texts[i ^= 1]);
        // Reading the category line back inside the loop makes its new text part of what is timed.
        benchmark::DoNotOptimize(dlg.GetDlgItemText(MainForm::CategoryLine));
    }
}

void BM_PressureKeystroke(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    dlg.Item<QRadioButton>(MainForm::FirstGroup)->click();
    // Fixed values for the other inputs, set outside the timed loop, leave the shell pressure as
    // the one input that varies.
    dlg.SetDlgItemText(MainForm::ShellVolume, QStringLiteral("1000"));
    dlg.SetDlgItemText(MainForm::TubeVolume, QStringLiteral("2000"));
    dlg.SetDlgItemText(MainForm::TubePressure, QStringLiteral("0.5"));
    TypePressures(state, dlg);
}
BENCHMARK(BM_PressureKeystroke);

void BM_PressureKeystrokeWithChartOpen(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    // Group, volumes and tube pressure are not set here: they stay as earlier runs left them in
    // the shared window, so the order of registration matters.
    dlg.OpenChart();
    TypePressures(state, dlg);
}
BENCHMARK(BM_PressureKeystrokeWithChartOpen);

void BM_CalculateAllPagesFilled(benchmark::State& state)
{
    CVescatDlg& dlg = *g_dlg;
    FillPages(dlg);
    for (auto _ : state) {
        // Emptying the shell volume gives each Calculate the same start, whatever the one before
        // left in the field. The clearing is timed too.
        dlg.SetDlgItemText(MainForm::ShellVolume, QString());
        dlg.OnCalculate();
        benchmark::DoNotOptimize(dlg.GetDlgItemText(MainForm::CategoryLine));
    }
}
BENCHMARK(BM_CalculateAllPagesFilled);

// Reference: one edit field whose change writes a second field, the least a keystroke that
// updates a result can cost in the toolkit.
void BM_ReferenceFieldToField(benchmark::State& state)
{
    QLineEdit input;
    QLineEdit result;
    // With result as the context object, the connection ends when result is destroyed, which
    // happens before input goes.
    QObject::connect(&input, &QLineEdit::textChanged, &result,
                     [&result](const QString& t) { result.setText(t + QLatin1Char('!')); });
    const QString texts[2] = {QStringLiteral("1.6"), QStringLiteral("16")};
    int i = 0;
    for (auto _ : state) {
        input.setText(texts[i ^= 1]);
        benchmark::DoNotOptimize(result.text());
    }
}
BENCHMARK(BM_ReferenceFieldToField);

} // namespace

// Declaration order matters: widgets need the QApplication, and dlg is destroyed before it. Events
// are processed once before the runs so that pending show and paint work is not counted in the
// first benchmark.
int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
    CVescatDlg dlg;
    dlg.show();
    QApplication::processEvents();
    g_dlg = &dlg;
    return RunBenchmarks(argc, argv);
}
