/*
 * Drives the main vessel-classification dialog through its fields, buttons, selectors and keys
 * under Qt Test and checks what the user would see: products, category line, whole-vessel field,
 * notes, tooltips, medium panel and chart. A test builds a Form, which shows a CVescatDlg, types
 * or clicks into it and reads the result back by MainForm id; the volume pages are reached through
 * Page(0) to Page(4). Data-driven tests get their rows from the slot of the same name plus _data.
 * The tests share one state, the settings file behind KeptSettings(), which init() clears before
 * each run, so the older edition is in force until a test chooses the newer one.
 */
#include <QtTest>

#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "chart/Chart.h"
#include "chart/ChartLayout.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"

namespace {

// Turns a UTF-16 literal into a QString. No length is passed, so fromUtf16 reads up to the
// terminating zero and the argument must have one.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// Owns the dialog under test and shortens access to its controls. The dialog dies with the Form,
// so a test can imitate a restart of the program by letting one Form go out of scope and building
// another. Methods that use QVERIFY must return void, because a failed check returns from the
// method; the calling test then still runs on to its next statement.
struct Form
{
    CVescatDlg dlg;

    // Shown at once, since the checks of visibility, exposure and focus need a window on the
    // screen.
    Form() { dlg.show(); }

    // These look up controls of the form itself. The fields of a volume page have id types of
    // their own and are reached through dlg.Page(n).
    QLineEdit* edit(MainForm id) const { return dlg.Item<QLineEdit>(id); }
    CEdit* field(MainForm id) const { return dlg.Item<CEdit>(id); }
    QString text(MainForm id) const { return dlg.GetDlgItemText(id); }
    // setText replaces the whole text in one change, emits textChanged but not textEdited, and
    // clears the field's undo history. Where the difference between typing and setting matters,
    // the tests send keys with QTest::keyClicks instead.
    void type(MainForm id, const QString& s) const { edit(id)->setText(s); }
    // click() does not move the focus to the button, so a test that depends on where the focus is
    // sets it separately.
    void click(MainForm id) const { dlg.Item<QAbstractButton>(id)->click(); }

    // Picks the edition in the selector as the user does, with the arrow keys.
    void pick(Regulation regulation) const
    {
        auto* box = dlg.Item<QComboBox>(MainForm::Edition);
        // The item is found by the text RegulationName gives, so the selector's items and that
        // function have to agree.
        const int target = box->findText(Q(RegulationName(regulation)));
        // findText gives -1 for a text that is absent, an index the loop below could not reach, so
        // this check has to come first.
        QVERIFY(target >= 0);
        // The direction is worked out anew for each key, so the loop reaches the target from
        // either side and sends no key when the item is already chosen. Key presses count as the
        // user's own choice, which the dialog keeps across starts; SetRegulation sets the edition
        // without keeping it.
        while (box->currentIndex() != target)
            QTest::keyClick(box, target > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
    // Picks the tube side's medium group in its selector as the user does, with the arrow keys.
    void pickTube(const QString& item) const
    {
        auto* box = dlg.Item<QComboBox>(MainForm::TubeMedium);
        // Matches the whole item text. The tests pass 同壳程 (same as the shell side), 第一组介质 (first
        // group) or 第二组介质 (second group).
        const int target = box->findText(item);
        QVERIFY(target >= 0);
        while (box->currentIndex() != target)
            QTest::keyClick(box, target > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
    // The explanation of the verdict hangs on the category line as its tooltip, so this is the
    // text behind the classification and not a fixed hint.
    QString tip() const { return dlg.GetDlgItem(MainForm::CategoryLine)->toolTip(); }
    // Needed before a test looks at the focus or calls undo(): QApplication::focusWidget() is null
    // while no widget of the application has the keyboard focus. The window has to be exposed
    // before it is asked to become active, and both steps are waited for because the window system
    // carries them out later.
    void activate()
    {
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
    }
    // Ctrl+Z as the user presses it, where the focus is.
    void undo() const
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    }
    QTabWidget* tabs() const { return dlg.Item<QTabWidget>(MainForm::VolumeTabs); }
};

// Opens the user-scope INI file that keeps the edition the user picked. QSettings cannot be
// copied; returning it by value works because C++17 builds the object directly in the caller.
// QSettings objects for one file share their data within a process, so what a dialog has written
// is seen here at once.
QSettings KeptSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                     QStringLiteral("Vescat"));
}

// The number 1.6 in full-width characters: FF11 is the digit one, FF0E the full stop and FF16 the
// digit six. An input method can produce such text.
const QString kFullWidth16 = QString::fromUtf16(u"\uFF11\uFF0E\uFF16");

} // namespace

// Qt Test runs the private slots in the order declared here and calls init() before each test
// function, and again before each data row. A new test needs its declaration in this list, and a
// data-driven one also a slot with the same name plus _data.
class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts as a first start: no edition kept.
    void init() { KeptSettings().clear(); }

    void starts_empty_with_no_group();
    void form_recomputes_on_every_change_data();
    void form_recomputes_on_every_change();
    void typed_leading_minus_vanishes_data();
    void typed_leading_minus_vanishes();
    void out_of_range_text_neither_hangs_nor_crashes();
    void enter_runs_calculate_and_escape_closes();
    void calculate_sums_the_pages();
    void the_note_tells_the_last_change();
    void the_category_line_shows_its_whole_text_data();
    void the_category_line_shows_its_whole_text();
    void accumulate_adds_the_page_on_show();
    // Named so that QtTest runs it: a name ending in "_data" is taken for a data function.
    void the_u_bend_page_takes_the_tube_size_as_it_changes();
    void medium_panel_toggles_and_docks();
    void start_builds_what_shows_and_the_first_toggle_the_panel();
    void chart_is_created_once();
    void dragging_the_body_or_a_page_moves_the_window_and_the_panel();
    void right_button_release_on_the_body_opens_the_chart();
    void a_shown_banner_hides_the_picture_strip();
    void first_start_follows_the_older_edition_and_a_pick_is_kept_across_starts();
    void both_editions_classify_the_form_data();
    void both_editions_classify_the_form();
    void the_scope_diameter_comes_from_the_shell_and_channel_pages_data();
    void the_scope_diameter_comes_from_the_shell_and_channel_pages();
    void the_category_tooltip_gives_grade_and_deciding_test_data();
    void the_category_tooltip_gives_grade_and_deciding_test();
    void the_chart_follows_the_edition_at_once();
    void each_side_is_classified_with_its_own_group_data();
    void each_side_is_classified_with_its_own_group();
    void the_chart_shows_one_group_at_a_time_and_switches_sides();

    void the_shell_pressure_has_the_focus_at_start();
    void ctrl_z_undoes_calculate_and_accumulate_step_by_step();
    void ctrl_z_in_a_field_with_its_own_undo_stays_the_fields();
    void a_calculate_that_changes_nothing_is_no_step();
    void accumulate_of_a_page_calculate_counted_says_so();
    void partly_read_numbers_are_marked_data();
    void partly_read_numbers_are_marked();
    void every_input_field_has_a_hint_with_its_meaning();
    void ctrl_tab_and_ctrl_page_keys_switch_pages_data();
    void ctrl_tab_and_ctrl_page_keys_switch_pages();
    void picture_strip_and_icon_come_from_the_resources();
    void selectors_and_tabs_show_their_whole_text();
};

