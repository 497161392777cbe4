/*
 * Checks the banner markup reading in two independent ways. The first group of rows compares what
 * MeasureMarkup reports with figures worked out by hand. The second feeds markup to both
 * MeasureMarkup and Qt's own HTML reader and requires that ours never comes out lower. The last
 * group checks the yes-or-no answer of IsBannerMarkupSafe on and just past each limit in
 * kBannerMarkupBounds. QtTest calls each function ending in _data first and then runs its partner
 * once for every row.
 */
#include <QtTest>

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "banner/BannerMarkup.h"

namespace {

struct Built
{
    int tables = 0;
    qint64 cells = 0;
};

// What Qt's reader builds of the markup: the deepest nesting of frames and the cells of all tables.
Built WhatQtBuilds(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    Built built;
    // An explicit stack replaces recursion. The root frame starts at depth 0, so a table inside a
    // table's cell gives 0 for the root, 1 for the outer and 2 for the inner.
    std::vector<std::pair<QTextFrame*, int>> todo{{doc.rootFrame(), 0}};
    while (!todo.empty()) {
        // The pair is copied, not referenced, because pop_back() destroys the stacked element on
        // the next line.
        const auto [frame, depth] = todo.back();
        todo.pop_back();
        built.tables = std::max(built.tables, depth);
        // Rows times columns counts grid positions, so a cell that spans several counts once for
        // each position it covers. Widening one factor first makes the product 64-bit.
        if (const auto* table = qobject_cast<QTextTable*>(frame))
            built.cells += qint64(table->rows()) * table->columns();
        for (QTextFrame* child : frame->childFrames())
            todo.emplace_back(child, depth + 1);
    }
    return built;
}

// Uses limits far roomier than the real ones need to be, so that these short inputs are measured
// on their own terms. The real limits are exercised in banner_bounds_data().
MarkupShape Measure(const QString& html)
{
    return MeasureMarkup(html.toStdU16String(), {1000, 1000, 100000, 1000000});
}

} // namespace

class TestBannerMarkup : public QObject
{
    Q_OBJECT
private slots:
    void reading_follows_the_reader_data();
    void reading_follows_the_reader();
    void never_below_what_qt_builds_data();
    void never_below_what_qt_builds();
    void banner_bounds_data();
    void banner_bounds();
};

