// The XLSX reader's own XML scanner against Qt's XML reader: the same elements, attributes and
// texts at any split of the bytes, the same sheets read as the reader that used Qt's, and XML
// that is not well-formed refused.
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QtTest>

#include "ListBooks.h"
#include "XlsxReference.h"
#include "list/ListText.h"
#include "list/Xlsx.h"
#include "list/XmlScan.h"

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

std::string_view View(const QByteArray& b) { return {b.constData(), std::size_t(b.size())}; }

// The bytes handed on `chunk` at a time, as an unpacked part comes in pieces.
class ChunkSource : public XmlSource
{
public:
    ChunkSource(const QByteArray& bytes, std::size_t chunk) : m_bytes(bytes), m_chunk(chunk) {}
    std::ptrdiff_t Read(char* data, std::size_t size) override
    {
        // At most one chunk per call whatever the caller asks for: seven bytes with a chunk of 3
        // come as 3, 3 and 1, and the call after that gives 0 for the end.
        const std::size_t n = std::min({size, m_chunk, std::size_t(m_bytes.size()) - m_pos});
        std::memcpy(data, m_bytes.constData() + m_pos, n);
        m_pos += n;
        return std::ptrdiff_t(n);
    }

private:
    QByteArray m_bytes;
    std::size_t m_chunk, m_pos = 0;
};

// Both event writers ask for these in this order, so attributes written in another order still
// give equal events. RandomElement draws from the same list with a bound of 5, which has to follow
// its length.
const char* const kAttributes[] = {"r", "t", "s", "ref", "a"};
// Elements whose text is read as a cell's: the generator puts no element inside them.
bool TextElement(QStringView name) { return name == u"t" || name == u"v"; }

// What a reader saw: each element's start with the attributes above, its end, and the text of
// the text elements; "error" where it stopped.
QStringList QtEvents(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QString e = QStringLiteral("<") + r.name().toString();
            for (const char* a : kAttributes)
                if (r.attributes().hasAttribute(QLatin1StringView(a)))
                    e += QStringLiteral(" ") + QLatin1StringView(a) + QLatin1Char('=')
                         + r.attributes().value(QLatin1StringView(a)).toString();
            out << e;
            if (TextElement(r.name())) {
                // readElementText moves on to the end tag, so the loop will not meet it: the end
                // is written here, after the text. A child element makes it an error.
                const QString text = r.readElementText();
                if (r.hasError())
                    break;
                out << QStringLiteral("text ") + text << QStringLiteral("</") + r.name().toString();
            }
        } else if (r.isEndElement()) {
            out << QStringLiteral("</") + r.name().toString();
        }
    }
    if (r.hasError())
        out << QStringLiteral("error");
    return out;
}

QStringList ScanEvents(const QByteArray& xml, std::size_t chunk, QString* error = nullptr)
{
    QStringList out;
    ChunkSource source(xml, chunk);
    XmlScan scan(source);
    std::string value;
    while (!scan.AtEnd()) {
        const XmlScan::Token t = scan.ReadNext();
        const QString name = QString::fromUtf8(scan.Name().data(), qsizetype(scan.Name().size()));
        if (t == XmlScan::Token::StartElement) {
            QString e = QStringLiteral("<") + name;
            for (const char* a : kAttributes)
                if (scan.Attribute(a, value))
                    e += QStringLiteral(" ") + QLatin1StringView(a) + QLatin1Char('=')
                         + QString::fromStdString(value);
            out << e;
            if (TextElement(name)) {
                std::u16string text;
                // Any result but Read ends the walk; "error" is then added below only if the
                // scanner reports one itself.
                if (scan.ReadElementText(text, 1u << 20) != XmlScan::Text::Read)
                    break;
                out << QStringLiteral("text ") + Q(text) << QStringLiteral("</") + name;
            }
        } else if (t == XmlScan::Token::EndElement) {
            out << QStringLiteral("</") + name;
        }
    }
    if (scan.HasError())
        out << QStringLiteral("error");
    if (error)
        *error = Q(scan.Error());
    return out;
}

