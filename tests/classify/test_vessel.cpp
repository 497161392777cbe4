/*
 * Runs ClassifyVessel, ClassifyChamber and the reading of medium state names against tables of
 * expected results. Each table is built by a function ending in _data, and Qt Test calls the slot
 * of the same name once per row. Enum values travel through the tables as int and are cast back in
 * the slot. A row is turned into chambers by the helpers Side and Medium, classified, and compared
 * with its expected columns. One test has no table: it holds ClassifyVessel against DecideCategory
 * chamber by chamber.
 */
#include <QtTest>

#include "CoreTestSupport.h"
#include "classify/Vessel.h"

namespace {

// Leaves the chamber's state and media at their defaults, so the tests that need them set them
// afterwards. Without the last argument the diameter counts as not known.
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

// The media the rows below name, as the panel would give them.
ChamberMedium Medium(const QString& name)
{
    if (name == QStringLiteral("氢"))
        return {u"氢", u"爆炸危害", MediumGroup::First};
    if (name == QStringLiteral("氨"))
        return {u"氨", u"中度危害", MediumGroup::Second};
    if (name == QStringLiteral("一氧化碳"))
        return {u"一氧化碳", u"中度危害、爆炸危害", MediumGroup::First};
    // The entries with true and a source text are the user's own media: their rows expect a reason
    // that starts with 自定义.
    if (name == QStringLiteral("某介质"))
        return {u"某介质", u"高度危害", MediumGroup::First, true, u"企业介质表"};
    if (name == QStringLiteral("某溶剂"))
        return {u"某溶剂", u"轻度危害", MediumGroup::Second, true, u"HG/T 20660-2017"};
    // An unlisted name gives a default medium and no error, so a new medium in a row needs its own
    // branch above.
    return {};
}

} // namespace

class VesselTest : public QObject
{
    Q_OBJECT
private slots:
    void whole_vessel_and_each_chamber_data();
    void whole_vessel_and_each_chamber();
    void agrees_with_the_one_space_rule();
    void state_media_and_reason_data();
    void state_media_and_reason();
    void state_names_read_back_data();
    void state_names_read_back();
};

void VesselTest::whole_vessel_and_each_chamber_data()
{
    // 0 selects TSG R0004-2009 and 1 selects TSG 21-2016. In the group columns 0 stands for no
    // group chosen.
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("shellGroup");
    QTest::addColumn<double>("shellP");
    QTest::addColumn<double>("shellV");
    QTest::addColumn<int>("tubeGroup");
    QTest::addColumn<double>("tubeP");
    QTest::addColumn<double>("tubeV");
    QTest::addColumn<int>("shellCode");
    QTest::addColumn<int>("tubeCode");
    QTest::addColumn<int>("wholeCode");
    // clang-format off
    QTest::newRow("higher side decides")      << 0 << 2 << 1.6 << 2000.0 << 2 << 0.8 << 2000.0
                                              << int(kCategory2) << int(kCategory1) << int(kCategory2);
    QTest::newRow("own groups")               << 1 << 1 << 1.6 << 50000.0 << 2 << 0.8 << 2000.0
                                              << int(kCategory3) << int(kCategory1) << int(kCategory3);
    // A chamber out of scope does not take the vessel out with it: the 20 L side is outside, and
    // the 100 L side still makes the whole Ⅰ.
    QTest::newRow("tsg21 small tube side out") << 1 << 2 << 1.0 << 100.0 << 2 << 1.0 << 20.0
                                              << int(kCategory1) << int(kOutside) << int(kCategory1);
    // Here the chamber without a group has pressure and volume, so its missing group leaves the
    // whole undecided although the other side reaches Ⅰ.
    QTest::newRow("a side without a group")   << 0 << 0 << 1.0 << 100.0 << 2 << 1.0 << 100.0
                                              << int(kNoGroup) << int(kCategory1) << int(kNoGroup);
    // An empty chamber beside one with a group is not filled in yet, not wanting a group.
    QTest::newRow("empty chamber, no group")  << 1 << 0 << 0.0 << 0.0 << 1 << 2.0 << 500.0
                                              << int(kNoCategory) << int(kCategory2) << int(kCategory2);
    // The same empty chamber gets kNoCategory in the row above but kNoGroup here, because no
    // chamber of this vessel has a group.
    QTest::newRow("both empty, no groups")    << 1 << 0 << 0.0 << 0.0 << 0 << 0.0 << 0.0
                                              << int(kNoGroup) << int(kNoGroup) << int(kNoGroup);
    // clang-format on
}

