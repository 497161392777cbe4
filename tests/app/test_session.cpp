/*
 * Checks that the main window's form is kept in a session file and comes back at the next start,
 * even when the file is damaged or the program is killed. A test typically fills a CVescatDlg, has
 * its CSessionKeeper write the session through a close, a pause in typing or a direct Save, then
 * builds a Start over the same folder to restore into a new window. State turns a form into
 * case-file bytes, so two forms compare as a whole. Restoring and the writes while typing run in
 * the background, so tests wait for the keeper's restored and written signals.
 */
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

#ifndef _WIN32
#include <csignal>
#endif

#include "TestSupport.h"
#include "app/Session.h"
#include "app/VescatApp.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "classify/Regulation.h"
#include "files/FileHazards.h"
#include "files/SafeFile.h"
#include "files/SetAside.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "platform/Text.h"

// The form survives Esc and a new start exactly; a damaged session never stops the start.

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Covers different kinds of input: fields on a page, a calculated result, a radio choice, identity
// texts, and a pressure typed with a decimal comma, which later tests expect back as "1,6",
// character for character.
void Fill(CVescatDlg& dlg)
{
    dlg.Page(0)->Item<QLineEdit>(ShellPage::Cylinder1Diameter)->setText(QStringLiteral("1000"));
    dlg.Page(0)->Item<QLineEdit>(ShellPage::Cylinder1Length)->setText(QStringLiteral("2000"));
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QRadioButton>(MainForm::SecondGroup), Qt::LeftButton);
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(S(u"1,6"));
    dlg.SetIdentity({u"乙烯装置", u"E-101", {}, {}, {}, {}});
}

// The case path goes into the bytes too, so a test that saves the case must do so before it takes
// the state to compare with.
QByteArray State(const CVescatDlg& dlg) { return WriteCase(dlg.CurrentCase(), dlg.CasePath()); }

// The pages behind the first: a channel narrow enough to decide the tube side's scope, the tube
// size the U-bend rows reckon with, and the rows.
void FillHiddenPages(CVescatDlg& dlg)
{
    dlg.Page(1)->Item<QLineEdit>(ChannelPage::Box1Diameter)->setText(QStringLiteral("100"));
    dlg.Page(1)->Item<QLineEdit>(ChannelPage::Box1Length)->setText(QStringLiteral("300"));
    dlg.Page(2)->Item<QLineEdit>(TubePage::OuterDiameter)->setText(QStringLiteral("25"));
    dlg.Page(2)->Item<QLineEdit>(TubePage::WallThickness)->setText(QStringLiteral("2"));
    CDialog& bends = *dlg.Page(3);
    bends.Item<QLineEdit>(UBendPage::MinRadius)->setText(QStringLiteral("50"));
    bends.Item<QLineEdit>(UBendPage::RowPitch)->setText(QStringLiteral("30"));
    bends.Item<QLineEdit>(UBendPage::CountRange)->setText(QStringLiteral("1-12"));
    bends.Item<QLineEdit>(UBendPage::CountDifference)->setText(QStringLiteral("1"));
    QTest::mouseClick(bends.Item<QPushButton>(UBendPage::Generate), Qt::LeftButton);
    dlg.Item<QLineEdit>(MainForm::TubePressure)->setText(QStringLiteral("0.8"));
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    // Under TSG 21-2016, with a tube side of 30 L or more, the channel's 100 mm put it out of
    // scope.
    auto* edition = dlg.Item<QComboBox>(MainForm::Edition);
    edition->setCurrentIndex(edition->findText(Q(RegulationName(Regulation::TSG21_2016))));
    // Typed after Calculate, so 50 is the tube volume that stands when the session is kept; it is
    // above the 30 L the scope rule needs.
    dlg.Item<QLineEdit>(MainForm::TubeVolume)->setText(QStringLiteral("50"));
}

QString BendTabTip(const CVescatDlg& dlg)
{
    const auto* tabs = dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    return tabs->tabToolTip(tabs->indexOf(dlg.Page(3)));
}

// A new start: a window and its keeper over `folder`, the kept form restored.
struct Start
{
    // The window is declared before the keeper that points to it, so the keeper is built after it
    // and destroyed before it.
    CVescatDlg dlg;
    CSessionKeeper keeper;
    bool ok = false;

