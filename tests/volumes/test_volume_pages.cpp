/*
 * Drives the main window and its five pages the way a user does, with key presses, mouse clicks,
 * focus events and tab changes, then compares the text shown in result fields, record lines and
 * tool tips with hand-worked volumes. Each test builds its own Window, so no typed value carries
 * over to the next test. Input goes in through type() and click(), the page recomputes in
 * response, and result() or main() reads the outcome back. Data-driven tests take their rows from
 * the slot of the same name ending in _data. Expected volumes are litres worked from millimetre
 * inputs.
 */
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
#include "platform/GridCtrl.h"
#include "platform/WebAddress.h"
#include "volumes/Tab4.h"

#include <functional>

namespace {

// Reads up to the terminating null, so the literal must not hold an embedded one. It lets a u""
// literal carry characters outside Latin-1, such as the arrow in the key sequences.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// The main window with its five pages; inputs are typed into the pages' own fields.
struct Window
{
    // Held by value, so the pages and controls live exactly as long as the Window. Pointers taken
    // from it, such as the result field in the overflow test, stay usable until the test function
    // returns.
    CVescatDlg dlg;

    // Shown at once because the focus, visibility and mouse checks need a window on screen. Tests
    // that depend on real keyboard focus must also wait for exposure and activate it.
    Window() { dlg.show(); }