// A start without any input leaves the results blank instead of showing zeros or a category. No
// medium group is preset, so the category cannot rest on a group the user did not choose.
void MainWindowTest::starts_empty_with_no_group()
{
    Form f;
    for (MainForm id :
         {MainForm::ShellPressure, MainForm::ShellVolume, MainForm::ShellPV, MainForm::TubePressure,
          MainForm::TubeVolume, MainForm::TubePV, MainForm::CategoryLine})
        QCOMPARE(f.text(id), QString());
    QVERIFY(!f.dlg.IsDlgButtonChecked(MainForm::FirstGroup));
    QVERIFY(!f.dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    QCOMPARE(ShownTitle(f.dlg), QStringLiteral("Vescat 4.1"));
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    QCOMPARE(tabs->count(), 5);
    // The tab texts carry two blanks on each side. They are part of the text, so a comparison
    // without them fails.
    QCOMPARE(tabs->tabText(3), S(u"  尾部弯管  "));
    QCOMPARE(f.dlg.MediumPanel()->isVisible(), false);
    // Chart() gives null until the chart has been asked for.
    QVERIFY(!f.dlg.Chart());
}

// The lines expected here are those of the older edition, since the test does not choose one. A
// row gives the four typed texts, then both products and the category line.
void MainWindowTest::form_recomputes_on_every_change_data()
{
    // clang-format off
    QTest::addColumn<MediumGroup>("group"); // None: no radio clicked
    QTest::addColumn<QString>("shellP");
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("tubeP");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("shellPV");
    QTest::addColumn<QString>("tubePV");
    QTest::addColumn<QString>("line");

    QTest::newRow("shell only")                       << MediumGroup::First << "1.6" << "1000" << "" << "" << "1600" << "" << S(u"壳程:Ⅱ");
    // A pressure without a volume leaves the tube side out of the line altogether: no product, no
    // category and no complaint.
    QTest::newRow("tube pressure alone adds nothing") << MediumGroup::First << "1.6" << "1000" << "0.5" << "" << "1600" << "" << S(u"壳程:Ⅱ");
    QTest::newRow("both sides")                       << MediumGroup::First << "1.6" << "1000" << "0.5" << "2000" << "1600" << "1000" << S(u"壳程:Ⅱ, 管程:Ⅱ");
    QTest::newRow("tube only")                        << MediumGroup::Second << "" << "" << "5" << "1000" << "" << "5000" << S(u"管程:Ⅱ");
    // The products do not depend on the group, so 1 x 100 = 100 and 2 x 30 = 60 are shown even
    // though the line can only say that the group is not determined.
    QTest::newRow("no group with values")             << MediumGroup::None << "1" << "100" << "2" << "30" << "100" << "60" << S(u"介质组别未确定");
    // 0.5 x 0.5 = 0.25 must show as 0.3. Since 0.25 is exact in binary, formatting that rounds a
    // half to the even digit would give 0.2, so this row tells the two rules apart.
    QTest::newRow("half rounds away from zero")       << MediumGroup::First << "0.5" << "0.5" << "" << "" << "0.3" << "" << S(u"壳程:类外");
    // 0.01 x 2 = 0.02 rounds to 0 at one decimal, and the text is then a plain 0. The side still
    // counts as filled and gets a verdict, 类外 (outside the scope).
    QTest::newRow("tiny product shows 0")             << MediumGroup::First << "0.01" << "2" << "" << "" << "0" << "" << S(u"壳程:类外");
    // A minus typed in the volume stays, unlike one typed in the pressure, so the product is -5
    // and the side falls outside the scope.
    QTest::newRow("negative volume is outside")       << MediumGroup::Second << "1" << "-5" << "" << "" << "-5" << "" << S(u"壳程:类外");
    // Text that holds no number reads as 0, and a side with a zero value shows neither product nor
    // category.
    QTest::newRow("text that is no number")           << MediumGroup::First << "abc" << "100" << "" << "" << "" << "" << QString();
    // clang-format on
}

// The fields are filled one after the other and no command is pressed, so the results must come
// from the change signals alone. The group is clicked first, or not at all for None, and
// RecordedGroup() has to report that same choice at the end.
void MainWindowTest::form_recomputes_on_every_change()
{
    QFETCH(MediumGroup, group);
    QFETCH(QString, shellP);
    QFETCH(QString, shellV);
    QFETCH(QString, tubeP);
    QFETCH(QString, tubeV);
    Form f;
    if (group != MediumGroup::None)
        f.click(group == MediumGroup::First ? MainForm::FirstGroup : MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, shellP);
    f.type(MainForm::ShellVolume, shellV);
    f.type(MainForm::TubePressure, tubeP);
    f.type(MainForm::TubeVolume, tubeV);
    QTEST(f.text(MainForm::ShellPV), "shellPV");
    QTEST(f.text(MainForm::TubePV), "tubePV");
    QTEST(f.text(MainForm::CategoryLine), "line");
    QCOMPARE(f.dlg.RecordedGroup(), group);
}

// The sign is removed only where the text reads as a number below zero. Each row gives the typed
// text, the text left in the field, and the category line that results with 1000 L in the first
// group.
void MainWindowTest::typed_leading_minus_vanishes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("line");
    // clang-format off
    QTest::newRow("minus digit") << "-2" << "2" << S(u"壳程:Ⅱ");
    QTest::newRow("minus run") << "--2" << "--2" << QString(); // reads 0: not negative
    QTest::newRow("lone minus stays") << "-" << "-" << QString();
    // Minus zero is not below zero, so the text stays as typed, and with a pressure of 0 there is
    // no category.
    QTest::newRow("minus zero stays") << "-0" << "-0" << QString();
    QTest::newRow("minus blank digit stays") << "- 2" << "- 2" << QString();
    // Only the minus itself goes; the blank before it stays in the field, and the rest reads as 2.
    QTest::newRow("blank before the sign") << " -2" << " 2" << S(u"壳程:Ⅱ");
    // The text reads as minus infinity, which is below zero, so the sign goes. What is left reads
    // as plus infinity and gives Ⅲ, with ※ because the number was beyond the range.
    QTest::newRow("negative overflow") << "-1e999" << "1e999" << S(u"壳程:Ⅲ※");
    QTest::newRow("full-width minus") << S(u"\uFF0D\uFF12") << S(u"\uFF12") << S(u"壳程:Ⅱ");
    // clang-format on
}

// The volume is typed before the pressure, so the pressure's change is the last one and the line
// must already reflect the text after the sign was removed.
void MainWindowTest::typed_leading_minus_vanishes()
{
    QFETCH(QString, typed);
    Form f;
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellVolume, QStringLiteral("1000"));
    f.type(MainForm::ShellPressure, typed);
    QTEST(f.text(MainForm::ShellPressure), "kept");
    // The field rewrites its own text while the user is typing. The cursor must end up behind the
    // last character, or the next digit would land in the wrong place.
    QCOMPARE(f.edit(MainForm::ShellPressure)->cursorPosition(),
             f.text(MainForm::ShellPressure).size());
    QTEST(f.text(MainForm::CategoryLine), "line");
}

// Both numbers overflow to infinity, and so does their product, which is shown as inf and takes
// the highest category. With the volume at 0 the product is infinity x 0, which is not a number,
// and the line must then be empty and not keep the old category.
void MainWindowTest::out_of_range_text_neither_hangs_nor_crashes()
{
    Form f;
    f.click(MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1e999"));
    f.type(MainForm::ShellVolume, QStringLiteral("1e999"));
    QCOMPARE(f.text(MainForm::ShellPV), QStringLiteral("inf"));
    QCOMPARE(f.text(MainForm::CategoryLine), S(u"壳程:Ⅲ※"));
    f.type(MainForm::ShellVolume, QStringLiteral("0"));
    QCOMPARE(f.text(MainForm::CategoryLine), QString());
}

// Return pressed in a field must run Calculate as the default button and leave the dialog open,
// while Escape closes it. The volume 100.25 comes out as 100.3, because a half is rounded away
// from zero here too.
void MainWindowTest::enter_runs_calculate_and_escape_closes()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    f.dlg.activateWindow();
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("100.25"));
    f.edit(MainForm::ShellPressure)->setFocus();
    QTest::keyClick(f.edit(MainForm::ShellPressure), Qt::Key_Return);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.3"));
    QVERIFY(f.dlg.isVisible());
    QTest::keyClick(f.edit(MainForm::ShellPressure), Qt::Key_Escape);
    QVERIFY(!f.dlg.isVisible());
}

// The longest text of the three rows, both sides 类外, does not fit in the form's own face and must
// be drawn smaller. In the newer edition 20 L is outside the scope because it is below 30 L.
void MainWindowTest::the_category_line_shows_its_whole_text_data()
{
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("smaller"); // drawn in a smaller face than the form's
    // TSG 21-2016, second group, 1.6 MPa on both sides.
    // clang-format off
    QTest::newRow("one side") << "1000" << "" << S(u"壳程:Ⅱ") << false;
    QTest::newRow("both sides in a category") << "1000" << "1000" << S(u"壳程:Ⅱ, 管程:Ⅱ") << false;
    QTest::newRow("both sides outside") << "20" << "20" << S(u"壳程:类外, 管程:类外") << true;
    // clang-format on
}

// Measures the text with the font actually set on the field and compares it with the room the
// style leaves inside the frame. Changing the form's face or the width of the line can therefore
// break this test without any change in the classification.
void MainWindowTest::the_category_line_shows_its_whole_text()
{
    QFETCH(QString, shellV);
    QFETCH(QString, tubeV);
    QFETCH(bool, smaller);
    Form f;
    f.dlg.SetRegulation(Regulation::TSG21_2016);
    f.click(MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1.6"));
    f.type(MainForm::ShellVolume, shellV);
    // The tube pressure is typed only where the row has a tube volume, so the one-sided row leaves
    // the tube side wholly blank.
    f.type(MainForm::TubePressure, tubeV.isEmpty() ? QString() : QStringLiteral("1.6"));
    f.type(MainForm::TubeVolume, tubeV);
    QTEST(f.text(MainForm::CategoryLine), "line");
    CEdit* line = f.field(MainForm::CategoryLine);
    QStyleOptionFrame option;
    option.initFrom(line);
    // initFrom does not fill in the frame width, so it is set here. With a width of 0 on a framed
    // field the contents rectangle would come out too wide and the check too lenient.
    option.lineWidth =
        line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const int room =
        line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).width() - 4;
    QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= room,
             qPrintable(line->text()));
    // The size is compared with the dialog's own font and not with a fixed number, so the test
    // holds on screens with other default faces.
    QCOMPARE(line->font().pointSizeF() < f.dlg.font().pointSizeF(), smaller);
    // Back to a short text, the form's own face again.
    f.type(MainForm::TubeVolume, QString());
    f.type(MainForm::TubePressure, QString());
    f.type(MainForm::ShellVolume, QStringLiteral("1000"));
    QCOMPARE(line->font().pointSizeF(), f.dlg.font().pointSizeF());
}

// The note under the buttons must describe the latest change, whether it came from a command or
// from typing. The volumes are typed with key events here, because setText does not emit the
// signal for an edit by the user.
void MainWindowTest::the_note_tells_the_last_change()
{
    Form f;
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("300"));
    f.click(MainForm::Calculate);
    QVERIFY(f.dlg.LastCommandNote().startsWith(S(u"计算: 壳程 300.0 L")));
    // Typing a volume overtakes what the last Calculate wrote.
    f.edit(MainForm::ShellVolume)->clear();
    QTest::keyClicks(f.edit(MainForm::ShellVolume), QStringLiteral("1728.4"));
    QCOMPARE(f.dlg.LastCommandNote(), S(u"手动输入: 壳程容积 1728.4 L"));
    QTest::keyClick(f.edit(MainForm::TubeVolume), Qt::Key_5);
    // A digit typed and deleted again leaves the field empty, and the note then says 已清空 (cleared)
    // in place of a number.
    QTest::keyClick(f.edit(MainForm::TubeVolume), Qt::Key_Backspace);
    QCOMPARE(f.dlg.LastCommandNote(), S(u"手动输入: 管程容积 已清空"));
    // 复制 says that it worked.
    f.click(MainForm::CopyRecord);
    QCOMPARE(f.dlg.LastCommandNote(), S(u"复制: 判定记录已在剪贴板上（文字、表格和划类图）"));
}

