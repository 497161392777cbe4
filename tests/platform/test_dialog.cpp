#include <QtTest>

#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "DialogLayerAccess.h"
#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "media/Jiezhi.h"
#include "platform/Dialog.h"
#include "platform/DialogUnits.h"
#include "platform/Fonts.h"

class DialogTest : public QObject
{
    Q_OBJECT
private slots:
    void dialog_units_follow_the_template_font();
    void base_unit_from_the_face_is_the_measured_one();
    void base_unit_of_the_bundled_face_needs_no_shaping();
    void controls_are_found_by_number_in_their_own_dialog();
    void every_page_fits_inside_the_tab();
    void writing_an_edit_raises_its_change_inside_the_write();
    void setting_a_radio_by_program_raises_no_click_and_can_clear_the_group();
};

void DialogTest::dialog_units_follow_the_template_font()
{
    // Measured here on every dialog's own font: the layer measures each face and size once.
    auto units = [](const QFont& font) {
        const QFontMetrics fm(font);
        const int letters = fm.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        return QSize((letters / 26 + 1) / 2, fm.height());
    };
    CVescatDlg dlg;
    const int cx = units(dlg.font()).width();
    const int cy = units(dlg.font()).height();
    QCOMPARE(dlg.BaseUnits(), QSize(cx, cy));
    // The pages and the medium panel (a smaller size of the face), and a second window.
    CVescatDlg second;
    for (CDialog* d : {dlg.Page(0), dlg.Page(4), static_cast<CDialog*>(dlg.MediumPanel()),
                       static_cast<CDialog*>(&second), second.Page(2)})
        QCOMPARE(d->BaseUnits(), units(d->font()));
    QVERIFY(dlg.MediumPanel()->font().pointSize() != dlg.font().pointSize());
    // 176 units of the form and the tabs, 64 of the strip below them.
    QCOMPARE(dlg.size(), QSize((323 * cx + 2) / 4, (256 * cy + 4) / 8));
    // The tab control at 126,30 194x144.
    const QRect tab = dlg.GetDlgItem(MainForm::VolumeTabs)->geometry();
    QCOMPARE(tab.topLeft(), QPoint((126 * cx + 2) / 4, (30 * cy + 4) / 8));
    QCOMPARE(tab.right() + 1, ((126 + 194) * cx + 2) / 4);
    QCOMPARE(dlg.GetDlgItem(MainForm::ShellPressure)->objectName(), QStringLiteral("1004"));
    QCOMPARE(dlg.GetDlgItemText(MainForm::FirstGroup), QString::fromUtf16(u"第一组介质"));
}

void DialogTest::base_unit_from_the_face_is_the_measured_one()
{
    // Every size in quarter pixels from 6 to 40 px, as hinted as the toolkit can be asked for,
    // with and without kerning: wherever the face's metrics give a unit, it is the measured one,
    // rounding steps included (18 px, where the kerned letters fall just below one, among them).
    int fromFace = 0;
    for (const auto hinting : {QFont::PreferDefaultHinting, QFont::PreferNoHinting,
                               QFont::PreferVerticalHinting, QFont::PreferFullHinting}) {
        for (const bool kerning : {true, false}) {
            for (int quarter = 24; quarter <= 160; ++quarter) {
                QFont font(DialogFontFamily(QString()));
                font.setPixelSize(1);
                font.setPointSizeF(quarter / 4.0 * 72.0 / QFontMetricsF(font).fontDpi());
                font.setHintingPreference(hinting);
                font.setKerning(kerning);
                const std::optional<int> face = LetterWidthFromFace(font);
                if (!face)
                    continue;
                ++fromFace;
                QVERIFY2(*face == LetterWidthMeasured(QFontMetrics(font)),
                         qPrintable(QStringLiteral("%1 px, hinting %2, kerning %3: %4 from the "
                                                   "face, %5 measured")
                                        .arg(quarter / 4.0)
                                        .arg(int(hinting))
                                        .arg(kerning)
                                        .arg(*face)
                                        .arg(LetterWidthMeasured(QFontMetrics(font)))));
            }
        }
    }
    qInfo("%d of %d sizes from the face's metrics", fromFace, 4 * 2 * 137);
    // Another face is always measured.
    QFont other(SongFace());
    other.setPointSize(9);
    QVERIFY(!LetterWidthFromFace(other));
}

