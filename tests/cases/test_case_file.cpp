/*
 * Drives the main dialog through save, clear, open, undo, links and PDF export, and compares the
 * form before and after by the bytes that WriteCase makes of CurrentCase. FillEverything gives
 * each dialog the same varied input, so a field lost on the way shows up as a difference in those
 * bytes. CaseWith edits the JSON of such a form to get files that are wrong in one place. The
 * tests of refused files take the state before OpenCase and expect the same state and a telling
 * CaseError after it. Files go to one temporary folder, which initTestCase checks before the other
 * tests run.
 */
#include <QtTest>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "files/FileHazards.h"
#include "platform/GridCtrl.h"

// A case saved, cleared and opened again is the form it was; a file that cannot be a case
// leaves the form as it was and says why.

namespace {

// No length is passed, so the text must end in a zero, as a u"" literal does.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// The record's text without its moment, which differs between two calls.
QString Timeless(QString text)
{
    // The match takes the label, its tab, the rest of that line and its line break, so the whole
    // line goes and the lines around it stay joined correctly. The class [^\n] keeps it from
    // running into the next line.
    static const QRegularExpression moment(QStringLiteral("日期时间\t[^\n]*\n"));
    return text.remove(moment);
}

// The control's name type is deduced from the id, so the same helper serves the pages and the main
// form.
template <ControlName Ids> void Type(CDialog& d, Ids id, const QString& text)
{
    // Set rather than typed: the test's key simulation knows no full-width digits.
    d.Item<QLineEdit>(id)->setText(text);
}

// Every kind of input: marked texts, choices off their defaults, U-bend rows, a tube side of its
// own group, the identity, a page other than the first.
void FillEverything(CVescatDlg& dlg)
{
    // Pages are addressed by index: 0 shell, 1 channel, 2 tubes, 3 U-bends. The same numbers
    // return in the checks and in the JSON array "pages".
    CDialog& shell = *dlg.Page(0);
    Type(shell, ShellPage::Cylinder1Diameter, QStringLiteral("1000"));
    Type(shell, ShellPage::Cylinder1Length, S(u"２０００")); // full-width: marked
    QTest::mouseClick(shell.Item<QRadioButton>(ShellPage::Head2Hemispherical), Qt::LeftButton);
    CDialog& channel = *dlg.Page(1);
    Type(channel, ChannelPage::Box1Diameter, QStringLiteral("600"));
    Type(channel, ChannelPage::Box1Length, QStringLiteral("300"));
    CDialog& tubes = *dlg.Page(2);
    Type(tubes, TubePage::OuterDiameter, QStringLiteral("25"));
    Type(tubes, TubePage::WallThickness, QStringLiteral("2"));
    Type(tubes, TubePage::BoreLength, QStringLiteral("6000"));
    Type(tubes, TubePage::BoreCount, S(u"100根"));
    CDialog& bends = *dlg.Page(3);
    Type(bends, UBendPage::MinRadius, QStringLiteral("50"));
    Type(bends, UBendPage::RowPitch, QStringLiteral("30"));
    Type(bends, UBendPage::CountRange, QStringLiteral("1-12"));
    Type(bends, UBendPage::CountDifference, QStringLiteral("1"));
    // The four inputs above have to be in place before this click, which makes the rows from them:
    // the range 1-12 is checked later by the "12" in row 12.
    QTest::mouseClick(bends.Item<QPushButton>(UBendPage::Generate), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QPushButton>(MainForm::Calculate), Qt::LeftButton);
    QTest::mouseClick(dlg.Item<QRadioButton>(MainForm::FirstGroup), Qt::LeftButton);
    // The comma makes this a marked value. The round trip checks the mark before and after, and
    // the record test expects the notice that it causes.
    Type(dlg, MainForm::ShellPressure, S(u"1,6"));
    Type(dlg, MainForm::TubePressure, QStringLiteral("0.8"));
    auto* selector = dlg.Item<QComboBox>(MainForm::TubeMedium);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand for whatever listens to it.
    selector->setCurrentIndex(2);
    emit selector->activated(2);
    // In order: project, tag, equipment name, designer, checker, date. The record's header lines
    // are expected in the same order.
    dlg.SetIdentity({u"乙烯装置", u"E-101", u"急冷水冷却器", u"张工", u"李工", u"2026-12-01"});
    // Page 3 instead of the first, so that the page is part of what a saved case has to bring
    // back.
    dlg.Item<QTabWidget>(MainForm::VolumeTabs)->setCurrentIndex(3);
}

// The form's state in one comparable text.
QByteArray FormState(const CVescatDlg& dlg) { return WriteCase(dlg.CurrentCase()); }

// With an empty change the result is still a whole case, so a refusal in a test comes from the one
// edit made. QJsonObject and QJsonArray are values: a change to a nested one has to be written
// back at each level up to the root.
QByteArray CaseWith(const std::function<void(QJsonObject&)>& change)
{
    CVescatDlg dlg;
    FillEverything(dlg);
    QJsonObject root = QJsonDocument::fromJson(FormState(dlg)).object();
    change(root);
    return QJsonDocument(root).toJson();
}

} // namespace