// Calculate replaces each volume with a sum over all pages, but keeps a typed one when no page
// holds anything for that side. The note has to name the kept values and the reason.
void MainWindowTest::calculate_sums_the_pages()
{
    Form f;
    f.type(MainForm::ShellVolume, QStringLiteral("123"));
    f.type(MainForm::TubeVolume, QStringLiteral("456"));
    // Pages that hold nothing leave a typed volume as it is, and the note says so.
    f.click(MainForm::Calculate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("123"));
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("456"));
    QCOMPARE(f.dlg.LastCommandNote(),
             S(u"计算: 壳程 保留 123 L（各页没有壳程容积）；管程 保留 456 L（各页没有管程容积）"));

    // Page fields are read from each page's own window, never from the main form.
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("300"));
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Head2Volume, QStringLiteral("50.5"));
    f.dlg.Page(1)->SetDlgItemText(ChannelPage::Box2HeadVolume, QStringLiteral("10"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::Displacement, QStringLiteral("400"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::BoreCapacity, QStringLiteral("20"));
    f.dlg.Page(3)->SetDlgItemText(UBendPage::VolumeSubtotal, QStringLiteral("1"));
    f.dlg.Page(3)->SetDlgItemText(UBendPage::CapacitySubtotal, QStringLiteral("0.25"));
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1"));
    f.click(MainForm::Calculate);
    // Shell side: 300 + 50.5 from the shell page, less the 400 and 1 the tubes and their bends
    // take up, gives -50.5. The negative sum is written as it is and not raised to 0.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("-50.5"));
    // Tube side: 10 from the channel page, 20 inside the straight tubes and 0.25 inside the bends
    // make 30.25, shown as 30.3.
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("30.3"));
    // The tube side has a volume but no pressure, so the line speaks of the shell alone, and a
    // negative volume is outside the scope.
    QCOMPARE(f.text(MainForm::CategoryLine), S(u"壳程:类外"));
}

// Accumulate adds just the page on show to what the fields already hold: 20 + 30 = 50, and a
// second press gives 100. So pressing it twice counts a page twice, unlike Calculate, which starts
// its sums afresh.
void MainWindowTest::accumulate_adds_the_page_on_show()
{
    Form f;
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("20"));
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Head1Volume, QStringLiteral("30"));
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("50.0"));
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));
    QCOMPARE(f.text(MainForm::TubeVolume), QString());

    // The notes page has no volumes, so Accumulate leaves both fields untouched there, including
    // the empty one.
    tabs->setCurrentIndex(4);
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));
    QCOMPARE(f.text(MainForm::TubeVolume), QString());

    f.type(MainForm::ShellVolume, QString());
    tabs->setCurrentIndex(2);
    f.click(MainForm::Accumulate);
    // An empty tube page still writes its result: an empty field counts as 0 and becomes 0.0 on
    // both sides. Calculate would have left them as they were.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("0.0"));
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("0.0"));

    tabs->setCurrentIndex(1);
    f.dlg.Page(1)->SetDlgItemText(ChannelPage::Box1CylinderVolume, QStringLiteral("7.5"));
    f.click(MainForm::Accumulate);
    // The channel page feeds the tube side only: 0.0 + 7.5 = 7.5, and the shell volume stays as it
    // was.
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("7.5"));
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("0.0"));
}

// The tube size is typed on page 2 but also needed on page 3, whose members must follow without
// being on show.
void MainWindowTest::the_u_bend_page_takes_the_tube_size_as_it_changes()
{
    Form f;
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    auto* ubend = static_cast<CTab4*>(f.dlg.Page(3));
    f.dlg.Page(2)->SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("25"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::WallThickness, QStringLiteral("2"));
    tabs->setCurrentIndex(2);
    // Checked while the tube page is selected and the U-bend page has not been opened yet, so the
    // value cannot have come from switching to that page.
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("25"));
    tabs->setCurrentIndex(3);
    QCOMPARE(f.dlg.CurrentPage(), 3);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("25"));
    QCOMPARE(ubend->m_strTubeWallThickness, QStringLiteral("2"));

    f.dlg.Page(2)->SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("19"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::WallThickness, QString());
    tabs->setCurrentIndex(0);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("19"));
    tabs->setCurrentIndex(3);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("19"));
    // Clearing the thickness must reach the other page as well. Otherwise its subtotals would go
    // on using the 2 mm that is no longer typed.
    QCOMPARE(ubend->m_strTubeWallThickness, QString());
}

// The button's text shows the panel's state, > while it is open and < while it is closed. The
// panel docks flush against the left edge of the window, with the same top and height.
void MainWindowTest::medium_panel_toggles_and_docks()
{
    Form f;
    // Moved away from the screen's left edge first, to leave room for the panel on that side.
    f.dlg.move(400, 120);
    CJiezhi* panel = f.dlg.MediumPanel();
    QCOMPARE(panel->parent(), &f.dlg);

    f.click(MainForm::MediumToggle);
    QVERIFY(panel->isVisible());
    QCOMPARE(f.text(MainForm::MediumToggle), S(u"> 介质"));
    const QRect main = f.dlg.frameGeometry();
    // QRect::right() is left + width - 1, the last column inside, so two windows touch when the
    // right edge of one plus 1 equals the left edge of the other.
    QCOMPARE(panel->frameGeometry().right() + 1, main.left());
    QCOMPARE(panel->frameGeometry().top(), main.top());
    QCOMPARE(panel->frameGeometry().height(), main.height());
    // The list fills the panel down to a margin of 6 pixels at the bottom, so it has to grow with
    // the panel when that takes the window's height.
    QCOMPARE(panel->m_pList->geometry().bottom() + 1, panel->height() - 6);

    f.click(MainForm::MediumToggle);
    QVERIFY(!panel->isVisible());
    QCOMPARE(f.text(MainForm::MediumToggle), S(u"< 介质"));

    // The hidden panel follows the window.
    f.dlg.move(500, 200);
    QCOMPARE(panel->frameGeometry().right() + 1, f.dlg.frameGeometry().left());
    QCOMPARE(panel->frameGeometry().top(), f.dlg.frameGeometry().top());
    f.click(MainForm::MediumToggle);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->frameGeometry().right() + 1, f.dlg.frameGeometry().left());

    // At the screen's left edge there is no room on the left: it docks on the right where that
    // side has room, and it stays on the screen whatever (a table of places is the dialog
    // layer's test).
    f.dlg.move(0, 120);
    const QRect screen = f.dlg.screen()->availableGeometry();
    const QRect docked = panel->frameGeometry();
    QVERIFY(docked.left() >= screen.left() && docked.right() <= screen.right());
    QCOMPARE(docked.top(), f.dlg.frameGeometry().top());
    // The condition asks whether the panel's last column would still be on the screen. With the
    // window ending at column 799 and a panel 200 wide, the panel covers 800 to 999, and 799 + 200
    // = 999 is compared with the screen's last column.
    if (f.dlg.frameGeometry().right() + docked.width() <= screen.right())
        QCOMPARE(docked.left(), f.dlg.frameGeometry().right() + 1);
}

// Controls are built when they are first needed. The test looks through findChildren and
// tabs->widget(), because MediumPanel() and Page() hand out a panel and pages that are not yet on
// show, and calling them first could build what has to be absent here.
void MainWindowTest::start_builds_what_shows_and_the_first_toggle_the_panel()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    f.dlg.move(400, 150);
    // Neither the panel nor the hidden pages' controls are built for the first picture.
    QVERIFY(f.dlg.findChildren<CJiezhi*>().isEmpty());
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    QVERIFY(!tabs->widget(0)->findChildren<QLineEdit*>().isEmpty());
    for (int i = 1; i < tabs->count(); ++i)
        QVERIFY2(tabs->widget(i)->findChildren<QWidget*>().isEmpty(),
                 qPrintable(QString::number(i)));

    f.click(MainForm::MediumToggle);
    const QList<CJiezhi*> panels = f.dlg.findChildren<CJiezhi*>();
    // Exactly one panel must exist after the first toggle, and it must be the one MediumPanel()
    // hands out.
    QCOMPARE(panels.size(), 1);
    CJiezhi* panel = panels.first();
    QCOMPARE(f.dlg.MediumPanel(), panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(f.text(MainForm::MediumToggle), S(u"> 介质"));
    QCOMPARE(panel->frameGeometry().right() + 1, f.dlg.frameGeometry().left());
    QCOMPARE(panel->frameGeometry().top(), f.dlg.frameGeometry().top());
    QCOMPARE(panel->frameGeometry().height(), f.dlg.frameGeometry().height());
    // Its pick reaches the form.
    emit panel->groupPicked(MediumGroup::Second);
    QVERIFY(f.dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    QVERIFY(!f.dlg.IsDlgButtonChecked(MainForm::FirstGroup));

    tabs->setCurrentIndex(2);
    QVERIFY(!tabs->widget(2)->findChildren<QLineEdit*>().isEmpty());
}

namespace {

// Sends press, move and release straight to the widget, so the real pointer is not involved. The
// screen position is taken once, before anything moves: the window shifts under the pointer during
// the drag, and a position mapped again afterwards would include that shift.
void Drag(QWidget* w, QPoint from, QPoint by)
{
    const QPoint g = w->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, g, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    // A move event has no button that caused it, but the left one is listed as held. Code that
    // drags must look at buttons(), not button().
    QMouseEvent move(QEvent::MouseMove, from + by, g + by, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, g + by, Qt::LeftButton, Qt::NoButton,
                        {});
    QApplication::sendEvent(w, &release);
}

} // namespace

// The window follows the pointer by the full distance: (300, 100) + (40, 25) = (340, 125), then
// from the shell page (-20, 10) more gives (320, 135). The open panel has to stay docked while the
// window moves.
void MainWindowTest::dragging_the_body_or_a_page_moves_the_window_and_the_panel()
{
    // Where the window system does the moving itself, the events sent by Drag() have no effect, so
    // the test is skipped there.
    if (kSystemMoveFollowsOnlyTheRealPointer)
        QSKIP("the window system moves the window itself, after the real pointer only");
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    f.dlg.move(300, 100);
    f.click(MainForm::MediumToggle);
    // The point is given in dialog units and turned into pixels, so it hits the same bare spot of
    // the form whatever the font size.
    const QPoint body = f.dlg.MapDialogRect(QRect(2, 157, 1, 1)).topLeft();
    Drag(&f.dlg, body, QPoint(40, 25));
    QCOMPARE(f.dlg.pos(), QPoint(340, 125));
    QCOMPARE(f.dlg.MediumPanel()->frameGeometry().right() + 1, f.dlg.frameGeometry().left());
    QCOMPARE(f.dlg.MediumPanel()->frameGeometry().top(), f.dlg.frameGeometry().top());

    Drag(f.dlg.Page(0), QPoint(3, 3), QPoint(-20, 10));
    QCOMPARE(f.dlg.pos(), QPoint(320, 135));
    // A press on the notes page does not drag.
    f.dlg.Item<QTabWidget>(MainForm::VolumeTabs)->setCurrentIndex(4);
    Drag(f.dlg.Page(4), QPoint(3, 3), QPoint(-20, 10));
    QCOMPARE(f.dlg.pos(), QPoint(320, 135));
}

// The dialog keeps one chart and uses it again: hidden or minimized, it comes back with the
// present values. Only after it has been destroyed does the button build another.
void MainWindowTest::chart_is_created_once()
{
    Form f;
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1.6"));
    f.type(MainForm::ShellVolume, QStringLiteral("500"));
    f.click(MainForm::ShowChart);
    // A QPointer turns null when its object is destroyed, so the pointer does not dangle after the
    // delete below.
    QPointer<CChart> chart = f.dlg.Chart();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->parent(), &f.dlg);
    QCOMPARE(chart->Data().shellV, 500.0);
    QCOMPARE(chart->Data().shellP, 1.6);
    QCOMPARE(chart->Data().group, MediumGroup::First);

    chart->hide();
    // Typed while the chart is hidden. The value must be in its data when the chart is shown
    // again.
    f.type(MainForm::TubeVolume, QStringLiteral("30"));
    f.click(MainForm::ShowChart);
    QCOMPARE(f.dlg.Chart(), chart.data());
    QCOMPARE(f.dlg.findChildren<CChart*>().size(), 1);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->Data().tubeV, 30.0);

    chart->showMinimized();
    f.click(MainForm::ShowChart);
    QVERIFY(!chart->isMinimized());
    QVERIFY(chart->isVisible());

    delete chart.data();
    // The dialog must notice that its chart is gone and give null, or the next click would work on
    // a destroyed window.
    QVERIFY(!f.dlg.Chart());
    f.click(MainForm::ShowChart);
    QVERIFY(f.dlg.Chart());
}

