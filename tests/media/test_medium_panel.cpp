/*
 * Drives the medium panel together with the main dialog through mouse, key and focus events, then
 * reads the list, the buttons and the main form back. Every test and every data row gets a fresh
 * dialog from init, and the panel is opened by clicking the toggle on the main form. Text in the
 * keyword box runs a search and a class button fills the list with one class; a double-click or a
 * key on a selected row sends that medium's group to the main form. Events are delivered
 * synchronously, so results are read right after them.
 */
#include <QtTest>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "media/Jiezhi.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"

namespace {

// The texts of the panel's list, one "number / name / attribute" string a row.
QStringList ListTexts(const CListCtrl* list)
{
    QStringList out;
    // Read through the model, so rows scrolled out of view are included and the display texts are
    // what the user would see.
    const QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QStringLiteral(" / "));
    }
    return out;
}

// Keys with their modifiers, in the order they are pressed.
using KeyPresses = QList<QPair<int, int>>;

constexpr MediumPanel kClassButtons[] = {MediumPanel::ExtremeHazard, MediumPanel::HighHazard,
                                         MediumPanel::ModerateHazard, MediumPanel::Explosive};

} // namespace

// Qt Test calls init before and cleanup after each test function and each data row, so a group set
// or a keyword typed by one case cannot reach the next.
class MediumPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void panel_starts_hidden_and_empty_with_three_fixed_columns();
    void class_buttons_form_one_group_outside_the_tab_order_data();
    void class_buttons_form_one_group_outside_the_tab_order();
    void typed_character_searches_and_keeps_the_columns();
    void class_click_keeps_the_keyword_and_next_change_searches_again();
    void focus_on_blank_keyword_box_prompts_and_clears_class_buttons();
    void focus_on_filled_keyword_box_changes_nothing();
    void double_click_sets_main_group_and_recalculates_data();
    void double_click_sets_main_group_and_recalculates();
    void enter_and_escape_hide_the_panel_and_the_toggle_follows_data();
    void enter_and_escape_hide_the_panel_and_the_toggle_follows();
    void space_and_ctrl_enter_pick_the_selected_row_data();
    void space_and_ctrl_enter_pick_the_selected_row();
    void tab_moves_between_list_and_keyword_box();
    void the_keyboard_reaches_every_pick_data();
    void the_keyboard_reaches_every_pick();
    void panel_is_deleted_with_the_main_window();

private:
    void OpenPanel();
    void Type(const QString& text);
    void ClickClass(MediumPanel id);
    void DoubleClickRow(int row);

    // Owns the dialog, and with it the panel and the controls the three raw pointers below refer
    // to. Those dangle from cleanup until init sets them again.
    std::unique_ptr<CVescatDlg> m_main;
    CJiezhi* m_panel = nullptr;
    CListCtrl* m_list = nullptr;
    CEdit* m_keyword = nullptr;
};

void MediumPanelTest::init()
{
    m_main = std::make_unique<CVescatDlg>();
    // The panel exists as soon as the dialog is built, though still hidden, which lets the
    // pointers be taken before anything is shown.
    m_panel = m_main->MediumPanel();
    m_list = m_panel->m_pList;
    m_keyword = m_panel->Item<CEdit>(MediumPanel::Keyword);
}

void MediumPanelTest::cleanup() { m_main.reset(); }

void MediumPanelTest::OpenPanel()
{
    // The main window comes first, because the panel is opened by a real click on its toggle. A
    // failed QVERIFY returns from this helper only, so the calling test still runs on with the
    // failure recorded.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QTest::mouseClick(m_main->Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
}

void MediumPanelTest::Type(const QString& text)
{
    // Chinese text arrives as key events carrying it; QTest::keyClicks cannot send it here.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
    // sendEvent delivers the event before it returns and takes no ownership, so the event can live
    // on the stack and the list can be read at once.
    QApplication::sendEvent(m_keyword, &e);
}

void MediumPanelTest::ClickClass(MediumPanel id)
{
    QTest::mouseClick(m_panel->Item<QRadioButton>(id), Qt::LeftButton);
}