// Bytes that are no text XML allows anywhere: not UTF-8, or a control character.
bool HoldsNonXml(const QByteArray& xml)
{
    // The cast matters where char is signed: the bytes of 中 would otherwise be negative and count
    // as control characters.
    for (const char c : xml)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
    return !IsValidUtf8(View(xml));
}

// `from` must not be empty. The entry is returned as a copy, so lists written in the call itself
// will do.
QByteArray Pick(QRandomGenerator& rng, const std::vector<QByteArray>& from)
{
    return from[rng.bounded(quint32(from.size()))];
}

// Texts a cell may hold, as XML spells them.
const std::vector<QByteArray> kTexts = {"a",
                                        "中文",
                                        "V-101",
                                        " ",
                                        "  2 ",
                                        "&amp;&lt;&gt;&quot;&apos;",
                                        "&#20013;&#x6587;&#x41;",
                                        "&#x1F600;",
                                        "😀",
                                        "\r\n",
                                        "\r",
                                        "\n",
                                        "\t",
                                        "_x0041_",
                                        "_x005F_x0041_",
                                        "]]",
                                        ">",
                                        "'\"",
                                        "<![CDATA[<c>&amp;]]>",
                                        "<![CDATA[]]>",
                                        "<!-- note -->",
                                        "<?pi data?>",
                                        "1.6/2.5",
                                        "Ⅱ",
                                        "&#9;&#10;&#13;",
                                        "é",
                                        "\xC2\xA0",
                                        "\xE3\x80\x80"};

QByteArray RandomText(QRandomGenerator& rng)
{
    // Zero to three pieces in a row, and neighbours can join: "]]" followed by ">" makes "]]>",
    // which XML forbids in text, so even a document that was not spoilt may be refused.
    QByteArray t;
    for (int k = int(rng.bounded(4)); k > 0; --k)
        t += Pick(rng, kTexts);
    return t;
}

// Values are already escaped as XML, except for the single quote, which the caller escapes when it
// also uses it as the delimiter. The tab and line break in one of them become spaces by XML's
// attribute normalisation, and both readers must agree on that.
QByteArray RandomAttributeValue(QRandomGenerator& rng)
{
    return Pick(rng, {"A1", "s", "1", "", " A\t1\r\n", "&amp;x", "&#x41;1", "中", "a&quot;b", "'",
                      "&lt;&gt;", "B2:C3"});
}

// Elements with attributes, text elements and nested ones, written with or without a prefix.
QByteArray RandomElement(QRandomGenerator& rng, int depth, const QByteArray& prefix)
{
    // Past depth 3 only t and v are drawn, which take text and no children, so the recursion ends
    // at depth 4 at the latest.
    const QByteArray name =
        prefix
        + Pick(rng, depth > 3
                        ? std::vector<QByteArray>{"t", "v"}
                        : std::vector<QByteArray>{"t", "v", "row", "c", "is", "r", "a.b-c", "列"});
    QByteArray e = "<" + name;
    for (int k = int(rng.bounded(3)); k > 0; --k) {
        const QByteArray a = QByteArray(kAttributes[rng.bounded(5u)]);
        if (e.contains(" " + a + "="))
            continue;
        const QByteArray v = RandomAttributeValue(rng);
        // A value holding a double quote must be put in single quotes; otherwise the draw decides.
        // In single quotes the value ' is written &apos;, in double quotes it stays as it is.
        const char q = v.contains('"') || rng.bounded(2) ? '\'' : '"';
        e += (rng.bounded(2) ? " " : "\n\t ") + a + (rng.bounded(2) ? "=" : " = ") + q
             + QByteArray(v).replace('\'', q == '\'' ? "&apos;" : "'") + q;
    }
    if (rng.bounded(5) == 0)
        return e + (rng.bounded(2) ? "/>" : " />");
    e += ">";
    if (TextElement(QString::fromUtf8(name.mid(prefix.size())))) {
        e += RandomText(rng);
    } else {
        // Up to three children, about one in three of them white space, a comment or a processing
        // instruction. These stand outside the text elements, where neither event writer records
        // them.
        for (int k = int(rng.bounded(4)); k > 0; --k)
            e += rng.bounded(3) == 0 ? Pick(rng, {" ", "\r\n", "<!--x-->", "<?p?>"})
                                     : RandomElement(rng, depth + 1, prefix);
    }
    return e + "</" + name + (rng.bounded(4) == 0 ? " >" : ">");
}

