/*
 * Checks the design record that the main window builds from its form, in each shape it takes:
 * plain text, HTML, laid-out pages, PDF, print and clipboard. Most tests let FilledForm fill a
 * window by key presses and clicks, take RecordText() and have Parse turn it into headings and
 * label-value rows, which are compared with fixed texts and with the form's own fields. The export
 * tests aim at a folder from ReadOnlyFolder and look at what is left on disk. A ModalAnswer is set
 * up before the key press that opens its dialog. The expected numbers follow from the sizes
 * FilledForm types in.
 */
#include <QtTest>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "ModalAnswer.h"
#include "PdfText.h"
#include "TestSupport.h"
#include "VescatVersion.h"
#include "app/VescatDlg.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"
#include "record/RecordPages.h"
#include "volumes/Tab4.h"

namespace {

// The text must end in a zero unit, as string literals do: without a length, fromUtf16 reads up to
// it.
QString S(const char16_t* s) { return QString::fromUtf16(s); }

// The plain-text record read back: the title, then each section's "label\tvalue" lines under
// its heading (the opening block under the empty heading).
struct ParsedRecord
{
    QString title;
    // Rows keep their order and repeated labels stay apart, as with the two 图名 rows of a record
    // that has two charts. Rows of headings with the same text end up in one list.
    QMap<QString, QList<std::pair<QString, QString>>> sections;
    // Headings in the order of the text, including one without rows, which has no entry in the map
    // above.
    QStringList headings;

    // Gives the first row with this label. A miss returns a telling text instead of an empty one,
    // so a failed comparison names the label and heading looked for, and a missing row cannot pass
    // for an empty value.
    QString value(const QString& heading, const QString& label) const
    {
        for (const auto& [l, v] : sections.value(heading))
            if (l == label)
                return v;
        return QStringLiteral("<no %1 under %2>")
            .arg(label, heading.isEmpty() ? QStringLiteral("the title") : heading);
    }
    // For checks that a row is left out, where value() would only give its "<no ...>" text.
    bool has(const QString& heading, const QString& label) const
    {
        for (const auto& line : sections.value(heading))
            if (line.first == label)
                return true;
        return false;
    }
};

// Tells rows from headings by the tab alone. "壳程" has none and becomes the current heading; "压力 p
// (MPa)\t1.6" after it is stored under 壳程 as the pair of label and 1.6.
ParsedRecord Parse(const QString& text)
{
    ParsedRecord r;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A text that ends in a newline splits into one empty piece too many, which has no tab and
    // would be stored as an empty heading.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // value(0) gives an empty title for an empty text, where an index would be out of range.
    r.title = lines.value(0);
    QString heading;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype tab = lines[i].indexOf(QLatin1Char('\t'));
        // The notice of a record with marked values stands right under the title. If it has no tab
        // it counts as a heading, and the opening rows are then found under it and not under the
        // empty heading.
        if (tab < 0) {
            heading = lines[i];
            r.headings << heading;
            continue;
        }
        // Only the first tab splits the line. A marked row has a second one before its flag, so
        // "p\t1,6\t※ ..." keeps "1,6\t※ ..." as its value.
        r.sections[heading].append({lines[i].left(tab), lines[i].mid(tab + 1)});
    }
    return r;
}

// A folder this user cannot write into, holding an earlier record.pdf: a read-only folder of the
// test's own, or, where folder permissions do not bind the user (root), a folder of the system
// where nobody creates files, without an earlier record. No path when there is none.
class ReadOnlyFolder
{
public:
    // Known bytes, compared after a refused export to show that the file already there was not
    // touched.
    static inline const QByteArray kEarlier = "an earlier record";

    // Finds the folder by trying: it takes the write permission from its own folder and probes it,
    // and turns to the system's folder only if the probe could be created. The temporary folder
    // passed in must outlive this object.
    explicit ReadOnlyFolder(const QTemporaryDir& dir)
        : m_folder(dir.filePath(QStringLiteral("read-only")))
    {
        // The earlier record has to be written before the permissions change, since afterwards no
        // file could be created here.
        QDir().mkpath(m_folder);
        QFile old(m_folder + QStringLiteral("/record.pdf"));
        if (old.open(QIODevice::WriteOnly))
            old.write(kEarlier);
        old.close();
        // Read and execute stay, so that the tests can still list the folder and open the earlier
        // record in it.
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(m_folder + QStringLiteral("/probe"));
        // The refused probe proves that the permissions bind this user; only then is the folder
        // handed out.
        if (!probe.open(QIODevice::WriteOnly)) {
            m_path = m_folder;
            m_earlier = true;
            return;
        }
        // The probe was created in spite of the permissions, so this folder is of no use as a
        // refusing one and the probe is cleared away.
        probe.close();
        probe.remove();
        // Only folders below it: a file dialog shown there reads no file that could block. Its
        // canonical name has the drive under Wine, which a file dialog on Windows wants.
        const QString system = QFileInfo(QStringLiteral("/proc/sys")).canonicalFilePath();
        // Where the system has no such folder, canonicalFilePath gave an empty string and isDir is
        // false. The path then stays empty, and the tests that need a refusing folder skip
        // themselves.
        if (QFileInfo(system).isDir()
            && !QFile(system + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
            m_path = system;
    }
    // Gives the write permission back, without which the temporary folder around it could not
    // delete the earlier record inside.
    ~ReadOnlyFolder()
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
    }
    QString path() const { return m_path; }
    // True only for the test's own folder. In the system's folder there is no file to compare, and
    // the tests check instead that none appeared.
    bool holdsEarlierRecord() const { return m_earlier; }

private:
    // The folder made here, kept apart from the one handed out because the destructor restores its
    // permissions even when path() is the system's folder or empty.
    QString m_folder;
    QString m_path;
    bool m_earlier = false;
};

// The main window with both sides, the shell, tube and U-bend pages filled through their fields,
// Calculate run and the medium picked in the panel by a double-click.
//   Shell page 1000 x 2000, two elliptical heads: 1871.8. Tubes 25 x 2, 100 of 6000 out of the
//   shell (294.5) and 100 of `boreLength` into the tube side. U-bends 50 + 30 per row, 1-5: 3.0
//   out of the shell, 2.1 into the tubes. Shell volume 1574.3 at 1.6 MPa, tube side at 0.8 MPa.
struct FilledForm
{
    CVescatDlg dlg;