    explicit Start(const QString& folder) : keeper(&dlg, folder)
    {
        // The spy is attached before Restore, or a quick signal could be missed. A check that
        // fails in this constructor returns from it and leaves ok false.
        QSignalSpy done(&keeper, &CSessionKeeper::restored);
        keeper.Restore();
        // The read is off the window's thread: the window is there before it.
        QVERIFY(done.isEmpty());
        QVERIFY(done.wait(5000));
        ok = done.first().first().toBool();
    }
};

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT
private slots:
    void the_form_survives_esc_and_a_restart();
    void the_pages_not_shown_count_as_they_did();
    void a_case_on_the_command_line_comes_after_the_kept_form();
    void a_damaged_session_starts_empty_with_a_note_data();
    void a_damaged_session_starts_empty_with_a_note();
    void the_restored_title_says_whether_the_form_is_its_file_data();
    void the_restored_title_says_whether_the_form_is_its_file();
    void the_form_is_kept_while_it_is_typed();
    void a_restored_form_is_written_again_once_it_changes();
    void a_session_that_cannot_be_written_says_so_once();
    void an_ended_program_keeps_the_last_keystroke_data();
    void an_ended_program_keeps_the_last_keystroke();
    void damaged_sessions_keep_a_history();
    void the_start_clears_what_a_killed_write_left();
};

