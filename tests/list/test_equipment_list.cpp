/*
 * Tests equipment lists from bytes to verdicts: text becomes a table, its header is found, an
 * EquipmentList is built and its rows are classified, and the result may be edited, written and
 * read again. FromCsv and FromFile both end in FromTable, which fixes that order for most cases,
 * and Categories turns the verdicts into one line to compare. The later tests run the classify
 * command as a process of its own, with a temporary home, and check its exit status and output.
 * Cases that need XLSX or the whole of GB18030 are skipped where the build or system lacks it.
 */
#include <atomic>
#include <thread>

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "files/FileHazards.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"
#include "list/ListOpen.h"
#include "list/ListRows.h"
#include "list/ListText.h"
#include "list/RowBlocks.h"
#include "list/Xlsx.h"
#include "media/OwnMediaFile.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

std::u16string U(const QString& s) { return s.toStdU16String(); }

// VESCAT_LIST_FIXTURES is the folder of the sample files, set when the tests are built.
std::string Fixture(const char* name) { return std::string(VESCAT_LIST_FIXTURES) + "/" + name; }

// A CSV text (UTF-8) read, its header found and every row classified.
struct Classified
{
    EquipmentList list;
    ClassifiedList result;
};

// The order is fixed: the list is built with the header found in its table, and the classification
// works on the list. Both are kept, since an edit needs them together.
Classified FromTable(const ListTable& table, Regulation regulation = Regulation::TSG21_2016)
{
    Classified c;
    const ListHeader header = FindHeader(table);
    c.list = MakeEquipmentList(table, header);
    c.result = ClassifyList(c.list, regulation);
    return c;
}

Classified FromCsv(const std::string& text, Regulation regulation = Regulation::TSG21_2016)
{
    const CsvRead read = ReadCsv(text);
    return FromTable(read.table, regulation);
}

Classified FromFile(const std::string& path, Regulation regulation = Regulation::TSG21_2016)
{
    // Just the table is taken from the opened file; FromTable finds the header again, so files and
    // texts go the same way.
    const OpenedList opened = OpenList(std::filesystem::u8path(path));
    return FromTable(opened.table, regulation);
}

// "category|whole" of each row, joined by ";".
QString Categories(const ClassifiedList& c)
{
    QStringList rows;
    // A row without a verdict gives a bare "|". "Ⅰ|" is a row with a category of its own whose
    // vessel has none, and "Ⅱ/Ⅰ|Ⅱ" a row of two chambers with the whole after the bar.
    for (const RowVerdict& r : c.rows)
        rows << Q(r.category) + u'|' + Q(r.whole);
    return rows.join(u';');
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and "_data", or once if
// there is none.
class EquipmentListTest : public QObject
{
    Q_OBJECT
private slots:
    void csv_fields_data();
    void csv_fields();
    void csv_refused_data();
    void csv_refused();
    void text_encodings_data();
    void text_encodings();
    void characters_outside_the_basic_plane();
    void header_names_data();
    void header_names();
    void header_position_and_problems();
    void fixtures_classify_data();
    void fixtures_classify();
    void bad_cells_data();
    void bad_cells();
    void working_pressure_data();
    void working_pressure();
    void media_and_groups();
    void written_list_reads_the_same_data();
    void written_list_reads_the_same();
    void edit_reclassifies_its_vessel();
    void blocks_cover_each_row_once_data();
    void blocks_cover_each_row_once();
    void large_list_classifies_as_its_vessels_alone();
    void rows_as_the_sheet_means_them_data();
    void rows_as_the_sheet_means_them();
    void xlsx_refused_data();
    void xlsx_refused();
    void xlsx_sheets_and_unkept();
    void command_line_data();
    void command_line();
    void command_line_own_media_data();
    void command_line_own_media();
    void command_line_files_the_user_names_data();
    void command_line_files_the_user_names();
    void command_line_files_data();
    void command_line_files();
};

void EquipmentListTest::csv_fields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cells"); // rows by "\n", cells by "|"
    QTest::addColumn<QString>("separator");
    // clang-format off
    QTest::newRow("quoted comma, quote, line break")
        << QByteArray("a,\"b,1\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",x,\r\n")
        << "a|b,1|say \"hi\"\ntwo\nlines|x"
        << ",";
    // The header has just a semicolon while each row has one semicolon and one comma, so the comma
    // must stay inside the cell as a decimal mark.
    QTest::newRow("semicolons beside decimal commas")
        << QByteArray("位号;压力\nV-1;1,6\nV-2;2,5\n") << "位号|压力\nV-1|1,6\nV-2|2,5"
        << ";";
    QTest::newRow("tabs") << QByteArray("a\tb\tc\n1\t2\t3") << "a|b|c\n1|2|3" << "\t";
    // The first line names the separator and is not a record itself, so "b,c" stays one cell and a
    // single row is left.
    QTest::newRow("Excel's separator line") << QByteArray("sep=;\r\na;b,c\r\n") << "a|b,c" << ";";
    // After "a,b" the first CR ends the record, and the CRLF and LF behind it end two blank ones,
    // which are dropped. The CR after "1,2" starts the last row.
    QTest::newRow("blank lines dropped, CR alone ends a record")
        << QByteArray("a,b\r\r\n\n1,2\r3,4") << "a|b\n1|2\n3|4"
        << ",";
    // clang-format on
}

void EquipmentListTest::csv_fields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cells);
    QFETCH(QString, separator);
    const CsvRead r = ReadCsv(std::string_view(bytes.constData(), bytes.size()));
    QVERIFY2(r.ok, qPrintable(Q(r.error)));
    QCOMPARE(QString(QChar(r.separator)), separator);
    const QStringList rows = cells.split(u'\n');
    // A quoted line break is inside a cell, so the expected rows are compared joined.
    QStringList got;
    // Cells and rows are joined just as the expected text is written. In the first case the empty
    // field after the x's comma is not expected as a cell.
    for (const ListCells& row : r.table.rows) {
        QStringList c;
        for (const auto& cell : row)
            c << Q(cell);
        got << c.join(u'|');
    }
    QCOMPARE(got.join(u'\n'), cells);
    Q_UNUSED(rows);
}

void EquipmentListTest::csv_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("unterminated quote") << QByteArray("a,\"b\n1,2\n") << "引号没有结束";
    // The length is given because the zero byte would otherwise end the literal; the seven bytes
    // include it.
    QTest::newRow("a zero byte") << QByteArray("a,b\n1,\0", 7) << "零字节";
    // The byte 0xFF cannot occur in UTF-8 nor open a character in GB18030.
    QTest::newRow("neither UTF-8 nor GB18030") << QByteArray("a,\xff\xfe,b\n") << "既不是 UTF-8";
    // The literal is in two pieces because an "a" right behind \xBF would be read as one more hex
    // digit. The two bytes after the comma would do as GBK, but the mark has promised UTF-8, so no
    // other encoding is tried.
    QTest::newRow("a BOM before bytes that are not UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                                         "a,\xB0\xA1\n")
                                                           << "UTF-8 标记";
    // 52,428,800 bytes without a separator or line end are one cell.
    QTest::newRow("a 50 MB line") << QByteArray(50 << 20, 'x') << "第 1 行的单元格超过";
    QByteArray wide;
    for (int i = 0; i < 600; ++i)
        wide += "a,";
    QByteArray longRecord;
    // 400 cells of 3,000 characters and their commas are 1,200,400 characters. The cells are few
    // enough for the 512 columns and short enough one by one, so the record's own bound must catch
    // them.
    for (int i = 0; i < 400; ++i)
        longRecord += QByteArray(3000, 'x') + ',';
    QTest::newRow("a record beyond 1 M characters") << longRecord << "第 1 行的记录超过 1048576";
    // Here the cells are one character each, so that the columns alone are too many.
    QTest::newRow("600 columns") << wide << "超过 512 列";
}

void EquipmentListTest::csv_refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const CsvRead r = ReadCsv(std::string_view(bytes.constData(), bytes.size()));
    QVERIFY(!r.ok);
    // A refused text leaves no rows, not even those before the place of the error.
    QVERIFY(r.table.rows.empty());
    QVERIFY2(Q(r.error).contains(error), qPrintable(Q(r.error)));
}

