#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "chart/Chart.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"

namespace {

QString S(const char16_t* s) { return QString::fromUtf16(s); }

struct Form
{
    CVescatDlg dlg;

    Form() { dlg.show(); }

    QLineEdit* edit(MainForm id) const { return dlg.Item<QLineEdit>(id); }
    QString text(MainForm id) const { return dlg.GetDlgItemText(id); }
    void type(MainForm id, const QString& s) const { edit(id)->setText(s); }
    void click(MainForm id) const { dlg.Item<QAbstractButton>(id)->click(); }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void starts_empty_with_no_group();
    void form_recomputes_on_every_change_data();
    void form_recomputes_on_every_change();
    void typed_leading_minus_vanishes_data();
    void typed_leading_minus_vanishes();
    void out_of_range_text_neither_hangs_nor_crashes();
    void enter_runs_calculate_and_escape_closes();
    void calculate_sums_the_pages();
    void accumulate_adds_the_page_on_show();
    void selecting_the_u_bend_tab_copies_the_tube_data();
    void medium_panel_toggles_and_docks();
    void start_builds_what_shows_and_the_first_toggle_the_panel();
    void chart_is_created_once();
    void dragging_the_body_or_a_page_moves_the_window_and_the_panel();
    void right_button_release_on_the_body_opens_the_chart();
    void a_shown_banner_hides_the_picture_strip();
    void picture_strip_and_icon_come_from_the_resources();
};

void MainWindowTest::starts_empty_with_no_group()
{
    Form f;
    for (MainForm id : {MainForm::ShellPressure, MainForm::ShellVolume, MainForm::ShellPV, MainForm::TubePressure,
                        MainForm::TubeVolume, MainForm::TubePV, MainForm::CategoryLine})
        QCOMPARE(f.text(id), QString());
    QVERIFY(!f.dlg.IsDlgButtonChecked(MainForm::FirstGroup));
    QVERIFY(!f.dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    QCOMPARE(f.dlg.windowTitle(), QStringLiteral("Vescat 4.1"));
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(3), S(u"  尾部弯管  "));
    QCOMPARE(f.dlg.MediumPanel()->isVisible(), false);
    QVERIFY(!f.dlg.Chart());
}

void MainWindowTest::form_recomputes_on_every_change_data()
{
    QTest::addColumn<MediumGroup>("group");   // None: no radio clicked
    QTest::addColumn<QString>("shellP");
    QTest::addColumn<QString>("shellV");
    QTest::addColumn<QString>("tubeP");
    QTest::addColumn<QString>("tubeV");
    QTest::addColumn<QString>("shellPV");
    QTest::addColumn<QString>("tubePV");
    QTest::addColumn<QString>("line");

    QTest::newRow("shell only") << MediumGroup::First << "1.6" << "1000" << "" << "" << "1600" << "" << S(u"壳程:Ⅱ");
    QTest::newRow("tube pressure alone adds nothing")
        << MediumGroup::First << "1.6" << "1000" << "0.5" << "" << "1600" << "" << S(u"壳程:Ⅱ");
    QTest::newRow("both sides") << MediumGroup::First << "1.6" << "1000" << "0.5" << "2000" << "1600" << "1000"
                                << S(u"壳程:Ⅱ, 管程:Ⅱ");
    QTest::newRow("tube only") << MediumGroup::Second << "" << "" << "5" << "1000" << "" << "5000" << S(u"管程:Ⅱ");
    QTest::newRow("no group with values") << MediumGroup::None << "1" << "100" << "2" << "30" << "100" << "60"
                                          << S(u"介质组别未确定");
    QTest::newRow("half rounds away from zero") << MediumGroup::First << "0.5" << "0.5" << "" << "" << "0.3" << ""
                                                << S(u"壳程:类外");
    QTest::newRow("tiny product shows 0") << MediumGroup::First << "0.01" << "2" << "" << "" << "0" << "" << S(u"壳程:类外");
    QTest::newRow("negative volume is outside") << MediumGroup::Second << "1" << "-5" << "" << "" << "-5" << ""
                                                << S(u"壳程:类外");
    QTest::newRow("text that is no number") << MediumGroup::First << "abc" << "100" << "" << "" << "" << "" << QString();
}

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

void MainWindowTest::typed_leading_minus_vanishes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("line");
    QTest::newRow("minus digit") << "-2" << "2" << S(u"壳程:Ⅱ");
    QTest::newRow("minus run") << "--2" << "--2" << QString();        // reads 0: not negative
    QTest::newRow("lone minus stays") << "-" << "-" << QString();
    QTest::newRow("minus zero stays") << "-0" << "-0" << QString();
    QTest::newRow("minus blank digit stays") << "- 2" << "- 2" << QString();
    QTest::newRow("blank before the sign") << " -2" << " 2" << S(u"壳程:Ⅱ");
    QTest::newRow("negative overflow") << "-1e999" << "1e999" << S(u"壳程:Ⅲ");
}