    // The index is the tab position: 0 shell, 1 channel, 2 tubes, 3 U-bends, 4 notes. control()
    // and the data rows rely on the same numbering, so reordering the tabs means changing them
    // too.
    CDialog& page(int i) { return *dlg.Page(i); }
    // The page built on the template the name belongs to.
    template <ControlName Ids> CDialog& page()
    {
        // The loop has no upper bound and ends only at a match, so Ids must be the enum of one of
        // the pages. Controls of the main form are reached through main() and clickMain() instead.
        // The enum type alone selects the page, which is why type(), click() and result() take no
        // page index.
        for (int i = 0;; ++i) {
            if (dlg.Page(i)->TemplateId() == kTemplateOf<Ids>)
                return *dlg.Page(i);
        }
    }
    QTabWidget* tabs() { return dlg.Item<QTabWidget>(MainForm::VolumeTabs); }
    void select(int i) { tabs()->setCurrentIndex(i); }
    template <ControlName Ids> void type(Ids id, const QString& text)
    {
        auto* edit = page<Ids>().template Item<QLineEdit>(id);
        // Without this the keys would be added to whatever the field holds, for example "25"
        // followed by "50" giving "2550". The keys then arrive one at a time, so the page sees
        // each intermediate text (1, 10, 100, 1000) and the checks look at the state after the
        // last one.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    template <ControlName Ids> void click(Ids id)
    {
        // QAbstractButton covers both kinds of control clicked here, the head-kind radio buttons
        // and the push buttons such as Generate.
        QTest::mouseClick(page<Ids>().template Item<QAbstractButton>(id), Qt::LeftButton);
    }
    template <ControlName Ids> QString result(Ids id) { return page<Ids>().GetDlgItemText(id); }
    QString main(MainForm id) { return dlg.GetDlgItemText(id); }
    // A control of a table row: the rows mix the pages' names, so they hold numbers, and the
    // named lookup still checks each against its page's template (page -1: the main form).
    QWidget* control(int pageIndex, int id)
    {
        // The casts turn the plain number back into the enum of the chosen page, so the number has
        // to come from that same enum. Any index other than -1 to 3 falls through to the notes
        // page.
        switch (pageIndex) {
        case -1:
            return dlg.GetDlgItem(MainForm(id));
        case 0:
            return page(0).GetDlgItem(ShellPage(id));
        case 1:
            return page(1).GetDlgItem(ChannelPage(id));
        case 2:
            return page(2).GetDlgItem(TubePage(id));
        case 3:
            return page(3).GetDlgItem(UBendPage(id));
        default:
            return page(4).GetDlgItem(NotesPage(id));
        }
    }
    void clickMain(MainForm id) { QTest::mouseClick(dlg.Item<QPushButton>(id), Qt::LeftButton); }

    // Shell 1000 x 2000 with two elliptical heads: 1570.8 + 150.5 + 150.5 = 1871.8.
    // Channel 600 x 400 with an elliptical head: 113.1 + 35.3 = 148.4.
    // Tubes 25 x 2, 100 of 6000 on both sides: 294.5 out of the shell, 207.8 into the tubes.
    // U-bends 50 + 30 per row, 1-5: 3.0 out of the shell, 2.1 into the tubes.
    void fillEveryPage()
    {
        // Cylinder 2, the cone and channel box 2 are left empty on purpose. The expected totals,
        // and the table row that needs a second box without a length, count on that.
        type(ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
        type(ShellPage::Cylinder1Length, QStringLiteral("2000"));
        select(1);
        type(ChannelPage::Box1Diameter, QStringLiteral("600"));
        type(ChannelPage::Box1Length, QStringLiteral("400"));
        select(2);
        type(TubePage::OuterDiameter, QStringLiteral("25"));
        type(TubePage::WallThickness, QStringLiteral("2"));
        type(TubePage::DisplacementLength, QStringLiteral("6000"));
        type(TubePage::DisplacementCount, QStringLiteral("100"));
        // The bore side is typed as well, because an empty twin is filled only when it receives
        // focus. Leaving it blank would drop the 207.8 from the tube side.
        type(TubePage::BoreLength, QStringLiteral("6000"));
        type(TubePage::BoreCount, QStringLiteral("100"));
        select(3);
        type(UBendPage::MinRadius, QStringLiteral("50"));
        type(UBendPage::RowPitch, QStringLiteral("30"));
        type(UBendPage::CountRange, QStringLiteral("1-5"));
        type(UBendPage::CountDifference, QStringLiteral("1"));
        // Rows exist only after this click. Radii 50, 80, 110, 140, 170 with counts 1 to 5 sum to
        // 50 + 160 + 330 + 560 + 850 = 1950, times pi is 6126 mm of half-circle bends. At 490.9
        // mm² for a 25 mm tube that is 3.0 L, and at 346.4 mm² for its 21 mm bore 2.1 L. The
        // U-bend page stays on show afterwards, so a test that needs another page must select it.
        click(UBendPage::Generate);
    }
};

// A page's record lines as "label=value" texts.
QStringList Lines(const CDialog& page)
{
    QStringList out;
    // The cast is unchecked, so the argument must really be a CVolumePage. The tests pass only
    // pages 0 to 3. Marks are left out of the text; the overflow test reads them from the
    // RecordLine itself.
    for (const RecordLine& line : static_cast<const CVolumePage&>(page).RecordLines())
        out << line.label + QLatin1Char('=') + line.value;
    return out;
}

} // namespace

// QtTest runs the private slots in the order declared and pairs a slot with its _data slot by
// name, so renaming one of a pair means renaming the other. A failed QCOMPARE or QVERIFY returns
// from the slot at once, so cleanup that must happen has to come before the check.
class VolumePagesTest : public QObject
{
    Q_OBJECT
private slots:
    void pages_start_empty_with_elliptical_heads();
    void shell_page_recomputes_on_typing_and_on_head_kind();
    void channel_boxes_recompute_apart();
    void tube_page_fills_an_empty_twin_on_focus();
    void a_twin_s_proposal_is_replaced_by_typing_data();
    void a_twin_s_proposal_is_replaced_by_typing();
    void tab_goes_from_input_to_input_data();
    void tab_goes_from_input_to_input();
    void calculate_takes_every_page_into_both_volumes();
    void accumulate_adds_the_page_on_show_data();
    void accumulate_adds_the_page_on_show();
    void the_u_bend_subtotals_follow_the_tube_page();
    void enter_in_a_page_runs_calculate_and_escape_leaves_the_page_in_place();
    void right_release_on_a_volume_page_opens_the_chart_but_not_on_the_notes();
    void notes_text_is_read_only_but_can_be_copied();
    void notes_link_opens_the_site_once_per_click();
    void partly_read_page_numbers_are_marked_data();
    void partly_read_page_numbers_are_marked();
    void record_lines_hold_the_filled_fields_and_the_head_kinds();
    void every_typed_field_has_a_hint_and_a_record_line();
    void u_bend_record_lines_hold_rows_and_subtotals_only_when_rows_exist();
    void results_beyond_the_number_range_are_marked_and_not_taken_data();
    void results_beyond_the_number_range_are_marked_and_not_taken();
    void u_bend_radii_beyond_the_number_range_are_not_generated();
};

void VolumePagesTest::pages_start_empty_with_elliptical_heads()
{
    // Nothing is typed here, so the checks show that a missing input gives an empty result and not
    // "0.0", while the elliptical kind is already chosen for both heads and both boxes.
    Window w;
    for (ShellPage id : {ShellPage::Cylinder1Volume, ShellPage::Cylinder2Volume,
                         ShellPage::ConeVolume, ShellPage::Head1Volume, ShellPage::Head2Volume})
        QCOMPARE(w.result(id), QString());
    for (ShellPage id : {ShellPage::Head1Elliptical, ShellPage::Head2Elliptical})
        QVERIFY(w.page(0).IsDlgButtonChecked(id));
    for (ChannelPage id : {ChannelPage::Box1Elliptical, ChannelPage::Box2Elliptical})
        QVERIFY(w.page(1).IsDlgButtonChecked(id));
    for (TubePage id : {TubePage::Displacement, TubePage::BoreCapacity})
        QCOMPARE(w.result(id), QString());
}

void VolumePagesTest::shell_page_recomputes_on_typing_and_on_head_kind()
{
    Window w;
    w.type(ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
    // An elliptical head of 1000 mm holds pi/24 x 1 m³ = 130.9 L, and its straight flange of 25 mm
    // adds 19.6 L, which makes 150.5. Both heads appear before any length is typed, since they
    // depend on the diameter alone.
    QCOMPARE(w.result(ShellPage::Head1Volume), QStringLiteral("150.5"));
    QCOMPARE(w.result(ShellPage::Head2Volume), QStringLiteral("150.5")); // head 2 falls back on D1
    w.type(ShellPage::Cylinder1Length, QStringLiteral("2000"));
    QCOMPARE(w.result(ShellPage::Cylinder1Volume), QStringLiteral("1570.8"));
    w.type(ShellPage::Cylinder2Diameter, QStringLiteral("800"));
    w.type(ShellPage::ConeHeight, QStringLiteral("500"));
    // The cone joins the two diameters: pi/12 x 0.5 x (1 + 0.8 + 0.64) m³ = 319.4 L. Once cylinder
    // 2 has a diameter, head 2 stops using the 1000 and follows the 800, so it drops from 150.5 to
    // 67.0 + 12.6 = 79.6.
    QCOMPARE(w.result(ShellPage::ConeVolume), QStringLiteral("319.4"));
    QCOMPARE(w.result(ShellPage::Head2Volume), QStringLiteral("79.6"));

    w.click(ShellPage::Head1None); // head 1 "无"
    QCOMPARE(w.result(ShellPage::Head1Volume), QString());
    QVERIFY(!w.page(0).IsDlgButtonChecked(ShellPage::Head1Elliptical));
    QVERIFY(w.page(0).IsDlgButtonChecked(
        ShellPage::Head2Elliptical)); // the other head's group is separate
    w.click(ShellPage::Head1Hemispherical);
    // A hemisphere has no flange part: pi/12 x 1 m³ = 261.8 L for 1000 mm, and 134.0 L for the 800
    // mm of head 2 below.
    QCOMPARE(w.result(ShellPage::Head1Volume), QStringLiteral("261.8"));
    w.click(ShellPage::Head2Hemispherical);
    QCOMPARE(w.result(ShellPage::Head2Volume), QStringLiteral("134.0"));
    QVERIFY(w.page(0).IsDlgButtonChecked(ShellPage::Head1Hemispherical));
}

void VolumePagesTest::channel_boxes_recompute_apart()
{
    Window w;
    w.select(1);
    w.type(ChannelPage::Box2Diameter, QStringLiteral("2200"));
    w.type(ChannelPage::Box2Length, QStringLiteral("1000"));
    QCOMPARE(w.result(ChannelPage::Box2CylinderVolume), QStringLiteral("3801.3"));
    // A diameter above 2000 mm takes the 40 mm flange instead of 25. For 2200 that is 1393.8 L of
    // ellipsoid plus 152.1 L of flange, 1545.9 in all.
    QCOMPARE(w.result(ChannelPage::Box2HeadVolume), QStringLiteral("1545.9"));
    // This text is a marker placed over a computed result. A recompute of box 2 would overwrite
    // it, so finding it intact after box 1 has been typed and switched shows that box 1 recomputes
    // on its own. The second half does the same with the boxes swapped, and there the marker in
    // box 2 gives way to 3801.3 again.
    w.page(1).SetDlgItemText(ChannelPage::Box2CylinderVolume, QStringLiteral("box 2"));
    w.type(ChannelPage::Box1Diameter, QStringLiteral("600"));
    w.type(ChannelPage::Box1Length, QStringLiteral("400"));
    w.click(ChannelPage::Box1Hemispherical);
    QCOMPARE(w.result(ChannelPage::Box1CylinderVolume), QStringLiteral("113.1"));
    QCOMPARE(w.result(ChannelPage::Box1HeadVolume), QStringLiteral("56.5"));
    QCOMPARE(w.result(ChannelPage::Box2CylinderVolume), QStringLiteral("box 2"));
    QVERIFY(w.page(1).IsDlgButtonChecked(ChannelPage::Box2Elliptical));

    w.page(1).SetDlgItemText(ChannelPage::Box1CylinderVolume, QStringLiteral("box 1"));
    w.click(ChannelPage::Box2HeadNone);
    QCOMPARE(w.result(ChannelPage::Box2HeadVolume), QString());
    QCOMPARE(w.result(ChannelPage::Box2CylinderVolume), QStringLiteral("3801.3"));
    QCOMPARE(w.result(ChannelPage::Box1CylinderVolume), QStringLiteral("box 1"));
}

void VolumePagesTest::tube_page_fills_an_empty_twin_on_focus()
{
    Window w;
    w.select(2);
    w.type(TubePage::OuterDiameter, QStringLiteral("25"));
    w.type(TubePage::WallThickness, QStringLiteral("2"));
    w.type(TubePage::DisplacementLength, QStringLiteral("6000"));
    w.type(TubePage::BoreCount, QStringLiteral("100"));
    // The bore side has a count but no length yet, so its capacity stays empty. The displacement
    // side has the opposite gap, a length without a count.
    QCOMPARE(w.result(TubePage::BoreCapacity), QString());

    // Focus on an empty field copies the text of its twin on the other side, and the copy counts
    // as input: 100 tubes of 6000 mm with a 21 mm bore give 207.8 L at once. The next focus works
    // in the other direction, from the bore count to the displacement count.
    SendFocusIn(w.page(2).GetDlgItem(TubePage::BoreLength));
    QCOMPARE(w.result(TubePage::BoreLength), QStringLiteral("6000"));
    QCOMPARE(w.result(TubePage::BoreCapacity), QStringLiteral("207.8"));
    SendFocusIn(w.page(2).GetDlgItem(TubePage::DisplacementCount));
    QCOMPARE(w.result(TubePage::DisplacementCount), QStringLiteral("100"));
    QCOMPARE(w.result(TubePage::Displacement), QStringLiteral("294.5"));

    // A filled field keeps its text, blanks included.
    w.type(TubePage::BoreLength, QStringLiteral("3000"));
    SendFocusIn(w.page(2).GetDlgItem(TubePage::DisplacementLength));
    QCOMPARE(w.result(TubePage::DisplacementLength), QStringLiteral("6000"));
    // A single blank must be enough to count as filled. If the page trimmed the text before
    // testing for emptiness, the count of 100 from the twin would replace it.
    w.page(2).SetDlgItemText(TubePage::BoreCount, QStringLiteral(" "));
    SendFocusIn(w.page(2).GetDlgItem(TubePage::BoreCount));
    QCOMPARE(w.result(TubePage::BoreCount), QStringLiteral(" "));
}

void VolumePagesTest::a_twin_s_proposal_is_replaced_by_typing_data()
{
    // clang-format off
    // Keys from the outer diameter: "\t" is Tab, "→" the End key.
    QTest::addColumn<QString>("keys");
    // The keys enter no bore count in the second and fourth rows, so the field is not focused
    // there and its expected text is empty: a proposal is made on entry, not in advance.
    QTest::addColumn<QString>("boreLength");
    QTest::addColumn<QString>("boreCount");

    // The sixth group of keys lands on the bore count, which proposes 300. The result has to be
    // 6000 and not 3006000, so the proposal must be selected as a whole when Tab enters the field.
    QTest::newRow("Tab past both proposals, then type over the count") << "25\t2\t6000\t300\t\t6000" << "6000" << "6000";
    QTest::newRow("type over the length")                              << "25\t2\t6000\t300\t3000" << "3000" << "";
    QTest::newRow("Tab keeps both proposals")                          << "25\t2\t6000\t300\t\t\t" << "6000" << "300";
    // End drops the selection and puts the caret after the last digit, so the 0 is appended to
    // 6000 and gives 60000.
    QTest::newRow("End moves into the proposal to extend it")          << S(u"25\t2\t6000\t300\t→0") << "60000" << "";
    // clang-format on
}

void VolumePagesTest::a_twin_s_proposal_is_replaced_by_typing()
{
    QFETCH(QString, keys);
    Window w;
    w.select(2);
    // Tab moves the focus only in an active window. Activation may arrive late, so the test waits
    // for the exposure here and retries the focus comparison below before it sends any key.
    QVERIFY(QTest::qWaitForWindowExposed(&w.dlg));
    w.dlg.activateWindow();
    QWidget* od = w.page(2).GetDlgItem(TubePage::OuterDiameter);
    od->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), od);
    for (QChar c : keys) {
        // Looked up again for each key, because a Tab changes which widget must receive the next
        // one. Sending everything to the first field would bypass the focus handling under test.
        QWidget* at = QApplication::focusWidget();
        if (c == QLatin1Char('\t'))
            QTest::keyClick(at, Qt::Key_Tab);
        else if (c == QChar(u'→'))
            QTest::keyClick(at, Qt::Key_End);
        else
            QTest::keyClicks(at, QString(c));
    }
    QTEST(w.result(TubePage::BoreLength), "boreLength");
    QTEST(w.result(TubePage::BoreCount), "boreCount");
    QCOMPARE(w.result(TubePage::DisplacementLength), QStringLiteral("6000"));

