#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "list/ListText.h"
#include "list/ListWindow.h"
#include "list/Xlsx.h"
#include "media/OwnMediaStore.h"
#include "resources/ControlIds.h"

namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VESCAT_LIST_FIXTURES "/") + QString::fromUtf8(name);
}

// Answers every modal box that comes up while it lives, keeping the last one's text: a box that
// no one answers holds the test in its own event loop until the harness ends the whole run.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text = box->text();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        m_timer.start(20);
    }
    QString text;

private:
    QTimer m_timer;
};

// The window with a fixture read to the end; a failed read says why.
bool Open(CListWindow& w, const QString& path)
{
    QSignalSpy read(&w, &CListWindow::ListRead);
    BoxAnswerer boxes;
    w.OpenFile(path);
    if (read.wait(20000) && read.first().first().toBool())
        return true;
    qWarning(
        "%s not read: %s", qPrintable(path),
        qPrintable(read.isEmpty() ? QStringLiteral("no answer") : read.first().at(1).toString()));
    return false;
}

int Column(const CListModel& m, const QString& header)
{
    for (int c = 0; c < m.columnCount(); ++c)
        if (m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == header)
            return c;
    return -1;
}

QString Text(const CListModel& m, int row, const QString& header)
{
    return m.index(row, Column(m, header)).data().toString();
}

// A plant list large enough to be classified in the background: vessels, exchangers of two rows,
// pressures from outside the scope to high.
QString LargeList(const QTemporaryDir& dir, int rows)
{
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = "位号,腔,介质,设计压力 MPa,容积 m3\n";
    const char* media[] = {"氢", "甲烷", "氨", "水", "丙烯"};
    for (int i = 0; i < rows; ++i) {
        const bool exchanger = i % 3 != 0;
        text += (exchanger ? "E-" + QByteArray::number(i / 2) : "V-" + QByteArray::number(i)) + ','
                + (exchanger ? (i % 2 ? "管程" : "壳程") : "") + ',' + media[i % 5] + ','
                + QByteArray::number(0.05 + (i % 60) / 4.0) + ','
                + QByteArray::number(0.02 + (i % 23) / 2.0) + '\n';
    }
    f.write(text);
    return path;
}

// The rows the view shows are the rows of the category, each once, in the order of the column.
void CheckShown(const CListModel& m, const QAbstractItemModel& view, const QString& category,
                int column)
{
    int matching = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        matching += m.RowMatches(r, category.toStdU16String());
    QCOMPARE(view.rowCount(), matching);
    const auto* filter = static_cast<const CListFilter*>(&view);
    double last = -1e300;
    for (int r = 0; r < view.rowCount(); ++r) {
        const QModelIndex source = filter->mapToSource(view.index(r, 0));
        QVERIFY(m.RowMatches(source.row(), category.toStdU16String()));
        QCOMPARE(filter->mapFromSource(source).row(), r);
        const double value = view.index(r, column).data().toString().toDouble();
        QVERIFY2(value >= last, qPrintable(QStringLiteral("row %1: %2 after %3, %4")
                                               .arg(r)
                                               .arg(value)
                                               .arg(last)
                                               .arg(view.index(r, column).data().toString())));
        last = value;
    }
}

} // namespace

class ListWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void opens_in_the_background_and_shows_results_data();
    void opens_in_the_background_and_shows_results();
    void a_file_that_cannot_be_read_leaves_the_list();
    void edits_reclassify_and_undo();
    void paste_copy_filter_and_rows();
    void register_pdf_and_pictures();
    void vessels_between_the_list_and_the_form();
    void form_vessel_keeps_its_category_in_a_new_list_data();
    void form_vessel_keeps_its_category_in_a_new_list();
    void save_asks_before_it_changes_the_file_kind();
    void own_media_grade_the_rows();
    void double_click_opens_the_vessel_in_the_form_data();
    void double_click_opens_the_vessel_in_the_form();
    void an_edit_repaints_every_cell_it_changes_data();
    void an_edit_repaints_every_cell_it_changes();
    void a_large_list_changes_off_the_window_thread();
    void the_toolbar_stays_put_and_its_keys_work();
    void writes_run_in_the_background_and_a_close_waits();

private:
    QTemporaryDir m_home;
};