void EquipmentListTest::text_encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("reach"); // a Gb18030Reach; -1: this system's
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("error"); // empty: read
    const int whole = int(Gb18030Reach::Whole), gbk = int(Gb18030Reach::GbkOnly);
    // The expected results for this system follow what the system reports, so the same cases hold
    // with either reach.
    const int system = int(SystemGb18030Reach());
    // "³" is four bytes in GB18030 (81 30 85 36), from byte 62 on.
    QTest::newRow("GB18030, whole reach")
        << "chambers_gb18030.csv" << whole << int(ListEncoding::Gb18030) << "";
    // Reading with GBK alone must stop at the four-byte character and say where it begins.
    QTest::newRow("GB18030 with a four-byte character, GBK only")
        << "chambers_gb18030.csv" << gbk << int(ListEncoding::Gbk) << "第 62 字节起";
    QTest::newRow("GBK as Excel writes it, GBK only")
        << "chambers_gbk.csv" << gbk << int(ListEncoding::Gbk) << "";
    // What this system does itself: Windows reads all, Wine (no code page 54936) only GBK.
    QTest::newRow("GBK, this system")
        << "chambers_gbk.csv" << -1
        << int(system == whole ? ListEncoding::Gb18030 : ListEncoding::Gbk) << "";
    QTest::newRow("GB18030, this system")
        << "chambers_gb18030.csv" << -1
        << int(system == whole ? ListEncoding::Gb18030 : ListEncoding::Gbk)
        << (system == whole ? "" : "四字节的 GB18030 字符");
}

void EquipmentListTest::text_encodings()
{
    QFETCH(QString, file);
    QFETCH(int, reach);
    QFETCH(int, encoding);
    QFETCH(QString, error);
    // The whole reach cannot be asked of a system that does not have it. The GBK reach is tested
    // everywhere, as it is passed in and not taken from the system.
    if (reach == int(Gb18030Reach::Whole) && SystemGb18030Reach() != Gb18030Reach::Whole)
        QSKIP("this system has no converter of the whole of GB18030 (Wine)");
    QFile f(QString::fromStdString(Fixture(file.toUtf8().constData())));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const std::string_view view(bytes.constData(), bytes.size());
    // A negative reach calls the form without one, which is how the program itself reads on this
    // system.
    const DecodedText d =
        reach < 0 ? DecodeListText(view) : DecodeListText(view, Gb18030Reach(reach));
    QCOMPARE(int(d.encoding), encoding);
    if (!error.isEmpty()) {
        // Refused with the reason, never read with characters lost.
        QVERIFY(!d.ok);
        QVERIFY(d.text.empty());
        QVERIFY2(Q(d.error).contains(error), qPrintable(Q(d.error)));
        // The message must also name GBK, so that the user learns which encoding was tried.
        QVERIFY2(Q(d.error).contains(u"GBK"), qPrintable(Q(d.error)));
        return;
    }
    QVERIFY2(d.ok, qPrintable(Q(d.error)));
    // The same list as UTF-8 with a mark reads the same.
    const OpenedList bom = OpenList(Fixture("chambers_utf8_bom.csv"));
    QVERIFY(bom.ok);
    QCOMPARE(bom.encoding, ListEncoding::Utf8Bom);
    QFile b(QString::fromStdString(Fixture("chambers_utf8_bom.csv")));
    QVERIFY(b.open(QIODevice::ReadOnly));
    // The mark's three bytes are taken off, as the decoded text is expected without it.
    QString expected = QString::fromUtf8(b.readAll().mid(3));
    // GBK has no "³", so that sample spells the unit "m3"; the expected text is changed to match.
    if (file.contains(u"gbk"))
        expected.replace(QStringLiteral("m³"), QStringLiteral("m3"));
    QCOMPARE(Q(d.text), expected);
}

void EquipmentListTest::characters_outside_the_basic_plane()
{
    // The first character is a pair of units in UTF-16 and four bytes in UTF-8. A conversion that
    // went unit by unit would not bring it back.
    const std::u16string text = u"𠀀位号";
    QVERIFY(Utf8ToU16(U16ToUtf8(text)) == text);
}

void EquipmentListTest::header_names_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("meaning");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("unit");
    // Any is expected where a header names neither side.
    const int any = int(ColumnSide::Any), shell = int(ColumnSide::Shell),
              tube = int(ColumnSide::Tube);
    // clang-format off
    QTest::newRow("位号") << "设备位号" << int(ColumnMeaning::Tag) << any << int(ListUnit::None);
    QTest::newRow("Tag No.") << "Tag No." << int(ColumnMeaning::Tag) << any << int(ListUnit::None);
    QTest::newRow("MPa(G) in full-width brackets")
        << "设计压力（MPa(G)）" << int(ColumnMeaning::DesignPressure) << any << int(ListUnit::MPa);
    QTest::newRow("MPaG after a slash")
        << "设计压力/MPaG" << int(ColumnMeaning::DesignPressure) << any << int(ListUnit::MPa);
    QTest::newRow("kPa") << "Design pressure [kPa]" << int(ColumnMeaning::DesignPressure) << any
                         << int(ListUnit::kPa);
    QTest::newRow("bar") << "设计压力 bar" << int(ColumnMeaning::DesignPressure) << any
                         << int(ListUnit::bar);
    // The column is still known as the design pressure, but its unit is Unknown. Taking the number
    // as gauge pressure would give a wrong result without a word.
    QTest::newRow("absolute pressure is not read")
        << "设计压力(MPa(A))" << int(ColumnMeaning::DesignPressure) << any
        << int(ListUnit::Unknown);
    QTest::newRow("psi is not read")
        << "设计压力 (psi)" << int(ColumnMeaning::DesignPressure) << any << int(ListUnit::Unknown);
    QTest::newRow("working") << "最高工作压力 MPa" << int(ColumnMeaning::WorkingPressure) << any
                             << int(ListUnit::MPa);
    QTest::newRow("m³") << "容积(m³)" << int(ColumnMeaning::Volume) << any
                        << int(ListUnit::CubicMetre);
    QTest::newRow("m^3") << "Volume m^3" << int(ColumnMeaning::Volume) << any
                         << int(ListUnit::CubicMetre);
    QTest::newRow("L") << "容积 L" << int(ColumnMeaning::Volume) << any << int(ListUnit::Litre);
    // No unit at all is None, while a unit that does not fit the meaning, as in the next case, is
    // Unknown. The two must stay apart.
    QTest::newRow("volume without a unit")
        << "容积" << int(ColumnMeaning::Volume) << any << int(ListUnit::None);
    QTest::newRow("a length is no volume")
        << "容积 (mm)" << int(ColumnMeaning::Volume) << any << int(ListUnit::Unknown);
    QTest::newRow("diameter") << "内径 mm" << int(ColumnMeaning::InnerDiameter) << any
                              << int(ListUnit::Millimetre);
    QTest::newRow("shell pressure")
        << "壳程设计压力(MPa)" << int(ColumnMeaning::DesignPressure) << shell << int(ListUnit::MPa);
    // What stands in the brackets is a side and not a unit, so the unit stays None.
    QTest::newRow("tube volume, side after")
        << "容积(管程)" << int(ColumnMeaning::Volume) << tube << int(ListUnit::None);
    QTest::newRow("Shell side medium")
        << "Shell side medium" << int(ColumnMeaning::Medium) << shell << int(ListUnit::None);
    QTest::newRow("chamber") << "压力腔" << int(ColumnMeaning::Chamber) << any << int(ListUnit::None);
    QTest::newRow("group") << "介质组别" << int(ColumnMeaning::Group) << any << int(ListUnit::None);
    QTest::newRow("a result") << "整台类别" << int(ColumnMeaning::WholeCategory) << any
                              << int(ListUnit::None);
    // Beginning like "设计压力" is not enough to make a column one of ours.
    QTest::newRow("design temperature is nothing of ours")
        << "设计温度 ℃" << int(ColumnMeaning::None) << any << int(ListUnit::None);
    QTest::newRow("empty") << "" << int(ColumnMeaning::None) << any << int(ListUnit::None);
    // clang-format on
}

void EquipmentListTest::header_names()
{
    QFETCH(QString, header);
    QFETCH(int, meaning);
    QFETCH(int, side);
    QFETCH(int, unit);
    const ColumnKey key = RecognizeHeader(U(header));
    QCOMPARE(int(key.meaning), meaning);
    QCOMPARE(int(key.side), side);
    QCOMPARE(int(key.unit), unit);
}