    // Entered by a click, the proposal is replaced all the same.
    od->setFocus();
    // Emptied while the focus is on the outer diameter, so that the click below is a fresh entry
    // into an empty field. A click normally places the caret and drops a selection; typing 5000
    // must still replace the proposed 6000 and not be inserted into it.
    w.page(2).SetDlgItemText(TubePage::BoreLength, QString());
    QTest::mouseClick(w.page(2).GetDlgItem(TubePage::BoreLength), Qt::LeftButton);
    QCOMPARE(w.result(TubePage::BoreLength), QStringLiteral("6000"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5000"));
    QCOMPARE(w.result(TubePage::BoreLength), QStringLiteral("5000"));
}

void VolumePagesTest::tab_goes_from_input_to_input_data()
{
    // clang-format off
    QTest::addColumn<int>("page"); // -1: the main form
    // The ids in the order they must receive focus, starting with the one focused by the test.
    // Read-only results between them are left out of the list, so a stop on one of them makes the
    // comparison fail.
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("form: past p·V and the category") << -1 << QList<int>{int(MainForm::ShellPressure), int(MainForm::ShellVolume),
                      int(MainForm::TubePressure), int(MainForm::TubeVolume),
                      int(MainForm::MediumToggle)};
    QTest::newRow("tube page: past both volumes") << 2 << QList<int>{int(TubePage::OuterDiameter),      int(TubePage::WallThickness),
                           int(TubePage::DisplacementLength), int(TubePage::DisplacementCount),
                           int(TubePage::BoreLength),         int(TubePage::BoreCount)};
    QTest::newRow("U-bend page: past both subtotals") << 3 << QList<int>{int(UBendPage::CountRange), int(UBendPage::CountDifference),
                      int(UBendPage::Generate)};
    // clang-format on
}

void VolumePagesTest::tab_goes_from_input_to_input()
{
    QFETCH(int, page);
    QFETCH(QList<int>, order);
    Window w;
    if (page >= 0)
        w.select(page);
    QVERIFY(QTest::qWaitForWindowExposed(&w.dlg));
    w.dlg.activateWindow();
    w.control(page, order.front())->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w.control(page, order.front()));
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Compared through the object name, which holds the control's id as a decimal number. It
        // identifies whatever widget has the focus, even one from another page, and names it in
        // the failure message.
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::number(order[i]));
    }
}

