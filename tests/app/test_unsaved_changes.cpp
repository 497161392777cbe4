/*
 * Drives the real main form and equipment list through the actions that would replace or close
 * them, and checks the question asked, the windows afterwards and the files on disk. A test first
 * brings the window into a known state, then creates an Answerer and triggers one action. The
 * Answerer's timer clicks through the modal boxes while the action is still running and records
 * what it saw. Pressures serve as markers for where a form came from: 1.1 is the case file, 2.2
 * the typed change, 3.3 the list's row and 7.7 the other file.
 */
#include <QtTest>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>

#include <functional>

#include "TestSupport.h"
#include "app/Session.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "list/ListModel.h"
#include "list/ListWindow.h"
#include "resources/ControlIds.h"

// No typed work goes without a question: the form and the list know whether they differ from
// their file, every action that would replace or drop the changes asks, and a save asked for
// while another is being written is written after it.

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Answers every modal window that comes up while it lives: a question with `answer`, any other
// box with OK, a file chooser with `chosen` (or cancels it). Keeps the questions' texts.
class Answerer
{
public:
    // A modal box runs an event loop of its own inside the call that opened it, so the test cannot
    // answer it in the next statement. The timer keeps firing in that inner loop and does it from
    // there.
    explicit Answerer(QMessageBox::StandardButton answer, QString chosen = {})
        : m_answer(answer), m_chosen(std::move(chosen))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Null when no modal window is up; both casts then give null and the tick does
            // nothing.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // What makes a box a question is that it has the button of the answer. A box with
                // only OK yields null here and is counted as a message instead.
                if (QAbstractButton* button = box->button(m_answer)) {
                    questions << box->text();
                    // Needs Save, Discard and Cancel all on the box, since the text of each is
                    // read. For the form's question this gives 保存/不保存/取消.
                    buttons << box->button(QMessageBox::Save)->text() + u'/'
                                   + box->button(QMessageBox::Discard)->text() + u'/'
                                   + box->button(QMessageBox::Cancel)->text();
                    // Comes after the texts are copied, because the click ends the box.
                    button->click();
                } else {
                    messages << box->text();
                    box->accept();
                }
            } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                if (m_chosen.isEmpty()) {
                    chooser->reject();
                } else {
                    // Typed, as a user would: a selection made by program is lost while the
                    // chooser is still reading the folder.
                    if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        name->setText(m_chosen);
                    // accept() is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the chooser's own accept() still runs and reads the typed name.
                    static_cast<QDialog*>(chooser)->accept();
                }
            }
        });
        // The timer repeats, so boxes that come one after another are each answered, and a chooser
        // still open at the next tick is tried again.
        m_timer.start(10);
    }
    QStringList questions;
    // Goes in step with questions: entry i holds the button texts of question i.
    QStringList buttons;
    // Boxes that lacked the answer's button, such as a failure notice with only OK.
    QStringList messages;

private:
    QMessageBox::StandardButton m_answer;
    QString m_chosen;
    // Stops with the Answerer, so the end of its scope is the end of the answering.
    QTimer m_timer;
};

// Finds the action by its exact visible text, including the ellipsis in 打开…. Gives null when none
// matches, and the callers use the result at once, so a renamed action needs its new text here
// too.
QAction* FormAction(CVescatDlg& dlg, const char16_t* text)
{
    for (QAction* a : dlg.actions())
        if (a->text() == S(text))
            return a;
    return nullptr;
}

QString ShellPressure(const CVescatDlg& dlg) { return dlg.GetDlgItemText(MainForm::ShellPressure); }

// Reads the file from disk again, independently of the form. A file that cannot be read gives a
// text that equals no pressure, so the comparison fails with a clear message.
QString FileShellPressure(const QString& path)
{
    const CaseRead read = ReadCaseFile(path);
    if (!read.formCase)
        return QStringLiteral("(unreadable)");
    return QString::fromStdU16String(read.formCase->vessel.chambers.at(0).texts.pressure);
}