    // The shell's 1574.3 L comes about as 1570.8 for the cylinder (π/4 · 1² · 2 m³) plus 2 × 150.5
    // for the heads, less 294.5 for the tubes and 3.0 for the U-bends. The window's two volume
    // fields are not typed into here: their values have to come from the pages.
    explicit FilledForm(const QString& boreLength)
    {
        dlg.show();
        auto* tabs = dlg.Item<QTabWidget>(MainForm::VolumeTabs);
        type(*dlg.Page(0), ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
        type(*dlg.Page(0), ShellPage::Cylinder1Length, QStringLiteral("2000"));
        tabs->setCurrentIndex(2);
        // Outer diameter 25 and wall 2 leave a bore of 21 mm. 100 tubes of 6000 mm thus displace
        // 294.5 L with their outside and hold 207.8 L inside, or 20.8 L when the bore length is
        // 600.
        type(*dlg.Page(2), TubePage::OuterDiameter, QStringLiteral("25"));
        type(*dlg.Page(2), TubePage::WallThickness, QStringLiteral("2"));
        type(*dlg.Page(2), TubePage::DisplacementLength, QStringLiteral("6000"));
        type(*dlg.Page(2), TubePage::DisplacementCount, QStringLiteral("100"));
        type(*dlg.Page(2), TubePage::BoreLength, boreLength);
        type(*dlg.Page(2), TubePage::BoreCount, QStringLiteral("100"));
        tabs->setCurrentIndex(3);
        // Row n has n bends of radius 50 + 30(n - 1): 1 of 50, 2 of 80, up to 5 of 170. Radius
        // times count adds up to 1950 mm, so the half circles are π · 1950 = 6126 mm long
        // together, which gives 3.0 L for the outer diameter of 25 and 2.1 L for the bore of 21.
        type(*dlg.Page(3), UBendPage::MinRadius, QStringLiteral("50"));
        type(*dlg.Page(3), UBendPage::RowPitch, QStringLiteral("30"));
        type(*dlg.Page(3), UBendPage::CountRange, QStringLiteral("1-5"));
        type(*dlg.Page(3), UBendPage::CountDifference, QStringLiteral("1"));
        // The rows are generated once all four U-bend fields hold their values, and Calculate
        // follows when every page is done.
        QTest::mouseClick(dlg.Page(3)->Item<QPushButton>(UBendPage::Generate), Qt::LeftButton);
        tabs->setCurrentIndex(0);
        QTest::mouseClick(dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
        type(dlg, MainForm::ShellPressure, QStringLiteral("1.6"));
        type(dlg, MainForm::TubePressure, QStringLiteral("0.8"));
        pick(S(u"一氧化碳"), 1);
    }

    // Types key by key, so that whatever the field does on each key runs as it would for a user.
    // The field is emptied first because the keys would otherwise add to its text. The dialog
    // passed must be the one that holds the control: a page for its own fields, the main window
    // for the pressures.
    template <ControlName Ids> static void type(CDialog& d, Ids id, const QString& text)
    {
        auto* edit = d.Item<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // A keyword search in the panel and a double-click on one of its rows.
    void pick(const QString& keyword, int row)
    {
        // The panel's button is pressed only while the panel is hidden, so a second pick in the
        // same test leaves it open.
        CJiezhi* panel = dlg.MediumPanel();
        if (!panel->isVisible())
            QTest::mouseClick(dlg.Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
        // The row passed in counts in the list as it stands after this search, not in the whole
        // table.
        panel->Item<QLineEdit>(MediumPanel::Keyword)->setText(keyword);
        doubleClick(row);
    }
    // Also used without a new search, for a row of the list as it is. A QVERIFY that fails in here
    // records the failure but leaves only this helper; the calling test goes on.
    void doubleClick(int row)
    {
        CListCtrl* list = dlg.MediumPanel()->m_pList;
        // The cell's rectangle is asked for only once the window is on screen and its list has
        // been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.MediumPanel()));
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QVERIFY(cell.isValid());
        // visualRect is in the viewport's coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The context menu of a row of the panel as it lists now, and one of its actions.
    void rowMenu(int row, const QString& action)
    {
        CListCtrl* list = dlg.MediumPanel()->m_pList;
        QVERIFY(QTest::qWaitForWindowExposed(dlg.MediumPanel()));
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QVERIFY(cell.isValid());
        // The event carries the position twice: in the viewport, which finds the row, and on the
        // screen, where a menu is placed.
        QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(),
                                list->viewport()->mapToGlobal(cell.center()));
        // sendEvent returns after the handler has run. The search below therefore needs a menu
        // that is open by then without blocking, and that is a descendant of the panel.
        QApplication::sendEvent(list->viewport(), &click);
        QMenu* menu = nullptr;
        // Menus of earlier calls may still be children of the panel, hidden; only the visible one
        // belongs to this click.
        for (QMenu* m : dlg.MediumPanel()->findChildren<QMenu*>())
            if (m->isVisible())
                menu = m;
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        QCOMPARE(texts.mid(0, 2), QStringList({S(u"设为壳程介质"), S(u"设为管程介质")}));
        // The action must be one of the menu's texts: indexOf gives -1 for any other, which is no
        // valid position for at().
        menu->actions().at(texts.indexOf(action))->trigger();
        menu->close();
    }
    // Reads the main window's own controls; the fields of a page are read through dlg.Page(n).
    QString text(MainForm id) const { return dlg.GetDlgItemText(id); }
};

} // namespace

// Qt Test runs each slot as a test of its own, and one with a _data partner once for each row of
// that table. Each test builds its own window, so none depends on what another left in a form.
class DesignRecordTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void record_of_a_filled_form_holds_every_item_data();
    void record_of_a_filled_form_holds_every_item();
    void empty_form_gives_a_record_that_says_what_is_missing();
    void marked_values_are_flagged_in_every_form_of_the_record_data();
    void marked_values_are_flagged_in_every_form_of_the_record();
    void a_heading_keeps_its_first_rows_on_its_page();
    void picked_medium_stays_named_when_the_group_is_chosen_by_hand_data();
    void picked_medium_stays_named_when_the_group_is_chosen_by_hand();
    void pdf_and_print_carry_the_record_as_searchable_text_data();
    void pdf_and_print_carry_the_record_as_searchable_text();
    void a_failed_export_leaves_no_file_data();
    void a_failed_export_leaves_no_file();
    void export_key_asks_for_the_file_and_tells_of_a_failure_data();
    void export_key_asks_for_the_file_and_tells_of_a_failure();
    void print_key_opens_the_print_dialog();
    void copy_puts_text_html_and_the_chart_on_the_clipboard();
    void each_side_states_its_own_group_and_medium();
    void ctrl_c_in_a_field_still_copies_the_field();

private:
    // Lives as long as the test object, because the environment points to it during the whole run;
    // it is deleted with the object.
    QTemporaryDir m_home;
};

void DesignRecordTest::initTestCase()
{
    // The file dialog opens in the documents folder and keeps its history in the settings: both
    // in a home of the test's own, never the user's.
    QVERIFY(m_home.isValid());
    // Set before the first window is built, so that paths looked up later already lead into the
    // temporary home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
    UseFileChooserTestsCanFill();
}

// Two editions times two bore lengths. Only the tube side changes from row to row; what the shell
// side must say is the same apart from the edition's name.
void DesignRecordTest::record_of_a_filled_form_holds_every_item_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<QString>("boreLength");
    QTest::addColumn<QString>("tubeCubicMetres");
    QTest::addColumn<QString>("shellScope");
    QTest::addColumn<QString>("tubeScope");
    QTest::addColumn<QString>("tubeCategory");
    QTest::addColumn<QString>("tubeTest");
    QTest::addColumn<QString>("chartTitle");

    // FilledForm picks a medium of the first group, hence one chart title for all rows, with the
    // edition's name put before it.
    const QString chart = S(u"压力容器类别划分图 -- 第一组介质");
    // Tube side 20.8 + 2.1 = 22.9 L: Ⅰ by the small-vessel rule, outside TSG 21-2016.
    QTest::newRow("R0004, small tube side")
        << Regulation::R0004_2009 << "600"
        << "0.0229" << S(u"在 TSG R0004-2009 适用范围内") << S(u"在 TSG R0004-2009 适用范围内")
        << S(u"Ⅰ") << S(u"V < 25 L，pV ≥ 2.5 MPa·L") << S(u"TSG R0004-2009 ") + chart;
    // The same 22.9 L as above, with pV = 0.8 × 22.9 = 18.3: under 25 L the older edition still
    // gives Ⅰ, while under 30 L this one leaves the side out of its scope and gives 类外.
    QTest::newRow("TSG 21, small tube side")
        << Regulation::TSG21_2016 << "600"
        << "0.0229" << S(u"在 TSG 21-2016 适用范围内") << S(u"不在 TSG 21-2016 适用范围内")
        << S(u"类外") << S(u"V < 30 L，不在 TSG 21-2016 适用范围内") << S(u"TSG 21-2016 ") + chart;
    // Tube side 207.8 + 2.1 = 209.9 L; no channel diameter, so TSG 21-2016 could not check it.
    QTest::newRow("R0004, large tube side")
        << Regulation::R0004_2009 << "6000"
        << "0.2099" << S(u"在 TSG R0004-2009 适用范围内") << S(u"在 TSG R0004-2009 适用范围内")
        << S(u"Ⅱ") << S(u"p < 10 MPa") << S(u"TSG R0004-2009 ") + chart;
    QTest::newRow("TSG 21, large tube side without a diameter")
        << Regulation::TSG21_2016 << "6000"
        << "0.2099" << S(u"在 TSG 21-2016 适用范围内")
        << S(u"在 TSG 21-2016 适用范围内（未填内径，未核对 Di ≥ 150 mm）") << S(u"Ⅱ")
        << S(u"p < 10 MPa") << S(u"TSG 21-2016 ") + chart;
}

// Compares most rows with the form's own field texts, so that the record cannot round or format a
// number differently from the window.
void DesignRecordTest::record_of_a_filled_form_holds_every_item()
{
    QFETCH(Regulation, regulation);
    QFETCH(QString, boreLength);
    FilledForm f(boreLength);
    // Chosen after the form is filled: the verdicts and scopes in the record must follow the
    // switch without a new Calculate.
    f.dlg.SetRegulation(regulation);
    const ParsedRecord r = Parse(f.dlg.RecordText());

    QCOMPARE(r.title, S(u"压力容器类别判定记录"));
    // An empty heading means the opening block. The time differs from run to run, so only its
    // shape is checked.
    const QString when = r.value({}, S(u"日期时间"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                 .match(when)
                 .hasMatch(),
             qPrintable(when));
    QCOMPARE(r.value({}, S(u"程序")), QStringLiteral(VESCAT_TITLE));
    QCOMPARE(r.value({}, S(u"法规")), Q(RegulationName(regulation)));
    // The group is each side's, as its verdict used it; the opening names none of its own.
    QVERIFY(!r.has({}, S(u"介质组别")));
    QCOMPARE(r.value(S(u"壳程"), S(u"介质组别")), S(u"第一组介质"));
    QCOMPARE(r.value({}, S(u"介质")), S(u"一氧化碳（中度危害、爆炸危害）"));

    // Both sides with the form's own number texts.
    const QString shell = S(u"壳程"), tube = S(u"管程");
    // Pins the number itself. The comparisons after it show only that record and form agree, which
    // they would also do if both were wrong.
    QCOMPARE(f.text(MainForm::ShellVolume), QStringLiteral("1574.3"));
    QCOMPARE(r.value(shell, S(u"压力 p (MPa)")), f.text(MainForm::ShellPressure));
    QCOMPARE(r.value(shell, S(u"容积 V (L)")), f.text(MainForm::ShellVolume));
    // Litres divided by 1000 with the digits kept: 1574.3 L is 1.5743 m³.
    QCOMPARE(r.value(shell, S(u"容积 V (m³)")), QStringLiteral("1.5743"));
    QCOMPARE(r.value(shell, S(u"p·V (MPa·L)")), f.text(MainForm::ShellPV));
    QCOMPARE(r.value(shell, S(u"内径 Di (mm)")), QStringLiteral("1000"));
    QCOMPARE(r.value(shell, S(u"压力等级")), S(u"中压 M"));
    // QTEST compares with the named column of the current data row.
    QTEST(r.value(shell, S(u"适用范围")), "shellScope");
    QCOMPARE(r.value(shell, S(u"类别")), S(u"Ⅱ"));
    QCOMPARE(r.value(shell, S(u"判定依据")), S(u"p < 10 MPa"));

    QCOMPARE(r.value(tube, S(u"压力 p (MPa)")), f.text(MainForm::TubePressure));
    QCOMPARE(r.value(tube, S(u"容积 V (L)")), f.text(MainForm::TubeVolume));
    QTEST(r.value(tube, S(u"容积 V (m³)")), "tubeCubicMetres");
    QCOMPARE(r.value(tube, S(u"p·V (MPa·L)")), f.text(MainForm::TubePV));
    // The shell's 1000 comes from the cylinder on its page. The tube side has no such source here,
    // as the channel page is empty.
    QCOMPARE(r.value(tube, S(u"内径 Di (mm)")), S(u"未填"));
    QCOMPARE(r.value(tube, S(u"压力等级")), S(u"低压 L"));
    QTEST(r.value(tube, S(u"适用范围")), "tubeScope");
    QTEST(r.value(tube, S(u"类别")), "tubeCategory");
    QTEST(r.value(tube, S(u"判定依据")), "tubeTest");
    // The higher category of the two sides decides. The shell side is Ⅱ in all four rows and the
    // tube side Ⅰ, 类外 or Ⅱ, so the whole vessel stays Ⅱ.
    QCOMPARE(r.value(S(u"整台"), S(u"整台类别")), S(u"Ⅱ"));

    // The pages with values, with their fields' own texts; the empty channel page is left out.
    const QString shellPage = S(u"容积计算：壳体"), tubePage = S(u"容积计算：换热管"),
                  ubendPage = S(u"容积计算：尾部弯管");
    QCOMPARE(r.value(shellPage, S(u"筒体1 内径 (mm)")), QStringLiteral("1000"));
    QCOMPARE(r.value(shellPage, S(u"筒体1 容积 (L)")),
             f.dlg.Page(0)->GetDlgItemText(ShellPage::Cylinder1Volume));
    // FilledForm types nothing for the heads: the elliptical form is what the page starts with,
    // and 150.5 L follows from the cylinder's diameter of 1000.
    QCOMPARE(r.value(shellPage, S(u"封头2 形式")), S(u"椭圆"));
    QCOMPARE(r.value(shellPage, S(u"封头2 容积 (L)")), QStringLiteral("150.5"));
    // A part without a volume is left out even on a page that is listed.
    QVERIFY(!r.has(shellPage, S(u"锥段 容积 (L)")));
    QCOMPARE(r.value(tubePage, S(u"体积 (L，从壳体容积扣除)")), QStringLiteral("294.5"));
    QCOMPARE(r.value(tubePage, S(u"容积组 长度 (mm)")), boreLength);
    QCOMPARE(r.value(tubePage, S(u"容积 (L，累加到管程容积)")),
             f.dlg.Page(2)->GetDlgItemText(TubePage::BoreCapacity));
    // The first and the last row generated, 50 + 4 × 30 = 170 with 5 bends; the range 1-5 leaves
    // no sixth.
    QCOMPARE(r.value(ubendPage, S(u"第 1 排 半径 (mm) / 数量")), QStringLiteral("50.0 / 1"));
    QCOMPARE(r.value(ubendPage, S(u"第 5 排 半径 (mm) / 数量")), QStringLiteral("170.0 / 5"));
    QVERIFY(!r.has(ubendPage, S(u"第 6 排 半径 (mm) / 数量")));
    // Not typed on the U-bend page: the value has to come over from the tube page.
    QCOMPARE(r.value(ubendPage, S(u"弯管外径 (mm)")), QStringLiteral("25"));
    QCOMPARE(r.value(ubendPage, S(u"体积小计 (L，从壳体容积扣除)")), QStringLiteral("3.0"));
    QCOMPARE(r.value(ubendPage, S(u"容积小计 (L，累加到管程容积)")), QStringLiteral("2.1"));
    QVERIFY2(!r.headings.contains(S(u"容积计算：管箱")), qPrintable(r.headings.join(u',')));
    QTEST(r.value(S(u"划类图"), S(u"图名")), "chartTitle");
}

void DesignRecordTest::marked_values_are_flagged_in_every_form_of_the_record_data()
{
    // clang-format off
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("cylinderLength"); // the shell page's, with a diameter of 1000 mm
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label");
    // Also the switch for the test: with an empty mark it checks that no flag appears anywhere and
    // stops there.
    QTest::addColumn<QString>("mark"); // empty: the record has no marked value

    const QString shell = S(u"壳程");
    // Reading stops at the comma, so 1,6 counts as 1 and the mark has to say so.
    QTest::newRow("comma for the point") << "1,6" << "1000" << QString() << shell << S(u"压力 p (MPa)") << S(u"只读取了 1；小数点请用半角 .");
    QTest::newRow("beyond the range")    << "1e999" << "1000" << QString() << shell << S(u"压力 p (MPa)") << S(u"数值超出程序能容纳的范围（约 ±1.8e308），按无穷大计");
    // The shell page gives 1570.8 + 2 × 150.5 (two elliptical heads) = 1871.8 L.
    QTest::newRow("a volume the pages contradict") << "1.6" << "0.05" << "2000" << shell << S(u"容积 V (L)") << S(u"与容积计算页之和 1871.8 L 不一致");
    // The length is read as 2000, so the pages still add up to 1871.8 L. With just that volume
    // typed in, the two agree and the page's field is the one that carries the mark.
    QTest::newRow("a page field read in part")     << "1.6" << "1871.8" << S(u"2000mm") << S(u"容积计算：壳体") << S(u"筒体1 长度 (mm)") << S(u"只读取了 2000；其后的“mm”未读取");
    // The pages are empty here, so the typed 1000 L has no sum to contradict.
    QTest::newRow("nothing marked")                << "1.6" << "1000" << QString() << shell << QString() << QString();
    // clang-format on
}

// The mark of a field reaches the record's text, its HTML and its pages, and the record says
// under its title that it holds marked values.
void DesignRecordTest::marked_values_are_flagged_in_every_form_of_the_record()
{
    QFETCH(QString, pressure);
    QFETCH(QString, volume);
    QFETCH(QString, cylinderLength);
    QFETCH(QString, heading);
    QFETCH(QString, label);
    QFETCH(QString, mark);
    CVescatDlg dlg;
    // Without a group the sides would not be judged at all, and the category would only say that
    // the group is undetermined.
    dlg.CheckDlgButton(MainForm::SecondGroup, true);
    dlg.SetDlgItemText(MainForm::ShellPressure, pressure);
    dlg.SetDlgItemText(MainForm::ShellVolume, volume);
    // No Calculate is run, so the typed volume stays beside the pages' sum and the two can differ.
    if (!cylinderLength.isEmpty()) {
        dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
        dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Length, cylinderLength);
    }
    // One record is the source of all three forms, so that they can be compared without a
    // difference in time or content.
    const DesignRecord record = dlg.Record();
    const QString text = RecordPlainText(record);
    const QString html = RecordHtml(record);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The writer serves as the device the pages are laid out for: its page size and resolution
    // decide which rows fit on a page.
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(RecordPageLayout());
    const QList<QStringList> pages = RecordPageItems(pdf, record);
    if (mark.isEmpty()) {
        QVERIFY(record.notice.isEmpty());
        QVERIFY2(!text.contains(S(u"※")), qPrintable(text));
        QVERIFY(!html.contains(S(u"※")));
        return;
    }
    const QString notice = S(u"注意：本记录含有带标记的数值");
    QVERIFY(record.notice.startsWith(notice));
    // Second line of the text and second item of the first page, right after the title in both.
    QCOMPARE(text.split(QLatin1Char('\n')).at(1), record.notice);
    QCOMPARE(pages.first().at(1), record.notice);
    // The HTML holds the escaped form, so a text with < or & in it would not be found unescaped.
    QVERIFY(html.contains(record.notice.toHtmlEscaped()));
    // The flag stands in a column of its own beside the value in the text, under it in HTML.
    const QString value = Parse(text).value(heading, label);
    // Parse cuts at the first tab only, so the value still has its flag column behind it, as in
    // 1,6, tab, ※ and the mark.
    QVERIFY2(value.endsWith(S(u"\t※ ") + mark), qPrintable(value));
    QVERIFY2(html.contains(S(u"※ ") + mark.toHtmlEscaped()), qPrintable(html));
    if (label == S(u"容积 V (L)")) {
        // The category's tooltip says it as well.
        QVERIFY2(dlg.GetDlgItem(MainForm::CategoryLine)->toolTip().contains(mark),
                 qPrintable(dlg.GetDlgItem(MainForm::CategoryLine)->toolTip()));
    }
}

// However long the section before it, a heading never stands alone at the foot of a page: its
// first two rows are on its page, or it starts the next one.
void DesignRecordTest::a_heading_keeps_its_first_rows_on_its_page()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(RecordPageLayout());
    // Fixed, so that every run lays the rows out for the same device resolution.
    pdf.setResolution(600);
    const QString channel = S(u"容积计算：管箱");
    // Each round adds one row before the second heading, which moves it down the page step by
    // step; the heading is thus tried at 80 positions.
    for (int filler = 30; filler < 110; ++filler) {
        DesignRecord record;
        record.title = Q(kRecordTitle);
        RecordSection first{S(u"壳程"), {}};
        for (int i = 0; i < filler; ++i)
            first.lines.append({QStringLiteral("row %1").arg(i), QStringLiteral("1")});
        RecordSection second{channel, {}};
        // Five rows, more than the two that must stay with the heading, so the section itself may
        // still break across pages.
        for (int i = 0; i < 5; ++i)
            second.lines.append({QStringLiteral("box %1").arg(i), QStringLiteral("2")});
        record.sections = {first, second};
        const QList<QStringList> pages = RecordPageItems(pdf, record);
        bool seen = false;
        for (const QStringList& page : pages) {
            const qsizetype at = page.indexOf(channel);
            if (at < 0)
                continue;
            seen = true;
            // The size is checked first, which keeps both at() calls within the page. A heading
            // that is last or last but one on its page fails here.
            QVERIFY2(at + 2 < page.size() && page.at(at + 1) == QStringLiteral("box 0")
                         && page.at(at + 2) == QStringLiteral("box 1"),
                     qPrintable(QStringLiteral("%1 rows before: ").arg(filler)
                                + page.mid(at).join(QLatin1Char('|'))));
        }
        // Without this the test would pass if the heading were on no page at all.
        QVERIFY(seen);
    }
}

// A window nobody has filled in: missing input must be named as such, and sections without content
// must be absent and not empty.
void DesignRecordTest::empty_form_gives_a_record_that_says_what_is_missing()
{
    CVescatDlg dlg;
    const ParsedRecord r = Parse(dlg.RecordText());
    QCOMPARE(r.value({}, S(u"法规")), S(u"TSG R0004-2009")); // the first start's edition
    QVERIFY(!r.has({}, S(u"介质组别")));
    QCOMPARE(r.value(S(u"壳程"), S(u"介质组别")), S(u"未选择"));
    QVERIFY(!r.has({}, S(u"介质")));
    // An empty tube side is left out, as for a vessel of one chamber.
    QVERIFY(!r.has(S(u"管程"), S(u"压力 p (MPa)")));
    for (const QString& side : {S(u"壳程")}) {
        QCOMPARE(r.value(side, S(u"压力 p (MPa)")), S(u"未填"));
        QCOMPARE(r.value(side, S(u"容积 V (m³)")), S(u"未填"));
        QCOMPARE(r.value(side, S(u"p·V (MPa·L)")), S(u"—"));
        QCOMPARE(r.value(side, S(u"适用范围")), S(u"未判定"));
        // Pressure and volume are missing too, but the missing group is what the category and its
        // basis name.
        QCOMPARE(r.value(side, S(u"类别")), S(u"介质组别未确定"));
        QCOMPARE(r.value(side, S(u"判定依据")), S(u"介质组别未确定"));
    }
    QCOMPARE(r.value(S(u"整台"), S(u"整台类别")), S(u"介质组别未确定"));
    // No page has a value, so no section of the volume pages may appear.
    for (const QString& heading : r.headings)
        QVERIFY2(!heading.startsWith(S(u"容积计算")), qPrintable(heading));
}

void DesignRecordTest::picked_medium_stays_named_when_the_group_is_chosen_by_hand_data()
{
    // clang-format off
    QTest::addColumn<QString>("then");
    // Empty where no medium is named any more; the test then also expects no medium row in the
    // record.
    QTest::addColumn<QString>("line");      // the strip's medium line afterwards
    QTest::addColumn<MediumGroup>("group"); // the form's group afterwards
    QTest::newRow("nothing else")                    << "" << S(u"介质: 一氧化碳（中度危害、爆炸危害）") << MediumGroup::First;
    // The group does not change, yet the hazards in brackets go: they belong to the picked
    // medium's classification, which a choice by hand replaces.
    QTest::newRow("the same group clicked by hand")  << "first" << S(u"介质: 一氧化碳") << MediumGroup::First;
    QTest::newRow("the other group clicked by hand") << "second" << S(u"介质: 一氧化碳") << MediumGroup::Second;
    QTest::newRow("a medium typed that the table lacks, then a group by hand")
                                                     << "typed" << S(u"介质: 导热油") << MediumGroup::Second;
    QTest::newRow("another medium picked")           << "pick" << S(u"介质: 氯（高度危害）") << MediumGroup::First;
    // A search without a hit lists a message in place of a medium. Picking that row clears both
    // the medium and the group picked before.
    QTest::newRow("a message row picked")            << "message" << QString() << MediumGroup::None;
    // clang-format on
}

void DesignRecordTest::picked_medium_stays_named_when_the_group_is_chosen_by_hand()
{
    QFETCH(QString, then);
    QFETCH(QString, line);
    QFETCH(MediumGroup, group);
    FilledForm f(QStringLiteral("600"));
    // The common start of all rows: carbon monoxide with its hazards, and the first group from it.
    QCOMPARE(f.text(MainForm::PickedMedium), S(u"介质: 一氧化碳（中度危害、爆炸危害）"));
    QVERIFY(f.dlg.PickedMediumInfo());
    QCOMPARE(f.dlg.PickedMediumInfo()->group, MediumGroup::First);

    // The empty value matches no branch and leaves the form as filled; "typed" takes two steps and
    // has its own block below.
    if (then == QLatin1String("first"))
        QTest::mouseClick(f.dlg.Item<QRadioButton>(MainForm::FirstGroup), Qt::LeftButton);
    else if (then == QLatin1String("second"))
        QTest::mouseClick(f.dlg.Item<QRadioButton>(MainForm::SecondGroup), Qt::LeftButton);
    else if (then == QLatin1String("pick"))
        f.pick(S(u"氯"), 0); // the ★ row
    else if (then == QLatin1String("message"))
        f.pick(QStringLiteral("xyz"), 0);
    if (then == QLatin1String("typed")) {
        f.pick(S(u"导热油"), 0); // 未找到!: no medium, no group
        // The message row alone leaves nothing named, as the row with xyz shows. It is this click
        // that makes the searched word the medium, with the group chosen by hand.
        QTest::mouseClick(f.dlg.Item<QRadioButton>(MainForm::SecondGroup), Qt::LeftButton);
    }

    QCOMPARE(f.text(MainForm::PickedMedium), line);
    QCOMPARE(f.dlg.IsDlgButtonChecked(MainForm::FirstGroup), group == MediumGroup::First);
    QCOMPARE(f.dlg.IsDlgButtonChecked(MainForm::SecondGroup), group == MediumGroup::Second);
    const ParsedRecord r = Parse(f.dlg.RecordText());
    // The strip's line and the medium the record is made from must be there or missing together.
    QCOMPARE(f.dlg.PickedMediumInfo().has_value(), !line.isEmpty());
    if (line.isEmpty())
        QVERIFY(!r.has({}, S(u"介质")));
    else
        QCOMPARE(S(u"介质: ") + r.value({}, S(u"介质")), line);
    // A group by hand is said so, beside the medium named.
    if (then == QLatin1String("first") || then == QLatin1String("second")
        || then == QLatin1String("typed")) {
        // The basis of the group becomes the choice by hand, and the basis of the medium's
        // classification must not stand beside it.
        QCOMPARE(r.value(S(u"壳程"), S(u"组别依据")), S(u"手选"));
        QVERIFY(!r.has(S(u"壳程"), S(u"介质分级依据")));
    }
}

void DesignRecordTest::pdf_and_print_carry_the_record_as_searchable_text_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("PDF export") << false;
    QTest::newRow("printer") << true;
}