void VesselTest::whole_vessel_and_each_chamber()
{
    QFETCH(int, edition);
    QFETCH(int, shellGroup);
    QFETCH(double, shellP);
    QFETCH(double, shellV);
    QFETCH(int, tubeGroup);
    QFETCH(double, tubeP);
    QFETCH(double, tubeV);
    Vessel vessel;
    vessel.regulation = edition ? Regulation::TSG21_2016 : Regulation::R0004_2009;
    vessel.chambers = {Side(u"壳程", MediumGroup(shellGroup), shellP, shellV),
                       Side(u"管程", MediumGroup(tubeGroup), tubeP, tubeV)};
    const VesselVerdict verdict = ClassifyVessel(vessel);
    // A failed QCOMPARE returns from the slot, so the indexing below is reached only with two
    // verdicts. They come back in the order of the chambers, shell side first.
    QCOMPARE(int(verdict.chambers.size()), 2);
    QTEST(verdict.chambers[0].decision.code, "shellCode");
    QTEST(verdict.chambers[1].decision.code, "tubeCode");
    QTEST(verdict.wholeCode, "wholeCode");
    QCOMPARE(verdict.chambers[0].pressureGrade, PressureGrade(shellP));
}

void VesselTest::agrees_with_the_one_space_rule()
{
    // Three chambers, one with a diameter under the TSG 21-2016 scope: each chamber's decision
    // is DecideCategory's own, and the whole vessel the highest in scope.
    Vessel vessel;
    // The regulation stays at the default of Vessel, and the loop hands that same value to
    // DecideCategory, so both sides of the comparison use one edition.
    vessel.chambers = {Side(u"壳程", MediumGroup::Second, 1.0, 100.0, 400.0),
                       Side(u"夹套", MediumGroup::First, 1.0, 100.0, 140.0),
                       Side(u"管程", MediumGroup::First, 0.5, 300.0)};
    const VesselVerdict verdict = ClassifyVessel(vessel);
    for (std::size_t i = 0; i < vessel.chambers.size(); ++i) {
        const Chamber& c = vessel.chambers[i];
        const CategoryDecision d =
            DecideCategory(vessel.regulation, c.group, c.p, c.v, c.innerDiameterMm);
        QCOMPARE(verdict.chambers[i].decision.code, d.code);
        QVERIFY(verdict.chambers[i].decision.test == d.test);
    }
    // The loop would also pass if both functions were wrong in the same way. These fixed codes pin
    // the result: the 140 mm jacket is outside, and the whole is Ⅱ from the chambers that remain.
    QCOMPARE(verdict.chambers[1].decision.code, int(kOutside));
    QCOMPARE(verdict.wholeCode, int(kCategory2));
    // A default Vessel ends as kNoCategory, not as kNoGroup or kOutside.
    QCOMPARE(ClassifyVessel(Vessel{}).wholeCode, int(kNoCategory));
}

