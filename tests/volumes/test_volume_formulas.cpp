/*
 * Checks the volume formulas and the U-bend row generator against fixed expected texts and counts,
 * without any page or control. Most tests are pairs: a data function fills a table of named rows,
 * and the test function of the same name runs once per row, fetching the columns by name. Results
 * are compared mostly as the formatted text a user would see, so rounding to one decimal and the
 * empty text for zero are tested along with the arithmetic. Lengths go in as millimetres and
 * volumes come out as litres.
 */
#include <QtTest>

#include "CoreTestSupport.h"
#include "classify/NumberText.h"
#include "volumes/UBend.h"
#include "volumes/VolumeFormulas.h"

// QTest keeps table cells through Qt's meta-type system, so both enums are declared to it before
// they serve as column types. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(HeadKind)
Q_DECLARE_METATYPE(UBendGeneration::Outcome)

namespace {

// Turns a missing value into a visible marker, so that a field left alone ("<kept>") and a field
// cleared to empty text compare as different results.
QString Text(const std::optional<std::u16string>& s)
{
    return s ? Q(*s) : QStringLiteral("<kept>");
}

std::u16string S(const QString& s) { return s.toStdU16String(); }

// "radius:count" pairs separated by blanks.
QString RowsText(const std::vector<UBendRowText>& rows)
{
    QStringList out;
    for (const UBendRowText& r : rows)
        out << Q(r.radius) + QLatin1Char(':') + Q(r.count);
    return out.join(QLatin1Char(' '));
}

// Short names keep the wide table rows below readable.
constexpr HeadKind kE = HeadKind::Elliptical;
constexpr HeadKind kS = HeadKind::Hemispherical;
constexpr HeadKind kN = HeadKind::None;
constexpr HeadKind kX = HeadKind::Unchosen;

} // namespace

class VolumeFormulasTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the tests through these private slots and ties a table to its test by the
    // `_data` suffix, so both must be renamed together.
    void shell_results_data();
    void shell_results();
    void head_volume_data();
    void head_volume();
    void elliptical_heads_match_the_standard_table_data();
    void elliptical_heads_match_the_standard_table();
    void channel_results_data();
    void channel_results();
    void tube_results_data();
    void tube_results();
    void ubend_generation_data();
    void ubend_generation();
    void ubend_radii_start_at_the_minimum_and_grow_by_the_step();
    void ubend_subtotals_data();
    void ubend_subtotals();
};

void VolumeFormulasTest::shell_results_data()
{
    // clang-format off
    QTest::addColumn<double>("d1");
    QTest::addColumn<double>("l1");
    QTest::addColumn<double>("d2");
    QTest::addColumn<double>("l2");
    QTest::addColumn<double>("h");
    QTest::addColumn<HeadKind>("head1");
    QTest::addColumn<HeadKind>("head2");
    // The list order is first course, second course, cone, head 1, head 2, the same order in which
    // the test builds `got`.
    QTest::addColumn<QStringList>("expected"); // 1026, 1027, 1028, 1030, 1029

    // The heads do have a kind here, so they are cleared to empty text instead of being kept.
    QTest::newRow("all empty: every result empty")               << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << kE << kE << QStringList{"", "", "", "", ""};
    // Course: π/4 · 1000² · 2000 mm³ = 1570.8 L. Head: half ellipsoid π/24 · 1000³ = 130.9 L plus
    // the 25 mm flange at 19.6 L, together 150.5 L. D2 is 0, so head 2 gives the same.
    QTest::newRow("course 1 only: head 2 takes D1")              << 1000.0 << 2000.0 << 0.0 << 0.0 << 0.0 << kE << kE << QStringList{"1570.8", "", "", "150.5", "150.5"};
    QTest::newRow("two courses, each head on its own course")    << 1000.0 << 2000.0 << 800.0 << 1500.0 << 0.0 << kE << kS << QStringList{"1570.8", "754.0", "", "150.5", "134.0"};
    // π · 500 / 12 · (1000² + 1000 · 800 + 800²) mm³ = 319.4 L; the sum is symmetric in the
    // diameters, which is why the swapped row below expects the same text.
    QTest::newRow("cone 1000 to 800")                            << 1000.0 << 0.0 << 800.0 << 0.0 << 500.0 << kN << kN << QStringList{"", "", "319.4", "", ""};
    QTest::newRow("cone 800 to 1000: same volume")               << 800.0 << 0.0 << 1000.0 << 0.0 << 500.0 << kN << kN << QStringList{"", "", "319.4", "", ""};
    QTest::newRow("cone with a negative height: still positive") << 1000.0 << 0.0 << 800.0 << 0.0 << -500.0 << kN << kN << QStringList{"", "", "319.4", "", ""};
    QTest::newRow("equal diameters: no cone")                    << 1000.0 << 0.0 << 1000.0 << 0.0 << 500.0 << kN << kN << QStringList{"", "", "", "", ""};
    // With D1 at 0, head 1 is reckoned on 800: 67.0 L of ellipsoid plus 12.6 L of flange gives
    // 79.6.
    QTest::newRow("D1 empty: no cone, head 1 on D2")             << 0.0 << 0.0 << 800.0 << 0.0 << 500.0 << kE << kS << QStringList{"", "", "", "79.6", "134.0"};
    QTest::newRow("no kind chosen: head fields kept")            << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0 << kX << kX << QStringList{"", "", "", "<kept>", "<kept>"};
    // The sign of a course length carries through to the result, unlike the cone height, whose
    // sign is dropped.
    QTest::newRow("negative length: negative volume")            << 1000.0 << -2000.0 << 0.0 << 0.0 << 0.0 << kN << kN << QStringList{"-1570.8", "", "", "", ""};
    // clang-format on
}

