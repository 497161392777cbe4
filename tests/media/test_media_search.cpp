/*
 * Checks the medium search, the class listings and the group a picked row gives, as plain data
 * without a window. Each result is turned into "number / name / attribute" strings, so expected
 * lists can be read as text. Fixed keyword rows pin the special cases, while a slow reference
 * search runs beside SearchMedia for a large keyword set taken from the table itself. The last
 * tests tie a row's attribute text to the classes it carries and to the group PickedGroup returns.
 * The tests share no state, so their order does not matter.
 */
#include <QtTest>

#include <array>
#include <set>

#include "CoreTestSupport.h"
#include "classify/NumberText.h"
#include "media/MediumLookUp.h"
#include "media/MediumSearch.h"

Q_DECLARE_METATYPE(MediumClass)

namespace {

// Rows as "number / name / attribute", so that a failure shows the whole list.
QStringList Texts(const std::vector<MediumRow>& rows)
{
    QStringList out;
    for (const MediumRow& r : rows)
        out << Q(r.number) + QStringLiteral(" / ") + Q(ShownName(r)) + QStringLiteral(" / ")
                   + Q(r.attribute);
    return out;
}

// The search as the panel first did it, step by step on the rows of a list control: the message
// row inserted first, toxic matches inserted above it, each explosive name looked up among the
// rows shown so far, the message row deleted when something matched, and the star row inserted
// on top. A text read past the last row is empty, which ends every scan.
class ListControl
{
public:
    // Rows from index on move down by one; an index equal to the row count appends. A larger index
    // is outside what vector::insert accepts.
    void Insert(std::size_t index, std::u16string number)
    {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(index),
                      {std::move(number), u"", u""});
    }
    void Set(std::size_t row, int column, std::u16string text)
    {
        m_rows[row][column] = std::move(text);
    }
    std::u16string Text(std::size_t row, int column) const
    {
        return row < m_rows.size() ? m_rows[row][column] : std::u16string();
    }
    void Delete(std::size_t row)
    {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    }
    std::vector<MediumRow> Rows() const
    {
        std::vector<MediumRow> out;
        for (const auto& r : m_rows)
            out.push_back({r[0], r[1], r[2]});
        return out;
    }

private:
    std::vector<std::array<std::u16string, 3>> m_rows;
};

// Keeps one invariant while it runs: the matches stand in rows 0 to count - 1 and the message row
// at index count. With two matches found, the third goes in at index 2 as number 3 and pushes the
// message to index 3.
std::vector<MediumRow> RowByRowSearch(std::u16string_view text)
{
    auto number = [](std::size_t n) { return ToU16(std::to_string(n)); };
    auto contains = [](std::u16string_view s, std::u16string_view k) {
        return s.find(k) != s.npos;
    };
    const std::u16string keyword(TrimWideSpace(text));
    ListControl list;
    list.Insert(0, u"");
    list.Set(0, 1, u"未找到!");
    // The blank case must return here, because an empty keyword is found at position 0 of every
    // name and would list the whole table.
    if (keyword.empty()) {
        list.Set(0, 1, u"请输入关键词!");
        return list.Rows();
    }
    std::size_t count = 0;
    for (MediumClass c : kToxicityClasses) {
        for (std::u16string_view name : MediumNames(c)) {
            if (contains(name, keyword)) {
                list.Insert(count, number(count + 1));
                list.Set(count, 1, std::u16string(name));
                list.Set(count, 2, std::u16string(ClassText(c)));
                ++count;
            }
        }
    }
    // An explosive name already shown gets its class appended to that row, so 一氧化碳 goes from 中度 to
    // 中度, 易爆 and keeps its number. Whole names are compared: 苯 is not merged into the row of 苯*.
    for (std::u16string_view name : MediumNames(MediumClass::Explosive)) {
        bool shown = false;
        for (std::size_t r = 0; !list.Text(r, 1).empty(); ++r) {
            if (list.Text(r, 1) == name) {
                list.Set(r, 2, list.Text(r, 2) + u", 易爆");
                shown = true;
                break;
            }
        }
        if (!shown && contains(name, keyword)) {
            list.Insert(count, number(count + 1));
            list.Set(count, 1, std::u16string(name));
            list.Set(count, 2, u"易爆");
            ++count;
        }
    }
    // With matches present the message has been pushed to index count, just behind the last match.
    // With none it stays as the only row.
    if (count >= 1 && list.Text(count, 1) == u"未找到!")
        list.Delete(count);
    // The first row whose whole name equals the keyword is copied to the top. The break is
    // essential: the insertion moves that row from r to r + 1, where the next turn would find it
    // again and insert stars without end.
    for (std::size_t r = 0; !list.Text(r, 1).empty(); ++r) {
        if (list.Text(r, 1) == keyword) {
            const std::u16string attribute = list.Text(r, 2);
            list.Insert(0, u"★");
            list.Set(0, 1, keyword);
            list.Set(0, 2, attribute);
            break;
        }
    }
    return list.Rows();
}

