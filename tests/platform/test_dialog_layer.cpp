/*
 * Tests the dialog layer against a small template of its own: the window and controls it builds,
 * their texts, numbers and button states, and the moment at which postponed controls appear. Most
 * of these tests start from Sample, a dialog that is complete once constructed; CountingDialog
 * records instead when the initialisation runs and what exists by then. Window placement, stored
 * pictures and the tab frame are tested without a dialog, by calling the functions directly and
 * comparing with worked-out rectangles, sizes or pixels.
 */
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include "TestSupport.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/DialogStyle.h"
#include "platform/GridCtrl.h"
#include "platform/WindowPlace.h"

#include "DialogLayerAccess.h"

// A template of the tests' own (dialogs/900.json) with one control of each kind.
enum class SampleForm : int {
    // The values are the control numbers in the template and must stay equal to them, because the
    // lookups turn the enumerator into that number.
    Ok = 1,
    Label = 10,
    Field = 11,
    Result = 12,
    Notes = 13,
    First = 14,
    Second = 15,
    Apart = 16,
    Frame = 17,
    Picture = 18,
    Tabs = 19,
    List = 20,
    Link = 21,
    Grid = 22,
    Choice = 23,
};

// Ties the enum to its template, so that kTemplateOf<SampleForm> is 900 and the lookups accept its
// enumerators. It has to stand before the first use of kTemplateOf<SampleForm>.
template <> struct TemplateOf<SampleForm>
{
    static constexpr int id = 900;
    static constexpr std::string_view name = "SampleForm";
};

namespace {

// A dialog without an owner, with its controls built but not shown; tests that need it on the
// screen call show themselves.
struct Sample
{
    CDialog dlg{kTemplateOf<SampleForm>};

    Sample() { dlg.Create(nullptr); }

    // Works out a control's place from the template alone, turning dialog units into pixels, so
    // that it can be compared with the widget's real geometry. A number that the template lacks
    // gives a null rectangle.
    QRect Place(SampleForm id) const
    {
        for (const ControlTemplate& c : dlg.Template().controls)
            if (c.id == static_cast<int>(id))
                return dlg.MapDialogRect(c.rect);
        return {};
    }
};

// Counts its initialisations and the controls there are at the time.
class CountingDialog : public CDialog
{
public:
    CountingDialog() : CDialog(kTemplateOf<SampleForm>) {}

    int inits = 0;
    // Stays at -1 until the initialisation has run, which tells "never ran" apart from "ran
    // without controls".
    qsizetype controlsAtInit = -1;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        // Only direct children count: composite widgets have inner widgets of their own, which
        // would spoil the comparison with the template's list.
        controlsAtInit = findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
        return true;
    }
};

} // namespace

class DialogLayerTest : public QObject
{
    Q_OBJECT
private slots:
    void the_window_follows_the_template();
    void every_kind_becomes_its_control_at_its_place_data();
    void every_kind_becomes_its_control_at_its_place();
    void texts_read_and_write_through_every_text_kind_data();
    void texts_read_and_write_through_every_text_kind();
    void styles_shape_the_controls();
    void a_window_beside_its_owner_stays_on_the_screen_data();
    void a_window_beside_its_owner_stays_on_the_screen();
    void a_window_is_kept_inside_the_screen();
    void a_chart_takes_the_side_with_room();
    void a_group_style_starts_a_new_radio_group();
    void named_controls_read_as_numbers_and_set_buttons();
    void a_combo_offers_its_items_and_closes_to_one_line();
    void pictures_come_as_the_smallest_stored_copy_that_covers_data();
    void pictures_come_as_the_smallest_stored_copy_that_covers();
    void stored_copies_are_the_picture_scaled_data();
    void stored_copies_are_the_picture_scaled();
    void controls_left_for_later_come_once_at_the_first_need_data();
    void controls_left_for_later_come_once_at_the_first_need();
    void the_dialog_style_draws_a_tab_frame_as_the_style_does_data();
    void the_dialog_style_draws_a_tab_frame_as_the_style_does();
};

