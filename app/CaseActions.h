#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "cases/FormCase.h"

class QWidget;
struct VesselIdentity;

// The name a save dialog proposes, without its suffix: "<位号> <设备名称>" once the tag is
// filled, else `fallback`; characters no file name may hold become "_".
QString ProposedFileName(const VesselIdentity& identity, const QString& fallback);

// The case file of a window's form: 保存, 另存为…, 打开…, and the file the form was last saved to
// or opened from. The window gives its form as a case and takes one in.
class CCaseActions : public QObject
{
    Q_OBJECT
public:
    CCaseActions(QWidget* window, std::function<FormCase()> current,
                 std::function<void(const FormCase&)> load);

    // Writes the form to `path`, whole or not at all; on success the form's file becomes `path`.
    // Shows nothing; LastError says why it failed.
    bool Save(const QString& path);
    // Reads the case at `path` into the form; a file that is not one of ours, damaged, of a
    // newer version, too large, a link, a pipe or a device changes nothing. Shows nothing.
    bool Open(const QString& path);
    QString LastError() const { return m_strError; }

    // The form's file; empty for a form never saved or opened.
    QString Path() const { return m_strPath; }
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

signals:
    void pathChanged(const QString& path);
    // 保存 or 另存为… wrote the form to `path`.
    void saved(const QString& path);
    // A case was read into the form from `path`; what the form held before is gone, undo too.
    void opened(const QString& path);

private:
    void WriteInBackground(const QString& path);
    void Load(const FormCase& formCase, const QString& path);
    QString StartFolder() const;

    QWidget* m_pWindow;
    std::function<FormCase()> m_current;
    std::function<void(const FormCase&)> m_load;
    QString m_strPath;
    QString m_strError;
    bool m_bBusy = false;
};