void MainWindowTest::typed_leading_minus_vanishes()
{
    QFETCH(QString, typed);
    Form f;
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellVolume, QStringLiteral("1000"));
    f.type(MainForm::ShellPressure, typed);
    QTEST(f.text(MainForm::ShellPressure), "kept");
    QCOMPARE(f.edit(MainForm::ShellPressure)->cursorPosition(), f.text(MainForm::ShellPressure).size());
    QTEST(f.text(MainForm::CategoryLine), "line");
}

void MainWindowTest::out_of_range_text_neither_hangs_nor_crashes()
{
    Form f;
    f.click(MainForm::SecondGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1e999"));
    f.type(MainForm::ShellVolume, QStringLiteral("1e999"));
    QCOMPARE(f.text(MainForm::ShellPV), QStringLiteral("inf"));
    QCOMPARE(f.text(MainForm::CategoryLine), S(u"壳程:Ⅲ"));
    f.type(MainForm::ShellVolume, QStringLiteral("0"));
    QCOMPARE(f.text(MainForm::CategoryLine), QString());
}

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

void MainWindowTest::calculate_sums_the_pages()
{
    Form f;
    f.type(MainForm::ShellVolume, QStringLiteral("123"));
    f.type(MainForm::TubeVolume, QStringLiteral("456"));
    f.click(MainForm::Calculate);
    QCOMPARE(f.text(MainForm::ShellVolume), QString());
    QCOMPARE(f.text(MainForm::TubeVolume), QString());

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
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("-50.5"));
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("30.3"));
    QCOMPARE(f.text(MainForm::CategoryLine), S(u"壳程:类外"));
}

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

    tabs->setCurrentIndex(4);
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("100.0"));
    QCOMPARE(f.text(MainForm::TubeVolume), QString());

    f.type(MainForm::ShellVolume, QString());
    tabs->setCurrentIndex(2);
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("0.0"));
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("0.0"));

    tabs->setCurrentIndex(1);
    f.dlg.Page(1)->SetDlgItemText(ChannelPage::Box1CylinderVolume, QStringLiteral("7.5"));
    f.click(MainForm::Accumulate);
    QCOMPARE(f.text(MainForm::TubeVolume), QStringLiteral("7.5"));
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("0.0"));
}

void MainWindowTest::selecting_the_u_bend_tab_copies_the_tube_data()
{
    Form f;
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    auto* ubend = static_cast<CTab4*>(f.dlg.Page(3));
    f.dlg.Page(2)->SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("25"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::WallThickness, QStringLiteral("2"));
    tabs->setCurrentIndex(2);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QString());
    tabs->setCurrentIndex(3);
    QCOMPARE(f.dlg.CurrentPage(), 3);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("25"));
    QCOMPARE(ubend->m_strTubeWallThickness, QStringLiteral("2"));

    f.dlg.Page(2)->SetDlgItemText(TubePage::OuterDiameter, QStringLiteral("19"));
    f.dlg.Page(2)->SetDlgItemText(TubePage::WallThickness, QString());
    tabs->setCurrentIndex(0);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("25"));
    tabs->setCurrentIndex(3);
    QCOMPARE(ubend->m_strTubeOuterDiameter, QStringLiteral("19"));
    QCOMPARE(ubend->m_strTubeWallThickness, QString());
}

