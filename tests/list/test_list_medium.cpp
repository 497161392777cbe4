/*
 * Runs short CSV texts through the list code and checks how each row's medium, state and group
 * columns lead to a group, a category and the stated reason. The text is read by ReadCsv, turned
 * into an EquipmentList by MakeEquipmentList and graded by ClassifyList under TSG21_2016, and the
 * tests look at the resulting RowVerdict texts. User-defined media are tested both through a whole
 * list and by direct lookup in an OwnMediaSet. Expected texts are compared word for word in many
 * places, so rewording a reason in the list code means changing the rows here.
 */
#include <QtTest>

#include "CoreTestSupport.h"
#include "list/Csv.h"
#include "list/EquipmentList.h"

namespace {

// QCOMPARE and QTEST need the same type on both sides; the expected texts are QStrings, the
// results std::u16string.
QString Q16(const std::u16string& s) { return QString::fromStdU16String(s); }

// Reads, builds and classifies in one go. The list is static so that the pointer given through
// listOut outlives the call, but the next call overwrites the list behind it; use the pointer
// before classifying again.
ClassifiedList Classify(const std::string& csv, const EquipmentList** listOut = nullptr)
{
    static EquipmentList list;
    const CsvRead read = ReadCsv(csv);
    list = MakeEquipmentList(read.table, FindHeader(read.table));
    if (listOut)
        *listOut = &list;
    return ClassifyList(list, Regulation::TSG21_2016);
}

} // namespace

class ListMediumTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its rows by name, X with X_data, so the two must be renamed
    // together.
    void state_column_and_group_basis_data();
    void state_column_and_group_basis();
    void result_columns_name_the_group_basis();
    void common_media_hinted_in_the_remark_data();
    void common_media_hinted_in_the_remark();
    void own_media_grade_what_the_table_lacks();
    void own_media_found_through_their_index_data();
    void own_media_found_through_their_index();
};

void ListMediumTest::state_column_and_group_basis_data()
{
    QTest::addColumn<QString>("row"); // 位号,介质,介质状态,介质组别,设计压力 MPa,容积 m3
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("basis"); // 组别依据
    // Counted from 0 in the order of the header: 2 is 介质状态.
    QTest::addColumn<int>("marked");    // the marked column, -1 none
    // 1.0 MPa x 3 m³: Ⅱ as first group, Ⅰ as second.
    // clang-format off
    QTest::newRow("liquid ammonia, short form") << "A,氨,液化气,,1.0,3" << "Ⅱ" << "第一组" << "液化气体 → 第一组" << -1;
    QTest::newRow("ammonia as a gas")           << "A,氨,气,,1.0,3" << "Ⅰ" << "第二组" << "氨：中度危害，非易爆 → 第二组" << -1;
    // A blank state still gets a category, with the liquefied case added to the reason. The bare
    // 液体 row below expects the same reason but no category.
    QTest::newRow("state not stated: the hint") << "A,氨,,,1.0,3" << "Ⅰ" << "第二组"
                                                << "氨：中度危害，非易爆 → 第二组，若为液化气体，则属第一组" << -1;
    QTest::newRow("English state")              << "A,氨,Liquefied gas,,1.0,3" << "Ⅱ" << "第一组" << "液化气体 → 第一组" << -1;
    // The group cell is shown as typed, "2" and not 第二组. It agrees with what the table says of
    // water, so the reason stays the table's; hydrogen with a typed 2 contradicts the table and
    // gives 手选 instead.
    QTest::newRow("cooling water, full name")   << "A,水,液体（最高工作温度 < 标准沸点）,2,1.0,3" << "类外" << "2" << "水：无毒、不燃 → 第二组" << -1;
    // Ammonia alone as a gas is second group and Ⅰ; hydrogen lifts the mixture to first group and
    // Ⅱ, and the reason names hydrogen only.
    QTest::newRow("mixture with +")             << "A,氨+氢,气体,,1.0,3" << "Ⅱ" << "第一组"
                                                << "氢：爆炸危害 → 第一组（多种介质取较高组别）" << -1;
    QTest::newRow("mixture with 、")            << "A,氨、甲烷,气体,,1.0,3" << "Ⅱ" << "第一组"
                                                << "甲烷：爆炸危害 → 第一组（多种介质取较高组别）" << -1;
    // The list's own group beside its media stands, as it always did.
    QTest::newRow("group given against the table") << "A,氢,气体,2,1.0,3" << "Ⅰ" << "2" << "手选" << -1;
    // A liquid that does not say which side of its boiling point is not guessed at; the group
    // shown keeps its reason.
    QTest::newRow("bare 液体")                  << "A,氨,液体,,1.0,3" << "" << "第二组"
                                                << "氨：中度危害，非易爆 → 第二组，若为液化气体，则属第一组" << 2;
    // clang-format on
}