constexpr MediumClass kAllLists[] = {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate,
                                     MediumClass::Explosive};

// Keywords that reach every medium: each name, its first and last two characters, each of its
// characters, and a few texts of the list itself.
std::set<std::u16string> EveryNameAndCharacter()
{
    std::set<std::u16string> keywords{u"",  u"  ", u"易爆", u", ",
                                      u"(", u"1,", u"中度", u"请输入关键词!"};
    for (MediumClass list : kAllLists) {
        for (std::u16string_view name : MediumNames(list)) {
            keywords.emplace(name);
            keywords.emplace(name.substr(0, 2));
            // The min keeps the start from wrapping below zero for a one-character name: 氰 has
            // size 1, so the start is 1 - 1 = 0 and the whole name is taken.
            keywords.emplace(name.substr(name.size() - std::min<std::size_t>(2, name.size())));
            for (char16_t c : name)
                keywords.emplace(1, c);
        }
    }
    return keywords;
}

// The attribute text the classes a row carries would show.
std::u16string AttributeOfClasses(const MediumRow& r)
{
    // The comma stands only between two classes: moderate and explosive give 中度, 易爆, explosive
    // alone gives 易爆, and a row with neither gives an empty text.
    std::u16string text = r.toxicity ? std::u16string(ClassText(*r.toxicity)) : std::u16string();
    if (r.explosive)
        text += text.empty() ? u"易爆" : u", 易爆";
    return text;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the table
// for the slot of the same name. A new test must be declared here to run.
class MediaSearchTest : public QObject
{
    Q_OBJECT
private slots:
    void search_rows_data();
    void search_rows();
    void single_character_benzene_keeps_both_media_apart();
    void search_equals_the_row_by_row_procedure_for_every_name_and_character();
    void class_listing_shows_bare_class_texts_data();
    void class_listing_shows_bare_class_texts();
    void rows_carry_the_classes_their_attribute_shows();
    void pick_group_from_attribute_data();
    void pick_group_from_attribute();
};

void MediaSearchTest::search_rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");

    const QStringList carbonMonoxide{Q(u"★ / 一氧化碳 / 中度, 易爆"),
                                     Q(u"1 / 一氧化碳 / 中度, 易爆")};
    // clang-format off
    QTest::newRow("exact toxic and explosive name: star row, one medium")
        << Q(u"一氧化碳") << carbonMonoxide;
    QTest::newRow("ideographic spaces and tabs around the keyword are trimmed")
        << Q(u"\u3000 一氧化碳\t\u3000") << carbonMonoxide;
    // Row 5 shows the merge: N,N-二甲基苯胺 is on the moderate and the explosive list and keeps its
    // place among the moderate names, whereas N,N-二乙基苯胺, explosive only, waits until row 9.
    QTest::newRow("苯胺: toxic lists first, then explosive only, star from the high list")
        << Q(u"苯胺")
        << QStringList{Q(u"★ / 苯胺 / 高度"),           Q(u"1 / 对硝基苯胺 / 高度"),
                       Q(u"2 / 苯胺 / 高度"),           Q(u"3 / 2,6-二乙基苯胺 / 中度"),
                       Q(u"4 / 二甲基苯胺 / 中度"),     Q(u"5 / N,N-二甲基苯胺 / 中度, 易爆"),
                       Q(u"6 / 邻-甲苯胺* / 中度"),     Q(u"7 / 间甲苯胺 / 中度"),
                       Q(u"8 / 间-氯苯胺 / 中度"),      Q(u"9 / N,N-二乙基苯胺 / 易爆"),
                       Q(u"10 / 苯胺(阿尼林油) / 易爆")};
    // No entry is named exactly 乙腈, so the star joins the hazards of rows 2 and 3, while those
    // rows keep the class of their own list.
    QTest::newRow("乙腈: two entries of one substance, starred as the substance with both hazards")
        << Q(u"乙腈")
        << QStringList{Q(u"★ / 乙腈 / 中度, 易爆"), Q(u"1 / 苯乙腈(苄基氰) / 高度"),
                       Q(u"2 / 乙腈(甲基腈) / 中度"), Q(u"3 / 乙腈(甲基氰) / 易爆")};
    QTest::newRow("光气: the table's name without its other name is starred as the entry")
        << Q(u"光气")
        << QStringList{Q(u"★ / 光气 → 光气(碳酰氯) / 极度"), Q(u"1 / 光气(碳酰氯) / 极度"),
                       Q(u"2 / 氯甲酸三氯甲酯(双光气) / 高度"), Q(u"3 / 碳酰氟(氟光气) / 高度")};
    // A star row alone is a full result here: no numbered row and no message row follow it.
    QTest::newRow("氢气: the gas of a table medium, nothing else found")
        << Q(u"氢气") << QStringList{Q(u"★ / 氢气 → 氢 / 易爆")};
    QTest::newRow("液氨: the liquefied medium, beside the names that hold it")
        << Q(u"液氨") << QStringList{Q(u"★ / 液氨 → 氨 / 中度")};
    QTest::newRow("TDI matches the capitals")
        << Q(u"TDI") << QStringList{Q(u"1 / 二异氰酸甲苯脂(TDI) / 高度")};
    QTest::newRow("tdi: matching is case-sensitive") << Q(u"tdi") << QStringList{Q(u" / 未找到! / ")};
    QTest::newRow("full-width TDI is not folded") << Q(u"ＴＤＩ") << QStringList{Q(u" / 未找到! / ")};
    QTest::newRow("xyz finds nothing") << Q(u"xyz") << QStringList{Q(u" / 未找到! / ")};
    QTest::newRow("empty keyword") << QString() << QStringList{Q(u" / 请输入关键词! / ")};
    QTest::newRow("white space only is an empty keyword")
        << Q(u" \u3000\t ") << QStringList{Q(u" / 请输入关键词! / ")};
    QTest::newRow("an inner blank is left out to find the medium")
        << Q(u"一氧 化碳") << QStringList{Q(u"★ / 一氧 化碳 → 一氧化碳 / 中度, 易爆")};
    QTest::newRow("em dash finds the explosive entry 1 only")
        << Q(u"\u2014") << QStringList{Q(u"1 / \u2014甲胺(甲胺) / 易爆")};
    QTest::newRow("asterisk is an ordinary character")
        << Q(u"苯*") << QStringList{Q(u"★ / 苯* / 中度"), Q(u"1 / 苯* / 中度")};
    QTest::newRow("extreme and explosive: 四乙基铅")
        << Q(u"四乙基铅")
        << QStringList{Q(u"★ / 四乙基铅 / 极度, 易爆"), Q(u"1 / 四乙基铅 / 极度, 易爆")};
    // No name holds this text, so the message row stays, and its own name then equals the keyword
    // and earns a star with an empty attribute.
    QTest::newRow("the message text itself is starred like a name")
        << Q(u"未找到!") << QStringList{Q(u"★ / 未找到! / "), Q(u" / 未找到! / ")};
    // clang-format on
}

