/*
 * Writes through WriteWhole, WriteListFile and WriteXlsx into real temporary folders and checks
 * what is left on disk. A case sets up an obstacle, such as a pipe, a link, a read-only file or a
 * full small file system, and then writes. It compares the returned text, which is empty on
 * success and holds a reason otherwise, before it looks at the target's contents. Leftovers then
 * shows whether a stray file remains in the folder. The functions ending in _data supply the rows
 * that the tests of the same name fetch, and an obstacle that cannot be set up here skips the row.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "files/FileHazards.h"
#include "files/SafeFile.h"
#include "files/WholeFile.h"
#include "list/ListFile.h"
#include "list/Xlsx.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// A file that cannot be opened gives a marker, not empty bytes, so a missing target cannot be
// mistaken for an empty one.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed QVERIFY or QCOMPARE returns from this helper and not from the test that called it: the
// failure is recorded, but the caller's next lines still run.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Names in `folder` other than the ones given: a temporary file left behind shows up here.
QStringList Leftovers(const QString& folder, const QStringList& expected)
{
    // System is needed for pipes, devices and broken links, which QDir leaves out of a Unix
    // listing without it; Hidden adds names that start with a dot, a usual form for temporary
    // files.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot);
    // Removing a name that is absent does nothing, so callers may list files that exist in some
    // rows only. The result reports extra names, not missing ones.
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void refuses_what_is_not_a_regular_file_of_ours_data();
    void refuses_what_is_not_a_regular_file_of_ours();
    void read_only_files_of_the_user_are_kept();
    void writes_and_replaces_whole();
    void folder_rules_data();
    void folder_rules();
    void failed_writes_keep_the_earlier_file_and_say_why_data();
    void failed_writes_keep_the_earlier_file_and_say_why();
    void equipment_lists_are_written_whole();
};

void TestWholeFile::refuses_what_is_not_a_regular_file_of_ours_data()
{
    QTest::addColumn<Hazard>("hazard");
    QTest::addColumn<QString>("ownReason");
    QTest::addColumn<QString>("userReason"); // empty: the file the link leads to is written
    const QString notRegular = QString::fromUtf8("目标不是普通文件");
    const QString link = QString::fromUtf8("链接");
    QTest::newRow("fifo") << Hazard::Fifo << notRegular << notRegular;
    // For a file the user names, the link is followed and the refusal comes from the device it
    // leads to, so the reason changes from the link to the file type.
    QTest::newRow("link to /dev/zero") << Hazard::LinkToDevZero << link << notRegular;
    QTest::newRow("link to a file") << Hazard::LinkToFile << link << QString();
    QTest::newRow("dangling link") << Hazard::DanglingLink << link << QString();
    QTest::newRow("device") << Hazard::Device << notRegular << notRegular;
    QTest::newRow("folder") << Hazard::Folder << notRegular << notRegular;
    QTest::newRow("another user's file")
        << Hazard::OtherUsersFile << QString::fromUtf8("其他用户") << QString::fromUtf8("其他用户");
}

void TestWholeFile::refuses_what_is_not_a_regular_file_of_ours()
{
    QFETCH(Hazard, hazard);
    QFETCH(QString, ownReason);
    QFETCH(QString, userReason);
    // Each folder kind gets its own temporary folder, so a write accepted for one cannot change
    // what the other finds.
    for (WholeFileFolder folder : {WholeFileFolder::Own, WholeFileFolder::UserNamed}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record.pdf"));
        const QString target = dir.filePath(QStringLiteral("target"));
        // Known bytes go in before the link is made; they let the checks below tell a refused
        // write from one that went through the link.
        if (hazard == Hazard::LinkToFile)
            Put(target, "linked");
        // QSKIP leaves the whole function, so the folder kind still to come in this row is skipped
        // as well.
        if (const QString why = MakeHazard(hazard, path, target); !why.isEmpty())
            QSKIP(qPrintable(why));
        // Taken before the write and compared for refused and accepted writes alike: a link or
        // pipe replaced by a plain file would show as a changed kind.
        const QString before = EntryKind(path);
        const QString reason = folder == WholeFileFolder::Own ? ownReason : userReason;

        const QString got = WriteWhole(path, "%PDF-new", folder);
        QCOMPARE(EntryKind(path), before);
        if (reason.isEmpty()) {
            // A file the user names is written where the link leads, the link left as it was.
            QCOMPARE(got, QString());
            QCOMPARE(Contents(target), QByteArray("%PDF-new"));
        } else {
            QVERIFY2(got.contains(reason), qPrintable(got));
            if (hazard == Hazard::LinkToFile)
                QCOMPARE(Contents(target), QByteArray("linked"));
            // A refused write through a dangling link must not create the file it points to; the
            // accepted one above does create it.
            if (hazard == Hazard::DanglingLink)
                QVERIFY(!QFileInfo::exists(target));
        }
        QCOMPARE(Leftovers(dir.path(), {QStringLiteral("record.pdf"), QStringLiteral("target")}),
                 QStringList());
    }
}

// A file the user made read-only is kept with its reason, as editors keep it; a file of ours is
// ours to replace.
void TestWholeFile::read_only_files_of_the_user_are_kept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    Put(path, "a,b\n");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    QCOMPARE(WriteWhole(path, "c,d\n", WholeFileFolder::UserNamed),
             QString::fromUtf8("文件为只读"));
    QCOMPARE(Contents(path), QByteArray("a,b\n"));
    // The list writer returns a longer message around the same reason, hence a search in place of
    // an exact comparison.
    QVERIFY(QString::fromStdU16String(WriteListFile(QFileInfo(path).filesystemFilePath(), "c"))
                .contains(QString::fromUtf8("文件为只读")));
    QCOMPARE(Leftovers(dir.path(), {QStringLiteral("out.csv")}), QStringList());
    // The same read-only file is now replaced because the folder kind is Own. This comes last,
    // since the checks above need the earlier contents.
    QCOMPARE(WriteWhole(path, "c,d\n", WholeFileFolder::Own), QString());
    QCOMPARE(Contents(path), QByteArray("c,d\n"));
}

void TestWholeFile::writes_and_replaces_whole()
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("Vescat.ini"));
    QCOMPARE(WriteWhole(own, "[General]\n"), QString());
    QCOMPARE(Contents(own), QByteArray("[General]\n"));
    const QString chosen = dir.filePath(QStringLiteral("record.pdf"));
    // The earlier file has 31 bytes and the new one 8, so overwriting in place without cutting the
    // file would leave a visible tail.
    Put(chosen, "%PDF-old, a longer earlier file");
#ifndef _WIN32
    // A new file of ours is private; a replaced one keeps the permissions it was given.
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
    // The mask drops the file type bits of st_mode, leaving the nine permission bits.
    QCOMPARE(st.st_mode & 0777, 0600u);
    // These four flags make 0644, which differs from the 0600 of a new file, so the check after
    // the write can tell kept permissions from fresh ones.
    QVERIFY(QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther));
#endif
    QCOMPARE(WriteWhole(chosen, "%PDF-new", WholeFileFolder::Chosen), QString());
    QCOMPARE(Contents(chosen), QByteArray("%PDF-new"));
#ifndef _WIN32
    QCOMPARE(::stat(QFile::encodeName(chosen).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0644u);
#endif
    QCOMPARE(Leftovers(dir.path(), {QStringLiteral("Vescat.ini"), QStringLiteral("record.pdf")}),
             QStringList());
}

void TestWholeFile::folder_rules_data()
{
    QTest::addColumn<WholeFileFolder>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("written");
    QTest::newRow("own folder") << WholeFileFolder::Own << false << true;
    QTest::newRow("own folder reached by a link") << WholeFileFolder::Own << true << false;
    QTest::newRow("chosen folder reached by a link") << WholeFileFolder::UserNamed << true << true;
}

void TestWholeFile::folder_rules()
{
    QFETCH(WholeFileFolder, kind);
    QFETCH(bool, throughLink);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkdir(folder));
    if (throughLink) {
#ifdef Q_OS_WIN
        QSKIP("QFile::link makes a shortcut on Windows, a file that no path goes through");
#endif
        if (!QFile::link(folder, dir.filePath(QStringLiteral("link"))))
            QSKIP("no links here");
        folder = dir.filePath(QStringLiteral("link"));
    }
    const QString got = WriteWhole(folder + QStringLiteral("/file"), "bytes", kind);
    QCOMPARE(got.isEmpty(), written);
    // Looked up by the real folder's path, so a refusal through the link is also shown to have
    // left nothing behind it.
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("real/file"))), written);
    // A missing parent folder is refused for each folder kind.
    QCOMPARE(WriteWhole(dir.filePath(QStringLiteral("none/file")), "bytes", kind).isEmpty(), false);
}

void TestWholeFile::failed_writes_keep_the_earlier_file_and_say_why_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << false << QString::fromUtf8("磁盘空间不足");
    QTest::newRow("read-only file system") << true << QString::fromUtf8("文件系统只读");
}

void TestWholeFile::failed_writes_keep_the_earlier_file_and_say_why()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString mount = dir.filePath(QStringLiteral("disk"));
    const QString path = mount + QStringLiteral("/Vescat.ini");
    const QByteArray earlier = "[General]\nregulation=TSG 21-2016\n";
    const SmallFileSystem disk(mount, 64);
    if (!disk.Why().isEmpty())
        QSKIP(qPrintable(disk.Why()));
    // The earlier file must be in place before the disk is filled or made read-only, because
    // afterwards it could not be written.
    Put(path, earlier);
    if (readOnly)
        QVERIFY(disk.MakeReadOnly());
    else
        disk.Fill();

    // Both a payload larger than the space left and one that fits in a block.
    QCOMPARE(WriteWhole(mount + QStringLiteral("/record.pdf"), QByteArray(100000, 'p'),
                        WholeFileFolder::Chosen),
             reason);
    QCOMPARE(WriteWhole(path, "[General]\nregulation=TSG R0004-2009\n"), reason);
    QCOMPARE(Contents(path), earlier);
#ifdef VESCAT_HAVE_XLSX
    // The XLSX writer's scratch folder beside the target says the same.
    if (readOnly) {
        ListTable table;
        table.rows = {{u"位号"}, {u"E-101"}};
        const std::u16string why =
            WriteXlsx(QFile::encodeName(mount + QStringLiteral("/list.xlsx")).toStdString(), table,
                      0, 1, u"S");
        // The message may begin with other words, so just its end is compared with the reason.
        QVERIFY2(QString::fromStdU16String(why).endsWith(reason),
                 qPrintable(QString::fromStdU16String(why)));
    }
#endif
    // The name filler is allowed for the full-disk row and simply absent in the other. The refused
    // record.pdf is not listed, so a partial one would fail here.
    QCOMPARE(Leftovers(mount, {QStringLiteral("Vescat.ini"), QStringLiteral("filler")}),
             QStringList());
}

void TestWholeFile::equipment_lists_are_written_whole()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    if (const QString why = MakeHazard(Hazard::Fifo, csv); !why.isEmpty())
        QSKIP(qPrintable(why));
    const std::u16string refused = WriteListFile(QFileInfo(csv).filesystemFilePath(), "a,b\n");
    QVERIFY(QString::fromStdU16String(refused).contains(QString::fromUtf8("目标不是普通文件")));
    QCOMPARE(EntryKind(csv), QStringLiteral("fifo"));
#ifdef VESCAT_HAVE_XLSX
    const QString xlsx = dir.filePath(QStringLiteral("list.xlsx"));
    // The link's target does not exist yet; the write has to create it and leave the link in
    // place.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.xlsx")), xlsx));
    ListTable table;
    table.rows = {{u"位号"}, {u"E-101"}};
    // Written where the user's link leads, the library's own folder gone afterwards.
    const std::u16string linked =
        WriteXlsx(QFile::encodeName(xlsx).toStdString(), table, 0, 1, u"Sheet1");
    QCOMPARE(QString::fromStdU16String(linked), QString());
    QVERIFY(QFileInfo(xlsx).isSymLink());
    // An XLSX file is a ZIP archive, whose first bytes are PK.
    QVERIFY(Contents(dir.filePath(QStringLiteral("elsewhere.xlsx"))).startsWith("PK"));
    QCOMPARE(Leftovers(dir.path(), {QStringLiteral("list.csv"), QStringLiteral("list.xlsx"),
                                    QStringLiteral("elsewhere.xlsx")}),
             QStringList());
#endif
}

// Starts a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
