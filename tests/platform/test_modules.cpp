/*
 * Tests which folder a program's modules come from and which module files may be loaded.
 * ModuleFolderFor is given program folders inside and beside a build tree, and LoadModuleFunction
 * is given fixture modules copied into a temporary tree. The table rows spoil one property at a
 * time (mode, owner, place, file type or content), and ExpectLoad then checks either the value the
 * entry returns or the reason for the refusal. A tree has to be planted before it is changed, and
 * changed before the load is tried.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/Modules.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A planted tree: <tmp>/build/modules/libm.so, every entry the user's and closed to others.
struct Tree
{
    // Removed together with the object, so the modes and links of one row cannot reach the next.
    QTemporaryDir dir;
    QString root() const { return dir.filePath(QStringLiteral("build")); }
    QString folder() const { return root() + QStringLiteral("/modules"); }
    QString file() const { return folder() + QStringLiteral("/libm.so"); }
    Tree()
    {
        // mkpath leaves the modes to the umask, which may let the group write. Both folders are
        // therefore set to 0750 explicitly; otherwise a row meant to load could be refused.
        QDir().mkpath(folder());
        QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup);
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            | QFile::ReadGroup | QFile::ExeGroup);
    }
    void plant(const QString& fixture) const
    {
        // QFile::copy does not overwrite, so an earlier copy has to go first. That there is none
        // yet is no error, and the result is ignored.
        QFile::remove(file());
        QVERIFY(QFile::copy(QStringLiteral(MODULE_FIXTURES "/") + fixture + QStringLiteral(".so"),
                            file()));
        // 0640: the group may read, but only the owner may write. The rows of the mode and owner
        // test start from this state.
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
};

// Loads the fixture's entry from `file`: with no `refusal`, it is loaded and answers 42;
// otherwise it is refused, and the reason given contains `refusal`.
void ExpectLoad(const QString& file, const QString& root, const QString& refusal)
{
    QString why;
    // A null result means refused, and `why` then holds the reason.
    const auto entry = reinterpret_cast<int (*)()>(
        LoadModuleFunction(file, root, "vescat_fixture", "VescatFixtureEntry", &why));
    if (refusal.isEmpty()) {
        // QVERIFY2 returns from this function when the entry is null, so the call below is never
        // made through a null pointer.
        QVERIFY2(entry, qPrintable(why));
        QCOMPARE(entry(), 42);
    } else {
        QVERIFY(!entry);
        QVERIFY2(why.contains(refusal), qPrintable(why));
    }
}

#ifndef _WIN32
// chmod applies the mode without the umask, so the write bits for group and others really are set.
void Chmod(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
#endif

} // namespace

class TestModules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, and the test then runs once for each row.
    void one_folder_for_each_program_data();
    void one_folder_for_each_program();
    void only_files_no_one_else_may_change_data();
    void only_files_no_one_else_may_change();
    void the_module_answers_before_it_is_called_data();
    void the_module_answers_before_it_is_called();
};

void TestModules::one_folder_for_each_program_data()
{
    QTest::addColumn<QString>("program"); // relative to the temporary folder
    QTest::addColumn<bool>("inBuildTree");
    QTest::newRow("program at the build tree's top") << "b" << true;
    QTest::newRow("program deeper in the build tree") << "b/tests/app" << true;
    // As text, <tmp>/link-to-b does not lie below <tmp>/b, so this row holds only if the link is
    // resolved before the paths are compared.
    QTest::newRow("program reached by a link into the tree") << "link-to-b" << true;
    // A build at /tmp/b once loaded from /tmp/lib/vescat, a folder anyone can make.
    QTest::newRow("copied program beside the tree") << "bin" << false;
    // As text, <tmp>/bb begins with <tmp>/b. A plain prefix comparison would take it for a folder
    // of the tree; whole folder names have to match.
    QTest::newRow("folder whose name begins like the tree's") << "bb" << false;
}

void TestModules::one_folder_for_each_program()
{
    QFETCH(QString, program);
    QFETCH(bool, inBuildTree);
#ifdef _WIN32
    if (program.startsWith(QStringLiteral("link")))
        QSKIP("QFile::link makes a shortcut on Windows, a file that no path goes through");
#endif
    QTemporaryDir dir;
    for (const char* folder : {"b/tests/app", "bb", "bin"})
        QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
    QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("link-to-b")));
    // The folder b/modules is never created here: the answer depends on where the program lies,
    // not on whether the module folder exists.
    const ModuleFolder place = ModuleFolderFor(
        dir.filePath(program), dir.filePath(QStringLiteral("b")),
        dir.filePath(QStringLiteral("b/modules")), QStringLiteral("/usr/lib/vescat"));
    QCOMPARE(place.folder, inBuildTree ? dir.filePath(QStringLiteral("b/modules"))
                                       : QStringLiteral("/usr/lib/vescat"));
    // The trust root is expected with its links resolved, since the temporary folder may itself be
    // reached through a link.
    QCOMPARE(place.trustRoot, inBuildTree ? QDir(dir.filePath(QStringLiteral("b"))).canonicalPath()
                                          : QStringLiteral("/"));
}

void TestModules::only_files_no_one_else_may_change_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal"); // empty: loaded
    // clang-format off
    QTest::newRow("closed to others") << "" << "";
    // The three rows walk up from the file to the trust root: write access at any of these levels
    // would let someone else swap the module.
    QTest::newRow("file writable by the group") << "file g+w" << "may be written by others";
    QTest::newRow("module folder writable by all") << "folder o+w" << "may be written by others";
    QTest::newRow("tree's top writable by the group") << "root g+w" << "may be written by others";
    QTest::newRow("file of another user") << "file chown" << "belongs to another user";
    QTest::newRow("module folder of another user") << "folder chown" << "belongs to another user";
    QTest::newRow("link to a file outside the tree") << "link outside" << "lies outside";
    // Being a link is no reason for refusal; where the target lies decides.
    QTest::newRow("link to a good file inside the tree") << "link inside" << "";
    QTest::newRow("missing") << "remove" << "is missing";
    QTest::newRow("fifo") << "fifo" << "is not a regular file";
    // clang-format on
}

void TestModules::only_files_no_one_else_may_change()
{
#ifdef _WIN32
    QSKIP("POSIX owners and modes");
#else
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    const Tree tree;
    // Every row starts from a module that would load, so a refusal can come only from the change
    // made below.
    tree.plant(QStringLiteral("good"));
    const QByteArray file = QFile::encodeName(tree.file());
    // Skips just this row. As root the test can hand the file to another id, which then differs
    // from its own.
    if (change.endsWith(QStringLiteral("chown")) && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    if (change == QStringLiteral("file g+w"))
        Chmod(tree.file(), 0664);
    else if (change == QStringLiteral("folder o+w"))
        Chmod(tree.folder(), 0757);
    else if (change == QStringLiteral("root g+w"))
        Chmod(tree.root(), 0775);
    else if (change == QStringLiteral("file chown"))
        QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
    else if (change == QStringLiteral("folder chown"))
        QCOMPARE(::chown(QFile::encodeName(tree.folder()).constData(), 65534, 65534), 0);
    else if (change.startsWith(QStringLiteral("link"))) {
        // real.so lies below the trust root though not in the module folder, while planted.so lies
        // beside the build folder and so outside the root.
        const QString target = change == QStringLiteral("link inside")
                                   ? tree.root() + QStringLiteral("/real.so")
                                   : tree.dir.filePath(QStringLiteral("planted.so"));
        QVERIFY(QFile::rename(tree.file(), target));
        QVERIFY(QFile::link(target, tree.file()));
    } else if (change == QStringLiteral("remove"))
        QVERIFY(QFile::remove(tree.file()));
    else if (change == QStringLiteral("fifo")) {
        // mkfifo fails if the name is taken, so the planted file goes first.
        QVERIFY(QFile::remove(tree.file()));
        QCOMPARE(::mkfifo(file.constData(), 0600), 0);
    }

    ExpectLoad(tree.file(), tree.root(), refusal);
#endif
}

void TestModules::the_module_answers_before_it_is_called_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("refusal"); // empty: loaded
    // clang-format off
    QTest::newRow("answers as expected") << "good" << "";
    // The first two refusals concern the module's ABI symbol: it is absent, or it names data,
    // which must not be called like a function.
    QTest::newRow("no ABI function") << "no_abi" << "does not answer";
    QTest::newRow("ABI symbol is data") << "abi_is_data" << "does not answer";
    // Name, program version and ABI version share one refusal text, so these rows do not tell
    // which of the three was found to differ.
    QTest::newRow("another module's name") << "wrong_name" << "is not vescat_fixture";
    QTest::newRow("another program version") << "wrong_version" << "is not vescat_fixture";
    QTest::newRow("another ABI version") << "wrong_abi" << "is not vescat_fixture";
    // Calling it crashed every start.
    QTest::newRow("entry symbol is data") << "entry_is_data" << "has no function";
    // clang-format on
}

void TestModules::the_module_answers_before_it_is_called()
{
    QFETCH(QString, fixture);
    QFETCH(QString, refusal);
#ifdef _WIN32
    QSKIP("the module fixtures are Linux shared objects; on Windows the modules are linked in");
#endif
    const Tree tree;
    // A file name of its own each time: a module once loaded stays in the process.
    const QString file = tree.folder() + QStringLiteral("/lib") + fixture + QStringLiteral(".so");
    QVERIFY(
        QFile::copy(QStringLiteral(MODULE_FIXTURES "/") + fixture + QStringLiteral(".so"), file));
    // The same mode as in Tree::plant, so that a refusal here comes from the module's content and
    // not from its permissions.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ExpectLoad(file, tree.root(), refusal);
}

QTEST_GUILESS_MAIN(TestModules)
#include "test_modules.moc"
