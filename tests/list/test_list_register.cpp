// The register PDF of a list: every number whole, every text shown (a cell taller than a page
// goes on, marked), "第 n / N 页"; and the user's own 备注 in the window and in the register.
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "PdfText.h"
#include "TestSupport.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"
#include "list/ListModel.h"
#include "list/ListRegister.h"
#include "platform/Fonts.h"

namespace {

QString WithoutSpace(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

std::u16string U(const QString& s) { return s.toStdU16String(); }

// The columns of a list's register, with text as long as `basis` in 判定依据 and 备注.
ListRegister Register(int rows, const QString& basis)
{
    ListRegister reg;
    reg.title = QStringLiteral("设备一览表 压力容器类别");
    reg.edition = QStringLiteral("TSG 21-2016");
    reg.date = QStringLiteral("2027-01-04");
    for (const char* h :
         {"位号", "设备名称", "腔", "介质", "设计压力 (kPa)", "最高工作压力 (kPa)", "容积 (m³)",
          "内径 (mm)", "介质组别", "压力等级", "类别", "整台类别", "判定依据", "备注"})
        reg.header.push_back(U(QString::fromUtf8(h)));
    for (int r = 0; r < rows; ++r)
        reg.rows.push_back({U(QStringLiteral("V-%1").arg(1001 + r)), u"原料缓冲罐", u"壳程", u"氢",
                            u"1400", u"1250", u"12.5", u"1800", u"第一组", u"中压 M", u"Ⅱ", u"Ⅱ",
                            U(basis), U(basis)});
    return reg;
}

int Pages(const QByteArray& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

class ListRegisterTest : public QObject
{
    Q_OBJECT
private slots:
    void widths_from_content();
    void pages_data();
    void pages();
    void own_remark_shown();
};

void ListRegisterTest::widths_from_content()
{
    // Columns as wide as their widest number and word; the room left to the long texts.
    const ListRegister reg = Register(30, QString(120, u'依'));
    QFont body(SongFace());
    body.setPixelSize(62);
    QFont head = body;
    head.setBold(true);
    const qreal mm = 600 / 25.4;
    const qreal page = (297 - 24) * mm;
    const std::vector<qreal> w = RegisterColumnWidths(reg, body, head, page, mm);
    qreal sum = 0;
    for (qreal x : w)
        sum += x;
    QVERIFY(qAbs(sum - page) < 1);
    const QFontMetricsF fm(body), fh(head);
    QVERIFY(w[4] > fm.horizontalAdvance(QStringLiteral("1400")));
    QVERIFY(w[5] > fh.horizontalAdvance(QStringLiteral("(kPa)")));
    // 判定依据 and 备注 take most of the page, a category column keeps to its text.
    QVERIFY(w[12] > 4 * w[10] && w[13] > 4 * w[10]);
}

void ListRegisterTest::pages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<int>("pages");      // at least
    QTest::addColumn<bool>("continued"); // a cell taller than a page, marked where it goes on
    QString sentences;
    for (int i = 0; sentences.size() < 32767 - 12; ++i)
        sentences += QStringLiteral("第%1句。").arg(i, 4, 10, QChar(u'0'));
    sentences.truncate(32767);
    QTest::newRow("rows over pages, each says of how many") << 80 << "pV < 50 MPa·m³" << 2 << false;
    QTest::newRow("a 32,767-character cell goes on over pages") << 1 << sentences << 3 << true;
}

void ListRegisterTest::pages()
{
    QFETCH(int, rows);
    QFETCH(QString, basis);
    QFETCH(int, pages);
    QFETCH(bool, continued);
    const ListRegister reg = Register(rows, basis);
    const QByteArray pdf = RegisterPdf(reg);
    const int count = Pages(pdf);
    // VESCAT_LIST_SHOTS=<folder>: the register kept, to be looked at.
    if (const QString shots = qEnvironmentVariable("VESCAT_LIST_SHOTS"); !shots.isEmpty()) {
        QFile f(
            shots
            + QStringLiteral("/register-%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    QVERIFY2(count >= pages, qPrintable(QString::number(count)));
    QString why;
    const QString text = PdfText(pdf, &why);
    if (text.isEmpty())
        QSKIP(qPrintable(why));
    const QString flat = WithoutSpace(text);
    for (int p = 1; p <= count; ++p)
        QVERIFY2(flat.contains(QStringLiteral("第%1/%2页").arg(p).arg(count)), qPrintable(text));
    // Numbers and units whole.
    QVERIFY(flat.contains(QStringLiteral("1400")));
    QVERIFY(flat.contains(QStringLiteral("(kPa)")));
    QCOMPARE(flat.contains(QStringLiteral("（接下页）")), continued);
    QCOMPARE(flat.contains(QStringLiteral("（接上页）")), continued);
    if (continued) {
        // Every sentence of the cell is there, in order, whatever the pages between.
        QString cell = flat;
        cell.remove(QStringLiteral("（接下页）"));
        cell.remove(QStringLiteral("（接上页）"));
        int at = 0;
        for (int i = 0; i * 7 < 32767 - 7; i += 97) {
            const QString s = QStringLiteral("第%1句。").arg(i, 4, 10, QChar(u'0'));
            const int found = cell.indexOf(s, at);
            QVERIFY2(found >= 0, qPrintable(s));
            at = found;
        }
    }
}

void ListRegisterTest::own_remark_shown()
{
    // The user's 备注 shows in the window's column, our remark after it, as the file keeps them.
    const CsvRead read = ReadCsv("位号,介质组别,设计压力 MPa,容积 m3,备注\n"
                                 "V-1,2,1O,3,夹套另列\n"
                                 "V-2,2,1.0,3,备用\n");
    EquipmentList list = MakeEquipmentList(read.table, FindHeader(read.table));
    QUndoStack undo;
    CListModel m(&undo);
    m.SetList(std::move(list), Regulation::TSG21_2016);
    const int remark = 4;
    QCOMPARE(m.headerData(remark, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("备注"));
    const QString first = m.index(0, remark).data().toString();
    QVERIFY2(first.startsWith(QStringLiteral("夹套另列；")) && first.contains(u"设计压力"),
             qPrintable(first));
    QCOMPARE(m.index(1, remark).data().toString(), QStringLiteral("备用"));
    const std::string written = WriteCsv(ResultTable(m.List(), m.Result()));
    QVERIFY(QString::fromStdString(written).contains(first));
}

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    QApplication app(argc, argv);
    ListRegisterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_list_register.moc"
