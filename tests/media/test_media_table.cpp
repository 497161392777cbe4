/*
 * Pins the table of media names: four lists reached through MediumNames, three by toxicity and one
 * of explosive media, with the class text of each. A hash over all names catches a changed
 * character, while lengths, end entries and set sizes show where lists differ or overlap. Names
 * found on both a toxicity list and the explosive list must stand at recorded positions, and names
 * that differ by an alias or an asterisk must stay separate. Recorded positions count from 1,
 * while the last test indexes the lists directly from 0.
 */
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "CoreTestSupport.h"
#include "classify/NumberText.h"
#include "media/MediaTable.h"

Q_DECLARE_METATYPE(MediumClass)

namespace {

std::set<std::u16string_view> NameSet(std::initializer_list<MediumClass> lists)
{
    // The views point into the table, and begin and end come from two separate calls, so
    // MediumNames has to return the same lasting storage each time.
    std::set<std::u16string_view> names;
    for (MediumClass list : lists)
        names.insert(MediumNames(list).begin(), MediumNames(list).end());
    return names;
}

struct SharedName
{
    std::u16string_view name;
    MediumClass toxicity;
    // Both positions count from 1: 一氧化碳 has 2 and 2, so it stands at index 1 of the moderate and
    // of the explosive list.
    int position;
    int explosivePosition;
};

// The media that stand in the explosive list and in one toxicity list.
const SharedName kSharedNames[] = {
    {u"一氧化碳", MediumClass::Moderate, 2, 2},
    {u"乙硫醇", MediumClass::Moderate, 8, 20},
    {u"乙酸(醋酸)", MediumClass::Moderate, 10, 24},
    {u"乙酸酐", MediumClass::Moderate, 11, 37},
    {u"二甲胺", MediumClass::Moderate, 13, 58},
    {u"二甲基二氯硅烷", MediumClass::Moderate, 15, 59},
    {u"二甲基甲酰胺", MediumClass::Moderate, 16, 64},
    {u"N,N-二甲基苯胺", MediumClass::Moderate, 18, 65},
    {u"二甲腈(不对称)", MediumClass::High, 1, 66},
    {u"二硫化碳", MediumClass::Moderate, 21, 73},
    {u"1,1-二氯乙烯(偏二氯乙烯)", MediumClass::Moderate, 22, 74},
    {u"丙烯腈", MediumClass::High, 16, 150},
    {u"丙烯醇(烯丙醇)", MediumClass::Moderate, 43, 155},
    {u"丙烯醛", MediumClass::High, 18, 156},
    {u"甲硫醇", MediumClass::Moderate, 47, 206},
    {u"甲酸(蚁酸)", MediumClass::High, 22, 207},
    {u"甲醛", MediumClass::High, 21, 215},
    {u"四乙基铅", MediumClass::Extreme, 9, 216},
    {u"环己酮", MediumClass::Moderate, 54, 233},
    {u"环氧氯丙烷", MediumClass::High, 34, 239},
    {u"苯乙烯", MediumClass::Moderate, 65, 241},
    {u"硫化氢", MediumClass::Moderate, 79, 263},
    {u"氰", MediumClass::High, 46, 265},
    {u"氰化氢(氢氰酸)", MediumClass::Extreme, 18, 266},
    {u"氯乙醇", MediumClass::Moderate, 82, 270},
    {u"氯苯", MediumClass::Moderate, 86, 285},
    {u"糠醛(呋喃甲醛)", MediumClass::Moderate, 89, 292},
};

constexpr MediumClass kAllLists[] = {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate,
                                     MediumClass::Explosive};

// Counts entries, not occurrences: a name holding the character twice adds 1, and a name on two
// lists adds 2.
int CountNamesContaining(char16_t c)
{
    int n = 0;
    for (MediumClass list : kAllLists)
        for (std::u16string_view name : MediumNames(list))
            n += name.find(c) != std::u16string_view::npos ? 1 : 0;
    return n;
}

} // namespace

class MediaTableTest : public QObject
{
    Q_OBJECT
private slots:
    void list_lengths_and_ends_data();
    void list_lengths_and_ends();
    void whole_table_is_unchanged_code_unit_for_code_unit();
    void entries_names_and_overlaps_add_up();
    void shared_names_stand_at_their_positions_in_both_lists();
    void near_identical_names_are_different_media_data();
    void near_identical_names_are_different_media();
    void special_characters_belong_to_the_names();
};