void EquipmentListTest::header_position_and_problems()
{
    // A title above, a second header row of sides under merged cells.
    ListTable t;
    // Row 0 is the title and rows 1 and 2 are the header. The pressure's name stands in both of
    // its columns, and the sides below tell them apart.
    t.rows = {{u"甲装置设备一览表"},
              {u"位号", u"设计压力 MPa", u"设计压力 MPa", u"容积 m3"},
              {u"位号", u"壳程", u"管程", u""},
              {u"E-1", u"1", u"2", u"3"}};
    ListHeader h = FindHeader(t);
    QVERIFY(h.Usable());
    QCOMPARE(h.row, std::size_t(1));
    QCOMPARE(h.rows, std::size_t(2));
    // The meaning comes from the first header row and the side from the second: column 1 is the
    // shell's pressure and column 2 the tube's.
    QCOMPARE(h.Column(ColumnMeaning::DesignPressure, ColumnSide::Shell),
             std::optional<std::size_t>(1));
    QCOMPARE(h.Column(ColumnMeaning::DesignPressure, ColumnSide::Tube),
             std::optional<std::size_t>(2));

    // Two columns claim the volume; the pressure is missing: both named, nothing guessed.
    t.rows = {{u"位号", u"容积 m3", u"体积 L"}, {u"V-1", u"1", u"1000"}};
    h = FindHeader(t);
    // Found and usable are two things: the header is recognised, but a list cannot be classified
    // from it yet.
    QVERIFY(h.found && !h.Usable());
    const QString problem = Q(HeaderProblem(h));
    QVERIFY2(problem.contains(u"缺少列：设计压力")
                 && problem.contains(u"两列都表示容积（第 2、3 列"),
             qPrintable(problem));
    // Mapped by hand, the list can be classified.
    h.keys[2] = {ColumnMeaning::DesignPressure, ColumnSide::Any, ListUnit::MPa};
    // The keys were changed by hand, so the header is checked again before it is asked whether it
    // is usable.
    CheckHeader(h);
    QVERIFY(h.Usable());

    // No name here means anything to the list, so no header is found at all.
    t.rows = {{u"a", u"b"}, {u"1", u"2"}};
    QVERIFY(!FindHeader(t).found);
}

void EquipmentListTest::fixtures_classify_data()
{
    QTest::addColumn<QString>("file");
    // 1 is TSG 21-2016 and 0 is R0004-2009.
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<int>("unclassified");
    // V-101 hydrogen 2.5 MPa × 12 m³; E-201 shell methane, tube water (second group, neither
    // toxic nor flammable); T-301 below 0.1 MPa working pressure; V-102 "1,6" not read.
    // clang-format off
    QTest::newRow("one row per chamber") << "chambers_utf8_bom.csv" << 1 << "Ⅱ|Ⅱ;Ⅱ|Ⅱ;Ⅱ|Ⅱ;类外|类外;|" << 1;
    QTest::newRow("the same in GB18030 under R0004")
        << "chambers_gb18030.csv" << 0 << "Ⅱ|Ⅱ;Ⅱ|Ⅱ;Ⅱ|Ⅱ;类外|类外;|" << 1;
    QTest::newRow("the same in GBK") << "chambers_gbk.csv" << 1 << "Ⅱ|Ⅱ;Ⅱ|Ⅱ;Ⅱ|Ⅱ;类外|类外;|" << 1;
    // 1600 kPa ammonia × 5 m³ (second group: 8 MPa·m³), air 0.8 MPa × 2 m³, FV.
    QTest::newRow("kPa, m3, semicolons, a vacuum") << "kpa_semicolon.csv" << 1 << "Ⅱ|Ⅱ;Ⅰ|Ⅰ;|" << 1;
    // The shell's category stands before the slash. The tube has none, so the whole stays empty
    // and the row counts as unclassified.
    QTest::newRow("exchanger in column pairs") << "exchanger_columns.csv" << 1 << "Ⅱ/|" << 1;
    // Both chambers have a category here, and the whole vessel takes the higher one.
    QTest::newRow("exchanger in 1.6/2.5 pairs, litres")
        << "exchanger_slash.csv" << 1 << "Ⅱ/Ⅰ|Ⅱ" << 0;
    // 2500 kPa ethylene × 8 m³; ammonia 1.6/1.0 MPa × 1.5/0.8 m³; CO 0.6 MPa × 0.3 m³.
    QTest::newRow("xlsx: title, merged two-row header, kPa, m³")
        << "title_merged.xlsx" << 1 << "Ⅱ|Ⅱ;Ⅱ/Ⅰ|Ⅱ;Ⅱ|Ⅱ" << 0;
    // clang-format on
}

void EquipmentListTest::fixtures_classify()
{
    QFETCH(QString, file);
    QFETCH(int, edition);
    QFETCH(QString, categories);
    QFETCH(int, unclassified);
    if (file.endsWith(QStringLiteral(".xlsx")) && !XlsxAvailable())
        QSKIP("built without XLSX");
    // Where the system reads GBK only, this sample is refused at its four-byte character and there
    // is nothing to classify.
    if (file.contains(QStringLiteral("gb18030")) && SystemGb18030Reach() != Gb18030Reach::Whole)
        QSKIP("this system reads GBK only (Wine): its refusal is checked in text_encodings");
    const Classified c = FromFile(Fixture(file.toUtf8().constData()),
                                  edition ? Regulation::TSG21_2016 : Regulation::R0004_2009);
    QCOMPARE(Categories(c.result), categories);
    QCOMPARE(int(c.result.unclassified), unclassified);
    // A row has a reason exactly when it has not been classified: never a verdict with an excuse,
    // nor a gap without one.
    for (const RowVerdict& r : c.result.rows)
        QVERIFY2(r.classified == r.reason.empty(), qPrintable(Q(r.remark)));
}

void EquipmentListTest::bad_cells_data()
{
    QTest::addColumn<QString>("row");    // 位号,介质组别,设计压力 MPa,容积 m3
    QTest::addColumn<int>("column");     // the marked column, -1 none
    QTest::addColumn<QString>("reason"); // in 备注
    QTest::addColumn<bool>("classified");
    // Quoted, so that the comma reaches the number's reader inside one cell. Reading stops there
    // with 1, and the row is refused instead of being classified with 1 MPa.
    QTest::newRow("decimal comma") << "V,2,\"1,6\",3" << 2 << "只读取了 1" << false;
    // A unit typed after the number is read when it is the column's, marked when it is not.
    QTest::newRow("the column's unit typed") << "V,2,1.6MPa,3" << -1 << "" << true;
    QTest::newRow("the column's unit, gauge, spaced") << "V,2,1.6 MPa(G),3 m³" << -1 << "" << true;
    // The value is the same pressure, but a unit other than the column's is refused and not
    // converted.
    QTest::newRow("another pressure unit")
        << "V,2,1600kPa,3" << 2 << "与列的单位 MPa 不符" << false;
    QTest::newRow("a volume unit for a pressure")
        << "V,2,1.6m3,3" << 2 << "不是这一列的单位" << false;
    // The number and unit can be read, but what is left, "(A)", changes their meaning, so the cell
    // is marked.
    QTest::newRow("an absolute pressure") << "V,2,1.6MPa(A),3" << 2 << "只读取了 1.6" << false;
    // An input method's full-width digits read as the number they are, as in the form.
    QTest::newRow("full-width digits") << "V,2,１.６,3" << -1 << "" << true;
    QTest::newRow("text") << "V,2,1.6,约3" << 3 << "容积" << false;
    // The largest double is about 1.8e308, so this value overflows and must not pass as infinity.
    QTest::newRow("beyond a double") << "V,2,1e999,3" << 2 << "设计压力" << false;
    // An empty cell gives a reason but no mark, as no written value is wrong.
    QTest::newRow("empty pressure") << "V,2,,3" << -1 << "未填设计压力" << false;
    QTest::newRow("negative volume") << "V,2,1.6,-3" << 3 << "容积为负" << false;
    QTest::newRow("group 3") << "V,3,1.6,3" << 1 << "介质组别“3”无法识别" << false;
    // A vacuum is a proper entry that these rules do not classify, so the cell is not marked
    // either. The next two cases spell it in other ways.
    QTest::newRow("FV") << "V,2,FV,3" << -1 << "真空" << false;
    QTest::newRow("真空") << "V,2,真空,3" << -1 << "真空" << false;
    QTest::newRow("negative pressure") << "V,2,-0.1,3" << -1 << "真空" << false;
    // Two pressures mean two chambers, so the single volume is the cell at fault and gets the
    // mark.
    QTest::newRow("pair pressure, single volume") << "V,2,1.6/1.0,3" << 3 << "两个值" << false;
    QTest::newRow("good row") << "V,2,1.6,3" << -1 << "" << true;
}