// A row of 0 or more is clicked in its name column; a negative row stands for the blank area under
// the last row.
void MediumPanelTest::DoubleClickRow(int row)
{
    QPoint at;
    if (row >= 0) {
        const QModelIndex index = m_list->model()->index(row, 1);
        // visualRect gives viewport coordinates, so the row has to be scrolled into view before
        // its centre can be clicked.
        m_list->scrollTo(index);
        at = m_list->visualRect(index).center();
    } else {
        const int rows = m_list->model()->rowCount();
        // Five pixels under the last row, or y = 2 in an empty list. The check after it fails when
        // the rows fill the viewport and leave no blank area to hit.
        const int below =
            rows == 0 ? 2 : m_list->visualRect(m_list->model()->index(rows - 1, 1)).bottom() + 5;
        QVERIFY(below < m_list->viewport()->height());
        at = QPoint(30, below);
    }
    // Item views take mouse events on their viewport, not on the outer widget.
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, {}, at);
}

void MediumPanelTest::panel_starts_hidden_and_empty_with_three_fixed_columns()
{
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(m_list->model()->rowCount(), 0);
    QCOMPARE(m_keyword->text(), QString());
    for (MediumPanel id : kClassButtons)
        QVERIFY(!m_panel->IsDlgButtonChecked(id));

    OpenPanel();
    Type(Q(u"乙")); // a refill must keep the columns
    QCOMPARE(m_list->model()->columnCount(), 3);
    const QStringList headers{Q(u"序号"), Q(u"介质名称"), Q(u"介质属性")};
    const int widths[] = {40, 160, 70};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(m_list->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        QCOMPARE(m_list->columnWidth(c), widths[c]);
    }
    QCOMPARE(m_list->rowHeight(0), 20);
    QCOMPARE(m_list->rowHeight(m_list->model()->rowCount() - 1), 20);
    QVERIFY(m_list->showGrid());
    QCOMPARE(m_list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::SingleSelection);
}

void MediumPanelTest::class_buttons_form_one_group_outside_the_tab_order_data()
{
    QTest::addColumn<MediumPanel>("id");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<QString>("lastRow");

    QTest::newRow("极度危害") << MediumPanel::ExtremeHazard << 20 << Q(u"1 / 乙拌磷(敌死通) / 极度")
                              << Q(u"20 / 羰基镍 / 极度");
    QTest::newRow("高度危害") << MediumPanel::HighHazard << 61 << Q(u"1 / 二甲腈(不对称) / 高度")
                              << Q(u"61 / 磷胺(福斯胺) / 高度");
    QTest::newRow("中度危害") << MediumPanel::ModerateHazard << 90
                              << Q(u"1 / 一乙醇胺(氨基乙醇) / 中度") << Q(u"90 / 乙炔 / 中度");
    QTest::newRow("易爆") << MediumPanel::Explosive << 292 << Q(u"1 / \u2014甲胺(甲胺) / 易爆")
                          << Q(u"292 / 糠醛(呋喃甲醛) / 易爆");
}

void MediumPanelTest::class_buttons_form_one_group_outside_the_tab_order()
{
    QFETCH(MediumPanel, id);
    QFETCH(int, rows);
    QFETCH(QString, firstRow);
    QFETCH(QString, lastRow);

    OpenPanel();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    // The other three are clicked first so that one of them is checked when id is clicked; the
    // click must then clear it.
    for (MediumPanel other : kClassButtons) {
        if (other != id)
            ClickClass(other);
    }
    ClickClass(id);
    m_list->setFocus();
    for (MediumPanel other : kClassButtons) {
        QCOMPARE(m_panel->IsDlgButtonChecked(other), other == id);
        // not a tab stop, also after the click gave it the focus
        QVERIFY(!(m_panel->GetDlgItem(other)->focusPolicy() & Qt::TabFocus));
    }

    const QStringList texts = ListTexts(m_list);
    QCOMPARE(texts.size(), rows);
    QCOMPARE(texts.first(), firstRow);
    QCOMPARE(texts.last(), lastRow);
}