// A way to spoil a document, put at a random place past its declaration.
const std::vector<QByteArray> kSpoilers = {
    "<",    "&",    "&bogus;",  "&#X41;", "&#0;", "&#xD800;",         "&#12", "</x>", "<x>",
    "\x01", "\xFF", "\xE4\xB8", "\"",     "=",    "<x a='1' a='2'/>", "<1/>"};

QByteArray Spoilt(QRandomGenerator& rng, QByteArray xml, int from)
{
    // `at` lies between `from` and the last byte, so xml must be longer than `from`. One time in
    // three the document is cut there, at the earliest right after its declaration; otherwise a
    // spoiler goes in. The result need not be broken: a "=" put into a text leaves the document
    // well-formed.
    const int at = from + int(rng.bounded(quint32(xml.size() - from)));
    if (rng.bounded(3) == 0)
        return xml.left(at);
    return xml.insert(at, Pick(rng, kSpoilers));
}

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

} // namespace

// The two property tests compare with Qt's reader, directly and through whole books; refused()
// checks by its table what a refusal says. Only scanner_agrees_with_qt_property() does its work in
// a build without XLSX, as it drives XmlScan itself.
class XlsxScanTest : public QObject
{
    Q_OBJECT
private slots:
    void scanner_agrees_with_qt_property();
    void reads_as_before_property();
    void refused_data();
    void refused();
};

void XlsxScanTest::scanner_agrees_with_qt_property()
{
    // Random documents, whole and spoilt, read by both readers: the same elements, attributes
    // and texts, and an error where Qt's reader finds one, however the bytes come in pieces.
    QRandomGenerator rng(32);
    for (int round = 0; round < 2000; ++round) {
        const bool prefixed = rng.bounded(3) == 0;
        const QByteArray prefix = prefixed ? "x:" : "";
        QByteArray xml = rng.bounded(2) ? "\xEF\xBB\xBF" : "";
        xml += Pick(rng, {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n",
                          "<?xml version='1.0'?>", ""});
        // Where the root begins, past the byte order mark and the declaration: spoilers and cuts
        // fall from here on, so those two stay whole.
        const int body = int(xml.size());
        // With a prefix the root becomes x:worksheet and declares xmlns:x, since the elements
        // inside use the prefix without declaring it.
        xml += "<" + prefix + "worksheet xmlns" + (prefixed ? ":x" : "") + "=\"" + kMain + "\">";
        for (int k = int(rng.bounded(5)); k > 0; --k)
            xml += RandomElement(rng, 0, prefix);
        xml += "</" + prefix + "worksheet>" + Pick(rng, {"", "\n", "<!-- end -->"});
        if (round % 3 == 2)
            xml = Spoilt(rng, xml, body);
        const QStringList expected = QtEvents(xml);
        // One byte at a time puts a break inside each multi-byte character, reference and line
        // ending; with the last size a document comes in as few pieces as the scanner's own
        // requests allow.
        for (const std::size_t chunk :
             {std::size_t(1), std::size_t(3), std::size_t(7), std::size_t(1) << 20}) {
            QString why;
            const QStringList got = ScanEvents(xml, chunk, &why);
            // Qt's reader checks the encoding of all it is given before its first element, and
            // lets some bytes XML does not allow through in names: the scanner none.
            const bool same = expected.endsWith(QStringLiteral("error")) || HoldsNonXml(xml)
                                  ? got.endsWith(QStringLiteral("error"))
                                  : got == expected;
            // The document is logged first, because QCOMPARE shows only the differing items and
            // leaves the test. Where a refusal is due, only the last item counts and the events
            // before it are not compared.
            if (!same) {
                qInfo().noquote() << "document:" << QString::fromUtf8(xml) << "\nchunk" << chunk
                                  << "scanner:" << why;
                QCOMPARE(got, expected);
            }
        }
    }
}

