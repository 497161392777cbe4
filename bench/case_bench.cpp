// Saving and opening a case of a fully filled form through the window's own calls, each against
// the 5 ms a user must not feel.

#include "BenchSupport.h"
#include "FullForm.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

CVescatDlg* g_dlg = nullptr;
QString g_path;

void SaveCase(benchmark::State& state)
{
    for (auto _ : state)
        if (!g_dlg->SaveCase(g_path))
            state.SkipWithError("the case was not written");
}

void OpenCase(benchmark::State& state)
{
    for (auto _ : state)
        if (!g_dlg->OpenCase(g_path))
            state.SkipWithError("the case was not read");
}

} // namespace

BENCHMARK(SaveCase)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenCase)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    QApplication app(argc, argv);
    SetUpApplication(app);
    QTemporaryDir folder;
    g_path = folder.filePath(QStringLiteral("full.vescat"));
    CVescatDlg dlg;
    FillWholeForm(dlg);
    g_dlg = &dlg;
    if (!dlg.SaveCase(g_path))
        return 1;
    return RunBenchmarks(argc, argv);
}