void MediumPanelTest::typed_character_searches_and_keeps_the_columns()
{
    OpenPanel();
    Type(Q(u"苯"));
    const QStringList texts = ListTexts(m_list);
    // One star row and 62 numbered rows, the size SearchMedia gives for the same keyword.
    QCOMPARE(texts.size(), 63);
    QCOMPARE(texts.first(), Q(u"★ / 苯 / 易爆"));
    QCOMPARE(texts.at(19), Q(u"19 / 苯* / 中度"));

    // The second character is added to the first, and the search runs on the whole box: 苯胺 gives
    // its star and ten numbered rows.
    Type(Q(u"胺"));
    QCOMPARE(m_keyword->text(), Q(u"苯胺"));
    QCOMPARE(ListTexts(m_list).first(), Q(u"★ / 苯胺 / 高度"));
    QCOMPARE(ListTexts(m_list).size(), 11);

    m_keyword->setText(Q(u"xyz"));
    // SearchMedia gives a single message row for this keyword; the panel adds a second row with
    // the advice text.
    QCOMPARE(ListTexts(m_list),
             QStringList({Q(u" / 未找到! / "), Q(u" / ") + Q(kNotFoundAdvice) + Q(u" / ")}));
    m_keyword->setText(Q(u"\u3000"));
    QCOMPARE(ListTexts(m_list), QStringList{Q(u" / 请输入关键词! / ")});
    QCOMPARE(m_keyword->text(), Q(u"\u3000")); // the box keeps what was typed
}

void MediumPanelTest::class_click_keeps_the_keyword_and_next_change_searches_again()
{
    OpenPanel();
    m_keyword->setText(Q(u"乙腈"));
    ClickClass(MediumPanel::HighHazard);
    QCOMPARE(ListTexts(m_list).size(), 61);
    QCOMPARE(m_keyword->text(), Q(u"乙腈"));

    // The added blank is what makes this a change: setText with an equal text emits no
    // textChanged. Trimmed, the keyword is still 乙腈.
    m_keyword->setText(Q(u"乙腈 "));
    QCOMPARE(ListTexts(m_list),
             (QStringList{Q(u"★ / 乙腈 / 中度, 易爆"), Q(u"1 / 苯乙腈(苄基氰) / 高度"),
                          Q(u"2 / 乙腈(甲基腈) / 中度"), Q(u"3 / 乙腈(甲基氰) / 易爆")}));
    QVERIFY(m_panel->IsDlgButtonChecked(
        MediumPanel::HighHazard)); // a search leaves the class buttons alone
}

void MediumPanelTest::focus_on_blank_keyword_box_prompts_and_clears_class_buttons()
{
    OpenPanel();
    ClickClass(MediumPanel::Explosive);
    // With signals blocked the new text starts no search, so the prompt checked below can come
    // only from the focus event.
    m_keyword->blockSignals(true);
    m_keyword->setText(Q(u" \u3000"));
    m_keyword->blockSignals(false);
    SendFocusIn(m_keyword);
    QCOMPARE(ListTexts(m_list), QStringList{Q(u" / 请输入关键词! / ")});
    for (MediumPanel id : kClassButtons)
        QVERIFY(!m_panel->IsDlgButtonChecked(id));
}

void MediumPanelTest::focus_on_filled_keyword_box_changes_nothing()
{
    OpenPanel();
    m_keyword->setText(Q(u"乙腈"));
    ClickClass(MediumPanel::ModerateHazard);
    SendFocusIn(m_keyword);
    // A focus event that searched again would show the four rows of 乙腈 instead of the 90 of the
    // moderate list.
    QCOMPARE(ListTexts(m_list).size(), 90);
    QVERIFY(m_panel->IsDlgButtonChecked(MediumPanel::ModerateHazard));
}

