// The CSV reader that reads in blocks on every core against the reader it replaced
// (CsvReference.h): the same table, the same message, the same separator and encoding, for hostile
// texts and for random ones.
#include <QRandomGenerator>
#include <QtTest>

#include <string>

#include "CoreTestSupport.h"
#include "CsvReference.h"
#include "list/Csv.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Where the two reads differ, said; empty when they are the same.
QString Difference(const CsvRead& got, const CsvRead& want)
{
    // The outcome comes first, as a differing message explains more than the tables would. Two
    // reads refused alike go on to the checks below, so what a refusal leaves in the table must
    // agree too.
    if (got.ok != want.ok || got.error != want.error)
        return QStringLiteral("ok %1 \"%2\", the reference: ok %3 \"%4\"")
            .arg(got.ok)
            .arg(Q(got.error))
            .arg(want.ok)
            .arg(Q(want.error));
    if (got.encoding != want.encoding || got.separator != want.separator)
        return QStringLiteral("encoding %1 separator %2, the reference: %3 %4")
            .arg(int(got.encoding))
            .arg(int(got.separator))
            .arg(int(want.encoding))
            .arg(int(want.separator));
    if (got.table.droppedCells != want.table.droppedCells)
        return QStringLiteral("%1 cells dropped, the reference: %2")
            .arg(got.table.droppedCells)
            .arg(want.table.droppedCells);
    if (got.table.rows.size() != want.table.rows.size())
        return QStringLiteral("%1 rows, the reference: %2")
            .arg(got.table.rows.size())
            .arg(want.table.rows.size());
    // Both tables have the same number of rows by now, so one index serves both.
    for (std::size_t r = 0; r < got.table.rows.size(); ++r) {
        const ListCells &a = got.table.rows[r], &b = want.table.rows[r];
        if (a == b)
            continue;
        QStringList x, y;
        for (const auto& c : a)
            x << Q(c);
        for (const auto& c : b)
            y << Q(c);
        return QStringLiteral("row %1: [%2], the reference: [%3]")
            .arg(r)
            .arg(x.join(u'|'), y.join(u'|'));
    }
    if (!got.table.merges.empty())
        return QStringLiteral("merges in a CSV");
    return {};
}