void XlsxScanTest::reads_as_before_property()
{
    // Random books of the parts a sheet's reader takes (shared strings plain, rich and with
    // phonetic runs; cells of every type, with and without places; merges; formulas; styles;
    // one sheet or two; a prefix on every element; bounds small enough to be met), whole and
    // spoilt: read the same as the reader built on Qt's.
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    using namespace books;
    QRandomGenerator rng(2027);
    for (int round = 0; round < 400; ++round) {
        const QByteArray x = rng.bounded(4) == 0 ? "x:" : "";
        const QByteArray ns = x.isEmpty() ? "xmlns=\"" + kMain + "\"" : "xmlns:x=\"" + kMain + "\"";
        reference::Parts parts;
        const bool two = rng.bounded(3) == 0;
        parts["xl/workbook.xml"] =
            "<workbook xmlns=\"" + kMain
            + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
            + (two ? "<sheet name=\"说明\" sheetId=\"2\" r:id=\"rId2\"/>" : "")
            + "</sheets></workbook>";
        // The first target is relative to the workbook's folder xl, the second absolute from the
        // package root, so books of two sheets use both forms. In a book of one sheet no sheet
        // refers to rId2 and its part is absent.
        parts["xl/_rels/workbook.xml.rels"] =
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
        const int strings = int(rng.bounded(6));
        if (strings > 0 || rng.bounded(2)) {
            QByteArray sst = "<?xml version=\"1.0\"?><" + x + "sst " + ns + ">";
            // An entry may have a plain text, up to two rich runs, both or neither; about one in
            // three adds a phonetic run. The reference decides what the cell's text is in each
            // case.
            for (int k = 0; k < strings; ++k) {
                sst += "<" + x + "si>";
                if (rng.bounded(2))
                    sst +=
                        "<" + x + "t xml:space=\"preserve\">" + RandomText(rng) + "</" + x + "t>";
                for (int run = int(rng.bounded(3)); run > 0; --run)
                    sst += "<" + x + "r><" + x + "rPr><" + x + "b/></" + x + "rPr><" + x + "t>"
                           + RandomText(rng) + "</" + x + "t></" + x + "r>";
                if (rng.bounded(3) == 0)
                    sst += "<" + x + "rPh sb=\"0\" eb=\"1\"><" + x + "t>かな</" + x + "t></" + x
                           + "rPh><" + x + "phoneticPr fontId=\"1\"/>";
                sst += "</" + x + "si>";
            }
            parts["xl/sharedStrings.xml"] = sst + "</" + x + "sst>";
        }
        QByteArray rows;
        const int rowCount = int(rng.bounded(10));
        // Some sheets far longer, so that their tags and texts fall across the pieces the
        // part is unpacked in.
        const int repeat = rng.bounded(16) == 0 ? 400 : 1;
        for (int rep = 0; rep < repeat; ++rep)
            for (int r = 0; r < rowCount; ++r) {
                // Counted from 0 through all repeats: with a rowCount of 9, rep 2 and r 4 give 22,
                // and a plain number in the row then says 23 or 25.
                const std::size_t rowNumber = std::size_t(rep * rowCount + r);
                QByteArray row = "<" + x + "row";
                // About one row in four leaves out its number. The rest may skip ahead, so that
                // the next row's number is lower (a first row saying 3, then one saying 2),
                // repeat, or hold what is no plain number.
                if (rng.bounded(4))
                    row += " r=\""
                           + Pick(rng, {QByteArray::number(qulonglong(rowNumber + 1)),
                                        QByteArray::number(qulonglong(rowNumber + 3)), " 7", "+2",
                                        "0", "abc", ""})
                           + "\"";
                row += rng.bounded(5) == 0 ? " spans=\"1:3\" s=\"2\" customFormat=\"1\">" : ">";
                for (int c = int(rng.bounded(6)); c > 0; --c) {
                    // Drawn afresh for each cell, so places in a row may repeat or run backwards.
                    // The place is built from rowNumber even where the row's own r says another
                    // number.
                    const std::size_t column = rng.bounded(8u);
                    QByteArray cell = "<" + x + "c";
                    if (rng.bounded(5))
                        cell += " r=\""
                                + (rng.bounded(80) ? Ref(rowNumber, column)
                                                   : Pick(rng, {"a1", "A0", "AAAA1", ""}))
                                + "\"";
                    if (rng.bounded(4) == 0)
                        cell += " s=\"" + Pick(rng, {"0", "1", "3"}) + "\"";
                    const QByteArray type =
                        Pick(rng, {"", "n", "s", "s", "inlineStr", "str", "b", "e"});
                    if (!type.isEmpty())
                        cell += " t=\"" + type + "\"";
                    if (rng.bounded(8) == 0) {
                        row += cell + "/>";
                        continue;
                    }
                    cell += ">";
                    if (rng.bounded(6) == 0)
                        cell += "<" + x + "f>SUM(A1:A2)</" + x + "f>";
                    QByteArray value;
                    // The test for strings > 0 guards the draw of an index, which needs a range
                    // that is not empty. Good indices run from 0 to strings - 1, sometimes with a
                    // space or a plus sign before them; about one in 60 is bad, and with at most
                    // five strings 99 is past the end.
                    if (type == "s")
                        value = strings > 0 && rng.bounded(60)
                                    ? Pick(rng, {"", " ", "+"})
                                          + QByteArray::number(rng.bounded(quint32(strings)))
                                    : Pick(rng, {"-1", "x", "99", ""});
                    else if (type == "b")
                        value = Pick(rng, {"1", "0", " 1 "});
                    else if (type == "inlineStr" || type == "str" || type == "e")
                        value = RandomText(rng);
                    else
                        value = Pick(rng, {"1",
                                           "1.5",
                                           "0.1",
                                           "1e5",
                                           " 2 ",
                                           "0.30000000000000004",
                                           "-0",
                                           "007",
                                           "1.50",
                                           "123456789012345",
                                           "1234567890123456",
                                           "0.0001",
                                           "0.00001",
                                           "-12.25",
                                           "1.",
                                           ".5",
                                           "abc",
                                           "",
                                           "1\xE3\x80\x80",
                                           "\xC2\xA0 3",
                                           "inf",
                                           "0x10",
                                           "-0.0"});
                    // An inline string holds its text in is, as one t or as two runs; the other
                    // types use v, which about one cell in ten lacks.
                    if (type == "inlineStr") {
                        cell += "<" + x + "is>";
                        if (rng.bounded(2))
                            cell += "<" + x + "t>" + value + "</" + x + "t>";
                        else
                            cell += "<" + x + "r><" + x + "t>" + value + "</" + x + "t></" + x
                                    + "r><" + x + "r><" + x + "rPr/><" + x + "t>" + RandomText(rng)
                                    + "</" + x + "t></" + x + "r>";
                        cell += "</" + x + "is>";
                    } else if (rng.bounded(10)) {
                        cell += "<" + x + "v>" + value + "</" + x + "v>";
                    }
                    row += cell + "</" + x + "c>";
                }
                rows += row + "</" + x + "row>";
            }
        QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + x
                           + "worksheet " + ns + "><" + x + "dimension ref=\"A1:H9\"/><" + x
                           + "sheetData>" + rows + "</" + x + "sheetData>";
        if (rng.bounded(3) == 0) {
            // One to three merges, so the element is never empty. Besides plain ranges there are a
            // reversed one, a single cell, three corners, lower case and one that reaches XFD, the
            // last column of an XLSX sheet.
            sheet += "<" + x + "mergeCells>";
            for (int m = int(rng.bounded(3)) + 1; m > 0; --m)
                sheet += "<" + x + "mergeCell ref=\""
                         + Pick(rng, {"A1:B1", "A2:A4", "C3:D5", "B2:A1", "A1", "A1:B2:C3", "a1:b2",
                                      "A1:XFD1"})
                         + "\"/>";
            sheet += "</" + x + "mergeCells>";
        }
        sheet += "</" + x + "worksheet>";
        // The offset just past the declaration's line break, so that a spoiler or a cut leaves the
        // declaration alone.
        const int declared = int(sheet.indexOf('\n')) + 1;
        const bool spoilt = round % 4 == 3;
        if (spoilt)
            sheet = Spoilt(rng, sheet, declared);
        parts["xl/worksheets/sheet1.xml"] = sheet;
        if (two)
            parts["xl/worksheets/sheet2.xml"] = "<worksheet xmlns=\"" + kMain + "\"/>";

        // About five rounds in six keep the default limits. With the small ones a sheet of nine
        // rows goes past maxRows = 3 and one using eight columns past maxColumns = 3; both readers
        // get the same limits and have to react alike.
        ListLimits limits;
        if (rng.bounded(6) == 0) {
            limits.maxCellChars = 12;
            limits.maxRows = 3;
            limits.maxColumns = 3;
            limits.maxMerges = 1;
            limits.maxPaddingCells = 4;
        }
        const std::u16string sheetName = two && rng.bounded(2) ? u"说明" : u"";
        std::vector<std::pair<QByteArray, QByteArray>> zipped;
        for (const auto& [name, data] : parts)
            zipped.emplace_back(QByteArray::fromStdString(name), data);
        // The view points into the temporary that Zip returns, which lives until the end of this
        // statement: the book must be read within it.
        const XlsxRead got = ReadXlsx(View(Zip(zipped)), sheetName, limits);
        const XlsxRead expected = reference::ReadXlsx(parts, sheetName, limits);
        // The three texts go into one arg() call, which fills them in a single pass, so a percent
        // sign and digit inside the sheet is not taken for a place marker.
        const QString where =
            QStringLiteral("round %1: %2 / %3\n%4")
                .arg(round)
                .arg(Q(got.error), Q(expected.error), QString::fromUtf8(sheet.left(3000)));
        // The two must agree on ok. The one difference let through is a refusal by the scanner
        // alone of a sheet with bytes XML does not allow; then there is nothing left to compare
        // and the round ends.
        QVERIFY2(got.ok == expected.ok || (!got.ok && HoldsNonXml(sheet)), qPrintable(where));
        if (got.ok != expected.ok)
            continue;
        // Qt's reader and the scanner word what is not XML each their own way, and Qt's finds
        // bytes that are not UTF-8 before all else: of a spoilt sheet only the refusal counts.
        const std::u16string notXml = u" 不是有效的 XML：";
        // Where the reference calls a part bad XML, the errors are compared up to and including
        // this phrase, which leaves the part's name in the comparison and the readers' own words
        // out. After "XLSX 中的 工作表" the phrase starts at 11 and is 11 units long, so 22 units are
        // compared.
        const auto xmlSaid = expected.error.find(notXml);
        if (spoilt)
            QVERIFY2(expected.ok || !got.error.empty(), qPrintable(where));
        else if (xmlSaid == std::u16string::npos)
            QVERIFY2(got.error == expected.error, qPrintable(where));
        else
            QVERIFY2(got.error.substr(0, xmlSaid + notXml.size())
                         == expected.error.substr(0, xmlSaid + notXml.size()),
                     qPrintable(where));
        // Reached for refused books too, so after a refusal both readers must also leave the same
        // table, sheet names and unkept.
        QVERIFY2(got.table.rows == expected.table.rows, qPrintable(where));
        QVERIFY2(got.table.merges == expected.table.merges, qPrintable(where));
        QCOMPARE(got.table.droppedCells, expected.table.droppedCells);
        QVERIFY2(got.sheet == expected.sheet && got.sheets == expected.sheets, qPrintable(where));
        QVERIFY2(got.unkept == expected.unkept, qPrintable(where));
    }
}