void VolumeFormulasTest::shell_results()
{
    QFETCH(double, d1);
    QFETCH(double, l1);
    QFETCH(double, d2);
    QFETCH(double, l2);
    QFETCH(double, h);
    QFETCH(HeadKind, head1);
    QFETCH(HeadKind, head2);
    QFETCH(QStringList, expected);
    // The braces fill `ShellInputs` by position, so this order must follow the order of its
    // members.
    const ShellResults r = ShellVolumes({d1, l1, d2, l2, h, head1, head2});
    const QStringList got{Q(r.cylinder1), Q(r.cylinder2), Q(r.cone), Text(r.head1), Text(r.head2)};
    QCOMPARE(got, expected);
}

void VolumeFormulasTest::head_volume_data()
{
    QTest::addColumn<HeadKind>("kind");
    QTest::addColumn<double>("d");
    QTest::addColumn<QString>("expected");

    // Cells are matched to columns by position and must have the column's exact type, hence 1000.0
    // and not the int 1000.
    QTest::newRow("elliptical 1000") << kE << 1000.0 << "150.5";
    QTest::newRow("elliptical 2000: flange 25") << kE << 2000.0 << "1125.7";
    // Just past the limit the flange jumps from 25 to 40 mm: about 1047.4 L of ellipsoid plus
    // 125.7 L of flange is 1173.0. With 25 mm the text would be 1125.9, so this row pins the limit
    // as inclusive at 2000.
    QTest::newRow("elliptical 2000.1: flange 40") << kE << 2000.1 << "1173.0";
    QTest::newRow("elliptical 2200: flange 40") << kE << 2200.0 << "1545.9";
    QTest::newRow("elliptical 600") << kE << 600.0 << "35.3";
    QTest::newRow("hemispherical 1000") << kS << 1000.0 << "261.8";
    QTest::newRow("hemispherical 600") << kS << 600.0 << "56.5";
    QTest::newRow("elliptical of diameter 0: empty") << kE << 0.0 << "";
    QTest::newRow("no head: empty") << kN << 1000.0 << "";
    QTest::newRow("no kind chosen: kept") << kX << 1000.0 << "<kept>";
}

void VolumeFormulasTest::head_volume()
{
    QFETCH(HeadKind, kind);
    QFETCH(double, d);
    QFETCH(QString, expected);
    const std::optional<double> v = HeadVolume(kind, d);
    // `HeadVolume` gives a plain number, so zero becomes empty text only in `FormatPageResult`; a
    // missing number must be caught before formatting.
    QCOMPARE(v ? Q(FormatPageResult(*v)) : QStringLiteral("<kept>"), expected);
}

