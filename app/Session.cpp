#include "app/Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/CaseActions.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "files/SafeFile.h"
#include "files/SetAside.h"
#include "files/WholeFile.h"

namespace {

Q_LOGGING_CATEGORY(lcSession, "vescat.session", QtInfoMsg)

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// The path in the system's own form: UTF-16 on Windows, where a narrow name would go through the
// ANSI code page and lose every character outside it.
std::filesystem::path FsPath(const QString& path) { return QFileInfo(path).filesystemFilePath(); }

} // namespace

namespace {

// On a worker: the file, bounded and without waiting on anything, and the case in it. A damaged
// file of ours is moved aside, so that the next close writes a fresh one.
SessionRead ReadSession(const QString& path)
{
    SessionRead s;
    // What writers of ours killed in the middle left in the data folder goes first.
    RemoveStaleTemporaries(FsPath(QFileInfo(path).absolutePath()));
    const OwnFileRead file = ReadOwnFile(FsPath(path), static_cast<std::size_t>(kCaseMaxBytes));
    if (file.status == OwnFileStatus::Missing) {
        s.missing = true;
        return s;
    }
    if (file.status == OwnFileStatus::Refused) {
        s.read.error = S(u"不是本用户的普通文件，或大于 %1 MB").arg(kCaseMaxBytes / (1024 * 1024));
        return s;
    }
    s.read = ParseCase(QByteArray::fromStdString(file.bytes));
    if (!s.read.formCase) {
        const std::filesystem::path aside = SetAsideDamaged(FsPath(path));
        s.setAside = !aside.empty();
        s.asidePath = QString::fromStdU16String(aside.u16string());
        return s;
    }
    // The title names the case file: whether the form is what it holds is read now, beside the
    // session, rather than taken on trust.
    if (!s.read.casePath.isEmpty()) {
        const CaseRead file = ReadCaseFile(s.read.casePath);
        s.equalsFile = file.formCase && CaseState(*file.formCase) == CaseState(*s.read.formCase);
    }
    return s;
}

} // namespace

CSessionKeeper::CSessionKeeper(CVescatDlg* dlg, const QString& folder)
    : QObject(dlg), m_pDlg(dlg), m_strFolder(folder), m_pQuiet(new QTimer(this))
{
    m_pQuiet->setSingleShot(true);
    connect(m_pQuiet, &QTimer::timeout, this, &CSessionKeeper::WriteSoon);
    connect(dlg, &CVescatDlg::formEdited, this, &CSessionKeeper::OnEdited);
    connect(dlg, &CVescatDlg::closing, this, &CSessionKeeper::Save);
    // The desktop's logout may end the program without closing the window first.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Save(); });
}

QString CSessionKeeper::DefaultFolder()
{
    // The program's data folder, where the banner's cache lives too.
    return DataFolderPath();
}

QString CSessionKeeper::PathIn(const QString& folder)
{
    return folder + QStringLiteral("/Vescat_session.vescat");
}

QString CSessionKeeper::Path() const { return PathIn(m_strFolder); }

QStringList CSessionKeeper::SetAsideCopies() const
{
    QStringList copies;
    for (const std::filesystem::path& copy : ::SetAsideCopies(FsPath(Path())))
        copies << QString::fromStdU16String(copy.u16string());
    return copies;
}

QFuture<SessionRead> CSessionKeeper::BeginRead(const QString& folder)
{
    return QtConcurrent::run(ReadSession, PathIn(folder));
}

void CSessionKeeper::Restore() { Restore(BeginRead(m_strFolder)); }

void CSessionKeeper::Restore(QFuture<SessionRead> read)
{
    m_read = read;
    m_bReading = true;
    m_strFormBefore = m_pDlg->FormFingerprint();
    auto* watcher = new QFutureWatcher<SessionRead>(this);
    connect(watcher, &QFutureWatcher<SessionRead>::finished, this, [this, watcher] {
        watcher->deleteLater();
        Apply();
    });
    watcher->setFuture(m_read);
}

