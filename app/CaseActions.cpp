#include "app/CaseActions.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "cases/CaseFile.h"
#include "files/WholeFile.h"

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t kFilter[] = u"Vescat 案例 (*.vescat)";

} // namespace

QString ProposedFileName(const VesselIdentity& identity, const QString& fallback)
{
    const QString tag = QString::fromStdU16String(identity.tag).trimmed();
    if (tag.isEmpty())
        return fallback;
    QString name =
        (tag + QLatin1Char(' ') + QString::fromStdU16String(identity.name).trimmed()).trimmed();
    // What Windows refuses in a name, and the separators of both systems.
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Windows drops a name's trailing dots and spaces.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.isEmpty() ? fallback : name;
}

CCaseActions::CCaseActions(QWidget* window, std::function<FormCase()> current,
                           std::function<void(const FormCase&)> load)
    : QObject(window), m_pWindow(window), m_current(std::move(current)), m_load(std::move(load))
{}

void CCaseActions::SetPath(const QString& path)
{
    if (m_strPath == path)
        return;
    m_strPath = path;
    emit pathChanged(path);
}

bool CCaseActions::Save(const QString& path)
{
    m_strError = WriteWhole(path, WriteCase(m_current()), WholeFileFolder::Chosen);
    if (!m_strError.isEmpty())
        return false;
    SetPath(path);
    return true;
}

bool CCaseActions::Open(const QString& path)
{
    const CaseRead read = ReadCaseFile(path);
    m_strError = read.error;
    if (!read.formCase)
        return false;
    Load(*read.formCase, path);
    return true;
}

void CCaseActions::Load(const FormCase& formCase, const QString& path)
{
    m_load(formCase);
    SetPath(path);
    emit opened(path);
}

QString CCaseActions::StartFolder() const
{
    if (!m_strPath.isEmpty() && QFileInfo(QFileInfo(m_strPath).absolutePath()).isDir())
        return QFileInfo(m_strPath).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void CCaseActions::AskAndSave()
{
    if (m_strPath.isEmpty()) {
        AskAndSaveAs();
        return;
    }
    WriteInBackground(m_strPath);
}

void CCaseActions::AskAndSaveAs()
{
    QFileDialog dialog(m_pWindow, S(u"另存为"), StartFolder(), S(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vescat"));
    dialog.selectFile(m_strPath.isEmpty()
                          ? ProposedFileName(m_current().vessel.identity, S(u"压力容器"))
                                + QStringLiteral(".vescat")
                          : QFileInfo(m_strPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    WriteInBackground(dialog.selectedFiles().constFirst());
}

void CCaseActions::WriteInBackground(const QString& path)
{
    // Composed here, written by a worker: a slow or stuck disk must not freeze the window.
    if (m_bBusy)
        return;
    m_bBusy = true;
    const QByteArray bytes = WriteCase(m_current());
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        m_bBusy = false;
        if (reason.isEmpty()) {
            SetPath(path);
            emit saved(path);
            return;
        }
        QString text =
            S(u"案例文件未能保存：\n%1\n\n原因：%2").arg(QDir::toNativeSeparators(path), reason);
        if (QFileInfo::exists(path))
            text += S(u"\n\n原有的同名文件保持原样。");
        // Another name or folder is the way on ("文件为只读"), as editors offer it.
        QMessageBox box(QMessageBox::Warning, S(u"保存"), text, QMessageBox::Ok, m_pWindow);
        QPushButton* saveAs = box.addButton(S(u"另存为…"), QMessageBox::ActionRole);
        box.exec();
        if (box.clickedButton() == saveAs)
            AskAndSaveAs();
    });
    watcher->setFuture(QtConcurrent::run(
        [path, bytes] { return WriteWhole(path, bytes, WholeFileFolder::Chosen); }));
}

void CCaseActions::AskAndOpen()
{
    if (m_bBusy)
        return;
    const QString path =
        QFileDialog::getOpenFileName(m_pWindow, S(u"打开"), StartFolder(), S(kFilter));
    if (path.isEmpty())
        return;
    OpenInBackground(path);
}

void CCaseActions::OpenInBackground(const QString& path)
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    auto* watcher = new QFutureWatcher<CaseRead>(this);
    connect(watcher, &QFutureWatcher<CaseRead>::finished, this, [this, watcher, path] {
        const CaseRead read = watcher->result();
        watcher->deleteLater();
        m_bBusy = false;
        if (read.formCase) {
            Load(*read.formCase, path);
            return;
        }
        QMessageBox::warning(m_pWindow, S(u"打开"),
                             S(u"案例文件未能打开：\n%1\n\n原因：%2\n\n表单保持原样。")
                                 .arg(QDir::toNativeSeparators(path), read.error));
    });
    watcher->setFuture(QtConcurrent::run(ReadCaseFile, path));
}