// Inner volume with straight flange after the standard table of 2:1 elliptical heads, in m³.
void VolumeFormulasTest::elliptical_heads_match_the_standard_table_data()
{
    QTest::addColumn<double>("dn");
    QTest::addColumn<QString>("cubicMetres");

    QTest::newRow("DN 1000") << 1000.0 << "0.1505";
    QTest::newRow("DN 2000 (flange 25)") << 2000.0 << "1.1257";
    // 1.2123 m³ of ellipsoid and 0.1385 m³ of flange add up to 1.3508.
    QTest::newRow("DN 2100 (flange 40)") << 2100.0 << "1.3508";
}

void VolumeFormulasTest::elliptical_heads_match_the_standard_table()
{
    QFETCH(double, dn);
    QFETCH(QString, cubicMetres);
    // Calls the elliptical formula directly, past the choice of kind; dividing by 1000 turns
    // litres into cubic metres.
    QCOMPARE(Q(FormatFixed(EllipticalHeadVolume(dn) / 1000.0, 4)), cubicMetres);
}

void VolumeFormulasTest::channel_results_data()
{
    // clang-format off
    QTest::addColumn<double>("d");
    QTest::addColumn<double>("l");
    QTest::addColumn<HeadKind>("head");
    QTest::addColumn<QString>("cylinder");
    QTest::addColumn<QString>("headText");

    QTest::newRow("box 600 x 400, elliptical")                  << 600.0 << 400.0 << kE << "113.1" << "35.3";
    QTest::newRow("box 2200 x 1000, elliptical with flange 40") << 2200.0 << 1000.0 << kE << "3801.3" << "1545.9";
    QTest::newRow("box 2000 x 1000, elliptical with flange 25") << 2000.0 << 1000.0 << kE << "3141.6" << "1125.7";
    QTest::newRow("hemispherical 600")                          << 600.0 << 400.0 << kS << "113.1" << "56.5";
    // The length is still filled, so this shows that a zero diameter alone empties both results.
    QTest::newRow("empty diameter: both empty")                 << 0.0 << 400.0 << kE << "" << "";
    QTest::newRow("empty diameter, hemispherical: both empty")  << 0.0 << 400.0 << kS << "" << "";
    QTest::newRow("no kind chosen: head kept")                  << 600.0 << 400.0 << kX << "113.1" << "<kept>";
    // clang-format on
}

void VolumeFormulasTest::channel_results()
{
    QFETCH(double, d);
    QFETCH(double, l);
    QFETCH(HeadKind, head);
    QFETCH(QString, cylinder);
    QFETCH(QString, headText);
    const ChannelResults r = ChannelVolumes(d, l, head);
    QCOMPARE(Q(r.cylinder), cylinder);
    QCOMPARE(Text(r.head), headText);
}

void VolumeFormulasTest::tube_results_data()
{
    // clang-format off
    QTest::addColumn<QList<double>>("in"); // OD, t, L1, N1, L2, N2
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");

    // Outer: π/4 · 25² · 6000 · 100 mm³ = 294.5 L. The bore is 25 - 2 · 2 = 21 mm wide, which
    // gives 207.8 L.
    QTest::newRow("25 x 2, 100 tubes of 6000")         << QList<double>{25, 2, 6000, 100, 6000, 100} << "294.5" << "207.8";
    // The bore is exactly 0 here. The outer volume would still be 294.5 L, but a size without a
    // bore empties both results.
    QTest::newRow("OD = 2t: both empty")               << QList<double>{25, 12.5, 6000, 100, 6000, 100} << "" << "";
    QTest::newRow("OD < 2t: both empty")               << QList<double>{25, 13, 6000, 100, 6000, 100} << "" << "";
    QTest::newRow("nothing filled: both empty")        << QList<double>{0, 0, 0, 0, 0, 0} << "" << "";
    QTest::newRow("wall empty: bore is the full tube") << QList<double>{25, 0, 6000, 100, 6000, 100} << "294.5" << "294.5";
    // The two groups have their own length and count, so a zero in one leaves the other's result
    // standing.
    QTest::newRow("count 0 in the outer group only")   << QList<double>{25, 2, 6000, 0, 6000, 100} << "" << "207.8";
    QTest::newRow("count 0 in the inner group only")   << QList<double>{25, 2, 6000, 100, 6000, 0} << "294.5" << "";
    // clang-format on
}