void SessionTest::the_form_survives_esc_and_a_restart()
{
    QTemporaryDir folder;
    QByteArray kept;
    {
        CVescatDlg dlg;
        CSessionKeeper keeper(&dlg, folder.path());
        const QString casePath = folder.filePath(QStringLiteral("E-101.vescat"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Fill(dlg);
        QVERIFY(dlg.SaveCase(casePath));
        kept = State(dlg);
        // Nothing here calls the keeper's Save: closing the window with Esc must be enough to keep
        // the session. The block then ends, so the next Start shares nothing with this window but
        // the folder.
        QTest::keyClick(dlg.GetDlgItem(MainForm::TubePressure), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }
    Start next(folder.path());
    QVERIFY(next.ok);
    QCOMPARE(State(next.dlg), kept);
    QCOMPARE(ShownTitle(next.dlg), S(u"E-101.vescat — Vescat 4.1"));
    // Equal bytes say nothing of how the window shows the form, so the mark on the pressure field
    // and the focus on it are checked separately.
    QVERIFY(next.dlg.Item<CEdit>(MainForm::ShellPressure)->IsMarked());
    QCOMPARE(next.dlg.focusWidget(), next.dlg.GetDlgItem(MainForm::ShellPressure));

    // No session yet: an empty form, no note.
    QTemporaryDir none;
    // Having no session is an ordinary first start: restored reports false, as it does for a
    // damaged file, but no note is shown.
    Start first(none.path());
    QVERIFY(!first.ok);
    QCOMPARE(first.dlg.LastCommandNote(), QString());
}

void SessionTest::a_case_on_the_command_line_comes_after_the_kept_form()
{
    QTemporaryDir folder;
    const QString casePath = folder.filePath(S(u"案例.vescat"));
    QByteArray named;
    {
        CVescatDlg dlg;
        CSessionKeeper keeper(&dlg, folder.path());
        Fill(dlg);
        QVERIFY(dlg.SaveCase(casePath));
        // Taken before the pressure changes, so it describes the named case file with "1,6", while
        // the session saved below holds "2.5".
        named = State(dlg);
        // A different form is kept for the next start.
        dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.5"));
        QVERIFY(keeper.Save());
    }
    CVescatDlg dlg;
    CSessionKeeper keeper(&dlg, folder.path());
    QSignalSpy opened(&keeper, &CSessionKeeper::restored);
    // Called before Restore, yet the named case has to win: were it opened before the kept form
    // arrived, the form with 2.5 would replace it.
    OpenCaseFromArguments(dlg, keeper, {QStringLiteral("vescat"), casePath});
    keeper.Restore();
    QVERIFY(opened.wait(5000));
    QVERIFY(opened.first().first().toBool());
    // The case may arrive after the restored signal, so it is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(State(dlg), named, 5000);
    QCOMPARE(dlg.CasePath(), casePath);
}

void SessionTest::the_pages_not_shown_count_as_they_did()
{
    QTemporaryDir folder;
    // This window stays alive through the test as the measure for the restored one; both get the
    // same clicks and are compared text by text.
    CVescatDlg dlg;
    CSessionKeeper keeper(&dlg, folder.path());
    Fill(dlg);
    FillHiddenPages(dlg);
    QVERIFY(keeper.Save());

    Start next(folder.path());
    QVERIFY(next.ok);
    // The restore builds no page it does not show: they take their inputs when they are built.
    for (int page : {1, 2, 3})
        QVERIFY2(next.dlg.Page(page)->ControlsPending(), qPrintable(QString::number(page)));
    // The channel's diameter decides the tube side's scope, the tube size names the U-bend
    // tab's source, before those pages are built.
    QCOMPARE(next.dlg.GetDlgItemText(MainForm::CategoryLine),
             dlg.GetDlgItemText(MainForm::CategoryLine));
    QCOMPARE(BendTabTip(next.dlg), BendTabTip(dlg));
    // Two equal lines could both be wrong, so the restored line must also say in words that the
    // tube side is out of scope.
    QVERIFY2(next.dlg.GetDlgItemText(MainForm::CategoryLine).contains(S(u"类外")),
             qPrintable(next.dlg.GetDlgItemText(MainForm::CategoryLine)));
    // Calculate builds them and counts every part as the window before did.
    for (CVescatDlg* d : {&dlg, &next.dlg})
        QTest::mouseClick(d->Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    for (MainForm id : {MainForm::ShellVolume, MainForm::TubeVolume})
        QCOMPARE(next.dlg.GetDlgItemText(id), dlg.GetDlgItemText(id));
    QCOMPARE(next.dlg.LastCommandNote(), dlg.LastCommandNote());

    // A result beyond the number range on a page not yet built still stops Calculate.
    dlg.Page(2)->Item<QLineEdit>(TubePage::BoreLength)->setText(QStringLiteral("1e308"));
    // Each number fits a double, whose largest value is about 1.8e308, but the product of length
    // and count does not.
    dlg.Page(2)->Item<QLineEdit>(TubePage::BoreCount)->setText(QStringLiteral("1e308"));
    QVERIFY(keeper.Save());
    Start huge(folder.path());
    QVERIFY(huge.ok);
    // Read before the click: a stopped Calculate must leave the earlier volume in the field.
    const QString volume = huge.dlg.GetDlgItemText(MainForm::TubeVolume);
    QTest::mouseClick(huge.dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    QCOMPARE(huge.dlg.GetDlgItemText(MainForm::TubeVolume), volume);
    QVERIFY2(huge.dlg.LastCommandNote().contains(S(u"超出数值范围")),
             qPrintable(huge.dlg.LastCommandNote()));
}

void SessionTest::a_damaged_session_starts_empty_with_a_note_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("hazard"); // -1: a file of ours with `bytes`
    QTest::addColumn<bool>("setAside");
    // Regular files that can't be read as a case are set aside, so their bytes outlive the fresh
    // session written later. That includes the well-formed file with version 9. For the entries
    // that are not regular files no copy is expected.
    QTest::newRow("cut short") << QByteArray("{\"format\": \"vescat-case\", \"vers") << -1 << true;
    QTest::newRow("not a case") << QByteArray("[]") << -1 << true;
    QTest::newRow("newer version")
        << QByteArray(R"({"format":"vescat-case","version":9})") << -1 << true;
    QTest::newRow("FIFO") << QByteArray() << int(Hazard::Fifo) << false;
    QTest::newRow("link to /dev/zero") << QByteArray() << int(Hazard::LinkToDevZero) << false;
    QTest::newRow("folder") << QByteArray() << int(Hazard::Folder) << false;
}

void SessionTest::a_damaged_session_starts_empty_with_a_note()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, hazard);
    QFETCH(bool, setAside);
    QTemporaryDir folder;
    CVescatDlg probe;
    CSessionKeeper paths(&probe, folder.path());
    if (hazard < 0) {
        QFile f(paths.Path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else if (const QString why = MakeHazard(static_cast<Hazard>(hazard), paths.Path());
               !why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    Start start(folder.path());
    QVERIFY(!start.ok);
    QCOMPARE(start.dlg.GetDlgItemText(MainForm::ShellPressure), QString());
    QVERIFY2(start.dlg.LastCommandNote().startsWith(S(u"上次的表单未能恢复：")),
             qPrintable(start.dlg.LastCommandNote()));
    QCOMPARE(paths.SetAsideCopies().size(), setAside ? 1 : 0);
    if (setAside) {
        QFile aside(paths.SetAsideCopies().constFirst());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytes);
        // The next close writes a fresh session in its place.
        QVERIFY(start.keeper.Save());
        QVERIFY(ReadCaseFile(paths.Path()).formCase);
    }
}

// What happens between saving the case and the next start; NoFile means the case was not saved to
// a file at all.
enum class AfterSave { Nothing, FormChanged, FileChanged, FileGone, NoFile };
// QtTest columns hold QVariant values, so the enum has to be declared as a metatype, at global
// scope and before addColumn uses it.
Q_DECLARE_METATYPE(AfterSave)

void SessionTest::the_restored_title_says_whether_the_form_is_its_file_data()
{
    QTest::addColumn<AfterSave>("after");
    // The star follows the file name when the form differs from the file or the file is gone; for
    // a form without a file it follows the program's title.
    QTest::addColumn<QString>("title");
    // clang-format off
    QTest::newRow("the form as saved") << AfterSave::Nothing << S(u"E-101.vescat — Vescat 4.1");
    QTest::newRow("the form changed after the save") << AfterSave::FormChanged << S(u"E-101.vescat* — Vescat 4.1");
    QTest::newRow("the file written since by another form") << AfterSave::FileChanged << S(u"E-101.vescat* — Vescat 4.1");
    QTest::newRow("the file gone") << AfterSave::FileGone << S(u"E-101.vescat* — Vescat 4.1");
    QTest::newRow("a form of no file") << AfterSave::NoFile << S(u"Vescat 4.1*");
    // clang-format on
}

void SessionTest::the_restored_title_says_whether_the_form_is_its_file()
{
    QFETCH(AfterSave, after);
    QFETCH(QString, title);
    QTemporaryDir folder;
    const QString casePath = folder.filePath(QStringLiteral("E-101.vescat"));
    {
        CVescatDlg dlg;
        CSessionKeeper keeper(&dlg, folder.path());
        Fill(dlg);
        if (after != AfterSave::NoFile)
            QVERIFY(dlg.SaveCase(casePath));
        // Changed after the case file was written but before the session is: the file holds "1,6"
        // and the session "1.8".
        if (after == AfterSave::FormChanged)
            dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1.8"));
        QVERIFY(keeper.Save());
    }
    // Here it is the file that moves on: another window overwrites it with a form that has just a
    // pressure of 1.8, while the session keeps the filled form.
    if (after == AfterSave::FileChanged) {
        CVescatDlg other;
        other.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("1.8"));
        QVERIFY(other.SaveCase(casePath));
    }
    if (after == AfterSave::FileGone)
        QVERIFY(QFile::remove(casePath));
    Start next(folder.path());
    QVERIFY(next.ok);
    QCOMPARE(ShownTitle(next.dlg), title);
}

void SessionTest::the_form_is_kept_while_it_is_typed()
{
    QTemporaryDir folder;
    CVescatDlg dlg;
    CSessionKeeper keeper(&dlg, folder.path());
    QSignalSpy written(&keeper, &CSessionKeeper::written);
    Fill(dlg);
    // Written without a close, once the typing has paused.
    QVERIFY(written.wait(10000));
    // The argument of written is the failure text, so empty means the write succeeded.
    QCOMPARE(written.first().first().toString(), QString());
    QCOMPARE(ReadCaseFile(keeper.Path()).formCase->vessel.chambers.at(0).texts.pressure, u"1,6");
    // By the time the signal comes the write is over, which is what lets the test read the file
    // straight after it.
    QVERIFY(!keeper.IsWriting());
    // A later change is written too; the file is never left half written.
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.2"));
    QVERIFY(written.wait(10000));
    QCOMPARE(ReadCaseFile(keeper.Path()).formCase->vessel.chambers.at(0).texts.pressure, u"2.2");
}

void SessionTest::a_restored_form_is_written_again_once_it_changes()
{
    QTemporaryDir folder;
    {
        CVescatDlg dlg;
        CSessionKeeper keeper(&dlg, folder.path());
        Fill(dlg);
        QVERIFY(keeper.Save());
    }
    Start next(folder.path());
    QVERIFY(next.ok);
    QSignalSpy written(&next.keeper, &CSessionKeeper::written);
    // Typed and taken back: the form is what the file holds, nothing is written.
    auto* pressure = next.dlg.Item<QLineEdit>(MainForm::ShellPressure);
    pressure->setText(QStringLiteral("2.2"));
    pressure->setText(S(u"1,6"));
    // Waits out the quiet period plus a second. Both texts were set without returning to the event
    // loop, so when the pause ends the form equals the file again.
    QVERIFY(!written.wait(CSessionKeeper::kQuietMs + 1000));
    // A page's field alone differs: written.
    next.dlg.Page(0)->Item<QLineEdit>(ShellPage::Cylinder1Length)->setText(QStringLiteral("2500"));
    QVERIFY(written.wait(10000));
    QCOMPARE(written.first().first().toString(), QString());
    QCOMPARE(ReadCaseFile(next.keeper.Path())
                 .formCase->pages.at(0)
                 .fields.value(static_cast<int>(ShellPage::Cylinder1Length)),
             QStringLiteral("2500"));
}

void SessionTest::a_session_that_cannot_be_written_says_so_once()
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("data"));
    // Declared after root, so it is torn down before the temporary folder around it. It is made
    // read-only before the keeper exists, so the very first write fails.
    SmallFileSystem disk(folder, 256);
    if (!disk.Why().isEmpty())
        QSKIP(qPrintable(disk.Why()));
    QVERIFY(disk.MakeReadOnly());
    CVescatDlg dlg;
    CSessionKeeper keeper(&dlg, folder);
    QSignalSpy written(&keeper, &CSessionKeeper::written);
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.2"));
    QVERIFY(written.wait(10000));
    QVERIFY(!written.first().first().toString().isEmpty());
    QVERIFY2(dlg.LastCommandNote().startsWith(S(u"表单未能保留到下次启动")),
             qPrintable(dlg.LastCommandNote()));
    QVERIFY(dlg.LastCommandNote().contains(QDir::toNativeSeparators(keeper.Path())));
    // Said once: the next failed write leaves the strip to the user's own commands.
    dlg.ShowNote(S(u"计算: 壳程 100 L"));
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("2.3"));
    QVERIFY(written.wait(10000));
    // The keeper still reports the second failure through the signal; what it holds back is the
    // note.
    QVERIFY(!written.last().first().toString().isEmpty());
    QCOMPARE(dlg.LastCommandNote(), S(u"计算: 壳程 100 L"));
    QVERIFY(!keeper.Save());
}

