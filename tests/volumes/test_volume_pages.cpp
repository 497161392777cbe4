#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "chart/Chart.h"
#include "platform/Controls.h"
#include "platform/Shell.h"

namespace {

// The main window with its five pages; inputs are typed into the pages' own fields.
struct Window
{
    CVescatDlg dlg;

    Window() { dlg.show(); }

    CDialog& page(int i) { return *dlg.Page(i); }
    QTabWidget* tabs() { return dlg.Item<QTabWidget>(1039); }
    void select(int i) { tabs()->setCurrentIndex(i); }
    void type(int pageIndex, int id, const QString& text)
    {
        auto* edit = page(pageIndex).Item<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void click(int pageIndex, int id) { QTest::mouseClick(page(pageIndex).Item<QAbstractButton>(id), Qt::LeftButton); }
    QString result(int pageIndex, int id) { return page(pageIndex).GetDlgItemText(id); }
    QString main(int id) { return dlg.GetDlgItemText(id); }
    void clickMain(int id) { QTest::mouseClick(dlg.Item<QPushButton>(id), Qt::LeftButton); }

    // Shell 1000 x 2000 with two elliptical heads: 1570.8 + 150.5 + 150.5 = 1871.8.
    // Channel 600 x 400 with an elliptical head: 113.1 + 35.3 = 148.4.
    // Tubes 25 x 2, 100 of 6000 on both sides: 294.5 out of the shell, 207.8 into the tubes.
    // U-bends 50 + 30 per row, 1-5: 3.0 out of the shell, 2.1 into the tubes.
    void fillEveryPage()
    {
        type(0, 1008, QStringLiteral("1000"));
        type(0, 1010, QStringLiteral("2000"));
        select(1);
        type(1, 1051, QStringLiteral("600"));
        type(1, 1052, QStringLiteral("400"));
        select(2);
        type(2, 1044, QStringLiteral("25"));
        type(2, 1045, QStringLiteral("2"));
        type(2, 1046, QStringLiteral("6000"));
        type(2, 1011, QStringLiteral("100"));
        type(2, 1014, QStringLiteral("6000"));
        type(2, 1048, QStringLiteral("100"));
        select(3);
        type(3, 1004, QStringLiteral("50"));
        type(3, 1005, QStringLiteral("30"));
        type(3, 1006, QStringLiteral("1-5"));
        type(3, 1007, QStringLiteral("1"));
        click(3, 1003);
    }
};

} // namespace

class VolumePagesTest : public QObject
{
    Q_OBJECT
private slots:
    void pages_start_empty_with_elliptical_heads();
    void shell_page_recomputes_on_typing_and_on_head_kind();
    void channel_boxes_recompute_apart();
    void tube_page_fills_an_empty_twin_on_focus();
    void calculate_takes_every_page_into_both_volumes();
    void accumulate_adds_the_page_on_show_data();
    void accumulate_adds_the_page_on_show();
    void selecting_the_u_bend_tab_brings_the_tube_data_without_recomputing();
    void enter_in_a_page_runs_calculate_and_escape_leaves_the_page_in_place();
    void right_release_on_a_volume_page_opens_the_chart_but_not_on_the_notes();
    void notes_text_is_read_only_but_can_be_copied();
    void notes_link_opens_the_site_once_per_click();
};

void VolumePagesTest::pages_start_empty_with_elliptical_heads()
{
    Window w;
    for (int id : {1026, 1027, 1028, 1030, 1029})
        QCOMPARE(w.result(0, id), QString());
    for (int id : {1009, 1016})
        QVERIFY(w.page(0).IsDlgButtonChecked(id));
    for (int id : {1053, 1015})
        QVERIFY(w.page(1).IsDlgButtonChecked(id));
    for (int id : {1047, 1049})
        QCOMPARE(w.result(2, id), QString());
}

void VolumePagesTest::shell_page_recomputes_on_typing_and_on_head_kind()
{
    Window w;
    w.type(0, 1008, QStringLiteral("1000"));
    QCOMPARE(w.result(0, 1030), QStringLiteral("150.5"));
    QCOMPARE(w.result(0, 1029), QStringLiteral("150.5"));  // head 2 falls back on D1
    w.type(0, 1010, QStringLiteral("2000"));
    QCOMPARE(w.result(0, 1026), QStringLiteral("1570.8"));
    w.type(0, 1014, QStringLiteral("800"));
    w.type(0, 1020, QStringLiteral("500"));
    QCOMPARE(w.result(0, 1028), QStringLiteral("319.4"));
    QCOMPARE(w.result(0, 1029), QStringLiteral("79.6"));

    w.click(0, 1013);  // head 1 "无"
    QCOMPARE(w.result(0, 1030), QString());
    QVERIFY(!w.page(0).IsDlgButtonChecked(1009));
    QVERIFY(w.page(0).IsDlgButtonChecked(1016));  // the other head's group is separate
    w.click(0, 1012);
    QCOMPARE(w.result(0, 1030), QStringLiteral("261.8"));
    w.click(0, 1017);
    QCOMPARE(w.result(0, 1029), QStringLiteral("134.0"));
    QVERIFY(w.page(0).IsDlgButtonChecked(1012));
}

void VolumePagesTest::channel_boxes_recompute_apart()
{
    Window w;
    w.select(1);
    w.type(1, 1011, QStringLiteral("2200"));
    w.type(1, 1014, QStringLiteral("1000"));
    QCOMPARE(w.result(1, 1058), QStringLiteral("3801.3"));
    QCOMPARE(w.result(1, 1059), QStringLiteral("1545.9"));
    w.page(1).SetDlgItemText(1058, QStringLiteral("box 2"));
    w.type(1, 1051, QStringLiteral("600"));
    w.type(1, 1052, QStringLiteral("400"));
    w.click(1, 1054);
    QCOMPARE(w.result(1, 1056), QStringLiteral("113.1"));
    QCOMPARE(w.result(1, 1057), QStringLiteral("56.5"));
    QCOMPARE(w.result(1, 1058), QStringLiteral("box 2"));
    QVERIFY(w.page(1).IsDlgButtonChecked(1015));

    w.page(1).SetDlgItemText(1056, QStringLiteral("box 1"));
    w.click(1, 1017);
    QCOMPARE(w.result(1, 1059), QString());
    QCOMPARE(w.result(1, 1058), QStringLiteral("3801.3"));
    QCOMPARE(w.result(1, 1056), QStringLiteral("box 1"));
}

void VolumePagesTest::tube_page_fills_an_empty_twin_on_focus()
{
    Window w;
    w.select(2);
    w.type(2, 1044, QStringLiteral("25"));
    w.type(2, 1045, QStringLiteral("2"));
    w.type(2, 1046, QStringLiteral("6000"));
    w.type(2, 1048, QStringLiteral("100"));
    QCOMPARE(w.result(2, 1049), QString());

    SendFocusIn(w.page(2).GetDlgItem(1014));
    QCOMPARE(w.result(2, 1014), QStringLiteral("6000"));
    QCOMPARE(w.result(2, 1049), QStringLiteral("207.8"));
    SendFocusIn(w.page(2).GetDlgItem(1011));
    QCOMPARE(w.result(2, 1011), QStringLiteral("100"));
    QCOMPARE(w.result(2, 1047), QStringLiteral("294.5"));

    // A filled field keeps its text, blanks included.
    w.type(2, 1014, QStringLiteral("3000"));
    SendFocusIn(w.page(2).GetDlgItem(1046));
    QCOMPARE(w.result(2, 1046), QStringLiteral("6000"));
    w.page(2).SetDlgItemText(1048, QStringLiteral(" "));
    SendFocusIn(w.page(2).GetDlgItem(1048));
    QCOMPARE(w.result(2, 1048), QStringLiteral(" "));
}

void VolumePagesTest::calculate_takes_every_page_into_both_volumes()
{
    Window w;
    w.fillEveryPage();
    QCOMPARE(w.result(3, 1026), QStringLiteral("3.0"));
    QCOMPARE(w.result(3, 1027), QStringLiteral("2.1"));
    w.clickMain(1);
    QCOMPARE(w.main(1005), QStringLiteral("1574.3"));  // 1871.8 - 294.5 - 3.0
    QCOMPARE(w.main(1014), QStringLiteral("358.3"));   // 148.4 + 207.8 + 2.1
}

void VolumePagesTest::accumulate_adds_the_page_on_show_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("shell");
    QTest::addColumn<QString>("tube");

