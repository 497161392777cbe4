/*
 * Builds vessels in memory, or types them into a real CVescatDlg, and compares the text that the
 * record, the form, the chart and the list show with literal expected strings. Table-driven tests
 * come in pairs: the slot ending in _data fills named rows, and Qt Test runs the slot of the same
 * name once for each row. Those pairs work without a window, calling ClassifyVessel and handing
 * the verdict to the record, form or chart code. The window tests each create their own dialog and
 * drive it through its controls. Comparisons are exact, so a change of wording, spacing or line
 * order in the program has to be matched here.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "TestSupport.h"
#include "app/FormVerdict.h"
#include "app/VescatDlg.h"
#include "chart/Chart.h"
#include "list/EquipmentList.h"
#include "list/ListColumns.h"
#include "platform/Controls.h"
#include "platform/Text.h"
#include "record/DesignRecord.h"

// What a designer reads off the form, the record and the list agrees with the verdict: the
// group each chamber was classified with, said once; no chart for a side without values; a mark
// on every value worked out from a field that did not read whole; and the names the save
// dialogs offer.

namespace {

// The length is passed along, so the view needs no terminating zero. fromUtf16 copies the
// characters, so the result outlives the view.
QString S(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// Keeps the typed text and the number read from it side by side, because marks depend on how the
// text reads and the verdict on the number. A test that later changes only a text leaves the
// number as it was read here.
Chamber Side(const char16_t* name, MediumGroup group, const char16_t* p, const char16_t* v,
             MediumState state = MediumState::Unspecified)
{
    Chamber c;
    c.name = name;
    c.group = group;
    c.state = state;
    c.texts.pressure = p;
    c.texts.volume = v;
    c.p = ReadFieldNumber(c.texts.pressure).value;
    c.v = ReadFieldNumber(c.texts.volume).value;
    return c;
}

// The medium's own group is Second, so a First verdict for the ammonia tank has to come from its
// LiquefiedGas state, not from the medium or the buttons.
const ChamberMedium kAmmonia{u"氨", u"中度危害", MediumGroup::Second};
const ChamberMedium kMethanol{u"甲醇", u"中度危害、爆炸危害", MediumGroup::First};

// The liquefied-ammonia tank V-1201: 2.16 MPa, 50 m³, 氨 as 液化气体 under the buttons' 第二组.
Vessel AmmoniaTank(const char16_t* p = u"2.16")
{
    Vessel v;
    v.regulation = Regulation::TSG21_2016;
    v.identity.tag = u"V-1201";
    v.identity.name = u"液氨储罐";
    Chamber shell = Side(u"壳程", MediumGroup::Second, p, u"50000", MediumState::LiquefiedGas);
    shell.media = {kAmmonia};
    // Empty texts leave the tubes without pressure or volume. They still carry a group, which must
    // not by itself bring out a tube section or chart.
    v.chambers = {shell, Side(u"管程", MediumGroup::Second, u"", u"")};
    return v;
}

// The methanol preheater: methanol in the shell, steam condensate in the tubes by hand.
Vessel Preheater()
{
    Vessel v;
    v.regulation = Regulation::TSG21_2016;
    Chamber shell = Side(u"壳程", MediumGroup::First, u"1.0", u"2000", MediumState::Gas);
    shell.media = {kMethanol};
    v.chambers = {shell, Side(u"管程", MediumGroup::Second, u"1.6", u"800")};
    return v;
}

// Classifies afresh on each call, so the record fits the vessel as the test last changed it. With
// sidesApart true, an empty tube side still gets its section and group.
DesignRecord RecordOf(const Vessel& v, bool sidesApart = false)
{
    return MakeDesignRecord(RecordInputsOf(v, ClassifyVessel(v), sidesApart));
}

// Returns the first match, or nullptr when heading or label differ in any character. The pointer
// leads into r, so the record must outlive its use. Most tests dereference the result directly, so
// they may ask only for lines the record is sure to hold.
const RecordLine* Line(const DesignRecord& r, const QString& section, const QString& label)
{
    for (const RecordSection& s : r.sections)
        if (s.heading == section)
            for (const RecordLine& line : s.lines)
                if (line.label == label)
                    return &line;
    return nullptr;
}

} // namespace

// Lets a Vessel travel as a test table column, through addColumn and QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Vessel)

class GroupMarksNamesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase before the first test, so this takes effect before any dialog is
    // built.
    void initTestCase() { KeepSettingsApart(); }
    void the_record_says_each_group_once_as_applied_data();
    void the_record_says_each_group_once_as_applied();
    void the_form_shows_the_group_applied_data();
    void the_form_shows_the_group_applied();
    void the_window_shows_the_group_applied();
    void a_side_without_values_has_no_chart_data();
    void a_side_without_values_has_no_chart();
    void the_chart_window_has_no_tab_for_an_empty_side();
    void values_from_a_marked_field_are_marked_data();
    void values_from_a_marked_field_are_marked();
    void the_form_marks_what_it_works_out_from_a_marked_field();
    void a_list_row_shows_nothing_unmarked_from_a_marked_cell();
    void save_dialogs_propose_the_tag_and_name();
    void new_keeps_the_project_and_clears_the_vessel();
    void save_says_so_in_the_strip();
};

void GroupMarksNamesTest::the_record_says_each_group_once_as_applied_data()
{
    QTest::addColumn<Vessel>("vessel");
    QTest::addColumn<bool>("apart");
    QTest::addColumn<QStringList>("groups"); // one a section, in order
    // Only the state changes; the tubes keep the hand-picked Second group. The row built from this
    // expects 第一组 for them, which shows that the record states the verdict and not the choice.
    Vessel twoLiquefied = Preheater();
    twoLiquefied.chambers[1].state = MediumState::LiquefiedGas;
    // clang-format off
    QTest::newRow("ammonia tank: the shell's verdict, no tube side")
        << AmmoniaTank() << false << QStringList{S(u"壳程 第一组介质")};
    QTest::newRow("preheater: each side its own")
        << Preheater() << false << QStringList{S(u"壳程 第一组介质"), S(u"管程 第二组介质")};
    QTest::newRow("tube side liquefied: its verdict, not the buttons'")
        << twoLiquefied << false << QStringList{S(u"壳程 第一组介质"), S(u"管程 第一组介质")};
    QTest::newRow("tube side of its own group, empty: still stated")
        << AmmoniaTank() << true << QStringList{S(u"壳程 第一组介质"), S(u"管程 第二组介质")};
    // clang-format on
}

void GroupMarksNamesTest::the_record_says_each_group_once_as_applied()
{
    QFETCH(Vessel, vessel);
    QFETCH(bool, apart);
    QFETCH(QStringList, groups);
    const DesignRecord r = RecordOf(vessel, apart);
    // Holds "heading value" strings in record order, so the comparison checks the number, the
    // order and the side of the group lines together.
    QStringList stated;
    for (const RecordSection& s : r.sections)
        for (const RecordLine& line : s.lines)
            if (line.label == S(u"介质组别"))
                stated << s.heading + QLatin1Char(' ') + line.value;
    // Nothing in the opening block (heading "") nor twice in a section.
    QCOMPARE(stated, groups);
    // Label and value are parted by a tab in the plain text, so the tab in the search counts the
    // stated lines and not other mentions of the words. The preheater must give 2.
    QCOMPARE(RecordPlainText(r).count(S(u"介质组别\t")), groups.size());
}

void GroupMarksNamesTest::the_form_shows_the_group_applied_data()
{
    QTest::addColumn<Vessel>("vessel");
    QTest::addColumn<bool>("tubeFollows");
    QTest::addColumn<QString>("applied");
    // Without a medium the shell's group is still First, but its source becomes the buttons, so
    // the text in brackets changes from 甲醇 to 手选.
    Vessel byHand = Preheater();
    byHand.chambers[0].media.clear();
    // Serves two rows that differ only in tubeFollows. When the tubes follow the buttons and the
    // sides end up in different groups, both are named; otherwise the shell's group stands alone
    // without a side name.
    Vessel tubeLiquefied = Preheater();
    tubeLiquefied.chambers[0].media.clear();
    tubeLiquefied.chambers[0].group = MediumGroup::Second;
    tubeLiquefied.chambers[1].state = MediumState::LiquefiedGas;
    Vessel none = Preheater();
    none.chambers[0].media.clear();
    none.chambers[0].group = MediumGroup::None;
    // clang-format off
    QTest::newRow("liquefied gas under 第二组") << AmmoniaTank() << true << S(u"按第一组（液化气体）");
    QTest::newRow("by the medium")             << Preheater() << false << S(u"按第一组（甲醇）");
    QTest::newRow("by hand")                   << byHand << false << S(u"按第一组（手选）");
    QTest::newRow("tube side following the buttons, liquefied")
        << tubeLiquefied << true << S(u"壳程按第二组（手选），管程按第一组（液化气体）");
    QTest::newRow("tube side of its own: the buttons' side alone")
        << tubeLiquefied << false << S(u"按第二组（手选）");
    QTest::newRow("no group") << none << true << QString();
    // clang-format on
}

void GroupMarksNamesTest::the_form_shows_the_group_applied()
{
    QFETCH(Vessel, vessel);
    QFETCH(bool, tubeFollows);
    // QTEST fetches the expected value from the "applied" column itself, which is why that column
    // has no QFETCH.
    QTEST(FormVerdictTextsOf(vessel, ClassifyVessel(vessel), {}, tubeFollows).appliedGroup,
          "applied");
}

void GroupMarksNamesTest::the_window_shows_the_group_applied()
{
    CVescatDlg dlg;
    dlg.show();
    dlg.LoadVessel(AmmoniaTank());
    // The button keeps the designer's choice, 第二组, while the text and tooltip checked next give
    // the group really applied, 第一组.
    QVERIFY(dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    QCOMPARE(dlg.GetDlgItemText(MainForm::AppliedGroup), S(u"按第一组（液化气体）"));
    QCOMPARE(dlg.GetDlgItem(MainForm::SecondGroup)->toolTip(),
             S(u"判定所用：按第一组（液化气体）"));
    // Held in a named variable because Line returns a pointer into it.
    const DesignRecord record = dlg.Record();
    QCOMPARE(Line(record, S(u"壳程"), S(u"介质组别"))->value, S(u"第一组介质"));
    dlg.NewCase();
    QCOMPARE(dlg.GetDlgItemText(MainForm::AppliedGroup), QString());
    QCOMPARE(dlg.GetDlgItem(MainForm::FirstGroup)->toolTip(), QString());
}

void GroupMarksNamesTest::a_side_without_values_has_no_chart_data()
{
    QTest::addColumn<Vessel>("vessel");
    // Groups are stored as int, so the enum needs no metatype of its own. The ammonia tank expects
    // First although its chamber says Second: charts are drawn for the applied group.
    QTest::addColumn<QList<int>>("charts"); // each chart's group
    Vessel shellEmpty = Preheater();
    // Replaces the whole chamber, so the methanol and the gas state go along with the numbers.
    shellEmpty.chambers[0] = Side(u"壳程", MediumGroup::First, u"", u"");
    // clang-format off
    QTest::newRow("ammonia tank, tube side empty") << AmmoniaTank() << QList<int>{int(MediumGroup::First)};
    QTest::newRow("both sides filled, groups differ")
        << Preheater() << QList<int>{int(MediumGroup::First), int(MediumGroup::Second)};
    QTest::newRow("shell side empty: the tube side's alone")
        << shellEmpty << QList<int>{int(MediumGroup::Second)};
    // clang-format on
}

void GroupMarksNamesTest::a_side_without_values_has_no_chart()
{
    QFETCH(Vessel, vessel);
    QFETCH(QList<int>, charts);
    const DesignRecord r = RecordOf(vessel);
    QList<int> drawn;
    for (const RecordChart& chart : r.charts)
        drawn << int(chart.data.group);
    QCOMPARE(drawn, charts);
    // The one chart of a side alone has no side in its title, and no tube side's name at all.
    if (charts.size() == 1) {
        QCOMPARE(r.charts[0].data.points, ChartPoints::Both);
        QVERIFY(!RecordPlainText(r).contains(S(u"管程 第")));
    }
}

void GroupMarksNamesTest::the_chart_window_has_no_tab_for_an_empty_side()
{
    CVescatDlg dlg;
    dlg.show();
    dlg.LoadVessel(AmmoniaTank());
    // The state is picked by its text, so the order of the entries in the box doesn't matter.
    dlg.Item<QComboBox>(MainForm::ShellState)
        ->setCurrentIndex(dlg.Item<QComboBox>(MainForm::ShellState)->findText(S(u"液化气体")));
    dlg.OpenChart();
    // Must come before the lines below, which dereference the pointer; a failed QVERIFY leaves the
    // test.
    QVERIFY(dlg.Chart());
    QVERIFY(!dlg.Chart()->ShownSide());
    // isHidden asks about the switch itself, whereas isVisible would also be false if only a
    // parent window were not shown.
    QVERIFY(dlg.Chart()->GetDlgItem(ChartForm::SideSwitch)->isHidden());
    // The tube side filled: its tab comes.
    dlg.Item<QLineEdit>(MainForm::TubePressure)->setText(QStringLiteral("0.6"));
    dlg.Item<QLineEdit>(MainForm::TubeVolume)->setText(QStringLiteral("300"));
    QVERIFY(dlg.Chart()->ShownSide().has_value());
}

void GroupMarksNamesTest::values_from_a_marked_field_are_marked_data()
{
    QTest::addColumn<Vessel>("vessel");
    QTest::addColumn<QStringList>("marked"); // the shell section's labels with a mark
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("whole");
    Vessel volume = Preheater();
    // Only the text is changed; v still holds the number read from "2000". The mark must therefore
    // come from the text, not from a difference in the number.
    volume.chambers[0].texts.volume = u"2000L";
    Vessel diameter = Preheater();
    // Side doesn't read a diameter, so number and text are both set here.
    diameter.chambers[0].innerDiameterMm = 1000;
    diameter.chambers[0].texts.innerDiameter = u"1,000";
    Vessel working = Preheater();
    working.chambers[0].texts.workingPressure = u"0,08";
    working.chambers[0].pWorking = ReadFieldNumber(working.chambers[0].texts.workingPressure).value;
    // The same vessel under the other regulation. The diameter's own line keeps its mark, but
    // since the verdict doesn't use the diameter there, nothing further down is marked.
    Vessel diameterR0004 = diameter;
    diameterR0004.regulation = Regulation::R0004_2009;
    // What hangs on the pressure, in the record's own order, which the comparison also checks. The
    // volume lines are left out because they don't depend on it.
    const QStringList all{S(u"压力 p (MPa)"), S(u"p·V (MPa·L)"), S(u"压力等级"),
                          S(u"适用范围"),     S(u"类别"),        S(u"判定依据")};
    // clang-format off
    QTest::newRow("pressure 1,6: everything from it")
        << AmmoniaTank(u"1,6") << all << S(u"由带标记的压力得出") << true;
    QTest::newRow("volume: all but the grade")
        << volume << QStringList{S(u"容积 V (L)"), S(u"容积 V (m³)"), S(u"p·V (MPa·L)"), S(u"适用范围"), S(u"类别"), S(u"判定依据")}
        << S(u"由带标记的容积得出") << true;
    QTest::newRow("diameter, TSG 21: the scope and what follows")
        << diameter << QStringList{S(u"内径 Di (mm)"), S(u"适用范围"), S(u"类别"), S(u"判定依据")}
        << S(u"由带标记的内径得出") << true;
    QTest::newRow("working pressure 0,08: the scope and what follows")
        << working << QStringList{S(u"最高工作压力 (MPa)"), S(u"适用范围"), S(u"类别"), S(u"判定依据")}
        << S(u"由带标记的最高工作压力得出") << true;
    QTest::newRow("diameter, R0004: not used, nothing from it")
        << diameterR0004 << QStringList{S(u"内径 Di (mm)")} << QString() << false;
    QTest::newRow("every field whole: no mark") << Preheater() << QStringList{} << QString() << false;
    // clang-format on
}

void GroupMarksNamesTest::values_from_a_marked_field_are_marked()
{
    QFETCH(Vessel, vessel);
    QFETCH(QStringList, marked);
    QFETCH(QString, reason);
    QFETCH(bool, whole);
    const DesignRecord r = RecordOf(vessel);
    QStringList shown;
    for (const RecordSection& s : r.sections)
        if (s.heading == S(u"壳程"))
            for (const RecordLine& line : s.lines)
                if (!line.mark.isEmpty())
                    shown << line.label;
    QCOMPARE(shown, marked);
    if (!reason.isEmpty())
        QCOMPARE(Line(r, S(u"壳程"), S(u"类别"))->mark, reason);
    QCOMPARE(Line(r, S(u"整台"), S(u"整台类别"))->mark.isEmpty(), !whole);
    // The form: the category line, its tooltip and the whole vessel.
    const FormVerdictTexts texts = FormVerdictTextsOf(vessel, ClassifyVessel(vessel));
    QCOMPARE(texts.categoryLine.contains(S(u"※")), whole);
    QCOMPARE(texts.wholeVessel.endsWith(S(u"※")), whole);
    // With an empty reason the search is for "※ " alone, so rows where whole is false check that
    // the tooltip has no such mark at all.
    QCOMPARE(texts.categoryToolTip.contains(S(u"※ ") + reason), whole);
    // The chart: the point shows p and V, marked as p·V is; a hollow point's reason in the key is
    // marked as the category is.
    const VesselVerdict verdict = ClassifyVessel(vessel);
    const FormCharts charts = FormChartsOf({vessel.chambers[0], verdict.chambers[0]},
                                           {vessel.chambers[1], verdict.chambers[1]},
                                           vessel.chambers[0].group, vessel.regulation);
    // Point and category can differ: in the TSG 21 diameter row the category is marked, but p·V is
    // not, so the point stays unmarked.
    QCOMPARE(charts.shell.shellMarked, marked.contains(S(u"p·V (MPa·L)")));
    const std::u16string& beyond = charts.shell.shellBeyond;
    // A shell without a working pressure has to compare false here. In this table, only the row
    // with "0,08" gives a reason for a hollow point.
    QCOMPARE(!beyond.empty(), vessel.chambers[0].pWorking < 0.1);
    if (!beyond.empty())
        QCOMPARE(beyond.ends_with(u"※"), marked.contains(S(u"类别")));
}

void GroupMarksNamesTest::the_form_marks_what_it_works_out_from_a_marked_field()
{
    CVescatDlg dlg;
    dlg.show();
    dlg.Item<QRadioButton>(MainForm::SecondGroup)->click();
    // The comma is not taken as a decimal point: "1,6" with 100 L gives a marked Ⅰ, while "1.6",
    // where p·V is 160 MPa·L, gives an unmarked Ⅱ further down.
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1,6"));
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(QStringLiteral("100"));
    QCOMPARE(dlg.GetDlgItemText(MainForm::CategoryLine), S(u"壳程:Ⅰ※"));
    QCOMPARE(dlg.GetDlgItemText(MainForm::WholeVessel), S(u"整台: Ⅰ※"));
    QVERIFY(dlg.Item<CEdit>(MainForm::ShellPV)->toolTip().contains(S(u"由带标记的压力得出")));
    QVERIFY(!dlg.Item<CEdit>(MainForm::TubePV)->toolTip().contains(S(u"带标记")));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1.6"));
    QCOMPARE(dlg.GetDlgItemText(MainForm::CategoryLine), S(u"壳程:Ⅱ"));
    QVERIFY(!dlg.Item<CEdit>(MainForm::ShellPV)->toolTip().contains(S(u"带标记")));
}

void GroupMarksNamesTest::a_list_row_shows_nothing_unmarked_from_a_marked_cell()
{
    ListTable table;
    table.rows = {{u"位号", u"介质组别", u"设计压力(MPa)", u"容积(m³)"},
                  {u"V-1", u"第二组", u"1,6", u"10"},
                  {u"V-2", u"第二组", u"1.6", u"10"}};
    const EquipmentList list = MakeEquipmentList(table, FindHeader(table));
    const ClassifiedList result = ClassifyList(list, Regulation::TSG21_2016);
    // Row 0 is V-1, since the header row is not counted among the results. Where the form shows a
    // marked value, the list leaves the derived cells blank.
    const RowVerdict& marked = result.rows[0];
    QVERIFY(!marked.marks.empty());
    // Worked out from the marked pressure: nothing, so nothing to mark.
    for (const std::u16string* derived : {&marked.grade, &marked.category, &marked.whole})
        QVERIFY2(derived->empty(), qPrintable(S(*derived)));
    // V-2 differs from V-1 only in tag and in the spelling of the pressure, so its filled category
    // shows that the blanks above come from the marked cell.
    QVERIFY(!result.rows[1].category.empty());
}

void GroupMarksNamesTest::save_dialogs_propose_the_tag_and_name()
{
    const QString fallback = S(u"压力容器");
    const struct
    {
        const char16_t* tag;
        const char16_t* name;
        const char16_t* proposed;
    } rows[] = {
        {u"V-1201", u"液氨储罐", u"V-1201 液氨储罐"},
        {u"V-1201", u"", u"V-1201"},
        {u"", u"液氨储罐", u"压力容器"},
        {u"  E-101  ", u" 甲醇预热器 ", u"E-101 甲醇预热器"},
        {u"E-101/A", u"预热器:一段", u"E-101_A 预热器_一段"},
        {u"T-1", u"塔?*<>|\"\\.", u"T-1 塔_______"},
        {u"...", u"", u"压力容器"},
    };
    for (const auto& row : rows) {
        VesselIdentity id;
        id.tag = row.tag;
        id.name = row.name;
        // Spaces at the ends are trimmed, and a name without a tag gives the fallback. Characters
        // not allowed in file names become underscores one for one, and dots at the end are
        // dropped: the seven after 塔 turn into seven underscores and the last dot goes. "..."
        // leaves nothing, so the fallback is used.
        QCOMPARE(ProposedFileName(id, fallback), S(row.proposed));
    }
}

void GroupMarksNamesTest::new_keeps_the_project_and_clears_the_vessel()
{
    CVescatDlg dlg;
    dlg.show();
    VesselIdentity id;
    id.project = u"合成氨改造";
    id.tag = u"V-1201";
    id.name = u"液氨储罐";
    id.designer = u"张工";
    id.checker = u"李工";
    id.date = u"2027-01-04";
    dlg.SetIdentity(id);
    dlg.activateWindow();
    // Shortcuts reach a window only while it is active, so the key presses below depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.16"));
    // A form of no file with changes: 新建 asks first, and 不保存 goes on.
    QTimer answer;
    // The key press below doesn't return while the question is open, so the answer has to come
    // from a timer started beforehand. It looks every 10 ms until the box is the active modal
    // widget, and stops before clicking so that it answers once.
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            box->button(QMessageBox::Discard)->click();
        }
    });
    answer.start(10);
    QTest::keyClick(dlg.GetDlgItem(MainForm::ShellPressure), Qt::Key_N, Qt::ControlModifier);
    // The timer stops only when it has found the box, so this proves that the question was asked.
    QVERIFY(!answer.isActive());
    // The window system gives the window its keys back once the question's box is gone.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(dlg.GetDlgItemText(MainForm::ShellPressure), QString());
    // The project, designer, checker and date belong to the job and stay; only the tag and name go
    // with the vessel.
    VesselIdentity kept = id;
    kept.tag.clear();
    kept.name.clear();
    QVERIFY(dlg.Identity() == kept);
    // And one Ctrl+Z brings the vessel's own back.
    QTest::keyClick(dlg.GetDlgItem(MainForm::ShellPressure), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(dlg.Identity() == id);
}

void GroupMarksNamesTest::save_says_so_in_the_strip()
{
    // Declared before the dialog, so it is destroyed after it and the directory exists for the
    // dialog's whole life.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("V-1201 液氨储罐.vescat"));
    CVescatDlg dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Gives the form its file, so that Ctrl+S below writes there without opening a save dialog,
    // which would hold up the test.
    QVERIFY(dlg.SaveCase(path));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.16"));
    QTest::keyClick(dlg.GetDlgItem(MainForm::ShellPressure), Qt::Key_S, Qt::ControlModifier);
    // Tries again until the note appears or the time runs out, so the note need not be set within
    // the key press. It gives the file name without its directory.
    QTRY_COMPARE(dlg.LastCommandNote(), S(u"已保存 V-1201 液氨储罐.vescat"));
}

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
VESCAT_TEST_MAIN(GroupMarksNamesTest)
#include "test_group_marks_names.moc"
