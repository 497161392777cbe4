/*
 * Checks the banner cache's logic in memory, with no file, network or real clock: cutting text
 * between markers, the freshness window, the record and its bytes, the refresh sequence and the
 * states of the layout mark. Most tests are pairs: a _data() slot fills a table, and Qt Test runs
 * the slot of the same name once a row, which takes its values with QFETCH, so column names and
 * types must agree in both. The refresh test passes in lambdas for reading, writing, fetching and
 * telling the time, and judges the result by what they recorded.
 */
#include <QtTest>

#include <climits>

#include "CoreTestSupport.h"
#include "banner/BannerCache.h"

using namespace std::string_literals;

namespace {

// Takes int because braces would refuse to narrow a value such as 0xFF to a signed char; the cast
// keeps the low eight bits, so 0xFF becomes the byte FF.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

} // namespace

class TestBannerCache : public QObject
{
    Q_OBJECT
private slots:
    void extract_between_data();
    void extract_between();
    void freshness_is_two_hours_either_way_in_32_bits_data();
    void freshness_is_two_hours_either_way_in_32_bits();
    void stamp_reads_the_leading_integer_of_the_time_part_data();
    void stamp_reads_the_leading_integer_of_the_time_part();
    void record_after_2038_reads_back_as_fresh();
    void file_bytes_are_count_and_utf16le_units();
    void decode_data();
    void decode();
    void refresh_asks_only_when_stale_and_writes_only_a_new_marked_body_data();
    void refresh_asks_only_when_stale_and_writes_only_a_new_marked_body();
    void layout_mark_through_starts_data();
    void layout_mark_through_starts();
    void layout_mark_text_data();
    void layout_mark_text();
};

// The body starts where the begin marker ends, and runs to the end marker or, failing that, to the
// end of the text. The rows pin down what happens when either marker is missing, empty or in an
// unexpected place.
void TestBannerCache::extract_between_data()
{
    // clang-format off
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");

    QTest::newRow("between the markers")               << "x[BODY]<b>hi</b>[/BODY]y" << "[BODY]" << "[/BODY]" << "<b>hi</b>";
    QTest::newRow("empty source")                      << "" << "[BODY]" << "[/BODY]" << "";
    // A missing begin marker still costs its own length: "[BODY]" has six characters, so "abcdef"
    // is skipped and "ghij" is left.
    QTest::newRow("no begin: from its length on")      << "abcdefghij[/BODY]" << "[BODY]" << "[/BODY]" << "ghij";
    // Three characters are fewer than the six to be skipped; the result is empty, not an access
    // past the end.
    QTest::newRow("no begin, short source: empty")     << "abc" << "[BODY]" << "[/BODY]" << "";
    QTest::newRow("no end: to the end")                << "[BODY]<b>hi" << "[BODY]" << "[/BODY]" << "<b>hi";
    // The body starts at position 14, behind the end marker at 0, so that marker does not close
    // it.
    QTest::newRow("end only before begin: to the end") << "[/BODY]x[BODY]y" << "[BODY]" << "[/BODY]" << "y";
    QTest::newRow("empty begin")                       << "ab[/BODY]" << "" << "[/BODY]" << "ab";
    QTest::newRow("empty end: to the end")             << "[BODY]ab[/BODY]" << "[BODY]" << "" << "ab[/BODY]";
    // With an empty begin marker the body starts at 0, and an end marker found at 0 counts as
    // missing. In the next row the end marker stands at 6, right where the body starts, and does
    // close it.
    QTest::newRow("end at position 0: to the end")     << "[/BODY]ab" << "" << "[/BODY]" << "[/BODY]ab";
    QTest::newRow("empty body")                        << "[BODY][/BODY]" << "[BODY]" << "[/BODY]" << "";
    QTest::newRow("first of several")                  << "[BODY]a[/BODY][BODY]b[/BODY]" << "[BODY]" << "[/BODY]" << "a";
    // clang-format on
}

void TestBannerCache::extract_between()
{
    QFETCH(QString, source);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(
        Q(ExtractBetween(source.toStdU16String(), begin.toStdU16String(), end.toStdU16String())),
        expected);
}