void ListWindowTest::initTestCase()
{
    // The user's own media file in a data folder of this run, never the user's nor another
    // test's.
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void ListWindowTest::opens_in_the_background_and_shows_results_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("note"); // in the status line
    const bool whole = SystemGb18030Reach() == Gb18030Reach::Whole;
    QTest::newRow("GB18030") << QStringLiteral("chambers_gb18030.csv") << "按 GB18030 编码读取";
    // Under Wine read as GBK, which the status line says.
    QTest::newRow("GBK") << QStringLiteral("chambers_gbk.csv")
                         << (whole ? "按 GB18030 编码读取" : "四字节的 GB18030 字符无法读取");
    QTest::newRow("UTF-8 with a mark") << QStringLiteral("chambers_utf8_bom.csv") << "";
}

void ListWindowTest::opens_in_the_background_and_shows_results()
{
    QFETCH(QString, file);
    QFETCH(QString, note);
    if (file.contains(QStringLiteral("gb18030")) && SystemGb18030Reach() != Gb18030Reach::Whole)
        QSKIP("this system reads GBK only (Wine): the refusal is checked by test_equipment_list");
    CListWindow w;
    QVERIFY(Open(w, Fixture(file.toUtf8().constData())));
    const CListModel& m = *w.Model();
    QCOMPARE(m.rowCount(), 5);
    // The user's columns in their order, then the results.
    QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("位号"));
    for (const char16_t* h : {u"介质组别", u"压力等级", u"类别", u"整台类别", u"判定依据", u"备注"})
        QVERIFY2(Column(m, QString::fromUtf16(h)) >= 8, qPrintable(QString::fromUtf16(h)));
    QCOMPARE(Text(m, 0, "类别"), QStringLiteral("Ⅱ"));
    // The cell "1,6" is marked with its reason, its row says why it has no category.
    const QModelIndex bad = m.index(4, 4);
    QVERIFY(bad.data(Qt::UserRole).toBool());
    QVERIFY(bad.data(Qt::ToolTipRole).toString().contains(u"只读取了 1"));
    QVERIFY(Text(m, 4, "类别").isEmpty());
    QVERIFY(Text(m, 4, "备注").contains(u"设计压力"));
    const QString status =
        w.findChild<QLabel*>(QString::number(int(ListWindowControl::Status)))->text();
    QVERIFY2(note.isEmpty() ? !status.contains(u"编码") : status.contains(note),
             qPrintable(status));
}

void ListWindowTest::a_file_that_cannot_be_read_leaves_the_list()
{
    CListWindow w;
    QVERIFY(Open(w, Fixture("exchanger_slash.csv")));
    QSignalSpy read(&w, &CListWindow::ListRead);
    // The message box of the failure is answered.
    BoxAnswerer boxes;
    w.OpenFile(Fixture("bomb.xlsx"));
    QVERIFY(read.wait(20000) || read.count() == 1);
    QVERIFY(!read.first().first().toBool());
    // A build without XLSX refuses every workbook, this one included, with its own reason.
    const QString why = XlsxAvailable() ? QStringLiteral("上限") : QStringLiteral("不支持 XLSX");
    QVERIFY2(read.first().at(1).toString().contains(why),
             qPrintable(read.first().at(1).toString()));
    QVERIFY(boxes.text.contains(why));
    QCOMPARE(w.Model()->rowCount(), 1);
    QCOMPARE(Text(*w.Model(), 0, "位号"), QStringLiteral("E-601"));
}

void ListWindowTest::edits_reclassify_and_undo()
{
    CListWindow w;
    QVERIFY(Open(w, Fixture("chambers_utf8_bom.csv")));
    CListModel& m = *w.Model();
    const int pressure = 4, group = Column(m, "介质组别");
    QVERIFY(group > 7);
    // The tube side of E-201 (water, plainly second group) given a medium of no known make-up,
    // then one of the table: its row and its vessel's whole category follow at once.
    QCOMPARE(Text(m, 1, "整台类别"), QStringLiteral("Ⅱ"));
    QVERIFY(m.setData(m.index(2, 3), QStringLiteral("导热油"), Qt::EditRole));
    QVERIFY(Text(m, 1, "整台类别").isEmpty());
    QVERIFY(!m.flags(m.index(2, group)).testFlag(Qt::ItemIsEditable));
    // The list has no group column: a group comes with the medium.
    QVERIFY(m.setData(m.index(2, 3), QStringLiteral("氨"), Qt::EditRole));
    QCOMPARE(Text(m, 2, "类别"), QStringLiteral("Ⅱ"));
    QCOMPARE(Text(m, 1, "整台类别"), QStringLiteral("Ⅱ"));
    // The bad cell mended.
    QVERIFY(m.setData(m.index(4, pressure), QStringLiteral("1.6"), Qt::EditRole));
    QCOMPARE(Text(m, 4, "类别"), QStringLiteral("Ⅱ"));
    QVERIFY(!m.index(4, pressure).data(Qt::UserRole).toBool());
    // Undone step by step.
    QUndoStack* undo = w.findChild<QUndoStack*>();
    QVERIFY(undo);
    undo->undo();
    QVERIFY(Text(m, 4, "类别").isEmpty());
    undo->undo();
    QVERIFY(Text(m, 1, "整台类别").isEmpty());
    // The edition of the main window.
    w.SetRegulation(Regulation::R0004_2009);
    QVERIFY(Text(m, 3, "判定依据").isEmpty() || !Text(m, 3, "判定依据").contains(u"TSG 21"));
}