void CSessionKeeper::Apply()
{
    // Put in by AwaitRestore already.
    if (m_bRestoreDone)
        return;
    m_bRestoreDone = true;
    const SessionRead s = m_read.result();
    if (s.missing) {
        emit restored(false);
        return;
    }
    if (!s.read.formCase) {
        QString note = S(u"上次的表单未能恢复：%1").arg(s.read.error);
        if (s.setAside)
            note += S(u"；原文件已另存为 %1").arg(QDir::toNativeSeparators(s.asidePath));
        qCInfo(lcSession).noquote() << "kept form not restored:" << Path() << s.read.error;
        m_pDlg->ShowNote(note);
        emit restored(false);
        return;
    }
    // What the user began in the meantime is not overwritten.
    if (m_pDlg->FormFingerprint() != m_strFormBefore) {
        qCInfo(lcSession) << "kept form not restored: the form was changed while it was read";
        emit restored(false);
        return;
    }
    m_pDlg->RestoreCase(*s.read.formCase, s.read.casePath, s.equalsFile);
    // The form as it was put in is what the file holds: written only if a later form differs.
    m_writtenFrom = Source{m_pDlg->CurrentCase(), m_pDlg->CasePath()};
    m_pQuiet->stop();
    emit restored(true);
}

void CSessionKeeper::AwaitRestore(int ms)
{
    if (m_bRestoreDone || !m_bReading)
        return;
    // The read ran while the window was built: nothing to wait for.
    if (m_read.isFinished()) {
        Apply();
        return;
    }
    QEventLoop wait;
    connect(this, &CSessionKeeper::restored, &wait, &QEventLoop::quit);
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

QByteArray CSessionKeeper::Compose() const
{
    return WriteCase(m_pDlg->CurrentCase(), m_pDlg->CasePath());
}

void CSessionKeeper::OnEdited()
{
    // Until the kept form is in, the form is the empty one of the start, not worth a write.
    if (m_bReading && !m_bRestoreDone)
        return;
    m_pQuiet->start(kQuietMs);
}

void CSessionKeeper::WriteSoon()
{
    if (m_bWriting) {
        m_bWriteAgain = true;
        return;
    }
    if (m_sinceWrite.isValid() && m_sinceWrite.elapsed() < kIntervalMs) {
        m_pQuiet->start(static_cast<int>(kIntervalMs - m_sinceWrite.elapsed()));
        return;
    }
    const FormCase form = m_pDlg->CurrentCase();
    const QString casePath = m_pDlg->CasePath();
    // The same form writes the same bytes; two that differ may still write the same.
    if (m_writtenFrom && m_writtenFrom->form == form && m_writtenFrom->casePath == casePath)
        return;
    const QByteArray bytes = WriteCase(form, casePath);
    if (bytes == WrittenBytes())
        return;
    m_bWriting = true;
    m_sinceWrite.start();
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, bytes] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        m_bWriting = false;
        if (reason.isEmpty()) {
            m_written = bytes;
            m_writtenFrom.reset();
        }
        Written(reason);
        if (m_bWriteAgain) {
            m_bWriteAgain = false;
            WriteSoon();
        }
    });
    const QString folder = m_strFolder;
    const QString path = Path();
    m_writing = QtConcurrent::run([folder, path, bytes] {
        if (!QDir().mkpath(folder))
            return S(u"数据文件夹 %1 无法建立").arg(QDir::toNativeSeparators(folder));
        return WriteWhole(path, bytes, WholeFileFolder::Own);
    });
    watcher->setFuture(m_writing);
}

void CSessionKeeper::Written(const QString& reason)
{
    if (reason.isEmpty())
        m_bFailureTold = false;
    else
        TellFailure(reason);
    emit written(reason);
}

void CSessionKeeper::TellFailure(const QString& reason)
{
    if (m_bFailureTold)
        return;
    m_bFailureTold = true;
    m_pDlg->ShowNote(S(u"表单未能保留到下次启动（%1：%2）；请另存为案例文件")
                         .arg(QDir::toNativeSeparators(Path()), reason));
}

bool CSessionKeeper::Save()
{
    m_pQuiet->stop();
    // The write under way first, so that an older form never lands over this one.
    m_writing.waitForFinished();
    if (!QDir().mkpath(m_strFolder)) {
        qCInfo(lcSession).noquote() << "form not kept: no data folder" << m_strFolder;
        return false;
    }
    const QByteArray bytes = Compose();
    const QString why = WriteWhole(Path(), bytes, WholeFileFolder::Own);
    if (!why.isEmpty()) {
        qCInfo(lcSession).noquote() << "form not kept:" << Path() << why;
        return false;
    }
    m_written = bytes;
    m_writtenFrom.reset();
    return true;
}

const QByteArray& CSessionKeeper::WrittenBytes()
{
    if (m_writtenFrom) {
        m_written = WriteCase(m_writtenFrom->form, m_writtenFrom->casePath);
        m_writtenFrom.reset();
    }
    return m_written;
}