// QtTest calls each function ending in _data first and then runs the function of the same name
// once for each row.
class CaseFileTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the others; if it fails, QtTest runs none of them.
    void initTestCase() { QVERIFY(m_folder.isValid()); }
    void saved_cleared_and_opened_gives_the_same_form();
    void new_form_is_one_undo_step();
    void the_record_shows_its_header_and_the_pdf_names_the_vessel();
    void a_file_that_is_no_case_changes_nothing_data();
    void a_file_that_is_no_case_changes_nothing();
    void what_is_not_a_file_changes_nothing_data();
    void what_is_not_a_file_changes_nothing();
    void a_case_reached_by_a_link_opens_and_saves_where_it_leads();

private:
    // The folder and its files are deleted with the test object. The tests share it, so they use
    // different file names.
    QTemporaryDir m_folder;
};

void CaseFileTest::saved_cleared_and_opened_gives_the_same_form()
{
    CVescatDlg dlg;
    FillEverything(dlg);
    // Checked before saving as well, or the same check after opening could fail for a mark that
    // was never there.
    QVERIFY(dlg.Item<CEdit>(MainForm::ShellPressure)->IsMarked());
    const QByteArray state = FormState(dlg);
    const QString record = Timeless(dlg.RecordText());
    QVERIFY(record.contains(S(u"位号\tE-101")));

    const QString path = m_folder.filePath(QStringLiteral("换热器.vescat"));
    QVERIFY2(dlg.SaveCase(path), qPrintable(dlg.CaseError()));
    QCOMPARE(ShownTitle(dlg), S(u"换热器.vescat — Vescat 4.1"));
    dlg.NewCase();
    QCOMPARE(ShownTitle(dlg), S(u"Vescat 4.1"));
    // Shows that the form was really emptied, so the equal state further down must come from the
    // file.
    QCOMPARE(dlg.GetDlgItemText(MainForm::ShellPressure), QString());
    // The project's identity stays for the next vessel; the vessel's own goes.
    QVERIFY(!dlg.Identity().Empty());
    // Equal to its own project part means nothing of the vessel is left; the check above rules out
    // that both are simply empty.
    QCOMPARE(dlg.Identity(), dlg.Identity().OfProject());

    QVERIFY2(dlg.OpenCase(path), qPrintable(dlg.CaseError()));
    QCOMPARE(FormState(dlg), state);
    // 新建's note promised Ctrl+Z, which the open has forgotten.
    QCOMPARE(dlg.LastCommandNote(), S(u"打开: 换热器.vescat"));
    QCOMPARE(Timeless(dlg.RecordText()), record);
    QCOMPARE(dlg.CurrentPage(), 3);
    QVERIFY(dlg.Item<CEdit>(MainForm::ShellPressure)->IsMarked());
    // The full-width digits come back as they were entered, not turned into 2000.
    QCOMPARE(dlg.Page(0)->GetDlgItemText(ShellPage::Cylinder1Length), S(u"２０００"));
    auto* grid = static_cast<CTab4*>(dlg.Page(3))->Grid();
    QCOMPARE(grid->GetItemText(12, 1), QStringLiteral("12"));
    QCOMPARE(ShownTitle(dlg), S(u"换热器.vescat — Vescat 4.1"));
}