void EquipmentListTest::bad_cells()
{
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(QString, reason);
    QFETCH(bool, classified);
    // A good row beside the bad one is classified as ever.
    const std::string text =
        "位号,介质组别,设计压力 MPa,容积 m3\n" + row.toStdString() + "\nW,2,1.0,3\n";
    const Classified c = FromCsv(text);
    QCOMPARE(c.result.rows.size(), std::size_t(2));
    const RowVerdict& r = c.result.rows[0];
    QCOMPARE(r.classified, classified);
    // An unclassified row may not show a category, save that it may be said to be out of scope.
    if (!classified)
        QVERIFY(r.category.empty() || r.category == u"类外");
    QVERIFY2(Q(r.remark).contains(reason), qPrintable(Q(r.remark)));
    if (column >= 0) {
        // Exactly one mark: the neighbours of a bad cell must not be marked along with it.
        QCOMPARE(r.marks.size(), std::size_t(1));
        QCOMPARE(int(r.marks[0].column), column);
        QVERIFY(!r.marks[0].reason.empty());
    } else {
        QVERIFY(r.marks.empty());
    }
    // The row W has 1.0 MPa and 3 m³ of the second group, which is Ⅰ whatever stands in the row
    // above it.
    QVERIFY(c.result.rows[1].classified);
    QCOMPARE(Q(c.result.rows[1].category), QStringLiteral("Ⅰ"));
}

void EquipmentListTest::working_pressure_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("working"); // the 最高工作压力 cell beside design 0.3 MPa, 1 m³
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("marked");
    // Both editions must give the same answers here, so each case is made twice, and the name's
    // prefix tells which one failed.
    for (const int edition : {0, 1}) {
        const QByteArray e = edition ? "newer: " : "older: ";
        // The design pressure of 0.3 MPa would put the vessel inside. The working pressure below
        // 0.1 MPa alone takes it out.
        QTest::newRow(e + "0.08 MPa: outside by the working pressure") << edition << "0.08"
                                                                       << "类外" << false;
        QTest::newRow(e + "a vacuum: outside") << edition << "FV"
                                               << "类外" << false;
        QTest::newRow(e + "empty: by the design pressure") << edition << ""
                                                           << "Ⅰ" << false;
        // The bound itself is inside: only a working pressure below 0.1 MPa leads out.
        QTest::newRow(e + "0.1 MPa: inside") << edition << "0.1"
                                             << "Ⅰ" << false;
        // 0.5 MPa is more than the design pressure of 0.3 MPa, so the two cells contradict each
        // other. No category is given and the working pressure is marked.
        QTest::newRow(e + "above the design pressure") << edition << "0.5"
                                                       << "" << true;
    }
}

void EquipmentListTest::working_pressure()
{
    QFETCH(int, edition);
    QFETCH(QString, working);
    QFETCH(QString, category);
    QFETCH(bool, marked);
    // The case's text goes into the fourth column, which is why a mark is expected at column 3.
    const Classified c = FromCsv("位号,介质组别,设计压力 MPa,最高工作压力 MPa,容积 m3\nV,2,0.3,"
                                     + working.toStdString() + ",1\n",
                                 edition ? Regulation::TSG21_2016 : Regulation::R0004_2009);
    const RowVerdict& r = c.result.rows.at(0);
    QCOMPARE(Q(r.category), category);
    // The design pressure stays the chamber's pressure and grade.
    QCOMPARE(r.chambers.at(0).chamber.p, 0.3);
    QCOMPARE(Q(r.grade), QStringLiteral("低压 L"));
    QCOMPARE(r.classified, !marked);
    // The bool becomes the expected number of marks, 1 or 0.
    QCOMPARE(r.marks.size(), std::size_t(marked));
    if (marked) {
        QCOMPARE(int(r.marks[0].column), 3);
        QCOMPARE(Q(r.marks[0].reason), QStringLiteral("最高工作压力高于设计压力"));
        QVERIFY2(Q(r.remark).contains(QStringLiteral("最高工作压力高于设计压力")),
                 qPrintable(Q(r.remark)));
    }
}

void EquipmentListTest::media_and_groups()
{
    const Classified c = FromCsv("位号,介质,组别,设计压力 MPa,容积 m3\n"
                                 "A,氢,,1.6,3\n"       // first group from the table
                                 "B,甲醇,,1.6,3\n"     // 甲醇(木醇) and 甲醇(木精) as one
                                 "C,水,,1.6,3\n"       // not in the table: plainly second
                                 "D,水,第二组,1.6,3\n" // the list's group is used
                                 "E,氢,2,1.6,3\n" // disagrees with the table: the list's, noted
                                 "F,氮、氢,,1.6,3\n"); // two media: the first group wins
    const auto& rows = c.result.rows;
    QCOMPARE(rows[0].chambers[0].chamber.group, MediumGroup::First);
    QCOMPARE(rows[0].chambers[0].chamber.media.at(0).hazards, std::u16string(u"爆炸危害"));
    // The medium's shorter name is shown once, with the hazards of its table entries joined.
    QCOMPARE(rows[1].chambers[0].chamber.media.at(0).name, std::u16string(u"甲醇"));
    QCOMPARE(rows[1].chambers[0].chamber.media.at(0).hazards,
             std::u16string(u"中度危害、爆炸危害"));
    QVERIFY(rows[2].classified);
    QCOMPARE(Q(rows[2].groupBasis), QStringLiteral("水：无毒、不燃 → 第二组"));
    QVERIFY(rows[3].classified);
    QCOMPARE(Q(rows[3].group), QStringLiteral("第二组"));
    QCOMPARE(rows[4].chambers[0].chamber.group, MediumGroup::Second);
    // The list's group decides, but the remark must tell the user that the table says otherwise.
    QVERIFY(Q(rows[4].remark).contains(u"不符"));
    QCOMPARE(rows[5].chambers[0].chamber.group, MediumGroup::First);
}

void EquipmentListTest::written_list_reads_the_same_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("out");
    // clang-format off
    QTest::newRow("csv to csv") << "chambers_gb18030.csv" << "out.csv";
    QTest::newRow("csv to xlsx") << "kpa_semicolon.csv" << "out.xlsx";
    QTest::newRow("xlsx to xlsx") << "title_merged.xlsx" << "out.xlsx";
    QTest::newRow("xlsx to csv") << "title_merged.xlsx" << "out.csv";
    // clang-format on
}

void EquipmentListTest::written_list_reads_the_same()
{
    QFETCH(QString, file);
    QFETCH(QString, out);
    if (out.endsWith(u".xlsx") && !XlsxAvailable())
        QSKIP("built without XLSX");
    QTemporaryDir dir;
    const Classified first = FromFile(Fixture(file.toUtf8().constData()));
    const std::filesystem::path path = dir.filePath(out).toStdString();
    // SaveList gives the error as text, so an empty one means the file was written.
    QVERIFY(SaveList(path, FormatOfName(path), first.list, first.result).empty());
    // The written file already has the result columns. Reading it must find them as such, and
    // classifying again must fill them instead of adding a second set.
    const Classified again = FromFile(path.string());
    const ListTable a = ResultTable(first.list, first.result);
    const ListTable b = ResultTable(again.list, again.result);
    // The same rows, the results filled in place the second time.
    QCOMPARE(b.rows.size(), a.rows.size());
    for (std::size_t r = 0; r < a.rows.size(); ++r) {
        ListCells x = a.rows[r], y = b.rows[r];
        // Both rows are padded with empty cells to the longer length, since empty cells at the end
        // of a row need not come back from a file.
        x.resize(std::max(x.size(), y.size()));
        y.resize(x.size());
        QVERIFY2(x == y, qPrintable(QStringLiteral("row %1").arg(r + 1)));
    }
    QCOMPARE(Categories(again.result), Categories(first.result));
}