void VolumePagesTest::calculate_takes_every_page_into_both_volumes()
{
    Window w;
    w.fillEveryPage();
    QCOMPARE(w.result(UBendPage::VolumeSubtotal), QStringLiteral("3.0"));
    QCOMPARE(w.result(UBendPage::CapacitySubtotal), QStringLiteral("2.1"));
    // The U-bend page is on show at this moment, yet the totals include the other pages too. Tube
    // and bend displacement is subtracted from the shell, while their inner capacity is added to
    // the tube side.
    w.clickMain(MainForm::Calculate);
    QCOMPARE(w.main(MainForm::ShellVolume), QStringLiteral("1574.3")); // 1871.8 - 294.5 - 3.0
    QCOMPARE(w.main(MainForm::TubeVolume), QStringLiteral("358.3"));   // 148.4 + 207.8 + 2.1
}

void VolumePagesTest::accumulate_adds_the_page_on_show_data()
{
    // clang-format off
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("shell");
    // Expected texts, not numbers. The starting values are "100" and "10", and a side the page has
    // nothing for keeps that text without a decimal, while a changed side is written with one.
    QTest::addColumn<QString>("tube");

    QTest::newRow("shell page")   << 0 << "1971.8" << "10";
    QTest::newRow("channel page") << 1 << "100" << "158.4";
    // The displacement exceeds the starting volume, 100 - 294.5 = -194.5, and the negative sum is
    // shown as it is. The tube side gains 10 + 207.8 = 217.8.
    QTest::newRow("tube page")    << 2 << "-194.5" << "217.8";
    QTest::newRow("U-bend page")  << 3 << "97.0" << "12.1";
    QTest::newRow("notes page")   << 4 << "100" << "10";
    // clang-format on
}

