// List files written back as they came, and sheets too big or too hostile for the memory: the
// hostile books are made here by a small generator, not kept as files.
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "ListBooks.h"
#include "TestSupport.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"
#include "list/ListOpen.h"
#include "list/ListText.h"
#include "list/Xlsx.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

std::string_view View(const QByteArray& b) { return {b.constData(), std::size_t(b.size())}; }

// What a table holds in memory: its cells (empty ones too) and their characters.
struct Held
{
    std::size_t cells = 0, chars = 0;
};

Held HeldBy(const ListTable& t)
{
    Held h;
    for (const ListCells& row : t.rows) {
        h.cells += row.size();
        for (const auto& c : row)
            h.chars += c.size();
    }
    return h;
}

// Far below what the sheets below took before they were bounded (gigabytes), far above a plant
// list's needs.
constexpr std::size_t kHeldCells = 8u << 20;
constexpr std::size_t kHeldChars = 16u << 20;

QByteArray Row(std::size_t r, const QByteArray& cells)
{
    return "<row r=\"" + QByteArray::number(qulonglong(r + 1)) + "\">" + cells + "</row>";
}

QByteArray HeaderRow()
{
    using namespace books;
    return Row(0, InlineCell(0, 0, "位号") + InlineCell(0, 1, "设计压力 MPa")
                      + InlineCell(0, 2, "容积 m3"));
}

QByteArray Merge(std::size_t r0, std::size_t c0, std::size_t r1, std::size_t c1)
{
    return "<mergeCell ref=\"" + books::Ref(r0, c0) + ":" + books::Ref(r1, c1) + "\"/>";
}

ListTable ReadBack(const std::string& path, const ListLimits& limits = {})
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const XlsxRead r = ReadXlsx(View(bytes), {}, limits);
    return r.table;
}

ListTable TableOf(std::initializer_list<std::initializer_list<const char16_t*>> rows)
{
    ListTable t;
    for (const auto& row : rows) {
        t.rows.emplace_back();
        for (const char16_t* c : row)
            t.rows.back().emplace_back(c);
    }
    return t;
}

// A row's cells with every character visible, for a failure's message.
QString Spelled(const ListCells& row)
{
    QStringList cells;
    for (const auto& c : row)
        cells << QString::fromLatin1(Q(c).toUtf8().toPercentEncoding());
    return cells.join(u'|');
}

} // namespace

class ListFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void sheet_bounds_data();
    void sheet_bounds();
    void csv_bounds_data();
    void csv_bounds();
    void bounds_agree();
    void merges_written_back_data();
    void merges_written_back();
    void results_fit_the_reader();
    void xlsx_round_trip_property();
    void csv_written_in_blocks_property();
    void csv_made_as_classified_property();
    void encrypted_book_named();
    void new_file_name();
};