    QTest::newRow("shell page") << 0 << "1971.8" << "10";
    QTest::newRow("channel page") << 1 << "100" << "158.4";
    QTest::newRow("tube page") << 2 << "-194.5" << "217.8";
    QTest::newRow("U-bend page") << 3 << "97.0" << "12.1";
    QTest::newRow("notes page") << 4 << "100" << "10";
}

void VolumePagesTest::accumulate_adds_the_page_on_show()
{
    QFETCH(int, tab);
    QFETCH(QString, shell);
    QFETCH(QString, tube);
    Window w;
    w.fillEveryPage();
    w.dlg.SetDlgItemText(1005, QStringLiteral("100"));
    w.dlg.SetDlgItemText(1014, QStringLiteral("10"));
    w.select(tab);
    w.clickMain(1022);
    QCOMPARE(w.main(1005), shell);
    QCOMPARE(w.main(1014), tube);
}

void VolumePagesTest::selecting_the_u_bend_tab_brings_the_tube_data_without_recomputing()
{
    Window w;
    w.fillEveryPage();
    auto& ubend = static_cast<CTab4&>(w.page(3));
    QCOMPARE(ubend.m_strTubeOuterDiameter, QStringLiteral("25"));
    QCOMPARE(ubend.m_strTubeWallThickness, QStringLiteral("2"));
    w.select(2);
    w.type(2, 1044, QStringLiteral("50"));
    w.page(2).SetDlgItemText(1045, QString());
    w.select(3);
    QCOMPARE(ubend.m_strTubeOuterDiameter, QStringLiteral("50"));
    QCOMPARE(ubend.m_strTubeWallThickness, QString());
    QCOMPARE(w.result(3, 1026), QStringLiteral("3.0"));
    w.click(3, 1003);
    QCOMPARE(w.result(3, 1026), QStringLiteral("12.0"));
    QCOMPARE(w.result(3, 1027), QStringLiteral("12.0"));
}

