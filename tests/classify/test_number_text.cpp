/*
 * Checks the conversion between field text and numbers in both directions. ParseFieldNumber and
 * ParseFieldInt turn the front of a text into a value and fall back to 0 where no number stands.
 * ReadFieldNumber and ReadFieldInt give the same value with the stretch of text it came from and
 * whether it fitted the range, and ReadingNote words a message from that. For the way back there
 * are formatters with fixed decimals, NumberText, whose output must parse to the value it was made
 * from, and MoveDecimalPoint, which goes from text to text.
 */
#include <QtTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "CoreTestSupport.h"
#include "classify/NumberText.h"

class NumberTextTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void parse_ignores_the_locale();
    void parse_int_data();
    void parse_int();
    void reading_tells_what_was_read_data();
    void reading_tells_what_was_read();
    void one_decimal_data();
    void one_decimal();
    void product_and_page_result();
    void numbers_written_read_back_data();
    void numbers_written_read_back();
    void decimal_point_moved_data();
    void decimal_point_moved();
};

void NumberTextTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << "1.6" << 1.6;
    QTest::newRow("leading blanks") << "  \t12" << 12.0;
    QTest::newRow("ideographic space") << QString::fromUtf16(u"\u30007.5") << 7.5;
    QTest::newRow("trailing junk") << "12abc" << 12.0;
    QTest::newRow("sign") << "-2" << -2.0;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("double minus") << "--2" << 0.0;
    QTest::newRow("minus blank digit") << "- 2" << 0.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    QTest::newRow("exponent sign") << "25E-1" << 2.5;
    QTest::newRow("incomplete exponent") << "1e" << 1.0;
    QTest::newRow("incomplete signed exponent") << "1e+" << 1.0;
    // Reading stops at the x and keeps the 0 before it; strtod would take the whole text as 16.
    QTest::newRow("hex is its prefix 0") << "0x10" << 0.0;
    // strtod accepts the words inf and nan as values. A field must not, so both count as no number
    // and give 0.
    QTest::newRow("inf is no number") << "inf" << 0.0;
    QTest::newRow("nan is no number") << "nan" << 0.0;
    QTest::newRow("comma is not a point") << "1,5" << 1.0;
    QTest::newRow("full-width digit") << QString::fromUtf16(u"\uFF11") << 1.0;
    QTest::newRow("full-width number") << QString::fromUtf16(u"\uFF11\uFF0E\uFF16") << 1.6;
    QTest::newRow("full-width minus") << QString::fromUtf16(u"\uFF0D\uFF12") << -2.0;
    // A comma is a thousands mark only when a decimal point follows the groups. Without one, as in
    // 1,728 below, reading stops at the comma and gives 1.
    QTest::newRow("thousands then point") << "1,728.4" << 1728.4;
    QTest::newRow("millions then point") << "-1,234,567.5" << -1234567.5;
    QTest::newRow("thousands without point") << "1,728" << 1.0;
    QTest::newRow("overflow") << "1e999" << inf;
    QTest::newRow("negative overflow") << "-1e999" << -inf;
    QTest::newRow("underflow") << "1e-999" << 0.0;
    // A 1 with 400 zeros, scaled by e-10, is 1e390 and so above the largest double, about 1.8e308.
    // The small negative exponent alone would not show that; the digits have to be counted in.
    QTest::newRow("many digits, small exponent overflow")
        << ("1" + QString(400, '0') + "e-10") << inf;
    // A zero mantissa stays zero whatever the exponent says, so a huge exponent is not by itself
    // an overflow.
    QTest::newRow("zeros with huge exponent") << "0.000e99999" << 0.0;
    // The exponent's own digits do not fit a signed 64-bit integer, so gathering them must not
    // wrap round to a small or negative exponent.
    QTest::newRow("huge exponent digits") << "1e99999999999999999999" << inf;
}

void NumberTextTest::parse()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE lets doubles differ by a tiny relative amount, but next to zero that allows
    // nothing, so the rows that expect 0.0 demand a true zero, of either sign.
    const double got = ParseFieldNumber(text.toStdU16String());
    QCOMPARE(got, value);
}

// Converts one number each way under a locale with a decimal comma. The old locale name is copied
// into a string because a later setlocale call may overwrite the storage it points to, and it is
// needed afterwards to put the process-wide setting back.
void NumberTextTest::parse_ignores_the_locale()
{
    // A locale with a decimal comma, by its names on glibc, macOS and Windows.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* de = nullptr;
    // A failed setlocale returns null and changes nothing, so names are tried until one is
    // installed. After the loop, de is null only if none was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de-DE", "German_Germany.1252"})
        if ((de = std::setlocale(LC_NUMERIC, name)))
            break;
    // Has to be read before the locale is put back, since localeconv describes the current one.
    const std::string point = std::localeconv()->decimal_point;
    QCOMPARE(ParseFieldNumber(u"1.5"), 1.5);
    QCOMPARE(Q(FormatOneDecimal(0.25)), QStringLiteral("0.3"));
    std::setlocale(LC_NUMERIC, before.c_str());
    // QSKIP leaves the function, so the locale is restored before this branch.
    if (!de) {
        QWARN("de_DE locale not installed; checked under the C locale only");
        QSKIP("no German locale on this machine");
    }
    // Proves that the two conversions above really ran under a decimal comma.
    QCOMPARE(point, std::string(","));
}