// The difference between clock and stamp is taken in 32 bits, as the stamp is a 32-bit number. A
// distance of 7200 s either way still counts as fresh, 7201 s does not.
void TestBannerCache::freshness_is_two_hours_either_way_in_32_bits_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<int>("stamp");
    QTest::addColumn<bool>("fresh");

    const qint64 t = 1700000000;
    QTest::newRow("same second") << t << int(t) << true;
    QTest::newRow("7200 s old") << t << int(t - 7200) << true;
    QTest::newRow("7201 s old") << t << int(t - 7201) << false;
    QTest::newRow("7200 s ahead") << t << int(t + 7200) << true;
    QTest::newRow("7201 s ahead") << t << int(t + 7201) << false;
    QTest::newRow("stamp 0") << t << 0 << false;
    // |INT_MIN| does not fit: a naive abs() would call this difference small.
    QTest::newRow("difference INT_MIN") << qint64(0) << INT_MIN << false;
    QTest::newRow("difference INT_MAX") << qint64(INT_MAX) << 0 << false;
    // The low 32 bits of 2^32 + 100 are 100, and 100 - 50 = 50 s.
    QTest::newRow("now beyond 32 bits, low bits close") << (qint64(1) << 32) + 100 << 50 << true;
    // As a signed 32-bit number 0x80000010 is INT_MIN + 16, so the stamp is 16 s old.
    QTest::newRow("across 2038, 16 s") << qint64(0x80000010) << INT_MIN << true;
    // The low bits of 0x80000000 are INT_MIN, one step after INT_MAX when counting wraps: the
    // difference is 1 s.
    QTest::newRow("stamp INT_MAX, now just past 2038") << qint64(0x80000000) << INT_MAX << true;
}

void TestBannerCache::freshness_is_two_hours_either_way_in_32_bits()
{
    QFETCH(qint64, now);
    QFETCH(int, stamp);
    QFETCH(bool, fresh);
    QCOMPARE(IsCacheFresh(now, stamp), fresh);
}

void TestBannerCache::stamp_reads_the_leading_integer_of_the_time_part_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stamp");

    QTest::newRow("record") << "[TIME]1700000000[/TIME][BODY]x[/BODY]" << 1700000000;
    QTest::newRow("blanks, sign, trailing text") << "[TIME]  -12x[/TIME]" << -12;
    // Text without a number gives stamp 0, which the freshness check finds far from today's time,
    // so a damaged record is treated as stale.
    QTest::newRow("no digits") << "[TIME]abc[/TIME][BODY]x[/BODY]" << 0;
    QTest::newRow("empty text") << "" << 0;
    // The value is clamped, not cut to its low 32 bits, which would give the plausible-looking
    // stamp 1215752191.
    QTest::newRow("beyond 32 bits clamps") << "[TIME]99999999999[/TIME]" << INT_MAX;
}

void TestBannerCache::stamp_reads_the_leading_integer_of_the_time_part()
{
    QFETCH(QString, text);
    QFETCH(int, stamp);
    QCOMPARE(CacheStamp(text.toStdU16String()), stamp);
}

// Writer, reader and freshness check have to agree on how a time beyond INT_MAX is held, or a
// cache written after 2038 would be stale at once.
void TestBannerCache::record_after_2038_reads_back_as_fresh()
{
    QCOMPARE(Q(FormatCacheRecord(1700000000, u"<b>x</b>")),
             QStringLiteral("[TIME]1700000000[/TIME][BODY]<b>x</b>[/BODY]"));
    // 2147483653, six seconds past INT_MAX; less 2^32 that is -2147483643, the stamp expected in
    // the record.
    const qint64 later = qint64(0x80000005);
    const std::u16string record = FormatCacheRecord(later, u"x");
    QCOMPARE(Q(record), QStringLiteral("[TIME]-2147483643[/TIME][BODY]x[/BODY]"));
    QVERIFY(IsCacheFresh(later + 7200, CacheStamp(record)));
    QVERIFY(!IsCacheFresh(later + 7201, CacheStamp(record)));
}

// The file starts with a four-byte count, low byte first, of UTF-16 units, not of bytes. "A中" is
// two units: 0x0041 stored as 41 00, and 0x4E2D stored as 2D 4E. No terminator follows.
void TestBannerCache::file_bytes_are_count_and_utf16le_units()
{
    const std::string bytes = EncodeCacheText(u"A中");
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    QCOMPARE(QByteArray(bytes.data(), qsizetype(bytes.size())),
             Bytes({2, 0, 0, 0, 0x41, 0, 0x2D, 0x4E}));
    const std::string empty = EncodeCacheText(u"");
    QCOMPARE(QByteArray(empty.data(), qsizetype(empty.size())), Bytes({0, 0, 0, 0}));
}