void VolumePagesTest::accumulate_adds_the_page_on_show()
{
    QFETCH(int, tab);
    QFETCH(QString, shell);
    QFETCH(QString, tube);
    Window w;
    w.fillEveryPage();
    // Set after filling and before the tab is chosen, so the sums start from known values. All
    // pages hold data, which makes any contribution from a page not on show visible in the result.
    w.dlg.SetDlgItemText(MainForm::ShellVolume, QStringLiteral("100"));
    w.dlg.SetDlgItemText(MainForm::TubeVolume, QStringLiteral("10"));
    w.select(tab);
    w.clickMain(MainForm::Accumulate);
    QCOMPARE(w.main(MainForm::ShellVolume), shell);
    QCOMPARE(w.main(MainForm::TubeVolume), tube);
}

void VolumePagesTest::the_u_bend_subtotals_follow_the_tube_page()
{
    Window w;
    w.fillEveryPage();
    auto& ubend = static_cast<CTab4&>(w.page(3));
    // The U-bend page keeps the tube size as the text taken from the tube page, not as a number.
    // An emptied wall thickness therefore stays an empty string in the member, although the source
    // line shows it as 0 mm.
    QCOMPARE(ubend.m_strTubeOuterDiameter, QStringLiteral("25"));
    QCOMPARE(ubend.m_strTubeWallThickness, QStringLiteral("2"));
    QCOMPARE(w.result(UBendPage::TubeSource), Q(u"按换热管页 外径 25 mm、壁厚 2 mm"));
    w.select(2);
    w.type(TubePage::OuterDiameter, QStringLiteral("50"));
    w.page(2).SetDlgItemText(TubePage::WallThickness, QString());
    // Calculate on the tube page already takes the bends of the new tube.
    QCOMPARE(w.result(UBendPage::VolumeSubtotal), QStringLiteral("12.0"));
    QCOMPARE(w.result(UBendPage::TubeSource), Q(u"按换热管页 外径 50 mm、壁厚 0 mm"));
    QVERIFY(w.tabs()->tabToolTip(3).contains(QStringLiteral("50 mm")));
    w.clickMain(MainForm::Calculate);
    QCOMPARE(w.main(MainForm::ShellVolume), QStringLiteral("681.7")); // 1871.8 - 1178.1 - 12.0
    w.select(3);
    QCOMPARE(ubend.m_strTubeOuterDiameter, QStringLiteral("50"));
    QCOMPARE(ubend.m_strTubeWallThickness, QString());
    QCOMPARE(w.result(UBendPage::VolumeSubtotal), QStringLiteral("12.0"));
    w.click(UBendPage::Generate);
    // Generating again must give the same figure as the automatic update. With no wall thickness
    // the bore equals the outer diameter, so capacity and displacement are both 12.0.
    QCOMPARE(w.result(UBendPage::VolumeSubtotal), QStringLiteral("12.0"));
    QCOMPARE(w.result(UBendPage::CapacitySubtotal), QStringLiteral("12.0"));
}