void ListWindowTest::paste_copy_filter_and_rows()
{
    CListWindow w;
    QVERIFY(Open(w, Fixture("kpa_semicolon.csv")));
    CListModel& m = *w.Model();
    QTableView* view = w.View();
    // A block pasted from a spreadsheet: two rows of pressure and volume.
    view->setCurrentIndex(view->model()->index(0, 3));
    w.PasteText(QStringLiteral("200\t1\n\"1,0\"\t2\n"));
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("200"));
    QCOMPARE(m.index(1, 4).data().toString(), QStringLiteral("2"));
    QVERIFY(m.index(1, 3).data(Qt::UserRole).toBool()); // "1,0" marked
    // Copied back as tab-separated text.
    view->selectionModel()->select(
        QItemSelection(view->model()->index(0, 0), view->model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    QCOMPARE(w.SelectionText(),
             QStringLiteral("V-401\t\"Flash drum\n(2nd stage)\"\nV-402\tAir receiver\n"));
    // Filtered by rows that could not be classified.
    w.SetFilter(QStringLiteral("未分类"));
    QCOMPARE(view->model()->rowCount(), 2);
    // The register of a filtered view says that it holds some rows only.
    QVERIFY2(w.Register().title.endsWith(QStringLiteral("显示 未分类：2 / 3 行")),
             qPrintable(w.Register().title));
    w.SetFilter(QStringLiteral("全部"));
    QVERIFY(!w.Register().title.contains(QStringLiteral("显示")));
    // Rows added and deleted, undone.
    m.AddRows(3, 2);
    QCOMPARE(m.rowCount(), 5);
    m.DeleteRows({0, 4});
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("V-402"));
    QUndoStack* undo = w.findChild<QUndoStack*>();
    undo->undo();
    QCOMPARE(m.rowCount(), 5);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("V-401"));
    // A vessel from the main form comes in as rows of its chambers.
    Vessel v;
    v.identity.tag = u"E-9";
    Chamber shell;
    shell.name = u"壳程";
    shell.group = MediumGroup::Second;
    shell.p = 1.6;
    shell.v = 2000;
    Chamber tube = shell;
    tube.name = u"管程";
    tube.p = 0.8;
    v.chambers = {shell, tube};
    w.AddVessel(v);
    QCOMPARE(m.rowCount(), 7);
    QCOMPARE(m.index(5, 3).data().toString(), QStringLiteral("1600")); // kPa, the list's unit
    QCOMPARE(Text(m, 6, "整台类别"), QStringLiteral("Ⅱ"));
    // A vessel of one chamber, as the form gives it (its tube side left empty), is one row.
    Vessel drum;
    drum.identity.tag = u"V-9";
    Chamber none;
    none.name = u"管程";
    drum.chambers = {shell, none};
    w.AddVessel(drum);
    QCOMPARE(m.rowCount(), 8);
    QCOMPARE(Text(m, 7, "整台类别"), QStringLiteral("Ⅱ"));
}