std::string Repeat(std::string_view s, std::size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Rows "V-n,1.6,2" from `from` up to `to`, with `end` after each.
std::string Rows(std::size_t from, std::size_t to, std::string_view end = "\n")
{
    std::string out;
    for (std::size_t r = from; r < to; ++r)
        out += "V-" + std::to_string(r) + ",1.6,2" + std::string(end);
    return out;
}

const std::string kHeader = "位号,设计压力 MPa,容积 m3\n";

// Random CSV texts of what lists and hostile files hold: quotes where they open a field and where
// they do not, doubled quotes, quoted separators and line breaks, every line end, blank lines,
// a separator line, a mark, characters of two, three and four bytes (or GB18030's two and four),
// empty fields, far-right cells, a text that ends inside quotes.
class TextMaker
{
public:
    // The seed fixes the sequence of draws, so a failing text can be made again from its number
    // alone.
    explicit TextMaker(quint32 seed) : m_rng(seed) {}

    std::string Text(std::size_t records, bool gb)
    {
        const char seps[] = {',', ';', '\t', '|'};
        const char sep = seps[Pick(4)];
        std::string s;
        if (!gb && Pick(4) == 0)
            s += "\xEF\xBB\xBF";
        if (Pick(4) == 0) {
            // This separator is drawn apart from `sep`, so the line often names another one than
            // the records use. The empty line end below lets the next record run straight on from
            // it.
            s += std::string("sep=") + seps[Pick(4)];
            const char* ends[] = {"\r\n", "\n", "\r", "", "\r\r\n"};
            s += ends[Pick(5)];
        }
        if (Pick(2) == 0) {
            s += std::string("位号") + sep + "设计压力 MPa" + sep + "容积 m3";
            s += Pick(2) ? std::string(1, sep) + "壳程" : "";
            s += "\n";
            if (Pick(3) == 0)
                s += std::string(1, sep) + "壳程" + sep + "管程\n";
        }
        for (std::size_t r = 0; r < records; ++r) {
            // One record in six may have up to 39 fields, the others up to 6. No fields at all
            // leaves a blank line.
            const std::size_t fields = Pick(6) == 0 ? Pick(40) : Pick(7);
            for (std::size_t f = 0; f < fields; ++f) {
                // One time in twelve another separator may slip in, which should then read as
                // plain text of the field.
                if (f > 0)
                    s += Pick(12) == 0 ? seps[Pick(4)] : sep;
                s += Field(sep, gb);
            }
            const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\r\n", "\n\r\n"};
            s += ends[Pick(6)];
        }
        // Takes the last byte off, as a rule a part of the final line end, so that a last record
        // may end with the text itself.
        if (Pick(3) == 0 && !s.empty())
            s.pop_back();
        // A field behind a lone quote, so that the text may end while a quoted field is still
        // open.
        if (Pick(20) == 0)
            s += "\"" + Field(sep, gb);
        // Pick leaves its bound out, so size + 1 lets the zero byte also land after the last
        // character.
        if (Pick(40) == 0)
            s.insert(Pick(std::uint32_t(s.size() + 1)), 1, '\0');
        return s;
    }

    ListLimits Limits()
    {
        // A third of the texts keep the default bounds. For the rest each bound is lowered by a
        // draw of its own, so several may be broken in one text and both readers must report the
        // same one.
        ListLimits l;
        if (Pick(3) == 0)
            return l;
        if (Pick(2))
            l.maxCellChars = 1 + Pick(30);
        if (Pick(2))
            l.maxRecordChars = 2 + Pick(120);
        if (Pick(2))
            l.maxRows = 1 + Pick(80);
        if (Pick(2))
            l.maxColumns = 1 + Pick(12);
        if (Pick(2))
            l.maxPaddingCells = Pick(60);
        if (Pick(8) == 0)
            l.maxFileBytes = 64 + Pick(2000);
        return l;
    }

    // Large limits but for one or two, over a text of thousands of records.
    ListLimits LargeLimits(std::size_t records)
    {
        ListLimits l;
        switch (Pick(6)) {
        case 0:
            // From half the number of records to about one and a half times it: 2,000 records give
            // 1,000 to 2,999, so some texts pass and others are refused late.
            l.maxRows = records / 2 + Pick(std::uint32_t(records));
            break;
        case 1:
            l.maxColumns = 3 + Pick(20);
            break;
        case 2:
            l.maxCellChars = 6 + Pick(20);
            break;
        case 3:
            l.maxRecordChars = 30 + Pick(200);
            break;
        case 4:
            l.maxPaddingCells = Pick(400);
            break;
        default:
            break;
        }
        return l;
    }

    // Gives 0 to n - 1. Each call moves the generator on, so adding or reordering a draw changes
    // whatever the same seed makes after it.
    std::uint32_t Pick(std::uint32_t n) { return m_rng.bounded(n); }

private:
    std::string Wide(bool gb)
    {
        if (!gb) {
            const char* words[] = {"换热器", "é", "𠀀", "储罐", "³"};
            return words[Pick(5)];
        }
        if (Pick(6) == 0)
            return "\x81\x30\x85\x36"; // four bytes
        // Two bytes, the second of which may be an ASCII byte such as '|' or '@'.
        std::string c(1, char(0x81 + Pick(0x7E)));
        // 0x7C is '|', drawn more often as it can also be the separator. Otherwise the byte is
        // 0x40 to 0xFE, with 0x7F replaced because it is no second byte of a character.
        const std::uint32_t t = Pick(4) == 0 ? 0x7C : 0x40 + Pick(0xBF);
        c += char(t == 0x7F ? 0x80 : t);
        return c;
    }

    std::string Plain(bool gb)
    {
        std::string s;
        const std::size_t n = Pick(5) == 0 ? Pick(40) : 1 + Pick(4);
        for (std::size_t i = 0; i < n; ++i)
            s += Pick(3) == 0 ? Wide(gb) : std::string(1, char('a' + Pick(26)));
        return s;
    }

    // Two cases in fourteen are empty and four are plain text; the others place quotes, separators
    // and line breaks. A quoted separator is the one the text uses, as a foreign one would prove
    // nothing.
    std::string Field(char sep, bool gb)
    {
        switch (Pick(14)) {
        case 0:
        case 1:
            return {};
        case 2:
            return "\"" + Plain(gb) + sep + Plain(gb) + "\"";
        case 3:
            return "\"" + Plain(gb) + "\"\"" + Plain(gb) + "\"";
        case 4: {
            const char* breaks[] = {"\n", "\r\n", "\r"};
            return "\"" + Plain(gb) + breaks[Pick(3)] + Plain(gb) + "\"";
        }
        // A quoted empty field; the next case, four quotes, is a quoted field that holds one
        // quote.
        case 5:
            return "\"\"";
        case 6:
            return "\"\"\"\"";
        case 7:
            return Plain(gb) + "\"" + Plain(gb);
        // Text after the closing quote, at times with one more quote behind it.
        case 8:
            return "\"" + Plain(gb) + "\"" + Plain(gb) + (Pick(2) ? "\"" : "");
        case 9:
            return " " + Plain(gb) + " ";
        default:
            return Plain(gb);
        }
    }

    QRandomGenerator m_rng;
};

} // namespace

class CsvReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_as_the_reference_data();
    void reads_as_the_reference();
    void random_texts_read_as_the_reference();
};

