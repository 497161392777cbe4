/*
 * Feeds hand-built vessels, chambers and texts to the conversions behind the main window and
 * compares what comes out: verdict texts, undo steps, page sums, charts, form fields and record
 * inputs. One test loads a vessel into a real CVescatDlg and reads it back, and another sends key
 * events to a lone CEdit. Small helpers build the chambers and vessels, and each test makes its
 * own objects, so none relies on another having run. Where a test walks through a table of rows,
 * the row's name or text goes into the failure message.
 */
#include <QtTest>

#include "TestSupport.h"
#include "app/FormChart.h"
#include "app/FormFields.h"
#include "app/FormVerdict.h"
#include "app/SideMedia.h"
#include "app/VescatDlg.h"
#include "app/VolumeCommands.h"
#include "app/VolumeUndo.h"
#include "platform/Controls.h"
#include "record/DesignRecord.h"

// The parts the main window is wired from, tested without it, and the window as a view of the
// vessel model.

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Fills the numbers only. The texts, media and state keep their defaults, as in a vessel whose
// values were not typed; a test that needs them sets them afterwards.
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

// The order matters: the tests read the shell side as chambers[0] and the tube side as
// chambers[1].
Vessel TwoSides(Regulation regulation, Chamber shell, Chamber tube)
{
    Vessel v;
    v.regulation = regulation;
    v.chambers = {std::move(shell), std::move(tube)};
    return v;
}

// One medium of each group, so that a change of group can be seen to keep or drop the medium that
// belongs to it.
const ChamberMedium kCarbonMonoxide{u"一氧化碳", u"中度危害、爆炸危害", MediumGroup::First};
const ChamberMedium kWater{u"二氧化碳", u"轻度危害", MediumGroup::Second};

} // namespace

// Lets a Vessel travel in a QVariant, which the vessel column of the verdict table and its QFETCH
// need.
Q_DECLARE_METATYPE(Vessel)

class FormPartsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row it adds.
    void verdict_texts_data();
    void verdict_texts();
    void undo_keeps_only_changing_steps_and_a_bounded_depth();
    void page_shares_sum_the_sides_that_name_parts();
    void refusal_names_each_page_beyond_the_number_range();
    void charts_follow_the_groups_the_sides_were_classified_with();
    void form_sides_take_and_give_a_vessel();
    void a_typed_minus_vanishes_from_a_pressure();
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

    // Passed with 0 MPa and 0 L, a group of {} is the value-initialized MediumGroup, which stands
    // for a side not yet classified.
    const auto first = MediumGroup::First;
    QTest::newRow("empty form") << TwoSides(Regulation::R0004_2009, Side(u"壳程", {}, 0, 0),
                                            Side(u"管程", {}, 0, 0))
                                << S(u"介质组别未确定") << QString() << QString();
    // The tube side has 0.6 × 22.9 = 13.74 MPa·L, above 2.5, and less than 25 L, which gives Ⅰ
    // here. The TSG 21 row below keeps the same numbers, but there 22.9 L is under the 30 L limit,
    // so the tube side is 类外 and the shell side alone decides the whole vessel. Neither row sets a
    // medium state or media, hence the notes on the unchecked state and the group chosen by hand.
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
    // The texts are built from the vessel together with its verdicts, so the row's expected
    // strings cover the classification as well as the wording.
    const FormVerdictTexts texts = FormVerdictTextsOf(vessel, ClassifyVessel(vessel));
    QTEST(texts.categoryLine, "line");
    QTEST(texts.categoryToolTip, "toolTip");
    QTEST(texts.wholeVessel, "whole");
}

