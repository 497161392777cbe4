/*
 * Moves a form between the window and its case file, and tells whether a form still equals a kept
 * state. The window is reached through two callbacks: m_current gives the form as a case, m_load
 * puts one in. A background save runs from Compose through WriteInBackground to Start, where a
 * worker writes the bytes and the finished handler, on the window's thread, sets the path, reports
 * and starts the waiting save. m_nGeneration ties a write to the form it was composed from, so a
 * replaced form's file is not taken for the new form's. Opening also uses a worker and ends in
 * Load.
 */
#include "app/CaseActions.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "cases/CaseFile.h"
#include "files/WholeFile.h"

namespace {

QString S(const char16_t* text) { return QString::fromUtf16(text); }

const char16_t kFilter[] = u"Vescat 案例 (*.vescat)";

} // namespace

namespace {

// The form as its CaseState is written.
FormCase StateForm(FormCase formCase, bool againstEmpty)
{
    formCase.page = 0;
    if (againstEmpty) {
        formCase.vessel.regulation = Regulation::R0004_2009;
        // A page never shown and a page shown but left blank hold the same: nothing typed.
        for (PageInputs& page : formCase.pages) {
            page.fields.removeIf([](const auto& field) { return field.value().isEmpty(); });
            // A page without a filled field or a row is reset whole, its choices included; one
            // typed field is enough to keep them.
            if (page.fields.isEmpty() && page.rows.isEmpty())
                page = {};
        }
    }
    return formCase;
}

} // namespace

QByteArray CaseState(FormCase formCase, bool againstEmpty)
{
    return WriteCase(StateForm(std::move(formCase), againstEmpty));
}

CaseBaseline::CaseBaseline(const FormCase& formCase, bool againstEmpty)
    : m_form(StateForm(formCase, againstEmpty)), m_bAgainstEmpty(againstEmpty)
{}

bool CaseBaseline::Matches(const FormCase& formCase) const
{
    const FormCase form = StateForm(formCase, m_bAgainstEmpty);
    // The same form writes the same state; two forms that differ may still write one state (a
    // medium's source is written only for the user's own media).
    if (m_form && form == *m_form)
        return true;
    // The empty check comes first: a default baseline has neither form nor bytes, so it matches
    // nothing and the form is not written for it.
    return !State().isEmpty() && WriteCase(form) == State();
}

const QByteArray& CaseBaseline::State() const
{
    if (m_state.isEmpty() && m_form)
        m_state = WriteCase(*m_form);
    return m_state;
}

QString ProposedFileName(const VesselIdentity& identity, const QString& fallback)
{
    const QString tag = QString::fromStdU16String(identity.tag).trimmed();
    if (tag.isEmpty())
        return fallback;
    // The outer trim drops the joining space when the name is blank. Tag "R-1" with name "A/B"
    // gives "R-1 A/B" here and "R-1 A_B" after the replacement below.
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
    // Raised even for an unchanged path: loading the same file again also replaces the form, and a
    // save composed before that must not count as the new form's.
    ++m_nGeneration;
    if (m_strPath == path)
        return;
    m_strPath = path;
    emit pathChanged(path);
}

CCaseActions::Write CCaseActions::Compose(const QString& path) const
{
    // Asked for once, so that the bytes for the file and the state sent with saved describe the
    // same form.
    const FormCase formCase = m_current();
    return {path, WriteCase(formCase), CaseState(formCase), m_nGeneration};
}