void ListWindowTest::register_pdf_and_pictures()
{
    CListWindow w;
    QVERIFY(Open(w, Fixture("plant_40.csv")));
    QCOMPARE(w.Model()->rowCount(), 50);
    const QByteArray pdf = w.RegisterPdf();
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("/Count 2") || pdf.contains("/Count 3"));
    // VESCAT_LIST_SHOTS=<folder>: the window and the register as pictures, to be looked at.
    const QString shots = qEnvironmentVariable("VESCAT_LIST_SHOTS");
    if (!shots.isEmpty()) {
        w.resize(1260, 760);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.grab().save(shots + QStringLiteral("/list-window.png"));
        w.SetFilter(QStringLiteral("未分类"));
        QTest::qWait(50);
        w.grab().save(shots + QStringLiteral("/list-window-unclassified.png"));
        // The results beside the 位号, and the table scrolled to its right end: the 位号 stays.
        w.SetFilter(QStringLiteral("全部"));
        w.SetResultsFirst(true);
        QTest::qWait(50);
        w.grab().save(shots + QStringLiteral("/list-window-results-first.png"));
        w.SetResultsFirst(false);
        w.View()->horizontalScrollBar()->setValue(w.View()->horizontalScrollBar()->maximum());
        QTest::qWait(50);
        w.grab().save(shots + QStringLiteral("/list-window-scrolled.png"));
        QFile f(shots + QStringLiteral("/list-register.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
}

void ListWindowTest::vessels_between_the_list_and_the_form()
{
    CVescatDlg dlg;
    dlg.show();
    CListWindow* list = dlg.OpenEquipmentList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(Open(*list, Fixture("exchanger_slash.csv")));
    // 在主窗口打开 (as a double-click) on the exchanger's row: shell 1.6 MPa 2500 L of the first
    // group, tube 1.0 MPa 800 L of the second, in the form.
    QTableView* view = list->View();
    view->setCurrentIndex(view->model()->index(0, 0));
    QSignalSpy opened(list, &CListWindow::OpenVesselRequested);
    list->findChild<QAction*>(QString::number(int(ListWindowControl::OpenInForm)))->trigger();
    QCOMPARE(opened.count(), 1);
    const Vessel v = dlg.CurrentVessel();
    QCOMPARE(v.chambers.size(), std::size_t(2));
    QCOMPARE(v.chambers[0].p, 1.6);
    QCOMPARE(v.chambers[0].v, 2500.0);
    QCOMPARE(v.chambers[0].group, MediumGroup::First);
    QCOMPARE(v.chambers[1].p, 1.0);
    QCOMPARE(v.chambers[1].v, 800.0);
    QCOMPARE(v.chambers[1].group, MediumGroup::Second);
    QCOMPARE(dlg.WholeVesselCode(), int(kCategory2));
    // The form's vessel back into the list: two more rows, classified alike.
    dlg.AddVesselToList();
    QCOMPARE(list->Model()->rowCount(), 3);
    QCOMPARE(Text(*list->Model(), 2, "整台类别"), QStringLiteral("Ⅱ"));
    // Into a list of 壳程…/管程… pairs the same vessel is one row, each value in its side's
    // column.
    QVERIFY(Open(*list, Fixture("exchanger_columns.csv")));
    dlg.AddVesselToList();
    const CListModel& pairs = *list->Model();
    QCOMPARE(pairs.rowCount(), 2);
    QCOMPARE(Text(pairs, 1, "壳程设计压力(MPa)"), QStringLiteral("1.6"));
    QCOMPARE(Text(pairs, 1, "管程设计压力(MPa)"), QStringLiteral("1"));
    QCOMPARE(Text(pairs, 1, "壳程容积(m3)"), QStringLiteral("2.5"));
    QCOMPARE(Text(pairs, 1, "管程容积(m3)"), QStringLiteral("0.8"));
    QCOMPARE(Text(pairs, 1, "壳程介质"), QStringLiteral("丙烯"));
    QCOMPARE(Text(pairs, 1, "管程介质"), QStringLiteral("水蒸气"));
    QCOMPARE(Text(pairs, 1, "类别"), QStringLiteral("Ⅱ/Ⅰ"));
    QCOMPARE(Text(pairs, 1, "整台类别"), QStringLiteral("Ⅱ"));
    // The main window's edition is the list's.
    dlg.SetRegulation(Regulation::R0004_2009);
    QCOMPARE(list->Model()->CurrentRegulation(), Regulation::R0004_2009);
}

void ListWindowTest::form_vessel_keeps_its_category_in_a_new_list_data()
{
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("category");
    // A liquefied gas with 第二组 chosen on the form is first group by its state, in the list too.
    QTest::newRow("0.5 MPa, 1000 L") << "0.5"
                                     << "1000"
                                     << ""
                                     << "Ⅱ";
    QTest::newRow("5 MPa, 10000 L") << "5"
                                    << "10000"
                                    << ""
                                    << "Ⅲ";
    QTest::newRow("0.2 MPa, 5000 L") << "0.2"
                                     << "5000"
                                     << ""
                                     << "Ⅱ";
    QTest::newRow("working 0.08 MPa") << "0.3"
                                      << "1000"
                                      << "0.08"
                                      << "类外";
}

void ListWindowTest::form_vessel_keeps_its_category_in_a_new_list()
{
    QFETCH(QString, pressure);
    QFETCH(QString, volume);
    QFETCH(QString, working);
    QFETCH(QString, category);
    CVescatDlg dlg;
    dlg.SetRegulation(Regulation::TSG21_2016);
    dlg.Item<QRadioButton>(MainForm::SecondGroup)->click();
    auto* state = dlg.Item<QComboBox>(MainForm::ShellState);
    state->setCurrentIndex(state->findText(QStringLiteral("液化气体")));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(pressure);
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(volume);
    dlg.Item<QLineEdit>(MainForm::ShellWorkingPressure)->setText(working);
    QCOMPARE(dlg.GetDlgItemText(MainForm::CategoryLine), QStringLiteral("壳程:") + category);
    CListWindow* list = dlg.OpenEquipmentList();
    dlg.AddVesselToList();
    const CListModel& m = *list->Model();
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(Text(m, 0, "介质状态"), QStringLiteral("液化气体"));
    QCOMPARE(Text(m, 0, "介质组别"), QStringLiteral("第一组"));
    QCOMPARE(Text(m, 0, "最高工作压力 MPa"), working);
    QCOMPARE(Text(m, 0, "类别"), category);
}

void ListWindowTest::save_asks_before_it_changes_the_file_kind()
{
    // A semicolon list would be written back comma separated: 保存 asks, and a cancel leaves
    // the file as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(QFile::copy(Fixture("kpa_semicolon.csv"), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    CListWindow w;
    QVERIFY(Open(w, path));
    BoxAnswerer boxes;
    w.findChild<QAction*>(QString::number(int(ListWindowControl::Save)))->trigger();
    QVERIFY2(boxes.text.contains(u"分号分隔"), qPrintable(boxes.text));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void ListWindowTest::own_media_grade_the_rows()
{
    const auto write = [](const std::vector<OwnMedium>& media) {
        QVERIFY(SaveOwnMediaFile(OwnMediaPath(), media).isEmpty());
    };
    write({{u"溶剂X", {}, OwnToxicity::High, false, u"企业介质表"}});
    const QString high = QStringLiteral("自定义 溶剂X：高度危害 → 第一组");
    {
        // A list begun in the window: the media are read when it is built.
        CListWindow w;
        CListModel& m = *w.Model();
        QTRY_VERIFY(!m.List().ownMedia.empty());
        m.AddRows(0, 1);
        m.EditCells({{0, 0, QStringLiteral("A")},
                     {0, 3, QStringLiteral("溶剂X")},
                     {0, 6, QStringLiteral("1.0")},
                     {0, 8, QStringLiteral("3")}},
                    QStringLiteral("填写"));
        QCOMPARE(Text(m, 0, "组别依据"), high);
        QCOMPARE(Text(m, 0, "类别"), QStringLiteral("Ⅱ"));
        // Changed in the panel meanwhile: read again when the window comes back.
        write({{u"溶剂X", {}, OwnToxicity::Mild, false, {}}});
        w.ReloadOwnMedia();
        QTRY_VERIFY2(Text(m, 0, "组别依据").contains(QStringLiteral("第二组")),
                     qPrintable(Text(m, 0, "组别依据")));
    }
    write({{u"溶剂X", {}, OwnToxicity::High, false, u"企业介质表"}});
    {
        // An opened list.
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("own.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("位号,介质,设计压力 MPa,容积 m3\nA,溶剂X,1.0,3\n");
        f.close();
        CListWindow w;
        QVERIFY(Open(w, csv));
        QCOMPARE(Text(*w.Model(), 0, "组别依据"), high);
    }
    QFile::remove(OwnMediaPath());
}

void ListWindowTest::double_click_opens_the_vessel_in_the_form_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<double>("shellP");
    QTest::addColumn<double>("tubeP"); // 0: no tube side
    QTest::addColumn<int>("chambers"); // in the list; three or more say the form shows two
    const QString head = QStringLiteral("位号,腔,介质,设计压力 MPa,容积 m3\n");
    QTest::newRow("a vessel of one chamber")
        << head + "V-1,,氢,2.5,12\nE-2,壳程,甲烷,1.6,3\nE-2,管程,氨,1.0,2\n"
        << 0 << "V-1" << 2.5 << 0.0 << 1;
    QTest::newRow("an exchanger by its tube row: the shell side first")
        << head + "V-1,,氢,2.5,12\nE-2,壳程,甲烷,1.6,3\nE-2,管程,氨,1.0,2\n"
        << 2 << "E-2" << 1.6 << 1.0 << 2;
    QTest::newRow("an exchanger of one row with pairs")
        << QStringLiteral("位号,介质,设计压力 MPa,容积 m3\nE-3,丙烯/氨,1.6/1.0,2.5/0.8\n") << 0
        << "E-3" << 1.6 << 1.0 << 2;
    QTest::newRow("three chambers: the form shows two and says so")
        << head + "R-4,夹套,氨,0.6,1\nR-4,内筒,氢,1.6,5\nR-4,盘管,氨,1.0,0.2\n"
        << 1 << "R-4" << 0.6 << 1.6 << 3;
}

// A double-click of the mouse on a row, not the toolbar's action: the vessel of that row in the
// main form.
void ListWindowTest::double_click_opens_the_vessel_in_the_form()
{
    QFETCH(QString, csv);
    QFETCH(int, row);
    QFETCH(QString, tag);
    QFETCH(double, shellP);
    QFETCH(double, tubeP);
    QFETCH(int, chambers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv.toUtf8());
    }
    CVescatDlg dlg;
    // A form saved as a case: the list's vessel must not go back into that file by Ctrl+S.
    QVERIFY(dlg.SaveCase(dir.filePath(QStringLiteral("form.vescat"))));
    dlg.show();
    CListWindow* list = dlg.OpenEquipmentList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(Open(*list, path));
    QTableView* view = list->View();
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QVERIFY(cell.isValid());
    QString told;
    if (chambers > 2)
        QTimer::singleShot(0, [&told] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) {
                told = box->text();
                box->accept();
            }
        });
    QSignalSpy opened(list, &CListWindow::OpenVesselRequested);
    // As the window system gives a double-click to a widget: press, release, press with the
    // double-click, release.
    QWidget* viewport = view->viewport();
    const QPoint at = cell.center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dbl);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QCOMPARE(opened.count(), 1);
    const Vessel v = dlg.CurrentVessel();
    QCOMPARE(QString::fromStdU16String(v.identity.tag), tag);
    QCOMPARE(dlg.CasePath(), QString());
    // The list's vessel is in no file yet: marked as changed.
    QCOMPARE(ShownTitle(dlg), QStringLiteral("Vescat 4.1*"));
    QCOMPARE(v.chambers.at(0).p, shellP);
    if (tubeP > 0)
        QCOMPARE(v.chambers.at(1).p, tubeP);
    else
        QVERIFY(v.chambers.size() < 2 || v.chambers[1].p == 0.0);
    if (chambers > 2)
        QVERIFY2(told.contains(QStringLiteral("主窗口只显示前两个")), qPrintable(told));
    // The double-click opens; it does not start editing the cell.
    QVERIFY(!view->findChild<QLineEdit*>());
}