void ListFilesTest::sheet_bounds_data()
{
    using namespace books;
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<int>("rows");      // rows holding text, when read
    QByteArray rows;
    // One 32,767-character cell merged over A2:A100001, each row of the merge holding a value.
    rows = HeaderRow() + Row(1, InlineCell(1, 0, QString(32767, u'x')));
    for (std::size_t r = 2; r <= 100000; ++r)
        rows += Row(r, NumberCell(r, 1, 1));
    QTest::newRow("a huge cell merged down 100,000 rows")
        << Book(rows, Merge(1, 0, 100000, 0)) << QString() << 100001;
    // 64 merges of 1,000 characters, each over the same 20,000 rows.
    rows = HeaderRow();
    QByteArray merges;
    {
        QByteArray first;
        for (std::size_t c = 0; c < 64; ++c) {
            first += InlineCell(1, 3 + c, QString(1000, u'y'));
            merges += Merge(1, 3 + c, 20000, 3 + c);
        }
        rows += Row(1, first);
    }
    for (std::size_t r = 2; r <= 20000; ++r)
        rows += Row(r, NumberCell(r, 1, 1));
    QTest::newRow("64 merges of 1,000 characters") << Book(rows, merges) << QString() << 20001;
    // One cell per row in column 512 over 199,999 rows.
    rows = HeaderRow();
    for (std::size_t r = 1; r < 200000; ++r)
        rows += Row(r, NumberCell(r, 511, 1));
    QTest::newRow("a cell in column 512 on 199,999 rows") << Book(rows) << QString() << 200000;
    // Excel's own: a value or a formatted row at the sheet's last row, a column formatted whole.
    QTest::newRow("a value at row 1,048,576")
        << Book(HeaderRow() + Row(1048575, NumberCell(1048575, 0, 1))) << QString() << 2;
    QTest::newRow("a formatted empty row at 1,048,576 and cell at XFD")
        << Book(HeaderRow()
                + "<row r=\"1048576\" s=\"1\" customFormat=\"1\"><c r=\"XFD1048576\" "
                  "s=\"1\"/></row>")
        << QString() << 1;
    QTest::newRow("a value in column XFD")
        << Book(HeaderRow() + Row(1, NumberCell(1, 16383, 1))) << QString() << 2;
    // The bounds count rows and columns holding text.
    rows = HeaderRow();
    for (std::size_t r = 1; r <= 200000; ++r)
        rows += Row(r * 5, NumberCell(r * 5, 0, 1));
    QTest::newRow("200,001 rows holding values") << Book(rows) << "超过 200000 行" << 0;
    QByteArray wide;
    for (std::size_t c = 0; c < 513; ++c)
        wide += NumberCell(1, c * 30, 1);
    QTest::newRow("513 columns holding values")
        << Book(HeaderRow() + Row(1, wide)) << "超过 512 列" << 0;
    QTest::newRow("a cell past the sheet's extent")
        << Book(HeaderRow() + Row(1, "<c r=\"XFE2\"><v>1</v></c>")) << "超出工作表的范围" << 0;
}

void ListFilesTest::sheet_bounds()
{
    QFETCH(QByteArray, book);
    QFETCH(QString, error);
    QFETCH(int, rows);
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    const XlsxRead r = ReadXlsx(View(book), {});
    if (!error.isEmpty()) {
        QVERIFY(!r.ok);
        QVERIFY2(Q(r.error).contains(error), qPrintable(Q(r.error)));
        return;
    }
    QVERIFY2(r.ok, qPrintable(Q(r.error)));
    const Held held = HeldBy(r.table);
    QVERIFY2(held.cells < kHeldCells && held.chars < kHeldChars,
             qPrintable(QStringLiteral("%1 cells, %2 characters").arg(held.cells).arg(held.chars)));
    int holding = 0;
    for (const ListCells& row : r.table.rows)
        holding += !row.empty();
    QCOMPARE(holding, rows);
    // The header is found and the list classified as ever.
    QVERIFY(FindHeader(r.table).Usable());
    // What was not kept is said.
    if (r.table.droppedCells > 0) {
        bool said = false;
        for (const auto& u : r.unkept)
            said = said || Q(u).contains(u"表头右侧");
        QVERIFY(said);
    }
}

void ListFilesTest::csv_bounds_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QByteArray commas = "位号,设计压力 MPa,容积 m3\r\n";
    // As many lines as the file bound lets through.
    for (int r = 0; r < 120000; ++r)
        commas += QByteArray(511, ',') + "1\r\n";
    QTest::newRow("511 commas a line over 120,000 lines") << commas << QString();
    QByteArray empties = "位号,设计压力 MPa,容积 m3\r\nV-1,1,1" + QByteArray(5000, ',') + "\r\n";
    QTest::newRow("5,000 empty fields on a line") << empties << QString();
    QByteArray wide = "位号,设计压力 MPa,容积 m3\r\n";
    for (int c = 0; c < 513; ++c)
        wide += "1,";
    QTest::newRow("513 fields holding values") << wide << "超过 512 列";
}