void VolumeFormulasTest::tube_results()
{
    QFETCH(QList<double>, in);
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    // `in` is positional: OD, t, then length and count of the outer group, then of the inner
    // group.
    const TubeResults r = TubeVolumes(in[0], in[1], in[2], in[3], in[4], in[5]);
    QCOMPARE(Q(r.outer), outer);
    QCOMPARE(Q(r.inner), inner);
}

void VolumeFormulasTest::ubend_generation_data()
{
    // clang-format off
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("diff");
    QTest::addColumn<UBendGeneration::Outcome>("outcome");
    QTest::addColumn<qint64>("rowCount");
    QTest::addColumn<QString>("counts"); // the count column, blank separated

    using O = UBendGeneration::Outcome;
    QTest::newRow("1-5 by 1")                                   << "1-5" << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("1-5 by 2")                                   << "1-5" << "2" << O::Rows << qint64(3) << "1 3 5";
    // The expected row counts follow (last - first) / difference + 1 with the quotient cut toward
    // zero: (6 - 1) / 2 + 1 = 3, so the end 6 is not reached.
    QTest::newRow("1-6 by 2: truncated")                        << "1-6" << "2" << O::Rows << qint64(3) << "1 3 5";
    QTest::newRow("10-2 by -2")                                 << "10-2" << "-2" << O::Rows << qint64(5) << "10 8 6 4 2";
    // (1 - 5) / 1 + 1 = -3. The outcome is still `Rows`, with the negative number reported and an
    // empty list.
    QTest::newRow("5-1 by 1: against the step, no rows")        << "5-1" << "1" << O::Rows << qint64(-3) << "";
    QTest::newRow("separator ~")                                << "1~5" << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("separator fullwidth comma")                  << QString::fromUtf16(u"1\uFF0C5") << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("separator fullwidth hyphen")                 << QString::fromUtf16(u"1\uFF0D5") << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("separator fullwidth tilde")                  << QString::fromUtf16(u"1\uFF5E5") << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("separator comma")                            << "1,5" << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    // A point separates the two ends, so "1.5" reads as 1 to 5 and not as a decimal number.
    QTest::newRow("separator point")                            << "1.5" << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    // U+3000, the ideographic space, must be trimmed like an ordinary blank.
    QTest::newRow("blanks around the range")                    << QString::fromUtf16(u"\u3000 1-5 ") << "1" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("digits stop at a non-digit")                 << "1x-5y" << "1z" << O::Rows << qint64(5) << "1 2 3 4 5";
    QTest::newRow("no separator")                               << "15" << "1" << O::NoSeparator << qint64(0) << "";
    QTest::newRow("empty range")                                << "" << "1" << O::NoSeparator << qint64(0) << "";
    QTest::newRow("difference 0")                               << "1-5" << "0" << O::ZeroDifference << qint64(0) << "";
    QTest::newRow("difference empty")                           << "1-5" << "" << O::ZeroDifference << qint64(0) << "";
    // The counts column stays empty because the test compares it only for short results.
    QTest::newRow("bound: 10000 rows made")                     << "1-10000" << "1" << O::Rows << qint64(10000) << "";
    QTest::newRow("bound: 10001 rows refused")                  << "1-10001" << "1" << O::TooManyRows << qint64(10001) << "";
    // 2147483647 - 0 + 1 = 2147483648 is one more than a signed 32-bit integer holds, so the sum
    // has to be done in 64 bits.
    QTest::newRow("bound: full 32-bit range counts in 64 bits") << "0-2147483647" << "1" << O::TooManyRows << qint64(2147483648) << "";
    // The last count is held at 2147483647 before the rows are reckoned, which makes 2147483647
    // rows from 1 upward.
    QTest::newRow("bound: clamped last count")                  << "1-99999999999" << "1" << O::TooManyRows << qint64(2147483647) << "";
    // -2147483647 / -2147483648 cuts to 0, plus 1 leaves the single row holding the first count.
    QTest::newRow("most negative difference")                   << "2147483647-0" << "-2147483648" << O::Rows << qint64(1) << "2147483647";
    // clang-format on
}