void ListWindowTest::an_edit_repaints_every_cell_it_changes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Rows of chambers_utf8_bom.csv: V-101; E-201 shell and tube (water, no group); T-301;
    // V-102 with "1,6" marked.
    QTest::newRow("a pressure: the row's results and its vessel's 整台类别") << 1 << 4 << "12";
    QTest::newRow("a medium: the other chamber's 整台类别") << 2 << 3 << "氨";
    QTest::newRow("a mark mended") << 4 << 4 << "1.6";
    QTest::newRow("a mark made") << 0 << 6 << "12,5";
    QTest::newRow("a tag: the row goes to another vessel") << 2 << 0 << "V-101";
    QTest::newRow("a tag: a vessel of its own") << 1 << 0 << "E-999";
    QTest::newRow("the same results: the cell alone") << 0 << 7 << "1800.0";
}

// The view repaints what dataChanged names: a cell whose text, tooltip, colour or mark changed
// outside it would stay stale on the screen.
void ListWindowTest::an_edit_repaints_every_cell_it_changes()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    CListWindow w;
    QVERIFY(Open(w, Fixture("chambers_utf8_bom.csv")));
    CListModel& m = *w.Model();
    const auto shown = [&] {
        QList<QVariantList> cells;
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) {
                const QModelIndex i = m.index(r, c);
                cells.push_back({i.data(), i.data(Qt::ToolTipRole), i.data(Qt::BackgroundRole),
                                 i.data(Qt::UserRole)});
            }
        return cells;
    };
    const QList<QVariantList> before = shown();
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QVERIFY(m.setData(m.index(row, column), text, Qt::EditRole));
    const QList<QVariantList> after = shown();
    int cellsChanged = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) {
            const qsizetype k = r * m.columnCount() + c;
            if (before[k] == after[k])
                continue;
            ++cellsChanged;
            const bool named = std::any_of(changed.begin(), changed.end(), [&](const auto& a) {
                const auto tl = a[0].template value<QModelIndex>();
                const auto br = a[1].template value<QModelIndex>();
                return tl.row() <= r && r <= br.row() && tl.column() <= c && c <= br.column();
            });
            QVERIFY2(
                named,
                qPrintable(QStringLiteral("row %1, column %2 changed unnamed: %3")
                               .arg(r)
                               .arg(c)
                               .arg(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())));
        }
    QVERIFY(cellsChanged > 0);
    // The status line's count of rows without a category follows the edit.
    const auto& rows = m.Result().rows;
    QCOMPARE(m.Result().unclassified,
             std::size_t(std::count_if(rows.begin(), rows.end(),
                                       [](const RowVerdict& v) { return !v.classified; })));
}