void DesignRecordTest::pdf_and_print_carry_the_record_as_searchable_text()
{
    QFETCH(bool, printed);
    FilledForm f(QStringLiteral("600"));
    f.dlg.SetRegulation(Regulation::TSG21_2016);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.pdf"));
    if (printed) {
        // A printer that writes to a PDF file, so both ways end in a file at the same path and
        // share the checks below.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        f.dlg.PrintRecord(printer);
    } else {
        QVERIFY(f.dlg.ExportRecordPdf(path));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes. This is checked even where the text cannot be read
    // back and the test is skipped below.
    QVERIFY(file.read(5) == "%PDF-");

    QString why;
    const QString text = PdfText(path, &why);
    if (text.isEmpty())
        QSKIP(qPrintable(why));
    // Text read back from a PDF may have spaces and line breaks in other places, so all white
    // space is dropped. The expected texts are written without spaces for the same reason: V<30L
    // stands for V < 30 L.
    const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& expected :
         {S(u"压力容器类别判定记录"), S(u"TSG21-2016"), S(u"一氧化碳（中度危害、爆炸危害）"),
          S(u"1574.3"), S(u"1.5743"), S(u"V<30L，不在TSG21-2016适用范围内"),
          S(u"体积小计(L，从壳体容积扣除)"),
          // The chart is drawn, not pasted as a picture: its own texts are text too.
          S(u"压力容器类别划分图--第一组介质"), S(u"p=1.6,V=1574.3")})
        QVERIFY2(flat.contains(expected),
                 qPrintable(expected + QStringLiteral(" not in:\n") + text));
}