// Where judged is false, the other figures are only fillers: the test stops before comparing them.
void TestBannerMarkup::reading_follows_the_reader_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("elements");
    QTest::addColumn<bool>("judged");

    QTest::newRow("text only") << "新版本 4.1" << 0 << 0 << 0 << true;
    QTest::newRow("closed nesting") << "<b><i>x</i></b><u>y</u>" << 2 << 0 << 3 << true;
    QTest::newRow("left open") << "<b><i><u>x" << 3 << 0 << 3 << true;
    // Closing b ends i and u too, so s opens at depth 1. The peak stays 3 while the count reaches
    // four.
    QTest::newRow("a close ends the open ones above its element")
        << "<b><i><u></b><s>" << 3 << 0 << 4 << true;
    QTest::newRow("a stray close is ignored") << "</b></table><i>x" << 1 << 0 << 1 << true;
    // All four elements sit at depth 1; if they stayed open, the depth would be 4.
    QTest::newRow("empty elements take no children")
        << "<br><img src=a><hr><meta>x" << 1 << 0 << 4 << true;
    QTest::newRow("self-closed") << "<span/><span/><div />" << 1 << 0 << 3 << true;
    QTest::newRow("names fold to lower case") << "<B><I>x</i></b><b>" << 2 << 0 << 3 << true;
    QTest::newRow("a comment hides tags") << "<!-- <b><b><b> --><i>" << 1 << 0 << 1 << true;
    QTest::newRow("an open comment hides the rest") << "<i><!-- <b><b>" << 1 << 0 << 1 << true;
    QTest::newRow("a declaration") << "<!DOCTYPE html><b>" << 1 << 0 << 1 << true;
    QTest::newRow("quotes hide > and <")
        << "<a title=\"<b>>\" href='x>y'><i>" << 2 << 0 << 2 << true;
    // The first < runs to the first >, swallowing the second <. The last < runs to the end of the
    // text and opens inside the first element, hence depth 2 and two elements.
    QTest::newRow("a < in text opens an element up to the next >")
        << "1<2 and 3<4>5<6" << 2 << 0 << 2 << true;
    QTest::newRow("a < and blanks") << "a < b" << 1 << 0 << 1 << true;
    QTest::newRow("<> is no element") << "<><><>x" << 0 << 0 << 0 << true;
    QTest::newRow("quoted element name") << "<\"table\"><tr><td>" << 3 << 1 << 3 << true;
    // Each new cell ends the previous one and each new row the previous row, so seven elements
    // never go deeper than table, row, cell.
    QTest::newRow("cells and rows climb to their table")
        << "<table><tr><td>a<td>b<tr><td>c<th>d</table>" << 3 << 1 << 7 << true;
    // The table and row made up for the cells count towards depth and tables but not towards
    // elements, which covers only the two written tags.
    QTest::newRow("a cell gets a table and a row made up") << "<td>x<td>y" << 3 << 1 << 2 << true;
    QTest::newRow("a row gets a table made up") << "<tr><td>x" << 3 << 1 << 2 << true;
    QTest::newRow("nested tables") << "<table><tr><td><table><tr><td>x" << 6 << 2 << 6 << true;
    QTest::newRow("paragraphs end each other") << "<p>a<p>b<p>c" << 1 << 0 << 3 << true;
    // The second p closes b along with the first p; otherwise the depth would pass 2.
    QTest::newRow("a paragraph ends the inline run of the last")
        << "<p><b>a<p>b<p>c" << 2 << 0 << 4 << true;
    QTest::newRow("list items end each other") << "<ul><li>a<li>b<li>c</ul>" << 2 << 0 << 4 << true;
    QTest::newRow("an entity in a name") << "<t&#97;ble><tr><td>x" << 0 << 0 << 0 << false;
    QTest::newRow("a name beyond ASCII") << "价格<100元" << 0 << 0 << 0 << false;
    QTest::newRow("style that changes display")
        << "<p style=\"display:inline\">x" << 0 << 0 << 0 << false;
    // The property is found whatever its letter case and even when it stands in a sheet, not in an
    // attribute.
    QTest::newRow("a style sheet that changes display")
        << "<style>b { DISPLAY: block }</style><b>x" << 1 << 0 << 1 << false;
    QTest::newRow("style without display")
        << "<style>b { color: red }</style><b style='color:#fff'>x" << 1 << 0 << 2 << true;
}

void TestBannerMarkup::reading_follows_the_reader()
{
    QFETCH(QString, html);
    QFETCH(int, depth);
    QFETCH(int, tables);
    QFETCH(int, elements);
    QFETCH(bool, judged);

    const MarkupShape shape = Measure(html);
    // An unjudged reading promises nothing about its figures, so they are compared only when it is
    // judged.
    QCOMPARE(shape.judged, judged);
    if (!judged)
        return;
    QCOMPARE(shape.depth, depth);
    QCOMPARE(shape.tables, tables);
    QCOMPARE(shape.elements, elements);
}

// These rows carry no expected figures, since Qt's own result is the yardstick. They favour
// unbalanced and oddly written tables, where two readers are most likely to disagree.
void TestBannerMarkup::never_below_what_qt_builds_data()
{
    QTest::addColumn<QString>("html");

    const auto add = [](const char* name, const QString& html) { QTest::newRow(name) << html; };
    add("nested tables", QStringLiteral("<table><tr><td>").repeated(5));
    add("closed and open tables",
        QStringLiteral("<table><tr><td>a</td></tr></table><table><tr><td><table><tr><td>b"));
    add("cells without rows", QStringLiteral("<td><td><table><td><td><table><td>x"));
    add("rows without tables", QStringLiteral("<tr><tr><td><tr><td><table><tr>x"));
    add("sections and captions",
        QStringLiteral(
            "<table><caption>c</caption><thead><tr><th>h<tbody><tr><td><table><tbody><tr><td>x"));
    // Taking the quoted text for a real close would end the outer table and count the second one
    // at depth 1 instead of inside it.
    add("a close inside quotes",
        QStringLiteral("<table><tr><td><b title='</table>'>x<table><tr><td>y"));
    add("a close with trailing words", QStringLiteral("<table></table x><table><tr><td><table>"));
    add("upper case", QStringLiteral("<TABLE><TR><TD><Table><tR><Td>x</TABLE>"));
    add("paragraphs around tables", QStringLiteral("<p><table><tr><td><p>x<p><table><tr><td>y"));
    add("lists around tables", QStringLiteral("<ul><li><table><tr><td><li><table><tr><td>x"));
    add("definition lists", QStringLiteral("<dl><dt><table><tr><td><dd><table><tr><td>x"));
    add("body and head",
        QStringLiteral("<table><tr><td><body><table><tr><td><head><body><table><tr><td>"));
    add("self-closed tables", QStringLiteral("<table/><table/><tr/><td/><table><tr><td>"));
    add("spans",
        QStringLiteral(
            "<table><tr><td colspan=3 rowspan=4>a<td>b<tr><td colspan=2>c<tr><td>d</table>"));
    // The two tall cells fill the first two columns of all three rows, pushing c and d into the
    // third and fourth. Five written cells thus make a grid of 3 by 4, or 12.
    add("rows pushed right by spans",
        QStringLiteral("<table><tr><td rowspan=3>a<td rowspan=3>b<tr><td>c<td>d<tr><td>e"));
    add("spans beyond the clamp",
        QStringLiteral("<table><tr><td colspan=99999 rowspan=3>a<tr><td>b</table>"));
    add("bad spans",
        QStringLiteral("<table><tr><td colspan=-4>a<td colspan=x rowspan=0>b<td colspan=' 2 '>c"));
    add("comments and declarations",
        QStringLiteral("<table><!-- </table> --><tr><td><! </table> ><table><tr><td>"));
    add("a < inside a tag", QStringLiteral("<table <tr><td><table<tr><td>x"));
}