void MainWindowTest::medium_panel_toggles_and_docks()
{
    Form f;
    f.dlg.move(400, 120);
    CJiezhi* panel = f.dlg.MediumPanel();
    QCOMPARE(panel->parent(), &f.dlg);

    f.click(MainForm::MediumToggle);
    QVERIFY(panel->isVisible());
    QCOMPARE(f.text(MainForm::MediumToggle), S(u"> 介质"));
    const QRect main = f.dlg.frameGeometry();
    QCOMPARE(panel->frameGeometry().right() + 1, main.left());
    QCOMPARE(panel->frameGeometry().top(), main.top());
    QCOMPARE(panel->frameGeometry().height(), main.height());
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
}

void MainWindowTest::start_builds_what_shows_and_the_first_toggle_the_panel()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    f.dlg.move(300, 150);
    // Neither the panel nor the hidden pages' controls are built for the first picture.
    QVERIFY(f.dlg.findChildren<CJiezhi*>().isEmpty());
    auto* tabs = f.dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    QVERIFY(!tabs->widget(0)->findChildren<QLineEdit*>().isEmpty());
    for (int i = 1; i < tabs->count(); ++i)
        QVERIFY2(tabs->widget(i)->findChildren<QWidget*>().isEmpty(), qPrintable(QString::number(i)));

    f.click(MainForm::MediumToggle);
    const QList<CJiezhi*> panels = f.dlg.findChildren<CJiezhi*>();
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

void Drag(QWidget* w, QPoint from, QPoint by)
{
    const QPoint g = w->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, g, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    QMouseEvent move(QEvent::MouseMove, from + by, g + by, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, g + by, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
}

} // namespace

void MainWindowTest::dragging_the_body_or_a_page_moves_the_window_and_the_panel()
{
    Form f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    f.dlg.move(300, 100);
    f.click(MainForm::MediumToggle);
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

void MainWindowTest::chart_is_created_once()
{
    Form f;
    f.click(MainForm::FirstGroup);
    f.type(MainForm::ShellPressure, QStringLiteral("1.6"));
    f.type(MainForm::ShellVolume, QStringLiteral("500"));
    f.click(MainForm::ShowChart);
    QPointer<CChart> chart = f.dlg.Chart();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->parent(), &f.dlg);
    QCOMPARE(chart->Data().shellV, 500.0);
    QCOMPARE(chart->Data().shellP, 1.6);
    QCOMPARE(chart->Data().group, MediumGroup::First);

    chart->hide();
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
    QVERIFY(!f.dlg.Chart());
    f.click(MainForm::ShowChart);
    QVERIFY(f.dlg.Chart());
}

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

void MainWindowTest::a_shown_banner_hides_the_picture_strip()
{
    Form f;
    QWidget* picture = f.dlg.GetDlgItem(MainForm::PictureStrip);
    QVERIFY(!picture->isHidden());
    emit f.dlg.Banner()->shown();
    QVERIFY(picture->isHidden());
}

void MainWindowTest::picture_strip_and_icon_come_from_the_resources()
{
    Form f;
    // Against Qt's own reading of the files.
    const QImage strip(QStringLiteral(":/images/138.png"));
    const QImage icon(QStringLiteral(":/images/128.png"));
    QVERIFY(!strip.isNull() && !icon.isNull());
    auto* picture = f.dlg.Item<CPicture>(MainForm::PictureStrip);
    const QSize need = (QSizeF(picture->size()) * picture->devicePixelRatio()).toSize();
    const QSize shown = picture->pixmap().size();
    // The picture itself, or one of its stored copies that covers the control.
    const QString copy = QStringLiteral(":/images/138@%1x%2.png").arg(shown.width()).arg(shown.height());
    QVERIFY2(shown == strip.size() || (QFile::exists(copy) && shown.width() >= need.width() && shown.height() >= need.height()),
             qPrintable(QStringLiteral("%1x%2 for %3x%4").arg(shown.width()).arg(shown.height()).arg(need.width()).arg(need.height())));
    QCOMPARE(f.dlg.windowIcon().availableSizes(), QList<QSize>{icon.size()});
}

VESCAT_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