void ListMediumTest::state_column_and_group_basis()
{
    QFETCH(QString, row);
    QFETCH(int, marked);
    const ClassifiedList c =
        Classify("位号,介质,介质状态,介质组别,设计压力 MPa,容积 m3\n" + row.toStdString() + "\n");
    // A failed QCOMPARE returns from the test, so rows[0] is not touched when no row was read.
    QCOMPARE(c.rows.size(), std::size_t(1));
    const RowVerdict& r = c.rows[0];
    // QTEST fetches the named data column itself, which is why only row and marked are fetched
    // above.
    QTEST(Q16(r.category), "category");
    QTEST(Q16(r.group), "group");
    QTEST(Q16(r.groupBasis), "basis");
    if (marked >= 0) {
        QCOMPARE(r.marks.size(), std::size_t(1));
        QCOMPARE(int(r.marks[0].column), marked);
        QVERIFY(Q16(r.remark).contains(QStringLiteral("介质状态“液体”无法识别")));
    } else {
        QVERIFY2(r.marks.empty(), qPrintable(Q16(r.remark)));
    }
}

void ListMediumTest::common_media_hinted_in_the_remark_data()
{
    QTest::addColumn<QString>("row"); // 位号,介质,介质状态,介质组别,设计压力 MPa,容积 m3
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("hint"); // in the 备注; empty: no usual group said
    // The panel's hint for a common medium the table lacks, never a group of ours; none once the
    // list gives the group, none for a mixture of unknown make-up.
    QTest::newRow("oxygen") << "A,氧,,,1.0,3"
                            << ""
                            << "氧”：无毒、本身不燃（助燃），气态通常按第二组";
    QTest::newRow("CO2 by its formula") << "A,CO2,,,1.0,3"
                                        << ""
                                        << "液态二氧化碳为液化气体";
    QTest::newRow("a refrigerant") << "A,R134a,,,1.0,3"
                                   << ""
                                   << "多以液化气体存在";
    QTest::newRow("group given") << "A,氧,,2,1.0,3"
                                 << "Ⅰ"
                                 << "";
    // With an empty hint the test requires that 常见做法 is absent from the remark.
    QTest::newRow("fuel gas") << "A,燃料气,,,1.0,3"
                              << ""
                              << "";
}

void ListMediumTest::common_media_hinted_in_the_remark()
{
    QFETCH(QString, row);
    QFETCH(QString, hint);
    const ClassifiedList c =
        Classify("位号,介质,介质状态,介质组别,设计压力 MPa,容积 m3\n" + row.toStdString() + "\n");
    QCOMPARE(c.rows.size(), std::size_t(1));
    const RowVerdict& r = c.rows[0];
    QTEST(Q16(r.category), "category");
    // Holds for every row of the data, the one with a given group included: typing a group yields
    // a category but does not silence this remark.
    QVERIFY2(Q16(r.remark).contains(QStringLiteral("不在介质表中")), qPrintable(Q16(r.remark)));
    // An empty hint needs its own branch, because every string contains the empty string and the
    // check would pass whatever the remark said.
    if (hint.isEmpty())
        QVERIFY2(!Q16(r.remark).contains(QStringLiteral("常见做法")), qPrintable(Q16(r.remark)));
    else
        QVERIFY2(Q16(r.remark).contains(hint), qPrintable(Q16(r.remark)));
}

void ListMediumTest::result_columns_name_the_group_basis()
{
    QCOMPARE(RecognizeHeader(u"介质状态").meaning, ColumnMeaning::MediumState);
    QCOMPARE(RecognizeHeader(u"Medium state").meaning, ColumnMeaning::MediumState);
    QCOMPARE(RecognizeHeader(u"组别依据").meaning, ColumnMeaning::GroupBasis);
    // A list of two sides in column pairs: each side's reason, named.
    const EquipmentList* list = nullptr;
    // Nine columns: the tag, then four for each side. The shell's liquefied ammonia gives Ⅲ and
    // the tube's water below boiling 类外, joined shell first.
    const ClassifiedList c = Classify("位号,壳程介质,壳程介质状态,壳程设计压力 MPa,壳程容积 m3,"
                                      "管程介质,管程介质状态,管程设计压力 MPa,管程容积 m3\n"
                                      "E-1,氨,液化气体,2.0,30,水,液<沸点,0.6,0.8\n",
                                      &list);
    QCOMPARE(c.rows.size(), std::size_t(1));
    QCOMPARE(Q16(c.rows[0].category), QStringLiteral("Ⅲ/类外"));
    QVERIFY2(Q16(c.rows[0].groupBasis).startsWith(QStringLiteral("壳程：液化气体 → 第一组")),
             qPrintable(Q16(c.rows[0].groupBasis)));
    // The written list has the column 组别依据 right after 介质组别.
    const ListTable t = ResultTable(*list, c);
    const ListCells& header = t.rows.front();
    const auto at = [&](std::u16string_view name) {
        return int(std::find(header.begin(), header.end(), name) - header.begin());
    };
    // A missing name yields header.size(). Without this check, a missing 组别依据 could pass the next
    // one: in a header of 10 columns it would give 10, which equals 介质组别 at 9 plus 1.
    QVERIFY(at(u"组别依据") < int(header.size()));
    QCOMPARE(at(u"组别依据"), at(u"介质组别") + 1);
}

