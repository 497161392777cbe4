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
        QCOMPARE(Shown(list, c), Shown(list, ClassifyList(list, Regulation::TSG21_2016)));
        for (std::size_t k : ends)
            QCOMPARE(list.sourceRows[k], std::size_t(0));
    }
}

QTEST_APPLESS_MAIN(ListRowsTest)

#include "test_list_rows.moc"