void EquipmentListTest::edit_reclassifies_its_vessel()
{
    Classified c = FromCsv("位号,腔,介质组别,设计压力 MPa,容积 m3\n"
                           "E-1,壳程,2,1.0,3\n"
                           "E-1,管程,1,1.0,3\n"
                           "V-2,,2,1.0,3\n");
    // Each chamber holds 1.0 MPa × 3 m³. The second group gives Ⅰ and the first gives Ⅱ, and both
    // rows of E-1 carry the vessel's whole, Ⅱ.
    QCOMPARE(Categories(c.result), QStringLiteral("Ⅰ|Ⅱ;Ⅱ|Ⅱ;Ⅰ|Ⅰ"));
    // The tube side's pressure raised: its vessel's whole category follows, the other stays.
    c.list.rows[1][3] = u"10";
    ReclassifyEditedRow(c.list, c.result, 1);
    QCOMPARE(Categories(c.result), QStringLiteral("Ⅰ|Ⅲ;Ⅲ|Ⅲ;Ⅰ|Ⅰ"));
    // The vessel V-2 renamed E-1 joins that vessel.
    c.list.rows[2][0] = u"E-1";
    ReclassifyEditedRow(c.list, c.result, 2);
    QCOMPARE(Categories(c.result), QStringLiteral("Ⅰ|Ⅲ;Ⅲ|Ⅲ;Ⅰ|Ⅲ"));
    // A bad cell: the row says why, its vessel has no whole category, a row added later too.
    c.list.rows[1][3] = u"1O";
    ReclassifyEditedRow(c.list, c.result, 1);
    QCOMPARE(Categories(c.result), QStringLiteral("Ⅰ|;|;Ⅰ|"));
    c.list.rows.push_back({u"N-1", u"", u"2", u"1.0", u"3"});
    // A row added to the list needs its entry here as well, as the two run in parallel.
    c.list.sourceRows.push_back(5);
    // The results still hold three verdicts, so the call must also make room for the fourth row.
    ReclassifyEditedRow(c.list, c.result, 3);
    QCOMPARE(Categories(c.result), QStringLiteral("Ⅰ|;|;Ⅰ|;Ⅰ|Ⅰ"));
    // Only the row with the bad cell counts. The others of E-1 have a category of their own, even
    // without a whole.
    QCOMPARE(int(c.result.unclassified), 1);

    // A chamber renamed in one row may take a row of blank 位号 below into its vessel.
    Classified d = FromCsv("位号,腔,介质组别,设计压力 MPa,容积 m3\n"
                           "E-1,管程,1,10,3\n"
                           "E-1,壳程,2,1.0,3\n"
                           ",管程,2,1.0,3\n");
    // The third row has no 位号 but is a 管程, which E-1 already has from its first row, so it stands
    // alone with Ⅰ as its whole.
    QCOMPARE(Categories(d.result), QStringLiteral("Ⅲ|Ⅲ;Ⅰ|Ⅲ;Ⅰ|Ⅰ"));
    // With the first row now a 夹套, the vessel has no 管程 any more and the third row becomes that
    // chamber. An update that looked just at rows named E-1 would miss it.
    d.list.rows[0][1] = u"夹套";
    ReclassifyEditedRow(d.list, d.result, 0);
    const Classified again = FromCsv("位号,腔,介质组别,设计压力 MPa,容积 m3\n"
                                     "E-1,夹套,1,10,3\n"
                                     "E-1,壳程,2,1.0,3\n"
                                     ",管程,2,1.0,3\n");
    // The measure of an edit is a fresh reading of the same list: both must agree on every row.
    QCOMPARE(Categories(d.result), Categories(again.result));
    QCOMPARE(Categories(d.result), QStringLiteral("Ⅲ|Ⅲ;Ⅰ|Ⅲ;Ⅰ|Ⅲ"));
}

void EquipmentListTest::blocks_cover_each_row_once_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one row") << 1;
    // A block is 1,024 rows, so the counts here lie on both sides of its border.
    QTest::newRow("one block") << 1024;
    QTest::newRow("one past a block") << 1025;
    QTest::newRow("many blocks") << 20000;
}

void EquipmentListTest::blocks_cover_each_row_once()
{
    QFETCH(int, count);
    // Blocks may run on several threads, so the counters are atomic. One for each row shows both a
    // row left out and a row done twice.
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
    // These two are plain variables, which rests on the progress call coming from the calling
    // thread; doneElsewhere checks that very thing.
    std::size_t lastDone = 0;
    bool doneElsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    ForEachBlock(
        seen.size(),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ++seen[i];
        },
        [&](std::size_t done) {
            doneElsewhere = doneElsewhere || std::this_thread::get_id() != caller;
            // Progress must rise with each call and stay within the number of rows.
            QVERIFY(done > lastDone && done <= seen.size());
            lastDone = done;
        });
    for (std::size_t i = 0; i < seen.size(); ++i)
        QCOMPARE(seen[i].load(), 1);
    QVERIFY(!doneElsewhere);
    // A block that fails: every thread stops and the failure reaches the caller.
    bool thrown = false;
    try {
        ForEachBlock(seen.size(), [](std::size_t, std::size_t) { throw std::runtime_error("x"); });
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    // With no rows there is no block to run and so nothing to throw; with any number of rows the
    // exception must arrive here.
    QCOMPARE(thrown, count > 0);
}

void EquipmentListTest::large_list_classifies_as_its_vessels_alone()
{
    // Rows of one vessel far apart, in blocks classified on other threads: each row's results are
    // those of its vessel's rows classified alone.
    constexpr int kVessels = 3000;
    const std::string header = "位号,腔,介质,设计压力 MPa,容积 m3\n";
    const auto rowOf = [](int v, bool tube) {
        // Pressures run from 0.10 to 16.4 MPa over 97 steps. The text is cut to four characters,
        // so step 1 is "0.27" and the last, 16.42, becomes "16.4".
        const std::string p = std::to_string(0.1 + (v % 97) * 0.17).substr(0, 4);
        return "E-" + std::to_string(v) + "," + (tube ? "管程,氢," : "壳程,水,") + p + ","
               + std::to_string(1 + v % 13) + "\n";
    };
    std::string text = header;
    // The shells come first and then the tubes, so the two rows of vessel v stand at v and v +
    // 3000, in different blocks.
    for (int v = 0; v < kVessels; ++v)
        text += rowOf(v, false);
    for (int v = 0; v < kVessels; ++v)
        text += rowOf(v, true);
    const Classified all = FromCsv(text);
    QCOMPARE(all.result.rows.size(), std::size_t(2 * kVessels));
    // The same classification without the details of each vessel; its count and texts are compared
    // with the full one.
    const ClassifiedList results = ClassifyListResults(all.list, Regulation::TSG21_2016);
    QCOMPARE(results.unclassified, all.result.unclassified);
    // Steps of 37 take 82 vessels, spread over the whole list, as reading each one alone is slow.
    for (int v = 0; v < kVessels; v += 37) {
        const Classified alone = FromCsv(header + rowOf(v, false) + rowOf(v, true));
        for (std::size_t k = 0; k < 2; ++k) {
            // k is 0 for the shell's row and 1 for the tube's, which lies kVessels further down.
            const RowVerdict& got = all.result.rows[std::size_t(v) + k * kVessels];
            const RowVerdict& want = alone.result.rows[k];
            QCOMPARE(Q(got.category) + u'|' + Q(got.whole) + u'|' + Q(got.basis) + u'|'
                         + Q(got.remark),
                     Q(want.category) + u'|' + Q(want.whole) + u'|' + Q(want.basis) + u'|'
                         + Q(want.remark));
        }
    }
    // The results alone are the same texts.
    for (std::size_t r = 0; r < all.result.rows.size(); ++r)
        for (ColumnMeaning m : ResultColumns())
            QCOMPARE(Q(ResultText(results.rows[r], m)), Q(ResultText(all.result.rows[r], m)));
    // The form that gives results alone must not keep the vessels, which a long list would pay for
    // in memory.
    QVERIFY(results.vessels.empty());
}