// The readable column keeps two results apart that both show no text: a valid file holding the
// empty text, and bytes that cannot be decoded at all.
void TestBannerCache::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("text");

    QTest::newRow("two units") << Bytes({2, 0, 0, 0, 0x41, 0, 0x2D, 0x4E}) << true << "A中";
    QTest::newRow("N = 0 is the empty text") << Bytes({0, 0, 0, 0}) << true << "";
    QTest::newRow("up to the first NUL")
        << Bytes({3, 0, 0, 0, 0x41, 0, 0, 0, 0x42, 0}) << true << "A";
    QTest::newRow("N-th unit ends it, trailing units ignored")
        << Bytes({1, 0, 0, 0, 0x41, 0, 0x42, 0}) << true << "A";
    QTest::newRow("no bytes") << QByteArray() << false << "";
    QTest::newRow("count cut short") << Bytes({1, 0, 0}) << false << "";
    // The count is signed, so four FF bytes mean -1.
    QTest::newRow("negative count") << Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0}) << false << "";
    // Three units need six bytes, and four follow the count.
    QTest::newRow("count beyond the data") << Bytes({3, 0, 0, 0, 0x41, 0, 0x42, 0}) << false << "";
    // Would ask for 4 GiB if the count were trusted.
    QTest::newRow("huge count, no data") << Bytes({0xFF, 0xFF, 0xFF, 0x7F}) << false << "";
    // One whole unit is there, as the count says, but a stray half unit after it makes the data
    // unreadable. Whole trailing units are merely ignored.
    QTest::newRow("odd byte count") << Bytes({1, 0, 0, 0, 0x41, 0, 0x42}) << false << "";
}

void TestBannerCache::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QString, text);
    const std::optional<std::u16string> got =
        DecodeCacheText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(got.has_value(), readable);
    // An empty optional must not be dereferenced; the rows that expect one end with the check
    // above.
    if (got)
        QCOMPARE(Q(*got), text);
}

void TestBannerCache::refresh_asks_only_when_stale_and_writes_only_a_new_marked_body_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("cached");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("fetches");
    QTest::addColumn<QString>("written"); // "-" for nothing

    // 10000 s before the first clock reading in the test, so beyond the 7200 s limit.
    const QString stale = QStringLiteral("[TIME]1699990000[/TIME][BODY]old[/BODY]");
    const QString marked = QStringLiteral("[TITLE]BANNER-Vescat[/TITLE][BODY]%1[/BODY]");
    const int read = int(CacheState::Read), absent = int(CacheState::Absent),
              busy = int(CacheState::Busy);
    QTest::newRow("fresh: no fetch")
        << read << "[TIME]1700000000[/TIME][BODY]old[/BODY]" << marked.arg("new") << 0 << "-";
    // The first reading, 1700000000, decides that the cache is stale; the second, 5 s later,
    // becomes the new stamp.
    QTest::newRow("stale, new body: written with the second clock reading")
        << read << stale << marked.arg("new") << 1 << "[TIME]1700000005[/TIME][BODY]new[/BODY]";
    QTest::newRow("stale, same body: nothing") << read << stale << marked.arg("old") << 1 << "-";
    QTest::newRow("no title marker: nothing") << read << stale << "[BODY]new[/BODY]" << 1 << "-";
    QTest::newRow("absent: fetched, written")
        << absent << "" << marked.arg("new") << 1 << "[TIME]1700000005[/TIME][BODY]new[/BODY]";
    // An empty body is not stored even when there is no cached one to compare it with.
    QTest::newRow("absent, empty body: nothing") << absent << "" << marked.arg("") << 1 << "-";
    // Unlike Absent, Busy stops the refresh before it asks.
    QTest::newRow("held by the other half: nothing") << busy << "" << marked.arg("new") << 0 << "-";
}

void TestBannerCache::refresh_asks_only_when_stale_and_writes_only_a_new_marked_body()
{
    QFETCH(int, state);
    QFETCH(QString, cached);
    QFETCH(QString, reply);
    QFETCH(int, fetches);
    QFETCH(QString, written);

    int fetched = 0;
    int clockReadings = 0;
    // Preset to a text no record can be, so that no write is told apart from a write of empty
    // text.
    QString wrote = QStringLiteral("-");
    // The four functions are matched by position: read, write, fetch, clock. Reordering them here
    // means reordering the struct's members.
    RunBannerRefresh({
        [&] {
            return CacheRead{CacheState(state), cached.toStdU16String()};
        },
        [&](const std::u16string& text) {
            wrote = Q(text);
            return true;
        },
        [&] {
            ++fetched;
            return reply.toStdU16String();
        },
        [&] { return std::int64_t(1700000000 + 5 * clockReadings++); },
    });
    QCOMPARE(fetched, fetches);
    QCOMPARE(wrote, written);
}