// A step holds the texts from before a command, and Keep is also given the texts after it;
// comparing the two tells whether there is anything to undo.
void FormPartsTest::undo_keeps_only_changing_steps_and_a_bounded_depth()
{
    CVolumeUndo undo;
    // Enter runs Calculate again: nothing changed, nothing to undo.
    undo.Keep({S(u"计算"), S(u"12"), QString(), {}, nullptr}, S(u"12"), QString());
    QVERIFY(undo.IsEmpty());
    // Step i goes from text i to text i + 1, so each one changes something and is kept. Five more
    // than the depth are added, which must push out steps 0 to 4.
    for (int i = 0; i < CVolumeUndo::kDepth + 5; ++i)
        undo.Keep({S(u"计算"), QString::number(i), QString(), {i}, nullptr}, QString::number(i + 1),
                  QString());
    int taken = 0;
    std::optional<VolumeStep> last;
    // TakeLast gives the newest step first and an empty optional once nothing is left, which ends
    // the loop.
    while (auto step = undo.TakeLast()) {
        if (!last)
            QCOMPARE(step->shell, QString::number(CVolumeUndo::kDepth + 4));
        // Overwritten on each pass, so after the loop it holds the oldest step that survived.
        last = step;
        ++taken;
    }
    QCOMPARE(taken, CVolumeUndo::kDepth);
    QCOMPARE(last->shell, QStringLiteral("5")); // the oldest went first
}