void VolumeFormulasTest::ubend_generation()
{
    QFETCH(QString, range);
    QFETCH(QString, diff);
    QFETCH(UBendGeneration::Outcome, outcome);
    QFETCH(qint64, rowCount);
    QFETCH(QString, counts);
    // Radius and step are fixed, since this table is about the range and the difference only.
    const UBendGeneration g = GenerateUBendRows(u"50", u"30", S(range), S(diff));
    QCOMPARE(g.outcome, outcome);
    // QCOMPARE wants one type on both sides, and `std::int64_t` and `qint64` can be different
    // types of the same width; hence the cast.
    QCOMPARE(qint64(g.rowCount), rowCount);
    if (outcome != UBendGeneration::Outcome::Rows) {
        QVERIFY(g.rows.empty());
        return;
    }
    // A row count below zero must come out as an empty list.
    QCOMPARE(qint64(g.rows.size()), std::max<qint64>(rowCount, 0));
    // Larger results are checked by size alone, which spares the table a text of 10000 counts.
    if (rowCount <= 20) {
        QStringList got;
        for (const UBendRowText& r : g.rows)
            got << Q(r.count);
        QCOMPARE(got.join(QLatin1Char(' ')), counts);
    }
}

void VolumeFormulasTest::ubend_radii_start_at_the_minimum_and_grow_by_the_step()
{
    QCOMPARE(RowsText(GenerateUBendRows(u"50", u"30", u"1-5", u"1").rows),
             QStringLiteral("50.0:1 80.0:2 110.0:3 140.0:4 170.0:5"));
    // Empty radius and step fields read as 0, and the rows are still made.
    QCOMPARE(RowsText(GenerateUBendRows(u"", u"", u"1-3", u"1").rows),
             QStringLiteral("0.0:1 0.0:2 0.0:3"));
    // The radius grows from row to row even while the count falls. 40.25 lies exactly between two
    // one-decimal values and is expected to round up to 40.3.
    QCOMPARE(RowsText(GenerateUBendRows(u"40.25", u"0.1", u"3-1", u"-1").rows),
             QStringLiteral("40.3:3 40.4:2 40.5:1"));
}

void VolumeFormulasTest::ubend_subtotals_data()
{
    // clang-format off
    QTest::addColumn<double>("od");
    QTest::addColumn<double>("t");
    // `QPointF` serves only as a ready-made pair of doubles: x is the radius, y the count.
    QTest::addColumn<QList<QPointF>>("rows"); // radius, count
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("capacity");

    const QList<QPointF> five{{50, 1}, {80, 2}, {110, 3}, {140, 4}, {170, 5}};
    // Radius times count sums to 1950, so the bends measure π · 1950 = 6126 mm in all. Times the
    // outer section of 490.9 mm² that is 3.0 L, times the bore section of 346.4 mm² it is 2.1 L.
    QTest::newRow("25 x 2, five rows")                  << 25.0 << 2.0 << five << "3.0" << "2.1";
    // 2.5 bends give 7854 mm and 3.9 L; cutting the count to 2 would give 3.1 L.
    QTest::newRow("fractional count counts as typed")   << 25.0 << 2.0 << QList<QPointF>{{1000, 2.5}} << "3.9" << "2.7";
    QTest::newRow("OD = 2t: both empty")                << 25.0 << 12.5 << five << "" << "";
    // Both sizes at 0 also meet od <= 2t, so an unfilled tube size needs no case of its own.
    QTest::newRow("tube page never filled: both empty") << 0.0 << 0.0 << five << "" << "";
    QTest::newRow("no rows: both empty")                << 25.0 << 2.0 << QList<QPointF>{} << "" << "";
    // clang-format on
}

void VolumeFormulasTest::ubend_subtotals()
{
    QFETCH(double, od);
    QFETCH(double, t);
    QFETCH(QList<QPointF>, rows);
    QFETCH(QString, volume);
    QFETCH(QString, capacity);
    std::vector<UBendRow> in;
    for (const QPointF& p : rows)
        in.push_back({p.x(), p.y()});
    const UBendSubtotals s = SumUBends(od, t, in);
    // `SumUBends` returns unrounded numbers; formatting them here is what turns a zero subtotal
    // into the empty text the table expects.
    QCOMPARE(Q(FormatPageResult(s.volume)), volume);
    QCOMPARE(Q(FormatPageResult(s.capacity)), capacity);
}

VESCAT_CORE_TEST_MAIN(VolumeFormulasTest)
#include "test_volume_formulas.moc"