// A list of thousands of rows is classified again off the window's thread when the edition
// changes: meanwhile it stays as it was and refuses changes; the filter and the order follow the
// new results, and rows taken out at several places keep both.
void ListWindowTest::a_large_list_changes_off_the_window_thread()
{
    QTemporaryDir dir;
    CListWindow w;
    QVERIFY(Open(w, LargeList(dir, 3000)));
    CListModel& m = *w.Model();
    QTRY_VERIFY(!m.IsBusy());
    QAbstractItemModel& shown = *w.View()->model();
    auto& filter = static_cast<CListFilter&>(shown);
    const int pressure = 3;
    w.SetFilter(QStringLiteral("Ⅱ"));
    w.View()->sortByColumn(pressure, Qt::AscendingOrder);
    QTRY_VERIFY(!filter.IsSorting());
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);
    const QString before = Text(m, 0, "判定依据");

    w.SetRegulation(Regulation::R0004_2009);
    QVERIFY(m.IsBusy());
    QCOMPARE(m.CurrentRegulation(), Regulation::R0004_2009);
    QVERIFY(!m.setData(m.index(0, pressure), QStringLiteral("2"), Qt::EditRole));
    QVERIFY(!w.findChild<QAction*>(QString::number(int(ListWindowControl::AddRow)))->isEnabled());
    QTRY_VERIFY(!m.IsBusy());
    QCOMPARE(m.Result().regulation, Regulation::R0004_2009);
    QVERIFY(Text(m, 0, "判定依据") != before);
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);

    // Taken out at several places and put back: the rows of the view as they were.
    std::vector<int> rows;
    for (int r = 5; r < 3000; r += 301)
        rows.push_back(r);
    const QString tag = Text(m, 5, "位号");
    m.DeleteRows(rows);
    QCOMPARE(m.rowCount(), 3000 - int(rows.size()));
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);
    // Rows put back stand next to the row above them until the order is found again.
    w.findChild<QUndoStack*>()->undo();
    QCOMPARE(m.rowCount(), 3000);
    QCOMPARE(Text(m, 5, "位号"), tag);
    QTRY_VERIFY(!filter.IsSorting());
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);

    // A row of blank 位号 may belong to the vessel above: the vessels about it are gathered
    // again at once, as a list read whole gathers them.
    m.AddRows(7, 1);
    QVERIFY(!m.IsBusy());
    QCOMPARE(m.rowCount(), 3001);
    const ClassifiedList whole = ClassifyList(m.List(), m.CurrentRegulation());
    for (std::size_t r = 0; r < whole.rows.size(); ++r) {
        QCOMPARE(QString::fromStdU16String(m.Result().rows[r].whole),
                 QString::fromStdU16String(whole.rows[r].whole));
        QCOMPARE(QString::fromStdU16String(m.Result().rows[r].remark),
                 QString::fromStdU16String(whole.rows[r].remark));
    }
    QCOMPARE(m.Result().unclassified, whole.unclassified);
    QTRY_VERIFY(!filter.IsSorting());
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);

    // Rows put back by the thousand are read with the whole list, off this thread, and come back
    // as they were.
    std::vector<int> many;
    for (int r = 0; r < 3001; r += 2)
        many.push_back(r);
    const QString last = Text(m, 3000, "位号");
    m.DeleteRows(many);
    QTRY_VERIFY(!m.IsBusy());
    QCOMPARE(m.rowCount(), 1500);
    QCOMPARE(m.Result().unclassified, ClassifyList(m.List(), m.CurrentRegulation()).unclassified);
    w.findChild<QUndoStack*>()->undo();
    QVERIFY(m.IsBusy());
    QTRY_VERIFY(!m.IsBusy());
    QCOMPARE(Text(m, 3000, "位号"), last);
    const ClassifiedList back = ClassifyList(m.List(), m.CurrentRegulation());
    for (std::size_t r = 0; r < back.rows.size(); ++r)
        QCOMPARE(QString::fromStdU16String(m.Result().rows[r].remark),
                 QString::fromStdU16String(back.rows[r].remark));
    QTRY_VERIFY(!filter.IsSorting());
    CheckShown(m, shown, QStringLiteral("Ⅱ"), pressure);
}

