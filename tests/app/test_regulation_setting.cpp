/*
 * Checks how the chosen regulation edition is kept in an ini file between runs: parsing and
 * rewriting the text, reading and writing when something odd sits at the path, and what the main
 * window tells the user. The disk tests first build a ConfigFolder, which points the static
 * CRegulationSetting paths at a temporary folder, then put a file or hazard there, then load or
 * save. Saves are written in the background, so a test has to wait before it looks at the result.
 * Rows whose hazard can't be made on the machine are skipped.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"
#include "app/RegulationSetting.h"
#include "app/VescatDlg.h"
#include "files/FileHazards.h"
#include "resources/ControlIds.h"

namespace {

const QByteArray kTsg21 = "[General]\nregulation=TSG 21-2016\n";

// A failed check in here marks the test as failed but returns from Put alone; the caller goes on.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A configuration folder of the test's own, with the program's folder in it.
struct ConfigFolder
{
    QTemporaryDir dir;
    ConfigFolder()
    {
        CRegulationSetting::SetConfigFolder(dir.path());
        QDir(dir.path()).mkdir(QStringLiteral("Orvane"));
    }
    // A destructor's body runs before its members are destroyed, so the static setting stops
    // pointing at the folder before QTemporaryDir removes it.
    ~ConfigFolder() { CRegulationSetting::SetConfigFolder(QString()); }
    QString file() const { return CRegulationSetting::FilePath(); }
    QString fallback() const { return CRegulationSetting::FallbackFilePath(); }
    QString lock() const { return file() + QStringLiteral(".lock"); }
    QString target() const { return dir.filePath(QStringLiteral("target")); }
};

// Saves `regulation` and lets the writer finish, as the exit does; the reasons it gave.
QStringList SaveAndClose(Regulation regulation)
{
    // Declared outside the block because the lambda below writes to it by reference for as long as
    // the setting lives.
    QStringList reasons;
    {
        CRegulationSetting setting;
        QObject::connect(&setting, &CRegulationSetting::saveFailed,
                         [&](const QString& reason) { reasons << reason; });
        setting.Save(regulation);
        // A timeout adds a reason of its own, so a caller that expects an empty list or one exact
        // reason fails instead of passing on an unfinished write.
        if (!setting.WaitForWrites(std::chrono::seconds(5)))
            reasons << QStringLiteral("still writing");
        QCoreApplication::processEvents(); // the failure is told on the window's thread
    }
    return reasons;
}

} // namespace

class TestRegulationSetting : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the slot ending in _data first to fill the table, then runs the slot of the
    // same name once per row.
    void ini_text_data();
    void ini_text();
    void a_read_begun_early_is_taken_once();
    void reads_only_a_small_regular_file_of_ours_data();
    void reads_only_a_small_regular_file_of_ours();
    void writes_only_over_a_regular_file_of_ours_data();
    void writes_only_over_a_regular_file_of_ours();
    void no_lock_file_stands_in_the_way_data();
    void no_lock_file_stands_in_the_way();
    void a_save_that_fails_on_the_disk_keeps_the_earlier_file_data();
    void a_save_that_fails_on_the_disk_keeps_the_earlier_file();
    void the_window_says_once_that_a_pick_was_not_kept();
};

void TestRegulationSetting::ini_text_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("kept"); // -1: none
    QTest::addColumn<QByteArray>("afterSavingTsg21");
    QTest::newRow("empty") << QByteArray() << -1 << kTsg21;
    QTest::newRow("as written") << kTsg21 << int(Regulation::TSG21_2016) << kTsg21;
    // The spaces around key and value and the CRLF are accepted on reading. The save leaves plain
    // newlines: the header's CRLF becomes a single newline, and the key's line is replaced rather
    // than a second one added.
    QTest::newRow("older edition, CRLF, spaces")
        << QByteArray("[General]\r\n regulation = TSG R0004-2009 \r\n")
        << int(Regulation::R0004_2009) << QByteArray("[General]\r\nregulation=TSG 21-2016\n");
    QTest::newRow("quoted") << QByteArray("[General]\nregulation=\"TSG 21-2016\"\n")
                            << int(Regulation::TSG21_2016) << kTsg21;
    // An edition that isn't known counts as none kept, yet its line is still the one a save
    // replaces.
    QTest::newRow("unknown edition")
        << QByteArray("[General]\nregulation=GB 150\n") << -1 << kTsg21;
    // The key counts only under [General]. As the text has no such section, the save puts one in
    // front, with a blank line after it, and leaves the other section's key alone.
    QTest::newRow("key of another section")
        << QByteArray("[Other]\nregulation=TSG 21-2016\n") << -1
        << QByteArray("[General]\nregulation=TSG 21-2016\n\n[Other]\nregulation=TSG 21-2016\n");
    QTest::newRow("other keys kept")
        << QByteArray("[General]\nzoom=2\nregulation=TSG R0004-2009\n\n[Other]\nx=1\n")
        << int(Regulation::R0004_2009)
        << QByteArray("[General]\nzoom=2\nregulation=TSG 21-2016\n\n[Other]\nx=1\n");
    // The new line goes to the end of [General], ahead of [Other]; at the end of the text it would
    // belong to the wrong section.
    QTest::newRow("key added to its section")
        << QByteArray("[General]\nzoom=2\n[Other]\nx=1\n") << -1
        << QByteArray("[General]\nzoom=2\nregulation=TSG 21-2016\n[Other]\nx=1\n");
}

void TestRegulationSetting::ini_text()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, kept);
    QFETCH(QByteArray, afterSavingTsg21);
    const auto read = CRegulationSetting::ParseIni(ini.toStdString());
    QCOMPARE(read ? int(*read) : -1, kept);
    const std::string saved =
        CRegulationSetting::WithRegulation(ini.toStdString(), Regulation::TSG21_2016);
    QCOMPARE(QByteArray::fromStdString(saved), afterSavingTsg21);
    QCOMPARE(CRegulationSetting::ParseIni(saved), std::optional(Regulation::TSG21_2016));
}

void TestRegulationSetting::reads_only_a_small_regular_file_of_ours_data()
{
    QTest::addColumn<bool>("atFallback");
    QTest::addColumn<Hazard>("hazard");
    QTest::addColumn<bool>("told");
    for (bool fallback : {false, true}) {
        const char* at = fallback ? "Orvane.ini " : "Vescat.ini ";
        QTest::addRow("%sfifo", at) << fallback << Hazard::Fifo << true;
        QTest::addRow("%slink to /dev/zero", at) << fallback << Hazard::LinkToDevZero << true;
        QTest::addRow("%slink to a kept file", at) << fallback << Hazard::LinkToFile << true;
        QTest::addRow("%sdevice", at) << fallback << Hazard::Device << true;
        QTest::addRow("%sfolder", at) << fallback << Hazard::Folder << true;
        QTest::addRow("%sanother user's file", at) << fallback << Hazard::OtherUsersFile << true;
        QTest::addRow("%sempty file", at) << fallback << Hazard::EmptyFile << false;
    }
    // Hazard::EmptyFile then grown to 100 MB, the kept edition at its start.
    QTest::newRow("Vescat.ini of 100 MB") << false << Hazard::EmptyFile << true;
}

void TestRegulationSetting::a_read_begun_early_is_taken_once()
{
    const ConfigFolder config;
    Put(config.file(), kTsg21);
    CRegulationSetting setting;
    // The start begins the read before it builds the window and takes it when the window needs
    // the edition.
    setting.BeginLoad();
    QCOMPARE(setting.Load().regulation, Regulation::TSG21_2016);
    // A later Load reads the file as it is then, not the reading the start took.
    setting.Save(Regulation::R0004_2009);
    // Save writes in the background; without the wait the next Load could still find the earlier
    // edition.
    QVERIFY(setting.WaitForWrites(std::chrono::seconds(5)));
    QCOMPARE(setting.Load().regulation, Regulation::R0004_2009);
}

void TestRegulationSetting::reads_only_a_small_regular_file_of_ours()
{
    QFETCH(bool, atFallback);
    QFETCH(Hazard, hazard);
    QFETCH(bool, told);
    const ConfigFolder config;
    // The target holds TSG 21-2016 while the expected result is the default R0004-2009, so a link
    // that was followed would give itself away.
    Put(config.target(), kTsg21);
    const QString path = atFallback ? config.fallback() : config.file();
    // MakeHazard gives back an empty string when the hazard is in place, otherwise the reason it
    // can't be made here.
    if (const QString why = MakeHazard(hazard, path, config.target(), kTsg21); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Of the rows with EmptyFile, only the 100 MB one expects a message, which is how it is told
    // apart here. Opening for writing starts the file from nothing, and growing it after the write
    // leaves the edition at its start, so a load that read just the beginning would return TSG
    // 21-2016 and fail below.
    if (told && hazard == Hazard::EmptyFile) {
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        large.write(kTsg21);
        QVERIFY(large.resize(100 * 1024 * 1024));
    }
    // Nothing waits on the hazard: a blocking open or an endless read would hang here.
    const CRegulationSetting::Kept kept = CRegulationSetting().Load();
    QCOMPARE(kept.regulation, Regulation::R0004_2009);
    QCOMPARE(!kept.problem.isEmpty(), told);
    if (told)
        QVERIFY2(kept.problem.contains(QFileInfo(path).fileName()), qPrintable(kept.problem));
}

void TestRegulationSetting::writes_only_over_a_regular_file_of_ours_data()
{
    QTest::addColumn<Hazard>("hazard");
    QTest::addColumn<bool>("saved");
    QTest::newRow("fifo") << Hazard::Fifo << false;
    QTest::newRow("link to /dev/zero") << Hazard::LinkToDevZero << false;
    QTest::newRow("link to a file") << Hazard::LinkToFile << false;
    QTest::newRow("dangling link") << Hazard::DanglingLink << false;
    QTest::newRow("device") << Hazard::Device << false;
    QTest::newRow("folder") << Hazard::Folder << false;
    QTest::newRow("another user's file") << Hazard::OtherUsersFile << false;
    QTest::newRow("empty file") << Hazard::EmptyFile << true;
}

void TestRegulationSetting::writes_only_over_a_regular_file_of_ours()
{
    QFETCH(Hazard, hazard);
    QFETCH(bool, saved);
    const ConfigFolder config;
    Put(config.target(), "linked");
    if (const QString why = MakeHazard(hazard, config.file(), config.target(), "someone's");
        !why.isEmpty())
        QSKIP(qPrintable(why));
    // Noted before the save, to show that a refused save left the same kind of entry at the path.
    const QString before = EntryKind(config.file());

    const QStringList reasons = SaveAndClose(Regulation::TSG21_2016);
    QCOMPARE(reasons.isEmpty(), saved);
    QCOMPARE(CRegulationSetting().Load().regulation,
             saved ? Regulation::TSG21_2016 : Regulation::R0004_2009);
    if (!saved)
        QCOMPARE(EntryKind(config.file()), before);
    QCOMPARE(Contents(config.target()), QByteArray("linked"));
    QVERIFY(!QFileInfo::exists(config.target() + QStringLiteral("x"))); // a dangling link's end
}

void TestRegulationSetting::no_lock_file_stands_in_the_way_data()
{
    QTest::addColumn<Hazard>("lock");
    QTest::newRow("empty lock") << Hazard::EmptyFile;
    QTest::newRow("fifo lock") << Hazard::Fifo;
    QTest::newRow("lock linked to /dev/zero") << Hazard::LinkToDevZero;
    QTest::newRow("another user's lock") << Hazard::OtherUsersFile;
}

void TestRegulationSetting::no_lock_file_stands_in_the_way()
{
    QFETCH(Hazard, lock);
    const ConfigFolder config;
    // Just the lock path is occupied; the ini file does not exist yet, so the save has to create
    // it.
    if (const QString why = MakeHazard(lock, config.lock()); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString before = EntryKind(config.lock());
    QCOMPARE(SaveAndClose(Regulation::TSG21_2016), QStringList());
    QCOMPARE(Contents(config.file()), kTsg21);
    QCOMPARE(EntryKind(config.lock()), before);
}

void TestRegulationSetting::a_save_that_fails_on_the_disk_keeps_the_earlier_file_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("one free block short") << false << QString::fromUtf8("磁盘空间不足");
    QTest::newRow("read-only") << true << QString::fromUtf8("文件系统只读");
}

void TestRegulationSetting::a_save_that_fails_on_the_disk_keeps_the_earlier_file()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    const ConfigFolder config;
    // Declared after config, so it is torn down first, while the folder it sits on still exists.
    // The earlier file is put in before the disk is filled or made read-only, since afterwards
    // that write would fail too.
    const SmallFileSystem disk(QFileInfo(config.file()).absolutePath(), 64);
    if (!disk.Why().isEmpty())
        QSKIP(qPrintable(disk.Why()));
    Put(config.file(), kTsg21);
    if (readOnly)
        QVERIFY(disk.MakeReadOnly());
    else
        disk.Fill();
    // Exactly one reason is expected, and the earlier bytes still whole: a save that emptied the
    // file before its write failed would show up in the second check.
    QCOMPARE(SaveAndClose(Regulation::R0004_2009), QStringList{reason});
    QCOMPARE(Contents(config.file()), kTsg21);
}

void TestRegulationSetting::the_window_says_once_that_a_pick_was_not_kept()
{
    const ConfigFolder config;
    // Made before the dialog, so its first load already meets the folder; the later saves fail on
    // it as well.
    QVERIFY(QDir().mkdir(config.file())); // a folder where the file goes
    CVescatDlg dlg;
    dlg.show();
    auto* box = dlg.Item<QComboBox>(MainForm::Edition);
    QCOMPARE(dlg.CurrentRegulation(), Regulation::R0004_2009);
    QVERIFY(dlg.LastCommandNote().contains(QStringLiteral("Vescat.ini")));
    const auto pick = [&](Regulation r) {
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so it is emitted by hand.
        box->setCurrentIndex(box->findText(Q(RegulationName(r))));
        emit box->activated(box->currentIndex());
    };
    pick(Regulation::TSG21_2016);
    // The failure comes from a background write, so the note is polled for rather than checked at
    // once.
    QTRY_VERIFY(dlg.LastCommandNote().contains(QString::fromUtf8("法规版本未能保存")));
    QVERIFY(dlg.LastCommandNote().contains(QString::fromUtf8("目标不是普通文件")));
    QCOMPARE(dlg.CurrentRegulation(), Regulation::TSG21_2016);
    // Said once: a later failing pick leaves the note of a later command standing.
    dlg.Item<QPushButton>(MainForm::Calculate)->click();
    const QString calculated = dlg.LastCommandNote();
    QVERIFY(!calculated.contains(QString::fromUtf8("法规版本")));
    pick(Regulation::R0004_2009);
    pick(Regulation::TSG21_2016);
    // That nothing happens can't be polled for; the pause gives the failing writes time to report
    // before the note is compared.
    QTest::qWait(300);
    QCOMPARE(dlg.LastCommandNote(), calculated);
    QCOMPARE(dlg.CurrentRegulation(), Regulation::TSG21_2016);
}

VESCAT_TEST_MAIN(TestRegulationSetting)
#include "test_regulation_setting.moc"
