#pragma once

#include <QDialog>
#include <QHash>

#include "platform/DialogTemplate.h"

// windows.h turns GetDlgItemText and SetDlgItemText into macros naming its ANSI or wide function.
// The members below keep their names: a file that needs windows.h includes it before this header,
// and a later inclusion shows up as a compile error at the first call, never as a wrong call.
#ifdef _WIN32
#undef GetDlgItemText
#undef SetDlgItemText
#endif

class QAbstractButton;
class QButtonGroup;

// How a window is shown; the names follow the platform's show commands.
enum class ShowCmd { Hide, Show, ShowNormal, ShowNoActivate, Maximize, Minimize };

// Shows or hides `w`; returns whether it was visible before the call.
bool ShowWindow(QWidget* w, ShowCmd cmd);

// A dialog built from a numbered template: its controls are created with their numbers,
// kinds, texts, styles and positions, dialog units converted from the template font's metrics
// (cx = average width of A-Z a-z, cy = font height; x*cx/4, y*cy/8).
class CDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CDialog(int templateId);
    ~CDialog() override;

    int TemplateId() const { return m_templateId; }
    const DialogTemplate& Template() const;

    // Builds the window as `parent`'s child (child style) or as a window owned by `parent`,
    // then runs OnInitDialog before the window is first shown. Does nothing the second time.
    bool Create(QWidget* parent = nullptr);
    bool IsCreated() const { return m_created; }

    // Creates the window when needed and runs it modally; returns the dialog's result.
    int DoModal();

    QWidget* GetDlgItem(int id) const;
    template <class T> T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

    QString GetDlgItemText(int id) const;
    // The control's text read by the numeric field text rule (0 for no number).
    double GetDlgItemNumber(int id) const;
    void SetDlgItemText(int id, const QString& text);

    bool IsDlgButtonChecked(int id) const;
    // Sets a radio button or check box by program: no click is raised. Unchecking a radio
    // button of a group lifts the group's exclusion for the moment of the change.
    void CheckDlgButton(int id, bool checked);

    QSize BaseUnits() const { return m_baseUnits; }
    QRect MapDialogRect(const QRect& du) const;
    QSize MapDialogSize(const QSize& du) const;

protected:
    virtual bool OnInitDialog() { return true; }
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildControls();
    QWidget* MakeControl(const ControlTemplate& c);

    int m_templateId;
    bool m_created = false;
    QSize m_baseUnits{6, 13};
    QHash<int, QWidget*> m_items;
    QHash<QAbstractButton*, QButtonGroup*> m_radioGroups;
};