void DialogLayerTest::the_window_follows_the_template()
{
    Sample s;
    QCOMPARE(s.dlg.windowTitle(), QStringLiteral("Sample"));
    QVERIFY(s.dlg.isWindow());
    // A captioned template without a thick frame has a fixed size.
    QCOMPARE(s.dlg.minimumSize(), s.dlg.MapDialogSize(QSize(200, 120)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(s.dlg.maximumSize(), s.dlg.minimumSize());
    QVERIFY(s.dlg.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(s.dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The unnumbered static is built but has no number to be found by.
    QVERIFY(!ByNumber(s.dlg).GetDlgItem(-1));
    // The label still carries -1 as its objectName, so it can be found here although the lookup by
    // number does not return it.
    QCOMPARE(s.dlg.findChildren<QLabel*>(QStringLiteral("-1")).size(), 1);
}

// The combo box is left out because its closed height differs from the template's rectangle; it
// has a test of its own.
void DialogLayerTest::every_kind_becomes_its_control_at_its_place_data()
{
    QTest::addColumn<SampleForm>("id");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("static") << SampleForm::Label << QByteArray("CStatic");
    QTest::newRow("edit") << SampleForm::Field << QByteArray("CEdit");
    QTest::newRow("multiline edit") << SampleForm::Notes << QByteArray("CMultiEdit");
    QTest::newRow("radio") << SampleForm::First << QByteArray("QRadioButton");
    QTest::newRow("button") << SampleForm::Ok << QByteArray("QPushButton");
    QTest::newRow("groupbox") << SampleForm::Frame << QByteArray("QGroupBox");
    QTest::newRow("picture") << SampleForm::Picture << QByteArray("CPicture");
    QTest::newRow("tab") << SampleForm::Tabs << QByteArray("QTabWidget");
    QTest::newRow("listview") << SampleForm::List << QByteArray("CListCtrl");
    QTest::newRow("link") << SampleForm::Link << QByteArray("CLinkCtrl");
    QTest::newRow("grid") << SampleForm::Grid << QByteArray("CGridCtrl");
}

void DialogLayerTest::every_kind_becomes_its_control_at_its_place()
{
    QFETCH(SampleForm, id);
    QFETCH(QByteArray, className);
    Sample s;
    QWidget* w = s.dlg.GetDlgItem(id);
    // Compares the exact class, so a plain QLineEdit in place of a CEdit fails even though a cast
    // to QLineEdit would succeed.
    QCOMPARE(QByteArray(w->metaObject()->className()), className);
    QCOMPARE(w->objectName(), QString::number(static_cast<int>(id)));
    QCOMPARE(w->parentWidget(), static_cast<QWidget*>(&s.dlg));
    QCOMPARE(w->geometry(), s.Place(id));
}

void DialogLayerTest::texts_read_and_write_through_every_text_kind_data()
{
    QTest::addColumn<SampleForm>("id");
    QTest::addColumn<QString>("initial");
    QTest::newRow("static") << SampleForm::Label << Q(u"压力:");
    // The leading blank belongs to the template's text and must not be trimmed.
    QTest::newRow("edit") << SampleForm::Field << QStringLiteral(" 1.5 MPa");
    QTest::newRow("read-only edit") << SampleForm::Result << QString();
    QTest::newRow("multiline edit") << SampleForm::Notes << Q(u"注释");
    QTest::newRow("radio") << SampleForm::Second << Q(u"乙");
    QTest::newRow("button") << SampleForm::Ok << Q(u"确定");
    QTest::newRow("groupbox") << SampleForm::Frame << Q(u"组");
    QTest::newRow("link") << SampleForm::Link << Q(u"链接");
}

void DialogLayerTest::texts_read_and_write_through_every_text_kind()
{
    QFETCH(SampleForm, id);
    QFETCH(QString, initial);
    Sample s;
    QCOMPARE(s.dlg.GetDlgItemText(id), initial);
    // The lookups by name and by number have to agree.
    QCOMPARE(ByNumber(s.dlg).GetDlgItemText(static_cast<int>(id)), initial);
    // Ends in an ideographic space, so a text that is trimmed on writing or reading does not come
    // back equal.
    const QString text = Q(u"新的 text\u3000");
    // This also holds for the read-only fields: read-only stops typing, not the program.
    s.dlg.SetDlgItemText(id, text);
    QCOMPARE(s.dlg.GetDlgItemText(id), text);
}

void DialogLayerTest::styles_shape_the_controls()
{
    Sample s;
    QVERIFY(!s.dlg.Item<CEdit>(SampleForm::Field)->isReadOnly());
    auto* result = s.dlg.Item<CEdit>(SampleForm::Result);
    QVERIFY(result->isReadOnly());
    // alignment() holds the vertical flags too, so these are masked out before comparing.
    QCOMPARE(result->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // A read-only field has the window's colour as its background, so it does not look like one
    // that takes input.
    QCOMPARE(result->palette().color(QPalette::Base), result->palette().color(QPalette::Window));
    QCOMPARE(s.dlg.Item<QLabel>(SampleForm::Label)->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    auto* notes = s.dlg.Item<CMultiEdit>(SampleForm::Notes);
    QVERIFY(notes->isReadOnly());
    QCOMPARE(notes->frameShape(), QFrame::NoFrame);
    QVERIFY(s.dlg.Item<QPushButton>(SampleForm::Ok)->isDefault());
    QCOMPARE(s.dlg.GetDlgItem(SampleForm::Apart)->focusPolicy(), Qt::ClickFocus);
    // Tests the Tab bit alone, since a radio button's policy usually includes focus by click as
    // well.
    QVERIFY(s.dlg.GetDlgItem(SampleForm::First)->focusPolicy() & Qt::TabFocus);
    // A picture with the notify style reports its clicks; a plain static lets them through.
    QVERIFY(
        !s.dlg.GetDlgItem(SampleForm::Picture)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(s.dlg.GetDlgItem(SampleForm::Label)->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A result field is reached by a click, not by Tab.
    QCOMPARE(result->focusPolicy(), Qt::ClickFocus);
    // widgetAt works on global screen positions and finds only windows that are shown.
    s.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.dlg));
    // A static that carries a tooltip is under the pointer, so that its tooltip shows; without
    // one the pointer finds the dialog below it again.
    QWidget* label = s.dlg.GetDlgItem(SampleForm::Label);
    const QPoint onLabel = label->mapToGlobal(label->rect().center());
    // widgetAt passes over widgets that are transparent for the mouse, so the dialog is found in
    // place of the label.
    QCOMPARE(QApplication::widgetAt(onLabel), &s.dlg);
    label->setToolTip(Q(u"全文"));
    QCOMPARE(QApplication::widgetAt(onLabel), label);
    label->setToolTip(QString());
    QCOMPARE(QApplication::widgetAt(onLabel), &s.dlg);
    QSignalSpy clicks(s.dlg.Item<CPicture>(SampleForm::Picture), &CPicture::clicked);
    QTest::mouseClick(s.dlg.GetDlgItem(SampleForm::Picture), Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void DialogLayerTest::a_window_beside_its_owner_stays_on_the_screen_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<int>("side");      // preferred: 0 left, 1 right
    QTest::addColumn<int>("top");       // 0 inside, 1 with the owner
    QTest::addColumn<int>("otherwise"); // without room on either side: 0 pushed in, 1 below
    QTest::addColumn<QPoint>("at");

    // A 1280 x 900 screen without its 40 px task bar; a 300 x 400 frame beside a 480 x 360 owner.
    QTest::newRow("room on the left")
        << QRect(400, 100, 480, 360) << 0 << 0 << 0 << QPoint(100, 100);
    // On the left the frame would start at 0 - 300 = -300, outside the screen, so it goes to the
    // owner's right edge at 0 + 480 = 480.
    QTest::newRow("left edge: docks on the right")
        << QRect(0, 100, 480, 360) << 0 << 1 << 0 << QPoint(480, 100);
    // The frame starts at 100 + 480 = 580 and ends at 880, well inside the 1280.
    QTest::newRow("right preferred, room there")
        << QRect(100, 100, 480, 360) << 1 << 0 << 0 << QPoint(580, 100);
    // The owner ends at 800 + 480 = 1280, which leaves nothing on the right; on the left the frame
    // starts at 800 - 300 = 500.
    QTest::newRow("right edge: opens on the left")
        << QRect(800, 100, 480, 360) << 1 << 0 << 0 << QPoint(500, 100);
    // The owner covers 100 to 1200, leaving 100 px on the left and 80 on the right for a frame of
    // 300. It is pushed to 1280 - 300 = 980 and covers part of the owner.
    QTest::newRow("no room on either side: pushed into the screen")
        << QRect(100, 100, 1100, 360) << 1 << 0 << 0 << QPoint(980, 100);
    // A top at 700 would end at 1100, below the 860, so the frame is lifted to 860 - 400 = 460.
    QTest::newRow("near the bottom: lifted into the screen")
        << QRect(100, 700, 480, 360) << 1 << 0 << 0 << QPoint(580, 460);
    // The same height, but here the frame keeps the owner's top of 700 and reaches past the bottom
    // edge: staying level goes before fitting.
    QTest::newRow("near the bottom, with the owner: stays level")
        << QRect(400, 700, 480, 360) << 0 << 1 << 0 << QPoint(100, 700);
    // Staying level has a limit at the top, where the title bar would be out of reach: -50 becomes
    // 0.
    QTest::newRow("above the top: moved down")
        << QRect(400, -50, 480, 360) << 0 << 1 << 0 << QPoint(100, 0);
    // The owner ends at 100 + 360 = 460, and 460 + 400 = 860 just fits. The left edge is the
    // owner's.
    QTest::newRow("no room on either side, room below: under the owner")
        << QRect(100, 100, 1100, 360) << 1 << 0 << 1 << QPoint(100, 460);
    // The owner ends at 860, so nothing is left below it and the frame is pushed in, to 980 across
    // and 860 - 400 = 460 down.
    QTest::newRow("no room on either side nor below: pushed in")
        << QRect(100, 500, 1100, 360) << 1 << 0 << 1 << QPoint(980, 460);
    // Below is only a last resort: with room at 800 - 300 = 500 on the left, that side is taken.
    QTest::newRow("room on the left: beside it, not below")
        << QRect(800, 100, 480, 360) << 1 << 0 << 1 << QPoint(500, 100);
}

void DialogLayerTest::a_window_beside_its_owner_stays_on_the_screen()
{
    QFETCH(QRect, owner);
    QFETCH(int, side);
    QFETCH(int, top);
    QFETCH(int, otherwise);
    const QRect area(0, 0, 1280, 860);
    const QRect frame =
        PlaceBeside(owner, QSize(300, 400), area, side ? BesideSide::Right : BesideSide::Left,
                    top ? BesideTop::WithOwner : BesideTop::Inside,
                    otherwise ? BesideElse::Below : BesideElse::PushedIn);
    // QTEST compares with the value of the current row in the column "at", without a QFETCH for
    // it.
    QTEST(frame.topLeft(), "at");
    // No smallest size is passed here, so the frame may be moved but not shrunk.
    QCOMPARE(frame.size(), QSize(300, 400));
    // Only the sides are checked, because a frame that stays level with its owner may reach past
    // the bottom.
    QVERIFY(frame.left() >= area.left() && frame.right() <= area.right());
}

void DialogLayerTest::a_chart_takes_the_side_with_room()
{
    // A 1600 x 1000 screen without its task bar; a 741 x 516 chart that reads down to 380 x 260,
    // beside a 565 x 544 form (with the medium panel on its left: 874 wide).
    const QRect area(0, 0, 1600, 960);
    // First row: 100 + 565 = 665, and 665 + 741 = 1406 fits. Second: the form ends at 1597, so the
    // chart goes left to 1032 - 741 = 291. Third: the left side has 723 px, less than 741 but more
    // than the smallest width of 380, so the chart is narrowed to 723 and keeps its height.
    const struct
    {
        const char* name;
        QRect owners;
        QRect chart;
    } rows[] = {
        {"room on the right", {100, 40, 565, 544}, {665, 40, 741, 516}},
        {"at the right edge: the left", {1032, 40, 565, 544}, {291, 40, 741, 516}},
        {"the panel out too: narrower on the left", {723, 40, 874, 544}, {0, 40, 723, 516}},
        {"no side with room: below", {200, 40, 1200, 544}, {200, 584, 741, 376}},
        {"no room anywhere: pushed in", {200, 40, 1200, 800}, {859, 40, 741, 516}},
    };
    // Fourth row: both sides have 200 px, under 380, but below the owner 960 - 584 = 376 px are
    // left, more than 260, so the height shrinks to 376. Fifth: only 960 - 840 = 120 px are left
    // below, so the chart keeps its full size and is pushed in at 1600 - 741 = 859.
    for (const auto& row : rows)
        QVERIFY2(PlaceBeside(row.owners, QSize(741, 516), area, BesideSide::Right,
                             BesideTop::Inside, BesideElse::Below, QSize(380, 260))
                     == row.chart,
                 row.name);
}

void DialogLayerTest::a_window_is_kept_inside_the_screen()
{
    // A 1600 x 1000 screen without its 40 px task bar.
    const QRect area(0, 0, 1600, 960);
    // The frame is moved first of all and shrunk only when it is larger than the area. Past the
    // bottom, 335 + 640 = 975, so the top becomes 960 - 640 = 320; past the right edge, 600 + 1180
    // = 1780, so the left becomes 1600 - 1180 = 420.
    const struct
    {
        const char* name;
        QRect frame;
        QRect kept;
    } rows[] = {
        {"inside: as it was", {200, 100, 1180, 640}, {200, 100, 1180, 640}},
        {"past the bottom: lifted", {210, 335, 1180, 640}, {210, 320, 1180, 640}},
        {"past the right edge: moved left", {600, 100, 1180, 640}, {420, 100, 1180, 640}},
        {"above and left of the screen: moved in", {-30, -20, 1180, 640}, {0, 0, 1180, 640}},
        {"larger than the screen: made to fit", {100, 100, 1700, 1100}, {0, 0, 1600, 960}},
    };
    for (const auto& row : rows)
        QVERIFY2(KeptInside(row.frame, area) == row.kept, row.name);
    // An empty area stands for no known screen: the frame comes back untouched instead of being
    // shrunk to nothing.
    QCOMPARE(KeptInside(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

void DialogLayerTest::a_group_style_starts_a_new_radio_group()
{
    Sample s;
    s.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.dlg));
    // Clicked before the other two: if it shared their group, either of the later clicks would
    // clear it.
    s.dlg.Item<QRadioButton>(SampleForm::Apart)->click();
    s.dlg.Item<QRadioButton>(SampleForm::First)->click();
    s.dlg.Item<QRadioButton>(SampleForm::Second)->click();
    QVERIFY(!s.dlg.IsDlgButtonChecked(SampleForm::First));
    QVERIFY(s.dlg.IsDlgButtonChecked(SampleForm::Second));
    QVERIFY(s.dlg.IsDlgButtonChecked(SampleForm::Apart)); // a group of its own
}

void DialogLayerTest::named_controls_read_as_numbers_and_set_buttons()
{
    Sample s;
    // The text is " 1.5 MPa": the leading blank is skipped and the number ends where the unit
    // begins.
    QCOMPARE(s.dlg.GetDlgItemNumber(SampleForm::Field), 1.5);
    QCOMPARE(ByNumber(s.dlg).GetDlgItemNumber(static_cast<int>(SampleForm::Field)), 1.5);
    // An empty field reads as 0, so this value alone does not tell whether something was entered.
    QCOMPARE(s.dlg.GetDlgItemNumber(SampleForm::Result), 0.0);
    QSignalSpy clicks(s.dlg.Item<QRadioButton>(SampleForm::First), &QRadioButton::clicked);
    s.dlg.CheckDlgButton(SampleForm::First, true);
    QVERIFY(s.dlg.IsDlgButtonChecked(SampleForm::First));
    // Qt does not let the checked radio button of an exclusive group be cleared with
    // setChecked(false) alone, so CheckDlgButton has to get round the group to do this.
    s.dlg.CheckDlgButton(SampleForm::First, false);
    QVERIFY(!s.dlg.IsDlgButtonChecked(SampleForm::First));
    QCOMPARE(clicks.count(), 0);
    // Numbers without a control, or of a control that is no button, read as nothing.
    QVERIFY(!ByNumber(s.dlg).IsDlgButtonChecked(99));
    QVERIFY(!ByNumber(s.dlg).IsDlgButtonChecked(static_cast<int>(SampleForm::Field)));
    // Writing to an absent number is ignored, so it is enough here that the call returns. Item
    // would stop the program for the same number.
    ByNumber(s.dlg).CheckDlgButton(99, true);
    QCOMPARE(ByNumber(s.dlg).GetDlgItemNumber(99), 0.0);
}

void DialogLayerTest::a_combo_offers_its_items_and_closes_to_one_line()
{
    Sample s;
    auto* box = s.dlg.Item<QComboBox>(SampleForm::Choice);
    QCOMPARE(box->objectName(), QStringLiteral("23"));
    QVERIFY(!box->isEditable());
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), Q(u"乙级"));
    // The template's rect holds the dropped list; the closed box is one edit line tall.
    QCOMPARE(box->geometry(), s.dlg.MapDialogRect(QRect(156, 2, 40, 12)));

    // The first item is selected as soon as the box is built, so the text is never empty here.
    QCOMPARE(s.dlg.GetDlgItemText(SampleForm::Choice), Q(u"甲级"));
    // Setting the text of a combo box means selecting the item with that text.
    s.dlg.SetDlgItemText(SampleForm::Choice, Q(u"乙级"));
    QCOMPARE(box->currentIndex(), 1);
    // This text is not among the items and the box cannot be edited, so the selection stays where
    // it was.
    s.dlg.SetDlgItemText(SampleForm::Choice, Q(u"丙级"));
    QCOMPARE(s.dlg.GetDlgItemText(SampleForm::Choice), Q(u"乙级"));
}

void DialogLayerTest::pictures_come_as_the_smallest_stored_copy_that_covers_data()
{
    // Picture 138 is 1100 x 90, with a copy at 579 x 57.
    QTest::addColumn<QSize>("atLeast");
    QTest::addColumn<QSize>("read");
    // A default QSize is invalid and stands for no wish about the size, which gives the full
    // picture.
    QTest::newRow("no size: the picture") << QSize() << QSize(1100, 90);
    QTest::newRow("the copy's own size") << QSize(579, 57) << QSize(579, 57);
    QTest::newRow("smaller than the copy") << QSize(20, 10) << QSize(579, 57);
    // 580 is one more than the copy's 579, so the copy would have to be stretched. A copy must
    // cover the wanted size both ways, as this row and the next one show.
    QTest::newRow("one pixel wider than the copy") << QSize(580, 57) << QSize(1100, 90);
    QTest::newRow("one pixel taller than the copy") << QSize(579, 58) << QSize(1100, 90);
    // Nothing covers this size, so the largest one there is comes back; the picture is not scaled
    // up on loading.
    QTest::newRow("beyond every size: the picture") << QSize(2200, 180) << QSize(1100, 90);
}

void DialogLayerTest::pictures_come_as_the_smallest_stored_copy_that_covers()
{
    QFETCH(QSize, atLeast);
    QTEST(LoadResourceImage(QStringLiteral("138"), atLeast).size(), "read");
    // A picture without copies comes as it is.
    QCOMPARE(LoadResourceImage(QStringLiteral("128"), atLeast).size(), QSize(128, 128));
}

void DialogLayerTest::stored_copies_are_the_picture_scaled_data()
{
    QTest::addColumn<QString>("copy");
    const QStringList copies =
        QDir(QStringLiteral(":/images")).entryList({QStringLiteral("*@*x*.ppm")});
    // Without this, a pattern that matches nothing would go unnoticed, with no copy compared.
    QVERIFY(!copies.isEmpty());
    for (const QString& c : copies)
        QTest::newRow(qPrintable(c)) << c;
}

void DialogLayerTest::stored_copies_are_the_picture_scaled()
{
    QFETCH(QString, copy);
    const QImage stored =
        QImage(QStringLiteral(":/images/") + copy).convertToFormat(QImage::Format_ARGB32);
    const QImage picture(QStringLiteral(":/images/") + copy.section(QLatin1Char('@'), 0, 0)
                         + QStringLiteral(".png"));
    QVERIFY(!stored.isNull() && !picture.isNull());
    // As a label scales the picture to that size; Qt's scaling may differ by a step between
    // processors, not more.
    const QImage scaled =
        picture.convertToFormat(QImage::Format_RGB32)
            .scaled(stored.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    // The largest difference in one colour channel over the whole picture, so a single bad pixel
    // is enough to fail.
    int worst = 0;
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            const QRgb a = stored.pixel(x, y);
            const QRgb b = scaled.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    // Two steps out of 255 are allowed; on failure the message gives the difference found.
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
}

void DialogLayerTest::controls_left_for_later_come_once_at_the_first_need_data()
{
    // The string selects the branch in the test; "show" is the one that falls to the last else.
    QTest::addColumn<QString>("need");
    QTest::newRow("a control asked for by number") << "number";
    QTest::newRow("a control asked for by name") << "name";
    QTest::newRow("a text read") << "text";
    QTest::newRow("a button's state read") << "button";
    QTest::newRow("the dialog shown") << "show";
}

void DialogLayerTest::controls_left_for_later_come_once_at_the_first_need()
{
    QFETCH(QString, need);
    // A new dialog for each row, so each need is really the first one this dialog meets.
    CountingDialog dlg;
    dlg.Create(nullptr, CDialog::Controls::WhenNeeded);
    // The window is there with its template's size; its controls are not yet.
    QVERIFY(dlg.IsCreated());
    QCOMPARE(dlg.size(), dlg.MapDialogSize(QSize(200, 120)));
    QCOMPARE(dlg.inits, 0);
    // Searches at every depth, so not even an inner widget may exist yet.
    QVERIFY(dlg.findChildren<QWidget*>().isEmpty());

    if (need == QLatin1String("number"))
        QVERIFY(ByNumber(dlg).GetDlgItem(static_cast<int>(SampleForm::Field)));
    else if (need == QLatin1String("name"))
        QVERIFY(dlg.Item<CEdit>(SampleForm::Field));
    else if (need == QLatin1String("text"))
        QCOMPARE(dlg.GetDlgItemText(SampleForm::Field), QStringLiteral(" 1.5 MPa"));
    else if (need == QLatin1String("button"))
        QVERIFY(!dlg.IsDlgButtonChecked(SampleForm::First));
    else
        dlg.show();
    // All of them, before the initialisation, which runs once.
    QCOMPARE(dlg.inits, 1);
    // Counts the unnumbered controls too: the initialisation may rely on the whole template being
    // there, not just on the control that was asked for.
    QCOMPARE(dlg.controlsAtInit, dlg.Template().controls.size());

    // Showing the dialog again and asking for another control are needs as well, but they must
    // neither build nor initialise a second time.
    dlg.show();
    dlg.hide();
    dlg.show();
    QVERIFY(ByNumber(dlg).GetDlgItem(static_cast<int>(SampleForm::Result)));
    QCOMPARE(dlg.inits, 1);
    // The same number of children as in the template proves that no second set was laid over the
    // first.
    QCOMPARE(dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
             dlg.Template().controls.size());
}

void DialogLayerTest::the_dialog_style_draws_a_tab_frame_as_the_style_does_data()
{
    QTest::addColumn<QSize>("size");
    // The frame is drawn in bands of 40 rows: shorter than a band, a whole band, bands and a rest.
    QTest::newRow("shorter than a band") << QSize(120, 39);
    // The boundary: 40 rows fill one band, and no empty rest may be drawn after it.
    QTest::newRow("exactly one band") << QSize(120, 40);
    // 281 = 7 x 40 + 1, so the rest is a single row, the bottom edge of the frame.
    QTest::newRow("bands and a rest") << QSize(300, 281);
    // 280 = 7 x 40: several bands, the last of which also holds the bottom edge.
    QTest::newRow("whole bands") << QSize(300, 280);
}

void DialogLayerTest::the_dialog_style_draws_a_tab_frame_as_the_style_does()
{
    QFETCH(QSize, size);
    QStyleOptionTabWidgetFrame opt;
    opt.rect = QRect(QPoint(0, 0), size);
    opt.palette = QApplication::palette();
    opt.state = QStyle::State_Enabled;
    // Draws on a new image each time with the same option, so the style is the only thing that
    // differs between the two results.
    const auto draw = [&](const QStyle* style) {
        // One pixel larger on each side and filled with magenta, with the frame moved in by one:
        // drawing that strays outside the frame's rectangle shows up as a difference too.
        QImage image(size + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter p(&image);
        p.translate(1, 1);
        style->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p);
        return image;
    };
    // Compares whole images, so a seam between two bands fails the test.
    QCOMPARE(draw(DialogControlStyle()), draw(QApplication::style()));
}

VESCAT_TEST_MAIN(DialogLayerTest)
#include "test_dialog_layer.moc"