void MediaSearchTest::search_rows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QCOMPARE(Texts(SearchMedia(text.toStdU16String())), rows);
}

void MediaSearchTest::single_character_benzene_keeps_both_media_apart()
{
    // The star takes index 0, so from there on the index equals the number shown: 62 numbered rows
    // make 63 in all. The star carries 易爆 from 苯 itself, not 中度 from 苯*.
    const auto rows = SearchMedia(u" 苯\u3000");
    QCOMPARE(Texts(rows), Texts(SearchMedia(u"苯")));
    QCOMPARE(rows.size(), std::size_t(63));
    QCOMPARE(Texts({rows[0]}), QStringList{Q(u"★ / 苯 / 易爆")});
    QCOMPARE(Texts({rows[57]}), QStringList{Q(u"57 / 苯 / 易爆")});
    QCOMPARE(Texts({rows[19]}), QStringList{Q(u"19 / 苯* / 中度")});
    QCOMPARE(Q(rows.back().number), QStringLiteral("62"));
}

void MediaSearchTest::search_equals_the_row_by_row_procedure_for_every_name_and_character()
{
    const std::set<std::u16string> keywords = EveryNameAndCharacter();
    for (const std::u16string& keyword : keywords) {
        auto expected = Texts(RowByRowSearch(keyword));
        std::vector<MediumRow> rows = SearchMedia(keyword);
        // The star of a medium found in another form of the keyword comes before the rows of
        // the procedure, and takes the place of its "未找到!".
        if (rows.front().number == u"★" && !rows.front().typed.empty()
            || (rows.front().number == u"★" && !expected.front().startsWith(u'★'))) {
            rows.erase(rows.begin());
            // A lone star leaves nothing behind once removed, so the message row the procedure
            // gave is dropped as well, and both lists compare as empty.
            if (rows.empty())
                expected.clear();
        }
        const auto actual = Texts(rows);
        if (actual != expected)
            QCOMPARE(actual, expected); // names the first keyword that differs in the output
    }
    // Guards the loop above against passing with few or no keywords, as it would if the name lists
    // came back short.
    QVERIFY(keywords.size() > 800);
}