void EquipmentListTest::rows_as_the_sheet_means_them_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("categories"); // "category|whole" of each row, by ";"
    QTest::addColumn<int>("row");            // the row whose remark and group are checked
    QTest::addColumn<QString>("remark");     // in its 备注
    QTest::addColumn<QString>("group");      // its 介质组别; empty: not checked
    const QByteArray chambers = "位号,腔,介质组别,设计压力 MPa,容积 m3\n";
    const QByteArray pairs = "位号,壳程介质,管程介质,介质状态,壳程设计压力 MPa,管程设计压力 MPa,"
                             "壳程容积 m3,管程容积 m3\n";
    // clang-format off
    QTest::newRow("a blank 位号 with 腔 管程 is the vessel above's")
        << chambers + "E-1,壳程,2,1.0,3\n,管程,1,10,3\nV-2,,2,1.0,3\n"
        << "Ⅰ|Ⅲ;Ⅲ|Ⅲ;Ⅰ|Ⅰ" << 1 << "位号空白，归入上一行的 E-1" << "";
    // E-1 has a 壳程 already, so a second one cannot belong to it. The row is judged alone, and the
    // remark must say so.
    QTest::newRow("a blank 位号 of a chamber the vessel has stands alone, said")
        << chambers + "E-1,壳程,2,1.0,3\n,壳程,1,10,3\n"
        << "Ⅰ|Ⅰ;Ⅲ|Ⅲ" << 1 << "按单独一台判定" << "";
    QTest::newRow("a blank 位号 without a 腔 stands alone, said")
        << QByteArray("位号,介质组别,设计压力 MPa,容积 m3\nV-1,2,1.0,3\n,1,10,3\n")
        << "Ⅰ|Ⅰ;Ⅲ|Ⅲ" << 1 << "按单独一台判定" << "";
    // There is no 腔 column here: the second row is known as a tube side because only its 管程 cells
    // are filled.
    QTest::newRow("a blank 位号 with the 管程 columns alone is the vessel above's")
        << QByteArray("位号,介质组别,壳程设计压力 MPa,管程设计压力 MPa,壳程容积 m3,管程容积 m3\n"
                      "E-1,2,1.0,,3,\n,1,,10,,3\n")
        << "Ⅰ|Ⅲ;Ⅲ|Ⅲ" << 1 << "归入上一行的 E-1" << "";
    // The single state fits the liquefied ammonia in the shell and not the water in the tubes, so
    // it goes to the shell. Both chambers are in one row, hence the two groups with a slash.
    QTest::newRow("one 介质状态 goes to the chamber whose medium says it")
        << pairs + "E-1,液氨,水,液化气体,2.5,2.5,5,5\n"
        << "Ⅱ|Ⅱ" << 0 << "介质状态“液化气体”用于壳程" << "第一组/第二组";
    // Neither medium's name says that it is liquefied, so the state is not given to either side,
    // and the remark tells the user.
    QTest::newRow("one 介质状态 for two media that do not tell: used for neither")
        << pairs + "E-1,甲烷,氢,液化气体,2.5,2.5,5,5\n"
        << "Ⅱ|Ⅱ" << 0 << "不能确定属壳程还是管程" << "第一组";
    // The slash splits the state like any other pair: the first goes to the shell, the second to
    // the tubes. The same water then falls into different groups.
    QTest::newRow("a 介质状态 pair gives each chamber its own")
        << pairs + "E-1,水,水,液化气体/液体≥沸点,2.5,2.5,5,5\n"
        << "Ⅱ|Ⅱ" << 0 << "" << "第一组/第二组";
    // The list says the second group, but water as a liquefied gas is judged in the first. The
    // column must show the group behind the category, with the list's entry kept in the remark.
    QTest::newRow("the group column shows the group the verdict used")
        << QByteArray("位号,介质,介质状态,介质组别,设计压力 MPa,容积 m3\nV-1203,水,液化气体,第二组,1.6,5\n")
        << "Ⅱ|Ⅱ" << 0 << "列出的为“第二组”" << "第一组";
    // "2" and 第二组 mean the same, so the user's own text is left alone.
    QTest::newRow("the list's own spelling stays when it is the group used")
        << QByteArray("位号,介质,介质组别,设计压力 MPa,容积 m3\nV-1,水,2,1.6,5\n")
        << "Ⅱ|Ⅱ" << 0 << "" << "2";
    // The medium is unknown in all four rows. A is out by its design pressure, B by its working
    // pressure and C by its inner diameter of 100 mm. D differs from C only in the diameter and is
    // the one that needs a group.
    QTest::newRow("类外 whatever the medium needs no group")
        << QByteArray("位号,介质,设计压力 MPa,最高工作压力 MPa,容积 m3,内径 mm\n"
                      "A,某未知物,0.08,,5,1000\nB,某未知物,1.0,0.05,5,1000\n"
                      "C,某未知物,1.0,,5,100\nD,某未知物,1.0,,5,1000\n")
        << "类外|类外;类外|类外;类外|类外;|" << 3 << "介质组别未确定" << "";
    // clang-format on
}

void EquipmentListTest::rows_as_the_sheet_means_them()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, categories);
    QFETCH(int, row);
    QFETCH(QString, remark);
    QFETCH(QString, group);
    Classified c = FromCsv(csv.toStdString());
    QCOMPARE(Categories(c.result), categories);
    const RowVerdict& r = c.result.rows[static_cast<std::size_t>(row)];
    QVERIFY2(Q(r.remark).contains(remark), qPrintable(Q(r.remark)));
    if (!group.isEmpty())
        QCOMPARE(Q(r.group), group);
    // Out of the scope, a row asks for no group.
    for (const RowVerdict& v : c.result.rows)
        if (v.category == u"类外")
            QVERIFY2(v.classified && !Q(v.remark).contains(u"介质组别未确定"),
                     qPrintable(Q(v.remark)));
    // An edit of any row finds the same vessels as reading the list again.
    for (std::size_t e = 0; e < c.list.rows.size(); ++e) {
        ReclassifyEditedRow(c.list, c.result, e);
        QCOMPARE(Categories(c.result), categories);
    }
}

void EquipmentListTest::xlsx_refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("a ZIP bomb") << "bomb.xlsx" << "解压后超过";
    QTest::newRow("a cell of 100 MB") << "huge_cell.xlsx" << "超过";
    // The fault is inside: the name and the outer file promise a workbook, and the message must
    // still be a plain one.
    QTest::newRow("not a ZIP inside") << "not_a_book.xlsx" << "不是有效的 XLSX";
    // clang-format on
}

void EquipmentListTest::xlsx_refused()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    const OpenedList o = OpenList(Fixture(file.toUtf8().constData()));
    QVERIFY(!o.ok);
    // As with a CSV text, a refused book leaves no rows behind.
    QVERIFY(o.table.rows.empty());
    QVERIFY2(Q(o.error).contains(error), qPrintable(Q(o.error)));
}

void EquipmentListTest::xlsx_sheets_and_unkept()
{
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    const OpenedList first = OpenList(Fixture("title_merged.xlsx"));
    QVERIFY(first.ok);
    // Without a name the first sheet of the book is read.
    QCOMPARE(Q(first.sheet), QStringLiteral("设备一览表"));
    // Built by a lambda called on the spot, so that the list can be const.
    const QStringList unkept = [&] {
        QStringList l;
        for (const auto& u : first.unkept)
            l << Q(u);
        return l;
    }();
    // Merged cells are written back as merges.
    QVERIFY2(unkept.contains(u"其他工作表") && !unkept.contains(u"合并单元格")
                 && unkept.contains(u"公式（只保留其值）"),
             qPrintable(unkept.join(u',')));
    // The other sheet of the same book, picked by its name, must have a header and rows of its
    // own.
    const OpenedList second = OpenList(Fixture("title_merged.xlsx"), u"说明");
    QVERIFY(second.ok && second.header.Usable());
    QCOMPARE(Q(second.table.rows[1][0]), QStringLiteral("X-1"));
    // A name the book does not have is an error that lists the names it does have; the first sheet
    // is not read in its place.
    const OpenedList none = OpenList(Fixture("title_merged.xlsx"), u"无此表");
    QVERIFY(!none.ok && Q(none.error).contains(u"设备一览表、说明"));
    // Other kinds of file are named for what they are.
    QTemporaryDir dir;
    QFile xls(dir.filePath("old.xls"));
    QVERIFY(xls.open(QIODevice::WriteOnly));
    // The leading bytes are enough to tell the kind of file, so no real book is needed here.
    xls.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest");
    // Closed first, so that the bytes are in the file when OpenList reads it.
    xls.close();
    QVERIFY(Q(OpenList(xls.fileName().toStdString()).error).contains(u"旧式 XLS"));
    QVERIFY(Q(OpenList(dir.path().toStdString()).error).contains(u"不是普通文件"));
}

