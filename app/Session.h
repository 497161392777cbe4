#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "cases/CaseFile.h"

class CVescatDlg;
class QTimer;

// What the read of a kept form found.
struct SessionRead
{
    bool missing = false;
    CaseRead read;
    bool setAside = false;
    // The case file the kept form names holds this very form.
    bool equalsFile = false;
    QString asidePath; // where it was set aside
};

// The main form kept between runs: written to the data folder about a second after the last
// change (off the window's thread, at most once every two seconds), when the window closes (Esc,
// its ✕, the end of the desktop session) and when the program is asked to end (SIGTERM,
// SIGHUP); read back at the next start. A kill loses the last seconds at most. The file is one of
// ours (files/SafeFile.h): only a regular file of the user's is read or replaced, and it is
// replaced whole. A damaged file is set aside beside it and the form starts empty with a note in
// the strip; nothing about it ever stops the start.
class CSessionKeeper : public QObject
{
    Q_OBJECT
public:
    // `folder`: the folder the session file lives in; by default the user's data folder.
    explicit CSessionKeeper(CVescatDlg* dlg, const QString& folder = DefaultFolder());

    static QString DefaultFolder();
    QString Path() const;
    // The damaged session files set aside beside it, newest first; the newest few are kept
    // (files/SetAside.h).
    QStringList SetAsideCopies() const;

    // Begins to read the kept form of `folder` off the window's thread. Begun before the window
    // is built, the read runs beside the building instead of after it.
    static QFuture<SessionRead> BeginRead(const QString& folder = DefaultFolder());
    // Puts the kept form into the form when its read (BeginRead of this keeper's folder) has
    // come, unless the form was changed in the meantime; restored() follows in every case, never
    // before the call has returned. Without a read begun, one is begun here.
    void Restore();
    void Restore(QFuture<SessionRead> read);
    // Runs the window's events until the kept form has come or `ms` have passed, whichever is
    // first, so that a window shown next paints the restored form once rather than an empty one
    // first; a slow disk delays the window by `ms` at most, and the form still comes after.
    // A read that has already come is put in at once.
    void AwaitRestore(int ms);
    // The kept form has been put in, or there was none to put in.
    bool RestoreDone() const { return m_bRestoreDone; }
    // Writes the form as it stands, after a write under way; false when the file could not be
    // written.
    bool Save();
    // A write off the window's thread has begun or ended.
    bool IsWriting() const { return m_bWriting; }

    // The quiet time after a change before the form is written, and the least time between two
    // writes.
    static constexpr int kQuietMs = 1000;
    static constexpr int kIntervalMs = 2000;

signals:
    // `ok`: a kept form was put into the form.
    void restored(bool ok);
    // A write off the window's thread has ended; `reason` is empty when it succeeded.
    void written(const QString& reason);

private:
    static QString PathIn(const QString& folder);
    void Apply();
    void OnEdited();
    void WriteSoon();
    void Written(const QString& reason);
    QByteArray Compose() const;
    // Why the session cannot be written, once in the strip until a write succeeds again.
    void TellFailure(const QString& reason);

    bool m_bReading = false;
    bool m_bRestoreDone = false;
    QFuture<SessionRead> m_read;
    QString m_strFormBefore;

    CVescatDlg* m_pDlg;
    QString m_strFolder;
    QTimer* m_pQuiet;
    QElapsedTimer m_sinceWrite;
    bool m_bWriting = false;
    bool m_bWriteAgain = false;
    bool m_bFailureTold = false;
    QFuture<QString> m_writing;
    // What the file holds, as far as this run knows: its bytes, or, after a restore, the form and
    // path they are written from, written only when another form is to be compared with them.
    QByteArray m_written;
    struct Source
    {
        FormCase form;
        QString casePath;
    };
    std::optional<Source> m_writtenFrom;
    const QByteArray& WrittenBytes();
};