void XlsxScanTest::refused_data()
{
    QTest::addColumn<QByteArray>("sheet"); // the whole part
    QTest::addColumn<QString>("why");      // said after "工作表 不是有效的 XML："
    const QByteArray head = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    auto cell = [&](const QByteArray& c) { return head + "<row r=\"1\">" + c + "</row>" + tail; };
    // A QByteArray() and not an empty literal, because Qt Test stores a literal as a QString,
    // which does not fit the column.
    QTest::newRow("empty part") << QByteArray() << "文档不完整";
    QTest::newRow("ends inside the sheet") << head + "<row r=\"1\">"
                                           << "文档不完整";
    QTest::newRow("ends inside a tag") << head + "<row r=\"1"
                                       << "文档不完整";
    QTest::newRow("crossed tags") << cell("<c r=\"A1\" t=\"inlineStr\"><is><t>x</is></t></c>")
                                  << "不配对";
    QTest::newRow("a named entity without a DTD")
        << cell("<c r=\"A1\" t=\"str\"><v>&nbsp;</v></c>") << "未定义的实体";
    QTest::newRow("a reference to no character")
        << cell("<c r=\"A1\" t=\"str\"><v>&#1;</v></c>") << "不是 XML 允许的字符";
    QTest::newRow("an unclosed reference")
        << cell("<c r=\"A1\" t=\"str\"><v>a & b</v></c>") << "无效的引用";
    QTest::newRow("bytes that are not UTF-8")
        << cell("<c r=\"A1\" t=\"str\"><v>\xC3\x28</v></c>") << "不是有效的 UTF-8";
    QTest::newRow("a control character")
        << cell("<c r=\"A1\" t=\"str\"><v>\x01</v></c>") << "XML 不允许的字符";
    QTest::newRow("an element where a value's text goes")
        << cell("<c r=\"A1\"><v>1<b/></v></c>") << "只应有文本";
    QTest::newRow("an attribute twice")
        << cell("<c r=\"A1\" r=\"B1\"><v>1</v></c>") << "重复的属性";
    QTest::newRow("an attribute without quotes") << cell("<c r=A1><v>1</v></c>") << "引号";
    QTest::newRow("'<' in an attribute") << cell("<c r=\"A<1\"><v>1</v></c>") << "<";
    QTest::newRow("a prefix not declared")
        << cell("<x:c r=\"A1\"><x:v>1</x:v></x:c>") << "命名空间前缀 “x” 未声明";
    QTest::newRow("text after the root") << head + tail + "x"
                                         << "根元素之后";
    QTest::newRow("a second root") << head + tail + "<worksheet/>"
                                   << "根元素之后";
    // A DTD is lawful XML; the scanner refuses it all the same, even with an otherwise correct
    // sheet after it.
    QTest::newRow("a DTD") << "<!DOCTYPE x [<!ENTITY a \"b\">]>" + head + tail << "DTD";
    // The length is given because the bytes include zeros, at which the array would otherwise end.
    // FF FE is the UTF-16 byte order mark, low byte first.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0w\0", 6) + head + tail << "UTF-16";
    QTest::newRow("a declaration's attributes out of order")
        << "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?>" + head + tail
        << "XML 声明无效";
    QTest::newRow("a declaration not at the start")
        << " <?xml version=\"1.0\"?>" + head + tail << "XML 声明不在文档开头";
    QTest::newRow("another encoding")
        << "<?xml version=\"1.0\" encoding=\"GBK\"?>" + head + tail << "只能读取 UTF-8";
    // Well-formed, but worksheet and sheetData around the 300 make it 302 levels at the innermost
    // element, past the 256.
    QTest::newRow("nested 300 deep")
        << head + QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300) + tail
        << "嵌套超过 256 层";
    // 5 << 20 is 5,242,880 bytes in a single attribute value, so the tag alone passes the limit of
    // 4 MB.
    QTest::newRow("a tag of 5 MB")
        << head + "<a b=\"" + QByteArray(5 << 20, 'x') + "\"/>" + tail << "超过 4 MB";
}

void XlsxScanTest::refused()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, why);
    if (!XlsxAvailable())
        QSKIP("built without XLSX");
    // The book has no relationships part and its sheet no r:id, so the reader has to come to
    // xl/worksheets/sheet1.xml by itself; the error asked for below is about that sheet.
    const XlsxRead r =
        ReadXlsx(View(books::Zip({{"xl/workbook.xml", "<workbook xmlns=\"" + kMain
                                                          + "\"><sheets><sheet name=\"S\" "
                                                            "sheetId=\"1\"/></sheets></workbook>"},
                                  {"xl/worksheets/sheet1.xml", sheet}})),
                 {});
    QVERIFY(!r.ok);
    // Rows read before the refusal must not be handed on.
    QVERIFY(r.table.rows.empty());
    const QString said = Q(r.error);
    // The message must name the part, hold the reason from the table and give a figure in bytes,
    // whose value is left open.
    QVERIFY2(said.startsWith(u"XLSX 中的 工作表 不是有效的 XML：") && said.contains(why)
                 && said.contains(u" 字节）"),
             qPrintable(said));
}

QTEST_GUILESS_MAIN(XlsxScanTest)
#include "test_xlsx_scan.moc"