namespace {

struct CommandRun
{
    // Stays -1 when the command did not start, did not end in time or crashed, so it cannot be
    // mistaken for one of its own exit codes.
    int status = -1;
    QString out, err;
};

// The command without a display, in a home of its own so that the user's own media of whoever
// runs the tests play no part.
CommandRun RunCommand(const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these left in, the command might find a display on the tester's machine and behave
    // otherwise than on one without.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // Removed because it would lead past the temporary HOME to the real data folder.
    env.remove("XDG_DATA_HOME");
    // HOME and LOCALAPPDATA are both set, so the same lines serve Windows and the other systems.
    env.insert("HOME", home);
    env.insert("LOCALAPPDATA", QDir::toNativeSeparators(home));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VESCAT_CLASSIFY_COMMAND), args);
    CommandRun run;
    // False after 30 seconds or when the command could not be started. The result then has status
    // -1 and no output, and the caller's check of the status fails.
    if (!p.waitForFinished(30000))
        return run;
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Where the command looks for the user's own media with that home.
QString StandardMediaFile(const QString& home)
{
    // Answers as the command's environment in RunCommand does: both variables give the temporary
    // home and the rest are empty. If the two drifted apart, the tests would put the media file
    // where the command does not look.
    const auto env = [&](const char* name) -> std::filesystem::path {
        const QByteArray n(name);
        if (n == "HOME" || n == "LOCALAPPDATA")
            return std::filesystem::path(home.toStdU16String());
        return {};
    };
#if defined(_WIN32)
    const DataFolderRules rules = DataFolderRules::Windows;
#elif defined(__APPLE__)
    const DataFolderRules rules = DataFolderRules::Mac;
#else
    const DataFolderRules rules = DataFolderRules::Unix;
#endif
    return QString::fromStdU16String(StandardOwnMediaPath(env, rules).u16string());
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // The standard media file lies some folders below a home that is still empty, so its folder is
    // made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

void EquipmentListTest::command_line_data()
{
    QTest::addColumn<QStringList>("args");
    // 0 when each row was classified, 1 when some were not, 2 when the list was not processed at
    // all. The two texts are looked for inside the output, so an empty one is met by any output.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString f = QStringLiteral(VESCAT_LIST_FIXTURES) + u'/';
    // clang-format off
    QTest::newRow("help") << QStringList{"--help"} << 0 << "退出码" << "";
    // Only what this build can write is offered.
    QTest::newRow("help on XLSX") << QStringList{"--help"} << 0
                                  << (XlsxAvailable() ? "输出.csv|输出.xlsx" : "此版本不支持 XLSX")
                                  << "";
    QTest::newRow("every row classified") << QStringList{f + "exchanger_slash.csv"} << 0 << "Ⅱ/Ⅰ"
                                          << "法规 / edition: TSG 21-2016";
    // Rows are counted as the sheet shows them, from 1 and with the header, so the fifth vessel
    // row is row 6.
    QTest::newRow("some rows not")
        << QStringList{"--edition", "r0004", f + "chambers_utf8_bom.csv"} << 1 << "整台类别"
        << "第 6 行 / row 6: 设计压力";
    // Design 0.3 MPa, working 0.08 MPa: outside under both editions, by the working pressure.
    for (const char* edition : {"r0004", "tsg21"})
        QTest::newRow(QByteArray("working pressure, ") + edition)
            << QStringList{"--edition", edition, f + "working_pressure.csv"} << 1
            << "类外      最高工作压力 < 0.1 MPa" << "第 4 行 / row 4: 最高工作压力高于设计压力";
    QTest::newRow("unknown edition")
        << QStringList{"--edition", "tsg22", f + "kpa_semicolon.csv"} << 2 << ""
        << "tsg21 或 r0004";
    QTest::newRow("no input") << QStringList{} << 2 << "" << "缺少输入文件";
    QTest::newRow("missing file") << QStringList{f + "nothing.csv"} << 2 << "" << "文件不存在";
    QTest::newRow("a ZIP bomb") << QStringList{f + "bomb.xlsx"} << 2 << "" << "上限";
    // A text file that is no list: it can be read, but no header is found in it.
    QTest::newRow("missing column named") << QStringList{f + "make_fixtures.py"} << 2 << ""
                                          << "未找到表头";
    // clang-format on
}

void EquipmentListTest::command_line()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // value(0) gives an empty text when there are no arguments, as in the case without an input.
    if (args.value(0).endsWith(QStringLiteral(".xlsx")) && !XlsxAvailable())
        QSKIP("built without XLSX");
    QTemporaryDir home;
    const CommandRun run = RunCommand(args, home.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
}

void EquipmentListTest::command_line_own_media_data()
{
    QTest::addColumn<QByteArray>("standard"); // the file where the panel keeps it; null: none
    QTest::addColumn<QByteArray>("named");    // a file given by --media; null: none
    QTest::addColumn<QStringList>("args");    // before the input; "NAMED" is the named file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // High toxicity puts the medium in the first group, which the built-in table cannot do, as it
    // does not have this medium.
    const QByteArray solvent = QByteArray::fromStdString(
        WriteOwnMedia({{u"溶剂X", {u"某溶剂"}, OwnToxicity::High, false, u"企业介质表"}}));
    // The same medium graded mild. If the standard file were used in spite of --media, the
    // expected text with "高度危害" would be missing.
    const QByteArray mild =
        QByteArray::fromStdString(WriteOwnMedia({{u"溶剂X", {}, OwnToxicity::Mild, false, {}}}));
    // A null array means that no file is written at all, which the test tells apart by isNull().
    const QByteArray none;
    const QString own = QStringLiteral("自定义 溶剂X：高度危害 → 第一组");
    const QString table = QStringLiteral("氢：爆炸危害 → 第一组");
    QTest::newRow("the panel's file grades what the table lacks")
        << solvent << none << QStringList{} << 0 << own << "自定义介质 / own media: 1";
    QTest::newRow("--media names another file")
        << mild << solvent << QStringList{"--media", "NAMED"} << 0 << own << "NAMED";
    QTest::newRow("--media=FILE") << none << solvent << QStringList{"--media=NAMED"} << 0 << own
                                  << "own media: 1";
    // The standard file is there and would grade the medium. The option must keep it out, so the
    // first vessel is left without a group and the status is 1.
    QTest::newRow("--no-media: the table alone")
        << solvent << none << QStringList{"--no-media"} << 1 << "不在介质表中"
        << "第 2 行 / row 2: 介质组别未确定";
    QTest::newRow("no file: the table alone")
        << none << none << QStringList{} << 1 << table << "第 2 行 / row 2";
    // The text breaks off inside the array. A damaged standard file is a warning and the built-in
    // table goes on, so hydrogen is still graded.
    QTest::newRow("a damaged file is said, the table still works")
        << QByteArray("{\"format\": \"vescat-own-media\", \"version\": 1, \"media\": [") << none
        << QStringList{} << 1 << table << "未能读取";
    QTest::newRow("a foreign file") << QByteArray("[1, 2, 3]") << none << QStringList{} << 1
                                    << table << "只用内置介质表 / not read";
    // The named file is never written in this case. Unlike a damaged standard file, a missing one
    // the user asked for ends the run with 2, even though the standard file is good.
    QTest::newRow("a named file that is missing")
        << solvent << none << QStringList{"--media", "NAMED"} << 2 << ""
        << "无法打开自定义介质文件";
    QTest::newRow("--media without a file") << none << none << QStringList{"--media="} << 2 << ""
                                            << "--media 缺少文件";
    QTest::newRow("both --media and --no-media")
        << none << solvent << QStringList{"--media", "NAMED", "--no-media"} << 2 << ""
        << "只能给一个";
}

void EquipmentListTest::command_line_own_media()
{
    QFETCH(QByteArray, standard);
    QFETCH(QByteArray, named);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir home;
    const QString standardFile = StandardMediaFile(home.path());
    if (!standard.isNull())
        WriteBytes(standardFile, standard);
    const QString namedFile = home.filePath(QStringLiteral("共享介质.json"));
    if (!named.isNull())
        WriteBytes(namedFile, named);
    const QString input = home.filePath(QStringLiteral("list.csv"));
    WriteBytes(input, "位号,介质,设计压力 MPa,容积 m3\nA,溶剂X,1.0,3\nB,氢,1.0,3\n");
    // The home's path is known only now, so the placeholder is replaced both in the arguments and
    // in the expected message.
    for (QString& a : args)
        a.replace(QStringLiteral("NAMED"), namedFile);
    err.replace(QStringLiteral("NAMED"), namedFile);
    const CommandRun run = RunCommand(args << input, home.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The command only reads: a damaged file stays where it is for the panel to set aside.
    if (!standard.isNull()) {
        QFile f(standardFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), standard);
    }
}

void EquipmentListTest::command_line_files_the_user_names_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    const QString own = QStringLiteral("own media: 1");
    QTest::newRow("--media: a link to a good file") << "link" << 0 << own;
    QTest::newRow("--media: in a folder reached by a link") << "linked folder" << 0 << own;
    QTest::newRow("--media: a colleague's file in a shared sticky folder")
        << "colleague" << 0 << own;
    // The file is refused without waiting for data from the pipe. The list is still read, so the
    // status is 1 for the ungraded medium and not 2.
    QTest::newRow("--media: a fifo") << "fifo" << 1 << "不是普通文件";
    // The existing file is not replaced, and the run counts as failed because its result could not
    // be written.
    QTest::newRow("-o: a read-only file") << "read-only output" << 2 << "文件为只读";
}

