#include <QtTest>

#include "TestSupport.h"
#include "app/FormVerdict.h"
#include "app/SideMedia.h"
#include "app/VescatDlg.h"
#include "app/VolumeUndo.h"
#include "platform/Controls.h"
#include "record/DesignRecord.h"

// The parts the main window is wired from, tested without it, and the window as a view of the
// vessel model.

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

Chamber Side(const char16_t* name, MediumGroup group, double p, double v,
             double di = kDiameterNotKnown)
{
    Chamber c;
    c.name = name;
    c.group = group;
    c.p = p;
    c.v = v;
    c.innerDiameterMm = di;
    return c;
}

Vessel TwoSides(Regulation regulation, Chamber shell, Chamber tube)
{
    Vessel v;
    v.regulation = regulation;
    v.chambers = {std::move(shell), std::move(tube)};
    return v;
}

const PickedMedium kCarbonMonoxide{u"一氧化碳", u"中度危害、爆炸危害", MediumGroup::First};
const PickedMedium kWater{u"二氧化碳", u"轻度危害", MediumGroup::Second};

} // namespace

Q_DECLARE_METATYPE(Vessel)

class FormPartsTest : public QObject
{
    Q_OBJECT
private slots:
    void verdict_texts_data();
    void verdict_texts();
    void undo_keeps_only_changing_steps_and_a_bounded_depth();
    void side_media_are_forgotten_by_the_choices_that_replace_them();
    void record_inputs_come_from_the_model();
    void window_round_trips_a_vessel();
    void a_field_leaves_the_window_its_keys_data();
    void a_field_leaves_the_window_its_keys();
};

void FormPartsTest::verdict_texts_data()
{
    // clang-format off
    QTest::addColumn<Vessel>("vessel");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("whole");

    const auto first = MediumGroup::First;
    QTest::newRow("empty form") << TwoSides(Regulation::R0004_2009, Side(u"壳程", {}, 0, 0),
                                            Side(u"管程", {}, 0, 0))
                                << S(u"介质组别未确定") << QString() << QString();
    QTest::newRow("both sides, R0004") << TwoSides(Regulation::R0004_2009, Side(u"壳程", first, 1.6, 1574.3),
                    Side(u"管程", first, 0.6, 22.9))
        << Q(CategoryLine(kCategory2, kCategory1)) << S(u"TSG R0004-2009\n壳程:Ⅱ — 中压 M；p < 10 MPa；未核对介质状态；组别依据：手选\n管程:Ⅰ "
             u"— 低压 L；V < 25 L，pV ≥ 2.5 MPa·L；未核对介质状态；组别依据：手选")
        << S(u"整台: Ⅱ");
    // Outside the scope by its volume, and a diameter the scope could not check.
    QTest::newRow("TSG 21, small tube side, shell without a diameter") << TwoSides(Regulation::TSG21_2016, Side(u"壳程", first, 1.6, 1574.3),
                    Side(u"管程", first, 0.6, 22.9))
        << Q(CategoryLine(kCategory2, kOutside)) << S(u"TSG 21-2016\n壳程:Ⅱ — 中压 M；p < 10 MPa；未填内径，未核对 Di ≥ 150 "
             u"mm；未核对介质状态；组别依据：手选\n"
             u"管程:类外 — 低压 L；V < 30 L，不在 TSG 21-2016 "
             u"适用范围内；未核对介质状态；组别依据：手选")
        << S(u"整台: Ⅱ");
    // clang-format on
}

void FormPartsTest::verdict_texts()
{
    QFETCH(Vessel, vessel);
    const FormVerdictTexts texts = FormVerdictTextsOf(vessel, ClassifyVessel(vessel));
    QTEST(texts.categoryLine, "line");
    QTEST(texts.categoryToolTip, "toolTip");
    QTEST(texts.wholeVessel, "whole");
}

void FormPartsTest::undo_keeps_only_changing_steps_and_a_bounded_depth()
{
    CVolumeUndo undo;
    // Enter runs Calculate again: nothing changed, nothing to undo.
    undo.Keep({S(u"计算"), S(u"12"), QString(), {}, nullptr}, S(u"12"), QString());
    QVERIFY(undo.IsEmpty());
    for (int i = 0; i < CVolumeUndo::kDepth + 5; ++i)
        undo.Keep({S(u"计算"), QString::number(i), QString(), {i}, nullptr}, QString::number(i + 1),
                  QString());
    int taken = 0;
    std::optional<VolumeStep> last;
    while (auto step = undo.TakeLast()) {
        if (!last)
            QCOMPARE(step->shell, QString::number(CVolumeUndo::kDepth + 4));
        last = step;
        ++taken;
    }
    QCOMPARE(taken, CVolumeUndo::kDepth);
    QCOMPARE(last->shell, QStringLiteral("5")); // the oldest went first
}

void FormPartsTest::side_media_are_forgotten_by_the_choices_that_replace_them()
{
    CSideMedia media;
    media.PickShell(kCarbonMonoxide);
    media.PickTube(kWater);
    QCOMPARE(media.Describe(false).text, S(u"介质: 一氧化碳（中度危害、爆炸危害）"));
    QCOMPARE(media.Describe(true).toolTip,
             S(u"壳程介质: 一氧化碳（中度危害、爆炸危害）\n管程介质: 二氧化碳（轻度危害）"));
    // The same group picked again keeps the medium; another group forgets it.
    media.GroupPicked(MediumGroup::First);
    QVERIFY(media.Shell());
    media.TubeSelectorChosenByHand(MediumGroup::Second);
    QVERIFY(media.Tube());
    media.TubeSelectorChosenByHand(MediumGroup::None);
    QVERIFY(!media.Tube());
    media.GroupPicked(MediumGroup::Second);
    QVERIFY(!media.Shell());
    QCOMPARE(media.Describe(true).text, QString());
}

