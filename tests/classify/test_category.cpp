#include <QtTest>

#include <limits>

#include "CoreTestSupport.h"
#include "classify/Category.h"

class CategoryTest : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void line_data();
    void line();
};

void CategoryTest::rule_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("code");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    QTest::newRow("no group") << 0 << 1.6 << 1000.0 << -2;
    // The group is judged before the values: p and V are both zero here, yet the code is -2 and
    // not -1.
    QTest::newRow("no group, any value") << 7 << 0.0 << 0.0 << -2;
    QTest::newRow("p zero") << 1 << 0.0 << 1000.0 << -1;
    QTest::newRow("V zero, small band") << 2 << 5.0 << 0.0 << -1;
    QTest::newRow("small V, pV 2.5 is I") << 1 << 0.25 << 10.0 << 1;
    QTest::newRow("small V, high p still I") << 1 << 20.0 << 10.0 << 1;
    QTest::newRow("small V, high p still I, group 2") << 2 << 20.0 << 10.0 << 1;
    QTest::newRow("small V, pV below 2.5") << 2 << 0.2 << 10.0 << 0;
    QTest::newRow("p below 0.1 outside despite pV") << 1 << 0.05 << 100.0 << 0;
    QTest::newRow("p 0.1 is not below 0.1") << 1 << 0.1 << 100.0 << 2;
    QTest::newRow("V 25 is in the band from 25") << 1 << 0.05 << 25.0 << 0;
    QTest::newRow("V just below 25 uses pV") << 1 << 0.05 << 24.999 << 0;
    QTest::newRow("g1 V1000 p0.5") << 1 << 0.5 << 1000.0 << 2;
    QTest::newRow("g1 V1000 p10") << 1 << 10.0 << 1000.0 << 3;
    QTest::newRow("g1 V5000 in the band from 5000, pV 50000 is III") << 1 << 10.0 << 5000.0 << 3;
    QTest::newRow("g1 V5000 pV below 50000") << 1 << 9.99 << 5000.0 << 2;
    QTest::newRow("g1 V100000 p1.6") << 1 << 1.6 << 100000.0 << 3;
    // p·V is 150000, far past the 50000 that means III at 5000 L, but at this volume p alone
    // decides, and 1.5 is below 1.6.
    QTest::newRow("g1 V100000 p1.5") << 1 << 1.5 << 100000.0 << 2;
    QTest::newRow("g1 V1e6 pV 1e6") << 1 << 1.0 << 1e6 << 3;
    QTest::newRow("g1 V1e6 pV below 1e6") << 1 << 0.9 << 1e6 << 2;
    QTest::newRow("g1 V1e7 above p0.1") << 1 << 0.1 << 1e7 << 3;
    QTest::newRow("g2 V1000 p1") << 2 << 1.0 << 1000.0 << 1;
    QTest::newRow("g2 V1000 p1.6") << 2 << 1.6 << 1000.0 << 2;
    QTest::newRow("g2 V1000 p5") << 2 << 5.0 << 1000.0 << 2;
    QTest::newRow("g2 V1000 p10") << 2 << 10.0 << 1000.0 << 3;
    QTest::newRow("g2 V100000 p2") << 2 << 2.0 << 100000.0 << 2;
    QTest::newRow("g2 V100000 p5 pV 500000") << 2 << 5.0 << 100000.0 << 3;
    QTest::newRow("g2 V1e6 p1") << 2 << 1.0 << 1e6 << 1;
    QTest::newRow("g2 V1e6 p1.6 no II in band") << 2 << 1.6 << 1e6 << 3;
    QTest::newRow("g2 V1e7 p0.2") << 2 << 0.2 << 1e7 << 1;
    QTest::newRow("g2 V1e7 p0.5 pV 5e6") << 2 << 0.5 << 1e7 << 3;
    QTest::newRow("g2 V5e7 p0.1") << 2 << 0.1 << 5e7 << 3;
    QTest::newRow("negative V") << 1 << 1.0 << -5.0 << 0;
    QTest::newRow("negative V, group 2") << 2 << 1.0 << -500.0 << 0;
    QTest::newRow("infinite V") << 1 << 1.0 << inf << 3;
    // Infinity times zero is NaN, so the answer is "no category" and not III.
    QTest::newRow("infinite p, zero V") << 1 << inf << 0.0 << -1;
    QTest::newRow("nan") << 2 << nan << 100.0 << -1;
}

void CategoryTest::rule()
{
    QFETCH(int, group);
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(int, code);
    QCOMPARE(VesselCategory(group, p, v), code);
}

void CategoryTest::line_data()
{
    QTest::addColumn<int>("shell");
    QTest::addColumn<int>("tube");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << 2 << 1 << QString::fromUtf16(u"壳程:Ⅱ, 管程:Ⅰ");
    // A side with code -1 is left out of the line together with its label and the comma, while
    // code 0 is still printed.
    QTest::newRow("shell only") << 0 << -1 << QString::fromUtf16(u"壳程:类外");
    QTest::newRow("tube only") << -1 << 3 << QString::fromUtf16(u"管程:Ⅲ");
    QTest::newRow("none") << -1 << -1 << QString();
    QTest::newRow("no group") << -2 << -2 << QString::fromUtf16(u"介质组别未确定");
}

void CategoryTest::line()
{
    QFETCH(int, shell);
    QFETCH(int, tube);
    QFETCH(QString, text);
    QCOMPARE(Q(CategoryLine(shell, tube)), text);
}

// The .moc include has to follow, because a Q_OBJECT class defined in a source file gets its
// meta-object code from there.
VESCAT_CORE_TEST_MAIN(CategoryTest)
#include "test_category.moc"