// The comparison is one-sided: a figure above Qt's passes, one below fails.
void TestBannerMarkup::never_below_what_qt_builds()
{
    QFETCH(QString, html);
    const MarkupShape shape = Measure(html);
    const Built built = WhatQtBuilds(html);
    QVERIFY(shape.judged);
    QVERIFY2(
        shape.tables >= built.tables,
        qPrintable(QStringLiteral("tables %1, Qt built %2").arg(shape.tables).arg(built.tables)));
    QVERIFY2(shape.cells >= built.cells,
             qPrintable(QStringLiteral("cells %1, Qt built %2").arg(shape.cells).arg(built.cells)));
}

void TestBannerMarkup::banner_bounds_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("safe");

    // The rows are built from the real limits, so they follow any change to them.
    const MarkupBounds b = kBannerMarkupBounds;
    const QString table = QStringLiteral("<table><tr><td>");
    QTest::newRow("3,000 nested tables") << table.repeated(3000) << false;
    // Each level opens three nested elements, so this row also needs the depth and element limits
    // to be at least three times the table limit.
    QTest::newRow("tables nested to the bound") << table.repeated(b.tables) << true;
    QTest::newRow("one table deeper") << table.repeated(b.tables + 1) << false;
    QTest::newRow("elements nested to the bound")
        << QStringLiteral("<b>").repeated(b.depth) << true;
    QTest::newRow("one element deeper") << QStringLiteral("<b>").repeated(b.depth + 1) << false;
    // Every b is closed at once, so the depth stays 1 and only the element count grows.
    QTest::newRow("as many elements as allowed")
        << QStringLiteral("<b>x</b>").repeated(b.elements) << true;
    QTest::newRow("one more") << QStringLiteral("<b>x</b>").repeated(b.elements + 1) << false;
    // With a single row, the number of cells equals the colspan, which puts the input exactly on
    // the limit.
    QTest::newRow("one cell spanning as many columns as allowed")
        << QStringLiteral("<table><tr><td colspan=%1>x</table>").arg(b.cells) << true;
    QTest::newRow("one cell spanning more columns than allowed")
        << QStringLiteral("<table><tr><td colspan=%1>x</table>").arg(b.cells + 1) << false;
    // The entity is just the digit 2, so the refusal comes from how the span is written, not from
    // its size.
    QTest::newRow("a span written with entities")
        << "<table><tr><td colspan=\"&#50;\">x</table>" << false;
    QTest::newRow("a name the reading cannot vouch for") << "<t&#97;ble>x" << false;
}

void TestBannerMarkup::banner_bounds()
{
    QFETCH(QString, html);
    QFETCH(bool, safe);
    QCOMPARE(IsBannerMarkupSafe(html.toStdU16String()), safe);
}

// The generated moc code is included below because a class with Q_OBJECT is defined in this source
// file, not in a header.
VESCAT_TEST_MAIN(TestBannerMarkup)
#include "test_banner_markup.moc"