void VesselTest::state_media_and_reason_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("media");
    // This is input, while the column "group" below is the expected outcome. They differ where the
    // state or the media override the choice made by hand.
    QTest::addColumn<int>("handGroup"); // the chamber's own group
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // Compared with contains(), so a default QString() accepts any test text. Rows that use it
    // leave the wording unchecked.
    QTest::addColumn<QString>("test"); // a part of the deciding test
    // In these rows the hint comes when listed media give the second group and the state is
    // unspecified or a hot liquid. A state of gas or liquefied gas settles the question and gives
    // no hint.
    QTest::addColumn<bool>("hint");    // the liquefied-gas hint is given
    const auto S = [](MediumState s) { return int(s); };
    const int unspecified = S(MediumState::Unspecified);
    const int gas = S(MediumState::Gas);
    const int liquefied = S(MediumState::LiquefiedGas);
    const int hotLiquid = S(MediumState::LiquidAtOrAboveBoiling);
    const int coldLiquid = S(MediumState::LiquidBelowBoiling);
    const QStringList none;
    const QStringList ammonia{QStringLiteral("氨")};
    // 1.0 MPa x 100 L: Ⅱ for the first group, Ⅰ for the second under either edition.
    for (int edition : {0, 1}) {
        // The prefix keeps the row names apart, since each row is added once per edition with the
        // same expected group and code.
        const QByteArray e = edition ? "tsg21 " : "r0004 ";
        const QString name =
            edition ? QStringLiteral("TSG 21-2016") : QStringLiteral("TSG R0004-2009");
        // clang-format off
        QTest::newRow(e + "ammonia, state not stated") << edition << unspecified << ammonia << 2 << 1.0 << 100.0
            << 2 << int(kCategory1) << QStringLiteral("氨：中度危害，非易爆 → 第二组") << QString() << true;
        QTest::newRow(e + "ammonia as a gas") << edition << gas << ammonia << 2 << 1.0 << 100.0
            << 2 << int(kCategory1) << QStringLiteral("氨：中度危害，非易爆 → 第二组") << QString() << false;
        // The state outranks the medium: ammonia alone is second group and Ⅰ, but as a liquefied
        // gas it becomes first group, which lifts the same 1.0 x 100 to Ⅱ. The reason then names
        // the state and not the medium.
        QTest::newRow(e + "liquid ammonia") << edition << liquefied << ammonia << 2 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("液化气体 → 第一组") << QString() << false;
        QTest::newRow(e + "liquefied, group by hand") << edition << liquefied << none << 2 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("液化气体 → 第一组") << QString() << false;
        // The liquefied state supplies the group by itself, so an unchosen group does not end in
        // kNoGroup here.
        QTest::newRow(e + "liquefied, no group yet") << edition << liquefied << none << 0 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("液化气体 → 第一组") << QString() << false;
        QTest::newRow(e + "hot liquid keeps its group") << edition << hotLiquid << ammonia << 2 << 1.0 << 100.0
            << 2 << int(kCategory1) << QStringLiteral("氨：中度危害，非易爆 → 第二组") << QString() << true;
        // The one row that checks the whole sentence of the deciding test, including the name of
        // the edition.
        QTest::newRow(e + "cooling water below boiling") << edition << coldLiquid << none << 2 << 1.0 << 100.0
            << 2 << int(kOutside) << QStringLiteral("手选")
            << QStringLiteral("介质为最高工作温度低于标准沸点的液体，不在 %1 适用范围内").arg(name) << false;
        // Out of scope whatever the group, even a first-group or an unchosen one.
        QTest::newRow(e + "hydrogen in a cold liquid") << edition << coldLiquid << QStringList{QStringLiteral("氢")} << 1 << 20.0 << 5000.0
            << 1 << int(kOutside) << QStringLiteral("氢：爆炸危害 → 第一组") << QStringLiteral("低于标准沸点") << false;
        // Scope is settled before the missing group: the code is kOutside and not kNoGroup, and
        // with no group there is no reason text either.
        QTest::newRow(e + "cold liquid, no group") << edition << coldLiquid << none << 0 << 1.0 << 100.0
            << 0 << int(kOutside) << QString() << QStringLiteral("低于标准沸点") << false;
        // Emptiness in turn comes before scope: with pressure and volume at 0 the result is
        // kNoCategory even for a cold liquid.
        QTest::newRow(e + "cold liquid, empty chamber") << edition << coldLiquid << none << 2 << 0.0 << 0.0
            << 2 << int(kNoCategory) << QStringLiteral("手选") << QString() << false;
        QTest::newRow(e + "group by hand") << edition << gas << none << 1 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("手选") << QString() << false;
        // The media decide, not a stale group beside them.
        QTest::newRow(e + "mixture takes the higher") << edition << gas << QStringList{QStringLiteral("氨"), QStringLiteral("氢")} << 2 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("氢：爆炸危害 → 第一组（多种介质取较高组别）") << QString() << false;
        // Both media are first group, so the order of the list decides which one the reason names.
        QTest::newRow(e + "first of equals decides") << edition << gas << QStringList{QStringLiteral("一氧化碳"), QStringLiteral("氢")} << 1 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("一氧化碳：中度危害、爆炸危害 → 第一组（多种介质取较高组别）") << QString() << false;
        QTest::newRow(e + "own medium") << edition << gas << QStringList{QStringLiteral("某介质")} << 1 << 1.0 << 100.0
            << 1 << int(kCategory2) << QStringLiteral("自定义 某介质：高度危害 → 第一组") << QString() << false;
        // The hand group 1 gives way to the medium's second group, so the result drops to Ⅰ.
        QTest::newRow(e + "own mild medium") << edition << unspecified << QStringList{QStringLiteral("某溶剂")} << 1 << 1.0 << 100.0
            << 2 << int(kCategory1) << QStringLiteral("自定义 某溶剂：轻度危害，非易爆 → 第二组") << QString() << true;
        // clang-format on
    }
}