void ListFilesTest::csv_bounds()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const CsvRead r = ReadCsv(View(csv));
    if (!error.isEmpty()) {
        QVERIFY(!r.ok);
        QVERIFY2(Q(r.error).contains(error), qPrintable(Q(r.error)));
        return;
    }
    QVERIFY2(r.ok, qPrintable(Q(r.error)));
    const Held held = HeldBy(r.table);
    QVERIFY2(held.cells < kHeldCells, qPrintable(QStringLiteral("%1 cells").arg(held.cells)));
    QVERIFY(FindHeader(r.table).Usable());
}

void ListFilesTest::bounds_agree()
{
    // A sheet of as many rows as the bound allows, of a plant list's columns, reads though its
    // XML is far larger than the file bound: the row bound is the one that speaks.
    using namespace books;
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    ListLimits limits;
    limits.maxRows = 2000;
    limits.maxFileBytes = 256u << 10;
    QByteArray rows = Row(0, InlineCell(0, 0, "位号") + InlineCell(0, 1, "设备名称")
                                 + InlineCell(0, 2, "介质") + InlineCell(0, 3, "设计压力(MPa)")
                                 + InlineCell(0, 4, "容积(m³)") + InlineCell(0, 5, "内径(mm)"));
    for (std::size_t r = 1; r < limits.maxRows; ++r)
        rows +=
            Row(r, InlineCell(r, 0, QStringLiteral("V-%1").arg(r)) + InlineCell(r, 1, "原料缓冲罐")
                       + InlineCell(r, 2, "氢") + InlineCell(r, 3, "1.6/2.5")
                       + NumberCell(r, 4, 12.5) + NumberCell(r, 5, 1800));
    QVERIFY(std::size_t(rows.size()) > limits.maxFileBytes);
    const XlsxRead r = ReadXlsx(View(Book(rows)), {}, limits);
    QVERIFY2(r.ok, qPrintable(Q(r.error)));
    QCOMPARE(r.table.rows.size(), limits.maxRows);
}

void ListFilesTest::merges_written_back_data()
{
    QTest::addColumn<QString>("edit");       // "": none; "tag": the tube row's tag changed
    QTest::addColumn<QStringList>("merges"); // as written, "A2:A3"
    QTest::addColumn<QString>("out");
    QTest::newRow("a 位号 merged over its two rows, to XLSX")
        << "" << QStringList{"A1:E1", "A3:A4", "B3:B4"} << "out.xlsx";
    QTest::newRow("the tube row's 位号 changed: written cell by cell")
        << "tag" << QStringList{"A1:E1", "B3:B4"} << "out.xlsx";
    QTest::newRow("to CSV: each cell holds the text") << "" << QStringList{} << "out.csv";
}

void ListFilesTest::merges_written_back()
{
    using namespace books;
    QFETCH(QString, edit);
    QFETCH(QStringList, merges);
    QFETCH(QString, out);
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    QTemporaryDir dir;
    const QByteArray book = Book(
        Row(0, InlineCell(0, 0, "某装置设备一览表"))
            + Row(1, InlineCell(1, 0, "位号") + InlineCell(1, 1, "设备名称")
                         + InlineCell(1, 2, "腔") + InlineCell(1, 3, "设计压力 MPa")
                         + InlineCell(1, 4, "容积 m3"))
            + Row(2, InlineCell(2, 0, "E-1") + InlineCell(2, 1, "换热器") + InlineCell(2, 2, "壳程")
                         + NumberCell(2, 3, 1.6) + NumberCell(2, 4, 3))
            + Row(3, InlineCell(3, 2, "管程") + NumberCell(3, 3, 2.5) + NumberCell(3, 4, 1)),
        Merge(0, 0, 0, 4) + Merge(2, 0, 3, 0) + Merge(2, 1, 3, 1));
    const QString in = dir.filePath("in.xlsx");
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(book);
    }
    const OpenedList opened = OpenList(in.toStdString());
    QVERIFY2(opened.ok && opened.header.Usable(), qPrintable(Q(opened.error)));
    EquipmentList list = MakeEquipmentList(opened.table, opened.header);
    // The merged 位号 reads in both rows: one vessel of two chambers.
    QCOMPARE(Q(list.rows[1][0]), QStringLiteral("E-1"));
    if (edit == u"tag")
        list.rows[1][0] = u"E-2";
    const ClassifiedList result = ClassifyList(list, Regulation::TSG21_2016);
    const std::filesystem::path path = dir.filePath(out).toStdString();
    QVERIFY(SaveList(path, FormatOfName(path), list, result).empty());
    if (out.endsWith(u".csv")) {
        const OpenedList again = OpenList(path);
        QCOMPARE(Q(again.table.rows[3][0]), QStringLiteral("E-1"));
        QCOMPARE(Q(again.table.rows[0][4]), QStringLiteral("某装置设备一览表"));
        return;
    }
    // Read without copying merges: what the file holds cell by cell.
    ListLimits noCopies;
    noCopies.maxMergeCopies = 0;
    const ListTable back = ReadBack(path.string(), noCopies);
    QStringList written;
    for (const CellRange& m : back.merges)
        written << QString::fromLatin1(Ref(m.row0, m.column0) + ":" + Ref(m.row1, m.column1));
    QCOMPARE(written, merges);
    QCOMPARE(back.rows[0].size(), std::size_t(1)); // the title once, not in each cell
    QCOMPARE(Q(back.rows[3][0]), edit == u"tag" ? QStringLiteral("E-2") : QString());
}