void DesignRecordTest::a_failed_export_leaves_no_file_data()
{
    // Two ways for a file not to be created: its folder does not exist as one, or it refuses the
    // user.
    QTest::addColumn<bool>("readOnlyFolder"); // otherwise a folder path through a plain file
    QTest::newRow("under a file, not a folder") << false;
    QTest::newRow("read-only folder") << true;
}

void DesignRecordTest::a_failed_export_leaves_no_file()
{
    QFETCH(bool, readOnlyFolder);
    QTemporaryDir dir;
    FilledForm f(QStringLiteral("600"));
    QString folder = dir.filePath(QStringLiteral("out"));
    // Declared after dir and so destroyed before it, which restores the permissions in time for
    // dir to delete its contents.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (readOnlyFolder) {
        readOnly = std::make_unique<ReadOnlyFolder>(dir);
        if (readOnly->path().isEmpty())
            QSKIP("no folder on this machine refuses this user's files");
        folder = readOnly->path();
    } else {
        // Opening it creates an empty plain file named out, so out/record.pdf cannot exist below
        // it.
        QFile plain(folder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QString path = folder + QStringLiteral("/record.pdf");
    QVERIFY(!f.dlg.ExportRecordPdf(path));

    if (!readOnlyFolder) {
        QVERIFY(!QFileInfo::exists(path));
        // Hidden files are listed as well, so that a temporary file left over from the attempt
        // would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out")});
    } else if (readOnly->holdsEarlierRecord()) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The old content must be whole: a refused export may neither empty nor replace the file.
        QCOMPARE(old.readAll(), ReadOnlyFolder::kEarlier);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("record.pdf")});
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