void NumberTextTest::parse_int_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("digits") << "42" << 42;
    QTest::newRow("blanks and sign") << "  -7x" << -7;
    QTest::newRow("stops at point") << "3.9" << 3;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("max") << "2147483647" << 2147483647;
    // These digits are too many even for a signed 64-bit integer, so the clamp cannot rely on a
    // wider sum.
    QTest::newRow("overflow clamps") << "99999999999999999999" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int: with the minus sign in
    // front the literal would have a wider type.
    QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("underflow clamps") << "-99999999999" << int(-2147483647 - 1);
}

void NumberTextTest::parse_int()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(ParseFieldInt(text.toStdU16String()), value);
}

void NumberTextTest::reading_tells_what_was_read_data()
{
    // clang-format off
    QTest::addColumn<bool>("integer"); // the integer rule instead of the decimal one
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // the part of the text the value came from
    QTest::addColumn<FieldReading::Range>("range");
    QTest::addColumn<QString>("note"); // empty: the text reads whole

    using R = FieldReading::Range;
    // Shared by the rows that overflow upwards: alone where the text was read to its end, and
    // after the message on the unread rest where one remains.
    const QString overflow =
        QString::fromUtf16(u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计");
    QTest::newRow("empty")                    << false << "" << "" << R::Inside << "";
    QTest::newRow("blanks only")              << false << QString::fromUtf16(u" \u3000") << "" << R::Inside << "";
    QTest::newRow("number")                   << false << "1.6" << "1.6" << R::Inside << "";
    QTest::newRow("blanks around")            << false << " 12 " << "12" << R::Inside << "";
    QTest::newRow("point last")               << false << "5." << "5." << R::Inside << "";
    // The range is that of the value, not of the exponent, so this zero is Inside.
    QTest::newRow("zeros with huge exponent") << false << "0.000e99999" << "0.000e99999" << R::Inside << "";
    QTest::newRow("comma for the point")      << false << "1,6" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；小数点请用半角 .");
    // An input method's full-width mode types the same number in other code points.
    QTest::newRow("full-width digits and point")                 << false << QString::fromUtf16(u"\uFF11\uFF0E\uFF16") << QString::fromUtf16(u"\uFF11\uFF0E\uFF16") << R::Inside << "";
    QTest::newRow("full-width sign and exponent")                << false << QString::fromUtf16(u"\uFF0D\uFF12\uFF45\uFF13") << QString::fromUtf16(u"\uFF0D\uFF12\uFF45\uFF13") << R::Inside << "";
    QTest::newRow("thousands before a point")                    << false << "1,728.4" << "1,728.4" << R::Inside << "";
    // Half-width and full-width commas may be mixed in one number. The part read is expected as it
    // was typed, not in a normalised form.
    QTest::newRow("several thousands, full-width")               << false << QString::fromUtf16(u"12\uFF0C345,678\uFF0E9") << QString::fromUtf16(u"12\uFF0C345,678\uFF0E9") << R::Inside << "";
    // A comma right after the part read brings the hint about the decimal point, in place of the
    // message that quotes the rest.
    QTest::newRow("thousands without a point stay ambiguous")    << false << "1,728" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；小数点请用半角 .");
    QTest::newRow("a group of two digits is no thousands group") << false << "1,72.4" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；小数点请用半角 .");
    QTest::newRow("four leading digits take no group")           << false << "1728,400.5" << "1728" << R::Inside << QString::fromUtf16(u"只读取了 1728；小数点请用半角 .");
    QTest::newRow("full-width comma alone")                      << false << QString::fromUtf16(u"1\uFF0C6") << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；小数点请用半角 .");
    QTest::newRow("ideographic comma after digits")              << false << QString::fromUtf16(u"2\u30015") << "2" << R::Inside << QString::fromUtf16(u"只读取了 2；小数点请用半角 .");
    QTest::newRow("trailing letters")                            << false << "12abc" << "12" << R::Inside << QString::fromUtf16(u"只读取了 12；其后的“abc”未读取");
    QTest::newRow("incomplete exponent")                         << false << "1e" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；其后的“e”未读取");
    // The blank after the 1 is not quoted, and the 16 letters of the rest are cut to the first 12
    // and an ellipsis.
    QTest::newRow("long rest is cut")                            << false << "1 abcdefghijklmnop" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；其后的“abcdefghijkl…”未读取");
    QTest::newRow("no number")                                   << false << "abc" << "" << R::Inside << QString::fromUtf16(u"没有读到数字，按 0 计");
    QTest::newRow("lone minus")                                  << false << "-" << "" << R::Inside << QString::fromUtf16(u"没有读到数字，按 0 计");
    QTest::newRow("overflow")                                    << false << "1e309" << "1e309" << R::Overflow << overflow;
    // The part read covers all 10000 digits, although the value has left the range long before the
    // last one.
    QTest::newRow("ten thousand nines")                          << false << QString(10000, QLatin1Char('9')) << QString(10000, QLatin1Char('9')) << R::Overflow << overflow;
    QTest::newRow("negative overflow")                           << false << "-1e999" << "-1e999" << R::Overflow << QString::fromUtf16(u"数值超出程序能容纳的范围（约 ±1.8e308），按负无穷大计");
    // With two things to tell, the unread rest comes first and the range second, in one note.
    QTest::newRow("overflow with a rest")                        << false << "1e999x" << "1e999" << R::Overflow << QString::fromUtf16(u"只读取了 1e999；其后的“x”未读取；") + overflow;
    // The value is 0 here as for a typed zero; only the range tells the two apart.
    QTest::newRow("underflow")                                   << false << "1e-999" << "1e-999" << R::Underflow << QString::fromUtf16(u"数值小于程序能容纳的最小值，按 0 计");

    QTest::newRow("integer")                    << true << " 7 " << "7" << R::Inside << "";
    QTest::newRow("integer stops at the point") << true << "2.5" << "2" << R::Inside << QString::fromUtf16(u"只读取了 2；其后的“.5”未读取");
    QTest::newRow("integer overflow clamps")    << true << "99999999999" << "99999999999" << R::Overflow << QString::fromUtf16(u"数值超出整数范围，按 2147483647 计");
    QTest::newRow("integer underflow clamps")   << true << "-99999999999" << "-99999999999" << R::Overflow << QString::fromUtf16(u"数值超出整数范围，按 -2147483648 计");
    QTest::newRow("integer in full width")      << true << QString::fromUtf16(u"\uFF0B\uFF11\uFF10\uFF10") << QString::fromUtf16(u"\uFF0B\uFF11\uFF10\uFF10") << R::Inside << "";
    QTest::newRow("integer takes no thousands") << true << "1,000" << "1" << R::Inside << QString::fromUtf16(u"只读取了 1；小数点请用半角 .");
    QTest::newRow("integer sign alone")         << true << "+" << "" << R::Inside << QString::fromUtf16(u"没有读到数字，按 0 计");
    // clang-format on
}

void NumberTextTest::reading_tells_what_was_read()
{
    QFETCH(bool, integer);
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(FieldReading::Range, range);
    QFETCH(QString, note);
    const std::u16string t = text.toStdU16String();
    const FieldReading r = integer ? ReadFieldInt(t) : ReadFieldNumber(t);
    // start and end count UTF-16 units, as QString does. For " 12 " they are 1 and 3, which leaves
    // the blanks out; where nothing was read the two are equal.
    QCOMPARE(text.mid(qsizetype(r.start), qsizetype(r.end - r.start)), read);
    QCOMPARE(r.range, range);
    // Being whole takes the range into account too: 1e309 is read to its last character, yet it
    // has a note and so does not count as whole.
    QCOMPARE(ReadsWhole(t, r), note.isEmpty());
    QCOMPARE(Q(ReadingNote(t, r)), note);
    // The plain parsers must agree with the readings on each row. An int fits a double exactly, so
    // the cast hides no difference.
    QCOMPARE(r.value, integer ? double(ParseFieldInt(t)) : ParseFieldNumber(t));
}

void NumberTextTest::one_decimal_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 0.25 is exact in binary, so this is a true tie. Ties go away from zero; rounding half to
    // even would give 0.2.
    QTest::newRow("tie up") << 0.25 << "0.3";
    QTest::newRow("tie 1.25") << 1.25 << "1.3";
    QTest::newRow("tie 100.25") << 100.25 << "100.3";
    QTest::newRow("tie 0.75") << 0.75 << "0.8";
    QTest::newRow("negative tie") << -0.25 << "-0.3";
    QTest::newRow("tie carries") << 9.95 << "9.9"; // 9.95 is below the half in binary
    QTest::newRow("exact tie carries") << 99.75 << "99.8";
    QTest::newRow("tie carry into new digit") << 999999.75 << "999999.8";
    QTest::newRow("near half below") << 0.35 << "0.3"; // 0.34999...
    QTest::newRow("near half above") << 0.15 << "0.1"; // 0.1499...
    // The double nearest to 0.05 lies slightly above it, at about 0.0500000000000000028, so it
    // goes up to 0.1, while 0.15 in the row before is stored slightly below its half and goes
    // down.
    QTest::newRow("0.05 is below the half") << 0.05 << "0.1";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("plain") << 1570.796 << "1570.8";
    // 1e20 is beyond a 64-bit integer, and all its digits are wanted, without an exponent.
    QTest::newRow("large") << 1e20 << "100000000000000000000.0";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
}