void MediaTableTest::list_lengths_and_ends_data()
{
    QTest::addColumn<MediumClass>("list");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("classText");

    // clang-format off
    QTest::newRow("extreme") << MediumClass::Extreme << 20 << Q(u"乙拌磷(敌死通)") << Q(u"羰基镍")
                             << Q(u"极度");
    QTest::newRow("high") << MediumClass::High << 61 << Q(u"二甲腈(不对称)") << Q(u"磷胺(福斯胺)") << Q(u"高度");
    QTest::newRow("moderate") << MediumClass::Moderate << 90 << Q(u"一乙醇胺(氨基乙醇)")
                              << Q(u"乙炔") << Q(u"中度");
    QTest::newRow("explosive") << MediumClass::Explosive << 292 << Q(u"\u2014甲胺(甲胺)")
                               << Q(u"糠醛(呋喃甲醛)") << Q(u"易爆");
    // clang-format on
}

void MediaTableTest::list_lengths_and_ends()
{
    QFETCH(MediumClass, list);
    QFETCH(int, length);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, classText);

    const auto names = MediumNames(list);
    // Checked before front and back, which need a list that is not empty.
    QCOMPARE(static_cast<int>(names.size()), length);
    QCOMPARE(Q(names.front()), first);
    QCOMPARE(Q(names.back()), last);
    QCOMPARE(Q(ClassText(list)), classText);
}

void MediaTableTest::whole_table_is_unchanged_code_unit_for_code_unit()
{
    // FNV-1a over every name's code units in list order, each name closed by a zero unit; taken
    // from the published lists when the table was entered.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Each step takes a whole 16-bit unit rather than a byte, and the product wraps modulo 2^64,
    // as unsigned arithmetic in C++ does.
    auto add = [&h](char16_t unit) {
        h ^= unit;
        h *= 0x100000001b3ull;
    };
    for (MediumClass list : kAllLists) {
        for (std::u16string_view name : MediumNames(list)) {
            for (char16_t unit : name)
                add(unit);
            // Without the closing zero, moving a character from the end of one name to the start
            // of the next would leave the hash as it was.
            add(0);
        }
    }
    // The value depends on the order of the names as well as their text. List borders are not
    // hashed, so a last name moved to the head of the following list shows up in the length checks
    // instead.
    QCOMPARE(h, std::uint64_t(0xbe66613834b16c70ull));
}

void MediaTableTest::entries_names_and_overlaps_add_up()
{
    int entries = 0;
    for (MediumClass list : kAllLists) {
        const auto names = MediumNames(list);
        entries += static_cast<int>(names.size());
        const std::set<std::u16string_view> distinct(names.begin(), names.end());
        QCOMPARE(distinct.size(), names.size()); // no list holds a name twice
    }
    // 20 + 61 + 90 + 292 entries; a name on two lists counts twice.
    QCOMPARE(entries, 463);

    const auto toxic = NameSet({MediumClass::Extreme, MediumClass::High, MediumClass::Moderate});
    const auto explosive = NameSet({MediumClass::Explosive});
    QCOMPARE(toxic.size(), std::size_t(20 + 61 + 90)); // the toxicity lists share no name
    std::set<std::u16string_view> all = toxic;
    all.insert(explosive.begin(), explosive.end());
    // 463 entries less the 27 names on two lists leave 436. The counts below agree: 292 - 27 = 265
    // explosive only and 171 - 27 = 144 toxic only.
    QCOMPARE(all.size(), std::size_t(436));

    int explosiveOnly = 0, toxicOnly = 0;
    for (auto name : explosive)
        explosiveOnly += toxic.count(name) ? 0 : 1;
    for (auto name : toxic)
        toxicOnly += explosive.count(name) ? 0 : 1;
    QCOMPARE(explosiveOnly, 265);
    QCOMPARE(toxicOnly, 144);
}

void MediaTableTest::shared_names_stand_at_their_positions_in_both_lists()
{
    const auto toxic = NameSet({MediumClass::Extreme, MediumClass::High, MediumClass::Moderate});
    std::set<std::u16string_view> shared;
    for (std::u16string_view name : MediumNames(MediumClass::Explosive))
        if (toxic.count(name))
            shared.insert(name);
    // Equal sizes together with the lookups below make both collections the same, provided
    // kSharedNames repeats no name. A further shared name added to the table fails here.
    QCOMPARE(shared.size(), std::size(kSharedNames));

    for (const SharedName& s : kSharedNames) {
        QVERIFY2(shared.count(s.name), qPrintable(Q(s.name)));
        QCOMPARE(Q(MediumNames(s.toxicity)[static_cast<std::size_t>(s.position - 1)]), Q(s.name));
        QCOMPARE(Q(MediumNames(
                     MediumClass::Explosive)[static_cast<std::size_t>(s.explosivePosition - 1)]),
                 Q(s.name));
    }
}