void SessionTest::an_ended_program_keeps_the_last_keystroke_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("waitMs"); // after the keystroke
#ifndef _WIN32
    // SIGKILL can't be caught, so this row allows three seconds for the write that follows a pause
    // in typing. The other two signals can be handled, so the program gets no such time and must
    // save as it ends.
    QTest::newRow("SIGKILL three seconds after") << int(SIGKILL) << 3000;
    QTest::newRow("SIGTERM at once") << int(SIGTERM) << 0;
    QTest::newRow("SIGHUP at once") << int(SIGHUP) << 0;
#else
    QTest::newRow("no POSIX signals") << 0 << 0;
#endif
}

void SessionTest::an_ended_program_keeps_the_last_keystroke()
{
#ifdef _WIN32
    QSKIP("POSIX signals");
#else
    QFETCH(int, signal);
    QFETCH(int, waitMs);
    // The helper gets a home of its own through the environment, so its runs share a session with
    // each other and not with the user's real one.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char* xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(xdg), home.filePath(QString::fromLatin1(xdg)));
    // The banner's request goes nowhere.
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("https_proxy"), QStringLiteral("http://127.0.0.1:9"));
    const auto run = [&env](const QStringList& args, QProcess& program) {
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SESSION_END_HELPER), args);
        return program.waitForStarted(10000);
    };

    // An earlier run closed with 1.1: the kill must not bring that one back.
    QProcess earlier;
    QVERIFY(run({QStringLiteral("type"), QStringLiteral("1.1")}, earlier));
    // A line of output is the helper's sign that the text has been typed; a signal sent earlier
    // could arrive before there is anything to keep.
    QTRY_VERIFY_WITH_TIMEOUT(earlier.canReadLine(), 20000);
    ::kill(static_cast<pid_t>(earlier.processId()), SIGTERM);
    QVERIFY(earlier.waitForFinished(20000));
    // A process ended by an unhandled SIGTERM would count as CrashExit, so NormalExit shows that
    // the signal was handled.
    QCOMPARE(earlier.exitStatus(), QProcess::NormalExit);

    QProcess typing;
    QVERIFY(run({QStringLiteral("type"), QStringLiteral("2.2")}, typing));
    QTRY_VERIFY_WITH_TIMEOUT(typing.canReadLine(), 20000);
    QCOMPARE(typing.readLine().trimmed(), QByteArray("typed"));
    QTest::qWait(waitMs);
    ::kill(static_cast<pid_t>(typing.processId()), signal);
    QVERIFY(typing.waitForFinished(20000));
    // Asked to end, the program ends as it does by itself; killed, it has no say.
    QCOMPARE(typing.exitStatus(), signal == SIGKILL ? QProcess::CrashExit : QProcess::NormalExit);

    // The third run prints the restored pressure on its first line and the window title on the
    // second. value() gives an empty array when a line is missing, so short output fails the
    // comparison instead of stopping the test program.
    QProcess next;
    QVERIFY(run({QStringLiteral("show")}, next));
    QVERIFY(next.waitForFinished(20000));
    const QList<QByteArray> shown = next.readAllStandardOutput().split('\n');
    QCOMPARE(QString::fromUtf8(shown.value(0)), QStringLiteral("2.2"));
    QCOMPARE(QString::fromUtf8(shown.value(1)), S(u"Vescat 4.1*"));