void CaseFileTest::new_form_is_one_undo_step()
{
    CVescatDlg dlg;
    FillEverything(dlg);
    const QString path = m_folder.filePath(QStringLiteral("undo.vescat"));
    QVERIFY(dlg.SaveCase(path));
    // Taken after the save, so the undo has to restore the form together with its file path,
    // checked at the end.
    const QByteArray state = FormState(dlg);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A key of the window's menu reaches it only once the window is active, which a window
    // system may make it some time after it is shown (under Wine it sometimes was not yet).
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The key goes to an edit field, not to the dialog, so the shortcut has to work while the user
    // is in a field.
    QTest::keyClick(dlg.GetDlgItem(MainForm::TubePressure), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(dlg.GetDlgItemText(MainForm::TubeVolume), QString());
    QCOMPARE(dlg.TubeSelectorGroup(), MediumGroup::None);
    QCOMPARE(QApplication::focusWidget(), dlg.GetDlgItem(MainForm::ShellPressure));
    // One call must restore everything. If the clearing were recorded as several steps, the state
    // compared next would still lack some of it.
    dlg.UndoVolumes();
    QCOMPARE(FormState(dlg), state);
    QCOMPARE(dlg.CasePath(), path);
}

void CaseFileTest::the_record_shows_its_header_and_the_pdf_names_the_vessel()
{
    CVescatDlg dlg;
    FillEverything(dlg);
    const QString text = dlg.RecordText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Right under the title and the notice of its marked values (the shell pressure is read in
    // part), in the order a filed record has them.
    QVERIFY(lines.at(1).startsWith(S(u"注意：本记录含有带标记的数值")));
    QCOMPARE(lines.mid(2, 6),
             (QStringList{S(u"项目\t乙烯装置"), S(u"位号\tE-101"), S(u"设备名称\t急冷水冷却器"),
                          S(u"设计\t张工"), S(u"校核\t李工"), S(u"设计条件日期\t2026-12-01")}));
    QVERIFY(RecordHtml(dlg.Record()).contains(S(u"<td>位号</td><td>E-101</td>")));

    const QString pdf = m_folder.filePath(QStringLiteral("header.pdf"));
    QVERIFY(dlg.ExportRecordPdf(pdf));
    // The export itself is tested by now. QSKIP leaves the function, so everything below runs only
    // where the tool is found.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed; scripts/test.sh installs it");
    QProcess info;
    info.start(tool, {QStringLiteral("-meta"), pdf});
    // Also false if the process could not be started or is still running after 30 seconds.
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(S(u"压力容器类别判定记录：E-101 急冷水冷却器")), qPrintable(out));
    QVERIFY2(out.contains(S(u"项目 乙烯装置；位号 E-101；设备名称 急冷水冷却器")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Vescat 4.1")), qPrintable(out));

    // Without an identity the record is as it always was.
    dlg.SetIdentity({});
    QVERIFY(!dlg.RecordText().contains(S(u"位号")));
}

void CaseFileTest::a_file_that_is_no_case_changes_nothing_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray whole = CaseWith([](QJsonObject&) {});
    QTest::newRow("truncated")              << whole.left(whole.size() / 2) << S(u"已损坏或不完整");
    // The byte 0xFF occurs nowhere in valid UTF-8, while the text around it looks like a case.
    QTest::newRow("not UTF-8")              << QByteArray("{\"format\": \"vescat-case\xff\"}") << S(u"不是 UTF-8");
    QTest::newRow("not JSON")               << QByteArray("项目: E-101\n") << S(u"已损坏");
    QTest::newRow("another program's JSON") << QByteArray(R"({"format": "other", "version": 1})") << S(u"不是 Vescat 案例文件");
    QTest::newRow("a JSON array")           << QByteArray("[1, 2]") << S(u"不是 Vescat 案例文件");
    QTest::newRow("newer version")          << CaseWith([](QJsonObject& o) { o["version"] = 3; }) << S(u"较新版本");
    QTest::newRow("version as text")        << CaseWith([](QJsonObject& o) { o["version"] = "1"; }) << S(u"“version”");
    QTest::newRow("number as text") << CaseWith([](QJsonObject& o) {
        QJsonArray chambers = o["chambers"].toArray();
        QJsonObject shell = chambers[0].toObject();
        shell["p"] = "1.6";
        chambers[0] = shell;
        o["chambers"] = chambers;
    }) << S(u"“chambers[0].p” 应为数字");
    QTest::newRow("text as number") << CaseWith([](QJsonObject& o) {
        QJsonArray chambers = o["chambers"].toArray();
        QJsonObject tube = chambers[1].toObject();
        tube["pressure"] = 0.8;
        chambers[1] = tube;
        o["chambers"] = chambers;
    }) << S(u"“chambers[1].pressure” 应为文字");
    QTest::newRow("unknown edition")            << CaseWith([](QJsonObject& o) { o["regulation"] = "GB 150"; }) << S(u"“regulation”");
    QTest::newRow("a page number out of range") << CaseWith([](QJsonObject& o) { o["page"] = 7; }) << S(u"“page”");
    QTest::newRow("a key that is no control") << CaseWith([](QJsonObject& o) {
        QJsonArray pages = o["pages"].toArray();
        QJsonObject shell = pages[0].toObject();
        QJsonObject fields = shell["fields"].toObject();
        fields["../1008"] = "1";
        shell["fields"] = fields;
        pages[0] = shell;
        o["pages"] = pages;
    }) << S(u"不是控件编号");
    // A million rows, written compactly, still under the size bound.
    QByteArray rows = "[";
    // Only the first row goes without a comma. The text comes to 2 + 999,999 × 3 + 2 = 3,000,001
    // bytes, below 4 MB, so the refusal must come from the count of rows.
    for (int i = 0; i < 1000000; ++i)
        rows += i ? ",[]" : "[]";
    rows += "]";
    // The three empty pages put the rows on page 3, the U-bend page.
    QTest::newRow("a million U-bend rows") << QByteArray(R"({"format":"vescat-case","version":1,"pages":[{},{},{},{"rows":)") + rows
               + "}]}"
        << S(u"超过上限 10000");
    QTest::newRow("larger than a few MB") << QByteArray(R"({"format":"vescat-case","version":1,"identity":{"project":")")
               + QByteArray(5 * 1024 * 1024, 'x') + "\"}}"
        << S(u"大于 4 MB");
    QTest::newRow("a 2000-character cell") << CaseWith([](QJsonObject& o) {
        QJsonObject id = o["identity"].toObject();
        id["tag"] = QString(2000, QLatin1Char('E'));
        o["identity"] = id;
    }) << S(u"“identity.tag” 超过 1000 个字符");
    // clang-format on
}

void CaseFileTest::a_file_that_is_no_case_changes_nothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path =
        m_folder.filePath(QStringLiteral("bad %1.vescat").arg(QTest::currentDataTag()));
    {
        // The block closes the file, and so flushes it, before the dialog opens it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    CVescatDlg dlg;
    FillEverything(dlg);
    const QByteArray before = FormState(dlg);
    QVERIFY(!dlg.OpenCase(path));
    QVERIFY2(dlg.CaseError().contains(reason), qPrintable(dlg.CaseError()));
    QCOMPARE(FormState(dlg), before);
    // Still the filled form of no file, marked as changed.
    QCOMPARE(ShownTitle(dlg), S(u"Vescat 4.1*"));
}

void CaseFileTest::what_is_not_a_file_changes_nothing_data()
{
    QTest::addColumn<int>("hazard");
    QTest::addColumn<QString>("reason");
    // A plain read of a FIFO without a writer waits, and the zero device never ends, so these have
    // to be refused before their content is read.
    QTest::newRow("FIFO") << int(Hazard::Fifo) << S(u"不是普通文件");
    QTest::newRow("link to the zero device") << int(Hazard::LinkToDevZero) << S(u"不是普通文件");
    QTest::newRow("device") << int(Hazard::Device) << S(u"不是普通文件");
    QTest::newRow("folder") << int(Hazard::Folder) << S(u"不是普通文件");
    // This one is a regular file, so it gets the reason for damaged content.
    QTest::newRow("empty file") << int(Hazard::EmptyFile) << S(u"已损坏");
}

void CaseFileTest::what_is_not_a_file_changes_nothing()
{
    QFETCH(int, hazard);
    QFETCH(QString, reason);
    // The case of an unfilled form: if it were opened by mistake, the filled form would change and
    // the comparison would fail.
    const QString target = m_folder.filePath(QStringLiteral("target.vescat"));
    {
        CVescatDlg other;
        QVERIFY(other.SaveCase(target));
    }
    const QString path =
        m_folder.filePath(QStringLiteral("hazard %1.vescat").arg(QTest::currentDataTag()));
    // A text that is not empty says why this hazard could not be made here, and the row is
    // skipped.
    const QString why = MakeHazard(static_cast<Hazard>(hazard), path, target);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    CVescatDlg dlg;
    FillEverything(dlg);
    const QByteArray before = FormState(dlg);
    QVERIFY(!dlg.OpenCase(path));
    QVERIFY2(dlg.CaseError().contains(reason), qPrintable(dlg.CaseError()));
    QCOMPARE(FormState(dlg), before);
}

// A case the user names is followed through a link, as editors follow one, both ways.
void CaseFileTest::a_case_reached_by_a_link_opens_and_saves_where_it_leads()
{
    const QString target = m_folder.filePath(QStringLiteral("real.vescat"));
    const QString link = m_folder.filePath(QStringLiteral("link.vescat"));
    CVescatDlg dlg;
    FillEverything(dlg);
    QVERIFY(dlg.SaveCase(target));
    if (const QString why = MakeHazard(Hazard::LinkToFile, link, target); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QByteArray state = FormState(dlg);
    dlg.NewCase();
    QVERIFY2(dlg.OpenCase(link), qPrintable(dlg.CaseError()));
    QCOMPARE(FormState(dlg), state);

    Type(dlg, MainForm::ShellPressure, QStringLiteral("2.5"));
    QVERIFY2(dlg.SaveCase(link), qPrintable(dlg.CaseError()));
    // Writing a new file over the path would have replaced the link by a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
    dlg.NewCase();
    // Opened by its own path after clearing, so the 2.5 can only come from the target, which the
    // save through the link must have written.
    QVERIFY(dlg.OpenCase(target));
    QCOMPARE(dlg.GetDlgItemText(MainForm::ShellPressure), QStringLiteral("2.5"));
}

// The class with Q_OBJECT is defined in this .cpp, so the output of moc is included after it.
VESCAT_TEST_MAIN(CaseFileTest)
#include "test_case_file.moc"