// Releasing the right button is enough to open the chart, on the bare form as well as on a volume
// page. Each case uses a form of its own, because a chart once opened would make the later checks
// pass by itself.
void MainWindowTest::right_button_release_on_the_body_opens_the_chart()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    // Over the empty area left of the buttons' row, below the category line.
    const QPoint body = f.dlg.MapDialogRect(QRect(2, 157, 1, 1)).topLeft();
    QTest::mouseRelease(&f.dlg, Qt::RightButton, {}, body);
    QVERIFY(f.dlg.Chart());

    Form g;
    QVERIFY(QTest::qWaitForWindowExposed(&g.dlg));
    QTest::mouseRelease(g.dlg.Page(0), Qt::RightButton, {}, QPoint(3, 3));
    QVERIFY(g.dlg.Chart());
    // The notes page has no mouse reactions.
    Form h;
    QTest::mouseRelease(h.dlg.Page(4), Qt::RightButton, {}, QPoint(3, 3));
    QVERIFY(!h.dlg.Chart());
}

// The signal is emitted directly, so no real banner has to load. isHidden() is used since it tells
// whether the strip itself was hidden, whatever the state of its parents.
void MainWindowTest::a_shown_banner_hides_the_picture_strip()
{
    Form f;
    QWidget* picture = f.dlg.GetDlgItem(MainForm::PictureStrip);
    QVERIFY(!picture->isHidden());
    emit f.dlg.Banner()->shown();
    QVERIFY(picture->isHidden());
}

// Each inner block is one run of the program: its Form is destroyed at the closing brace before
// the next one starts. The blocks depend on one another through the settings file, so their order
// matters.
void MainWindowTest::first_start_follows_the_older_edition_and_a_pick_is_kept_across_starts()
{
    {
        Form f;
        auto* box = f.dlg.Item<QComboBox>(MainForm::Edition);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("TSG 21-2016"));
        QCOMPARE(box->itemText(1), QStringLiteral("TSG R0004-2009"));
        QCOMPARE(f.text(MainForm::Edition), QStringLiteral("TSG R0004-2009"));
        QCOMPARE(f.dlg.CurrentRegulation(), Regulation::R0004_2009);
        QCOMPARE(f.text(MainForm::WholeVessel), QString());
        // The whole-vessel category is a result and not an input, so the field must refuse typing.
        QVERIFY(f.edit(MainForm::WholeVessel)->isReadOnly());
        QVERIFY(KeptSettings().allKeys().isEmpty()); // nothing written by a mere start
        f.pick(Regulation::TSG21_2016);
        QCOMPARE(f.dlg.CurrentRegulation(), Regulation::TSG21_2016);
    }
    // The settings file is the test's own, never the user's.
    QVERIFY2(KeptSettings().fileName().startsWith(QDir::tempPath()),
             qPrintable(KeptSettings().fileName()));
    {
        Form f;
        // The pick made in the previous block is read back at the start. The block after this one
        // checks that SetRegulation, called below, has not replaced it.
        QCOMPARE(f.dlg.CurrentRegulation(), Regulation::TSG21_2016);
        QCOMPARE(f.text(MainForm::Edition), QStringLiteral("TSG 21-2016"));
        // An edition set by program is used at once but does not replace the user's pick.
        f.dlg.SetRegulation(Regulation::R0004_2009);
        QCOMPARE(f.dlg.CurrentRegulation(), Regulation::R0004_2009);
        QCOMPARE(f.text(MainForm::Edition), QStringLiteral("TSG R0004-2009"));
    }
    {
        Form f;
        QCOMPARE(f.dlg.CurrentRegulation(), Regulation::TSG21_2016);
        f.pick(Regulation::R0004_2009);
    }
    Form f;
    QCOMPARE(f.dlg.CurrentRegulation(), Regulation::R0004_2009);
}

// Each row gives one set of inputs and the texts expected under both editions. An empty expected
// text means that the field is blank, not that it goes unchecked.
void MainWindowTest::both_editions_classify_the_form_data()
{
    // clang-format off
    QTest::addColumn<MediumGroup>("group"); // None: no radio clicked
    QTest::addColumn<QString>("shellP");
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("tubeP");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("olderLine");
    QTest::addColumn<QString>("olderWhole");
    QTest::addColumn<QString>("newerLine");
    QTest::addColumn<QString>("newerWhole");

    // Writes a row with the shell side alone. The whole vessel then has the shell's category, so
    // both expected texts are built from the same word.
    const auto one = [](const char* name, MediumGroup group, const char* p, const char* v,
                        const char16_t* older, const char16_t* newer) {
        QTest::newRow(name) << group << p << v << "" << "" << S(u"壳程:") + S(older) << S(u"整台: ") + S(older) << S(u"壳程:") + S(newer) << S(u"整台: ") + S(newer);
    };
    // 20 L is below the 25 L of the older small-vessel rule and gets Ⅰ there, while the newer
    // edition leaves out vessels below 30 L.
    one("small vessel, first group", MediumGroup::First, "1.0", "20", u"Ⅰ", u"类外");
    // 28 L lies between the two limits: too large for the older small-vessel rule, so Ⅱ applies,
    // and still outside the newer scope.
    one("under 30 L, first group", MediumGroup::First, "0.5", "28", u"Ⅱ", u"类外");
    // Both lower limits belong to the scope: exactly 30 L and exactly 0.1 MPa are classified. A
    // comparison that excluded the limit would turn the newer result into 类外.
    one("30 L at 0.1 MPa is inside", MediumGroup::First, "0.1", "30", u"Ⅱ", u"Ⅱ");
    one("large first group", MediumGroup::First, "2.5", "20000", u"Ⅲ", u"Ⅲ");
    one("first group below 1.6 MPa", MediumGroup::First, "1.5", "50000", u"Ⅱ", u"Ⅱ");
    // With the same 50000 L as the row before, the category changes exactly at 1.6 MPa, so the
    // limit itself belongs to the higher one.
    one("first group on 1.6 MPa", MediumGroup::First, "1.6", "50000", u"Ⅲ", u"Ⅲ");
    one("second group below 1.6 MPa", MediumGroup::Second, "0.8", "2000", u"Ⅰ", u"Ⅰ");
    one("second group on 1.6 MPa", MediumGroup::Second, "1.6", "2000", u"Ⅱ", u"Ⅱ");
    one("small high-pressure vessel, second group", MediumGroup::Second, "20", "10", u"Ⅰ", u"类外");
    one("below 0.1 MPa", MediumGroup::Second, "0.05", "1000", u"类外", u"类外");
    // The shell at 1.0 MPa is Ⅰ and the tube side at 2.5 MPa is Ⅱ; the whole vessel takes the
    // higher of the two, Ⅱ.
    QTest::newRow("two sides, whole vessel takes the higher") << MediumGroup::Second << "1.0" << "3000" << "2.5" << "1200" << S(u"壳程:Ⅰ, 管程:Ⅱ") << S(u"整台: Ⅱ") << S(u"壳程:Ⅰ, 管程:Ⅱ") << S(u"整台: Ⅱ");
    // A side outside the scope does not lower the whole vessel: 类外 together with Ⅱ gives Ⅱ.
    QTest::newRow("one side outside the newer scope")         << MediumGroup::First << "1.0" << "20" << "1.6" << "1000" << S(u"壳程:Ⅰ, 管程:Ⅱ") << S(u"整台: Ⅱ") << S(u"壳程:类外, 管程:Ⅱ") << S(u"整台: Ⅱ");
    QTest::newRow("tube side alone")                          << MediumGroup::Second << "" << "" << "0.05" << "1000" << S(u"管程:类外") << S(u"整台: 类外") << S(u"管程:类外") << S(u"整台: 类外");
    QTest::newRow("empty volume gives no text")               << MediumGroup::First << "1.0" << "" << "" << "" << QString() << QString() << QString() << QString();
    QTest::newRow("zero pressure gives no text")              << MediumGroup::Second << "0" << "50" << "" << "" << QString() << QString() << QString() << QString();
    QTest::newRow("no group")                                 << MediumGroup::None << "1.0" << "20" << "" << "" << S(u"介质组别未确定") << QString() << S(u"介质组别未确定") << QString();
    // clang-format on
}