void ListFilesTest::results_fit_the_reader()
{
    // A user's 备注 of the most a cell holds, on a row our own remark is added to: the user's text
    // stays whole, ours is cut to fit, and the file written reads back in both formats.
    const std::u16string mine(32767, u'备');
    ListTable t = TableOf({{u"位号", u"设计压力 MPa", u"容积 m3", u"备注"},
                           {u"V-1", u"1O", u"3", u""},
                           {u"V-2", u"2O", u"3", u""}});
    t.rows[1][3] = mine;
    t.rows[2][3] = std::u16string(32000, u'注');
    const ListHeader header = FindHeader(t);
    QVERIFY(header.Usable());
    const EquipmentList list = MakeEquipmentList(t, header);
    const ClassifiedList result = ClassifyList(list, Regulation::TSG21_2016);
    QVERIFY(!result.rows[0].remark.empty());
    const ListTable written = ResultTable(list, result);
    for (const ListCells& row : written.rows)
        for (const auto& cell : row)
            QVERIFY(cell.size() <= ListLimits{}.maxCellChars);
    QVERIFY(written.rows[1][3] == mine);
    QVERIFY(written.rows[2][3].starts_with(t.rows[2][3] + u"；"));
    QTemporaryDir dir;
    for (const char* name : {"out.csv", "out.xlsx"}) {
        const std::filesystem::path path = dir.filePath(name).toStdString();
        if (FormatOfName(path) == ListFormat::Xlsx && !XlsxAvailable())
            continue;
        const std::u16string error = SaveList(path, FormatOfName(path), list, result);
        QVERIFY2(error.empty(), qPrintable(Q(error)));
        const OpenedList again = OpenList(path);
        QVERIFY2(again.ok, qPrintable(Q(again.error)));
        QVERIFY(again.table.rows[1][3] == mine);
    }
}

