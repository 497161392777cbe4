// An equipment list of N chambers (a third of them exchangers in two rows by their tag, media
// looked up in the table): read from CSV and from XLSX and classified, and written as XLSX. The
// 10,000-chamber runs are the figures; 1,000 to 100,000 give the curve. The plant list's CSV read
// alone at 100,000 rows and at 199,990 (inside the row bound, which counts the header row too),
// beside a count of its line ends.
// `list_bench --write-plant N FILE.csv [FILE.xlsx]` writes a plant list of N rows (位号, 设备名称,
// 介质, 设计压力(MPa), 容积(m³), 内径(mm); 40 % exchangers as "1.6/2.5" pairs; UTF-8 with a BOM)
// for bench/run.sh to time the command line beside other readers of the same file.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#ifdef VESCAT_BENCH_LIBZIP
#include <zip.h>
#endif

#include "list/Csv.h"
#include "list/EquipmentList.h"
#include "list/ListFile.h"
#include "list/ListText.h"
#include "list/Xlsx.h"

namespace {

// Gives the same rows for the same count on every run, so that figures compare. Row i = 4 is an
// exchanger (4 % 3 = 1) with tag E-2, shell side, 丙烯, 0.6 MPa and 4.5 m³.
ListTable MakeTable(std::size_t chambers)
{
    static const char16_t* const media[] = {u"氢", u"甲烷", u"氨", u"水", u"丙烯", u"苯"};
    ListTable t;
    t.rows.push_back(
        {u"位号", u"设备名称", u"腔", u"介质", u"设计压力 MPa", u"容积 m3", u"内径 mm"});
    for (std::size_t i = 0; i < chambers; ++i) {
        const bool exchanger = i % 3 != 0;
        // Halving i can give neighbours one tag: rows 4 and 5 are both E-2, one the shell side and
        // one the tube side. Rows 1 and 2 get E-0 and E-1, so of each six rows one pair shares a
        // vessel.
        const std::size_t vessel = exchanger ? i / 2 : i;
        const std::u16string tag = Utf8ToU16((exchanger ? "E-" : "V-") + std::to_string(vessel));
        const std::u16string p = Utf8ToU16(std::to_string(0.2 + double(i % 50) / 10.0));
        const std::u16string v = Utf8ToU16(std::to_string(0.5 + double(i % 17)));
        t.rows.push_back({tag, u"设备", exchanger ? (i % 2 ? u"管程" : u"壳程") : u"", media[i % 6],
                          p, v, u"800"});
    }
    return t;
}

// Returns the row count so that the callers have a result to hand to DoNotOptimize, which keeps
// the compiler from dropping it.
std::size_t Classify(const ListTable& table)
{
    const EquipmentList list = MakeEquipmentList(table, FindHeader(table));
    return ClassifyList(list, Regulation::TSG21_2016).rows.size();
}

void ListReadCsvAndClassify(benchmark::State& state)
{
    // Built before the loop, so only parsing and classifying are timed, from memory.
    const std::string bytes = WriteCsv(MakeTable(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const CsvRead read = ReadCsv(bytes);
        benchmark::DoNotOptimize(Classify(read.table));
    }
    state.SetComplexityN(state.range(0));
}

void ListReadXlsxAndClassify(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("list.xlsx").toStdString();
    WriteXlsx(path, MakeTable(static_cast<std::size_t>(state.range(0))), 0, 1);
    // The file is read once, with a limit of 64 MiB, which leaves the disk out of the timing.
    const ListFileRead file = ReadListFile(path, 64u << 20);
    for (auto _ : state) {
        const XlsxRead read = ReadXlsx(file.bytes, {});
        benchmark::DoNotOptimize(Classify(read.table));
    }
    state.SetComplexityN(state.range(0));
}

void ListWriteXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.xlsx").toStdString();
    const ListTable table = MakeTable(static_cast<std::size_t>(state.range(0)));
    const EquipmentList list = MakeEquipmentList(table, FindHeader(table));
    // Classified once up front; each timed pass builds the result table and writes it to the same
    // path.
    const ClassifiedList classified = ClassifyList(list, Regulation::TSG21_2016);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteXlsx(path, ResultTable(list, classified), 0, 1));
    state.SetComplexityN(state.range(0));
}

// 10,000 chambers classified with N own media of 32 aliases each: the index makes N cost its
// building once, nothing a row.
void ListClassifyWithOwnMedia(benchmark::State& state)
{
    const ListTable table = MakeTable(10000);
    EquipmentList list = MakeEquipmentList(table, FindHeader(table));
    std::vector<OwnMedium> own;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        OwnMedium m;
        m.name = Utf8ToU16("自定义介质" + std::to_string(i));
        for (int a = 0; a < 32; ++a)
            m.aliases.push_back(m.name + Utf8ToU16("-" + std::to_string(a)));
        m.toxicity = OwnToxicity::Mild;
        own.push_back(std::move(m));
    }
    list.ownMedia = std::move(own);
    for (auto _ : state)
        benchmark::DoNotOptimize(ClassifyList(list, Regulation::TSG21_2016).rows.size());
}