void FormPartsTest::page_shares_sum_the_sides_that_name_parts()
{
    // Builds the share of one page. A side passed as nullopt is one the page says nothing about,
    // which is different from a side of 0.0.
    const auto share = [](std::optional<double> shell, std::vector<VolumeTerm> shellTerms,
                          std::optional<double> tube = std::nullopt,
                          std::vector<VolumeTerm> tubeTerms = {}) {
        return std::optional(VolumeContribution{shell, tube, shellTerms, tubeTerms});
    };
    // Stands for a page that gives no share at all.
    const std::optional<VolumeContribution> none;
    struct Row
    {
        const char* name;
        QList<std::optional<VolumeContribution>> shares;
        std::optional<double> shell;
        std::optional<double> tube;
        // The positions in `shares` of the pages that entered the sum: {0, 2} when the middle page
        // gives none.
        QList<int> counted;
        // How many named parts the shell side's sum carries. The displacement row has two, 100 L
        // of 筒体1 and −150 L of 换热管外体积, which add up to −50.
        int shellTerms;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing on any page", {none, none}, std::nullopt, std::nullopt, {}, 0},
        // A page whose parts all show nothing leaves the side to what was typed, not to zero.
        {"parts that show nothing", {share(0.0, {})}, std::nullopt, std::nullopt, {}, 0},
        {"pages not shown are skipped", {none, share(10.0, {{u"筒体1", 10.0}}), none}, 10.0,
         std::nullopt, {1}, 1},
        // The tubes displace more than the shell parts hold: the shell side ends negative.
        {"tubes displace more than the shell holds",
         {share(100.0, {{u"筒体1", 100.0}}), none,
          share(-150.0, {{u"换热管外体积", -150.0}}, 30.0, {{u"换热管内体积", 30.0}})},
         -50.0, 30.0, {0, 2}, 2},
        {"a tube side alone", {share(std::nullopt, {}, 5.5, {{u"管箱1", 5.5}})}, std::nullopt, 5.5,
         {0}, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        QList<int> counted;
        const VolumeContribution sum = SumPageShares(row.shares, &counted);
        // Comparing the optionals checks presence and value at once, so an absent side does not
        // pass for zero. The row values are small enough to add without rounding, which allows an
        // exact comparison.
        QVERIFY2(sum.shell == row.shell, row.name);
        QVERIFY2(sum.tube == row.tube, row.name);
        QVERIFY2(counted == row.counted, row.name);
        QVERIFY2(int(sum.shellTerms.size()) == row.shellTerms, row.name);
    }
}

void FormPartsTest::refusal_names_each_page_beyond_the_number_range()
{
    // With no part out of range the refusal is empty text, which means the command may go ahead.
    QCOMPARE(NonFiniteRefusal(S(u"计算"), {{S(u"壳体"), {}}}), QString());
    // A page with an empty list, here 管箱, is left out of the message. Parts of one page are joined
    // by 、 and pages by ；.
    QCOMPARE(NonFiniteRefusal(S(u"累加 换热管"), {{S(u"壳体"), {S(u"筒体1容积"), S(u"封头1容积")}},
                                                  {S(u"管箱"), {}},
                                                  {S(u"换热管"), {S(u"管外体积")}}}),
             S(u"累加 换热管: 未执行，壳体页 筒体1容积、封头1容积；换热管页 管外体积 "
               u"超出数值范围（输入的数过大），容积保持原样"));
}

void FormPartsTest::charts_follow_the_groups_the_sides_were_classified_with()
{
    // Builds a side as the classification would leave it. The decision is really computed, because
    // the charts take from it the reason why a side is outside the scope.
    const auto side = [](MediumGroup group, double p, double v, double di = kDiameterNotKnown) {
        ClassifiedChamber r;
        r.verdict.group = group;
        r.chamber.p = p;
        r.chamber.v = v;
        r.chamber.innerDiameterMm = di;
        r.verdict.decision = DecideCategory(Regulation::TSG21_2016, group, p, v, di);
        return r;
    };
    const auto first = MediumGroup::First;
    const auto second = MediumGroup::Second;
    const auto none = MediumGroup::None;
    struct Row
    {
        const char* name;
        ClassifiedChamber shell;
        ClassifiedChamber tube;
        // The group the form last had chosen, used for a side that has none of its own.
        MediumGroup recorded;
        // The group expected on the first chart, which is the only chart when both sides share
        // one.
        MediumGroup shellChart;
        std::optional<MediumGroup> tubeChart; // none: one chart for both
    };
    // A second chart needs two sides that can both be drawn and whose groups differ. A point needs
    // a pressure and a volume, so 0.6 MPa with 0 L draws nothing and the shell side's group
    // decides; with the shell at 0 MPa the tube side's group decides instead. In the row of the
    // tube side's group alone, the shell side falls back to the recorded second group, which
    // differs from the tube's first.
    const Row rows[] = {
        {"one group", side(first, 1.6, 1574.3), side(first, 0.6, 22.9), second, first, {}},
        // A side classified without a group draws the group the form last had chosen.
        {"no group yet", side(none, 1.6, 100), side(none, 0, 0), second, second, {}},
        {"a tube side of its own", side(first, 1.6, 100), side(second, 0.6, 50), first, first,
         second},
        {"the tube side's group alone", side(none, 1.6, 100), side(first, 0.6, 50), second, second,
         first},
        // A side with no point to draw has no chart of its own.
        {"a tube side of a pressure alone",
         side(first, 1.6, 100),
         side(second, 0.6, 0),
         first,
         first,
         {}},
        {"a shell side of a volume alone",
         side(first, 0, 100),
         side(second, 0.6, 50),
         first,
         second,
         {}},
    };
    for (const Row& row : rows) {
        const FormCharts charts =
            FormChartsOf(row.shell, row.tube, row.recorded, Regulation::TSG21_2016);
        QVERIFY2(charts.shell.group == row.shellChart, row.name);
        QVERIFY2(charts.shell.regulation == Regulation::TSG21_2016, row.name);
        // The first chart carries the numbers of both sides in every row, even when two charts are
        // made; `points` decides which of them are drawn.
        QVERIFY2(charts.shell.shellV == row.shell.chamber.v
                     && charts.shell.tubeP == row.tube.chamber.p,
                 row.name);
        QVERIFY2(charts.tube.has_value() == row.tubeChart.has_value(), row.name);
        if (!row.tubeChart) {
            // A single chart must show both points, or the tube side would be missing altogether.
            QVERIFY2(charts.shell.points == ChartPoints::Both, row.name);
            continue;
        }
        // With two charts each draws just its own side, so no point appears on the chart of a
        // group it was not classified with.
        QVERIFY2(charts.shell.points == ChartPoints::ShellOnly, row.name);
        QVERIFY2(charts.tube->points == ChartPoints::TubeOnly, row.name);
        QVERIFY2(charts.tube->group == *row.tubeChart, row.name);
    }
    // A side outside the scope by its diameter alone names why, on its own side of the key.
    const FormCharts small = FormChartsOf(side(first, 1.6, 100, 140), side(first, 0.6, 50, 400),
                                          first, Regulation::TSG21_2016);
    // The shell side's 140 mm is below the 150 mm limit of TSG 21, while the tube side's 400 mm is
    // above it, so only the shell side gets a reason.
    QVERIFY(!small.shell.shellBeyond.empty());
    QVERIFY(small.shell.tubeBeyond.empty());
    // The record draws the window's charts, the ring and its reason with them.
    RecordInputs in;
    in.regulation = Regulation::TSG21_2016;
    in.group = first;
    in.shell.result = side(first, 1.6, 100, 140);
    in.tube.result = side(first, 0.6, 50, 400);
    const DesignRecord record = MakeDesignRecord(in);
    // Both sides are of the first group, so the record too has a single chart.
    QCOMPARE(record.charts.size(), qsizetype(1));
    QCOMPARE(record.charts[0].data.shellBeyond, small.shell.shellBeyond);
}

void FormPartsTest::form_sides_take_and_give_a_vessel()
{
    const ChamberMedium monoxide{kCarbonMonoxide.name, kCarbonMonoxide.hazards, MediumGroup::First};
    const ChamberMedium dioxide{kWater.name, kWater.hazards, MediumGroup::Second};
    Chamber shell = Side(u"壳程", MediumGroup::First, 1.6, 1574.3, 1000);
    shell.texts = {u"1.60", u"1574.3", u"1000"}; // as typed, not as the number would be written
    shell.media = {monoxide};
    shell.state = MediumState::Gas;

    // A tube side of a group of its own keeps it and its media through the form.
    Chamber own = Side(u"管程", MediumGroup::Second, 0.6, 22.9, 400);
    own.texts = {u"0.6", u"22.9", u"400"};
    own.media = {dioxide};
    const Vessel apart = TwoSides(Regulation::TSG21_2016, shell, own);
    // FormOfVessel and VesselOfForm are checked as a pair: what the first puts into the form, the
    // second must read back as the same vessel.
    const FormLoad load = FormOfVessel(apart);
    QCOMPARE(load.sides.checked, MediumGroup::First);
    QCOMPARE(load.sides.tubeSelector, MediumGroup::Second);
    QCOMPARE(load.sides.shell.pressure, S(u"1.60"));
    // The diameters go to the volume pages: the shell side's to the first cylinder, the tube
    // side's to the first channel box.
    QCOMPARE(load.shellPage.fields.value(int(ShellPage::Cylinder1Diameter)), S(u"1000"));
    QCOMPARE(load.tubePage.fields.value(int(ChannelPage::Box1Diameter)), S(u"400"));
    // The text "1.60" has to survive the trip; rewritten from the number it would come back as
    // "1.6".
    QCOMPARE(VesselOfForm(load.sides, {}, Regulation::TSG21_2016), apart);

    // A tube side of the shell's group is 同壳程: it reads back with the shell's medium.
    Chamber same = own;
    same.group = MediumGroup::First;
    FormLoad sameLoad = FormOfVessel(TwoSides(Regulation::TSG21_2016, shell, same));
    // A selector of None is how the form holds 同壳程, so the tube side's own media are dropped on
    // loading.
    QCOMPARE(sameLoad.sides.tubeSelector, MediumGroup::None);
    QVERIFY(sameLoad.sides.tube.media.empty());
    sameLoad.sides.tube.media = {kWater}; // the panel's tube medium does not count under 同壳程
    const Vessel sameShown = VesselOfForm(sameLoad.sides, {}, Regulation::TSG21_2016);
    // The group and the media are both taken from the shell side, although the form still holds
    // another medium for the tube.
    QCOMPARE(sameShown.chambers[1].group, MediumGroup::First);
    QCOMPARE(sameShown.chambers[1].media, std::vector<ChamberMedium>{monoxide});

    // Values that came as numbers are written as numbers; a diameter of none fills no field; a
    // vessel of one chamber leaves the tube side empty.
    Vessel listed =
        TwoSides(Regulation::R0004_2009, Side(u"壳程", MediumGroup::Second, 2.5, 800, 0), {});
    // TwoSides always makes two chambers; removing the second gives the vessel of one chamber.
    listed.chambers.pop_back();
    const FormLoad numbers = FormOfVessel(listed);
    QCOMPARE(numbers.sides.shell.pressure, S(u"2.5"));
    QCOMPARE(numbers.sides.shell.volume, S(u"800"));
    QVERIFY(numbers.shellPage.fields.isEmpty());
    QCOMPARE(numbers.sides.tube.pressure, QString());
    QCOMPARE(numbers.sides.tube.state, MediumState::Unspecified);
    const Vessel read = VesselOfForm(numbers.sides, {}, Regulation::R0004_2009);
    QCOMPARE(read.chambers[0].texts, (ChamberTexts{u"2.5", u"800", {}}));
    // The form always has two sides, so the missing tube side reads back as a second chamber under
    // 同壳程, with the shell side's group.
    QCOMPARE(read.chambers[1].group, MediumGroup::Second);
}

void FormPartsTest::a_typed_minus_vanishes_from_a_pressure()
{
    struct Row
    {
        const char16_t* typed;
        std::optional<QString> kept; // none: the text stays
    };
    // Both the plain and the full-width minus are removed, and blanks before them stay. A lone
    // minus and "-0" count as no change, like a text without a minus.
    const Row rows[] = {
        {u"-1.6", S(u"1.6")},   {u"  -1.6", S(u"  1.6")}, {u"－1.6", S(u"1.6")},
        {u"1.6", std::nullopt}, {u"-", std::nullopt},     {u"-0", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Row& row : rows)
        QVERIFY2(WithoutTypedMinus(S(row.typed)) == row.kept, qPrintable(S(row.typed)));
}

void FormPartsTest::side_media_are_forgotten_by_the_choices_that_replace_them()
{
    CSideMedia media;
    media.PickShell(kCarbonMonoxide);
    media.PickTube(kWater);
    // Without the tube side asked for, the text names the shell side's medium alone, although a
    // tube medium is picked too.
    QCOMPARE(media.Describe(false).text, S(u"介质: 一氧化碳（中度危害、爆炸危害）"));
    QCOMPARE(media.Describe(true).toolTip,
             S(u"壳程介质: 一氧化碳（中度危害、爆炸危害）\n管程介质: 二氧化碳（轻度危害）"));
    // The same group picked again keeps the medium; another group forgets it.
    media.GroupPicked(MediumGroup::First);
    QVERIFY(media.Shell());
    // The medium picked for the tube is of the second group, so this choice agrees with it and
    // keeps it.
    media.TubeSelectorChosenByHand(MediumGroup::Second);
    QVERIFY(media.Tube());
    // None is 同壳程, under which the tube side has no medium of its own to keep.
    media.TubeSelectorChosenByHand(MediumGroup::None);
    QVERIFY(!media.Tube());
    media.GroupPicked(MediumGroup::Second);
    QVERIFY(!media.Shell());
    // Both sides are forgotten by now, so even the description of both is empty.
    QCOMPARE(media.Describe(true).text, QString());

    // An addition to a tube side that held the shell's medium starts from the shell's media; a
    // tube side apart adds to its own.
    const auto names = [](const std::vector<ChamberMedium>& list) {
        QStringList out;
        for (const ChamberMedium& m : list)
            out << Q(m.name);
        return out.join(u'+');
    };
    CSideMedia mixture;
    mixture.PickShell(kCarbonMonoxide);
    // The false says that the tube side was not apart until now. Its mixture therefore starts as a
    // copy of the shell side's media, and the new medium is added after them.
    mixture.AddToTubeMixture(kWater, false);
    QCOMPARE(names(mixture.TubeMedia()), S(u"一氧化碳+二氧化碳"));
    // A medium already in the mixture is not added twice.
    mixture.AddToTubeMixture(kCarbonMonoxide, true);
    QCOMPARE(names(mixture.TubeMedia()), S(u"一氧化碳+二氧化碳"));
    CSideMedia apart;
    apart.PickShell(kCarbonMonoxide);
    // A tube side that is already apart starts from its own list, empty here, so the shell side's
    // medium stays out.
    apart.AddToTubeMixture(kWater, true);
    QCOMPARE(names(apart.TubeMedia()), S(u"二氧化碳"));
}

void FormPartsTest::record_inputs_come_from_the_model()
{
    // An equipment list gives numbers, not texts: the record states the numbers.
    Chamber shell = Side(u"壳程", MediumGroup::First, 1.6, 1574.3, 1000);
    shell.media.push_back({kCarbonMonoxide.name, kCarbonMonoxide.hazards, MediumGroup::First});
    // A volume of 0 and a diameter not known are both values that were not given.
    Chamber tube = Side(u"管程", MediumGroup::Second, 0.6, 0);
    tube.texts.pressure = u"0,6"; // as typed, mark and all
    Vessel vessel = TwoSides(Regulation::TSG21_2016, shell, tube);
    vessel.identity.tag = u"E-101";
    const RecordInputs in = RecordInputsOf(vessel, ClassifyVessel(vessel), true);
    // The shell side has no typed texts, so these are written from its numbers.
    QCOMPARE(in.shell.pressureText, S(u"1.6"));
    QCOMPARE(in.shell.volumeText, S(u"1574.3"));
    QCOMPARE(in.shell.diameterText, S(u"1000"));
    QCOMPARE(in.shell.result.verdict.decision.code, kCategory2);
    QCOMPARE(in.shell.medium->name, kCarbonMonoxide.name);
    // A typed text wins over the number 0.6 and goes into the record unchanged, decimal comma
    // included.
    QCOMPARE(in.tube.pressureText, S(u"0,6"));
    // A value that was not given is stated as empty text, not as "0" or "nan".
    QCOMPARE(in.tube.volumeText, QString());
    QCOMPARE(in.tube.diameterText, QString());
    QCOMPARE(in.wholeVesselCode,
             WholeVesselCategory(kCategory2, in.tube.result.verdict.decision.code));

    DesignRecord record = MakeDesignRecord(in);
    QCOMPARE(record.sections.first().lines.at(1), (RecordLine{S(u"位号"), S(u"E-101")}));
}

// The same round trip as for the form's sides, but through the real window, with the identity and
// the regulation included. The window is never shown.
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
    // Compared value by value, so a failure points to the one that was lost.
    for (std::size_t i = 0; i < 2; ++i) {
        QCOMPARE(shown.chambers[i].group, vessel.chambers[i].group);
        QCOMPARE(shown.chambers[i].texts, vessel.chambers[i].texts);
        QCOMPARE(shown.chambers[i].media, vessel.chambers[i].media);
        QCOMPARE(shown.chambers[i].innerDiameterMm, vessel.chambers[i].innerDiameterMm);
    }
    // Loading must also classify: the window's own result has to agree with a direct call on the
    // same vessel.
    QCOMPARE(dlg.ShellResult().verdict.decision.code,
             ClassifyVessel(vessel).chambers[0].decision.code);
    // 22.9 L is below the 30 L limit of TSG 21.
    QCOMPARE(dlg.TubeResult().verdict.decision.code, kOutside);

    // Loading another vessel leaves nothing of the first.
    dlg.LoadVessel(TwoSides(Regulation::R0004_2009, Side(u"壳程", {}, 0, 0), {}));
    // The second vessel has no identity, texts or media, so whatever shows up here would have been
    // left over from the first.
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
    // True when the field must claim the key for itself, false when it must leave it to the
    // window's shortcuts.
    QTest::addColumn<bool>("fieldTakesIt");
    // X11 desktops bind Ctrl+E to the end of the line; here it is 导出PDF. The binding exists only
    // on a platform with X11 keys: the row shows the fault under QT_QPA_PLATFORM=xcb (xvfb-run).
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << false;
    // The field is newly made, so its own undo history is empty and the key is left for the
    // window's undo.
    QTest::newRow("Ctrl+Z with nothing to undo") << int(Qt::Key_Z) << false;
    QTest::newRow("Ctrl+A selects the field's text") << int(Qt::Key_A) << true;
}

void FormPartsTest::a_field_leaves_the_window_its_keys()
{
    QFETCH(int, key);
    QFETCH(bool, fieldTakesIt);
    CEdit field;
    // Qt sends ShortcutOverride before it triggers a shortcut. A widget that accepts it gets the
    // key as ordinary input, and the window's shortcut does not run. The text is the small letter
    // of the key: Key_E is four after Key_A, which gives 'e'.
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier,
                       QString(QChar(QLatin1Char(char('a' + key - Qt::Key_A)))));
    // A new event starts out accepted; without this the check would pass for a field that did
    // nothing with it.
    override.ignore();
    QApplication::sendEvent(&field, &override);
    QCOMPARE(override.isAccepted(), fieldTakesIt);
}

// Provides main with a QApplication, which the window and the field need, and with settings kept
// apart from the user's. The moc file is included after it because the Q_OBJECT class is defined
// in this source file and not in a header.
VESCAT_TEST_MAIN(FormPartsTest)
#include "test_form_parts.moc"