void MediumPanelTest::double_click_sets_main_group_and_recalculates_data()
{
    QTest::addColumn<MediumPanel>("source"); // a class button, or the keyword box for a search
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("row");
    // In each row the start group differs from the expected one, so a double-click that did
    // nothing would fail.
    QTest::addColumn<MediumGroup>("startGroup");
    QTest::addColumn<MediumGroup>("group");

    QTest::newRow("search star row, moderate and explosive: first group")
        << MediumPanel::Keyword << Q(u"一氧化碳") << 0 << MediumGroup::Second << MediumGroup::First;
    QTest::newRow("search numbered row of the same medium")
        << MediumPanel::Keyword << Q(u"一氧化碳") << 1 << MediumGroup::Second << MediumGroup::First;
    // The explosive list names it too: a pick takes every hazard of the medium.
    QTest::newRow("moderate listing of the same medium: first group")
        << MediumPanel::ModerateHazard << QString() << 1 << MediumGroup::Second
        << MediumGroup::First;
    QTest::newRow("甲醇(木醇), moderate, of a substance the explosive list has as 甲醇(木精)")
        << MediumPanel::Keyword << Q(u"甲醇") << 1 << MediumGroup::Second << MediumGroup::First;
    // Row 30 counts from 0 and is the 31st entry, 苯胺.
    QTest::newRow("high listing") << MediumPanel::HighHazard << QString() << 30
                                  << MediumGroup::Second << MediumGroup::First;
    // Row 291 is the 292nd and last entry, which is reached only after scrolling.
    QTest::newRow("last explosive entry")
        << MediumPanel::Explosive << QString() << 291 << MediumGroup::Second << MediumGroup::First;
    QTest::newRow("search moderate-only medium")
        << MediumPanel::Keyword << Q(u"氨") << 0 << MediumGroup::First << MediumGroup::Second;
    QTest::newRow("not-found row clears both buttons")
        << MediumPanel::Keyword << Q(u"xyz") << 0 << MediumGroup::First << MediumGroup::None;
    QTest::newRow("prompt row clears both buttons")
        << MediumPanel::Keyword << Q(u"  ") << 0 << MediumGroup::Second << MediumGroup::None;
    // Row -1 asks DoubleClickRow for the blank area under the four result rows.
    QTest::newRow("below the last row clears both buttons")
        << MediumPanel::Keyword << Q(u"乙腈") << -1 << MediumGroup::First << MediumGroup::None;
}

void MediumPanelTest::double_click_sets_main_group_and_recalculates()
{
    QFETCH(MediumPanel, source);
    QFETCH(QString, keyword);
    QFETCH(int, row);
    QFETCH(MediumGroup, startGroup);
    QFETCH(MediumGroup, group);

    OpenPanel();
    // Pressure and volume are filled in first so that the category line depends on the group alone
    // from here on.
    m_main->SetDlgItemText(MainForm::ShellPressure, QStringLiteral("0.5"));
    m_main->SetDlgItemText(MainForm::ShellVolume, QStringLiteral("1000"));
    QTest::mouseClick(m_main->Item<QRadioButton>(startGroup == MediumGroup::First
                                                     ? MainForm::FirstGroup
                                                     : MainForm::SecondGroup),
                      Qt::LeftButton);
    QCOMPARE(m_main->RecordedGroup(), startGroup);
    const QString before = m_main->GetDlgItemText(MainForm::CategoryLine);

    if (source == MediumPanel::Keyword)
        m_keyword->setText(keyword);
    else
        ClickClass(source);
    const QStringList shown = ListTexts(m_list);

    // Set up after the start group has been clicked, so that click is not counted.
    QSignalSpy clicks1(m_main->Item<QRadioButton>(MainForm::FirstGroup), &QRadioButton::clicked);
    QSignalSpy clicks2(m_main->Item<QRadioButton>(MainForm::SecondGroup), &QRadioButton::clicked);
    DoubleClickRow(row);

    QCOMPARE(m_main->IsDlgButtonChecked(MainForm::FirstGroup), group == MediumGroup::First);
    QCOMPARE(m_main->IsDlgButtonChecked(MainForm::SecondGroup), group == MediumGroup::Second);
    QCOMPARE(clicks1.count() + clicks2.count(), 0); // set directly, not clicked
    // Without a group the category line must say so; with one, the line differs from before
    // exactly when the group does.
    if (group == MediumGroup::None) {
        QCOMPARE(m_main->GetDlgItemText(MainForm::CategoryLine), Q(u"介质组别未确定"));
    } else {
        QCOMPARE(m_main->RecordedGroup(), group);
        QVERIFY(m_main->GetDlgItemText(MainForm::CategoryLine) != Q(u"介质组别未确定"));
        QCOMPARE(m_main->GetDlgItemText(MainForm::CategoryLine) == before, group == startGroup);
    }
    QCOMPARE(ListTexts(m_list), shown); // a pick leaves the list as it is
}

void MediumPanelTest::enter_and_escape_hide_the_panel_and_the_toggle_follows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromList");

    QTest::newRow("Enter in the keyword box") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter in the keyword box") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape in the keyword box") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter in the list") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape in the list") << int(Qt::Key_Escape) << true;
}

