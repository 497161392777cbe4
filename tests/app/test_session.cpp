#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "TestSupport.h"
#include "app/Session.h"
#include "app/VescatDlg.h"
#include "banner/FileHazards.h"
#include "cases/CaseFile.h"

// The form survives Esc and a new start exactly; a damaged session never stops the start.

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

void Fill(CVescatDlg& dlg)
{
    dlg.Page(0)->Item<QLineEdit>(ShellPage::Cylinder1Diameter)->setText(QStringLiteral("1000"));
    dlg.Page(0)->Item<QLineEdit>(ShellPage::Cylinder1Length)->setText(QStringLiteral("2000"));
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QRadioButton>(MainForm::SecondGroup), Qt::LeftButton);
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(S(u"1,6"));
    dlg.SetIdentity({u"乙烯装置", u"E-101", {}, {}, {}, {}});
}

QByteArray State(const CVescatDlg& dlg) { return WriteCase(dlg.CurrentCase(), dlg.CasePath()); }

// A new start: a window and its keeper over `folder`, the kept form restored.
struct Start
{
    CVescatDlg dlg;
    CSessionKeeper keeper;
    bool ok = false;

    explicit Start(const QString& folder) : keeper(&dlg, folder)
    {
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
    void a_damaged_session_starts_empty_with_a_note_data();
    void a_damaged_session_starts_empty_with_a_note();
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
        QTest::keyClick(dlg.GetDlgItem(MainForm::TubePressure), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
    }
    Start next(folder.path());
    QVERIFY(next.ok);
    QCOMPARE(State(next.dlg), kept);
    QCOMPARE(next.dlg.windowTitle(), S(u"E-101.vescat — Vescat 4.1"));
    QVERIFY(next.dlg.Item<CEdit>(MainForm::ShellPressure)->IsMarked());
    QCOMPARE(next.dlg.focusWidget(), next.dlg.GetDlgItem(MainForm::ShellPressure));

    // No session yet: an empty form, no note.
    QTemporaryDir none;
    Start first(none.path());
    QVERIFY(!first.ok);
    QCOMPARE(first.dlg.LastCommandNote(), QString());
}

void SessionTest::a_damaged_session_starts_empty_with_a_note_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("hazard"); // -1: a file of ours with `bytes`
    QTest::addColumn<bool>("setAside");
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
    QCOMPARE(QFileInfo::exists(paths.SetAsidePath()), setAside);
    if (setAside) {
        QFile aside(paths.SetAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytes);
        // The next close writes a fresh session in its place.
        QVERIFY(start.keeper.Save());
        QVERIFY(ReadCaseFile(paths.Path()).formCase);
    }
}

VESCAT_TEST_MAIN(SessionTest)
#include "test_session.moc"