// A plant list as a designer's sheet gives it, one row a vessel.
ListTable PlantTable(std::size_t rows)
{
    static const char16_t* const media[] = {u"氢", u"甲烷", u"氨", u"水", u"丙烯", u"苯", u"蒸汽"};
    ListTable t;
    t.rows.push_back({u"位号", u"设备名称", u"介质", u"设计压力(MPa)", u"容积(m³)", u"内径(mm)"});
    for (std::size_t i = 0; i < rows; ++i) {
        const bool exchanger = i % 5 < 2;
        const std::string p = std::to_string(0.2 + double(i % 50) / 10.0).substr(0, 4);
        const std::string v = std::to_string(0.5 + double(i % 17)).substr(0, 4);
        t.rows.push_back({Utf8ToU16((exchanger ? "E-" : "V-") + std::to_string(10000 + i)),
                          exchanger ? u"换热器" : u"储罐",
                          exchanger ? std::u16string(media[i % 7]) + u"/" + media[(i + 3) % 7]
                                    : std::u16string(media[i % 7]),
                          Utf8ToU16(exchanger ? p + "/2.5" : p),
                          Utf8ToU16(exchanger ? v + "/0.8" : v), u"1200"});
    }
    return t;
}

// A plant list's book of N rows, written once for the run.
const ListFileRead& PlantBook(std::size_t rows)
{
    static std::map<std::size_t, ListFileRead> books;
    auto found = books.find(rows);
    if (found == books.end()) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("plant.xlsx").toStdString();
        WriteXlsx(path, PlantTable(rows), 0, 1);
        found = books.emplace(rows, ReadListFile(path, 64u << 20)).first;
    }
    return found->second;
}

// The XLSX read alone (ZIP, shared strings, the sheet's XML, the cells laid out) of a plant list.
void ListReadXlsx(benchmark::State& state)
{
    const ListFileRead& book = PlantBook(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        XlsxRead read = ReadXlsx(book.bytes, {});
        if (!read.ok)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(read.table.rows.size());
        state.PauseTiming(); // the table's memory given back is no part of the read
        read = {};
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

#ifdef VESCAT_BENCH_LIBZIP
// The floor under it: the same book's sheet and shared strings only unpacked, through the same
// ZIP library, in pieces as the reader takes them.
void ListInflateXlsx(benchmark::State& state)
{
    const ListFileRead& book = PlantBook(static_cast<std::size_t>(state.range(0)));
    std::vector<char> buffer(256u << 10);
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source =
            zip_source_buffer_create(book.bytes.data(), book.bytes.size(), 0, &error);
        zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        std::size_t bytes = 0;
        for (const char* name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            zip_file_t* file = zip_fopen(zip, name, 0);
            for (zip_int64_t n; file && (n = zip_fread(file, buffer.data(), buffer.size())) > 0;)
                bytes += static_cast<std::size_t>(n);
            if (file)
                zip_fclose(file);
        }
        zip_discard(zip);
        zip_error_fini(&error);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ListInflateXlsx)->Arg(100000)->Arg(199990)->Unit(benchmark::kMillisecond)->Complexity();
#endif

// The plant list's CSV (UTF-8 with a mark) read alone, as the command line reads it; beside it
// the least any reader does over the same bytes, a count of their line ends.
void ListReadPlantCsv(benchmark::State& state)
{
    const std::string bytes = WriteCsv(PlantTable(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        CsvRead read = ReadCsv(bytes);
        benchmark::DoNotOptimize(FindHeader(read.table).found);
        state.PauseTiming(); // the table's memory given back is no part of the read
        read = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.SetComplexityN(state.range(0));
}

void ReferenceCountLineEnds(benchmark::State& state)
{
    const std::string bytes = WriteCsv(PlantTable(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::size_t ends = 0;
        for (const char *p = bytes.data(), *end = p + bytes.size();
             (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))); ++p)
            ++ends;
        benchmark::DoNotOptimize(ends);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(ListReadPlantCsv)->Arg(100000)->Arg(199990)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ReferenceCountLineEnds)->Arg(100000)->Arg(199990)->Unit(benchmark::kMillisecond);
BENCHMARK(ListReadXlsx)->Arg(100000)->Arg(199990)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ListClassifyWithOwnMedia)->Arg(0)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListReadCsvAndClassify)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(ListReadXlsxAndClassify)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(ListWriteXlsx)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && std::string_view(argv[1]) == "--write-plant") {
        const ListTable table = PlantTable(std::stoul(argv[2]));
        if (!WriteListFile(std::filesystem::u8path(argv[3]), WriteCsv(table)).empty())
            return 1;
        if (argc >= 5 && !WriteXlsx(argv[4], table, 0, 1).empty())
            return 1;
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
