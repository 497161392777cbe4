/*
 * Runs one table of medium names by three routes, an in-process list, a separately started command
 * and a shown dialog, and requires the same group and reason from each. The list and the command
 * get the same CSV text and are read first; then the dialog is driven name by name with typed text
 * and double-clicks, and the results are compared by index. Further tests follow the state that a
 * picked name leaves in the form, and call FindMedium and SearchMedia directly for table entries,
 * the methanol rows and altered spellings.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"
#include "media/Jiezhi.h"
#include "media/MediaTable.h"
#include "media/MediumLookUp.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"

// The names designers write, graded alike by the medium panel, the equipment list and the
// command line.

namespace {

QString Q16(std::u16string_view s) { return QString::fromUtf16(s.data(), s.size()); }

struct Graded
{
    QString group;  // "第一组", "第二组", empty
    QString reason; // 组别依据
    bool operator==(const Graded&) const = default;
};

// QCOMPARE finds this overload through its argument's namespace and prints both sides with it when
// they differ. The buffer from QTest::toString is on the heap and QCOMPARE frees it.
char* toString(const Graded& g)
{
    return QTest::toString(g.group + QStringLiteral(" | ") + g.reason);
}

Graded GradedOf(const ChamberVerdict& v) { return {Q16(GroupText(v.group)), Q16(v.groupReason)}; }

// The table of names: each with the group and the reason it must have everywhere.
struct NameCase
{
    const char16_t* name;
    const char16_t* group;
    const char16_t* reason;
};

// Rows are matched to results by index, so the order here is the order of the CSV and of the
// picks. 氨气 and 液氨 are one substance with two results: the gas falls in the second group by its
// hazards, the name with 液 in the first as a liquefied gas.
constexpr NameCase kNames[] = {
    {u"氢气", u"第一组", u"氢：爆炸危害 → 第一组"},
    {u"氯气", u"第一组", u"氯：高度危害 → 第一组"},
    {u"氨气", u"第二组", u"氨：中度危害，非易爆 → 第二组"},
    {u"液氨", u"第一组", u"液化气体 → 第一组"},
    {u"液氯", u"第一组", u"液化气体 → 第一组"},
    {u"甲醇", u"第一组", u"甲醇：中度危害、爆炸危害 → 第一组"},
    {u"蒸汽", u"第二组", u"水蒸气：无毒、不燃 → 第二组"},
    {u"水", u"第二组", u"水：无毒、不燃 → 第二组"},
    {u"空气", u"第二组", u"空气：无毒、不燃 → 第二组"},
    {u"氮气", u"第二组", u"氮：无毒、不燃 → 第二组"},
};

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The list of one row a name, without a state or a group: 1.6 MPa × 3 m³.
std::string ListOfNames()
{
    std::string csv = "位号,介质,设计压力 MPa,容积 m3\n";
    int i = 0;
    // Numbers start at 1, so the first row reads V-1,氢气,1.6,3. The names hold no comma or quote
    // and can go in unquoted.
    for (const NameCase& c : kNames)
        csv += "V-" + std::to_string(++i) + "," + Utf8(Q16(c.name)) + ",1.6,3\n";
    return csv;
}

} // namespace

class MediumNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void panel_list_and_command_line_agree();
    void every_entry_finds_itself_first();
    void both_methanol_rows_give_one_group();
    void a_state_a_name_gave_goes_with_its_medium();
    void normalised_forms();
    void normalised_forms_data();
};

void MediumNamesTest::panel_list_and_command_line_agree()
{
    // The list.
    const CsvRead read = ReadCsv(ListOfNames());
    const EquipmentList list = MakeEquipmentList(read.table, FindHeader(read.table));
    const ClassifiedList listed = ClassifyList(list, Regulation::TSG21_2016);
    // The loop below indexes listed.rows unchecked; QCOMPARE leaves the test here if a name lost
    // its row.
    QCOMPARE(listed.rows.size(), std::size(kNames));

    // The command line, on the same list.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("names.csv"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    {
        // The inner block ends the QFile's life, which flushes and closes it before the command
        // opens the same path.
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(ListOfNames()));
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display and no platform plugin named, the command has to work without a window
    // system.
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VESCAT_CLASSIFY_COMMAND),
            {QStringLiteral("--no-media"), in, QStringLiteral("-o"), out});
    // False on a failed start as well as after 30 seconds, so a hanging command ends the test.
    QVERIFY(p.waitForFinished(30000));
    QFile written(out);
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(p.readAllStandardError()));
    const CsvRead result = ReadCsv(written.readAll().toStdString());
    const ListCells& header = result.table.rows.at(0);
    // A missing name gives the header's size, which the check after the lookups turns into a
    // failure before any cell is read.
    const auto column = [&](std::u16string_view name) {
        return std::find(header.begin(), header.end(), std::u16string(name)) - header.begin();
    };
    const auto groupColumn = column(u"介质组别"), basisColumn = column(u"组别依据");
    QVERIFY(groupColumn < std::ssize(header) && basisColumn < std::ssize(header));

    // The panel, a pick of the row on top.
    CVescatDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
    CJiezhi* panel = dlg.MediumPanel();
    // visualRect and the mouse events need a window that has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const NameCase& c = kNames[i];
        const Graded expected{Q16(c.group), Q16(c.reason)};
        const QString name = Q16(c.name);

        const RowVerdict& row = listed.rows[i];
        QCOMPARE(row.chambers.size(), std::size_t(1));
        QCOMPARE(GradedOf(row.chambers[0].verdict), expected);

        // Row 0 of the output is the header, so name i stands in row i + 1.
        const ListCells& cells = result.table.rows.at(i + 1);
        const QString basis = Q16(cells.at(static_cast<std::size_t>(basisColumn)));
        QCOMPARE(Q16(cells.at(static_cast<std::size_t>(groupColumn))), expected.group);
        // Only the beginning is compared: the command's cell may carry more after the reason.
        QVERIFY2(basis.startsWith(expected.reason),
                 qPrintable(name + QStringLiteral(": ") + basis));

        // Each pick starts from a form of no state, as the list's rows have none.
        for (MainForm id : {MainForm::ShellState, MainForm::TubeState})
            dlg.Item<QComboBox>(id)->setCurrentIndex(0);
        panel->Item<QLineEdit>(MediumPanel::Keyword)->setText(name);
        CListCtrl* rows = panel->m_pList;
        // The double-click goes to the viewport, where item views take their mouse events, at the
        // centre of a cell in the first row.
        const QRect cell = rows->visualRect(rows->model()->index(0, 1));
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, cell.center());
        const Vessel vessel = dlg.CurrentVessel();
        const VesselVerdict verdict = ClassifyVessel(vessel);
        QCOMPARE(GradedOf(verdict.chambers.at(0)), expected);
        // The state the name gives is the one the list took.
        QCOMPARE(vessel.chambers.at(0).state, row.chambers[0].chamber.state);
        // The record names the medium.
        QVERIFY2(dlg.RecordText().contains(QStringLiteral("介质\t")), qPrintable(name));
    }
}

void MediumNamesTest::a_state_a_name_gave_goes_with_its_medium()
{
    CVescatDlg dlg;
    dlg.show();
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
    CJiezhi* panel = dlg.MediumPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const auto pick = [&](const char16_t* name) {
        panel->Item<QLineEdit>(MediumPanel::Keyword)->setText(Q16(name));
        CListCtrl* rows = panel->m_pList;
        const QRect cell = rows->visualRect(rows->model()->index(0, 1));
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, cell.center());
        return dlg.CurrentVessel().chambers.at(0).state;
    };
    QCOMPARE(pick(u"液氨"), MediumState::LiquefiedGas);
    // Water after liquid ammonia is not a liquefied gas.
    QCOMPARE(pick(u"水"), MediumState::LiquidAtOrAboveBoiling);
    // 氢 gives no state, so the one 水 left must be taken back and not kept.
    QCOMPARE(pick(u"氢"), MediumState::Unspecified);
    // A state the user chose stands whatever is picked next.
    auto* state = dlg.Item<QComboBox>(MainForm::ShellState);
    // setCurrentIndex emits no activated(), which Qt sends for a user's choice only; the signal is
    // emitted by hand so that the dialog takes index 1, Gas, as chosen by the user.
    state->setCurrentIndex(1);
    emit state->activated(1);
    QCOMPARE(pick(u"液氯"), MediumState::Gas);
    QCOMPARE(pick(u"水"), MediumState::Gas);
}

void MediumNamesTest::every_entry_finds_itself_first()
{
    for (MediumClass list :
         {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate, MediumClass::Explosive}) {
        for (std::u16string_view entry : MediumNames(list)) {
            const std::optional<MediumMatch> m = FindMedium(entry);
            QVERIFY2(m && m->found == MediumFound::AsWritten && m->medium.name == entry,
                     qPrintable(Q16(entry)));
            // And the panel's search puts it on top.
            const std::vector<MediumRow> rows = SearchMedia(entry, {});
            QVERIFY2(rows.front().name == entry && rows.front().typed.empty(),
                     qPrintable(Q16(entry)));
        }
    }
}

void MediumNamesTest::both_methanol_rows_give_one_group()
{
    const std::vector<MediumRow> rows = SearchMedia(u"甲醇", {});
    QStringList picked;
    for (const MediumRow& r : rows)
        if (r.name.starts_with(u"甲醇")) {
            const std::optional<ChamberMedium> m = MediumOfRow(r);
            QVERIFY(m);
            QCOMPARE(m->group, MediumGroup::First);
            picked << Q16(MediumText(*m));
        }
    // Without this count the loop below would pass on an empty list.
    QCOMPARE(picked.size(), 3); // the substance's star row and its two entries
    // The picked-medium line says where the hazards came from.
    for (const QString& text : picked)
        QVERIFY2(text.contains(QStringLiteral("合并表中 甲醇(木醇)、甲醇(木精) 的危害")),
                 qPrintable(text));
}

void MediumNamesTest::normalised_forms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the medium's name, empty for none
    QTest::addColumn<int>("state");     // proposed
    // The states travel as int, which Qt Test can store and print without registering the enum.
    const int none = int(MediumState::Unspecified), liquefied = int(MediumState::LiquefiedGas);
    // clang-format off
    QTest::newRow("gas of a table medium")   << "氢气" << "氢" << none;
    QTest::newRow("remark (g)")              << "氢(g)" << "氢" << none;
    QTest::newRow("full-width remark")       << "氨（气）" << "氨" << none;
    QTest::newRow("spaces of either width")  << "一氧\u3000化 碳" << "一氧化碳" << none;
    // 液 is taken off and becomes the proposed state; in 液化石油气 below it belongs to a table name, so
    // no state is proposed.
    QTest::newRow("liquefied")               << "液氨" << "氨" << liquefied;
    QTest::newRow("liquefied plain medium")  << "液氮" << "氮" << liquefied;
    QTest::newRow("table name kept whole")   << "天然气" << "天然气" << none;
    QTest::newRow("liquefied, in the table") << "液化石油气" << "液化石油气(压凝汽油)" << none;
    QTest::newRow("bracket inside a name")   << "苯(甲)酸乙酯" << "苯(甲)酸乙酯" << none;
    QTest::newRow("steam")                   << "水蒸汽" << "水蒸气" << int(MediumState::Gas);
    QTest::newRow("a mixture: fuel gas")     << "燃料气" << "" << none;
    QTest::newRow("a mixture: flare gas")    << "火炬气" << "" << none;
    QTest::newRow("a mixture: process gas")  << "工艺气" << "" << none;
    QTest::newRow("a mixture: thermal oil")  << "导热油" << "" << none;
    // Nothing is left once the remark is taken off, and an empty name must find nothing.
    QTest::newRow("a remark alone")          << "(g)" << "" << none;
    // clang-format on
}

void MediumNamesTest::normalised_forms()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(int, state);
    const std::optional<MediumMatch> m = FindMedium(typed.toStdU16String());
    // A null QString equals an empty one, so no match compares equal to the empty found column.
    // The state is checked only for a match.
    QCOMPARE(m ? Q16(m->medium.name) : QString(), found);
    if (m)
        QCOMPARE(int(m->proposedState), state);
}

VESCAT_TEST_MAIN(MediumNamesTest)
#include "test_medium_names.moc"