void NumberTextTest::one_decimal()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Q(FormatOneDecimal(value)), text);
}

void NumberTextTest::product_and_page_result()
{
    QCOMPARE(Q(FormatProduct(12.0)), QStringLiteral("12"));
    QCOMPARE(Q(FormatProduct(12.5)), QStringLiteral("12.5"));
    // A product that rounds to nothing still shows a 0; only an exact zero, as in the next check,
    // gives empty text.
    QCOMPARE(Q(FormatProduct(0.02)), QStringLiteral("0"));
    QCOMPARE(Q(FormatProduct(0.0)), QString());
    // Only zeros after a decimal point may be trimmed, and 1600 has none.
    QCOMPARE(Q(FormatProduct(1600.0)), QStringLiteral("1600"));
    QCOMPARE(Q(FormatPageResult(0.0)), QString());
    QCOMPARE(Q(FormatPageResult(50.0)), QStringLiteral("50.0"));
    // ∞ × 0 is no number: no text rather than "-nan".
    const double nan = std::numeric_limits<double>::infinity() * 0.0;
    QCOMPARE(Q(FormatProduct(nan)), QString());
    QCOMPARE(Q(FormatPageResult(nan)), QString());
    QCOMPARE(Q(FormatProduct(std::numeric_limits<double>::infinity())), QStringLiteral("inf"));
    // 0.03125 is 1/32 and exact in binary, so the fourth place is a true tie and becomes 0.0313;
    // half to even would give 0.0312.
    QCOMPARE(Q(FormatFixed(0.03125, 4)), QStringLiteral("0.0313"));
    // Away from zero also holds below zero, and with no decimals asked for no point is left
    // behind.
    QCOMPARE(Q(FormatFixed(-2.5, 0)), QStringLiteral("-3"));
    QCOMPARE(Q(TrimTrailingZeros(u"100")), QStringLiteral("100"));
}