void ListFilesTest::xlsx_round_trip_property()
{
    // Random tables of texts an XLSX must carry (control characters, a literal "_x0041_", XML's
    // own signs, line breaks, surrounding spaces) with merges: written and read back the same.
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    const std::vector<std::u16string> pieces = {
        u"a",       u"中文",    u"\x01", u"\x1f", u"\x0b",   u"\r", u"\r\n", u"\n", u"\t",
        u"_x0041_", u"_x005F_", u"_x",   u"_",    u"&<>\"'", u" ",  u"1.6",  u"Ⅱ",  u"😀"};
    QRandomGenerator rng(2027);
    QTemporaryDir dir;
    ListLimits noCopies;
    noCopies.maxMergeCopies = 0;
    for (int round = 0; round < 40; ++round) {
        ListTable t;
        const int rows = 1 + int(rng.bounded(6)), columns = 1 + int(rng.bounded(5));
        for (int r = 0; r < rows; ++r) {
            ListCells row;
            for (int c = 0; c < columns; ++c) {
                std::u16string text;
                for (int k = int(rng.bounded(4)); k > 0; --k)
                    text += pieces[rng.bounded(quint32(pieces.size()))];
                row.push_back(text);
            }
            while (!row.empty() && row.back().empty())
                row.pop_back();
            t.rows.push_back(row);
        }
        // A merge over the first two cells of a row whose first cell holds text.
        for (int r = 0; r < rows; ++r)
            if (rng.bounded(2) && t.rows[r].size() >= 2 && !t.rows[r][0].empty()) {
                t.merges.push_back({std::size_t(r), 0, std::size_t(r), 1});
                t.rows[r][1].clear();
            }
        while (!t.rows.empty() && t.rows.back().empty())
            t.rows.pop_back();
        const std::string path = dir.filePath(QStringLiteral("r%1.xlsx").arg(round)).toStdString();
        const std::u16string error = WriteXlsx(path, t, 0, 0);
        QVERIFY2(error.empty(), qPrintable(Q(error)));
        ListTable back = ReadBack(path, noCopies);
        for (ListCells& row : t.rows)
            while (!row.empty() && row.back().empty())
                row.pop_back();
        QCOMPARE(back.rows.size(), t.rows.size());
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            QVERIFY2(back.rows[r] == t.rows[r],
                     qPrintable(QStringLiteral("round %1 row %2: %3 / %4")
                                    .arg(round)
                                    .arg(r)
                                    .arg(Spelled(t.rows[r]), Spelled(back.rows[r]))));
        QCOMPARE(back.merges, t.merges);
    }
}