// setText() emits textChanged but not textEdited, so the form has to notice changes that come
// without a keystroke.
void Type(CVescatDlg& dlg, const QString& text)
{
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(text);
}

enum class Action { New, Open, OpenInForm, DoubleClickRow, Esc, CloseButton };
// The form before the action: 1.1 as in its file, 2.2 typed over that file, or 2.2 typed into a
// new case that has no file.
enum class Form { Unchanged, Changed, WithoutFile };

// The form, kept by a session of its own, with a case file "c.vescat" of 1.1 and, in another
// file, a second case of 7.7; the list holds one vessel of 3.3.
struct Fixture
{
    // The order of the members matters: the keeper is built from the window and the folder, and
    // destruction runs in reverse, so the folder is removed after both are gone.
    QTemporaryDir dir;
    CVescatDlg dlg;
    CSessionKeeper keeper{&dlg, dir.path()};
    QString casePath = dir.filePath(QStringLiteral("c.vescat"));
    QString otherPath = dir.filePath(QStringLiteral("other.vescat"));

    // c.vescat is saved last so that it is the form's file when a test begins. NewCase() in
    // between makes the second case start from an empty form instead of from the 7.7 one.
    Fixture()
    {
        Type(dlg, QStringLiteral("7.7"));
        dlg.SaveCase(otherPath);
        dlg.NewCase();
        Type(dlg, QStringLiteral("1.1"));
        dlg.SaveCase(casePath);
        dlg.show();
    }
};

} // namespace

// The macro must stand at global scope, outside the namespace above. QTest needs the metatypes to
// carry the enums through addColumn() and QFETCH.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Form)

class UnsavedChangesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseFileChooserTestsCanFill();
        // The user's own media and the banner's cache in a data folder of this run, never the
        // user's nor another test's.
        QVERIFY(m_home.isValid());
        // Set before the first window is made, so that paths derived from the home folder already
        // point into the temporary one.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
    }
    void an_action_that_drops_the_form_asks_data();
    void an_action_that_drops_the_form_asks();
    void undo_after_a_new_form_gives_back_its_file_and_its_mark();
    void the_list_asks_before_its_changes_go_data();
    void the_list_asks_before_its_changes_go();
    void a_save_during_a_save_is_written_after_it();
    void a_save_that_fails_as_the_window_closes_is_told();

private:
    QTemporaryDir m_home;
};