void VolumePagesTest::enter_in_a_page_runs_calculate_and_escape_leaves_the_page_in_place()
{
    Window w;
    w.type(ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
    w.type(ShellPage::Cylinder1Length, QStringLiteral("2000"));
    // Sent to a field inside the page, so the key has to travel on to the main window's Calculate.
    // The other pages are empty and add nothing, leaving 1570.8 + 150.5 + 150.5.
    QTest::keyClick(w.page(0).GetDlgItem(ShellPage::Cylinder1Length), Qt::Key_Return);
    QCOMPARE(w.main(MainForm::ShellVolume), QStringLiteral("1871.8"));

    w.select(3);
    QTest::keyClick(w.page(3).GetDlgItem(UBendPage::MinRadius), Qt::Key_Escape);
    // isHidden() reports only whether the page itself was hidden explicitly. isVisible() would be
    // false here in any case, because the window that contains the page has closed.
    QVERIFY(!w.page(3).isHidden());
    QVERIFY(!w.dlg.isVisible()); // Esc went on to the main window, which closes
}

void VolumePagesTest::right_release_on_a_volume_page_opens_the_chart_but_not_on_the_notes()
{
    Window w;
    w.select(4);
    // A point near the lower left corner, meant to hit the page itself and not one of its
    // controls. The same point is used on the channel page.
    const QPoint empty(5, w.page(4).height() - 5);
    QTest::mouseClick(&w.page(4), Qt::RightButton, {}, empty);
    // The notes page has to come first: Chart() is null only until a chart has been opened, so
    // after the channel page this check could no longer succeed.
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
    auto* notes = w.page(4).Item<CMultiEdit>(NotesPage::Notes);
    QVERIFY(notes->isReadOnly());
    const QStringList lines = notes->toPlainText().split(QLatin1Char('\n'));
    // The break after the last row makes split() return one more, empty element, which is checked
    // as lines.at(13).
    QCOMPARE(lines.size(), 14); // 13 rows, each ended by a line break
    QCOMPARE(lines.at(0), QStringLiteral("Vescat 4.1"));
    QCOMPARE(lines.at(1), QString(46, QLatin1Char('_')));
    QCOMPARE(lines.at(2), QString());
    // Both editions the program applies.
    QCOMPARE(lines.at(3),
             QString::fromUtf16(u"1.本软件根据 TSG 21-2016、TSG R0004-2009 划类图表编写"));
    QCOMPARE(lines.at(5), QString::fromUtf16(u"3.标准椭圆封头,Di\u22642000时h=25,Di>2000时h=40"));
    QCOMPARE(lines.at(9), QString::fromUtf16(u"累加按钮: 将当前标签上容积累加到已有容积"));
    QVERIFY(lines.at(12).contains(QStringLiteral("Orvane")));
    QCOMPARE(lines.at(13), QString());

    QTest::keyClicks(notes, QStringLiteral("x"));
    QCOMPARE(notes->toPlainText().split(QLatin1Char('\n')).at(0), QStringLiteral("Vescat 4.1"));
    // Emptied first so that text left from earlier use cannot satisfy the check. The copy goes
    // through Ctrl+A and Ctrl+C because a read-only text must still allow both.
    QApplication::clipboard()->clear();
    QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(notes, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text().contains(
        QString::fromUtf16(u"计算按钮: 壳体,管箱,换热管的各几何容积累加")));
}

void VolumePagesTest::notes_link_opens_the_site_once_per_click()
{
    QStringList opened;
    // The opener is shared by the whole program, not owned by the window. The replacement records
    // the addresses so that no browser starts, and it refers to a local list, so it must not stay
    // installed after the test.
    SetWebAddressOpener([&opened](const QString& address) { opened << address; });
    Window w;
    w.select(4);
    auto* link = w.page(4).Item<CLinkCtrl>(NotesPage::SiteLink);
    QVERIFY(link->text().startsWith(QString::fromUtf16(u"检查更新")));
    QVERIFY(link->text().contains(MakerSiteAddress()));
    // The address sits to the right of the caption.
    const QPoint onAddress(link->fontMetrics().horizontalAdvance(QString::fromUtf16(u"检查更新  "))
                               + 20,
                           link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, {}, onAddress);
    QTest::mouseClick(link, Qt::LeftButton, {}, onAddress);
    // Reset before the comparison, since a failing QCOMPARE leaves the function at once and would
    // keep an opener that refers to a destroyed list.
    SetWebAddressOpener({});
    QCOMPARE(opened, QStringList({MakerSiteAddress(), MakerSiteAddress()}));
    QVERIFY(!w.dlg.Chart());
}

void VolumePagesTest::partly_read_page_numbers_are_marked_data()
{
    // clang-format off
    QTest::addColumn<int>("page");
    // Page, field and result field hold the enum values as plain numbers for control(), because
    // one table mixes several enums. The field and the result field must belong to the page given
    // in the same row.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark"); // empty: not marked
    QTest::addColumn<int>("resultField");
    QTest::addColumn<QString>("result");

    // Reading stops at the comma, so the diameter counts as 1000 and the cylinder still gives
    // 1570.8. The number is used, and the mark tells the user that the rest was not.
    QTest::newRow("comma in a diameter")                  << 0 << int(ShellPage::Cylinder1Diameter) << "1000,5" << Q(u"只读取了 1000；小数点请用半角 .") << int(ShellPage::Cylinder1Volume) << "1570.8";
    QTest::newRow("unit after a count")                   << 2 << int(TubePage::DisplacementCount) << Q(u"100根") << Q(u"只读取了 100；其后的“根”未读取") << int(TubePage::Displacement) << "294.5";
    // Box 2 has no length, so its cylinder volume stays empty even though the diameter counts as
    // infinite. The mark on the input must appear all the same.
    QTest::newRow("diameter beyond the range, no length") << 1 << int(ChannelPage::Box2Diameter) << "1e999" << Q(u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计") << int(ChannelPage::Box2CylinderVolume) << "";
    // The count difference is a whole number, so 2.5 is read as 2 and the mark names ".5". The
    // field itself keeps the typed text, which is why it serves as its own result field.
    QTest::newRow("count difference read as an integer")  << 3 << int(UBendPage::CountDifference) << "2.5" << Q(u"只读取了 2；其后的“.5”未读取") << int(UBendPage::CountDifference) << "2.5";
    QTest::newRow("a whole number")                       << 0 << int(ShellPage::ConeHeight) << "500" << "" << int(ShellPage::ConeHeight) << "500";
    // clang-format on
}

void VolumePagesTest::partly_read_page_numbers_are_marked()
{
    QFETCH(int, page);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(int, resultField);
    Window w;
    w.fillEveryPage();
    w.select(page);
    auto* edit = qobject_cast<CEdit*>(w.control(page, field));
    QVERIFY(edit);
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->toolTip(), mark);
    QCOMPARE(edit->styleSheet().contains(QStringLiteral("red")), !mark.isEmpty());
    // The mark goes in front of the field's hint and does not replace it, so the hint is still the
    // end of what the user sees.
    QVERIFY(edit->ShownToolTip().endsWith(edit->Hint()));
    QTEST(qobject_cast<QLineEdit*>(w.control(page, resultField))->text(), "result");
    edit->clear();
    QVERIFY(!edit->IsMarked());
}

void VolumePagesTest::record_lines_hold_the_filled_fields_and_the_head_kinds()
{
    Window w;
    // The preselected elliptical heads must not appear in the record of an untouched page. The
    // notes page has no record lines and is left out.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Lines(w.page(i)), QStringList());

    w.select(1);
    // The blanks around the number are typed on purpose: the record shows the value trimmed, as
    // 2200.
    w.type(ChannelPage::Box2Diameter, QStringLiteral(" 2200 "));
    w.type(ChannelPage::Box2Length, QStringLiteral("1000"));
    w.click(ChannelPage::Box2HeadNone);
    // An unused first box leaves no head kind behind.
    QCOMPARE(Lines(w.page(1)), (QStringList{QString::fromUtf16(u"管箱2 内径 (mm)=2200"),
                                            QString::fromUtf16(u"管箱2 长度 (mm)=1000"),
                                            QString::fromUtf16(u"管箱2 筒体容积 (L)=3801.3"),
                                            QString::fromUtf16(u"管箱2 封头形式=无")}));

    w.select(0);
    // Without a first cylinder, head 1 falls back on the diameter of the second: a hemisphere of
    // 800 mm gives 134.0. Both heads are in use then, so both kinds are listed.
    w.type(ShellPage::Cylinder2Diameter, QStringLiteral("800"));
    w.click(ShellPage::Head1Hemispherical);
    QCOMPARE(Lines(w.page(0)), (QStringList{QString::fromUtf16(u"筒体2 内径 (mm)=800"),
                                            QString::fromUtf16(u"封头1 形式=球形"),
                                            QString::fromUtf16(u"封头1 容积 (L)=134.0"),
                                            QString::fromUtf16(u"封头2 形式=椭圆"),
                                            QString::fromUtf16(u"封头2 容积 (L)=79.6")}));
    // A page of blanks only has no values.
    w.select(2);
    w.page(2).SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("  "));
    QCOMPARE(Lines(w.page(2)), QStringList());
}