// Files named on the command line are the user's: read through links and wherever they lie,
// never a pipe; an output the user made read-only is kept and said.
void EquipmentListTest::command_line_files_the_user_names()
{
    QFETCH(QString, how);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir home;
    const QByteArray media =
        QByteArray::fromStdString(WriteOwnMedia({{u"溶剂X", {}, OwnToxicity::High, false, {}}}));
    const QString real = home.filePath(QStringLiteral("real/介质.json"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("real"))));
    WriteBytes(real, media);
    // Stays the plain file for the case about the output, where the media file itself is nothing
    // special.
    QString named = real;
    // MakeHazard gives the reason when it cannot set up the situation, and the test is then
    // skipped with that reason: not every system or user can make links, pipes or another user's
    // files.
    QString why;
    if (how == QLatin1String("link")) {
        named = home.filePath(QStringLiteral("link.json"));
        why = MakeHazard(Hazard::LinkToFile, named, real);
    } else if (how == QLatin1String("linked folder")) {
        why = MakeHazard(Hazard::LinkToFile, home.filePath(QStringLiteral("shared")),
                         home.filePath(QStringLiteral("real")));
        named = home.filePath(QStringLiteral("shared/介质.json"));
    } else if (how == QLatin1String("colleague")) {
        const QString sticky = home.filePath(QStringLiteral("sticky"));
        QVERIFY(QDir().mkdir(sticky));
#ifndef _WIN32
        // Set apart from mkdir, whose mode is cut by the umask. 01777 lets everyone write, while
        // the sticky bit keeps them from removing each other's files.
        QCOMPARE(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
#endif
        named = sticky + QStringLiteral("/介质.json");
        why = MakeHazard(Hazard::OtherUsersFile, named, {}, media);
    } else if (how == QLatin1String("fifo")) {
        named = home.filePath(QStringLiteral("pipe.json"));
        why = MakeHazard(Hazard::Fifo, named);
    }
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QStringList args{"--media", named};
    const QString input = home.filePath(QStringLiteral("list.csv"));
    WriteBytes(input, "位号,介质,设计压力 MPa,容积 m3\nA,溶剂X,1.0,3\n");
    args << input;
    const QString output = home.filePath(QStringLiteral("out.csv"));
    if (how == QLatin1String("read-only output")) {
        if (const QString no = MakeHazard(Hazard::ReadOnlyFile, output, {}, "kept"); !no.isEmpty())
            QSKIP(qPrintable(no));
        args << QStringLiteral("-o") << output;
    }
    const CommandRun run = RunCommand(args, home.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    if (how == QLatin1String("read-only output")) {
        // The message alone is not enough: the content must still be what was there before the
        // run.
        QFile f(output);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
    }
}

void EquipmentListTest::command_line_files_data()
{
    QTest::addColumn<QByteArray>("input"); // a CSV's text; empty: the title_merged.xlsx fixture
    QTest::addColumn<QStringList>("args"); // IN: the input, DIR: its folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("notErr");
    QTest::addColumn<bool>("inputKept");
    const QByteArray plain = "位号,介质组别,设计压力 MPa,容积 m3\nV-1,2,1.0,3\n";
    // clang-format off
    QTest::newRow("-o the input is refused")
        << plain << QStringList{"IN", "-o", "IN"} << 2 << "--in-place" << "" << true;
    // The path differs as text but leads to the same file, so comparing the two names would not be
    // enough.
    QTest::newRow("-o the input by another spelling")
        << plain << QStringList{"IN", "-o", "DIR/./list.csv"} << 2 << "输出文件就是输入文件" << ""
        << true;
    // The same file may be written when the user says so by the option; with -o and the input's
    // own name it is refused.
    QTest::newRow("--in-place writes the CSV back")
        << plain << QStringList{"--in-place", "IN"} << 0 << "" << "" << false;
    // The empty input stands for the sample book. Its second sheet cannot be written back, so the
    // message must name it.
    QTest::newRow("--in-place keeps the book's merges, names what it drops")
        << QByteArray() << QStringList{"--in-place", "IN"} << 0 << "未保留 / not kept: 其他工作表"
        << "" << false;
    QTest::newRow("--in-place with another -o")
        << plain << QStringList{"--in-place", "IN", "-o", "DIR/other.csv"} << 2 << "--in-place"
        << "" << true;
    // No file can be made there, even by an administrator. The folder does exist, so the message
    // may not say that it is missing.
    QTest::newRow("a folder that takes no file")
        << plain << QStringList{"IN", "-o", "/proc/x.csv"} << 2 << "无法在文件夹 /proc"
        << "文件夹不存在" << true;
    QTest::newRow("a bare 液体 has the window's hint")
        << QByteArray("位号,介质,介质状态,设计压力 MPa,容积 m3\nV-1,水,液体,1.0,3\n")
        << QStringList{"IN"} << 1 << "液体须注明最高工作温度是否低于标准沸点" << "" << true;
    // "全容积" is not taken for the volume. The message lists the headers it saw, so that the user
    // can find the one to rename.
    QTest::newRow("a missing column lists the columns seen")
        << QByteArray("位号,设计压力 MPa,全容积(m³)\nV-1,1.0,3\n") << QStringList{"IN"} << 2
        << "缺少列：容积（表头各列：位号、设计压力 MPa、全容积(m³)）" << "" << true;
    // The unit typed in the cell is the column's own, so nothing may be said about row 2.
    QTest::newRow("1.6MPa in a MPa column is read")
        << QByteArray("位号,介质组别,设计压力 MPa,容积 m3\nV-1,2,1.6MPa,3\n") << QStringList{"IN"}
        << 0 << "" << "第 2 行" << true;
    // clang-format on
}

void EquipmentListTest::command_line_files()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QString, notErr);
    QFETCH(bool, inputKept);
    if (input.isEmpty() && !XlsxAvailable())
        QSKIP("built without XLSX");
#ifdef Q_OS_WIN
    if (args.join(u' ').contains(QStringLiteral("/proc")))
        QSKIP("/proc is a Linux pseudo file system");
#endif
    QTemporaryDir home;
    const QString in = home.filePath(input.isEmpty() ? "list.xlsx" : "list.csv");
    if (input.isEmpty()) {
        QFile fixture(QString::fromStdString(Fixture("title_merged.xlsx")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The sample's bytes take the place of the empty input, so that the comparison after the
        // run works for both kinds.
        input = fixture.readAll();
    }
    WriteBytes(in, input);
    for (QString& a : args) {
        // "IN" is replaced only as a whole argument, while "DIR" may be the beginning of a path.
        if (a == u"IN")
            a = in;
        a.replace(QStringLiteral("DIR"), home.path());
    }
    const CommandRun run = RunCommand(args, home.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // Every text contains the empty one, so a case without a forbidden message must be let through
    // first.
    QVERIFY2(notErr.isEmpty() || !run.err.contains(notErr), qPrintable(run.err));
    QFile f(in);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    // Checked both ways: a refused run must leave the input untouched, and --in-place must really
    // have changed it.
    QCOMPARE(after == input, inputKept);
    if (!inputKept) {
        // Written back in its own format, with the results and the book's merged cells.
        const OpenedList again = OpenList(in.toStdString());
        QVERIFY(again.ok && again.header.Column(ColumnMeaning::WholeCategory));
        QCOMPARE(again.format, in.endsWith(u".xlsx") ? ListFormat::Xlsx : ListFormat::Csv);
        // The book's seven merges, and each result column of ours merged down the header's two
        // rows beside them.
        if (again.format == ListFormat::Xlsx) {
            QCOMPARE(again.table.merges.size(), std::size_t(7 + 6));
            // Our merges come after the book's own, so the last one is ours: one column wide, over
            // header rows 1 and 2 below the title, and to the right of the book's eight columns.
            const CellRange ours = again.table.merges.back();
            QVERIFY(ours.row0 == 1 && ours.row1 == 2 && ours.column0 == ours.column1
                    && ours.column0 >= 8);
            // The lower cell of the merge repeats the upper one's text, as merged cells do when a
            // book is read.
            QCOMPARE(again.table.rows[2][ours.column0], again.table.rows[1][ours.column0]);
        }
    }
}

int main(int argc, char** argv)
{
    // Called before the application object is made, so that what it prepares is in place when Qt
    // starts.
    PrepareTestEnvironment();
    QCoreApplication app(argc, argv);
    EquipmentListTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_equipment_list.moc"