// The values are typed once and then read under the older edition, the newer one and the older one
// again. Coming back must give the first texts, so nothing of the newer reading may remain.
void MainWindowTest::both_editions_classify_the_form()
{
    QFETCH(MediumGroup, group);
    QFETCH(QString, shellP);
    QFETCH(QString, shellV);
    QFETCH(QString, tubeP);
    QFETCH(QString, tubeV);
    // Typed under the older edition, then read again as the selector turns to the newer one and
    // back: the category line and the whole-vessel field follow at once.
    Form f;
    if (group != MediumGroup::None)
        f.click(group == MediumGroup::First ? MainForm::FirstGroup : MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, shellP);
    f.type(MainForm::ShellVolume, shellV);
    f.type(MainForm::TubePressure, tubeP);
    f.type(MainForm::TubeVolume, tubeV);
    QTEST(f.text(MainForm::CategoryLine), "olderLine");
    QTEST(f.text(MainForm::WholeVessel), "olderWhole");

    // The spy is set up after the typing, so it counts the change of edition alone. Turning the
    // selector must announce one new classification and not one for each side or field.
    QSignalSpy changes(&f.dlg, &CVescatDlg::classificationChanged);
    f.pick(Regulation::TSG21_2016);
    QCOMPARE(changes.count(), 1);
    QTEST(f.text(MainForm::CategoryLine), "newerLine");
    QTEST(f.text(MainForm::WholeVessel), "newerWhole");
    // The stored chambers must hold what FieldNumber makes of the typed texts, so the form and the
    // classification read a number in the same way.
    QCOMPARE(f.dlg.ShellResult().chamber.p, FieldNumber(shellP));
    QCOMPARE(f.dlg.TubeResult().chamber.v, FieldNumber(tubeV));
    QCOMPARE(f.dlg.ShellResult().verdict.group, group);
    QCOMPARE(f.dlg.WholeVesselCode(),
             WholeVesselCategory(f.dlg.ShellResult().verdict.decision.code,
                                 f.dlg.TubeResult().verdict.decision.code));

    f.pick(Regulation::R0004_2009);
    QTEST(f.text(MainForm::CategoryLine), "olderLine");
    QTEST(f.text(MainForm::WholeVessel), "olderWhole");
}

// In the newer edition a side with an inner diameter below 150 mm is outside the scope. Where two
// diameters are filled, the larger counts, and without any the test is left undone and not failed.
void MainWindowTest::the_scope_diameter_comes_from_the_shell_and_channel_pages_data()
{
    // Typed on the side's page: the shell page's two cylinder diameters for the shell side, the
    // channel page's two box diameters for the tube side; p 1.6 MPa and V 1000 L, first group.
    QTest::addColumn<bool>("tubeSide");
    QTest::addColumn<QString>("diameter1");
    QTest::addColumn<QString>("diameter2");
    QTest::addColumn<double>("used"); // NaN: none filled
    QTest::addColumn<QString>("newerLine");
    const double none = kDiameterNotKnown;
    // clang-format off
    QTest::newRow("shell 140 mm") << false << "140" << "" << 140.0 << S(u"壳程:类外");
    QTest::newRow("shell second course 140 mm") << false << "" << "140" << 140.0 << S(u"壳程:类外");
    // The larger of 140 and 160 is 160, which reaches 150, so the shell stays in Ⅱ. With the
    // smaller one it would be outside.
    QTest::newRow("shell larger course counts") << false << "140" << "160" << 160.0 << S(u"壳程:Ⅱ");
    QTest::newRow("shell 150 mm is inside") << false << "150" << "120" << 150.0 << S(u"壳程:Ⅱ");
    // A zero and a text without a number both count as not filled, so the diameter is unknown and
    // the category stays Ⅱ.
    QTest::newRow("shell diameters not filled") << false << "0" << "abc" << none << S(u"壳程:Ⅱ");
    QTest::newRow("channel 140 mm") << true << "140" << "" << 140.0 << S(u"管程:类外");
    QTest::newRow("channel second box 149.9 mm") << true << "" << "149.9" << 149.9 << S(u"管程:类外");
    QTest::newRow("channel larger box counts") << true << "100" << "600" << 600.0 << S(u"管程:Ⅱ");
    // clang-format on
}

void MainWindowTest::the_scope_diameter_comes_from_the_shell_and_channel_pages()
{
    QFETCH(bool, tubeSide);
    QFETCH(QString, diameter1);
    QFETCH(QString, diameter2);
    QFETCH(double, used);
    Form f;
    f.pick(Regulation::TSG21_2016);
    f.click(MainForm::FirstGroup);
    f.type(tubeSide ? MainForm::TubePressure : MainForm::ShellPressure, QStringLiteral("1.6"));
    f.type(tubeSide ? MainForm::TubeVolume : MainForm::ShellVolume, QStringLiteral("1000"));
    const QString inside = S(tubeSide ? u"管程:Ⅱ" : u"壳程:Ⅱ");
    // Checked before a diameter is typed, so a later 类外 can only come from the diameter.
    QCOMPARE(f.text(MainForm::CategoryLine), inside);

    // A diameter typed on the page recomputes at once.
    CDialog* page = f.dlg.Page(tubeSide ? 1 : 0);
    if (tubeSide) {
        page->SetDlgItemText(ChannelPage::Box1Diameter, diameter1);
        page->SetDlgItemText(ChannelPage::Box2Diameter, diameter2);
    } else {
        page->SetDlgItemText(ShellPage::Cylinder1Diameter, diameter1);
        page->SetDlgItemText(ShellPage::Cylinder2Diameter, diameter2);
    }
    QTEST(f.text(MainForm::CategoryLine), "newerLine");
    const double read =
        (tubeSide ? f.dlg.TubeResult() : f.dlg.ShellResult()).chamber.innerDiameterMm;
    // NaN does not equal itself, so the test first asks whether both values are NaN and compares
    // the numbers only when one is expected.
    QCOMPARE(qIsNaN(read), qIsNaN(used));
    if (!qIsNaN(used))
        QCOMPARE(read, used);
    // The tooltip must say that the diameter was not checked exactly when none could be read, so
    // the user knows the verdict rests on one test less.
    QCOMPARE(f.tip().contains(Q(kDiameterNotChecked)), qIsNaN(used));

    // The older edition has no diameter test.
    f.pick(Regulation::R0004_2009);
    QCOMPARE(f.text(MainForm::CategoryLine), inside);
}

// The first line of the tip names the edition. Each side then has a line with category, pressure
// grade, the test that decided, what was not checked, and where the group came from.
void MainWindowTest::the_category_tooltip_gives_grade_and_deciding_test_data()
{
    // clang-format off
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<MediumGroup>("group");
    QTest::addColumn<QString>("shellP");
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("shellDiameter");
    QTest::addColumn<QString>("tubeP");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("tip");
    QTest::newRow("both sides, diameter not filled") << Regulation::TSG21_2016 << MediumGroup::First << "1.6" << "50000" << "" << "0.5" << "20" << S(u"TSG 21-2016\n壳程:Ⅲ — 中压 M；p ≥ 1.6 MPa；未填内径，未核对 Di ≥ 150 "
             u"mm；未核对介质状态；组别依据：手选\n"
             u"管程:类外 — 低压 L；V < 30 L，不在 TSG 21-2016 "
             u"适用范围内；未核对介质状态；组别依据：手选");
    // A diameter of 800 mm alone already gives the volume pages a sum of 159.2 L. This differs
    // from the typed 100 L, so the tip ends with a line about the disagreement.
    QTest::newRow("diameter checked") << Regulation::TSG21_2016 << MediumGroup::Second << "12" << "100" << "800" << "" << "" << S(u"TSG 21-2016\n壳程:Ⅲ — 高压 H；p ≥ 10 MPa；未核对介质状态；组别依据：手选\n"
             u"壳程:容积 100.0 L 与容积计算页之和 159.2 L 不一致");
    QTest::newRow("narrow shell") << Regulation::TSG21_2016 << MediumGroup::Second << "2" << "100" << "140" << "" << "" << S(u"TSG 21-2016\n壳程:类外 — 中压 M；Di < 150 mm，不在 TSG "
                                       u"21-2016 适用范围内；未核对介质状态；组别依据：手选\n"
                                       u"壳程:容积 100.0 L 与容积计算页之和 1.4 L 不一致");
    // Below 0.1 MPa the pressure has no grade letter, so the text goes straight from the category
    // to the reason.
    QTest::newRow("below 0.1 MPa has no grade") << Regulation::TSG21_2016 << MediumGroup::Second << "0.05" << "1000" << "" << "" << "" << S(u"TSG 21-2016\n壳程:类外 — p < 0.1 MPa，不在 TSG 21-2016 "
             u"适用范围内；未核对介质状态；组别依据：手选");
    // The shell falls under the small-vessel rule: 20 L is below 25 L and 1.0 x 20 = 20 reaches
    // 2.5 MPa·L. The tube side's 120 MPa has a grade of its own, 超高压 U, while the test that
    // decides is still p ≥ 10 MPa.
    QTest::newRow("older edition, small vessel") << Regulation::R0004_2009 << MediumGroup::First << "1.0" << "20" << "" << "120" << "1000" << S(u"TSG R0004-2009\n壳程:Ⅰ — 低压 L；V < 25 L，pV ≥ 2.5 "
             u"MPa·L；未核对介质状态；组别依据：手选\n管程:Ⅲ — 超高压 U；p ≥ "
             u"10 MPa；未核对介质状态；组别依据：手选");
    // Without a category there is nothing to explain, so the tip is empty and has no line with the
    // edition alone.
    QTest::newRow("nothing to explain") << Regulation::TSG21_2016 << MediumGroup::First << "1.0" << "" << "" << "" << "" << QString();
    QTest::newRow("no group")           << Regulation::TSG21_2016 << MediumGroup::None << "1.0" << "100" << "" << "" << "" << QString();
    // clang-format on
}

