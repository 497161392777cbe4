// One keystroke in the medium panel's keyword box: the search over all four lists and the
// refill of the list, through the real panel widget, for the keywords with the most matches;
// the _and_paint runs also render the list as it then looks.

#include "BenchSupport.h"

#include <QApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include "classify/NumberText.h"
#include "media/Jiezhi.h"
#include "media/MediaTable.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"

namespace {

CJiezhi* g_panel = nullptr;

constexpr MediumClass kAllLists[] = {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate,
                                     MediumClass::Explosive};

// `count` own media named like the table's (its names in turn, each with a number), so that a
// keyword matches about as large a share of them as of the table.
std::vector<OwnMedium> OwnMediaLikeTheTable(std::size_t count)
{
    std::vector<std::u16string_view> names;
    for (MediumClass list : kAllLists)
        for (std::u16string_view n : MediumNames(list))
            names.push_back(n);
    std::vector<OwnMedium> media;
    for (std::size_t i = 0; i < count; ++i)
        media.push_back({std::u16string(names[i % names.size()]) + u"-" + ToU16(std::to_string(i)),
                         {u"别名" + ToU16(std::to_string(i))},
                         OwnToxicity(i % 5),
                         i % 3 == 0,
                         u"企业介质表"});
    return media;
}

// The table's search over a table `range(0)` times the built-in one (each name repeated with a
// number, in every list alike, so that toxic and explosive names still meet): the duplicate
// check must keep it growing with the table.
void SearchLargerTable(benchmark::State& state, const char16_t* keyword)
{
    const std::size_t times = std::size_t(state.range(0));
    std::vector<std::u16string> store[4];
    std::vector<std::u16string_view> views[4];
    for (int l = 0; l < 4; ++l) {
        for (std::size_t k = 0; k < times; ++k)
            for (std::u16string_view n : MediumNames(kAllLists[l]))
                store[l].push_back(std::u16string(n) + ToU16(std::to_string(k)));
        for (const std::u16string& n : store[l])
            views[l].push_back(n);
    }
    const MediaLists lists{views[0], views[1], views[2], views[3]};
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<MediumRow> found = TableMatches(keyword, lists);
        rows = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
    state.SetComplexityN(state.range(0));
}

// The search alone over the table and `range(0)` own media: it should grow with the list.
void SearchWithOwn(benchmark::State& state, const char16_t* keyword)
{
    const std::vector<OwnMedium> own = OwnMediaLikeTheTable(std::size_t(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<MediumRow> found = SearchMedia(keyword, own);
        rows = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}

// A keystroke in the panel while it holds 10,000 own media, then the same without them.
void KeystrokeWithOwn(benchmark::State& state, const char16_t* keyword, bool paint)
{
    static const std::vector<OwnMedium> own = OwnMediaLikeTheTable(10000);
    g_panel->SetOwnMedia(own);
    g_panel->FlushOwnMedia();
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
    g_panel->SetOwnMedia({});
    g_panel->FlushOwnMedia();
}

// A click on a hazard class's button, the list rendered, with `range(0)` own media (a third of
// them explosive, a fifth of each toxic degree) listed after the table's rows of the class.
void ClassListingWithOwn(benchmark::State& state, MediumPanel button)
{
    const std::vector<OwnMedium> own = OwnMediaLikeTheTable(std::size_t(state.range(0)));
    g_panel->SetOwnMedia(own);
    g_panel->FlushOwnMedia();
    auto* radio = g_panel->Item<QRadioButton>(button);
    for (auto _ : state) {
        radio->click();
        benchmark::DoNotOptimize(g_panel->m_pList->grab());
    }
    state.counters["rows"] = g_panel->m_pList->model()->rowCount();
    g_panel->SetOwnMedia({});
    g_panel->FlushOwnMedia();
    g_panel->Item<CEdit>(MediumPanel::Keyword)->clear();
}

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
BENCHMARK_CAPTURE(SearchLargerTable, yi, u"乙")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchWithOwn, yi, u"乙")
    ->Arg(463)
    ->Arg(4630)
    ->Arg(46300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeWithOwn, yi_and_paint, u"乙", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeWithOwn, ben_and_paint, u"苯", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeWithOwn, jia_and_paint, u"甲", true)->Unit(benchmark::kMicrosecond);
// Names found in another form of the keyword: the look-up beside the search.
BENCHMARK_CAPTURE(KeystrokeWithOwn, qingqi_and_paint, u"氢气", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeWithOwn, yean_and_paint, u"液氨", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeystrokeWithOwn, shui_and_paint, u"水", true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClassListingWithOwn, explosive, MediumPanel::Explosive)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ClassListingWithOwn, moderate, MediumPanel::ModerateHazard)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    PrepareBenchPlatform();
    // The own media written by the runs go to a data folder of this run, not the user's.
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    SetUpApplication(app);

    CJiezhi panel;
    panel.Create(nullptr);
    panel.show();
    g_panel = &panel;

    return RunBenchmarks(argc, argv);
}