void MediaTableTest::near_identical_names_are_different_media_data()
{
    QTest::addColumn<MediumClass>("toxicity");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("toxicName");
    QTest::addColumn<int>("explosivePosition");
    QTest::addColumn<QString>("explosiveName");

    // The data rows pair a toxic and an explosive entry that a loose comparison would take for one
    // name.
    QTest::newRow("苯* and 苯") << MediumClass::Moderate << 62 << Q(u"苯*") << 240 << Q(u"苯");
    QTest::newRow("乙腈 aliases") << MediumClass::Moderate << 9 << Q(u"乙腈(甲基腈)") << 21
                                  << Q(u"乙腈(甲基氰)");
    QTest::newRow("甲醇 aliases") << MediumClass::Moderate << 48 << Q(u"甲醇(木醇)") << 214
                                  << Q(u"甲醇(木精)");
    QTest::newRow("苯胺 and its alias")
        << MediumClass::High << 31 << Q(u"苯胺") << 244 << Q(u"苯胺(阿尼林油)");
}

void MediaTableTest::near_identical_names_are_different_media()
{
    QFETCH(MediumClass, toxicity);
    QFETCH(int, position);
    QFETCH(QString, toxicName);
    QFETCH(int, explosivePosition);
    QFETCH(QString, explosiveName);

    QCOMPARE(Q(MediumNames(toxicity)[static_cast<std::size_t>(position - 1)]), toxicName);
    QCOMPARE(
        Q(MediumNames(MediumClass::Explosive)[static_cast<std::size_t>(explosivePosition - 1)]),
        explosiveName);
    const auto explosive = NameSet({MediumClass::Explosive});
    const auto toxic = NameSet({MediumClass::Extreme, MediumClass::High, MediumClass::Moderate});
    // Lookup is by the whole name, so 苯* must be absent from the explosive list although 苯 is
    // there, and 苯 absent from the toxicity lists.
    QVERIFY(!explosive.count(toxicName.toStdU16String()));
    QVERIFY(!toxic.count(explosiveName.toStdU16String()));
}

void MediaTableTest::special_characters_belong_to_the_names()
{
    const std::u16string_view dash = MediumNames(MediumClass::Explosive)[0];
    // The first explosive name opens with an em dash, U+2014, not the ASCII hyphen 0x2D.
    QCOMPARE(int(dash[0]), 0x2014);
    const std::u16string_view beta = MediumNames(MediumClass::High)[50];
    // The escapes make visible that the second character is U+4E00, the Chinese numeral one, which
    // looks much like a dash.
    QCOMPARE(Q(beta), Q(u"\u03B2\u4E00氯丙腈"));

    QCOMPARE(CountNamesContaining(u'\u3001'), 4); // ideographic comma
    QCOMPARE(CountNamesContaining(u'\uFF0C'), 2); // full-width comma
    QCOMPARE(CountNamesContaining(u'\u2014'), 1);
    QCOMPARE(CountNamesContaining(u';'), 0);

    QStringList starred;
    for (MediumClass list : kAllLists) {
        for (std::u16string_view name : MediumNames(list)) {
            // The empty test comes first, since front and back need a character to read. Outer
            // blanks are ruled out because a search trims its keyword, which then could not equal
            // such a name.
            QVERIFY2(!name.empty() && !IsWideSpace(name.front()) && !IsWideSpace(name.back()),
                     qPrintable(Q(name)));
            QVERIFY2(name.find(u'*') == std::u16string_view::npos || name.back() == u'*',
                     qPrintable(Q(name)));
            if (name.back() == u'*')
                starred << Q(name);
        }
    }
    // The order follows kAllLists, so an asterisk name moved to another list can fail this too.
    QCOMPARE(starred, QStringList({Q(u"四氯化碳*"), Q(u"邻-甲苯胺*"), Q(u"苯*"),
                                   Q(u"α-萘胺(1-萘胺，甲萘胺)*"), Q(u"氯乙烯*")}));
}

VESCAT_CORE_TEST_MAIN(MediaTableTest)
#include "test_media_table.moc"