void MainWindowTest::the_category_tooltip_gives_grade_and_deciding_test()
{
    QFETCH(Regulation, regulation);
    QFETCH(MediumGroup, group);
    QFETCH(QString, shellP);
    QFETCH(QString, shellV);
    QFETCH(QString, shellDiameter);
    QFETCH(QString, tubeP);
    QFETCH(QString, tubeV);
    Form f;
    f.dlg.SetRegulation(regulation);
    if (group != MediumGroup::None)
        f.click(group == MediumGroup::First ? MainForm::FirstGroup : MainForm::SecondGroup);
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Diameter, shellDiameter);
    f.type(MainForm::ShellPressure, shellP);
    f.type(MainForm::ShellVolume, shellV);
    f.type(MainForm::TubePressure, tubeP);
    f.type(MainForm::TubeVolume, tubeV);
    QTEST(f.tip(), "tip");
}

// An open chart must follow the edition without the chart button being pressed again, whether the
// user picks it or the program sets it.
void MainWindowTest::the_chart_follows_the_edition_at_once()
{
    Form f;
    f.click(MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1"));
    f.type(MainForm::ShellVolume, QStringLiteral("20"));
    f.click(MainForm::ShowChart);
    CChart* chart = f.dlg.Chart();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QCOMPARE(chart->Data().regulation, Regulation::R0004_2009);

    f.pick(Regulation::TSG21_2016);
    QCOMPARE(chart->Data().regulation, Regulation::TSG21_2016);
    QCOMPARE(chart->Data().shellV, 20.0);
    // repaint() draws at once and does not wait for the event loop, so the title is read after the
    // chart has been drawn with the new edition.
    chart->repaint();
    QVERIFY2(chart->windowTitle().startsWith(QStringLiteral("TSG 21-2016 ")),
             qPrintable(chart->windowTitle()));

    f.dlg.SetRegulation(Regulation::R0004_2009);
    QCOMPARE(chart->Data().regulation, Regulation::R0004_2009);
    chart->repaint();
    QVERIFY2(chart->windowTitle().startsWith(QStringLiteral("TSG R0004-2009 ")),
             qPrintable(chart->windowTitle()));
}

// The form's buttons give the shell side's group. The tube side has a selector of its own, which
// either follows the shell or names a group for itself.
void MainWindowTest::each_side_is_classified_with_its_own_group_data()
{
    // clang-format off
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<MediumGroup>("group"); // the form's buttons; None: none clicked
    QTest::addColumn<QString>("tubeGroup"); // the tube-side selector
    QTest::addColumn<QString>("shellP");
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("tubeP");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("whole");

    const QString same = S(u"同壳程"), first = S(u"第一组介质"), second = S(u"第二组介质");
    // Shell 1.0 MPa, 3000 L: Ⅰ in the second group, Ⅱ in the first; tube 1.0 MPa, 1000 L: Ⅱ in
    // the first group, Ⅰ in the second.
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        const QByteArray edition = r == Regulation::R0004_2009 ? "R0004: " : "TSG 21: ";
        QTest::newRow(edition + "shell second group, tube first group") << r << MediumGroup::Second << first << "1.0" << "3000" << "1.0" << "1000" << S(u"壳程:Ⅰ, 管程:Ⅱ") << S(u"整台: Ⅱ");
        QTest::newRow(edition + "shell first group, tube second group") << r << MediumGroup::First << second << "1.0" << "3000" << "1.0" << "1000" << S(u"壳程:Ⅱ, 管程:Ⅰ") << S(u"整台: Ⅱ");
        QTest::newRow(edition + "same as the shell follows the buttons") << r << MediumGroup::Second << same << "1.0" << "3000" << "1.0" << "1000" << S(u"壳程:Ⅰ, 管程:Ⅰ") << S(u"整台: Ⅰ");
        // The tube side has a group of its own and the shell is blank, so the missing shell group
        // must not hold up the verdict.
        QTest::newRow(edition + "an empty shell without a group asks for nothing") << r << MediumGroup::None << first << "" << "" << "1.0" << "1000" << S(u"管程:Ⅱ") << S(u"整台: Ⅱ");
        // A single filled shell field, here the pressure, is enough to make the shell's group
        // required again, and the tube side's verdict is then held back as well.
        QTest::newRow(edition + "a shell with values still asks for its group") << r << MediumGroup::None << first << "1.0" << "" << "1.0" << "1000" << S(u"介质组别未确定") << QString();
        QTest::newRow(edition + "same as the shell without a group asks for it") << r << MediumGroup::None << same << "" << "" << "1.0" << "1000" << S(u"介质组别未确定") << QString();
    }
    // A small tube side of the first group: Ⅰ by the older small-vessel rule, outside TSG 21.
    QTest::newRow("R0004: small tube side of the first group")  << Regulation::R0004_2009 << MediumGroup::Second << first << "0.8" << "2000" << "1.0" << "20" << S(u"壳程:Ⅰ, 管程:Ⅰ") << S(u"整台: Ⅰ");
    QTest::newRow("TSG 21: small tube side of the first group") << Regulation::TSG21_2016 << MediumGroup::Second << first << "0.8" << "2000" << "1.0" << "20" << S(u"壳程:Ⅰ, 管程:类外") << S(u"整台: Ⅰ");
    // clang-format on
}

// The selectors are turned and the numbers typed with real key events. For an empty text keyClicks
// sends no key, so that field stays untouched.
void MainWindowTest::each_side_is_classified_with_its_own_group()
{
    QFETCH(Regulation, regulation);
    QFETCH(MediumGroup, group);
    QFETCH(QString, tubeGroup);
    QFETCH(QString, shellP);
    QFETCH(QString, shellV);
    QFETCH(QString, tubeP);
    QFETCH(QString, tubeV);
    Form f;
    f.pick(regulation);
    if (group != MediumGroup::None)
        f.click(group == MediumGroup::First ? MainForm::FirstGroup : MainForm::SecondGroup);
    f.pickTube(tubeGroup);
    QTest::keyClicks(f.edit(MainForm::ShellPressure), shellP);
    QTest::keyClicks(f.edit(MainForm::ShellVolume), shellV);
    QTest::keyClicks(f.edit(MainForm::TubePressure), tubeP);
    QTest::keyClicks(f.edit(MainForm::TubeVolume), tubeV);
    QTEST(f.text(MainForm::CategoryLine), "line");
    QTEST(f.text(MainForm::WholeVessel), "whole");
    // The form's buttons stay as they were: they are the shell side's group.
    QCOMPARE(f.dlg.IsDlgButtonChecked(MainForm::FirstGroup), group == MediumGroup::First);
    QCOMPARE(f.dlg.IsDlgButtonChecked(MainForm::SecondGroup), group == MediumGroup::Second);
}

// The limits depend on the group, so two sides with different groups cannot share one chart. The
// chart then shows one side at a time with a switch, and goes back to a single chart with both
// points once the groups agree.
void MainWindowTest::the_chart_shows_one_group_at_a_time_and_switches_sides()
{
    Form f;
    f.click(MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1.0"));
    f.type(MainForm::ShellVolume, QStringLiteral("3000"));
    f.type(MainForm::TubePressure, QStringLiteral("1.0"));
    f.type(MainForm::TubeVolume, QStringLiteral("1000"));
    f.click(MainForm::ShowChart);
    CChart* chart = f.dlg.Chart();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QWidget* sideSwitch = chart->GetDlgItem(ChartForm::SideSwitch);
    // Both sides in the second group: one chart with both points, no switch.
    QVERIFY(!sideSwitch->isVisible());
    QCOMPARE(chart->ShownSide(), std::nullopt);
    QCOMPARE(chart->Data().points, ChartPoints::Both);

    // Checks one state of the chart as a whole: group, points, caption and picture. A failed check
    // in the lambda returns from the lambda alone, so the test goes on with the next step.
    const auto shows = [&](MediumGroup group, ChartPoints points, const QString& caption) {
        QCOMPARE(chart->Data().group, group);
        QCOMPARE(chart->Data().points, points);
        chart->repaint();
        QCOMPARE(chart->windowTitle(), caption);
        // Only the side of the chart shown has its point (and its key entry) in its colour.
        const QImage picture = chart->RenderChart(QSize(800, 450));
        int red = 0, magenta = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                red += picture.pixel(x, y) == qRgb(255, 0, 0);
                magenta += picture.pixel(x, y) == qRgb(255, 0, 255);
            }
        QCOMPARE(red > 0, points != ChartPoints::TubeOnly);
        QCOMPARE(magenta > 0, points != ChartPoints::ShellOnly);
    };
    shows(MediumGroup::Second, ChartPoints::Both,
          S(u"TSG R0004-2009 压力容器类别划分图 -- 第二组介质"));

    // The groups now differ, so the switch appears, and the chart starts with the shell side.
    f.pickTube(S(u"第一组介质"));
    QVERIFY(sideSwitch->isVisible());
    QCOMPARE(chart->ShownSide(), VesselSide::Shell);
    QCOMPARE(chart->GetDlgItemText(ChartForm::SideSwitch), S(u"壳程"));
    shows(MediumGroup::Second, ChartPoints::ShellOnly,
          S(u"TSG R0004-2009 压力容器类别划分图 -- 壳程 第二组介质"));

    QTest::keyClick(chart, Qt::Key_Tab);
    QCOMPARE(chart->ShownSide(), VesselSide::Tube);
    QCOMPARE(chart->GetDlgItemText(ChartForm::SideSwitch), S(u"管程"));
    shows(MediumGroup::First, ChartPoints::TubeOnly,
          S(u"TSG R0004-2009 压力容器类别划分图 -- 管程 第一组介质"));

    // A recomputation keeps the side shown; the edition reaches both charts.
    f.type(MainForm::TubePressure, QStringLiteral("2.5"));
    f.pick(Regulation::TSG21_2016);
    QCOMPARE(chart->ShownSide(), VesselSide::Tube);
    QCOMPARE(chart->Data().tubeP, 2.5);
    shows(MediumGroup::First, ChartPoints::TubeOnly,
          S(u"TSG 21-2016 压力容器类别划分图 -- 管程 第一组介质"));
    // Goes back to the shell side, whose group is still the second although the tube side was
    // changed in the meantime.
    QTest::keyClick(chart, Qt::Key_Backtab);
    shows(MediumGroup::Second, ChartPoints::ShellOnly,
          S(u"TSG 21-2016 压力容器类别划分图 -- 壳程 第二组介质"));

    // The switch itself, clicked on its second tab.
    auto* bar = chart->Item<QTabBar>(ChartForm::SideSwitch);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(chart->ShownSide(), VesselSide::Tube);
    QCOMPARE(chart->Data().group, MediumGroup::First);

    // The same group chosen apart, then 同壳程: one chart again.
    f.pickTube(S(u"第二组介质"));
    QVERIFY(!sideSwitch->isVisible());
    QCOMPARE(chart->Data().points, ChartPoints::Both);
    f.pickTube(S(u"同壳程"));
    QVERIFY(!sideSwitch->isVisible());
    QTest::keyClick(chart, Qt::Key_Tab);
    // With a single chart there is no side to switch to, so the Tab key must leave it as it is.
    QCOMPARE(chart->ShownSide(), std::nullopt);
    shows(MediumGroup::Second, ChartPoints::Both,
          S(u"TSG 21-2016 压力容器类别划分图 -- 第二组介质"));
}