void UnsavedChangesTest::an_action_that_drops_the_form_asks_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Form>("form");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Where this is false the answer is still 取消: a question that came up wrongly would hold the
    // action back as well as raise the count.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("formAfter"); // the shell pressure; "closed" for a closed window
    // The shell pressure in c.vescat, whatever file the form has by then.
    QTest::addColumn<QString>("fileAfter");
    const auto save = QMessageBox::Save, discard = QMessageBox::Discard,
               cancel = QMessageBox::Cancel;
    // clang-format off
    QTest::newRow("新建 of a changed case, 取消") << Action::New << Form::Changed << cancel << true << "2.2" << "1.1";
    QTest::newRow("新建 of a changed case, 不保存") << Action::New << Form::Changed << discard << true << "" << "1.1";
    // Both results matter: the 2.2 has to reach the file before the form is emptied.
    QTest::newRow("新建 of a changed case, 保存") << Action::New << Form::Changed << save << true << "" << "2.2";
    QTest::newRow("新建 of an unchanged case") << Action::New << Form::Unchanged << cancel << false << "" << "1.1";
    QTest::newRow("新建 of a form without file, 取消") << Action::New << Form::WithoutFile << cancel << true << "2.2" << "1.1";
    QTest::newRow("打开… over a changed case, 取消") << Action::Open << Form::Changed << cancel << true << "2.2" << "1.1";
    // 7.7 can only come from other.vescat, which the Answerer types into the chooser.
    QTest::newRow("打开… over a changed case, 不保存") << Action::Open << Form::Changed << discard << true << "7.7" << "1.1";
    QTest::newRow("打开… over an unchanged case") << Action::Open << Form::Unchanged << cancel << false << "7.7" << "1.1";
    QTest::newRow("在主窗口打开 over a changed case, 取消") << Action::OpenInForm << Form::Changed << cancel << true << "2.2" << "1.1";
    QTest::newRow("在主窗口打开 over a changed case, 保存") << Action::OpenInForm << Form::Changed << save << true << "3.3" << "2.2";
    QTest::newRow("a row double-clicked over a changed case, 不保存") << Action::DoubleClickRow << Form::Changed << discard << true << "3.3" << "1.1";
    QTest::newRow("a row double-clicked over a form without file, 取消") << Action::DoubleClickRow << Form::WithoutFile << cancel << true << "2.2" << "1.1";
    QTest::newRow("Esc of a changed case, 取消") << Action::Esc << Form::Changed << cancel << true << "2.2" << "1.1";
    QTest::newRow("Esc of a changed case, 不保存") << Action::Esc << Form::Changed << discard << true << "closed" << "1.1";
    QTest::newRow("Esc of a changed case, 保存") << Action::Esc << Form::Changed << save << true << "closed" << "2.2";
    // 新建 over this same form asks, but closing does not: the session file keeps the 2.2, which the
    // end of the test reads back.
    QTest::newRow("Esc of a form without file") << Action::Esc << Form::WithoutFile << cancel << false << "closed" << "1.1";
    QTest::newRow("✕ of a changed case, 取消") << Action::CloseButton << Form::Changed << cancel << true << "2.2" << "1.1";
    QTest::newRow("✕ of an unchanged case") << Action::CloseButton << Form::Unchanged << cancel << false << "closed" << "1.1";
    // clang-format on
}