void MediumPanelTest::enter_and_escape_hide_the_panel_and_the_toggle_follows()
{
    QFETCH(int, key);
    QFETCH(bool, fromList);

    OpenPanel();
    m_keyword->setText(Q(u"乙腈"));
    QCOMPARE(m_main->GetDlgItemText(MainForm::MediumToggle), Q(u"> 介质"));
    // The cast gives the two branches one common pointer type, QWidget*.
    QWidget* target = fromList ? static_cast<QWidget*>(m_list) : m_keyword;
    // Qt reports Enter on the keypad with KeypadModifier, so the simulated key carries it too.
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), mods);

    QVERIFY(!m_panel->isVisible());
    QVERIFY(m_main->isVisible());
    // The caption shows the state: > while the panel is open, < while it is hidden, also when a
    // key and not the toggle closed it.
    QCOMPARE(m_main->GetDlgItemText(MainForm::MediumToggle), Q(u"< 介质"));
    QCOMPARE(ListTexts(m_list).size(), 4); // hidden, not destroyed
    // The next click opens it again.
    QTest::mouseClick(m_main->Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
    QVERIFY(m_panel->isVisible());
    QCOMPARE(m_main->GetDlgItemText(MainForm::MediumToggle), Q(u"> 介质"));
}

void MediumPanelTest::space_and_ctrl_enter_pick_the_selected_row_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<bool>("selected"); // a row is selected before the key
    QTest::addColumn<MediumGroup>("group");

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Space in the list")
        << int(Qt::Key_Space) << 0 << true << true << MediumGroup::Second;
    QTest::newRow("Ctrl+Enter in the list")
        << int(Qt::Key_Return) << ctrl << true << true << MediumGroup::Second;
    QTest::newRow("Ctrl+keypad Enter in the list")
        << int(Qt::Key_Enter) << (ctrl | int(Qt::KeypadModifier)) << true << true
        << MediumGroup::Second;
    QTest::newRow("Ctrl+Enter in the keyword box")
        << int(Qt::Key_Return) << ctrl << false << true << MediumGroup::Second;
    // With nothing selected there is nothing to pick, and the first group set at the start must
    // remain.
    QTest::newRow("Space with no row selected")
        << int(Qt::Key_Space) << 0 << true << false << MediumGroup::First;
}

void MediumPanelTest::space_and_ctrl_enter_pick_the_selected_row()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fromList);
    QFETCH(bool, selected);
    QFETCH(MediumGroup, group);

    OpenPanel();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    m_main->SetDlgItemText(MainForm::ShellPressure, QStringLiteral("0.5"));
    m_main->SetDlgItemText(MainForm::ShellVolume, QStringLiteral("1000"));
    // Starts from the group the medium does not have, so a pick of 二氧化硫 is seen as a change to the
    // second.
    m_main->CheckDlgButton(MainForm::FirstGroup, true);
    m_keyword->setText(Q(u"二氧化硫")); // 1 / 二氧化硫 / 中度: the second group
    // Row 0 is the star, so row 1 is the entry numbered 1. Both stand for the same medium.
    if (selected)
        m_list->selectRow(1);
    QWidget* target = fromList ? static_cast<QWidget*>(m_list) : m_keyword;
    target->setFocus();
    // Where the window system gives the list the focus (Windows; offscreen gives none), the list
    // makes its first row current, and Space selects that row as in any list.
    if (!selected && m_list->currentIndex().isValid())
        QSKIP("the list took the focus and made its first row current, which Space selects");
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(m_main->IsDlgButtonChecked(MainForm::FirstGroup), group == MediumGroup::First);
    QCOMPARE(m_main->IsDlgButtonChecked(MainForm::SecondGroup), group == MediumGroup::Second);
    if (selected)
        QCOMPARE(m_main->RecordedGroup(), group); // recomputed like a double-click
    QVERIFY(m_panel->isVisible());                // a pick leaves the panel open
    QCOMPARE(m_keyword->text(), Q(u"二氧化硫"));
}