bool CCaseActions::Save(const QString& path)
{
    const Write write = Compose(path);
    m_strError = WriteWhole(path, write.bytes, WholeFileFolder::Chosen);
    if (!m_strError.isEmpty())
        return false;
    // Set before saved is emitted, so a receiver already finds the new Path(). The raised
    // generation also keeps a background save still under way from making its file the form's.
    SetPath(path);
    emit saved(path, write.state);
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
    // The form goes in before SetPath, so receivers of pathChanged and opened already see the new
    // one.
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

QString CCaseActions::AskForPath()
{
    QFileDialog dialog(m_pWindow, S(u"另存为"), StartFolder(), S(kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("vescat"));
    dialog.selectFile(m_strPath.isEmpty()
                          ? ProposedFileName(m_current().vessel.identity, S(u"压力容器"))
                                + QStringLiteral(".vescat")
                          : QFileInfo(m_strPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void CCaseActions::AskAndSaveAs()
{
    const QString path = AskForPath();
    if (!path.isEmpty())
        WriteInBackground(path);
}

void CCaseActions::WriteInBackground(const QString& path)
{
    // Composed now, as the form stands when the user asks, and written after the save under
    // way: the newer one is never dropped, nor overtaken by the older.
    Write write = Compose(path);
    if (m_bWriting) {
        // There is room for one: a further request replaces the one waiting. Of saves 1, 2 and 3,
        // the last two asked for while 1 is being written, 1 and 3 are written.
        m_waiting = std::move(write);
        emit note(
            S(u"保存: 上一次保存尚未写完，写完后再保存 %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    Start(std::move(write));
}

void CCaseActions::Start(Write write)
{
    // Written by a worker: a slow or stuck disk must not freeze the window.
    m_bWriting = true;
    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before setFuture, so that a write that ends at once is not missed. With this
    // object as context the handler runs on its thread and may show messages and change members.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, write] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        // Cleared before any message is shown: 另存为… in the box below leads to WriteInBackground,
        // which would otherwise queue the new save behind one that has already ended.
        m_bWriting = false;
        const QString shown = QDir::toNativeSeparators(write.path);
        m_bLastWriteFailed = !reason.isEmpty();
        if (reason.isEmpty()) {
            // The form was replaced meanwhile: the file holds the form before, not this one.
            if (write.generation == m_nGeneration) {
                SetPath(write.path);
                // SetPath has just raised the generation although the form is still the same. With
                // this save and the waiting one both composed at 3, it went to 4; set back to 3,
                // the waiting one still matches.
                m_nGeneration = write.generation;
                emit saved(write.path, write.state);
            } else {
                emit note(S(u"已保存 %1").arg(QFileInfo(write.path).fileName()));
            }
        } else {
            emit note(S(u"保存: 未能保存 %1").arg(shown));
            QString text = S(u"案例文件未能保存：\n%1\n\n原因：%2").arg(shown, reason);
            if (QFileInfo::exists(write.path))
                text += S(u"\n\n原有的同名文件保持原样。");
            // Another name or folder is the way on ("文件为只读"), as editors offer it.
            QMessageBox box(QMessageBox::Warning, S(u"保存"), text, QMessageBox::Ok, m_pWindow);
            QPushButton* saveAs = box.addButton(S(u"另存为…"), QMessageBox::ActionRole);
            box.exec();
            if (box.clickedButton() == saveAs) {
                AskAndSaveAs();
                // That save tells its own end.
                if (m_bWriting)
                    return;
            }
        }
        if (m_waiting) {
            Write next = std::move(*m_waiting);
            // An optional that was moved from still holds a value; without the reset the next
            // finished handler would start an emptied save.
            m_waiting.reset();
            Start(std::move(next));
            return;
        }
        emit writesDone();
    });
    const QString path = write.path;
    const QByteArray bytes = write.bytes;
    watcher->setFuture(QtConcurrent::run(
        [path, bytes] { return WriteWhole(path, bytes, WholeFileFolder::Chosen); }));
}

void CCaseActions::WaitForWrites(const QString& text)
{
    // With nothing being written no writesDone would come, and the note would stay up for the
    // whole of kCloseWaitMs.
    if (!m_bWriting)
        return;
    WaitUnderNote(m_pWindow, S(u"保存"), text, this, &CCaseActions::writesDone, kCloseWaitMs);
}

bool CCaseActions::SaveAndWait()
{
    const QString path = m_strPath.isEmpty() ? AskForPath() : m_strPath;
    if (path.isEmpty())
        return false;
    WriteInBackground(path);
    WaitForWrites(S(u"正在保存 %1…").arg(QDir::toNativeSeparators(path)));
    if (m_bWriting) {
        QMessageBox::warning(
            m_pWindow, S(u"保存"),
            S(u"案例文件在 %1 秒内未能写完，表单保持原样。").arg(kCloseWaitMs / 1000));
        return false;
    }
    // For a form without a file, m_strPath becomes path in the finished handler, and there only
    // while the generation still matches. A lack of write errors alone is therefore not enough for
    // true.
    return !m_bLastWriteFailed && m_strPath == path;
}

void CCaseActions::FinishBeforeClose()
{
    WaitForWrites(S(u"正在保存…\n案例文件写完后窗口关闭"));
    if (m_bWriting)
        QMessageBox::warning(m_pWindow, S(u"保存"),
                             S(u"案例文件在 %1 秒内未能写完，程序结束前还会等它写完。\n"
                               u"写出不成功时，原有的同名文件保持原样。")
                                 .arg(kCloseWaitMs / 1000));
}

void CCaseActions::AskAndOpen()
{
    if (m_bReading)
        return;
    const QString path =
        QFileDialog::getOpenFileName(m_pWindow, S(u"打开"), StartFolder(), S(kFilter));
    if (path.isEmpty())
        return;
    OpenInBackground(path);
}

void CCaseActions::OpenInBackground(const QString& path)
{
    // Tested here as well as in AskAndOpen: this method is also called directly, and the file
    // dialog runs events, during which another read may have begun.
    if (m_bReading)
        return;
    m_bReading = true;
    auto* watcher = new QFutureWatcher<CaseRead>(this);
    connect(watcher, &QFutureWatcher<CaseRead>::finished, this, [this, watcher, path] {
        const CaseRead read = watcher->result();
        watcher->deleteLater();
        m_bReading = false;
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