void DesignRecordTest::export_key_asks_for_the_file_and_tells_of_a_failure_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("refused by a read-only folder") << false;
}

void DesignRecordTest::export_key_asks_for_the_file_and_tells_of_a_failure()
{
    QFETCH(bool, writable);
    QTemporaryDir dir;
    QString folder = dir.path();
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (!writable) {
        readOnly = std::make_unique<ReadOnlyFolder>(dir);
        if (readOnly->path().isEmpty())
            QSKIP("no folder on this machine refuses this user's files");
        folder = readOnly->path();
    }
    const QString path = folder + QStringLiteral("/record.pdf");
    // Noted before the export, as both the message and the check of the file depend on it.
    const bool earlier = readOnly && readOnly->holdsEarlierRecord();
    FilledForm f(QStringLiteral("600"));
    f.dlg.activateWindow();
    // The key is a shortcut of the window, and Qt serves those only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&f.dlg));

    QString offered;
    // Waits for the file dialog that the key press further down opens, and answers it from inside.
    ModalAnswer<QFileDialog> chooser([&](QFileDialog* d) {
        // Taken before the folder is changed and the name typed over, so it is what the window
        // itself offered.
        offered = QFileInfo(d->selectedFiles().value(0)).fileName();
        // The folder may hold an earlier record.pdf, and the question about overwriting would be
        // one more dialog that nobody answers.
        d->setOption(QFileDialog::DontConfirmOverwrite);
        d->setDirectory(folder);
        // Typed into the dialog's name field, as a user would.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Only a bare name is entered; the folder comes from setDirectory above.
        if (name)
            name->setText(QStringLiteral("record.pdf"));
        static_cast<QDialog*>(d)->accept(); // QFileDialog::accept, reached through its base
    });
    QString told;
    // Set up for the successful export too, where its part is to show that no message came.
    ModalAnswer<QMessageBox> message([&](QMessageBox* box) {
        told = box->text();
        box->accept();
    });
    // Sent to a text field on purpose: the shortcut has to work while the user is typing in the
    // form.
    QTest::keyClick(f.dlg.Item<QLineEdit>(MainForm::ShellPressure), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(chooser.seen());
    QCOMPARE(offered, S(u"压力容器类别判定_")
                          + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                          + QStringLiteral(".pdf"));
    if (writable) {
        // The wait after it gives a late message time to appear before its absence is checked.
        QTRY_VERIFY(QFileInfo(path).size() > 0);
        QTest::qWait(100);
        QVERIFY(!message.seen());
        return;
    }
    QTRY_VERIFY(message.seen());
    // The message shows the path with the system's own separators, so the expected one is
    // converted too.
    QVERIFY2(told.contains(QDir::toNativeSeparators(path)), qPrintable(told));
    // The sentence that the existing file is unchanged must be there when there was one, and must
    // be missing when there was none.
    QCOMPARE(told.contains(S(u"原有的同名文件保持原样")), earlier);
    if (earlier) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), ReadOnlyFolder::kEarlier);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