void UnsavedChangesTest::an_action_that_drops_the_form_asks()
{
    QFETCH(Action, action);
    QFETCH(Form, form);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(QString, formAfter);
    QFETCH(QString, fileAfter);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    QCOMPARE(ShownTitle(f.dlg), S(u"c.vescat — Vescat 4.1"));
    // NewCase() has to come before the typing, as it empties the form.
    if (form == Form::WithoutFile)
        f.dlg.NewCase();
    if (form != Form::Unchanged)
        Type(f.dlg, QStringLiteral("2.2"));
    QCOMPARE(ShownTitle(f.dlg), form == Form::Changed       ? S(u"c.vescat* — Vescat 4.1")
                                : form == Form::WithoutFile ? S(u"Vescat 4.1*")
                                                            : S(u"c.vescat — Vescat 4.1"));
    // Typed back as it was, the form is its file again.
    if (form == Form::Changed) {
        // The mark follows from comparing contents, not from having been touched: 1.1 to 2.2 and
        // back to 1.1 counts as unchanged.
        Type(f.dlg, QStringLiteral("1.1"));
        QVERIFY(!f.dlg.isWindowModified());
        Type(f.dlg, QStringLiteral("2.2"));
    }

    CListWindow* list = nullptr;
    if (action == Action::OpenInForm || action == Action::DoubleClickRow) {
        list = f.dlg.OpenEquipmentList();
        // Starts from the form's own vessel, so only the tag and the pressure differ. The pressure
        // is held twice, as a number and as its text, and both are set to agree.
        Vessel v = f.dlg.CurrentVessel();
        v.identity.tag = u"E-9";
        v.chambers[0].p = 3.3;
        v.chambers[0].texts.pressure = u"3.3";
        list->AddVessel(v);
        // The actions below work on the current row, so the added vessel is made current first.
        list->View()->setCurrentIndex(list->View()->model()->index(0, 0));
    }

    // Created only after the preparation, so that the counts below belong to the action alone. The
    // path matters only to 打开….
    Answerer answerer(answer, f.otherPath);
    switch (action) {
    case Action::New:
        FormAction(f.dlg, u"新建")->trigger();
        break;
    case Action::Open:
        FormAction(f.dlg, u"打开…")->trigger();
        // Waits only where a new pressure is expected; after 取消 there is no change to wait for.
        if (formAfter == u"7.7")
            QTRY_COMPARE(ShellPressure(f.dlg), formAfter);
        break;
    case Action::OpenInForm:
        // The list's actions carry their control number as object name, which makes them findable
        // without their text.
        list->findChild<QAction*>(QString::number(static_cast<int>(ListWindowControl::OpenInForm)))
            ->trigger();
        break;
    case Action::DoubleClickRow:
        emit list->View()->doubleClicked(list->View()->currentIndex());
        break;
    case Action::Esc:
        // Sent to an edit field, as when a user is typing, so Esc has to get from the field to the
        // window.
        QTest::keyClick(f.dlg.GetDlgItem(MainForm::TubePressure), Qt::Key_Escape);
        break;
    case Action::CloseButton:
        f.dlg.close();
        break;
    }

    // Compared without waiting: the question must have been asked and answered before the action
    // returned. The exact count also catches a question asked twice.
    QCOMPARE(answerer.questions.size(), asked ? 1 : 0);
    QCOMPARE(answerer.messages, QStringList());
    if (asked)
        QCOMPARE(answerer.buttons.first(), S(u"保存/不保存/取消"));
    if (formAfter == u"closed") {
        QVERIFY(!f.dlg.isVisible());
    } else {
        QVERIFY(f.dlg.isVisible());
        QCOMPARE(ShellPressure(f.dlg), formAfter);
    }
    // Read once, without a retry, so a 保存 chosen in the question must already be on disk here.
    QCOMPARE(FileShellPressure(f.casePath), fileAfter);
    // Whatever the answer, the session keeps the form the window closed with.
    if (formAfter == u"closed") {
        // After 不保存 the two files differ on purpose: c.vescat still has 1.1 while the session has
        // the discarded 2.2.
        const CaseRead kept = ReadCaseFile(f.keeper.Path());
        QVERIFY(kept.formCase);
        QCOMPARE(QString::fromStdU16String(kept.formCase->vessel.chambers.at(0).texts.pressure),
                 form == Form::Unchanged ? QStringLiteral("1.1") : QStringLiteral("2.2"));
    }
}

void UnsavedChangesTest::undo_after_a_new_form_gives_back_its_file_and_its_mark()
{
    Fixture f;
    Type(f.dlg, QStringLiteral("2.2"));
    {
        // The block ends the Answerer before the undo, so only 新建 is answered.
        Answerer answerer(QMessageBox::Discard);
        FormAction(f.dlg, u"新建")->trigger();
        QCOMPARE(answerer.questions.size(), 1);
    }
    QCOMPARE(ShownTitle(f.dlg), S(u"Vescat 4.1"));
    f.dlg.UndoVolumes();
    QCOMPARE(ShellPressure(f.dlg), QStringLiteral("2.2"));
    // The star is right: 不保存 left 1.1 in the file, and the form that came back holds 2.2.
    QCOMPARE(ShownTitle(f.dlg), S(u"c.vescat* — Vescat 4.1"));
    // The volume commands undo as they did.
    f.dlg.Page(0)->SetDlgItemText(ShellPage::Cylinder1Volume, QStringLiteral("100"));
    f.dlg.OnCalculate();
    QCOMPARE(f.dlg.GetDlgItemText(MainForm::ShellVolume), QStringLiteral("100.0"));
    f.dlg.UndoVolumes();
    // This undo takes back the calculation alone, and the total that was 100.0 is empty again.
    QCOMPARE(f.dlg.GetDlgItemText(MainForm::ShellVolume), QString());
}

// RowsOfNoFile is a vessel added to an empty list; EditedFile is list.csv with one cell changed
// after reading.
enum class ListCase { Unchanged, RowsOfNoFile, EditedFile };
enum class ListAction { Close, Open, MainEsc };
Q_DECLARE_METATYPE(ListCase)
Q_DECLARE_METATYPE(ListAction)

