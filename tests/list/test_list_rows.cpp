#include <QtTest>

#include <random>

#include "TestSupport.h"
#include "list/EquipmentList.h"
#include "list/ListColumns.h"
#include "list/ListRows.h"
#include "list/ListText.h"

namespace {

// A plant list of vessels of one row, exchangers of a shell and a tube row, rows without a tag
// and rows that do not read, so that rows taken out or put in split, join and empty vessels.
EquipmentList Plant(std::mt19937& random, std::size_t rows)
{
    static const char16_t* const media[] = {u"氢", u"甲烷", u"氨", u"水", u"丙烯", u"", u"苯"};
    ListTable t;
    t.rows.push_back({u"位号", u"腔", u"介质", u"设计压力 MPa", u"容积 m3"});
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t vessel = random() % (rows / 2 + 1);
        const int kind = static_cast<int>(random() % 8);
        const std::u16string tag = kind == 0 ? u"" : Utf8ToU16("E-" + std::to_string(vessel));
        const char16_t* chamber = kind < 3 ? u"" : kind % 2 ? u"壳程" : u"管程";
        const std::u16string pressure =
            kind == 7 ? u"1,6" : Utf8ToU16(std::to_string(0.05 + double(random() % 200) / 10.0));
        t.rows.push_back({tag, chamber, media[random() % 7], pressure,
                          Utf8ToU16(std::to_string(0.02 + double(random() % 90) / 3.0))});
    }
    return MakeEquipmentList(t, FindHeader(t));
}

// Every result text of every row and the count of rows without a category, as a list read whole
// gives them.
QStringList Shown(const EquipmentList& list, const ClassifiedList& c)
{
    QStringList out;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
        QString row = QString::number(r);
        for (ColumnMeaning m : ResultColumns())
            row += u'|' + QString::fromStdU16String(ResultText(c.rows[r], m));
        out << row;
    }
    out << QStringLiteral("unclassified %1, rows %2, vessels %3")
               .arg(c.unclassified)
               .arg(list.rows.size())
               .arg(VesselCount(c));
    return out;
}

// A list where most rows leave 位号 blank under a vessel's row, as a cell merged down reads: rows
// of named chambers (壳程, 管程, 夹套) that join the vessel above while their chamber is new to it,
// and rows of no chamber name or a repeated one that stand alone, under few 位号 that come back.
EquipmentList MergedDown(std::mt19937& random, std::size_t rows)
{
    static const char16_t* const chambers[] = {u"", u"壳程", u"管程", u"夹套"};
    static const char16_t* const media[] = {u"氢", u"水", u"丙烯", u""};
    ListTable t;
    t.rows.push_back({u"位号", u"腔", u"介质", u"设计压力 MPa", u"容积 m3"});
    for (std::size_t i = 0; i < rows; ++i) {
        const bool blank = random() % 5 < 3;
        const std::u16string tag =
            blank ? u"" : Utf8ToU16("E-" + std::to_string(random() % (rows / 6 + 1)));
        const std::u16string pressure =
            random() % 9 == 0 ? u"1,6"
                              : Utf8ToU16(std::to_string(0.05 + double(random() % 90) / 6.0));
        t.rows.push_back({tag, chambers[random() % 4], media[random() % 4], pressure,
                          Utf8ToU16(std::to_string(0.02 + double(random() % 90) / 3.0))});
    }
    return MakeEquipmentList(t, FindHeader(t));
}

// The list classified whole gives the same results, the same rows to each vessel and each 位号
// its vessel.
void CompareWithWhole(const EquipmentList& list, const ClassifiedList& c)
{
    const ClassifiedList whole = ClassifyList(list, Regulation::TSG21_2016);
    QCOMPARE(Shown(list, c), Shown(list, whole));
    QCOMPARE(c.rows.size(), list.rows.size());
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        QVERIFY(c.rows[r].vessel < c.vesselRows.size());
        QCOMPARE(c.vesselRows[c.rows[r].vessel], whole.vesselRows[whole.rows[r].vessel]);
    }
    for (const auto& [tag, v] : whole.vesselOfTag) {
        QVERIFY2(c.vesselOfTag.count(tag) == 1, qPrintable(QString::fromStdU16String(tag)));
        QCOMPARE(c.vesselRows[c.vesselOfTag.at(tag)], whole.vesselRows[v]);
    }
}

std::vector<std::size_t> Pick(std::mt19937& random, std::size_t size, std::size_t count)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < count && size > 0; ++i)
        at.push_back(random() % size);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}

} // namespace

class ListRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void rows_taken_and_put_back_classify_as_the_whole_list();
    void edits_beside_blank_tags_classify_as_the_whole_list();
};