void ListFilesTest::csv_written_in_blocks_property()
{
    // The CSV file is made in blocks of rows on several cores and written part after part:
    // random cells (quotes, separators, line breaks, surrogates paired and lone) in lists of one
    // block and of many, written as the one-piece writer writes their result table.
    const std::vector<std::u16string> pieces = {u"a",      u"中文",   u"\"", u",",       u";",
                                                u"\t",     u"\r\n",   u" ",  u"sep=",    u"😀",
                                                u"\xD800", u"\xDC00", u"Ⅱ",  u"1.6/2.5", u"é"};
    QRandomGenerator rng(32);
    QTemporaryDir dir;
    for (const int rows : {0, 3, 1023, 1024, 2500}) {
        ListTable t;
        t.rows.push_back({u"设备一览表"});
        t.rows.push_back({u"位号", u"介质", u"设计压力 MPa", u"容积 m3", u"备注"});
        for (int r = 0; r < rows; ++r) {
            ListCells row{u"V-" + Utf8ToU16(std::to_string(r)), u"氢", u"1.6", u"2"};
            std::u16string remark;
            for (int k = int(rng.bounded(4)); k > 0; --k)
                remark += pieces[rng.bounded(quint32(pieces.size()))];
            row.push_back(remark);
            t.rows.push_back(row);
        }
        const ListHeader header = FindHeader(t);
        QVERIFY(header.Usable());
        const EquipmentList list = MakeEquipmentList(t, header);
        const ClassifiedList classified = ClassifyList(list, Regulation::TSG21_2016);
        const QString path = dir.filePath(QStringLiteral("r%1.csv").arg(rows));
        const std::u16string error = SaveList(std::filesystem::u8path(path.toStdString()),
                                              ListFormat::Csv, list, classified);
        QVERIFY2(error.empty(), qPrintable(Q(error)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written == QByteArray::fromStdString(WriteCsv(ResultTable(list, classified))));
    }
}

void ListFilesTest::csv_made_as_classified_property()
{
    // The command line makes its CSV as each vessel is classified, on several cores, from rows
    // gathered by 位号 before they are read: random plant lists (shared and blank 位号, chambers
    // named or not, rows that do not read, remarks of the user's) must give the very bytes, and
    // the same rows without a category, as the list classified whole and written.
    static const char16_t* const media[] = {u"氢", u"甲烷", u"氨", u"水", u"", u"苯", u"燃料气"};
    static const char16_t* const remarks[] = {u"", u"", u"见图 \"A\"", u"a,b", u"多行\r\n备注"};
    QRandomGenerator rng(41);
    for (const Regulation regulation : {Regulation::TSG21_2016, Regulation::R0004_2009})
        for (const int rows : {0, 1, 7, 1024, 3000}) {
            ListTable t;
            t.rows.push_back({u"位号", u"腔", u"介质", u"设计压力 MPa", u"容积 m3", u"备注"});
            for (int i = 0; i < rows; ++i) {
                const int kind = int(rng.bounded(8));
                const std::u16string tag =
                    kind == 0
                        ? u""
                        : Utf8ToU16("E-" + std::to_string(rng.bounded(quint32(rows / 2 + 1))));
                const char16_t* chamber = kind < 3 ? u"" : kind % 2 ? u"壳程" : u"管程";
                const std::u16string pressure =
                    kind == 7 ? u"1,6"
                              : Utf8ToU16(std::to_string(0.05 + double(rng.bounded(200)) / 10.0));
                t.rows.push_back({tag, chamber, media[rng.bounded(7)], pressure,
                                  Utf8ToU16(std::to_string(double(rng.bounded(90)) / 3.0)),
                                  remarks[rng.bounded(5)]});
            }
            const EquipmentList list = MakeEquipmentList(t, FindHeader(t));
            const ClassifiedList whole = ClassifyList(list, regulation);
            const ClassifiedCsv made = ClassifyToCsv(list, regulation);
            QVERIFY2(made.Bytes() == WriteCsv(ResultTable(list, whole)),
                     qPrintable(QStringLiteral("%1 rows").arg(rows)));
            std::vector<std::pair<std::size_t, std::u16string>> reasons;
            for (std::size_t r = 0; r < whole.rows.size(); ++r)
                if (!whole.rows[r].classified)
                    reasons.emplace_back(r, whole.rows[r].reason);
            QVERIFY(made.reasons == reasons);
            QCOMPARE(made.unclassified, whole.unclassified);
        }
}

void ListFilesTest::encrypted_book_named()
{
    // A book with a password to open is an OLE compound file holding EncryptionInfo: said as
    // encrypted, not as an old XLS; an old XLS is still named as one.
    QByteArray encrypted("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    encrypted += QByteArray(504, '\0');
    for (char c : QByteArray("EncryptionInfo"))
        encrypted += QByteArray(1, c) + '\0';
    encrypted += QByteArray(1000, '\0');
    QByteArray old("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    old += QByteArray(504, '\0') + "W\0o\0r\0k\0b\0o\0o\0k\0";
    QTemporaryDir dir;
    for (const auto& [bytes, said] : {std::pair{encrypted, QStringLiteral("加密")},
                                      std::pair{old, QStringLiteral("旧式 XLS")}}) {
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const OpenedList o = OpenList(path.toStdString());
        QVERIFY(!o.ok);
        QVERIFY2(Q(o.error).contains(said), qPrintable(Q(o.error)));
    }
}

void ListFilesTest::new_file_name()
{
    // "另存为新文件…" proposes a name of its own, past those already taken.
    QTemporaryDir dir;
    const std::filesystem::path list = dir.filePath("设备表.xlsx").toStdU16String();
    QCOMPARE(Q(NewFileName(list).filename().u16string()), QStringLiteral("设备表（判定）.xlsx"));
    QFile(QString::fromStdU16String(NewFileName(list).u16string())).open(QIODevice::WriteOnly);
    QCOMPARE(Q(NewFileName(list).filename().u16string()), QStringLiteral("设备表（判定 2）.xlsx"));
}

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    QCoreApplication app(argc, argv);
    ListFilesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_list_files.moc"