void CsvReaderTest::reads_as_the_reference_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit"); // which bound is lowered: the cases below say
    QTest::addColumn<int>("value");
    // The values index the array of bounds in reads_as_the_reference, so the two must keep the
    // same order.
    enum { None, Rows_, Columns, Cell, Record, Padding };
    const auto add = [](const char* name, const std::string& text, int limit = None,
                        int value = 0) {
        QTest::newRow(name) << QByteArray::fromStdString(text) << limit << value;
    };
    // Blocks of records are 1,024 record ends long: these cross their borders.
    add("a plant list of many blocks", "\xEF\xBB\xBF" + kHeader + Rows(0, 5000, "\r\n"));
    // The header and 1,019 rows make 1,020 record ends, so the quoted field's 40 line breaks run
    // over the count of 1,024 without ending a record.
    add("quoted line breaks across a block's border",
        kHeader + Rows(0, 1019) + "V-x,\"" + Repeat("a\nb\r\n", 20) + "\",1\n" + Rows(0, 3000));
    add("a quote opened late in a field is no quote",
        kHeader + Rows(0, 1000) + "V-x,1\"6,\"2\n" + Repeat("a\"b,c\n", 3000));
    add("a quote left open over many blocks",
        kHeader + Rows(0, 3000) + "V-x,\"2\n" + Rows(0, 3000));
    add("CR alone ends records over blocks", kHeader + Rows(0, 3000, "\r"));
    add("blank lines between blocks", kHeader + Rows(0, 1500, "\n\n\r\n") + Rows(0, 900));
    add("too long a cell in a later block",
        kHeader + Rows(0, 4000) + "V-x," + std::string(40, '9') + "\n" + Rows(0, 2000), Cell, 30);
    add("too long a record in a later block",
        kHeader + Rows(0, 4000) + "V-x," + Repeat("1,", 30) + "\n" + Rows(0, 2000), Record, 50);
    add("too many rows, found in a later block", kHeader + Rows(0, 6000), Rows_, 4500);
    add("too many rows with far fewer blank lines", kHeader + Repeat(",,\n", 3000) + Rows(0, 30),
        Rows_, 20);
    // The row has seven fields against a bound of five, and its 9 stands in the seventh.
    add("a new column past the bound in a later block",
        kHeader + Rows(0, 3000) + "V-x,1,2,,,,9\n" + Rows(0, 100), Columns, 5);
    add("cells far right of the header past the padding",
        kHeader + Repeat("V-1,1,2" + std::string(300, ',') + "x\n", 3000), Padding, 5000);
    add("cells far right of rows without a header", Repeat(std::string(200, ',') + "x\n", 2000),
        Padding, 1000);
    // 16,383 separators put the x in column 16,384, the last one an XLSX sheet has; the next case
    // goes one further.
    add("the sheet's last column", kHeader + "V-1" + std::string(16383, ',') + "x\n");
    add("past the sheet's last column", kHeader + "V-1" + std::string(16384, ',') + "x\n");
    add("records without text past the sheet's last row", Repeat(",\n", 1048576) + "x\n");
    // Each of these characters is two UTF-16 units: eight make 16 against a bound of 15.
    add("characters of four bytes at the cell's bound", kHeader + "V-1," + Repeat("𠀀", 8) + "\n",
        Cell, 15);
    add("characters of four bytes at the record's bound",
        kHeader + "V-1," + Repeat("𠀀", 8) + ",1\n", Record, 20);
    add("GB18030 with '|' as a second byte, '|' separating",
        "sep=|\n\xCE\xBB\xBA\xC5|\xC9\xE8\xBC\xC6\xD1\xB9\xC1\xA6 MPa|\xC8\xDD\xBB\xFD m3\n"
            + Repeat("V-1|\x81\x7C|\x81\x30\x85\x36\n", 2000));
    add("a separator line alone", "sep=;");
    add("a mark alone", "\xEF\xBB\xBF");
}

void CsvReaderTest::reads_as_the_reference()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(int, value);
    ListLimits limits;
    std::size_t* bound[] = {nullptr,
                            &limits.maxRows,
                            &limits.maxColumns,
                            &limits.maxCellChars,
                            &limits.maxRecordChars,
                            &limits.maxPaddingCells};
    // None points to nothing and leaves the default bounds in place.
    if (bound[limit])
        *bound[limit] = std::size_t(value);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const CsvRead got = ReadCsv(view, limits);
    const QString difference = Difference(got, ReferenceReadCsv(view, limits));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CsvReaderTest::random_texts_read_as_the_reference()
{
    // Many small texts under small bounds, then a few of thousands of records, read in blocks on
    // several threads.
    for (quint32 seed = 1; seed <= 4000; ++seed) {
        TextMaker maker(seed);
        // Every hundredth seed is large: 40 of the 4,000, each with 1,000 to 4,999 records.
        const bool large = seed % 100 == 0;
        const std::size_t records = large ? 1000 + maker.Pick(4000) : maker.Pick(30);
        const bool gb = maker.Pick(5) == 0;
        const std::string text = maker.Text(records, gb);
        const ListLimits limits = large ? maker.LargeLimits(records) : maker.Limits();
        const CsvRead got = ReadCsv(text, limits);
        const QString difference = Difference(got, ReferenceReadCsv(text, limits));
        // The seed is in the message, as it is enough to make the same text and bounds again.
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(difference)));
    }
}

VESCAT_CORE_TEST_MAIN(CsvReaderTest)
#include "test_csv_reader.moc"
