/*
 * Drives a CVescatDlg through its own widgets and checks how the state chosen for a side's medium
 * changes its group, its category and whether the regulation covers it at all. Each test builds
 * its own dialog, so nothing carries over between tests. The helpers play the user's part with key
 * presses and double-clicks, and the tests then read the verdicts, tooltips and design record
 * back. The last two tests instead load a prepared vessel and check that states and mixtures
 * survive loading, and a trip through the written case.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "media/Jiezhi.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"

// QTest passes column values through QVariant, so the type must be registered before it can serve
// in addColumn and QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Regulation)

namespace {

QString S(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// A record's value by its section heading and label.
QString Value(const DesignRecord& r, const QString& section, const QString& label)
{
    // The first matching label wins. A missing one yields a visible marker, so a failed comparison
    // can't be mistaken for an empty value.
    for (const RecordSection& s : r.sections)
        if (s.heading == section)
            for (const RecordLine& line : s.lines)
                if (line.label == label)
                    return line.value;
    return QStringLiteral("<none>");
}

// Chooses a state in a side's selector as the user does, with the arrow keys.
void PickState(CVescatDlg& dlg, MainForm id, MediumState state)
{
    auto* box = dlg.Item<QComboBox>(id);
    const int target = box->findText(S(MediumStateName(state)));
    // A text that isn't found gives -1, which the Up key can't reach, so the loop below would
    // never end. On failure QVERIFY returns from this helper only; the calling test runs on,
    // already marked as failed.
    QVERIFY(target >= 0);
    // The index is read again after each key, so the direction follows from where the box stands:
    // from 0 to 2 takes two Downs. A box already at the target gets no key.
    while (box->currentIndex() != target)
        QTest::keyClick(box, target > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
}

// Picks the first row of a search for `keyword` in the panel: plainly, or Shift+double-click.
void PickMedium(CVescatDlg& dlg, const QString& keyword, bool add)
{
    CJiezhi* panel = dlg.MediumPanel();
    // The row is looked up right after this, without waiting, so the list must already show the
    // matches when setText returns.
    panel->Item<CEdit>(MediumPanel::Keyword)->setText(keyword);
    CListCtrl* list = panel->m_pList;
    // The star row when the keyword is a whole name, else the first match.
    const QModelIndex index = list->model()->index(0, 1);
    // Item views take mouse events on their viewport, and visualRect is in viewport coordinates.
    // Shift is what makes the pick add to the medium already chosen instead of replacing it.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, add ? Qt::ShiftModifier : Qt::NoModifier,
                       list->visualRect(index).center());
}

} // namespace

class MediumStateFormTest : public QObject
{
    Q_OBJECT
private slots:
    // QTest pairs this slot with the test of the same name by its _data suffix and runs that test
    // once per row.
    void each_state_gives_its_group_or_scope_data();
    void each_state_gives_its_group_or_scope();
    void a_mixture_takes_the_higher_group_with_its_reason();
    void record_of_liquefied_shell_and_cold_water_tubes();
    void a_loaded_vessel_keeps_its_states();
    void a_case_keeps_states_and_own_mixtures();
};

void MediumStateFormTest::each_state_gives_its_group_or_scope_data()
{
    QTest::addColumn<Regulation>("regulation");
    // State and category travel as int, so only Regulation needs a metatype declaration; the test
    // casts the state back.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("keyword"); // picked in the panel; empty: the button 第二组介质
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // Whether the tooltip warns that the medium would be first group as a liquefied gas. Only
    // ammonia with no stated state expects it.
    QTest::addColumn<bool>("hint");
    // 1.0 MPa x 100 L: Ⅱ as first group, Ⅰ as second, under either edition.
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        const QByteArray e = r == Regulation::TSG21_2016 ? "tsg21 " : "r0004 ";
        // clang-format off
        QTest::newRow(e + "ammonia unstated") << r << int(MediumState::Unspecified) << S(u"氨") << 2 << int(kCategory1)
                                              << S(u"氨：中度危害，非易爆 → 第二组") << true;
        QTest::newRow(e + "ammonia gas")      << r << int(MediumState::Gas) << S(u"氨") << 2 << int(kCategory1)
                                              << S(u"氨：中度危害，非易爆 → 第二组") << false;
        // The same ammonia at the same 1.0 MPa and 100 L as the rows above: the state alone lifts
        // it from second group to first, and so from Ⅰ to Ⅱ.
        QTest::newRow(e + "liquid ammonia")   << r << int(MediumState::LiquefiedGas) << S(u"氨") << 1 << int(kCategory2)
                                              << S(u"液化气体 → 第一组") << false;
        QTest::newRow(e + "hot liquid")       << r << int(MediumState::LiquidAtOrAboveBoiling) << QString() << 2 << int(kCategory1)
                                              << S(u"手选") << false;
        // Here the group stays second, and the state instead takes the vessel out of scope.
        QTest::newRow(e + "cold liquid")      << r << int(MediumState::LiquidBelowBoiling) << QString() << 2 << int(kOutside)
                                              << S(u"手选") << false;
        QTest::newRow(e + "hydrogen")         << r << int(MediumState::Gas) << S(u"氢") << 1 << int(kCategory2)
                                              << S(u"氢：爆炸危害 → 第一组") << false;
        // clang-format on
    }
}

void MediumStateFormTest::each_state_gives_its_group_or_scope()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, state);
    QFETCH(QString, keyword);
    QFETCH(QString, reason);
    QFETCH(bool, hint);
    CVescatDlg dlg;
    dlg.show();
    dlg.SetRegulation(regulation);
    if (keyword.isEmpty())
        dlg.Item<QRadioButton>(MainForm::SecondGroup)->click();
    else
        PickMedium(dlg, keyword, false);
    PickState(dlg, MainForm::ShellState, MediumState(state));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1.0"));
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(QStringLiteral("100"));
    // Read straight after the last edit with no calculate step, so the result has to follow the
    // fields.
    const ChamberVerdict shell = dlg.ShellResult().verdict;
    QTEST(int(shell.group), "group");
    QTEST(shell.decision.code, "code");
    QCOMPARE(S(shell.groupReason), reason);
    const QString tip = dlg.GetDlgItem(MainForm::CategoryLine)->toolTip();
    QVERIFY2(tip.contains(S(u"组别依据：") + reason), qPrintable(tip));
    QCOMPARE(tip.contains(S(u"若为液化气体，则属第一组")), hint);
    // Checked both ways: the note must appear for an unspecified state and be absent for every
    // other one.
    QCOMPARE(tip.contains(S(kStateNotChecked)), MediumState(state) == MediumState::Unspecified);
    if (MediumState(state) == MediumState::LiquidBelowBoiling) {
        QVERIFY(tip.contains(S(u"低于标准沸点")));
        // Only the shell has pressure and volume entered, so its being out of scope settles the
        // whole vessel.
        QCOMPARE(dlg.GetDlgItemText(MainForm::WholeVessel), S(u"整台: 类外"));
    }
}

void MediumStateFormTest::a_mixture_takes_the_higher_group_with_its_reason()
{
    CVescatDlg dlg;
    dlg.show();
    dlg.SetRegulation(Regulation::TSG21_2016);
    PickMedium(dlg, S(u"氨"), false);
    // Ammonia alone sets the second group. This is checked before hydrogen is added, so the switch
    // to first group below can only come from the addition.
    QVERIFY(dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    PickMedium(dlg, S(u"氢"), true); // Shift+double-click: added, not replacing
    QVERIFY(dlg.IsDlgButtonChecked(MainForm::FirstGroup));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1.0"));
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(QStringLiteral("100"));
    const ChamberVerdict shell = dlg.ShellResult().verdict;
    QCOMPARE(int(dlg.ShellResult().chamber.media.size()), 2);
    QCOMPARE(shell.decision.code, int(kCategory2));
    // The reason names only hydrogen, the substance that decides the group, and adds that the
    // higher group was taken.
    QCOMPARE(S(shell.groupReason), S(u"氢：爆炸危害 → 第一组（多种介质取较高组别）"));
    QVERIFY(
        dlg.Item<QLabel>(MainForm::PickedMedium)->toolTip().contains(S(u"氨（中度危害） + 氢")));
    const DesignRecord record = dlg.Record();
    QCOMPARE(Value(record, S(u"壳程"), S(u"介质")), S(u"氨（中度危害） + 氢（爆炸危害）"));
    QCOMPARE(Value(record, S(u"壳程"), S(u"介质分级依据")),
             S(u"氨：HG 20660-2000；氢：HG 20660-2000"));
    // The group chosen by hand afterwards keeps the mixture by name, ungraded.
    dlg.Item<QRadioButton>(MainForm::SecondGroup)->click();
    // The hand-made choice replaces the derived reason, yet both media stay in the chamber; the
    // record then lists them without their hazards.
    QCOMPARE(S(dlg.ShellResult().verdict.groupReason), S(u"手选"));
    QCOMPARE(int(dlg.ShellResult().chamber.media.size()), 2);
    QCOMPARE(Value(dlg.Record(), S(u"壳程"), S(u"介质")), S(u"氨 + 氢"));
}

void MediumStateFormTest::record_of_liquefied_shell_and_cold_water_tubes()
{
    // A condenser of liquid ammonia on the shell side, cooling water below 100 ℃ in the tubes.
    CVescatDlg dlg;
    dlg.show();
    dlg.SetRegulation(Regulation::TSG21_2016);
    PickMedium(dlg, S(u"氨"), false);
    // Ammonia by itself grades as second group, so the first group expected in the record rests on
    // this state.
    PickState(dlg, MainForm::ShellState, MediumState::LiquefiedGas);
    auto* tubeGroup = dlg.Item<QComboBox>(MainForm::TubeMedium);
    tubeGroup->setCurrentIndex(tubeGroup->findText(S(u"第二组介质")));
    PickState(dlg, MainForm::TubeState, MediumState::LiquidBelowBoiling);
    // The shell comes to 2.0 x 30000 = 60000 MPa·L, expected as Ⅲ. The tubes have 0.6 x 800 = 480
    // MPa·L but are out of scope through their state.
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.0"));
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(QStringLiteral("30000"));
    dlg.Item<QLineEdit>(MainForm::TubePressure)->setText(QStringLiteral("0.6"));
    dlg.Item<QLineEdit>(MainForm::TubeVolume)->setText(QStringLiteral("800"));

    const DesignRecord r = dlg.Record();
    const QString shell = S(u"壳程");
    const QString tube = S(u"管程");
    QCOMPARE(Value(r, shell, S(u"介质组别")), S(u"第一组介质"));
    QCOMPARE(Value(r, shell, S(u"介质状态")), S(u"液化气体"));
    QCOMPARE(Value(r, shell, S(u"组别依据")), S(u"液化气体 → 第一组"));
    QCOMPARE(Value(r, shell, S(u"介质分级依据")), S(u"HG 20660-2000"));
    QCOMPARE(Value(r, shell, S(u"类别")), S(u"Ⅲ"));
    QCOMPARE(Value(r, tube, S(u"介质组别")), S(u"第二组介质"));
    QCOMPARE(Value(r, tube, S(u"介质状态")), S(u"液体（最高工作温度 < 标准沸点）"));
    QCOMPARE(Value(r, tube, S(u"组别依据")), S(u"手选"));
    QCOMPARE(Value(r, tube, S(u"适用范围")), S(u"不在 TSG 21-2016 适用范围内"));
    QCOMPARE(Value(r, tube, S(u"类别")), S(u"类外"));
    QCOMPARE(Value(r, tube, S(u"判定依据")),
             S(u"介质为最高工作温度低于标准沸点的液体，不在 TSG 21-2016 适用范围内"));
    // The out-of-scope tube side doesn't pull the whole vessel down; it takes the shell's
    // category.
    QCOMPARE(Value(r, S(u"整台"), S(u"整台类别")), S(u"Ⅲ"));
    // The text record says the same, line for line.
    const QString text = RecordPlainText(r);
    // In the text form a tab parts label from value and a newline ends the line, so these matches
    // cover the complete value.
    QVERIFY(text.contains(S(u"组别依据\t液化气体 → 第一组\n")));
    QVERIFY(text.contains(S(u"介质状态\t液体（最高工作温度 < 标准沸点）\n")));
}

void MediumStateFormTest::a_loaded_vessel_keeps_its_states()
{
    CVescatDlg dlg;
    Vessel v;
    v.regulation = Regulation::R0004_2009;
    Chamber shell;
    shell.name = u"壳程";
    shell.group = MediumGroup::Second;
    shell.state = MediumState::LiquefiedGas;
    shell.p = 1.0;
    shell.v = 100.0;
    // The tube side copies the shell and differs only in name and state, so the different
    // categories below can come from nothing but the state.
    Chamber tube = shell;
    tube.name = u"管程";
    tube.state = MediumState::Gas;
    v.chambers = {shell, tube};
    dlg.LoadVessel(v);
    const Vessel back = dlg.CurrentVessel();
    QCOMPARE(int(back.chambers[0].state), int(MediumState::LiquefiedGas));
    QCOMPARE(int(back.chambers[1].state), int(MediumState::Gas));
    // The stored group is second, yet the liquefied state still gives Ⅱ, the first-group category
    // for 1.0 MPa x 100 L; the gas side gets Ⅰ.
    QCOMPARE(dlg.ShellResult().verdict.decision.code, int(kCategory2));
    QCOMPARE(dlg.TubeResult().verdict.decision.code, int(kCategory1));
}

void MediumStateFormTest::a_case_keeps_states_and_own_mixtures()
{
    CVescatDlg dlg;
    Vessel v;
    Chamber shell;
    shell.name = u"壳程";
    shell.group = MediumGroup::First;
    shell.state = MediumState::LiquidAtOrAboveBoiling;
    // The second entry also carries a flag and a source of its own, which must survive the trip;
    // the reason checked at the end marks this medium as 自定义.
    shell.media = {{u"氨", u"中度危害", MediumGroup::Second},
                   {u"某介质", u"高度危害", MediumGroup::First, true, u"企业介质表"}};
    shell.p = 1.0;
    shell.v = 100.0;
    Chamber tube = shell;
    tube.name = u"管程";
    // Without this the tube side would keep the mixture copied from the shell. Pressure and volume
    // stay, so its verdict depends on the state.
    tube.media.clear();
    tube.group = MediumGroup::Second;
    tube.state = MediumState::LiquidBelowBoiling;
    v.chambers = {shell, tube};
    dlg.LoadVessel(v);
    const CaseRead read = ParseCase(WriteCase(dlg.CurrentCase()));
    // Must come before formCase is dereferenced: a failed parse ends the test here and prints the
    // parser's error.
    QVERIFY2(read.formCase, qPrintable(read.error));
    // A second dialog, so the values read back can only have come from the parsed case, not from
    // widgets the first one filled.
    CVescatDlg again;
    again.LoadCase(*read.formCase);
    const Vessel back = again.CurrentVessel();
    QCOMPARE(int(back.chambers[0].state), int(MediumState::LiquidAtOrAboveBoiling));
    QCOMPARE(int(back.chambers[1].state), int(MediumState::LiquidBelowBoiling));
    QVERIFY(back.chambers[0].media == shell.media);
    QCOMPARE(S(again.ShellResult().verdict.groupReason),
             S(u"自定义 某介质：高度危害 → 第一组（多种介质取较高组别）"));
    QCOMPARE(again.TubeResult().verdict.decision.code, int(kOutside));
}

// The class has Q_OBJECT inside a .cpp file, so its moc output is included here, after the class
// definition it needs.
VESCAT_TEST_MAIN(MediumStateFormTest)
#include "test_medium_state_form.moc"