void VolumePagesTest::enter_in_a_page_runs_calculate_and_escape_leaves_the_page_in_place()
{
    Window w;
    w.type(0, 1008, QStringLiteral("1000"));
    w.type(0, 1010, QStringLiteral("2000"));
    QTest::keyClick(w.page(0).GetDlgItem(1010), Qt::Key_Return);
    QCOMPARE(w.main(1005), QStringLiteral("1871.8"));

    w.select(3);
    QTest::keyClick(w.page(3).GetDlgItem(1004), Qt::Key_Escape);
    QVERIFY(!w.page(3).isHidden());
    QVERIFY(!w.dlg.isVisible());  // Esc went on to the main window, which closes
}

void VolumePagesTest::right_release_on_a_volume_page_opens_the_chart_but_not_on_the_notes()
{
    Window w;
    w.select(4);
    const QPoint empty(5, w.page(4).height() - 5);
    QTest::mouseClick(&w.page(4), Qt::RightButton, {}, empty);
    QVERIFY(!w.dlg.Chart());
    w.select(1);
    QTest::mouseClick(&w.page(1), Qt::RightButton, {}, empty);
    QVERIFY(w.dlg.Chart());
    QVERIFY(w.dlg.Chart()->isVisible());
}

void VolumePagesTest::notes_text_is_read_only_but_can_be_copied()
{
    Window w;
    w.select(4);
    auto* notes = w.page(4).Item<CMultiEdit>(1004);
    QVERIFY(notes->isReadOnly());
    const QStringList lines = notes->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 14);  // 13 rows, each ended by a line break
    QCOMPARE(lines.at(0), QStringLiteral("Vescat 4.1"));
    QCOMPARE(lines.at(1), QString(46, QLatin1Char('_')));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(5), QString::fromUtf16(u"3.标准椭圆封头,Di\u22642000时h=25,Di>2000时h=40"));
    QCOMPARE(lines.at(9), QString::fromUtf16(u"累加按钮: 将当前标签上容积累加到已有容积"));
    QVERIFY(lines.at(12).contains(QStringLiteral("Orvane")));
    QCOMPARE(lines.at(13), QString());

    QTest::keyClicks(notes, QStringLiteral("x"));
    QCOMPARE(notes->toPlainText().split(QLatin1Char('\n')).at(0), QStringLiteral("Vescat 4.1"));
    QApplication::clipboard()->clear();
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(notes, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().contains(QString::fromUtf16(u"计算按钮: 壳体,管箱,换热管的各几何容积累加")));
}

void VolumePagesTest::notes_link_opens_the_site_once_per_click()
{
    QStringList opened;
    SetWebAddressOpener([&opened](const QString& address) { opened << address; });
    Window w;
    w.select(4);
    auto* link = w.page(4).Item<CLinkCtrl>(1066);
    QVERIFY(link->text().startsWith(QString::fromUtf16(u"检查更新")));
    QVERIFY(link->text().contains(MakerSiteAddress()));
    // The address sits to the right of the caption.
    const QPoint onAddress(link->fontMetrics().horizontalAdvance(QString::fromUtf16(u"检查更新  ")) + 20, link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, {}, onAddress);
    QTest::mouseClick(link, Qt::LeftButton, {}, onAddress);
    SetWebAddressOpener({});
    QCOMPARE(opened, QStringList({MakerSiteAddress(), MakerSiteAddress()}));
    QVERIFY(!w.dlg.Chart());
}

VESCAT_TEST_MAIN(VolumePagesTest)
#include "test_volume_pages.moc"