void VesselTest::state_media_and_reason()
{
    QFETCH(int, edition);
    QFETCH(int, state);
    QFETCH(QStringList, media);
    QFETCH(int, handGroup);
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(QString, reason);
    QFETCH(QString, test);
    QFETCH(bool, hint);
    Chamber c = Side(u"壳程", MediumGroup(handGroup), p, v);
    c.state = MediumState(state);
    for (const QString& m : media)
        c.media.push_back(Medium(m));
    const Regulation regulation = edition ? Regulation::TSG21_2016 : Regulation::R0004_2009;
    const ChamberVerdict verdict = ClassifyChamber(regulation, c);
    QTEST(int(verdict.group), "group");
    QTEST(verdict.decision.code, "code");
    // The reason must match in full, while the deciding test below needs only to contain the row's
    // text. QVERIFY2 prints the actual text on failure.
    QCOMPARE(QString::fromStdU16String(verdict.groupReason), reason);
    QVERIFY2(QString::fromStdU16String(verdict.decision.test).contains(test),
             qPrintable(QString::fromStdU16String(verdict.decision.test)));
    QCOMPARE(!verdict.groupHint.empty(), hint);
    // The note on the state must be there exactly when the state was left unspecified.
    QCOMPARE(verdict.stateNote.empty(), c.state != MediumState::Unspecified);
    if (verdict.decision.code == kOutside)
        QVERIFY(!verdict.decision.inScope && verdict.decision.diameterNote.empty());
    // A vessel of that chamber alone agrees with it.
    Vessel vessel;
    vessel.regulation = regulation;
    vessel.chambers = {c};
    // This holds for the undecided codes too, so a vessel whose only chamber is outside is itself
    // outside.
    QCOMPARE(ClassifyVessel(vessel).wholeCode, verdict.decision.code);
}

void VesselTest::state_names_read_back_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state"); // -1: not read
    const auto S = [](MediumState s) { return int(s); };
    // Each state listed in kMediumStates gets a row from its own name, so a state added there is
    // tested without a change here.
    for (MediumState s : kMediumStates)
        QTest::addRow("name %d", S(s))
            << QString::fromStdU16String(std::u16string(MediumStateName(s))) << S(s);
    // clang-format off
    QTest::newRow("blank")            << QStringLiteral("  ")            << S(MediumState::Unspecified);
    QTest::newRow("气")               << QStringLiteral("气")            << S(MediumState::Gas);
    QTest::newRow("Gas")              << QStringLiteral(" Gas ")         << S(MediumState::Gas);
    QTest::newRow("液化气")           << QStringLiteral("液化气")        << S(MediumState::LiquefiedGas);
    QTest::newRow("liquefied gas")    << QStringLiteral("Liquefied gas") << S(MediumState::LiquefiedGas);
    // ASCII brackets and < are accepted here, and a full-width ＜ in the row below.
    QTest::newRow("half-width name")  << QStringLiteral("液体(最高工作温度<标准沸点)") << S(MediumState::LiquidBelowBoiling);
    QTest::newRow("液<沸点")          << QStringLiteral("液＜沸点")      << S(MediumState::LiquidBelowBoiling);
    QTest::newRow("液≥沸点")          << QStringLiteral("液≥沸点")       << S(MediumState::LiquidAtOrAboveBoiling);
    // A liquid that does not say which side of its boiling point decides nothing.
    QTest::newRow("bare liquid")      << QStringLiteral("液体")          << -1;
    QTest::newRow("bare 液")          << QStringLiteral("液")            << -1;
    QTest::newRow("other")            << QStringLiteral("固体")          << -1;
    // clang-format on
}

void VesselTest::state_names_read_back()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    const std::optional<MediumState> read = ParseMediumState(text.toStdU16String());
    QCOMPARE(read ? int(*read) : -1, state);
}

QTEST_APPLESS_MAIN(VesselTest)
#include "test_vessel.moc"