void FormPartsTest::record_inputs_come_from_the_model()
{
    // An equipment list gives numbers, not texts: the record states the numbers.
    Chamber shell = Side(u"壳程", MediumGroup::First, 1.6, 1574.3, 1000);
    shell.media.push_back({kCarbonMonoxide.name, kCarbonMonoxide.hazards, MediumGroup::First});
    Chamber tube = Side(u"管程", MediumGroup::Second, 0.6, 0);
    tube.texts.pressure = u"0,6"; // as typed, mark and all
    Vessel vessel = TwoSides(Regulation::TSG21_2016, shell, tube);
    vessel.identity.tag = u"E-101";
    const RecordInputs in = RecordInputsOf(vessel, ClassifyVessel(vessel), true);
    QCOMPARE(in.shell.pressureText, S(u"1.6"));
    QCOMPARE(in.shell.volumeText, S(u"1574.3"));
    QCOMPARE(in.shell.diameterText, S(u"1000"));
    QCOMPARE(in.shell.result.decision.code, kCategory2);
    QCOMPARE(in.shell.medium->name, kCarbonMonoxide.name);
    QCOMPARE(in.tube.pressureText, S(u"0,6"));
    QCOMPARE(in.tube.volumeText, QString());
    QCOMPARE(in.tube.diameterText, QString());
    QCOMPARE(in.wholeVesselCode, WholeVesselCategory(kCategory2, in.tube.result.decision.code));

    DesignRecord record = MakeDesignRecord(in);
    QCOMPARE(record.sections.first().lines.at(1), (RecordLine{S(u"位号"), S(u"E-101")}));
}

void FormPartsTest::window_round_trips_a_vessel()
{
    Chamber shell = Side(u"壳程", MediumGroup::First, 1.6, 1574.3, 1000);
    shell.texts = {u"1.6", u"1574.3", u"1000"};
    shell.media.push_back({kCarbonMonoxide.name, kCarbonMonoxide.hazards, MediumGroup::First});
    Chamber tube = Side(u"管程", MediumGroup::Second, 0.6, 22.9, 400);
    tube.texts = {u"0.6", u"22.9", u"400"};
    tube.media.push_back({kWater.name, kWater.hazards, MediumGroup::Second});
    Vessel vessel = TwoSides(Regulation::TSG21_2016, shell, tube);
    vessel.identity = {u"乙烯装置", u"E-101", u"冷却器", u"张工", u"李工", u"2026-12-01"};

    CVescatDlg dlg;
    dlg.LoadVessel(vessel);
    const Vessel shown = dlg.CurrentVessel();
    QCOMPARE(shown.identity, vessel.identity);
    QCOMPARE(shown.regulation, vessel.regulation);
    QCOMPARE(shown.chambers.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        QCOMPARE(shown.chambers[i].group, vessel.chambers[i].group);
        QCOMPARE(shown.chambers[i].texts, vessel.chambers[i].texts);
        QCOMPARE(shown.chambers[i].media, vessel.chambers[i].media);
        QCOMPARE(shown.chambers[i].innerDiameterMm, vessel.chambers[i].innerDiameterMm);
    }
    QCOMPARE(dlg.ShellResult().decision.code, ClassifyVessel(vessel).chambers[0].decision.code);
    QCOMPARE(dlg.TubeResult().decision.code, kOutside);

    // Loading another vessel leaves nothing of the first.
    dlg.LoadVessel(TwoSides(Regulation::R0004_2009, Side(u"壳程", {}, 0, 0), {}));
    const Vessel cleared = dlg.CurrentVessel();
    QCOMPARE(cleared.identity, VesselIdentity{});
    QCOMPARE(cleared.chambers[0].texts, ChamberTexts{});
    QCOMPARE(cleared.chambers[1].texts, ChamberTexts{});
    QVERIFY(cleared.chambers[0].media.empty());
    QCOMPARE(dlg.PickedMediumInfo(), std::nullopt);
}

void FormPartsTest::a_field_leaves_the_window_its_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fieldTakesIt");
    // X11 desktops bind Ctrl+E to the end of the line; here it is 导出PDF. The binding exists only
    // on a platform with X11 keys: the row shows the fault under QT_QPA_PLATFORM=xcb (xvfb-run).
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << false;
    QTest::newRow("Ctrl+Z with nothing to undo") << int(Qt::Key_Z) << false;
    QTest::newRow("Ctrl+A selects the field's text") << int(Qt::Key_A) << true;
}

void FormPartsTest::a_field_leaves_the_window_its_keys()
{
    QFETCH(int, key);
    QFETCH(bool, fieldTakesIt);
    CEdit field;
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier,
                       QString(QChar(QLatin1Char(char('a' + key - Qt::Key_A)))));
    override.ignore();
    QApplication::sendEvent(&field, &override);
    QCOMPARE(override.isAccepted(), fieldTakesIt);
}

VESCAT_TEST_MAIN(FormPartsTest)
#include "test_form_parts.moc"