void MediaSearchTest::class_listing_shows_bare_class_texts_data()
{
    QTest::addColumn<MediumClass>("list");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("attribute");

    QTest::newRow("extreme") << MediumClass::Extreme << 20 << Q(u"极度");
    QTest::newRow("high") << MediumClass::High << 61 << Q(u"高度");
    QTest::newRow("moderate") << MediumClass::Moderate << 90 << Q(u"中度");
    QTest::newRow("explosive") << MediumClass::Explosive << 292 << Q(u"易爆");
}

void MediaSearchTest::class_listing_shows_bare_class_texts()
{
    QFETCH(MediumClass, list);
    QFETCH(int, length);
    QFETCH(QString, attribute);

    const auto rows = ClassListing(list);
    // A wrong length ends the test at this line, which keeps the indexing below inside rows and
    // the name list.
    QCOMPARE(static_cast<int>(rows.size()), length);
    for (int i = 0; i < length; ++i) {
        const MediumRow& r = rows[static_cast<std::size_t>(i)];
        QCOMPARE(Q(r.number), QString::number(i + 1));
        QCOMPARE(r.name, std::u16string(MediumNames(list)[static_cast<std::size_t>(i)]));
        QCOMPARE(Q(r.attribute), attribute); // a shared name shows its own list's class only
    }
}

// The classes a row carries are the ones its attribute text shows, on every row of every listing
// and of every search; a pick gives the group the list gives for the same name, never lower than
// the row shows: the hazards of every entry of its substance.
void MediaSearchTest::rows_carry_the_classes_their_attribute_shows()
{
    std::vector<std::vector<MediumRow>> lists;
    for (MediumClass list : kAllLists)
        lists.push_back(ClassListing(list));
    for (const std::u16string& keyword : EveryNameAndCharacter())
        lists.push_back(SearchMedia(keyword));
    for (const std::vector<MediumRow>& rows : lists) {
        for (const MediumRow& r : rows) {
            // Rows with plainSecond set are exempt from the comparison of classes and text, but
            // not from the group check below.
            if (!r.plainSecond && AttributeOfClasses(r) != r.attribute)
                QFAIL(qPrintable(Texts({r}).first()
                                 + QStringLiteral(" carries the classes of \"%1\"")
                                       .arg(Q(AttributeOfClasses(r)))));
            // Message rows show no group and are passed over. For the others the name must be
            // found in the table with the same group as the pick. A pick may raise the group but
            // not lower it: 一氧化碳 in the moderate listing shows 中度, the second group, and picks the
            // first.
            const MediumGroup shown = PickedGroup(r.attribute);
            const std::optional<MediumMatch> listed = FindMedium(r.name);
            const MediumGroup picked = PickedGroup(r);
            if (IsChosen(shown)
                && (!listed || listed->medium.group != picked
                    || (shown == MediumGroup::First && picked != MediumGroup::First)))
                QFAIL(qPrintable(Texts({r}).first()
                                 + QStringLiteral(" picks group %1").arg(int(picked))));
        }
    }
    QCOMPARE(PickedGroup(SearchMedia(u"一氧化碳").front()), MediumGroup::First);
    QCOMPARE(PickedGroup(ClassListing(MediumClass::Moderate).front()), MediumGroup::Second);
    // 一氧化碳 is on the moderate and the explosive list: first from either listing.
    QCOMPARE(PickedGroup(ClassListing(MediumClass::Moderate)[1]), MediumGroup::First);
    QCOMPARE(PickedGroup(SearchMedia(u"xyz").front()), MediumGroup::None);
}

void MediaSearchTest::pick_group_from_attribute_data()
{
    // In these rows 极度, 高度 or 易爆 gives the first group, also beside another class, 中度 alone gives
    // the second, and a text with none of them gives no group.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<MediumGroup>("group");

    QTest::newRow("extreme") << Q(u"极度") << MediumGroup::First;
    QTest::newRow("high") << Q(u"高度") << MediumGroup::First;
    QTest::newRow("explosive") << Q(u"易爆") << MediumGroup::First;
    QTest::newRow("moderate alone is the second group") << Q(u"中度") << MediumGroup::Second;
    QTest::newRow("moderate and explosive is the first group")
        << Q(u"中度, 易爆") << MediumGroup::First;
    QTest::newRow("high and explosive") << Q(u"高度, 易爆") << MediumGroup::First;
    QTest::newRow("extreme and explosive") << Q(u"极度, 易爆") << MediumGroup::First;
    QTest::newRow("message row or no row") << QString() << MediumGroup::None;
    QTest::newRow("unknown text") << Q(u"未找到!") << MediumGroup::None;
}

void MediaSearchTest::pick_group_from_attribute()
{
    QFETCH(QString, attribute);
    QFETCH(MediumGroup, group);
    QCOMPARE(PickedGroup(attribute.toStdU16String()), group);
}

VESCAT_CORE_TEST_MAIN(MediaSearchTest)
#include "test_media_search.moc"
