/*
 * Checks the category decision under two editions of the regulation, the rule that joins shell and
 * tube side into one vessel, and the pressure grades. VesselCategory gives the bare code;
 * DecideCategory adds the test that decided, whether the vessel is in scope and whether the
 * diameter was checked. Besides tables of single cases, one test walks a grid of points along the
 * borders between categories and takes the older edition's code as the expected one for the newer.
 * Pressures are in MPa, volumes in litres and diameters in millimetres, while the newer edition's
 * texts give p·V in MPa·m³.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "CoreTestSupport.h"
#include "classify/Category.h"
#include "classify/Regulation.h"

// Lets Regulation be the type of a table column. It stands before the unnamed namespace because
// the macro specialises a Qt template and must be used at global scope.
Q_DECLARE_METATYPE(Regulation)

namespace {

const double kInf = std::numeric_limits<double>::infinity();
// In the diameter and working pressure columns this stands for a value that was not given.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const Regulation kR0004 = Regulation::R0004_2009;
const Regulation kTsg21 = Regulation::TSG21_2016;

// The next double downwards: the closest value that must already fall on the other side of a
// limit.
double Below(double x) { return std::nextafter(x, -kInf); }
double Above(double x) { return std::nextafter(x, kInf); }

// The length is passed on because a string view need not end in a null character.
QString S(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

} // namespace

class RegulationTest : public QObject
{
    Q_OBJECT
private slots:
    void both_editions_data();
    void both_editions();
    void tsg21_staircase_is_the_older_one_from_30_litres_data();
    void tsg21_staircase_is_the_older_one_from_30_litres();
    void deciding_test_data();
    void deciding_test();
    void working_pressure_tests_the_scope_data();
    void working_pressure_tests_the_scope();
    void whole_vessel_data();
    void whole_vessel();
    void exchanger_takes_its_higher_side();
    void pressure_grade_data();
    void pressure_grade();
};

void RegulationTest::both_editions_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("di");
    QTest::addColumn<int>("r0004");
    QTest::addColumn<int>("tsg21");

    // The worked cases of the two editions side by side, diameter not given.
    QTest::newRow("g1 small vessel: I, then outside") << 1 << 1.0 << 20.0 << kNaN << 1 << 0;
    // For the older edition 28 L lies in the band from 25 L, where 0.5 MPa gives II; the newer one
    // starts at 30 L.
    QTest::newRow("g1 28 L: II, then outside") << 1 << 0.5 << 28.0 << kNaN << 2 << 0;
    QTest::newRow("g1 0.1 MPa, 30 L: II in both") << 1 << 0.1 << 30.0 << kNaN << 2 << 2;
    // 2.5 × 20000 is exactly 50000, and a point on the line belongs to the higher category.
    QTest::newRow("g1 pV 50000 MPa·L: III in both") << 1 << 2.5 << 20000.0 << kNaN << 3 << 3;
    // p·V is 75000 and past the 50000 line, but at this volume the line no longer counts: p
    // decides, with III from 1.6 MPa on.
    QTest::newRow("g1 50000 L, 1.5 MPa: II") << 1 << 1.5 << 50000.0 << kNaN << 2 << 2;
    QTest::newRow("g1 50000 L, 1.6 MPa: III") << 1 << 1.6 << 50000.0 << kNaN << 3 << 3;
    QTest::newRow("g2 2000 L, 0.8 MPa: I") << 2 << 0.8 << 2000.0 << kNaN << 1 << 1;
    QTest::newRow("g2 2000 L, 1.6 MPa: II") << 2 << 1.6 << 2000.0 << kNaN << 2 << 2;
    QTest::newRow("g2 small vessel at 20 MPa: I, then outside")
        << 2 << 20.0 << 10.0 << kNaN << 1 << 0;
    QTest::newRow("g2 below 0.1 MPa: outside in both") << 2 << 0.05 << 1000.0 << kNaN << 0 << 0;

    // The scope's edges: 30 L exactly is inside, anything below is not; 0.1 MPa likewise.
    QTest::newRow("V 30 L exactly") << 2 << 1.0 << 30.0 << kNaN << 1 << 1;
    QTest::newRow("V just below 30 L") << 2 << 1.0 << Below(30.0) << kNaN << 1 << 0;
    // At 30 MPa the older edition gives III; for the newer one no pressure makes up for a volume
    // under 30 L.
    QTest::newRow("V 29.99 L, 30 MPa") << 1 << 30.0 << 29.99 << kNaN << 3 << 0;
    QTest::newRow("p just below 0.1 MPa") << 1 << Below(0.1) << 1000.0 << kNaN << 0 << 0;
    QTest::newRow("V 25 L: older band from 25, newer outside")
        << 1 << 1.0 << 25.0 << kNaN << 2 << 0;

    // The diameter: 150 mm is inside; only the newer edition asks for it.
    QTest::newRow("Di 150 mm") << 1 << 2.5 << 20000.0 << 150.0 << 3 << 3;
    QTest::newRow("Di 149.9 mm") << 1 << 2.5 << 20000.0 << 149.9 << 3 << 0;
    // High pressure and large volume do not bring a vessel narrower than 150 mm back into the
    // newer scope.
    QTest::newRow("Di 140 mm at 20 MPa and 10 m³") << 1 << 20.0 << 10000.0 << 140.0 << 3 << 0;
    QTest::newRow("Di 140 mm, second group") << 2 << 1.0 << 1000.0 << 140.0 << 1 << 0;
    QTest::newRow("Di 140 mm on a space already outside") << 2 << 0.05 << 1000.0 << 140.0 << 0 << 0;
    // Zero and negative diameters count as not given, so they do not fail the 150 mm test and the
    // code is decided without them.
    QTest::newRow("Di zero is not known") << 1 << 1.0 << 1000.0 << 0.0 << 2 << 2;
    QTest::newRow("Di negative is not known") << 1 << 1.0 << 1000.0 << -200.0 << 2 << 2;
    QTest::newRow("Di infinite") << 1 << 1.0 << 1000.0 << kInf << 2 << 2;

    // No group and no p·V are answered alike by both editions, before any scope test.
    QTest::newRow("no group") << 0 << 1.6 << 1000.0 << kNaN << -2 << -2;
    // 20 L and 100 mm would both put the vessel outside the newer scope, but the unknown group is
    // answered first.
    QTest::newRow("unknown group, small vessel") << 3 << 1.0 << 20.0 << 100.0 << -2 << -2;
    QTest::newRow("p zero") << 1 << 0.0 << 1000.0 << kNaN << -1 << -1;
    QTest::newRow("V zero") << 2 << 5.0 << 0.0 << kNaN << -1 << -1;
    // -0.0 equals zero, so there is no p·V, and -1 is returned although a 50 mm diameter would
    // mean outside.
    QTest::newRow("V negative zero") << 2 << 5.0 << -0.0 << 50.0 << -1 << -1;
    QTest::newRow("both zero, Di 140") << 1 << 0.0 << 0.0 << 140.0 << -1 << -1;

    // Values no field should give, but an exponent out of range can.
    QTest::newRow("p NaN") << 2 << kNaN << 100.0 << kNaN << -1 << -1;
    QTest::newRow("V NaN") << 1 << 1.0 << kNaN << 500.0 << -1 << -1;
    QTest::newRow("infinite p, zero V") << 1 << kInf << 0.0 << kNaN << -1 << -1;
    QTest::newRow("infinite V") << 1 << 1.0 << kInf << kNaN << 3 << 3;
    QTest::newRow("infinite p") << 2 << kInf << 1000.0 << kNaN << 3 << 3;
    // A negative product is still a number, only a very low one, and gives 0. A product that is
    // zero or NaN gives -1.
    QTest::newRow("minus infinite p") << 2 << -kInf << 1000.0 << kNaN << 0 << 0;
    QTest::newRow("minus infinite V") << 1 << 1.0 << -kInf << kNaN << 0 << 0;
    QTest::newRow("negative V") << 1 << 1.0 << -5.0 << kNaN << 0 << 0;
    QTest::newRow("negative p") << 1 << -1.0 << 1000.0 << kNaN << 0 << 0;
}

void RegulationTest::both_editions()
{
    QFETCH(int, group);
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(double, di);
    QFETCH(int, r0004);
    QFETCH(int, tsg21);
    // The same row goes through each way into the decision. The diameter is handed to the older
    // edition too, which must ignore it, and the overload without an edition must answer as the
    // older one.
    QCOMPARE(VesselCategory(kR0004, group, p, v, di), r0004);
    QCOMPARE(VesselCategory(group, p, v), r0004);
    QCOMPARE(DecideCategory(kR0004, group, p, v, di).code, r0004);
    QCOMPARE(VesselCategory(kTsg21, group, p, v, di), tsg21);
    QCOMPARE(DecideCategory(kTsg21, group, p, v, di).code, tsg21);
}

void RegulationTest::tsg21_staircase_is_the_older_one_from_30_litres_data()
{
    QTest::addColumn<int>("group");
    // A corner is a slanted line's p·V divided by a pressure limit. For the first group 5e4 / 10 =
    // 5000, 5e4 / 1.6 = 31250, 1e6 / 1.6 = 625000 and 1e6 / 0.1 = 1e7.
    QTest::addColumn<QList<double>>("corners");
    QTest::addColumn<QList<double>>("products");
    // The volumes where the lines of a group meet, and the p·V of its slanted lines (MPa·L).
    QTest::newRow("first group") << 1 << QList<double>{5000, 31250, 625000, 1e7}
                                 << QList<double>{5e4, 1e6};
    // Likewise 5e5 / 10 = 50000, 5e5 / 1.6 = 312500, 5e6 / 1.6 = 3125000 and 5e6 / 0.1 = 5e7. If a
    // product changes, the corners must change with it, or the grid misses the borders.
    QTest::newRow("second group") << 2 << QList<double>{50000, 312500, 3125000, 5e7}
                                  << QList<double>{5e5, 5e6};
}

// Every corner of the staircase and every point of its lines, with both neighbours in volume
// and in pressure: from 30 L on the newer edition must give the older code, and both must name
// the test that decided.
void RegulationTest::tsg21_staircase_is_the_older_one_from_30_litres()
{
    QFETCH(int, group);
    QFETCH(QList<double>, corners);
    QFETCH(QList<double>, products);
    // Nothing below 30 L may be listed, because there the editions part: the 28 L case above is II
    // in one and outside in the other.
    QList<double> volumes = {30, Above(30), 31, 100, 1000, 1e8, 1e9, kInf};
    for (double c : corners)
        volumes << Below(c) << c << Above(c);
    const QList<double> lines = {Below(0.1), 0.1, Above(0.1), 1.0, Below(1.6), 1.6, Above(1.6), 5.0,
                                 Below(10),  10,  Above(10),  50,  200};
    for (double v : volumes) {
        QList<double> pressures = lines;
        // Puts p on the slanted line at this volume, for example 5e4 / 5000 = 10. The division may
        // round to one side of the line, which does no harm, as the editions are compared with
        // each other and not with a fixed code.
        for (double product : products)
            pressures << Below(product / v) << product / v << Above(product / v);
        for (double p : pressures) {
            // Such pressures do arise: at infinite volume product / v is 0 and its lower neighbour
            // is negative.
            if (!(p > 0))
                continue; // zero and negative pressures belong to the table of cases
            const int older = VesselCategory(group, p, v);
            // 400 mm passes the newer edition's diameter test, so the diameter cannot cause a
            // difference.
            const CategoryDecision newer = DecideCategory(kTsg21, group, p, v, 400);
            const CategoryDecision same = DecideCategory(kR0004, group, p, v, kDiameterNotKnown);
            // 17 significant digits tell neighbouring doubles apart in a failure message. The
            // bytes are held in a variable because constData points into them in the checks below.
            const QByteArray where =
                QStringLiteral("p %1 MPa, V %2 L").arg(p, 0, 'g', 17).arg(v, 0, 'g', 17).toUtf8();
            // From 0.1 MPa on the codes must match and the newer edition must be in scope; below
            // it both must say outside.
            if (p >= 0.1) {
                QVERIFY2(newer.code == older, where.constData());
                QVERIFY2(newer.inScope, where.constData());
            } else {
                QVERIFY2(newer.code == kOutside && older == kOutside, where.constData());
            }
            QVERIFY2(same.code == older, where.constData());
            QVERIFY2(!newer.test.empty() && !same.test.empty(), where.constData());
        }
    }
}

void RegulationTest::working_pressure_tests_the_scope_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("working");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("test");

    // The scope by the working pressure, the point by the design pressure.
    for (const Regulation r : {kR0004, kTsg21}) {
        // The loop adds the same cases for both editions, and the prefix keeps their row names
        // distinct.
        const QByteArray e = r == kR0004 ? "older: " : "newer: ";
        const QString outside = r == kR0004
                                    ? S(u"最高工作压力 < 0.1 MPa")
                                    : S(u"最高工作压力 < 0.1 MPa，不在 TSG 21-2016 适用范围内");
        QTest::newRow(e + "design 0.3, working 0.08: outside")
            << r << 2 << 0.3 << 0.08 << 1000.0 << 0 << outside;
        // The design pressure gives p·V 5 × 10000 = 50000, which would be III; a working pressure
        // one step below 0.1 overrules that.
        QTest::newRow(e + "first group, working just below 0.1")
            << r << 1 << 5.0 << Below(0.1) << 10000.0 << 0 << outside;
        // The two pressures have separate jobs: 0.1 just lets the vessel into the scope, then the
        // design pressure of 2.0 falls between 1.6 and 10 and gives II.
        QTest::newRow(e + "working 0.1 exactly: in scope, by the design pressure")
            << r << 2 << 2.0 << 0.1 << 1000.0 << 2 << S(u"1.6 ≤ p < 10 MPa");
        QTest::newRow(e + "working not given: the design pressure")
            << r << 2 << 0.3 << kNaN << 1000.0 << 1 << S(u"p < 1.6 MPa");
        QTest::newRow(e + "working equal to design")
            << r << 1 << 0.5 << 0.5 << 1000.0 << 2 << S(u"p < 10 MPa");
        // A working pressure above the design pressure is contradictory input. One step above is
        // enough for code -1, and the text names the reason.
        QTest::newRow(e + "working above design: no category")
            << r << 1 << 0.5 << Above(0.5) << 1000.0 << -1 << S(u"最高工作压力高于设计压力");
        QTest::newRow(e + "vacuum working: outside")
            << r << 2 << 0.3 << -0.1 << 1000.0 << 0 << outside;
        QTest::newRow(e + "no group comes first")
            << r << 0 << 0.3 << 0.08 << 1000.0 << -2 << S(u"介质组别未确定");
    }
    // By the design pressure this would be I, as 1.0 × 20 is more than 2.5. The working pressure
    // comes first, and its text is reported in place of the one for small volumes.
    QTest::newRow("older: small vessel, working 0.08")
        << kR0004 << 1 << 1.0 << 0.08 << 20.0 << 0 << S(u"最高工作压力 < 0.1 MPa");
}

void RegulationTest::working_pressure_tests_the_scope()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, group);
    QFETCH(double, p);
    QFETCH(double, working);
    QFETCH(double, v);
    QFETCH(int, code);
    QFETCH(QString, test);
    // 600 mm is wide enough that the diameter never decides in this table.
    const CategoryDecision d = DecideCategory(regulation, group, p, v, 600.0, working);
    QCOMPARE(d.code, code);
    QCOMPARE(S(d.test), test);
    // The flags are derived from the code, which holds only for this table: its rows with -1 all
    // have a working pressure above the design pressure, and its rows with 0 all have one below
    // 0.1 MPa. A row with zero p·V would break the second flag.
    QCOMPARE(d.inScope, code >= 1);
    QCOMPARE(d.workingAboveDesign, code == -1);
    QCOMPARE(d.outsideByWorkingPressure, code == 0);
}

void RegulationTest::deciding_test_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("di");
    QTest::addColumn<bool>("inScope");
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("diameterChecked");
    QTest::addColumn<QString>("note");

    // Expected where the newer edition finds the vessel in scope without a diameter to check. Rows
    // outside the scope and rows of the older edition expect no note.
    const QString unchecked = S(u"未填内径，未核对 Di ≥ 150 mm");

    QTest::newRow("newer: small vessel outside")
        << kTsg21 << 1 << 1.0 << 20.0 << kNaN << false
        << S(u"V < 30 L，不在 TSG 21-2016 适用范围内") << false << "";
    // The diameter is missing here too, but the pressure has already put the vessel outside, so
    // there is nothing to warn about.
    QTest::newRow("newer: low pressure outside, diameter not asked")
        << kTsg21 << 2 << 0.05 << 1000.0 << kNaN << false
        << S(u"p < 0.1 MPa，不在 TSG 21-2016 适用范围内") << false << "";
    QTest::newRow("newer: narrow vessel outside")
        << kTsg21 << 1 << 2.5 << 20000.0 << 140.0 << false
        << S(u"Di < 150 mm，不在 TSG 21-2016 适用范围内") << true << "";
    // 2.5 × 20000 = 50000 MPa·L, which the newer edition's text gives as 50 MPa·m³.
    QTest::newRow("newer: pV line in m³, diameter given")
        << kTsg21 << 1 << 2.5 << 20000.0 << 150.0 << true << S(u"pV ≥ 50 MPa·m³") << true << "";
    QTest::newRow("newer: pV line in m³, diameter not given")
        << kTsg21 << 1 << 2.5 << 20000.0 << kNaN << true << S(u"pV ≥ 50 MPa·m³") << false
        << unchecked;
    QTest::newRow("newer: zero diameter is not given")
        << kTsg21 << 1 << 1.0 << 1000.0 << 0.0 << true << S(u"p < 10 MPa") << false << unchecked;
    QTest::newRow("newer: g1 below pV 50 MPa·m³")
        << kTsg21 << 1 << 1.0 << 20000.0 << 600.0 << true << S(u"pV < 50 MPa·m³") << true << "";
    QTest::newRow("newer: g1 p 1.6 in the middle band")
        << kTsg21 << 1 << 1.6 << 50000.0 << 600.0 << true << S(u"p ≥ 1.6 MPa") << true << "";
    // 0.1 × 2e7 = 2e6 MPa·L, or 2000 MPa·m³. Beyond 1e7 L even the lowest pressure in scope is
    // past the line of 1000.
    QTest::newRow("newer: g1 past the last corner")
        << kTsg21 << 1 << 0.1 << 2e7 << 600.0 << true << S(u"pV ≥ 1000 MPa·m³") << true << "";
    QTest::newRow("newer: g2 I strip")
        << kTsg21 << 2 << 0.8 << 2000.0 << 600.0 << true << S(u"p < 1.6 MPa") << true << "";
    QTest::newRow("newer: g2 II between two pressures")
        << kTsg21 << 2 << 1.6 << 2000.0 << 600.0 << true << S(u"1.6 ≤ p < 10 MPa") << true << "";
    // II is bounded on two sides here, and the text names both: p is at least 1.6, and p·V, 200
    // MPa·m³, stays below 500.
    QTest::newRow("newer: g2 II below the pV line")
        << kTsg21 << 2 << 2.0 << 100000.0 << 600.0 << true << S(u"p ≥ 1.6 MPa，pV < 500 MPa·m³")
        << true << "";
    QTest::newRow("newer: g2 I below pV 5000 MPa·m³")
        << kTsg21 << 2 << 0.2 << 1e7 << 600.0 << true << S(u"pV < 5000 MPa·m³") << true << "";
    QTest::newRow("newer: g2 past the last corner")
        << kTsg21 << 2 << 0.1 << 1e8 << 600.0 << true << S(u"pV ≥ 5000 MPa·m³") << true << "";

    QTest::newRow("older: small vessel I") << kR0004 << 1 << 1.0 << 20.0 << kNaN << true
                                           << S(u"V < 25 L，pV ≥ 2.5 MPa·L") << false << "";
    QTest::newRow("older: small vessel outside") << kR0004 << 2 << 0.2 << 10.0 << kNaN << false
                                                 << S(u"V < 25 L，pV < 2.5 MPa·L") << false << "";
    QTest::newRow("older: low pressure outside")
        << kR0004 << 2 << 0.05 << 1000.0 << kNaN << false << S(u"p < 0.1 MPa") << false << "";
    // The older edition does not test the diameter, so 140 mm neither changes the result nor
    // counts as checked.
    QTest::newRow("older: pV line in litres, no diameter test")
        << kR0004 << 1 << 2.5 << 20000.0 << 140.0 << true << S(u"pV ≥ 50000 MPa·L") << false << "";
    QTest::newRow("older: g2 I beyond 3125 m³")
        << kR0004 << 2 << 0.2 << 1e7 << kNaN << true << S(u"pV < 5000000 MPa·L") << false << "";

    // 600 mm is given, yet diameterChecked stays false, because the decision ends at the missing
    // group.
    QTest::newRow("no group") << kTsg21 << 0 << 1.0 << 1000.0 << 600.0 << false
                              << S(u"介质组别未确定") << false << "";
    // Without a usable p·V no test has decided, so the text is empty, whereas a missing group has
    // a text of its own.
    QTest::newRow("no p·V, newer")
        << kTsg21 << 1 << 0.0 << 1000.0 << kNaN << false << "" << false << "";
    QTest::newRow("no p·V, older")
        << kR0004 << 2 << 1.0 << 0.0 << kNaN << false << "" << false << "";
}

void RegulationTest::deciding_test()
{
    QFETCH(Regulation, regulation);
    QFETCH(int, group);
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(double, di);
    QFETCH(bool, inScope);
    QFETCH(QString, test);
    QFETCH(bool, diameterChecked);
    QFETCH(QString, note);
    const CategoryDecision d = DecideCategory(regulation, group, p, v, di);
    QCOMPARE(Q(d.test), test);
    QCOMPARE(d.inScope, inScope);
    QCOMPARE(d.diameterChecked, diameterChecked);
    QCOMPARE(Q(d.diameterNote), note);
}

void RegulationTest::whole_vessel_data()
{
    QTest::addColumn<int>("shell");
    QTest::addColumn<int>("tube");
    QTest::addColumn<int>("whole");
    QTest::newRow("shell higher") << 2 << 1 << 2;
    QTest::newRow("tube higher") << 1 << 3 << 3;
    QTest::newRow("any category above outside") << 0 << 1 << 1;
    QTest::newRow("both outside") << 0 << 0 << 0;
    // 0 ranks above -1: a side without a category does not hide that the other was found to be
    // outside.
    QTest::newRow("outside beside no category") << 0 << -1 << 0;
    QTest::newRow("shell without p·V") << -1 << 2 << 2;
    QTest::newRow("neither has a code") << -1 << -1 << -1;
    // -2 is the exception to taking the higher code: one side without a group leaves the whole
    // vessel undecided, even beside a III.
    QTest::newRow("shell without group") << -2 << 1 << -2;
    QTest::newRow("tube without group") << 3 << -2 << -2;
    QTest::newRow("no group beside no category") << -1 << -2 << -2;
}

void RegulationTest::whole_vessel()
{
    QFETCH(int, shell);
    QFETCH(int, tube);
    QFETCH(int, whole);
    QCOMPARE(WholeVesselCategory(shell, tube), whole);
}

// Follows the real path from values to vessel under both editions. The shell side has the larger
// volume, but at 1.0 MPa it stays below 1.6 and gets I; the tube side at 2.5 MPa gets II, and so
// does the whole vessel.
void RegulationTest::exchanger_takes_its_higher_side()
{
    for (Regulation r : {kR0004, kTsg21}) {
        const int shell = VesselCategory(r, 2, 1.0, 3000, kDiameterNotKnown);
        const int tube = VesselCategory(r, 2, 2.5, 1200, kDiameterNotKnown);
        // QCOMPARE wants both sides of one type, hence the cast to int.
        QCOMPARE(shell, int(kCategory1));
        QCOMPARE(tube, int(kCategory2));
        QCOMPARE(WholeVesselCategory(shell, tube), int(kCategory2));
    }
}

void RegulationTest::pressure_grade_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("zero") << 0.0 << "" << "";
    QTest::newRow("negative") << -2.0 << "" << "";
    // The lower limit of a grade belongs to it and the upper one to the next: L from 0.1, M from
    // 1.6, H from 10 and U from 100 MPa. Below 0.1 there is no grade, and both texts are empty.
    QTest::newRow("just below 0.1") << Below(0.1) << "" << "";
    QTest::newRow("0.1 low") << 0.1 << "L" << S(u"低压 L");
    QTest::newRow("just below 1.6 low") << Below(1.6) << "L" << S(u"低压 L");
    QTest::newRow("1.6 medium") << 1.6 << "M" << S(u"中压 M");
    QTest::newRow("just below 10 medium") << Below(10) << "M" << S(u"中压 M");
    QTest::newRow("10 high") << 10.0 << "H" << S(u"高压 H");
    QTest::newRow("just below 100 high") << Below(100) << "H" << S(u"高压 H");
    QTest::newRow("100 ultra-high") << 100.0 << "U" << S(u"超高压 U");
    QTest::newRow("infinite") << kInf << "U" << S(u"超高压 U");
    // NaN fails every comparison, so it must end up without a grade and not fall through to the
    // highest one.
    QTest::newRow("NaN") << kNaN << "" << "";
    // clang-format on
}

void RegulationTest::pressure_grade()
{
    QFETCH(double, p);
    QFETCH(QString, grade);
    QFETCH(QString, name);
    QCOMPARE(Q(PressureGrade(p)), grade);
    QCOMPARE(Q(PressureGradeName(p)), name);
}

VESCAT_CORE_TEST_MAIN(RegulationTest)
#include "test_regulation.moc"
