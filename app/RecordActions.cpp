/*
 * Turns the window's current record into clipboard data, a PDF or printed pages, calling the
 * record callback anew for each action. An export asked for by the user goes from the file dialog
 * to a check of the target, then to a worker, and ends in a handler on the window's thread that
 * tells of the outcome. A failure offers the file dialog again, so that path can go round until a
 * write succeeds or the user gives up. The list of running watchers links exports with closing:
 * the close waits until the end handlers have emptied it or time runs out.
 */
#include "app/RecordActions.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPromise>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#ifdef __linux__
#include <sys/vfs.h>
#endif

#include "files/SafeFile.h"
#include "platform/Fonts.h"
#include "platform/Text.h"
#include "record/PrintDialog.h"
#include "record/RecordPages.h"

CRecordActions::CRecordActions(QWidget* window, std::function<DesignRecord()> record)
    : QObject(window), m_pWindow(window), m_record(std::move(record))
{}

void CRecordActions::Copy() const
{
    // Taken once, so that the text, the HTML and the picture show the same state of the record.
    const DesignRecord record = m_record();
    auto* mime = new QMimeData;
    mime->setText(RecordPlainText(record));
    mime->setHtml(RecordHtml(record));
    mime->setImageData(RecordChartImage(record));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CRecordActions::ExportPdf(const QString& path) const
{
    // SaveWhole gives the reason of a failure as text, so empty means written.
    return SaveWhole(path, RecordPdf(m_record())).isEmpty();
}

void CRecordActions::Print(QPagedPaintDevice& printer) const
{
    PaintRecordPages(printer, m_record());
}

namespace {

// The pseudo file systems of Linux: their "files" are the kernel's, and listing or reading some
// of them waits for ever (/proc/kmsg).
bool IsPseudoFileSystemType(unsigned long type)
{
    switch (type) {
    case 0x9fa0:     // proc
    case 0x62656572: // sysfs
    case 0x1cd1:     // devpts
    case 0x27e0eb:   // cgroup
    case 0x63677270: // cgroup2
    case 0x64626720: // debugfs
    case 0x74726163: // tracefs
    case 0x73636673: // securityfs
    case 0xcafe4a11: // bpf
    case 0x6165676c: // pstore
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0xde5e81e4: // efivarfs
    case 0x42494e4d: // binfmt_misc
        return true;
    default:
        return false;
    }
}

QString PseudoRefusal(const QString& folder)
{
    return QString::fromUtf16(u"%1 属于系统的伪文件系统，不能存放文件")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

bool CRecordActions::IsPseudoFileSystem(const QString& folder)
{
    // A relative folder is made absolute against the current directory, since the test below
    // compares whole paths.
    const QString path = QFileInfo(folder).absoluteFilePath();
    // /dev is a tmpfs by type, a folder of device nodes by use.
    for (const char* root : {"/proc", "/sys", "/dev"}) {
        // The slash keeps names that merely begin alike apart: "/dev/shm" matches the root "/dev",
        // "/devel" does not.
        const QString r = QString::fromLatin1(root);
        if (path == r || path.startsWith(r + QLatin1Char('/')))
            return true;
    }
#ifdef __linux__
    struct statfs fs;
    // Asking the file system itself also catches a link or a mount elsewhere that leads into one
    // of these types, which the path alone would not show.
    if (::statfs(QFile::encodeName(path).constData(), &fs) == 0
        && IsPseudoFileSystemType(static_cast<unsigned long>(fs.f_type)))
        return true;
#endif
    // A folder that statfs cannot query, such as one that does not exist, ends here too and counts
    // as ordinary.
    return false;
}

QString CRecordActions::TargetRefusal(const QString& path)
{
    const QFileInfo target(path);
    if (IsPseudoFileSystem(target.absolutePath()))
        return PseudoRefusal(target.absolutePath());
    // The file the user names, as the writer will take it: through links, never over a pipe, a
    // device, a folder or a file made read-only.
    return QString::fromStdString(
        WholeFileRefusal(target.filesystemAbsoluteFilePath(), FileKind::UserNamed));
}

QString CRecordActions::StartFolder() const
{
    // The record folder is empty until an export has succeeded, and may have been removed since;
    // both cases fall through to the documents folder.
    for (const QString& folder :
         {m_strRecordFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)})
        if (!folder.isEmpty() && !IsPseudoFileSystem(folder) && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

void CRecordActions::AskAndExportPdf(const QString& proposed)
{
    const QString name = proposed + QStringLiteral(".pdf");
    QFileDialog dialog(m_pWindow, QString::fromUtf16(u"导出PDF"), StartFolder(),
                       QString::fromUtf16(u"PDF 文件 (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the user types a name without a suffix.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportInBackground(dialog.selectedFiles().constFirst());
}

void CRecordActions::ExportInBackground(const QString& path)
{
    // Checked before the record is composed, so a refused target starts no worker and leaves the
    // list of running exports alone.
    if (const QString refusal = TargetRefusal(path); !refusal.isEmpty()) {
        ShowExportFailure(path, refusal);
        return;
    }
    // A copy made on the window's thread: changes in the window after this do not reach the PDF
    // being written.
    const DesignRecord record = m_record();
    qsizetype rows = 0;
    for (const RecordSection& section : record.sections)
        rows += section.lines.size();
    // Rows are summed over the sections; 300 rows still count as small, 301 as large.
    const bool large = rows > kLargeRecordRows;
    const QString shown = QDir::toNativeSeparators(path);
    emit exportNote(QString::fromUtf16(u"导出PDF: 正在保存 %1…").arg(shown));

    SongFace(); // the page face is looked up once, here, before a worker paints with it
    // The record is plain data: composed and written by the worker, with the pages as they go.
    auto* watcher = new QFutureWatcher<QString>(this);
    // Each export has its own watcher, so several may be under way at once.
    m_running << watcher;
    if (large)
        connect(watcher, &QFutureWatcher<QString>::progressValueChanged, this,
                [this, watcher, shown](int page) {
                    if (page <= 0 || watcher->progressMaximum() <= 0)
                        return; // the watcher's start, before the first page
                    emit exportNote(QString::fromUtf16(u"导出PDF: 正在生成 %1，第 %2 / %3 页…")
                                        .arg(shown)
                                        .arg(page)
                                        .arg(watcher->progressMaximum()));
                });
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path, shown] {
        const QString reason = watcher->result();
        // Taken off the list before any message box opens, because FinishBeforeClose reads an
        // empty list as the end of all exports.
        m_running.removeAll(watcher);
        // Deleted later, not at once, since this handler runs inside the watcher's own signal.
        watcher->deleteLater();
        if (!reason.isEmpty()) {
            emit exportNote(QString::fromUtf16(u"导出PDF: 未能写出 %1").arg(shown));
            ShowExportFailure(path, reason);
            return;
        }
        // Only a folder where a write succeeded is offered again.
        m_strRecordFolder = QFileInfo(path).absolutePath();
        emit exportNote(QString::fromUtf16(u"导出PDF: 已保存 %1").arg(shown));
    });
    // Set only after the connections, so no signal of a quick export is missed. The worker
    // captures copies of the record and the path but not this object, so it does not depend on the
    // window while it runs.
    watcher->setFuture(QtConcurrent::run([record, path](QPromise<QString>& promise) {
        // Page 3 of 12 sets the range 0 to 12 and the value 3, which a large record's note shows
        // as 3 / 12.
        const QByteArray pdf = RecordPdf(record, [&promise](int page, int pages) {
            promise.setProgressRange(0, pages);
            promise.setProgressValue(page);
        });
        promise.addResult(SaveWhole(path, pdf));
    }));
}

void CRecordActions::FinishBeforeClose()
{
    if (m_running.isEmpty())
        return;
    // The range 0 to 0 shows a busy bar without a percentage, and the empty button text leaves out
    // the cancel button.
    QProgressDialog note(QString::fromUtf16(u"正在保存…\nPDF 文件写完后窗口关闭"), QString(), 0, 0,
                         m_pWindow);
    note.setWindowTitle(QString::fromUtf16(u"导出PDF"));
    note.setWindowModality(Qt::WindowModal);
    note.setMinimumDuration(0);
    note.show();
    // The watchers' signals arrive as events on this thread, so it must keep running an event loop
    // while it waits; plain blocking would hold them back.
    QEventLoop loop;
    // With the loop as context, these connections end with it, and an export that finishes after
    // the time limit does not call into a dead loop.
    for (QObject* watcher : m_running)
        connect(static_cast<QFutureWatcher<QString>*>(watcher), &QFutureWatcher<QString>::finished,
                &loop, [this, &loop] {
                    // The watcher's own handler, connected first, has told of a failure by now.
                    if (m_running.isEmpty())
                        loop.quit();
                });
    QTimer::singleShot(kCloseWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    note.close();
    if (!m_running.isEmpty())
        QMessageBox::warning(
            m_pWindow, QString::fromUtf16(u"导出PDF"),
            QString::fromUtf16(u"PDF 文件在 %1 秒内未能写完，程序结束前还会等它写完。\n"
                               u"写出不成功时，原有的同名文件保持原样。")
                .arg(kCloseWaitMs / 1000));
}

void CRecordActions::ShowExportFailure(const QString& path, const QString& reason)
{
    QString text = QString::fromUtf16(u"PDF 文件未能写出：\n%1\n\n原因：%2")
                       .arg(QDir::toNativeSeparators(path), reason);
    // Said only where a regular file stands at the path; a refused device or folder gets no such
    // line.
    if (QFileInfo(path).isFile())
        text += QString::fromUtf16(u"\n\n原有的同名文件保持原样。");
    // Another name or folder is the way on, as editors offer it.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf16(u"导出PDF"), text, QMessageBox::Ok,
                    m_pWindow);
    QPushButton* saveAs = box.addButton(QString::fromUtf16(u"另存为…"), QMessageBox::ActionRole);
    box.exec();
    // The base name drops the last suffix only, and the dialog adds it again: "a.b.pdf" is
    // proposed as "a.b" and shown as "a.b.pdf".
    if (box.clickedButton() == saveAs)
        AskAndExportPdf(QFileInfo(path).completeBaseName());
}

void CRecordActions::AskAndPrint()
{
    const QString title = QString::fromUtf16(u"打印");
    const auto outcome = PrintWithDialog(m_pWindow, RecordPageLayout(), Q(kRecordTitle), title,
                                         [this](QPagedPaintDevice& printer) { Print(printer); });
    // Only these two outcomes get a message here; any other ends without one.
    if (outcome == PrintOutcome::Unavailable)
        QMessageBox::warning(m_pWindow, title,
                             QString::fromUtf16(u"未能载入程序的打印模块，无法打印。\n"
                                                u"请重新安装 Vescat，或改用“导出PDF…”。"));
    else if (outcome == PrintOutcome::NoPrinter)
        QMessageBox::warning(m_pWindow, title,
                             QString::fromUtf16(u"此计算机上没有打印机，无法打印。\n"
                                                u"请改用“导出PDF…”写出 PDF 文件。"));
}