// The undo button keeps its label (the step is in its tooltip), so the buttons right of it
// never move; Ctrl+Shift+L works in the list window; the main window brings the list back from
// minimised; the window opens inside the screen; the 位号 stays in view and the results can
// stand next to it.
void ListWindowTest::the_toolbar_stays_put_and_its_keys_work()
{
    CVescatDlg dlg;
    dlg.show();
    CListWindow* list = dlg.OpenEquipmentList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY2(list->screen()->availableGeometry().contains(list->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(list->frameGeometry().x())
                            .arg(list->frameGeometry().y())
                            .arg(list->frameGeometry().width())
                            .arg(list->frameGeometry().height())
                            .arg(list->screen()->availableGeometry().width())
                            .arg(list->screen()->availableGeometry().height())));
    QVERIFY(Open(*list, Fixture("chambers_utf8_bom.csv")));
    CListModel& m = *list->Model();
    auto* bar = list->findChild<QToolBar*>();
    QAction* undo = list->findChild<QAction*>(QString::number(int(ListWindowControl::Undo)));
    QAction* fromForm =
        list->findChild<QAction*>(QString::number(int(ListWindowControl::AddFromForm)));
    const QRect place = bar->widgetForAction(fromForm)->geometry();
    QVERIFY(m.setData(m.index(0, 4), QStringLiteral("12.5"), Qt::EditRole));
    QCOMPARE(undo->text(), QStringLiteral("撤销"));
    QVERIFY2(undo->toolTip().contains(QStringLiteral("编辑")), qPrintable(undo->toolTip()));
    QCoreApplication::processEvents();
    QCOMPARE(bar->widgetForAction(fromForm)->geometry(), place);

    QSignalSpy added(list, &CListWindow::AddFromFormRequested);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTest::keyClick(list->View(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(added.count(), 1);

    list->showMinimized();
    QTRY_VERIFY(list->isMinimized());
    dlg.OpenEquipmentList();
    QVERIFY(!list->isMinimized());

    // The frozen 位号 over the table's first column, scrolled sideways as far as it goes.
    auto* frozen = list->findChild<QTableView*>(QString::number(int(ListWindowControl::FrozenTag)));
    QVERIFY(frozen && frozen->isVisible());
    list->View()->horizontalScrollBar()->setValue(list->View()->horizontalScrollBar()->maximum());
    QCOMPARE(frozen->model()
                 ->headerData(frozen->horizontalHeader()->logicalIndex(0), Qt::Horizontal)
                 .toString(),
             QStringLiteral("位号"));
    QCOMPARE(frozen->horizontalHeader()->count() - frozen->horizontalHeader()->hiddenSectionCount(),
             1);
    list->SetResultsFirst(true);
    QHeaderView* header = list->View()->horizontalHeader();
    QCOMPARE(header->visualIndex(Column(m, "介质组别")), 1);
    QVERIFY(header->visualIndex(Column(m, "整台类别")) < 6);
    list->SetResultsFirst(false);
    QCOMPARE(header->visualIndex(Column(m, "介质组别")), Column(m, "介质组别"));
}

// 保存 and the register run on a worker with the busy bar; a close while one runs waits for it
// and says so.
void ListWindowTest::writes_run_in_the_background_and_a_close_waits()
{
    QTemporaryDir dir;
    CListWindow w;
    w.show();
    QVERIFY(Open(w, Fixture("chambers_utf8_bom.csv")));
    QSignalSpy done(&w, &CListWindow::WriteDone);
    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(w.SaveTo(csv, ListFormat::Csv));
    QVERIFY(w.IsWriting());
    QVERIFY(w.Model()->IsBusy());
    QVERIFY(!w.SaveTo(csv, ListFormat::Csv)); // one at a time
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY2(w.findChild<QLabel*>(QString::number(int(ListWindowControl::Status)))
                 ->text()
                 .contains(QStringLiteral("写完后关闭")),
             "the close says why it waits");
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().first().toString(), QString());
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.Model()->IsBusy());
    QFile written(csv);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("V-101"));
    QCOMPARE(w.windowTitle(), QStringLiteral("设备一览表 — out.csv[*]"));

    done.clear();
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QVERIFY(w.ExportPdfTo(pdf));
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().first().toString(), QString());
    QFile exported(pdf);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QVERIFY(exported.read(4) == "%PDF");
}

VESCAT_TEST_MAIN(ListWindowTest)

#include "test_list_window.moc"
