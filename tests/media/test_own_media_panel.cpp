/*
 * Drives the main dialog's medium panel and its own-media dialog with simulated clicks, then
 * checks the list in memory, the file on disk and the group chosen on the main form. A test begins
 * with StartPanel, which builds a new main dialog and waits until the own media are loaded;
 * Dialog, Fill, Search and OwnRow then act on that panel through m_panel. The media file is state
 * shared by all tests, so init and cleanup both remove it. A test that needs a prepared file has
 * to write it before StartPanel, because loading starts there.
 */
#include <QtTest>

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <memory>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "media/Jiezhi.h"
#include "media/OwnMediaDlg.h"
#include "media/OwnMediaStore.h"
#include "platform/Controls.h"

// Lets a ChamberMedium be taken out of the QVariant in which QSignalSpy keeps the argument of
// mediumAdded.
Q_DECLARE_METATYPE(ChamberMedium)

namespace {

// A file that cannot be opened reads as empty, so a comparison with bytes that are not empty fails
// for it as well.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    // The data folder of a new home may not exist yet, and opening a file for writing does not
    // create folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The files set aside beside the media file.
QStringList SetAside()
{
    // completeBaseName drops just the last suffix: for a file called own.json the pattern would be
    // own.damaged-*. The names come back without their folder, which callers have to put in front.
    const QFileInfo file(OwnMediaPath());
    return QDir(file.absolutePath())
        .entryList({file.completeBaseName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

void RemoveOwnFiles()
{
    // Removing a file that is not there just returns false, so this also works on the first run.
    QFile::remove(OwnMediaPath());
    const QFileInfo file(OwnMediaPath());
    for (const QString& name : SetAside())
        QFile::remove(file.absolutePath() + QLatin1Char('/') + name);
}

} // namespace

// The dialog in m_main is owned here, while m_panel is borrowed from it and keeps its old value
// when m_main is reset. Use m_panel only after StartPanel has set it again.
class OwnMediaPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void added_medium_survives_a_restart_and_decides_the_group();
    void dialog_refuses_faulty_entries_and_keeps_the_list_data();
    void dialog_refuses_faulty_entries_and_keeps_the_list();
    void damaged_file_is_set_aside_and_the_table_still_works();
    void export_and_import_share_a_list();
    void shift_double_click_adds_to_the_mixture();
    void class_listings_show_own_media();

private:
    CJiezhi* StartPanel();
    COwnMediaDlg* Dialog();
    void Fill(const QString& name, int toxicity, bool explosive, const QString& source = {});
    void Search(const QString& text);
    // The row of the own medium `name`, -1 when none.
    int OwnRow(const QString& name) const;

    QTemporaryDir m_home;
    std::unique_ptr<CVescatDlg> m_main;
    CJiezhi* m_panel = nullptr;
};

void OwnMediaPanelTest::class_listings_show_own_media()
{
    StartPanel();
    // Hands the list straight to the panel, so this test needs neither the dialog nor a file.
    m_panel->SetOwnMedia({{u"溶剂X", {}, OwnToxicity::High, false, u"企业介质表"}});
    QTest::mouseClick(m_panel->Item<QRadioButton>(MediumPanel::HighHazard), Qt::LeftButton);
    const int row = OwnRow(QStringLiteral("溶剂X"));
    // Stricter than a check for -1: row 0 fails too, so some other entry has to stand ahead of the
    // own medium in the listing.
    QVERIFY(row > 0);
    const QAbstractItemModel* m = m_panel->m_pList->model();
    QVERIFY(m->index(row, 1).data(Qt::ToolTipRole).toString().contains(u"企业介质表"));
    // A change made in the dialog shows in the listing at once.
    m_panel->SetOwnMedia({{u"溶剂X", {}, OwnToxicity::High, false, u"企业介质表"},
                          {u"溶剂Z", {}, OwnToxicity::High, false, {}}});
    QVERIFY(OwnRow(QStringLiteral("溶剂Z")) > row);
    QTest::mouseClick(m_panel->Item<QRadioButton>(MediumPanel::ModerateHazard), Qt::LeftButton);
    // A medium of high toxicity belongs to the other listing, so it must be gone from this one.
    QCOMPARE(OwnRow(QStringLiteral("溶剂X")), -1);
    // Picked from the listing, it decides the group as from a search.
    QTest::mouseClick(m_panel->Item<QRadioButton>(MediumPanel::HighHazard), Qt::LeftButton);
    // Starting from the second group proves that the pick sets the first one.
    m_main->CheckDlgButton(MainForm::SecondGroup, true);
    emit m_panel->m_pList->rowDoubleClicked(OwnRow(QStringLiteral("溶剂X")));
    QVERIFY(m_main->IsDlgButtonChecked(MainForm::FirstGroup));
    QVERIFY(m_main->PickedMediumInfo() && m_main->PickedMediumInfo()->own);
}

void OwnMediaPanelTest::initTestCase()
{
    // The own media file goes to a data folder of this run, never the user's nor another test's.
    QVERIFY(m_home.isValid());
    // This has to be in place before the first init, which already deletes files at OwnMediaPath.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

// Qt Test calls this before each data row too, so every row starts without a media file.
void OwnMediaPanelTest::init() { RemoveOwnFiles(); }

void OwnMediaPanelTest::cleanup()
{
    // The dialog goes first, so that a file it might still write on its way down is removed as
    // well.
    m_main.reset();
    RemoveOwnFiles();
}

// Also serves as a restart of the program: a second call replaces the dialog and loads the list
// from disk again.
CJiezhi* OwnMediaPanelTest::StartPanel()
{
    m_main = std::make_unique<CVescatDlg>();
    m_panel = m_main->MediumPanel();
    m_main->show();
    QTest::mouseClick(m_main->Item<QPushButton>(MainForm::MediumToggle), Qt::LeftButton);
    // On failure QTRY_VERIFY executes a return without a value, which a function returning a
    // pointer cannot contain; the void lambda takes it. After a timeout the test is marked failed,
    // but m_panel is still returned.
    [this] { QTRY_VERIFY(m_panel->OwnMediaLoaded()); }();
    return m_panel;
}

// The click is delivered before mouseClick returns, so the button must open the dialog without an
// event loop of its own for the next line to be reached.
COwnMediaDlg* OwnMediaPanelTest::Dialog()
{
    QTest::mouseClick(m_panel->Item<QPushButton>(MediumPanel::OwnMedia), Qt::LeftButton);
    return m_panel->OwnMediaDialog();
}

// Needs the dialog opened by Dialog. The toxicity is an index into the combo box; aliases stay as
// they are, and a source left out clears the earlier one. Nothing is added until the Add button is
// clicked.
void OwnMediaPanelTest::Fill(const QString& name, int toxicity, bool explosive,
                             const QString& source)
{
    COwnMediaDlg* dlg = m_panel->OwnMediaDialog();
    dlg->SetDlgItemText(OwnMediaForm::Name, name);
    dlg->Item<QComboBox>(OwnMediaForm::Toxicity)->setCurrentIndex(toxicity);
    dlg->Item<QComboBox>(OwnMediaForm::Explosive)->setCurrentIndex(explosive ? 1 : 0);
    dlg->SetDlgItemText(OwnMediaForm::Source, source);
}

// Callers read the list straight afterwards without waiting, so the search has to run inside
// setText.
void OwnMediaPanelTest::Search(const QString& text)
{
    m_panel->Item<CEdit>(MediumPanel::Keyword)->setText(text);
}

// The first column must start with 自 as well, so a built-in entry of the same name is passed over.
int OwnMediaPanelTest::OwnRow(const QString& name) const
{
    const QAbstractItemModel* m = m_panel->m_pList->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().startsWith(QStringLiteral("自"))
            && m->index(r, 1).data().toString() == name)
            return r;
    return -1;
}

void OwnMediaPanelTest::added_medium_survives_a_restart_and_decides_the_group()
{
    StartPanel();
    COwnMediaDlg* dlg = Dialog();
    QVERIFY(dlg && dlg->isVisible());
    Fill(QStringLiteral("某溶剂"), 3, false, QStringLiteral("HG/T 20660-2017"));
    // Two aliases joined by 、; the search for the second one alone shows that they are split.
    dlg->SetDlgItemText(OwnMediaForm::Aliases, QStringLiteral("溶剂甲、MX"));
    QTest::mouseClick(dlg->Item<QPushButton>(OwnMediaForm::Add), Qt::LeftButton);
    QVERIFY2(dlg->Message().contains(QStringLiteral("第一组")), qPrintable(dlg->Message()));
    // The next StartPanel reads the list from disk, so pending changes must be written before the
    // dialog goes.
    m_panel->FlushOwnMedia();
    m_main.reset();

    // Another run of the program reads it back and the panel finds it by its other name.
    StartPanel();
    QCOMPARE(m_panel->OwnMediaMessage(), QString());
    QCOMPARE(int(m_panel->OwnMediaList().size()), 1);
    Search(QStringLiteral("MX"));
    const int row = OwnRow(QStringLiteral("某溶剂"));
    QVERIFY(row >= 0);
    m_main->CheckDlgButton(MainForm::SecondGroup, true);
    m_main->SetDlgItemText(MainForm::ShellPressure, QStringLiteral("1.0"));
    m_main->SetDlgItemText(MainForm::ShellVolume, QStringLiteral("100"));
    emit m_panel->m_pList->rowDoubleClicked(row);
    QVERIFY(m_main->IsDlgButtonChecked(MainForm::FirstGroup));
    QVERIFY(m_main->PickedMediumInfo() && m_main->PickedMediumInfo()->own);
    QCOMPARE(m_main->PickedMediumInfo()->source, std::u16string(u"HG/T 20660-2017"));
    QCOMPARE(m_main->RecordedGroup(), MediumGroup::First);
}

void OwnMediaPanelTest::dialog_refuses_faulty_entries_and_keeps_the_list_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    // An ideographic space and a plain one: a name made only of blanks counts as empty.
    QTest::newRow("empty") << QStringLiteral("\u3000 ") << QStringLiteral("名称为空");
    // The control character stands between two letters, where trimming the ends would not remove
    // it.
    QTest::newRow("control") << QStringLiteral("甲\u0007乙") << QStringLiteral("控制字符");
    QTest::newRow("duplicate") << QStringLiteral("甲烷X") << QStringLiteral("已有");
    QTest::newRow("long") << QString(300, QChar(u'甲')) << QStringLiteral("过长");
}

void OwnMediaPanelTest::dialog_refuses_faulty_entries_and_keeps_the_list()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);
    StartPanel();
    COwnMediaDlg* dlg = Dialog();
    Fill(QStringLiteral("甲烷X"), 0, true);
    QTest::mouseClick(dlg->Item<QPushButton>(OwnMediaForm::Add), Qt::LeftButton);
    QCOMPARE(int(m_panel->OwnMediaList().size()), 1);
    // Toxicity and explosiveness differ from the first entry, so the duplicate row is refused for
    // its name alone.
    Fill(name, 1, false);
    QTest::mouseClick(dlg->Item<QPushButton>(OwnMediaForm::Add), Qt::LeftButton);
    QVERIFY2(dlg->Message().contains(fault), qPrintable(dlg->Message()));
    QCOMPARE(int(m_panel->OwnMediaList().size()), 1);
    QCOMPARE(m_panel->OwnMediaList()[0].name, std::u16string(u"甲烷X"));
}