void NumberTextTest::numbers_written_read_back_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("typed") << 1.6 << "1.6";
    QTest::newRow("whole") << 12500.0 << "12500";
    QTest::newRow("below six places") << 1e-7 << "1e-07";
    // This double is not the one nearest to 0.3, so it takes 17 digits to read back as itself.
    QTest::newRow("a sum") << 0.1 + 0.2 << "0.30000000000000004";
    // -0.0 equals 0.0 in a comparison of doubles, so only the text shows that the sign is kept.
    QTest::newRow("negative zero") << -0.0 << "-0";
    QTest::newRow("no number") << std::nan("") << "";
}

void NumberTextTest::numbers_written_read_back()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const std::u16string written = NumberText(value);
    QCOMPARE(QString::fromStdU16String(written), text);
    // NaN is the one value unequal to itself. It is written as empty text, which parses as 0, so
    // there is no way back to check.
    if (value == value)
        QCOMPARE(ParseFieldNumber(written), value);
}

void NumberTextTest::decimal_point_moved_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("moved");
    // places is a power of ten: 3 turns 32.6172 into 32617.2, and -3 turns 800 into 0.8, with the
    // zeros left at the end dropped.
    QTest::newRow("m³ to L") << "32.6172" << 3 << "32617.2";
    QTest::newRow("L to m³") << "800" << -3 << "0.8";
    QTest::newRow("small") << "5" << -5 << "0.00005";
    QTest::newRow("kPa to MPa, negative") << "-80" << -3 << "-0.08";
    QTest::newRow("zeros") << "000.0100" << 2 << "1";
    // The exponent and the move add up: -7 and 3 give 1.5e-04, which is written out as 0.00015.
    QTest::newRow("exponent") << "1.5e-07" << 3 << "0.00015";
    // Written out, the result would have 304 digits, so it stays in exponent form.
    QTest::newRow("far off keeps an exponent") << "1.25e300" << 3 << "1.25e303";
    QTest::newRow("zero") << "0" << 3 << "0";
}

void NumberTextTest::decimal_point_moved()
{
    QFETCH(QString, number);
    QFETCH(int, places);
    QFETCH(QString, moved);
    // Compared as text, so that a digit altered by rounding shows up; a comparison of doubles
    // would let a tiny difference pass.
    QCOMPARE(QString::fromStdU16String(MoveDecimalPoint(number.toStdU16String(), places)), moved);
}

VESCAT_CORE_TEST_MAIN(NumberTextTest)
#include "test_number_text.moc"