#endif
}

// Each damaged session is set aside under a name of its own; the newest few are kept.
void SessionTest::damaged_sessions_keep_a_history()
{
    QTemporaryDir folder;
    CVescatDlg probe;
    CSessionKeeper paths(&probe, folder.path());
    const auto damage = [&](const QByteArray& bytes) {
        QFile f(paths.Path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Two runs more than are kept, so the oldest two copies must be dropped. If the limit were 3,
    // runs 0 to 4 would leave "damaged 4", "damaged 3" and "damaged 2", in that order.
    const int runs = int(kSetAsideCopiesKept) + 2;
    for (int run = 0; run < runs; ++run) {
        damage("damaged " + QByteArray::number(run));
        Start start(folder.path());
        QVERIFY(!start.ok);
    }
    const QStringList copies = paths.SetAsideCopies();
    QCOMPARE(copies.size(), int(kSetAsideCopiesKept));
    // Newest first: the last damaged session, then the one before it.
    for (int i = 0; i < copies.size(); ++i) {
        QFile f(copies[i]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "damaged " + QByteArray::number(runs - 1 - i));
    }
}

// A session write killed in the middle leaves its temporary file in the data folder; the next
// start removes it, and keeps one of a writer still running.
void SessionTest::the_start_clears_what_a_killed_write_left()
{
#ifdef Q_OS_WIN
    QSKIP("process numbers of ended processes are made with fork");
#else
    QTemporaryDir folder;
    // Yields the number of a process that has ended. The child leaves by _exit, so it runs none of
    // the exit handlers copied from the test program, and waitpid reaps it; unreaped, it would
    // still count as an existing process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const auto temp = [&](unsigned long pid) {
        return folder.filePath(
            QString::fromStdString(TemporaryFileName("Vescat_session.vescat", pid, 0)));
    };
    const QString killed = temp(static_cast<unsigned long>(child));
    // Process 1 runs for as long as the system does, so its file stands for a write still under
    // way.
    const QString running = temp(1);
    for (const QString& path : {killed, running}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"format\": \"vescat-ca");
    }
    Start start(folder.path());
    // The folder holds no session file, just the two temporary ones, so there is nothing to
    // restore; the clean-up has to happen all the same.
    QVERIFY(!start.ok);
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(QFileInfo::exists(running));
#endif
}

VESCAT_TEST_MAIN(SessionTest)
#include "test_session.moc"
