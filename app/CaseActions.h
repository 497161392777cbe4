#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

#include "cases/FormCase.h"

class QWidget;
struct VesselIdentity;

// The name a save dialog proposes, without its suffix: "<位号> <设备名称>" once the tag is
// filled, else `fallback`; characters no file name may hold become "_".
QString ProposedFileName(const VesselIdentity& identity, const QString& fallback);

// The form's content as its case file holds it, without the tab shown: two forms of one state
// are one case. `againstEmpty`: for a form compared with an empty one, the edition (the kept
// setting rather than something typed) and the pages' untyped defaults left out too.
QByteArray CaseState(FormCase formCase, bool againstEmpty = false);

// What a form is told changed from: the CaseState of one form, written only when a form that is
// not that very form is compared with it. The start and a restore compare the form with what it
// was just made from, which then needs no writing at all.
class CaseBaseline
{
public:
    // Matches no form: a form that is not what its file holds stays marked until it is saved.
    CaseBaseline() = default;
    explicit CaseBaseline(QByteArray state) : m_state(std::move(state)) {}
    CaseBaseline(const FormCase& formCase, bool againstEmpty);

    // Whether `formCase` has this CaseState: at once where it is the form itself, else by writing
    // both.
    bool Matches(const FormCase& formCase) const;
    // Empty for a baseline that matches no form.
    const QByteArray& State() const;

private:
    // The form as CaseState writes it; none where only the state is known.
    std::optional<FormCase> m_form;
    bool m_bAgainstEmpty = false;
    mutable QByteArray m_state;
};

// Runs the window's events under a modal "正在保存…" note over `over` until `sender` emits
// `done` or `ms` have passed: a write under way finishes, and its failure is told, before the
// window goes on.
template <typename Sender, typename Signal>
void WaitUnderNote(QWidget* over, const QString& title, const QString& text, const Sender* sender,
                   Signal done, int ms)
{
    QProgressDialog note(text, QString(), 0, 0, over);
    note.setWindowTitle(title);
    note.setWindowModality(Qt::WindowModal);
    note.setMinimumDuration(0);
    note.show();
    QEventLoop loop;
    QObject::connect(sender, done, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    note.close();
}

// The case file of a window's form: 保存, 另存为…, 打开…, and the file the form was last saved to
// or opened from. The window gives its form as a case and takes one in. Saves are written off
// the window's thread, one after the other: a save asked for while one is being written waits
// for it and then writes what the form held when it was asked for.
class CCaseActions : public QObject
{
    Q_OBJECT
public:
    CCaseActions(QWidget* window, std::function<FormCase()> current,
                 std::function<void(const FormCase&)> load);

    // Writes the form to `path`, whole or not at all; on success the form's file becomes `path`.
    // Shows nothing and blocks until the file is written (for tools and tests); LastError says
    // why it failed.
    bool Save(const QString& path);
    // Reads the case at `path` into the form; a file that is not one of ours, damaged, of a
    // newer version, too large, a pipe, a device or a folder changes nothing (a link is followed).
    // Shows nothing.
    bool Open(const QString& path);
    QString LastError() const { return m_strError; }

    // The form's file; empty for a form never saved or opened.
    QString Path() const { return m_strPath; }
    // The form now belongs to `path` (none: to no file); a save still being written for the form
    // before no longer makes its file the form's.
    void SetPath(const QString& path);

    // 保存 (Ctrl+S): to the form's file, or, for a form without one, as 另存为.
    void AskAndSave();
    // 另存为… (Ctrl+Shift+S): asks for the file, then writes it off the window's thread.
    void AskAndSaveAs();
    // 打开… (Ctrl+O): asks for the file, reads it off the window's thread, then loads it or
    // tells why not.
    void AskAndOpen();
    // The same for a file named already (a case given on the command line).
    void OpenInBackground(const QString& path);
    // 保存 as the answer to a question before the form is replaced or closed: AskAndSave, then
    // the window's events until the save has been written (a failure told in a message), for
    // kCloseWaitMs at most. True when the form is in its file.
    bool SaveAndWait();
    bool IsWriting() const { return m_bWriting; }
    // Called as the window closes: waits for the saves under way, with a "正在保存…" note, for
    // kCloseWaitMs at most, so that a failure is still told over the window.
    void FinishBeforeClose();

    static constexpr int kCloseWaitMs = 10000;

signals:
    void pathChanged(const QString& path);
    // A case was read into the form from `path`; what the form held before is gone, undo too.
    void opened(const QString& path);
    // 保存 or 另存为… wrote the form as `state` (CaseState) to `path`, now the form's file.
    void saved(const QString& path, const QByteArray& state);
    // A short note for the window's strip: a save waiting for another, a save's end.
    void note(const QString& text);
    // The last save asked for has been written, or has failed.
    void writesDone();

private:
    struct Write
    {
        QString path;
        QByteArray bytes;
        QByteArray state;
        int generation = 0;
    };
    Write Compose(const QString& path) const;
    void WriteInBackground(const QString& path);
    void Start(Write write);
    void Load(const FormCase& formCase, const QString& path);
    // Waits until no save is being written or `ms` have passed; the note shown meanwhile.
    void WaitForWrites(const QString& note);
    QString StartFolder() const;
    // The file the user picks for 另存为; empty when cancelled.
    QString AskForPath();

    QWidget* m_pWindow;
    std::function<FormCase()> m_current;
    std::function<void(const FormCase&)> m_load;
    QString m_strPath;
    QString m_strError;
    bool m_bReading = false;
    bool m_bWriting = false;
    bool m_bLastWriteFailed = false;
    std::optional<Write> m_waiting;
    // Counts the forms put in place of another; a save's file becomes the form's only when the
    // form is still the one it was composed from.
    int m_nGeneration = 0;
};
