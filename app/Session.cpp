#include "app/Session.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/VescatDlg.h"
#include "banner/BannerFile.h"
#include "banner/OwnFile.h"
#include "cases/CaseFile.h"
#include "platform/WholeFile.h"

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// The path in the system's own form: UTF-16 on Windows, where a narrow name would go through the
// ANSI code page and lose every character outside it.
std::filesystem::path FsPath(const QString& path) { return QFileInfo(path).filesystemFilePath(); }

} // namespace

struct SessionRead
{
    bool missing = false;
    CaseRead read;
    bool setAside = false;
};

namespace {

// On a worker: the file, bounded and without waiting on anything, and the case in it. A damaged
// file of ours is moved aside, so that the next close writes a fresh one.
SessionRead ReadSession(const QString& path, const QString& aside)
{
    SessionRead s;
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
        RemoveOwnFile(FsPath(aside));
        s.setAside = QFile::rename(path, aside);
    }
    return s;
}

} // namespace

CSessionKeeper::CSessionKeeper(CVescatDlg* dlg, const QString& folder)
    : QObject(dlg), m_pDlg(dlg), m_strFolder(folder)
{
    connect(dlg, &CVescatDlg::closing, this, &CSessionKeeper::Save);
    // The desktop's logout may end the program without closing the window first.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Save(); });
}

QString CSessionKeeper::DefaultFolder()
{
    // The program's data folder, where the banner's cache lives too.
    return BannerCacheFolder();
}

QString CSessionKeeper::Path() const
{
    return m_strFolder + QStringLiteral("/Vescat_session.vescat");
}

QString CSessionKeeper::SetAsidePath() const
{
    return m_strFolder + QStringLiteral("/Vescat_session.damaged.vescat");
}

void CSessionKeeper::Restore()
{
    const QString before = m_pDlg->FormFingerprint();
    auto* watcher = new QFutureWatcher<SessionRead>(this);
    connect(watcher, &QFutureWatcher<SessionRead>::finished, this, [this, watcher, before] {
        const SessionRead read = watcher->result();
        watcher->deleteLater();
        Apply(before, read);
    });
    watcher->setFuture(QtConcurrent::run(ReadSession, Path(), SetAsidePath()));
}

void CSessionKeeper::Apply(const QString& formBefore, const SessionRead& s)
{
    m_bRestoreDone = true;
    if (s.missing) {
        emit restored(false);
        return;
    }
    if (!s.read.formCase) {
        QString note = S(u"上次的表单未能恢复：%1").arg(s.read.error);
        if (s.setAside)
            note += S(u"；原文件已另存为 %1").arg(QDir::toNativeSeparators(SetAsidePath()));
        m_pDlg->ShowNote(note);
        emit restored(false);
        return;
    }
    // What the user began in the meantime is not overwritten.
    if (m_pDlg->FormFingerprint() != formBefore) {
        emit restored(false);
        return;
    }
    m_pDlg->RestoreCase(*s.read.formCase, s.read.casePath);
    emit restored(true);
}

void CSessionKeeper::AwaitRestore(int ms)
{
    if (m_bRestoreDone)
        return;
    QEventLoop wait;
    connect(this, &CSessionKeeper::restored, &wait, &QEventLoop::quit);
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

bool CSessionKeeper::Save()
{
    if (!QDir().mkpath(m_strFolder))
        return false;
    return WriteWhole(Path(), WriteCase(m_pDlg->CurrentCase(), m_pDlg->CasePath()),
                      WholeFileFolder::Own)
        .isEmpty();
}
