#include <QtTest>

#include "TestSupport.h"
#include "classify/Vessel.h"

namespace {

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

} // namespace

class VesselTest : public QObject
{
    Q_OBJECT
private slots:
    void whole_vessel_and_each_chamber_data();
    void whole_vessel_and_each_chamber();
    void agrees_with_the_one_space_rule();
};

void VesselTest::whole_vessel_and_each_chamber_data()
{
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
    QTest::newRow("tsg21 small tube side out") << 1 << 2 << 1.0 << 100.0 << 2 << 1.0 << 20.0
                                              << int(kCategory1) << int(kOutside) << int(kCategory1);
    QTest::newRow("a side without a group")   << 0 << 0 << 1.0 << 100.0 << 2 << 1.0 << 100.0
                                              << int(kNoGroup) << int(kCategory1) << int(kNoGroup);
    // An empty chamber beside one with a group is not filled in yet, not wanting a group.
    QTest::newRow("empty chamber, no group")  << 1 << 0 << 0.0 << 0.0 << 1 << 2.0 << 500.0
                                              << int(kNoCategory) << int(kCategory2) << int(kCategory2);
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
    QCOMPARE(verdict.chambers[1].decision.code, int(kOutside));
    QCOMPARE(verdict.wholeCode, int(kCategory2));
    QCOMPARE(ClassifyVessel(Vessel{}).wholeCode, int(kNoCategory));
}

QTEST_APPLESS_MAIN(VesselTest)
#include "test_vessel.moc"