void OwnMediaPanelTest::damaged_file_is_set_aside_and_the_table_still_works()
{
    // Cut off in the middle of a key: the format and version can be read by eye, but the text is
    // not complete JSON.
    const QByteArray damaged = "{\"format\":\"vescat-own-media\",\"version\":1,\"media\":[{\"na";
    WriteAll(OwnMediaPath(), damaged);
    StartPanel();
    QVERIFY2(m_panel->OwnMediaMessage().contains(QStringLiteral("已原样移至")),
             qPrintable(m_panel->OwnMediaMessage()));
    const QStringList aside = SetAside();
    QCOMPARE(aside.size(), 1);
    QCOMPARE(ReadAll(QFileInfo(OwnMediaPath()).absolutePath() + QLatin1Char('/') + aside[0]),
             damaged);
    QVERIFY(m_panel->OwnMediaList().empty());
    Search(QStringLiteral("苯"));
    // With no own media loaded these rows all come from the built-in table, so the number changes
    // when that table or the search rules do.
    QCOMPARE(m_panel->m_pList->model()->rowCount(), 63);
}

void OwnMediaPanelTest::export_and_import_share_a_list()
{
    QTemporaryDir folder;
    const QString shared = folder.filePath(QStringLiteral("团队介质.json"));
    StartPanel();
    COwnMediaDlg* dlg = Dialog();
    Fill(QStringLiteral("甲"), 2, false);
    QTest::mouseClick(dlg->Item<QPushButton>(OwnMediaForm::Add), Qt::LeftButton);
    Fill(QStringLiteral("乙"), 0, true);
    QTest::mouseClick(dlg->Item<QPushButton>(OwnMediaForm::Add), Qt::LeftButton);
    QSignalSpy done(dlg, &COwnMediaDlg::fileDone);
    dlg->ExportTo(shared);
    // wait counts only signals that arrive after it is entered, so fileDone must come from the
    // event loop and not from inside ExportTo. takeFirst then empties the spy for the next step.
    QVERIFY(done.wait());
    QCOMPARE(done.takeFirst().at(0).toBool(), true);

    // A colleague's list: 甲 graded anew, 丙 added; a foreign file changes nothing.
    WriteAll(shared, WriteOwnMedia({{u"甲", {}, OwnToxicity::Extreme, false, u"企业介质表"},
                                    {u"丙", {}, OwnToxicity::None, false, {}}})
                         .c_str());
    // Valid JSON with a media list but without the format mark, so it is refused for what it lacks
    // and not for its syntax.
    const QString foreign = folder.filePath(QStringLiteral("other.json"));
    WriteAll(foreign, "{\"media\": []}");
    dlg->ImportFrom(foreign);
    QVERIFY(done.wait());
    QCOMPARE(done.takeFirst().at(0).toBool(), false);
    QVERIFY(dlg->Message().contains(QStringLiteral("不是 Vescat")));
    QCOMPARE(int(m_panel->OwnMediaList().size()), 2);
    dlg->ImportFrom(shared);
    QVERIFY(done.wait());
    QCOMPARE(done.takeFirst().at(0).toBool(), true);
    const std::vector<OwnMedium>& media = m_panel->OwnMediaList();
    // Two entries plus two imported ones, less the shared name, make three: 甲 is replaced at index
    // 0, 乙 stays at 1 and 丙 is appended at 2.
    QCOMPARE(int(media.size()), 3);
    QCOMPARE(int(media[0].toxicity), int(OwnToxicity::Extreme));
    QCOMPARE(media[2].name, std::u16string(u"丙"));
}

void OwnMediaPanelTest::shift_double_click_adds_to_the_mixture()
{
    StartPanel();
    Search(QStringLiteral("氢"));
    QSignalSpy added(m_panel, &CJiezhi::mediumAdded);
    QSignalSpy picked(m_panel, &CJiezhi::groupPicked);
    const QModelIndex index = m_panel->m_pList->model()->index(0, 1);
    // A real double click on the viewport, where item views receive the mouse; emitting
    // rowDoubleClicked by hand would not carry the Shift key.
    QTest::mouseDClick(m_panel->m_pList->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                       m_panel->m_pList->visualRect(index).center());
    QCOMPARE(added.size(), 1);
    // With Shift the medium is added instead of picked, so the group must not be touched.
    QCOMPARE(picked.size(), 0);
    QCOMPARE(added[0][0].value<ChamberMedium>().name, std::u16string(u"氢"));
}

VESCAT_TEST_MAIN(OwnMediaPanelTest)
#include "test_own_media_panel.moc"