void DesignRecordTest::print_key_opens_the_print_dialog()
{
    FilledForm f(QStringLiteral("600"));
    f.dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
#ifdef Q_OS_WIN
    // Windows' print dialog opens only with a printer installed: without one (Wine), the key
    // says so and points to the PDF export instead of doing nothing.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QString told;
        ModalAnswer<QMessageBox> box([&](QMessageBox* b) {
            told = b->text();
            b->accept();
        });
        QTest::keyClick(f.dlg.Item<QLineEdit>(MainForm::ShellPressure), Qt::Key_P,
                        Qt::ControlModifier);
        QVERIFY(box.seen());
        QVERIFY2(told.contains(S(u"没有打印机")) && told.contains(S(u"导出PDF…")),
                 qPrintable(told));
        return;
    }
#endif
    // Rejected at once, so that nothing is printed; that the dialog opened is all this test asks.
    ModalAnswer<QPrintDialog> dialog([](QPrintDialog* d) { d->reject(); });
    QTest::keyClick(f.dlg.Item<QLineEdit>(MainForm::ShellPressure), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(dialog.seen());
}

void DesignRecordTest::copy_puts_text_html_and_the_chart_on_the_clipboard()
{
    FilledForm f(QStringLiteral("600"));
    // Emptied first, so that whatever is found afterwards comes from the button.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(f.dlg.Item<QPushButton>(MainForm::CopyRecord), Qt::LeftButton);
    // The clipboard owns this object, so it is read out before anything else is copied.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->hasText());
    QVERIFY(mime->hasHtml());
    QVERIFY(mime->hasImage());

    // The same items as the record, the time aside.
    const auto withoutTime = [](QString text) {
        // Cuts the whole row of date and time. The text is made anew for the comparison, and the
        // clock may have moved on by a second.
        return text.remove(QRegularExpression(QString::fromUtf16(u"日期时间\t[^\n]*\n")));
    };
    QCOMPARE(withoutTime(mime->text()), withoutTime(f.dlg.RecordText()));
    const QString html = mime->html();
    QVERIFY(html.contains(QLatin1String("<table")));
    // Label and value are cells next to each other, and the < of the basis is escaped in the row
    // checked next.
    QVERIFY(html.contains(S(u"<td>容积 V (L)</td><td>1574.3</td>")));
    QVERIFY(html.contains(S(u"<td>判定依据</td><td>V &lt; 25 L，pV ≥ 2.5 MPa·L</td>")));

    // The chart of the first group with the shell point in its red.
    const QImage chart = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(chart.size(), QSize(800, 450));
    bool red = false;
    // One exact pixel of this colour is enough, and both loops stop at it.
    for (int y = 0; y < chart.height() && !red; ++y)
        for (int x = 0; x < chart.width() && !red; ++x)
            red = chart.pixel(x, y) == qRgb(255, 0, 0);
    QVERIFY(red);
}