void UnsavedChangesTest::the_list_asks_before_its_changes_go_data()
{
    QTest::addColumn<ListCase>("state");
    QTest::addColumn<ListAction>("action");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("gone"); // the window closed, or the main window with it
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("fileAfter"); // the medium of the list file's row
    const auto save = QMessageBox::Save, discard = QMessageBox::Discard,
               cancel = QMessageBox::Cancel;
    // The two media differ in their second character only, so look closely when changing a row.
    const QString row = S(u"蒸气");
    const QString edited = S(u"蒸汽");
    // clang-format off
    QTest::newRow("✕ of an unchanged list") << ListCase::Unchanged << ListAction::Close << cancel << false << true << 1 << row;
    QTest::newRow("✕ of an edited list, 取消") << ListCase::EditedFile << ListAction::Close << cancel << true << false << 1 << row;
    QTest::newRow("✕ of an edited list, 保存") << ListCase::EditedFile << ListAction::Close << save << true << true << 1 << edited;
    QTest::newRow("✕ of an edited list, 不保存") << ListCase::EditedFile << ListAction::Close << discard << true << true << 1 << row;
    // Discarded rows without a file leave the list empty. list.csv was never opened in this case
    // and keeps its own row.
    QTest::newRow("✕ of rows of no file, 不保存") << ListCase::RowsOfNoFile << ListAction::Close << discard << true << true << 0 << row;
    QTest::newRow("打开… over an edited list, 取消") << ListCase::EditedFile << ListAction::Open << cancel << true << false << 1 << row;
    QTest::newRow("打开… over rows of no file, 取消") << ListCase::RowsOfNoFile << ListAction::Open << cancel << true << false << 1 << row;
    QTest::newRow("Esc of the main window, an edited list, 取消") << ListCase::EditedFile << ListAction::MainEsc << cancel << true << false << 1 << row;
    QTest::newRow("Esc of the main window, an edited list, 保存") << ListCase::EditedFile << ListAction::MainEsc << save << true << true << 1 << edited;
    QTest::newRow("Esc of the main window, an edited list, 不保存") << ListCase::EditedFile << ListAction::MainEsc << discard << true << true << 1 << row;
    // clang-format on
}