// A field the page declares without its hint or its record label would be typed and then be
// missing from the record.
void VolumePagesTest::every_typed_field_has_a_hint_and_a_record_line()
{
    Window w;
    for (int i = 0; i < 4; ++i) {
        w.select(i);
        auto& page = static_cast<CVolumePage&>(w.page(i));
        // The list comes from the page's own declaration of its inputs, so a field added there is
        // covered without a change to this test.
        const QList<int> typed = page.Inputs().fields.keys();
        QVERIFY(!typed.isEmpty());
        for (int id : typed) {
            auto* edit = qobject_cast<CEdit*>(w.control(i, id));
            QVERIFY(edit);
            QVERIFY2(!edit->Hint().isEmpty(), qPrintable(QString::number(id)));
            edit->setText(QStringLiteral("7"));
            int shown = 0;
            for (const RecordLine& line : page.RecordLines())
                shown += line.value == QStringLiteral("7");
            QVERIFY2(shown == 1, qPrintable(edit->Hint()));
            edit->clear();
        }
    }
}

void VolumePagesTest::u_bend_record_lines_hold_rows_and_subtotals_only_when_rows_exist()
{
    Window w;
    w.select(3);
    w.type(UBendPage::MinRadius, QStringLiteral("50"));
    w.type(UBendPage::CountRange, QStringLiteral("1-5"));
    QCOMPARE(Lines(w.page(3)), (QStringList{QString::fromUtf16(u"最小半径 (mm)=50"),
                                            QString::fromUtf16(u"数量范围=1-5")}));

    // A row typed by hand without a tube size: the subtotals are there, empty.
    auto* ubend = static_cast<CTab4*>(&w.page(3));
    // Column 0 holds the radius and the row index matches the number shown in the record, hence
    // row 2. With neither a count nor a tube size, the missing parts appear as dashes instead of
    // being dropped.
    ubend->Grid()->SetItemText(2, 0, QStringLiteral("80"));
    // The first two lines are the typed radius and count range. They are skipped below, and they
    // are the two that remain after Clear, which removes the rows but not the inputs.
    const QStringList lines = Lines(w.page(3));
    QCOMPARE(lines.mid(2), (QStringList{QString::fromUtf16(u"弯管外径 (mm)=—"),
                                        QString::fromUtf16(u"弯管壁厚 (mm)=—"),
                                        QString::fromUtf16(u"第 2 排 半径 (mm) / 数量=80 / —"),
                                        QString::fromUtf16(u"体积小计 (L，从壳体容积扣除)=—"),
                                        QString::fromUtf16(u"容积小计 (L，累加到管程容积)=—")}));

    w.click(UBendPage::Clear);
    QCOMPARE(Lines(w.page(3)).size(), 2);
}

namespace {

// An input too large for its formula, on each volume page, and the result it overflows.
struct OverflowCase
{
    // The page the result belongs to. The test shows it before fill runs, and fill must leave it
    // on show, because Accumulate takes the page that is showing.
    int tab;
    std::function<void(Window&)> fill;
    std::function<CEdit*(Window&)> result;
    // Replaces only what is needed to bring the result back into range. The other inputs from fill
    // stay, so in the tube case one tube with a wall of 1 mm is left.
    std::function<void(Window&)> mend;
};

const OverflowCase& Overflow(int i)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The index is not checked: it must be 0 to 3, and the rows of the _data slot have to
    // match this order.
    static const OverflowCase cases[] = {
        {0,
         [](Window& w) {
             // Each input fits a double, whose limit is about 1.8e308. Squaring the diameter gives
             // 1e400, which does not, so the result becomes infinite although no input is.
             w.type(ShellPage::Cylinder1Diameter, QStringLiteral("1e200"));
             w.type(ShellPage::Cylinder1Length, QStringLiteral("1e308"));
         },
         [](Window& w) { return w.page<ShellPage>().Item<CEdit>(ShellPage::Cylinder1Volume); },
         [](Window& w) {
             w.type(ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
             w.type(ShellPage::Cylinder1Length, QStringLiteral("2000"));
         }},
        {1,
         [](Window& w) {
             w.type(ChannelPage::Box1Diameter, QStringLiteral("1e200"));
             w.type(ChannelPage::Box1Length, QStringLiteral("1e308"));
         },
         [](Window& w) {
             return w.page<ChannelPage>().Item<CEdit>(ChannelPage::Box1CylinderVolume);
         },
         [](Window& w) {
             w.type(ChannelPage::Box1Diameter, QStringLiteral("600"));
             w.type(ChannelPage::Box1Length, QStringLiteral("400"));
         }},
        {2,
         [](Window& w) {
             w.type(TubePage::OuterDiameter, QStringLiteral("1e200"));
             w.type(TubePage::WallThickness, QStringLiteral("1"));
             w.type(TubePage::DisplacementLength, QStringLiteral("1e308"));
             w.type(TubePage::DisplacementCount, QStringLiteral("1"));
         },
         [](Window& w) { return w.page<TubePage>().Item<CEdit>(TubePage::Displacement); },
         [](Window& w) {
             w.type(TubePage::OuterDiameter, QStringLiteral("25"));
             w.type(TubePage::DisplacementLength, QStringLiteral("6000"));
         }},
        // The bends of a tube far too wide.
        {3,
         [](Window& w) {
             // The diameter is typed on the tube page and only the bends use it here: no tube
             // length or count is given, so the overflow arises on the U-bend page. Mending works
             // the same way, on the tube page and then back, without another Generate.
             w.select(2);
             w.type(TubePage::OuterDiameter, QStringLiteral("1e200"));
             w.type(TubePage::WallThickness, QStringLiteral("1"));
             w.select(3);
             w.type(UBendPage::MinRadius, QStringLiteral("50"));
             w.type(UBendPage::RowPitch, QStringLiteral("30"));
             w.type(UBendPage::CountRange, QStringLiteral("1-5"));
             w.type(UBendPage::CountDifference, QStringLiteral("1"));
             w.click(UBendPage::Generate);
         },
         [](Window& w) { return w.page<UBendPage>().Item<CEdit>(UBendPage::VolumeSubtotal); },
         [](Window& w) {
             w.select(2);
             w.type(TubePage::OuterDiameter, QStringLiteral("25"));
             w.select(3);
         }},
    };
    return cases[i];
}

} // namespace