// Keys sent to whatever has the focus must arrive in the shell pressure, so the user can start
// typing without a click.
void MainWindowTest::the_shell_pressure_has_the_focus_at_start()
{
    Form f;
    f.activate();
    QCOMPARE(QApplication::focusWidget(), f.edit(MainForm::ShellPressure));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.6"));
    QCOMPARE(f.text(MainForm::ShellPressure), QStringLiteral("1.6"));
}

// Each Calculate or Accumulate that changes a volume is one step, and undo takes the steps back in
// reverse order, both volumes together.
void MainWindowTest::ctrl_z_undoes_calculate_and_accumulate_step_by_step()
{
    Form f;
    f.activate();
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("9"));
    f.type(MainForm::ShellVolume, QStringLiteral("10"));
    f.type(MainForm::TubeVolume, QStringLiteral("7"));
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("3015.9"));
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Head1Volume, QStringLiteral("150.5"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::Displacement, QStringLiteral("681.1"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::BoreCapacity, QStringLiteral("20"));

    f.click(MainForm::Calculate);
    // 3015.9 + 150.5 - 681.1 = 2485.3, and the note shows the same terms so the user can follow
    // the sum.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("2485.3"));
    QCOMPARE(f.dlg.LastCommandNote(), S(u"计算: 壳程 2485.3 L = 筒体 3015.9 + 封头 150.5 − "
                                        u"换热管外体积 681.1；管程 20.0 L = 换热管内容积 20.0"));
    QVERIFY(!f.dlg.GetDlgItemText(MainForm::LastCommandNote).isEmpty());
    f.click(MainForm::Accumulate); // the shell page on show
    // The shell page adds 3015.9 + 150.5 = 3166.4 to the 2485.3 already there, which makes 5651.7.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("5651.7"));
    f.tabs()->setCurrentIndex(2);
    f.click(MainForm::Accumulate);
    // The tube page takes its 681.1 away from the shell side, 5651.7 - 681.1 = 4970.6, and adds
    // its 20 to the tube side.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("4970.6"));
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("40.0"));

    // Each Ctrl+Z goes one command back, and the category follows the fields.
    f.dlg.Item<QPushButton>(MainForm::Calculate)->setFocus();
    const struct
    {
        const char* shell;
        const char* tube;
        const char16_t* line;
    } back[] = {
        {"5651.7", "20.0", u"壳程:Ⅲ"},
        {"2485.3", "20.0", u"壳程:Ⅱ"},
        {"10", "7", u"壳程:Ⅰ"},
    };
    for (const auto& step : back) {
        f.undo();
        QCOMPARE(f.text(MainForm::ShellVolume), QString::fromLatin1(step.shell));
        QCOMPARE(f.text(MainForm::TubeVolume), QString::fromLatin1(step.tube));
        QCOMPARE(f.text(MainForm::CategoryLine), S(step.line));
    }
    QCOMPARE(f.dlg.LastCommandNote(), S(u"撤销 计算: 壳程恢复为 10 L，管程恢复为 7 L"));
    // One undo more than there are steps must leave the fields alone and say that nothing is left
    // to undo.
    f.undo();
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("10"));
    QCOMPARE(f.dlg.LastCommandNote(), S(u"没有可撤销的计算或累加"));

    // Calculate with pages that give only the shell side keeps the typed tube volume and is one
    // step; undo gives the shell volume back.
    Form g;
    g.activate();
    g.type(MainForm::ShellVolume, QStringLiteral("123"));
    g.type(MainForm::TubeVolume, QStringLiteral("456"));
    g.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("300"));
    g.click(MainForm::Calculate);
    QCOMPARE(g.text(MainForm::ShellVolume), QStringLiteral("300.0"));
    QCOMPARE(g.text(MainForm::TubeVolume), QStringLiteral("456"));
    g.undo();
    QCOMPARE(g.text(MainForm::ShellVolume), QStringLiteral("123"));
    QCOMPARE(g.text(MainForm::TubeVolume), QStringLiteral("456"));
}

// Ctrl+Z belongs first to the field with the focus, as long as that has typing to take back, and
// after that to the form's commands. The three typed characters form one step of the field, so a
// single key press empties it.
void MainWindowTest::ctrl_z_in_a_field_with_its_own_undo_stays_the_fields()
{
    Form f;
    f.activate();
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("100"));
    QLineEdit* pressure = f.edit(MainForm::ShellPressure);
    pressure->setFocus();
    QTest::keyClicks(pressure, QStringLiteral("1.6"));
    QTest::keyClick(pressure, Qt::Key_Return); // Calculate, the default button
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));

    f.undo(); // the typing in the field first
    QCOMPARE(f.text(MainForm::ShellPressure), QString());
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));
    f.undo(); // the field has nothing left: Calculate is undone
    QCOMPARE(f.text(MainForm::ShellVolume), QString());
    QCOMPARE(f.text(MainForm::ShellPressure), QString());
}

// Only the first Calculate changes the volume, from 5 to 100.0. Were the two idle repeats kept as
// steps, the single undo would leave 100.0 in the field.
void MainWindowTest::a_calculate_that_changes_nothing_is_no_step()
{
    Form f;
    f.activate();
    f.type(MainForm::ShellVolume, QStringLiteral("5"));
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("100"));
    f.click(MainForm::Calculate);
    f.click(MainForm::Calculate); // Enter pressed again in some field
    f.click(MainForm::Calculate);
    f.dlg.Item<QPushButton>(MainForm::Calculate)->setFocus();
    f.undo();
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("5"));
}

// Accumulate after Calculate counts the same page twice, 50 + 50 = 100. This is allowed, but the
// note must warn of it with 注意.
void MainWindowTest::accumulate_of_a_page_calculate_counted_says_so()
{
    Form f;
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("50"));
    f.click(MainForm::Calculate);
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));
    QCOMPARE(f.dlg.LastCommandNote(),
             S(u"累加 壳体: 注意, 壳体页已由上次计算计入，现又计入一次；壳程 100.0 L = 原 50.0 + "
               u"筒体 50.0"));

    // A page Calculate found empty, and a volume typed by hand since, count once.
    f.tabs()->setCurrentIndex(1);
    f.dlg.Page(1)->SetDlgItemText(ChannelPage::Box1CylinderVolume, QStringLiteral("7.5"));
    f.click(MainForm::Accumulate);
    // Calculate ran while this page was still empty, so its 7.5 was not counted before and no
    // warning belongs here.
    QCOMPARE(f.dlg.LastCommandNote(), S(u"累加 管箱: 管程 7.5 L = 原 0.0 + 管箱筒体 7.5"));
    f.tabs()->setCurrentIndex(0);
    f.click(MainForm::Calculate);
    f.edit(MainForm::ShellVolume)->selectAll();
    // The typed 500 replaces the calculated volume, so the page is no longer part of it: 500 + 50
    // = 550.0, without a warning.
    QTest::keyClicks(f.edit(MainForm::ShellVolume), QStringLiteral("500"));
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("550.0"));
    QVERIFY(!f.dlg.LastCommandNote().contains(S(u"注意")));
}