void DesignRecordTest::each_side_states_its_own_group_and_medium()
{
    FilledForm f(QStringLiteral("600"));
    const QString monoxide = S(u"一氧化碳（中度危害、爆炸危害）");
    // The medium of the first group goes to the tube side, one of moderate hazard alone (the
    // second group) to the shell side.
    f.rowMenu(1, S(u"设为管程介质"));
    // The panel still lists the search from FilledForm, so row 1 was carbon monoxide, the medium
    // picked there for the shell.
    QCOMPARE(f.text(MainForm::TubeMedium), S(u"第一组介质"));
    QVERIFY(f.dlg.TubeMediumInfo());
    QCOMPARE(Q(MediumText(*f.dlg.TubeMediumInfo())), monoxide);
    // This choice replaces the list, so row 0 below is a row of moderate hazard and no longer one
    // of the earlier search.
    QTest::mouseClick(f.dlg.MediumPanel()->Item<QRadioButton>(MediumPanel::ModerateHazard),
                      Qt::LeftButton);
    f.rowMenu(0, S(u"设为壳程介质"));
    QVERIFY(f.dlg.PickedMediumInfo());
    QCOMPARE(f.dlg.PickedMediumInfo()->group, MediumGroup::Second);
    QVERIFY(f.dlg.IsDlgButtonChecked(MainForm::SecondGroup));
    // Giving the shell side a medium must leave the tube side's own as it was.
    QCOMPARE(f.text(MainForm::TubeMedium), S(u"第一组介质"));
    const QString moderate = Q(MediumText(*f.dlg.PickedMediumInfo()));
    // The tooltip names the media of both sides, the shell's first.
    QCOMPARE(f.dlg.GetDlgItem(MainForm::PickedMedium)->toolTip(),
             S(u"壳程介质: ") + moderate + S(u"\n管程介质: ") + monoxide);

    const QString record = f.dlg.RecordText();
    const ParsedRecord r = Parse(record);
    QVERIFY(!r.has({}, S(u"介质组别")));
    QCOMPARE(r.value(S(u"壳程"), S(u"介质组别")), S(u"第二组介质"));
    QCOMPARE(r.value(S(u"壳程"), S(u"介质")), moderate);
    QCOMPARE(r.value(S(u"管程"), S(u"介质组别")), S(u"第一组介质"));
    QCOMPARE(r.value(S(u"管程"), S(u"介质")), monoxide);
    // With two different groups there are two charts, each naming its side. The record must end
    // with them, hence the check of its end.
    const QString charts = S(u"划类图\n图名\tTSG R0004-2009 压力容器类别划分图 -- 壳程 第二组介质\n"
                             u"图名\tTSG R0004-2009 压力容器类别划分图 -- 管程 第一组介质\n");
    QVERIFY2(record.endsWith(charts), qPrintable(record));

    // One chart per group on the clipboard, one under the other: the shell's point in red above,
    // the tube's in magenta below.
    f.dlg.CopyRecord();
    const QImage picture =
        qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    // Two charts of 800 x 450, so the lower one starts at row 450.
    QCOMPARE(picture.size(), QSize(800, 900));
    // Looks for a colour in one chart only: the 450 rows from top on.
    const auto has = [&picture](QRgb colour, int top) {
        for (int y = top; y < top + 450; ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == colour)
                    return true;
        return false;
    };
    // Each chart holds the point of its own side and not that of the other.
    QVERIFY(has(qRgb(255, 0, 0), 0));
    QVERIFY(!has(qRgb(255, 0, 255), 0));
    QVERIFY(has(qRgb(255, 0, 255), 450));
    QVERIFY(!has(qRgb(255, 0, 0), 450));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.pdf"));
    QVERIFY(f.dlg.ExportRecordPdf(path));
    QString why;
    const QString text = PdfText(path, &why);
    if (text.isEmpty()) {
        // What was checked before stands, but the checks from here on, including the way back to
        // 同壳程, are not reached without a readable text.
        QSKIP(qPrintable(why));
    }
    const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& expected : {S(u"介质组别第二组介质"), S(u"介质组别第一组介质"),
                                    S(u"压力容器类别划分图--壳程第二组介质"),
                                    S(u"压力容器类别划分图--管程第一组介质"), monoxide})
        QVERIFY2(flat.contains(expected),
                 qPrintable(expected + QStringLiteral(" not in:\n") + text));

    // Back to 同壳程 by hand: the tube side's medium is gone and the record is as before.
    auto* selector = f.dlg.Item<QComboBox>(MainForm::TubeMedium);
    // Goes up one entry per key press to the first one, as a user would, so that the selector's
    // own handling of a change runs.
    while (selector->currentIndex() > 0)
        QTest::keyClick(selector, Qt::Key_Up);
    QVERIFY(!f.dlg.TubeMediumInfo());
    QCOMPARE(f.text(MainForm::PickedMedium), S(u"介质: ") + moderate);
    const QString same = f.dlg.RecordText();
    const ParsedRecord back = Parse(same);
    QVERIFY(!back.has({}, S(u"介质组别")));
    QCOMPARE(back.value({}, S(u"介质")), moderate);
    QCOMPARE(back.value(S(u"壳程"), S(u"介质组别")), S(u"第二组介质"));
    // The tube side now takes its group from the shell side, so the second group stands under
    // both.
    QCOMPARE(back.value(S(u"管程"), S(u"介质组别")), S(u"第二组介质"));
    // With one group for both sides there is one chart again, and its title names no side.
    QVERIFY2(same.endsWith(S(u"划类图\n图名\tTSG R0004-2009 压力容器类别划分图 -- 第二组介质\n")),
             qPrintable(same));
}

// The window has its own way of copying the whole record; Ctrl+C in a field must not set it off.
void DesignRecordTest::ctrl_c_in_a_field_still_copies_the_field()
{
    FilledForm f(QStringLiteral("600"));
    f.dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.dlg));
    QLineEdit* field = f.dlg.Item<QLineEdit>(MainForm::ShellPV);
    field->setFocus();
    // Copying in a line edit takes the selection only, so the whole text is selected first.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), f.text(MainForm::ShellPV));
    // The record goes to the clipboard with HTML and a field's text without, so this shows which
    // of the two was copied.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// The test class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// after it.
VESCAT_TEST_MAIN(DesignRecordTest)
#include "test_design_record.moc"