void VolumePagesTest::results_beyond_the_number_range_are_marked_and_not_taken_data()
{
    QTest::addColumn<int>("overflow");
    QTest::newRow("shell course") << 0;
    QTest::newRow("channel box") << 1;
    QTest::newRow("tube displacement") << 2;
    QTest::newRow("U-bend subtotal") << 3;
}

void VolumePagesTest::results_beyond_the_number_range_are_marked_and_not_taken()
{
    QFETCH(int, overflow);
    const OverflowCase& c = Overflow(overflow);
    Window w;
    w.select(c.tab);
    c.fill(w);
    CEdit* result = c.result(w);
    QCOMPARE(result->text(), QStringLiteral("inf"));
    QVERIFY(result->IsMarked());
    QVERIFY2(result->ShownToolTip().contains(Q(u"超出数值范围")), qPrintable(result->toolTip()));
    // The record carries the mark's reason beside the value.
    bool flagged = false;
    // Value and reason must stand in the same line, so a marked line with another value does not
    // count.
    for (const RecordLine& line : static_cast<const CVolumePage&>(w.page(c.tab)).RecordLines())
        flagged |= line.value == QStringLiteral("inf") && line.mark.contains(Q(u"超出数值范围"));
    QVERIFY(flagged);

    // Neither command takes the page, and neither empties a volume.
    w.dlg.SetDlgItemText(MainForm::ShellVolume, QStringLiteral("100"));
    w.dlg.SetDlgItemText(MainForm::TubeVolume, QStringLiteral("10"));
    // Both commands start from the same 100 and 10, because the first must leave them unchanged.
    // The command note has to state the reason, since the volumes themselves show no sign that a
    // page was left out.
    for (MainForm command : {MainForm::Calculate, MainForm::Accumulate}) {
        w.clickMain(command);
        QCOMPARE(w.main(MainForm::ShellVolume), QStringLiteral("100"));
        QCOMPARE(w.main(MainForm::TubeVolume), QStringLiteral("10"));
        QVERIFY2(w.dlg.LastCommandNote().contains(Q(u"超出数值范围")),
                 qPrintable(w.dlg.LastCommandNote()));
    }
    // Mended, the mark goes and the page counts again.
    c.mend(w);
    QVERIFY(!result->IsMarked());
    w.clickMain(MainForm::Calculate);
    // Only a change in either volume is asked for, since the mended cases feed different sides and
    // end in different figures.
    QVERIFY(w.main(MainForm::ShellVolume) != QStringLiteral("100")
            || w.main(MainForm::TubeVolume) != QStringLiteral("10"));
}

void VolumePagesTest::u_bend_radii_beyond_the_number_range_are_not_generated()
{
    Window w;
    w.select(3);
    // The first radius fits, but the second would be 1e308 + 1e308 = 2e308, beyond the limit of
    // about 1.8e308. The range asks for five rows, so generating has to be refused as a whole.
    w.type(UBendPage::MinRadius, QStringLiteral("1e308"));
    w.type(UBendPage::RowPitch, QStringLiteral("1e308"));
    w.type(UBendPage::CountRange, QStringLiteral("1-5"));
    w.type(UBendPage::CountDifference, QStringLiteral("1"));
    w.click(UBendPage::Generate);
    auto* range = w.page<UBendPage>().Item<CEdit>(UBendPage::CountRange);
    // The reason is shown at the count range, and the record must hold no "inf", which a generated
    // second row would have brought in.
    QVERIFY2(range->toolTip().contains(Q(u"超出数值范围")), qPrintable(range->toolTip()));
    const QString record = Lines(w.page(3)).join(QLatin1Char('\n'));
    QVERIFY2(!record.contains(QStringLiteral("inf")), qPrintable(record));
    QCOMPARE(w.result(UBendPage::VolumeSubtotal), QString());
}

// The test class is defined in a .cpp file, so the code moc generates for Q_OBJECT has to be
// included here, after the class.
VESCAT_TEST_MAIN(VolumePagesTest)
#include "test_volume_pages.moc"