// Each row gives two typed texts, the mark each should put on the pressure and on the product, and
// the resulting line. A mark on the pressure carries over to the product and shows as ※ in the
// line.
void MainWindowTest::partly_read_numbers_are_marked_data()
{
    // clang-format off
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("pressureMark"); // empty: not marked
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("pvMark");
    QTest::addColumn<QString>("line");

    const QString none;
    const QString fromPressure = S(u"由带标记的压力得出");
    QTest::newRow("number")                                             << "1.6" << "1000" << none << "1600" << none << S(u"壳程:Ⅱ");
    // Reading stops at the comma, so the pressure is 1 and the product 1 x 1000 = 1000. The value
    // is used, but marked.
    QTest::newRow("comma for the point keeps its rule")                 << "1,6" << "1000" << S(u"只读取了 1；小数点请用半角 .") << "1000" << fromPressure << S(u"壳程:Ⅱ※");
    QTest::newRow("full-width digits read as typed by an input method") << kFullWidth16 << "1000" << none << "1600" << none << S(u"壳程:Ⅱ");
    // Here the comma separates thousands in front of a decimal point, so the text reads whole as
    // 1000 and stays unmarked.
    QTest::newRow("thousands before a point in the volume")             << "1.6" << "1,000.0" << none << "1600" << none << S(u"壳程:Ⅱ");
    QTest::newRow("trailing unit")                                      << "1.6MPa" << "1000" << S(u"只读取了 1.6；其后的“MPa”未读取") << "1600" << fromPressure << S(u"壳程:Ⅱ※");
    // The pressure overflows to infinity and the empty volume counts as 0. Infinity x 0 has no
    // value, so both the product and the category stay empty, and the mark gives the reason.
    QTest::newRow("ten thousand nines without a volume")                << QString(10000, QLatin1Char('9')) << "" << S(u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计") << "" << S(u"p·V 无法计算（无穷大 × 0），不定类别；") + fromPressure << QString();
    QTest::newRow("beyond the range with a volume")                     << "1e309" << "1000" << S(u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计") << "inf" << S(u"p·V 超出程序能容纳的范围，按无穷大计；") + fromPressure << S(u"壳程:Ⅲ※");
    // Each number fits, but 1e400 does not, so only the product is marked. The line has no ※,
    // because that follows from a marked input and not from the product.
    QTest::newRow("product beyond the range of two numbers that fit")   << "1e200" << "1e200" << none << "inf" << S(u"p·V 超出程序能容纳的范围，按无穷大计") << S(u"壳程:Ⅲ");
    // clang-format on
}

void MainWindowTest::partly_read_numbers_are_marked()
{
    QFETCH(QString, pressure);
    QFETCH(QString, volume);
    QFETCH(QString, pressureMark);
    QFETCH(QString, pvMark);
    Form f;
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellVolume, volume);
    f.type(MainForm::ShellPressure, pressure);
    QCOMPARE(f.text(MainForm::ShellPressure), pressure); // the text is kept as typed
    CEdit* field = f.field(MainForm::ShellPressure);
    // toolTip() holds the mark alone, while ShownToolTip() is what the user sees, with the field's
    // meaning below the mark.
    QCOMPARE(field->toolTip(), pressureMark);
    QCOMPARE(field->IsMarked(), !pressureMark.isEmpty());
    QCOMPARE(field->styleSheet().contains(QStringLiteral("red")), !pressureMark.isEmpty());
    // The tooltip shows the reason above the meaning of the field.
    QCOMPARE(field->ShownToolTip(), pressureMark.isEmpty()
                                        ? S(u"壳程压力 p / MPa")
                                        : pressureMark + S(u"\n壳程压力 p / MPa"));
    QTEST(f.text(MainForm::ShellPV), "pv");
    QCOMPARE(f.field(MainForm::ShellPV)->toolTip(), pvMark);
    QTEST(f.text(MainForm::CategoryLine), "line");

    // The mark goes with a text that reads whole, and with an empty one.
    f.type(MainForm::ShellPressure, QStringLiteral("2"));
    QVERIFY(!field->IsMarked());
    // The red comes from a style sheet, which has to be empty again once the mark is gone, so that
    // no colour stays behind.
    QCOMPARE(field->styleSheet(), QString());
    f.type(MainForm::ShellPressure, pressure);
    f.type(MainForm::ShellPressure, QString());
    QVERIFY(!field->IsMarked());
    QVERIFY(!f.field(MainForm::ShellPV)->IsMarked());
}

// Read-only fields are results and are passed over. The class names in the failure message show
// which field lacks its hint.
void MainWindowTest::every_input_field_has_a_hint_with_its_meaning()
{
    Form f;
    int inputs = 0;
    for (CEdit* edit : f.dlg.findChildren<CEdit*>()) {
        if (edit->isReadOnly())
            continue;
        ++inputs;
        QVERIFY2(!edit->Hint().isEmpty(),
                 qPrintable(edit->window()->objectName() + QLatin1Char('/')
                            + edit->parentWidget()->metaObject()->className() + QLatin1Char('/')
                            + edit->objectName()));
    }
    // A loop over an empty list would pass without checking anything, so the count proves that
    // input fields were found.
    QVERIFY(inputs > 0);
    // Every command of the form and the whole-vessel field say what they do.
    for (MainForm id : {MainForm::Calculate, MainForm::Accumulate, MainForm::ShowChart,
                        MainForm::MediumToggle, MainForm::Edition, MainForm::CopyRecord,
                        MainForm::ExportPdf, MainForm::PrintRecord, MainForm::TubeMedium})
        QVERIFY2(!f.dlg.GetDlgItem(id)->toolTip().isEmpty(), qPrintable(QString::number(int(id))));
    QVERIFY(f.dlg.GetDlgItem(MainForm::Accumulate)->toolTip().contains(S(u"把当前页的容积加到")));
    QCOMPARE(f.field(MainForm::WholeVessel)->ShownToolTip(),
             S(u"整台容器类别：壳程、管程两者中较高的类别"));
    // A few as the user reads them.
    QCOMPARE(f.field(MainForm::TubeVolume)->Hint(), S(u"管程容积 V / L（计算、累加从各页填入）"));
    QCOMPARE(f.dlg.Page(0)->Item<CEdit>(ShellPage::Cylinder1Diameter)->Hint(),
             S(u"筒体1 内径 D1 / mm"));
    QVERIFY(
        f.dlg.Page(2)->Item<CEdit>(TubePage::BoreCount)->Hint().startsWith(S(u"数量 = 直管根数")));
    // The U-bend page's subtotals say which tube they reckon with.
    f.dlg.Page(2)->SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("19"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::WallThickness, QStringLiteral("12"));
    // A tube with 19 mm outside and 12 mm of wall cannot exist, since twice the wall is 24 mm. The
    // page must say why its subtotals are empty.
    QCOMPARE(f.dlg.Page(3)->GetDlgItemText(UBendPage::TubeSource),
             S(u"按换热管页 外径 19 mm、壁厚 12 mm：外径不大于两倍壁厚，小计为空"));
    QVERIFY(f.dlg.Page(3)
                ->Item<CEdit>(UBendPage::VolumeSubtotal)
                ->Hint()
                .contains(S(u"外径 19 mm、壁厚 12 mm")));
}

// Keys and modifiers are held as int so that they fit plain columns, and are turned back into Qt's
// types when the key is sent. The rows cover stepping both ways, from the form and from inside a
// page.
void MainWindowTest::ctrl_tab_and_ctrl_page_keys_switch_pages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("inPage"); // the focus in the page's first field, else in the form
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("to");

    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab from the form") << 0 << false << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Tab from a page field") << 1 << true << int(Qt::Key_Tab) << ctrl << 2;
    // The five pages form a ring: after page 4 comes page 0, and before page 0 comes page 4.
    QTest::newRow("Ctrl+Tab wraps") << 4 << false << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab") << 2 << false << int(Qt::Key_Tab) << ctrlShift << 1;
    // Shift+Tab usually arrives from the keyboard as Key_Backtab, so both forms of the key have to
    // work.
    QTest::newRow("Ctrl+Shift+Backtab") << 2 << true << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Shift+Tab wraps") << 0 << false << int(Qt::Key_Tab) << ctrlShift << 4;
    QTest::newRow("Ctrl+PgDn") << 3 << false << int(Qt::Key_PageDown) << ctrl << 4;
    QTest::newRow("Ctrl+PgUp from a page field") << 3 << true << int(Qt::Key_PageUp) << ctrl << 2;
}

// The key goes to the widget that has the focus, so from a page's field it has to get past that
// field and the page before the tabs turn.
void MainWindowTest::ctrl_tab_and_ctrl_page_keys_switch_pages()
{
    QFETCH(int, from);
    QFETCH(bool, inPage);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form f;
    f.activate();
    f.tabs()->setCurrentIndex(from);
    QWidget* focus = f.edit(MainForm::TubeVolume);
    if (inPage) {
        const QList<CEdit*> fields = f.dlg.Page(from)->findChildren<CEdit*>();
        QVERIFY(!fields.isEmpty());
        focus = fields.first();
    }
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(f.tabs()->currentIndex(), "to");
    // The dialog's own page number must follow the tabs, because Accumulate works on the page on
    // show.
    QTEST(f.dlg.CurrentPage(), "to");
}

// The strip may show the original picture or a stored copy of another size, depending on the
// screen's scaling. The test therefore accepts either and checks the pixels of whichever was used.
void MainWindowTest::picture_strip_and_icon_come_from_the_resources()
{
    Form f;
    // Against Qt's own reading of the files.
    const QImage strip(QStringLiteral(":/images/138.png"));
    const QImage icon(QStringLiteral(":/images/128.png"));
    QVERIFY(!strip.isNull() && !icon.isNull());
    auto* picture = f.dlg.Item<CPicture>(MainForm::PictureStrip);
    // The size of the control in device pixels: a control of 300 x 40 on a screen with ratio 1.5
    // needs 450 x 60. A copy smaller than that would have to be enlarged and look blurred.
    const QSize need = (QSizeF(picture->size()) * picture->devicePixelRatio()).toSize();
    const QSize shown = picture->pixmap().size();
    // The picture itself, or one of its stored copies that covers the control.
    const QString copy =
        QStringLiteral(":/images/138@%1x%2.ppm").arg(shown.width()).arg(shown.height());
    QVERIFY2(shown == strip.size()
                 || (QFile::exists(copy) && shown.width() >= need.width()
                     && shown.height() >= need.height()),
             qPrintable(QStringLiteral("%1x%2 for %3x%4")
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(need.width())
                            .arg(need.height())));
    // A stored copy's pixels are taken as they lie: exactly what Qt's reader makes of them.
    if (shown != strip.size())
        QCOMPARE(picture->pixmap().toImage(), QImage(copy).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(f.dlg.windowIcon().availableSizes(), QList<QSize>{icon.size()});
    // The icon is read from its raw pixels: exactly the picture's.
    QCOMPARE(f.dlg.windowIcon().pixmap(icon.size()).toImage(), QPixmap::fromImage(icon).toImage());
}

// The room is asked from the style in use and not computed from fixed margins, so the check holds
// for whatever style the platform brings.
void MainWindowTest::selectors_and_tabs_show_their_whole_text()
{
    Form f;
    // The narrow selectors of the strip: every item fits beside the drop-down button.
    for (MainForm id : {MainForm::Edition, MainForm::TubeMedium}) {
        auto* box = f.dlg.Item<QComboBox>(id);
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        // All sub-controls are requested, so the rectangles below are those of a box drawn with
        // its arrow.
        opt.subControls = QStyle::SC_All;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                         QStyle::SC_ComboBoxEditField, box);
        const QRect arrow =
            box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
        QVERIFY(!field.intersects(arrow));
        for (int i = 0; i < box->count(); ++i)
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->itemText(i)) <= field.width(),
                     qPrintable(box->itemText(i)));
    }
    // The five tabs stay on the bar, none elided.
    QTabBar* bar = f.tabs()->tabBar();
    QCOMPARE(bar->count(), 5);
    // The last tab has to end inside the tab widget. Beyond its width the bar would need scroll
    // buttons to reach it.
    QVERIFY(bar->tabRect(bar->count() - 1).right() < f.tabs()->width());
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY(bar->tabRect(i).width()
                >= bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width());
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file; without
// it the class's meta-object would not be compiled in and the program would not link.
VESCAT_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