void ListMediumTest::own_media_grade_what_the_table_lacks()
{
    const CsvRead read = ReadCsv("位号,介质,介质状态,设计压力 MPa,容积 m3\n"
                                 "A,某溶剂,气体,1.0,3\n" // by an other name
                                 "B,氨,气体,1.0,3\n"     // the table's own name: the table's
                                 "C,某溶剂+氢,气体,1.0,3\n");
    // Built by hand instead of through Classify, since ownMedia has to be filled in before the
    // list is classified.
    EquipmentList list = MakeEquipmentList(read.table, FindHeader(read.table));
    list.ownMedia = {{u"溶剂X", {u"某溶剂"}, OwnToxicity::High, false, u"企业介质表"},
                     {u"氨", {}, OwnToxicity::Extreme, false, {}}};
    const ClassifiedList c = ClassifyList(list, Regulation::TSG21_2016);
    QCOMPARE(Q16(c.rows[0].groupBasis), QStringLiteral("自定义 溶剂X：高度危害 → 第一组"));
    QVERIFY(c.rows[0].chambers[0].chamber.media.at(0).own);
    // The user's Extreme grade for 氨 does not displace the table's entry; the remark only mentions
    // that it exists.
    QCOMPARE(Q16(c.rows[1].groupBasis), QStringLiteral("氨：中度危害，非易爆 → 第二组"));
    QVERIFY(Q16(c.rows[1].remark).contains(QStringLiteral("另有自定义分级")));
    // Solvent and hydrogen both lead to first group; the reason expected is that of the solvent,
    // which is written first.
    QCOMPARE(Q16(c.rows[2].groupBasis),
             QStringLiteral("自定义 溶剂X：高度危害 → 第一组（多种介质取较高组别）"));
}

void ListMediumTest::own_media_found_through_their_index_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the own medium's name; empty: none
    QTest::newRow("a name") << "溶剂X"
                            << "溶剂X";
    QTest::newRow("an alias") << "某溶剂"
                              << "溶剂X";
    // The match ignores the outer spaces and the full-width Ｘ, and the name found is the stored
    // spelling.
    QTest::newRow("full-width and spaced, as compared") << " 溶剂Ｘ "
                                                        << "溶剂X";
    QTest::newRow("a name before another's alias") << "溶剂Y"
                                                   << "溶剂Y";
    QTest::newRow("the first of two of one name") << "重名"
                                                  << "重名";
    QTest::newRow("none") << "溶剂Z"
                          << "";
}

void ListMediumTest::own_media_found_through_their_index()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    // 溶剂Y is an alias of the first entry and the name of the second, so a search taking the first
    // entry that matches either way would wrongly return 溶剂X.
    const OwnMediaSet set = std::vector<OwnMedium>{
        {u"溶剂X", {u"某溶剂", u"溶剂Y"}, OwnToxicity::High, false, u"企业介质表"},
        {u"溶剂Y", {}, OwnToxicity::Mild, false, {}},
        {u"重名", {}, OwnToxicity::Extreme, false, u"第一"},
        {u"重名", {}, OwnToxicity::Mild, false, u"第二"}};
    const OwnMedium* m = set.Find(typed.toStdU16String());
    // No match gives a null QString, which compares equal to the empty expected text.
    QCOMPARE(m ? Q16(m->name) : QString(), found);
    // Both entries are called 重名, so the name cannot tell them apart; the source shows that the
    // earlier one was returned.
    if (found == u"重名")
        QCOMPARE(Q16(m->source), QStringLiteral("第一"));
}

// No application object is created, so tests added here cannot rely on one. The class is declared
// in a .cpp file, hence the moc output included after it.
QTEST_APPLESS_MAIN(ListMediumTest)
#include "test_list_medium.moc"