// A mark still saying Laying at the next start means that the layout never finished. The body is
// then refused, later given one more try as Retrying, and if that mark is left standing too, it is
// Dead.
void TestBannerCache::layout_mark_through_starts_data()
{
    // clang-format off
    using S = LayoutMarkState;
    QTest::addColumn<int>("found"); // LayoutMarkState
    QTest::addColumn<bool>("sameBody");
    QTest::addColumn<qint64>("since");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("layOut");
    QTest::addColumn<int>("written"); // LayoutMarkState, -1: nothing written
    QTest::addColumn<int>("writtenStarts");
    const qint64 now = 1'800'000'000;
    const qint64 day = kLayoutRetrySeconds;
    QTest::newRow("no mark: laid out, marked first")               << int(S::None) << true << 0LL << 0 << true << int(S::Laying) << 0;
    QTest::newRow("another body's mark of any kind")               << int(S::Dead) << false << 0LL << 0 << true << int(S::Laying) << 0;
    // The start that refuses counts itself, so the count goes from 0 to 1.
    QTest::newRow("died in the layout: refused from now")          << int(S::Laying) << true << 0LL << 0 << false << int(S::Refused) << 1;
    QTest::newRow("refused, a start later")                        << int(S::Refused) << true << now - 60 << 1 << false << int(S::Refused) << 2;
    // The count reaches kLayoutRetryStarts here but the body is still refused; the next row starts
    // from that count and tries again.
    QTest::newRow("refused for the last start before the retry")   << int(S::Refused) << true << now - 60 << kLayoutRetryStarts - 1 << false << int(S::Refused) << kLayoutRetryStarts;
    QTest::newRow("enough starts: tried again")                    << int(S::Refused) << true << now - 60 << kLayoutRetryStarts << true << int(S::Retrying) << 0;
    QTest::newRow("a day gone by: tried again")                    << int(S::Refused) << true << now - day << 1 << true << int(S::Retrying) << 0;
    // A time of refusal in the future would put off the retry, so it is taken as due.
    QTest::newRow("clock set back: tried again")                   << int(S::Refused) << true << now + 3600 << 1 << true << int(S::Retrying) << 0;
    QTest::newRow("died again when tried again: refused for good") << int(S::Retrying) << true << 0LL << 0 << false << int(S::Dead) << 0;
    QTest::newRow("refused for good stays so")                     << int(S::Dead) << true << 0LL << 0 << false << -1 << 0;
    // clang-format on
}

void TestBannerCache::layout_mark_through_starts()
{
    QFETCH(int, found);
    QFETCH(bool, sameBody);
    QFETCH(qint64, since);
    QFETCH(int, starts);
    QFETCH(bool, layOut);
    QFETCH(int, written);
    QFETCH(int, writtenStarts);
    const std::string digest = "0123abcd";
    // The digest names the body a mark belongs to; "ffff" makes it another body's, whose state
    // must not count.
    const LayoutMark mark{LayoutMarkState(found), sameBody ? digest : "ffff", since, starts};
    const LayoutStep step = DecideBannerLayout(mark, digest, 1'800'000'000);
    QCOMPARE(step.layOut, layOut);
    QCOMPARE(step.write ? int(step.write->state) : -1, written);
    if (step.write) {
        // The new mark names the current body, also where the mark found named another.
        QCOMPARE(step.write->digest, digest);
        QCOMPARE(step.write->starts, writtenStarts);
        // What is written reads back the same at the next start.
        const LayoutMark back = ParseLayoutMark(FormatLayoutMark(*step.write));
        QCOMPARE(int(back.state), written);
        QCOMPARE(back.starts, writtenStarts);
        QCOMPARE(back.since, step.write->since);
    }
}

// The states appear as plain numbers: 2 is what a complete "refused" line reads as, and text that
// does not fit the format gives 0, the same as empty text.
void TestBannerCache::layout_mark_text_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("an earlier version's mark: the digest alone") << QByteArray("00ff") << 1;
    // Word, digest, time and count; the line feed at the end is accepted.
    QTest::newRow("refused") << QByteArray("refused 00ff 1800000000 3\n") << 2;
    QTest::newRow("refused without its count") << QByteArray("refused 00ff 1800000000") << 0;
    QTest::newRow("unknown word") << QByteArray("crashed 00ff") << 0;
    QTest::newRow("not a digest") << QByteArray("dead <b>") << 0;
    QTest::newRow("trailing words") << QByteArray("dead 00ff more") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestBannerCache::layout_mark_text()
{
    QFETCH(QByteArray, text);
    QFETCH(int, state);
    QCOMPARE(int(ParseLayoutMark(text.toStdString()).state), state);
}

// The class is defined in a .cpp, so its moc code has to be included after it; without that the
// program would not link.
VESCAT_CORE_TEST_MAIN(TestBannerCache)
#include "test_banner_cache.moc"