void MediumPanelTest::tab_moves_between_list_and_keyword_box()
{
    OpenPanel();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    ClickClass(
        MediumPanel::ExtremeHazard); // the checked button of a group must not become a tab stop
    // Tab is pressed twice to close the circle: list, keyword box, list. Another tab stop in
    // between would take the focus and fail one of the checks.
    m_list->setFocus();
    QVERIFY(m_list->hasFocus());
    QTest::keyClick(m_list, Qt::Key_Tab);
    QVERIFY(m_keyword->hasFocus());
    QTest::keyClick(m_keyword, Qt::Key_Tab);
    QVERIFY(m_list->hasFocus());
}

void MediumPanelTest::the_keyboard_reaches_every_pick_data()
{
    // Keys from the keyword box, each with its modifiers; then, where a menu opened, its item.
    QTest::addColumn<KeyPresses>("keys");
    QTest::addColumn<QString>("menuItem"); // empty: no menu is to open
    // In each row just one of shell and tube is true, so a pick that also reached the other side
    // would fail.
    QTest::addColumn<bool>("shell");       // the form's group is the medium's
    QTest::addColumn<bool>("tube");        // the tube side's selector is the medium's

    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    using Keys = KeyPresses;
    QTest::newRow("Down, then Space")
        << Keys{{Qt::Key_Down, 0}, {Qt::Key_Space, 0}} << QString() << true << false;
    QTest::newRow("Down, then Ctrl+Enter")
        << Keys{{Qt::Key_Down, 0}, {Qt::Key_Return, ctrl}} << QString() << true << false;
    // Space must pick at the first press, without an arrow key to choose a row beforehand.
    QTest::newRow("Tab into the list, then Space at its first press")
        << Keys{{Qt::Key_Tab, 0}, {Qt::Key_Space, 0}} << QString() << true << false;
    QTest::newRow("the menu key, then 设为管程介质")
        << Keys{{Qt::Key_Down, 0}, {Qt::Key_Menu, 0}} << Q(u"设为管程介质") << false << true;
    QTest::newRow("Shift+F10, then 设为壳程介质")
        << Keys{{Qt::Key_Down, 0}, {Qt::Key_F10, shift}} << Q(u"设为壳程介质") << true << false;
}

void MediumPanelTest::the_keyboard_reaches_every_pick()
{
    QFETCH(KeyPresses, keys);
    QFETCH(QString, menuItem);
    QFETCH(bool, shell);
    QFETCH(bool, tube);
    OpenPanel();
    m_panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_panel));
    m_keyword->setFocus();
    m_keyword->setText(Q(u"二氧化硫")); // ★ / 二氧化硫 / 中度 first: the second group
    // The search selects no row by itself, so the keys alone have to reach one.
    QCOMPARE(m_list->selectionModel()->selectedRows().size(), 0);
    // The focus widget is asked again for each key, because Down or Tab moves the focus from the
    // keyword box to the list; a fixed target would send the Space to the wrong control.
    for (const auto& [key, modifiers] : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
    // The menu has to open without blocking, since the key press must return before the menu can
    // be looked up. It is found as a child of the panel.
    QMenu* menu = m_panel->findChild<QMenu*>();
    // Both directions are checked: a menu when an item is named, none when the text is empty.
    QCOMPARE(menu != nullptr, !menuItem.isEmpty());
    if (menu) {
        const QList<QAction*> actions = menu->actions();
        // The item is found by its visible text; the end check must precede the trigger, which
        // dereferences the iterator.
        const auto item = std::find_if(actions.begin(), actions.end(),
                                       [&](QAction* a) { return a->text() == menuItem; });
        QVERIFY(item != actions.end());
        (*item)->trigger();
        menu->close();
    }
    QCOMPARE(m_main->IsDlgButtonChecked(MainForm::SecondGroup), shell);
    QCOMPARE(m_main->TubeSelectorGroup() == MediumGroup::Second, tube);
}

void MediumPanelTest::panel_is_deleted_with_the_main_window()
{
    // A QPointer turns null when its object is destroyed, which a raw pointer could not show. The
    // later reset in cleanup then finds m_main already empty and does nothing.
    QPointer<CJiezhi> panel = m_panel;
    m_main.reset();
    QVERIFY(panel.isNull());
}

// The moc file is included last because the Q_OBJECT class is declared in this source file, not in
// a header.
VESCAT_TEST_MAIN(MediumPanelTest)
#include "test_medium_panel.moc"
