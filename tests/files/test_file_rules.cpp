/*
 * Tests how files are read under a size limit, how temporary files are named and cleared away, and
 * how the data folder is chosen. The read test builds one kind of file in a fresh folder and reads
 * it twice, as the program's own file and as one the user named, since the two kinds follow
 * different rules. Kinds that the machine cannot make are skipped with the reason. The folder
 * rules take their environment from a lookup function, so each platform's rule can be tested on
 * any machine, and a last test compares the result with Qt's own answer.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "files/DataFolder.h"
#include "files/FileHazards.h"
#include "files/SafeFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Lets the type be a QTest column and be fetched with QFETCH. It specializes a Qt template and so
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(FileReadStatus)

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::filesystem::path Fs(const QString& path) { return QFileInfo(path).filesystemFilePath(); }

// Replaces what the file held. A failed check in here marks the test as failed but returns only
// from Put, so the caller goes on. The file is closed on return, which makes the bytes visible to
// the code under test.
void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

#ifndef _WIN32
// The number of a process that has ended.
unsigned long EndedProcess()
{
    // The child leaves through _exit so that it does not run the test program's exit handlers or
    // flush its copied output buffers. waitpid then reaps it: until that is done the number still
    // belongs to a zombie and would look alive.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<unsigned long>(child);
}
#endif

// How the file at `path` is made, for the read table.
enum class Case {
    OwnFile,
    Missing,
    TooLarge,
    Fifo,
    LinkToDevZero,
    LinkToFile,
    DanglingLink,
    Device,
    Folder,
    OtherUsersFile,
    // The file itself is regular and ours; only a folder on the way to it is a link.
    InFolderReachedByLink,
    ColleaguesFileInStickyFolder,
};

} // namespace

// Has to come after the enum is complete and after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Case)

class TestFileRules : public QObject
{
    Q_OBJECT

private slots:
    void reads_follow_the_rule_of_their_kind_data();
    void reads_follow_the_rule_of_their_kind();
    void temporary_names_data();
    void temporary_names();
    void stale_temporaries_of_ended_writers_are_removed();
    void data_folder_data();
    void data_folder();
    void data_folder_agrees_with_qt();
};

void TestFileRules::reads_follow_the_rule_of_their_kind_data()
{
    QTest::addColumn<Case>("made");
    // The two status columns differ in five rows: the link to a good file, the dangling link,
    // another user's file, the folder reached by a link, and the sticky folder. In each of them
    // the own kind is refused, while the user-named kind goes by what the path leads to.
    QTest::addColumn<FileReadStatus>("own");
    QTest::addColumn<FileReadStatus>("userNamed");
    QTest::addColumn<QString>("userReason"); // part of the reason a refused user-named read gives
    using S = FileReadStatus;
    const QString notRegular = QString::fromUtf8("不是普通文件");
    QTest::newRow("a regular file of ours") << Case::OwnFile << S::Ok << S::Ok << QString();
    QTest::newRow("missing") << Case::Missing << S::Missing << S::Missing
                             << QString::fromUtf8("文件不存在");
    QTest::newRow("too large") << Case::TooLarge << S::TooLarge << S::TooLarge
                               << QString::fromUtf8("文件超过 64 字节");
    QTest::newRow("fifo") << Case::Fifo << S::Refused << S::Refused << notRegular;
    QTest::newRow("link to /dev/zero")
        << Case::LinkToDevZero << S::Refused << S::Refused << notRegular;
    QTest::newRow("link to a good file") << Case::LinkToFile << S::Refused << S::Ok << QString();
    // The own kind refuses the link as such, whether or not its target exists. The user-named kind
    // follows it and finds nothing.
    QTest::newRow("dangling link")
        << Case::DanglingLink << S::Refused << S::Missing << QString::fromUtf8("文件不存在");
    QTest::newRow("device") << Case::Device << S::Refused << S::Refused << notRegular;
    QTest::newRow("folder") << Case::Folder << S::Refused << S::Refused << notRegular;
    QTest::newRow("another user's readable file")
        << Case::OtherUsersFile << S::Refused << S::Ok << QString();
    QTest::newRow("in a folder reached by a link")
        << Case::InFolderReachedByLink << S::Refused << S::Ok << QString();
    QTest::newRow("a colleague's file in a shared sticky folder")
        << Case::ColleaguesFileInStickyFolder << S::Refused << S::Ok << QString();
}

void TestFileRules::reads_follow_the_rule_of_their_kind()
{
    QFETCH(Case, made);
    QFETCH(FileReadStatus, own);
    QFETCH(FileReadStatus, userNamed);
    QFETCH(QString, userReason);
    QTemporaryDir dir;
    const QByteArray good = "the good bytes";
    const QString target = dir.filePath(QStringLiteral("target"));
    // Written for every row, though only the rows that go through a link reach it.
    Put(target, good);
    QString path = dir.filePath(QStringLiteral("file"));
    // Stays empty when the file was made, else says why it could not be.
    QString why;
    switch (made) {
    case Case::OwnFile:
        Put(path, good);
        break;
    case Case::Missing:
        break;
    case Case::TooLarge:
        // One byte over the limit of 64 passed to the reads below.
        Put(path, QByteArray(65, 'x'));
        break;
    case Case::Fifo:
        why = MakeHazard(Hazard::Fifo, path);
        break;
    case Case::LinkToDevZero:
        why = MakeHazard(Hazard::LinkToDevZero, path);
        break;
    case Case::LinkToFile:
        why = MakeHazard(Hazard::LinkToFile, path, target);
        break;
    case Case::DanglingLink:
        why = MakeHazard(Hazard::DanglingLink, path, dir.filePath(QStringLiteral("none")));
        break;
    case Case::Device:
        why = MakeHazard(Hazard::Device, path);
        break;
    case Case::Folder:
        why = MakeHazard(Hazard::Folder, path);
        break;
    case Case::OtherUsersFile:
        // Holds the good bytes, because the user-named read is expected to succeed and its content
        // is compared with them.
        why = MakeHazard(Hazard::OtherUsersFile, path, {}, good);
        break;
    case Case::InFolderReachedByLink:
#ifdef Q_OS_WIN
        why =
            QStringLiteral("QFile::link makes a shortcut on Windows, a file no path goes through");
#else
        // The link points back to the folder it stands in, so linked/target is the target file
        // written above, reached through a link.
        if (!QFile::link(dir.path(), dir.filePath(QStringLiteral("linked"))))
            why = QStringLiteral("no links here");
        path = dir.filePath(QStringLiteral("linked/target"));
#endif
        break;
    case Case::ColleaguesFileInStickyFolder: {
#ifdef Q_OS_WIN
        why = QStringLiteral("POSIX sticky folders");
#else
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        // 01777 lets everyone write, with the sticky bit set. It is set by chmod because the mode
        // given at mkdir is cut by the umask.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        path = shared + QStringLiteral("/colleague.csv");
        why = MakeHazard(Hazard::OtherUsersFile, path, {}, good);
#endif
        break;
    }
    }
    // Skips this row only; the other rows still run. It has to come before the reads, which would
    // otherwise meet a path where nothing was made.
    if (!why.isEmpty())
        QSKIP(qPrintable(why));

    const FileRead ours = ReadFileBounded(Fs(path), 64, FileKind::Own);
    QCOMPARE(ours.status, own);
    // Any refusal must carry a reason, but for the own kind its wording is left open.
    if (own != FileReadStatus::Ok)
        QVERIFY(!ours.reason.empty());
    const FileRead theirs = ReadFileBounded(Fs(path), 64, FileKind::UserNamed);
    QCOMPARE(theirs.status, userNamed);
    if (userNamed == FileReadStatus::Ok)
        QCOMPARE(QByteArray::fromStdString(theirs.bytes), good);
    else
        QVERIFY2(Q(theirs.reason).contains(userReason), theirs.reason.c_str());
}

void TestFileRules::temporary_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qulonglong>("process"); // 0: not a temporary of ours
    // Made by TemporaryFileName itself, so this row and the next check that the process number
    // survives the round trip.
    QTest::newRow("ours") << QString::fromStdString(TemporaryFileName("out.csv", 4242, 7))
                          << qulonglong(4242);
    QTest::newRow("ours, a Chinese name")
        << QString::fromStdString(TemporaryFileName("设备表.xlsx", 17, 0)) << qulonglong(17);
    QTest::newRow("the file itself") << QStringLiteral("out.csv") << qulonglong(0);
    // This row and those after it each break one part of the form .name.vescat-process-serial.tmp,
    // so a looser parser would fail at least one of them. They matter because the clean-up deletes
    // files by this name.
    QTest::newRow("no leading dot") << QStringLiteral("out.csv.vescat-42-0.tmp") << qulonglong(0);
    QTest::newRow("another program's") << QStringLiteral(".out.csv.42-0.tmp") << qulonglong(0);
    QTest::newRow("no serial") << QStringLiteral(".out.csv.vescat-42.tmp") << qulonglong(0);
    QTest::newRow("letters in the number")
        << QStringLiteral(".out.csv.vescat-4x2-0.tmp") << qulonglong(0);
    QTest::newRow("another tail") << QStringLiteral(".out.csv.vescat-42-0.bak") << qulonglong(0);
}

void TestFileRules::temporary_names()
{
    QFETCH(QString, name);
    QFETCH(qulonglong, process);
    QCOMPARE(qulonglong(TemporaryFileProcess(name.toStdString())), process);
}

// A writer killed in the middle leaves its temporary file (or the XLSX writer's folder); the
// next save to that folder removes it, and only it.
void TestFileRules::stale_temporaries_of_ended_writers_are_removed()
{
#ifdef Q_OS_WIN
    QSKIP("process numbers of ended processes are made with fork");
#else
    QTemporaryDir dir;
    const unsigned long ended = EndedProcess();
    // The serial is always 0, so the names are kept apart by their first part.
    const auto temp = [&](const char* name, unsigned long pid) {
        return dir.filePath(QString::fromStdString(TemporaryFileName(name, pid, 0)));
    };
    const QString stale = temp("out.csv", ended);
    // A folder with a file in it, so removing it must take its content too.
    const QString staleFolder = temp("list.xlsx", ended);
    const QString mine = temp("c.vescat", static_cast<unsigned long>(::getpid()));
    const QString living = temp("d.vescat", 1); // the system's first process outlives us
    // Has the name and the ended writer of a stale file but is a link, so it must stay, and so
    // must its target.
    const QString linked = temp("e.vescat", ended);
    const QString target = dir.filePath(QStringLiteral("target"));
    Put(stale, "cut");
    QVERIFY(QDir().mkdir(staleFolder));
    Put(staleFolder + QStringLiteral("/list.xlsx"), "PK");
    Put(mine, "being written");
    Put(living, "being written");
    Put(target, "kept");
    QVERIFY(QFile::link(target, linked));
    Put(dir.filePath(QStringLiteral("out.csv")), "the user's file");

    QString others;
    // Only root can give a file away. Without root the string stays empty and the check further
    // down is left out.
    if (::geteuid() == 0) {
        others = temp("f.vescat", ended);
        QVERIFY(MakeHazard(Hazard::OtherUsersFile, others).isEmpty());
    }

    // Nothing calls the clean-up directly here; the save triggers it. Saving out.csv also removes
    // the leftover of list.xlsx, so the clean-up covers the folder and not just the name being
    // saved.
    const WholeFileResult saved =
        WriteFileWhole(Fs(dir.filePath(QStringLiteral("out.csv"))), "new", FileKind::UserNamed);
    QVERIFY2(saved.ok, saved.reason.c_str());
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(!QFileInfo::exists(staleFolder));
    QVERIFY(QFileInfo::exists(mine));
    QVERIFY(QFileInfo::exists(living));
    // Asks about the link itself, since exists() would follow it and answer for the target.
    QVERIFY(QFileInfo(linked).isSymLink());
    QCOMPARE(QFile(target).size(), 4);
    if (!others.isEmpty())
        QVERIFY(QFileInfo::exists(others));
    // A second pass finds nothing to remove and returns 0, although the files of living writers,
    // the link and the other user's file are still there.
    QCOMPARE(RemoveStaleTemporaries(Fs(dir.path())), 0);
#endif
}

void TestFileRules::data_folder_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    // Empty when the variables give no folder.
    QTest::addColumn<QString>("folder");
    const int unix = int(DataFolderRules::Unix), windows = int(DataFolderRules::Windows),
              mac = int(DataFolderRules::Mac);
    QTest::newRow("XDG_DATA_HOME")
        << unix << false << QStringList{"XDG_DATA_HOME=/d", "HOME=/h"} << "/d/Orvane";
    // The relative value d counts as unset, so HOME decides as in the row below.
    QTest::newRow("a relative XDG_DATA_HOME is passed over")
        << unix << false << QStringList{"XDG_DATA_HOME=d", "HOME=/h"} << "/h/.local/share/Orvane";
    QTest::newRow("HOME alone") << unix << false << QStringList{"HOME=/h"}
                                << "/h/.local/share/Orvane";
    QTest::newRow("no home") << unix << false << QStringList{} << "";
    QTest::newRow("Windows") << windows << false
                             << QStringList{"LOCALAPPDATA=C:/Users/张工/AppData/Local", "HOME=/h"}
                             << "C:/Users/张工/AppData/Local/Orvane";
    // HOME is no fallback under the Windows rules: the result is empty.
    QTest::newRow("Windows without LOCALAPPDATA")
        << windows << false << QStringList{"HOME=/h"} << "";
    QTest::newRow("macOS") << mac << false << QStringList{"HOME=/Users/u", "XDG_DATA_HOME=/d"}
                           << "/Users/u/Library/Application Support/Orvane";
    // Test mode leaves XDG_DATA_HOME aside and builds on HOME, so the /d of the first row does not
    // appear.
    QTest::newRow("test mode, Unix")
        << unix << true << QStringList{"XDG_DATA_HOME=/d", "HOME=/h"} << "/h/.qttest/share/Orvane";
    QTest::newRow("test mode, Windows")
        << windows << true << QStringList{"LOCALAPPDATA=C:/L"} << "C:/L/qttest/Orvane";
    QTest::newRow("test mode, macOS") << mac << true << QStringList{"HOME=/Users/u"}
                                      << "/Users/u/.qttest/Application Support/Orvane";
}

void TestFileRules::data_folder()
{
    QFETCH(int, rules);
    QFETCH(bool, testMode);
    QFETCH(QStringList, environment);
    QFETCH(QString, folder);
    const auto env = [&](const char* name) -> std::filesystem::path {
        // Splits at the first equals sign: HOME=/h gives HOME and /h, and any later sign stays in
        // the value. Going through UTF-16 keeps the Chinese user name intact on every platform.
        for (const QString& e : environment)
            if (e.section(u'=', 0, 0) == QLatin1String(name))
                return std::filesystem::path(e.section(u'=', 1).toStdU16String());
        // An empty path stands for a variable that is not set.
        return {};
    };
    const auto mode = testMode ? DataFolderMode::Test : DataFolderMode::Normal;
    // The generic form uses forward slashes, so the expected folders are written the same way on
    // every platform.
    QCOMPARE(QString::fromStdU16String(
                 DataFolder(env, DataFolderRules(rules), mode).generic_u16string()),
             folder);
}

// The rule gives the folder Qt gives as its generic data location, in both of Qt's modes.
void TestFileRules::data_folder_agrees_with_qt()
{
    // Test mode is a setting for the whole process, so the old value is kept and put back after
    // the loop.
    const bool testMode = QStandardPaths::isTestModeEnabled();
    for (const bool test : {false, true}) {
        // Must come before writableLocation, which answers for the mode in force at the call.
        QStandardPaths::setTestModeEnabled(test);
        const QString qt =
            QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                            + QStringLiteral("/Orvane"));
        const QString ours = QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdU16String(
            DataFolder(test ? DataFolderMode::Test : DataFolderMode::Normal).u16string())));
#ifdef _WIN32
        // Paths on Windows do not depend on case, so a difference in case alone is accepted.
        QVERIFY2(ours.compare(qt, Qt::CaseInsensitive) == 0, qPrintable(ours + " ≠ " + qt));
#else
        QCOMPARE(ours, qt);
#endif
    }
    QStandardPaths::setTestModeEnabled(testMode);
}

// Creates a QCoreApplication but nothing for a GUI, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFileRules)
#include "test_file_rules.moc"