void UnsavedChangesTest::the_list_asks_before_its_changes_go()
{
    QFETCH(ListCase, state);
    QFETCH(ListAction, action);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(bool, gone);
    QFETCH(int, rowsAfter);
    QFETCH(QString, fileAfter);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    {
        // The block closes the file, which flushes it, before the list reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A UTF-8 byte order mark, a header and one row. The medium is the second column, which is
        // why index 1 is used for the cell and for the check at the end.
        file.write("\xEF\xBB\xBF位号,介质,设计压力 MPa,容积 m³\r\nE-1,蒸气,0.5,2\r\n");
    }
    CVescatDlg dlg;
    dlg.show();
    CListWindow* list = dlg.OpenEquipmentList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    if (state == ListCase::RowsOfNoFile) {
        Vessel v = dlg.CurrentVessel();
        v.identity.tag = u"E-2";
        list->AddVessel(v);
        QCOMPARE(list->Model()->rowCount(), 1);
        QCOMPARE(ShownTitle(*list), S(u"设备一览表*"));
    } else {
        // The spy exists before the read starts, so the signal cannot be missed. wait() needs a
        // signal that arrives after OpenFile() has returned; the 20 seconds are only an upper
        // limit.
        QSignalSpy read(list, &CListWindow::ListRead);
        list->OpenFile(path);
        QVERIFY(read.wait(20000));
        QVERIFY(read.first().first().toBool());
        QCOMPARE(ShownTitle(*list), S(u"设备一览表 — list.csv"));
    }
    if (state == ListCase::EditedFile) {
        list->Model()->setData(list->Model()->index(0, 1), S(u"蒸汽"), Qt::EditRole);
        QCOMPARE(ShownTitle(*list), S(u"设备一览表 — list.csv*"));
    }

    // No path is given, so a file chooser that came up would be cancelled.
    Answerer answerer(answer);
    switch (action) {
    case ListAction::Close:
        list->close();
        break;
    case ListAction::Open:
        list->findChild<QAction*>(QString::number(static_cast<int>(ListWindowControl::Open)))
            ->trigger();
        break;
    case ListAction::MainEsc:
        QTest::keyClick(dlg.GetDlgItem(MainForm::ShellPressure), Qt::Key_Escape);
        break;
    }

    QCOMPARE(answerer.questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(answerer.buttons.first(), S(u"保存/不保存/取消"));
    // 保存 writes in the background: the window goes once the file is written.
    QTRY_COMPARE(!(action == ListAction::MainEsc ? dlg.isVisible() : list->isVisible()), gone);
    QCOMPARE(list->Model()->rowCount(), rowsAfter);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // value() gives an empty string when a line or column is missing, so a short file fails the
    // comparison. "E-1,蒸气,0.5,2" gives 蒸气.
    const QString second = QString::fromUtf8(file.readAll()).split(u'\n').value(1);
    QCOMPARE(second.split(u',').value(1), fileAfter);
}

void UnsavedChangesTest::a_save_during_a_save_is_written_after_it()
{
    Fixture f;
    QAction* save = FormAction(f.dlg, u"保存");
    // Both asked for before the first has been written.
    Type(f.dlg, QStringLiteral("4.4"));
    // Only starts the write. No events are processed before the second trigger, so the end of the
    // first save cannot be handled in between.
    save->trigger();
    Type(f.dlg, QStringLiteral("5.5"));
    save->trigger();
    QVERIFY2(f.dlg.LastCommandNote().contains(S(u"上一次保存尚未写完")),
             qPrintable(f.dlg.LastCommandNote()));
    QTRY_COMPARE(f.dlg.LastCommandNote(), S(u"已保存 c.vescat"));
    // The first write says 已保存 too: the title loses its mark only once the second is written.
    QTRY_COMPARE(ShownTitle(f.dlg), S(u"c.vescat — Vescat 4.1"));
    // The file must hold the later text: had the second request been dropped, 4.4 would be here.
    QCOMPARE(FileShellPressure(f.casePath), QStringLiteral("5.5"));
}

void UnsavedChangesTest::a_save_that_fails_as_the_window_closes_is_told()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.dlg));
    // A folder where the case file was: the write cannot take its place.
    QVERIFY(QFile::remove(f.casePath));
    // The file had to be removed first, as mkdir() fails on a name that is taken.
    QVERIFY(QDir().mkdir(f.casePath));
    Type(f.dlg, QStringLiteral("2.2"));
    Answerer answerer(QMessageBox::Discard);
    FormAction(f.dlg, u"保存")->trigger();
    // Esc comes while the failed save has not been reported yet, so closing has to bring out its
    // result before the window goes.
    QTest::keyClick(f.dlg.GetDlgItem(MainForm::TubePressure), Qt::Key_Escape);
    // The failure box has no Discard button, so the Answerer files it under messages, apart from
    // the question that follows.
    QCOMPARE(answerer.messages.size(), 1);
    QVERIFY2(answerer.messages.first().contains(S(u"案例文件未能保存")),
             qPrintable(answerer.messages.first()));
    QVERIFY(answerer.messages.first().contains(QDir::toNativeSeparators(f.casePath)));
    // Told, the form still differs from its file: the close asks, and 不保存 closes.
    QCOMPARE(answerer.questions.size(), 1);
    QVERIFY(!f.dlg.isVisible());
}

// The test class is declared in a .cpp, so the moc output is included below to supply its Q_OBJECT
// code.
VESCAT_TEST_MAIN(UnsavedChangesTest)
#include "test_unsaved_changes.moc"
