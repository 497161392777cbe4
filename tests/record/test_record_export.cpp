/*
 * Drives the real main window through saving its record as a PDF, and checks both the files left
 * on disk and what the user is told. Each export test builds a Form, which fills the input pages
 * and finds the window's CRecordActions, then starts an export to a path inside its own temporary
 * folder or to a target meant to fail. Background exports need a running event loop, so the tests
 * poll IsExporting() through the QTRY macros or let the window's close do the waiting. Message
 * boxes are modal, so the ModalAnswer that accepts one is set up before the box can open.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "ModalAnswer.h"
#include "PdfText.h"
#include "TestSupport.h"
#include "app/RecordActions.h"
#include "app/VescatDlg.h"
#include "files/FileHazards.h"
#include "platform/Controls.h"
#include "resources/ControlIds.h"

namespace {

// A file that can't be opened gives a marker that neither starts with "%PDF" nor equals "linked",
// so the checks fail instead of passing on empty data.
QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The main window with a shell page filled, and `rows` U-bend rows when asked.
struct Form
{
    CVescatDlg dlg;
    // Borrowed from the window's object tree, so it is valid only as long as dlg; it stays null if
    // the window has no such child.
    CRecordActions* actions = nullptr;

    explicit Form(int rows = 0)
    {
        dlg.show();
        actions = dlg.findChild<CRecordActions*>();
        type(*dlg.Page(0), ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
        type(*dlg.Page(0), ShellPage::Cylinder1Length, QStringLiteral("2000"));
        if (rows > 0) {
            // Tab 3 is brought to the front before its fields are filled. With rows = 2000 the
            // count range becomes "1-2000".
            dlg.Item<QTabWidget>(MainForm::VolumeTabs)->setCurrentIndex(3);
            type(*dlg.Page(3), UBendPage::MinRadius, QStringLiteral("50"));
            type(*dlg.Page(3), UBendPage::RowPitch, QStringLiteral("30"));
            type(*dlg.Page(3), UBendPage::CountRange, QStringLiteral("1-%1").arg(rows));
            type(*dlg.Page(3), UBendPage::CountDifference, QStringLiteral("1"));
            dlg.Page(3)->Item<QPushButton>(UBendPage::Generate)->click();
        }
    }
    // Static, so that a test can also retype a field after construction. setText replaces the old
    // text and emits textChanged, but not textEdited as real typing would.
    template <ControlName Ids> static void type(CDialog& d, Ids id, const QString& text)
    {
        d.Item<QLineEdit>(id)->setText(text);
    }
};

} // namespace

class TestRecordExport : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
    void pseudo_file_systems_data();
    void pseudo_file_systems();
    void the_chooser_starts_only_where_a_write_succeeded();
    void a_large_record_is_composed_with_a_note_of_its_pages();
    void closing_waits_for_a_running_export_data();
    void closing_waits_for_a_running_export();
    void a_value_too_long_for_its_cell_ends_in_an_ellipsis();
};

void TestRecordExport::targets_data()
{
    QTest::addColumn<int>("hazard"); // -1: a regular file of ours
    // Empty where the export is expected to succeed; otherwise a fragment that the message has to
    // contain.
    QTest::addColumn<QString>("reason");
    QTest::newRow("earlier record of ours") << -1 << QString();
    QTest::newRow("device node") << int(Hazard::Device) << QString::fromUtf8("目标不是普通文件");
    QTest::newRow("fifo") << int(Hazard::Fifo) << QString::fromUtf8("目标不是普通文件");
    QTest::newRow("folder") << int(Hazard::Folder) << QString::fromUtf8("目标不是普通文件");
    QTest::newRow("link to /dev/zero")
        << int(Hazard::LinkToDevZero) << QString::fromUtf8("目标不是普通文件");
    QTest::newRow("read-only file") << int(Hazard::ReadOnlyFile) << QString::fromUtf8("文件为只读");
    QTest::newRow("another user's file")
        << int(Hazard::OtherUsersFile) << QString::fromUtf8("其他用户");
}

void TestRecordExport::targets()
{
    QFETCH(int, hazard);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.pdf"));
    const QString target = dir.filePath(QStringLiteral("target"));
    {
        // Known bytes in a neighbouring file show at the end whether a refused export wrote to it.
        // The inner scope closes the file, so the bytes are flushed before the export starts.
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("linked");
    }
    if (hazard < 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This text doesn't start with "%PDF", so the later check passes only if the export
        // replaced it.
        f.write("earlier");
    } else if (const QString why = MakeHazard(Hazard(hazard), path, target); !why.isEmpty()) {
        // Some hazards can't be created on every machine or account; such a row is skipped with
        // the reason, not failed.
        QSKIP(qPrintable(why));
    }
    // Taken before the export, to show afterwards that a refusal left the same kind of entry in
    // place.
    const QString before = EntryKind(path);

    Form f;
    QString told;
    bool saveAsOffered = false;
    ModalAnswer<QMessageBox> message([&](QMessageBox* box) {
        told = box->text();
        for (const QAbstractButton* b : box->buttons())
            saveAsOffered |= b->text() == QString::fromUtf8("另存为…");
        box->accept();
    });
    f.actions->ExportInBackground(path);
    QTRY_VERIFY(!f.actions->IsExporting());
    // Keeps events running a little longer after the export ends, so that a box opened late is
    // still noticed by the check that none appeared.
    QTest::qWait(50);
    if (reason.isEmpty()) {
        QVERIFY(!message.seen());
        QVERIFY(Contents(path).startsWith("%PDF"));
        QVERIFY(f.dlg.LastCommandNote().contains(QString::fromUtf8("已保存")));
        return;
    }
    QTRY_VERIFY(message.seen());
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY(saveAsOffered);
    QCOMPARE(EntryKind(path), before);
    QCOMPARE(Contents(target), QByteArray("linked"));
}

void TestRecordExport::pseudo_file_systems_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("pseudo");
    QTest::newRow("/proc") << "/proc" << true;
    // A folder below the mount point, so recognising only "/proc" itself would not be enough.
    QTest::newRow("a process's folder") << "/proc/self/fd" << true;
    QTest::newRow("/sys") << "/sys/kernel" << true;
    QTest::newRow("/dev") << "/dev" << true;
    QTest::newRow("the temporary folder") << QDir::tempPath() << false;
    QTest::newRow("home") << QDir::homePath() << false;
}

void TestRecordExport::pseudo_file_systems()
{
    QFETCH(QString, folder);
    QFETCH(bool, pseudo);
#ifdef Q_OS_WIN
    // Windows has none of them; under Wine, Linux's own show through its Z: drive.
    if (pseudo)
        QSKIP("Linux's pseudo file systems");
#endif
    if (!QFileInfo(folder).isDir())
        QSKIP("no such folder here");
    QCOMPARE(CRecordActions::IsPseudoFileSystem(folder), pseudo);
    const QString refusal = CRecordActions::TargetRefusal(folder + QStringLiteral("/record.pdf"));
    // Only this fragment is compared, so an ordinary folder may still be refused for another
    // reason without failing here.
    QCOMPARE(refusal.contains(QString::fromUtf8("伪文件系统")), pseudo);
}

void TestRecordExport::the_chooser_starts_only_where_a_write_succeeded()
{
    QTemporaryDir dir;
    Form f;
    const QString first = f.actions->StartFolder();
    QVERIFY(!CRecordActions::IsPseudoFileSystem(first));
    int told = 0;
    // Makes a fresh responder for each expected box, while `told` keeps counting across them: 1
    // after the first failure, 2 after the second.
    auto answer = [&] {
        return std::make_unique<ModalAnswer<QMessageBox>>([&](QMessageBox* box) {
            ++told;
            box->accept();
        });
    };
    // A save into /proc fails: the chooser does not start there next time.
    {
        // The scope ends this responder before the next one is created.
        auto message = answer();
        f.actions->ExportInBackground(QStringLiteral("/proc/record.pdf"));
        QTRY_COMPARE(told, 1);
    }
    QCOMPARE(f.actions->StartFolder(), first);
    // A save under a plain file fails too, and is not remembered either.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    {
        auto message = answer();
        f.actions->ExportInBackground(dir.filePath(QStringLiteral("plain/record.pdf")));
        QTRY_COMPARE(told, 2);
    }
    QCOMPARE(f.actions->StartFolder(), first);
    // One that succeeded is.
    f.actions->ExportInBackground(dir.filePath(QStringLiteral("record.pdf")));
    QTRY_VERIFY(!f.actions->IsExporting());
    // The folder is remembered, not the path of the file saved in it.
    QCOMPARE(f.actions->StartFolder(), dir.path());
}

void TestRecordExport::a_large_record_is_composed_with_a_note_of_its_pages()
{
    QTemporaryDir dir;
    Form f(2000);
    QStringList notes;
    // With `this` as context the lambda runs in the test object's thread, so `notes` is not
    // touched from the worker even if the signal is emitted there.
    connect(f.actions, &CRecordActions::exportNote, this,
            [&](const QString& note) { notes << note; });
    const QString path = dir.filePath(QStringLiteral("large.pdf"));
    f.actions->ExportInBackground(path);
    // Back at once: the pages are composed by the worker.
    QVERIFY(f.actions->IsExporting());
    // Composing this many rows can outlast the default five seconds of QTRY_VERIFY.
    QTRY_VERIFY_WITH_TIMEOUT(!f.actions->IsExporting(), 60000);
    QVERIFY(Contents(path).startsWith("%PDF"));
    const QStringList pages = notes.filter(QString::fromUtf8("页…"));
    // More than one page note shows that progress was reported along the way, not just once.
    QVERIFY2(pages.size() > 1, qPrintable(notes.join('\n')));
    QVERIFY2(pages.constLast().contains(QStringLiteral("/")), qPrintable(pages.constLast()));
    QVERIFY(notes.constLast().contains(QString::fromUtf8("已保存")));
}

void TestRecordExport::closing_waits_for_a_running_export_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("written before the window goes") << false;
    QTest::newRow("a full disk told before the window goes") << true;
}

void TestRecordExport::closing_waits_for_a_running_export()
{
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // Declared after the temporary folder and before the form, so the window is destroyed first,
    // then the small file system, then the folder holding it.
    std::unique_ptr<SmallFileSystem> disk;
    if (fullDisk) {
        disk = std::make_unique<SmallFileSystem>(folder, 64);
        if (!disk->Why().isEmpty())
            QSKIP(qPrintable(disk->Why()));
        disk->Fill();
    }
    const QString path = folder + QStringLiteral("/record.pdf");
    // Enough rows that the export is still running when the window is closed.
    Form f(2000);
    bool noteSeen = false;
    QString told;
    // Only reads the label and leaves the progress dialog open, so the close isn't cut short by
    // the test.
    ModalAnswer<QProgressDialog> saving([&](QProgressDialog* note) {
        noteSeen = note->labelText().contains(QString::fromUtf8("正在保存"));
    });
    std::unique_ptr<ModalAnswer<QMessageBox>> message;
    f.actions->ExportInBackground(path);
    QVERIFY(f.actions->IsExporting());
    // A zero timer fires only when events are processed. Nothing does that between here and
    // close(), so it runs inside the close's own wait.
    QTimer::singleShot(0, this, [&] {
        // Armed once the close has begun, so that it answers the box shown during the close.
        message = std::make_unique<ModalAnswer<QMessageBox>>([&](QMessageBox* box) {
            told = box->text();
            box->accept();
        });
    });
    f.dlg.close();
    // The close returned only after the export ended.
    QVERIFY(!f.actions->IsExporting());
    QVERIFY(noteSeen);
    if (fullDisk) {
        QVERIFY(message && message->seen());
        QVERIFY2(told.contains(QString::fromUtf8("磁盘空间不足")), qPrintable(told));
        // A failed save must not leave a partial file behind.
        QVERIFY(!QFileInfo::exists(path));
    } else {
        // The pointer is still null if the timer never fired, which also means that no box was
        // answered.
        QVERIFY(!message || !message->seen());
        QVERIFY(Contents(path).startsWith("%PDF"));
    }
}

void TestRecordExport::a_value_too_long_for_its_cell_ends_in_an_ellipsis()
{
    QTemporaryDir dir;
    Form f;
    // "1." plus 9998 sevens makes 10000 characters.
    const QString digits = QStringLiteral("1.") + QString(9998, QLatin1Char('7'));
    Form::type(*f.dlg.Page(0), ShellPage::Cylinder1Diameter, digits);
    QVERIFY(f.dlg.RecordText().contains(digits)); // the plain text keeps it whole
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(f.dlg.ExportRecordPdf(path));
    QString why;
    const QString text = PdfText(path, &why);
    // No text means that the PDF could not be read back here, so the test is skipped with the
    // reason given.
    if (text.isEmpty())
        QSKIP(qPrintable(why));
    // Wrapped over the cell's lines rather than cut at its edge, and the cut said with "…".
    QString flat = text;
    // Wrapping splits the digits over several lines; without the breaks they form one run that can
    // be measured.
    flat.remove(QLatin1Char('\n'));
    const qsizetype start = flat.indexOf(QStringLiteral("1.777"));
    QVERIFY2(start >= 0, qPrintable(text.left(2000)));
    // Starts past "1.", so these two characters count in the length: a printed "1.777…" would give
    // end - start = 5.
    qsizetype end = start + 2;
    while (end < flat.size() && flat[end] == QLatin1Char('7'))
        ++end;
    // Over 300 characters shows that several lines were used, and fewer than 10000 that the value
    // was cut.
    QVERIFY2(end - start > 300, qPrintable(QString::number(end - start)));
    QVERIFY(end - start < digits.size());
    // mid() gives an empty string at the end of the text, so a cut without an ellipsis fails here
    // too.
    QCOMPARE(flat.mid(end, 1), QString(QChar(0x2026)));
    // The label of the next value is still printed, so the long one didn't displace it.
    QVERIFY(text.contains(QString::fromUtf8("筒体1 长度")));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
VESCAT_TEST_MAIN(TestRecordExport)
#include "test_record_export.moc"