void DialogTest::base_unit_of_the_bundled_face_needs_no_shaping()
{
    // The main form's and the pages' fonts on this system's settings.
    for (int id : {kTemplateOf<MainForm>, kTemplateOf<ShellPage>}) {
        const DialogTemplate& t = LoadDialogTemplate(id);
        QFont font(DialogFontFamily(t.fontFace));
        font.setPointSize(t.fontPointSize);
        QFont unhinted = font;
        unhinted.setHintingPreference(QFont::PreferNoHinting);
        if (QFontMetricsF(font).horizontalAdvance(BaseUnitLetters())
            != QFontMetricsF(unhinted).horizontalAdvance(BaseUnitLetters()))
            QSKIP("the toolkit hints the letters' advances to whole pixels on this system: the "
                  "letters are measured");
        QCOMPARE(LetterWidthFromFace(font),
                 std::optional<int>(LetterWidthMeasured(QFontMetrics(font))));
    }
}

void DialogTest::controls_are_found_by_number_in_their_own_dialog()
{
    CVescatDlg dlg;
    // 1004 is the shell pressure on the main form and the keyword box on the medium panel.
    QWidget* mainField = dlg.GetDlgItem(MainForm::ShellPressure);
    QWidget* panelField = dlg.MediumPanel()->GetDlgItem(MediumPanel::Keyword);
    QVERIFY(mainField && panelField);
    QVERIFY(mainField != panelField);
    QCOMPARE(panelField->parentWidget(), static_cast<QWidget*>(dlg.MediumPanel()));
    QVERIFY(!ByNumber(dlg).GetDlgItem(9999));
    QCOMPARE(ByNumber(dlg).GetDlgItemText(9999), QString());
}

void DialogTest::every_page_fits_inside_the_tab()
{
    CVescatDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* tabs = dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    for (int i = 0; i < 5; ++i) {
        tabs->setCurrentIndex(i);
        CDialog* page = dlg.Page(i);
        // The tab has laid the page out in its own area, smaller than the page's template.
        QVERIFY(page->height() < page->MapDialogSize(page->Template().size).height());
        for (QWidget* w : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isWindow() || w->objectName().isEmpty())
                continue;
            QVERIFY2(page->rect().contains(w->geometry()),
                     qPrintable(QStringLiteral("page %1 control %2 at %3,%4 %5x%6 outside %7x%8")
                                    .arg(i)
                                    .arg(w->objectName())
                                    .arg(w->x())
                                    .arg(w->y())
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(page->width())
                                    .arg(page->height())));
        }
    }
}

void DialogTest::writing_an_edit_raises_its_change_inside_the_write()
{
    CVescatDlg dlg;
    dlg.CheckDlgButton(MainForm::FirstGroup, true);
    dlg.SetDlgItemText(MainForm::ShellVolume, QStringLiteral("1000"));
    dlg.SetDlgItemText(MainForm::ShellPressure, QStringLiteral("1.6"));
    // No event loop ran: the recomputation happened inside the write.
    QCOMPARE(dlg.GetDlgItemText(MainForm::ShellPV), QStringLiteral("1600"));
}

void DialogTest::setting_a_radio_by_program_raises_no_click_and_can_clear_the_group()
{
    CVescatDlg dlg;
    auto* first = dlg.Item<QRadioButton>(MainForm::FirstGroup);
    auto* second = dlg.Item<QRadioButton>(MainForm::SecondGroup);
    QSignalSpy clicks(first, &QRadioButton::clicked);
    dlg.CheckDlgButton(MainForm::FirstGroup, true);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(first->isChecked());
    second->click();
    QVERIFY(!first->isChecked());
    dlg.CheckDlgButton(MainForm::SecondGroup, false);
    QVERIFY(!first->isChecked());
    QVERIFY(!second->isChecked());
    // The group is exclusive again afterwards.
    first->click();
    second->click();
    QVERIFY(!first->isChecked());
    // Radios of other dialogs are groups of their own.
    dlg.MediumPanel()->CheckDlgButton(MediumPanel::HighHazard, true);
    QVERIFY(second->isChecked());
}

VESCAT_TEST_MAIN(DialogTest)
#include "test_dialog.moc"
