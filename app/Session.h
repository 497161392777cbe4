#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include "cases/CaseFile.h"

class CVescatDlg;

// What the read of a kept form found.
struct SessionRead
{
    bool missing = false;
    CaseRead read;
    bool setAside = false;
    QString asidePath; // where it was set aside
};

// The main form kept between runs: written to the data folder whenever the window closes (Esc,
// its ✕, the end of the desktop session), read back at the next start. The file is one of ours
// (files/SafeFile.h): only a regular file of the user's is read or replaced, and it is replaced
// whole. A damaged file is set aside beside it and the form starts empty with a note in the
// strip; nothing about it ever stops the start.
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
    // Writes the form as it stands; false when the file could not be written.
    bool Save();

signals:
    // `ok`: a kept form was put into the form.
    void restored(bool ok);

private:
    static QString PathIn(const QString& folder);
    void Apply();

    bool m_bReading = false;
    bool m_bRestoreDone = false;
    QFuture<SessionRead> m_read;
    QString m_strFormBefore;

    CVescatDlg* m_pDlg;
    QString m_strFolder;
};