// Rows taken out of scattered places and put back, and new rows put in, reclassify only the
// vessels they touch: the results must still be those of the list classified whole, and a
// removal undone must give the list back as it was.
void ListRowsTest::rows_taken_and_put_back_classify_as_the_whole_list()
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        EquipmentList list = Plant(random, 10 + random() % 60);
        ClassifiedList c = ClassifyList(list, Regulation::TSG21_2016);
        const QStringList original = Shown(list, c);
        const std::vector<ListCells> rowsBefore = list.rows;
        // Taken out: one run or several places.
        const std::vector<std::size_t> at =
            Pick(random, list.rows.size(), 1 + random() % (list.rows.size() / 2));
        std::vector<TakenRow> taken = RemoveClassifiedRows(list, c, at);
        QCOMPARE(taken.size(), at.size());
        QCOMPARE(Shown(list, c), Shown(list, ClassifyList(list, Regulation::TSG21_2016)));
        // Put back where they were: as before, row numbers of the file included.
        InsertClassifiedRows(list, c, at, std::move(taken));
        QCOMPARE(list.rows, rowsBefore);
        QCOMPARE(Shown(list, c), original);
        // New rows, blank or copies of others (joining their vessels), at several places.
        const std::vector<std::size_t> where = Pick(random, list.rows.size() + 1, 1 + random() % 6);
        std::vector<std::size_t> ends;
        std::vector<TakenRow> rows;
        for (std::size_t k = 0; k < where.size(); ++k) {
            ends.push_back(where[k] + k);
            TakenRow row;
            if (random() % 2)
                row.cells = list.rows[random() % list.rows.size()];
            rows.push_back(std::move(row));
        }
        InsertClassifiedRows(list, c, ends, std::move(rows));
        CompareWithWhole(list, c);
        for (std::size_t k : ends)
            QCOMPARE(list.sourceRows[k], std::size_t(0));
    }
}

// Rows put in, taken out and typed over among rows of blank 位号, and those changes undone and
// done again in any order, as the window's undo stack makes them: each step regroups only the
// rows around it, and the list must classify as it would whole after every step.
void ListRowsTest::edits_beside_blank_tags_classify_as_the_whole_list()
{
    struct Step
    {
        std::vector<std::size_t> at;
        std::vector<TakenRow> rows; // the rows to put in when `insert` is next done
        bool insert = true;
    };
    std::mt19937 random(32);
    // Now and then a change that would read more rows than it may is left to the whole list,
    // as the window does with a large one: the rows must still be those of the change.
    const auto apply = [&random](EquipmentList& list, ClassifiedList& c, Step& step, bool forward) {
        const std::size_t most = random() % 4 ? SIZE_MAX : random() % 6;
        bool whole = false;
        if (step.insert == forward)
            InsertClassifiedRows(list, c, step.at, std::move(step.rows), most, &whole);
        else
            step.rows = RemoveClassifiedRows(list, c, step.at, nullptr, most, &whole);
        if (whole)
            c = ClassifyList(list, Regulation::TSG21_2016);
    };
    for (int round = 0; round < 60; ++round) {
        EquipmentList list = MergedDown(random, 4 + random() % 40);
        ClassifiedList c = ClassifyList(list, Regulation::TSG21_2016);
        std::vector<Step> done, undone;
        for (int move = 0; move < 25; ++move) {
            const unsigned what = random() % 10;
            const std::size_t n = list.rows.size();
            QString step;
            if (what < 2 && !done.empty()) {
                step = QStringLiteral("undo");
                apply(list, c, done.back(), false);
                undone.push_back(std::move(done.back()));
                done.pop_back();
            } else if (what < 3 && !undone.empty()) {
                step = QStringLiteral("redo");
                apply(list, c, undone.back(), true);
                done.push_back(std::move(undone.back()));
                undone.pop_back();
            } else if (what < 5 && n > 0) {
                // A cell typed over: the 位号 left blank or given, or another chamber.
                const std::size_t r = random() % n;
                const std::size_t column = random() % 2;
                static const char16_t* const texts[] = {u"", u"壳程", u"管程", u"E-1", u"E-2"};
                list.rows[r][column] = texts[random() % 5];
                step = QStringLiteral("edit row %1").arg(r);
                ReclassifyEditedRow(list, c, r);
            } else if (what < 8 || n == 0) {
                // New rows, blank or copies of rows about (blank 位号 ones included), in runs
                // or scattered, the first row and past the last included.
                Step s;
                const std::vector<std::size_t> where = Pick(random, n + 1, 1 + random() % 4);
                for (std::size_t k = 0; k < where.size(); ++k) {
                    const std::size_t runs = 1 + random() % 2;
                    for (std::size_t j = 0; j < runs; ++j) {
                        s.at.push_back(where[k] + s.at.size());
                        TakenRow row;
                        if (n > 0 && random() % 3)
                            row.cells = list.rows[random() % n];
                        s.rows.push_back(std::move(row));
                    }
                }
                step = QStringLiteral("insert %1 rows").arg(s.at.size());
                apply(list, c, s, true);
                done.push_back(std::move(s));
                undone.clear();
            } else {
                Step s;
                s.insert = false;
                s.at = Pick(random, n, 1 + random() % std::max<std::size_t>(n / 3, 1));
                step = QStringLiteral("remove %1 rows").arg(s.at.size());
                apply(list, c, s, true);
                done.push_back(std::move(s));
                undone.clear();
            }
            CompareWithWhole(list, c);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(
                    QStringLiteral("round %1, move %2: %3").arg(round).arg(move).arg(step)));
        }
    }
}

QTEST_APPLESS_MAIN(ListRowsTest)

#include "test_list_rows.moc"
