#include "app/RecordActions.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardPaths>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/Text.h"
#include "record/PrintDialog.h"
#include "record/RecordPages.h"

CRecordActions::CRecordActions(QWidget* window, std::function<DesignRecord()> record)
    : QObject(window), m_pWindow(window), m_record(std::move(record))
{}

void CRecordActions::Copy() const
{
    const DesignRecord record = m_record();
    auto* mime = new QMimeData;
    mime->setText(RecordPlainText(record));
    mime->setHtml(RecordHtml(record));
    mime->setImageData(RecordChartImage(record));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CRecordActions::ExportPdf(const QString& path) const
{
    return SaveWhole(path, RecordPdf(m_record())).isEmpty();
}

void CRecordActions::Print(QPagedPaintDevice& printer) const
{
    PaintRecordPages(printer, m_record());
}

void CRecordActions::AskAndExportPdf()
{
    const QString name = QString::fromUtf16(u"压力容器类别判定_%1.pdf")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QString folder = m_strRecordFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(m_pWindow, QString::fromUtf16(u"导出PDF"), folder,
                       QString::fromUtf16(u"PDF 文件 (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_strRecordFolder = QFileInfo(path).absolutePath();

    // Composed here, written by a worker: a slow or stuck disk must not freeze the window.
    const QByteArray pdf = RecordPdf(m_record());
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        if (!reason.isEmpty())
            ShowExportFailure(path, reason);
    });
    watcher->setFuture(QtConcurrent::run(SaveWhole, path, pdf));
}

void CRecordActions::ShowExportFailure(const QString& path, const QString& reason)
{
    QString text = QString::fromUtf16(u"PDF 文件未能写出：\n%1\n\n原因：%2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (QFileInfo::exists(path))
        text += QString::fromUtf16(u"\n\n原有的同名文件保持原样。");
    QMessageBox::warning(m_pWindow, QString::fromUtf16(u"导出PDF"), text);
}

void CRecordActions::AskAndPrint()
{
    const QString title = QString::fromUtf16(u"打印");
    const auto outcome = PrintWithDialog(m_pWindow, RecordPageLayout(), Q(kRecordTitle), title,
                                         [this](QPagedPaintDevice& printer) { Print(printer); });
    if (outcome == PrintOutcome::Unavailable)
        QMessageBox::warning(m_pWindow, title,
                             QString::fromUtf16(u"未能载入程序的打印模块，无法打印。\n"
                                                u"请重新安装 Vescat，或改用“导出PDF…”。"));
}
