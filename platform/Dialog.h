#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QHash>

#include <string_view>

#include "platform/DialogTemplate.h"
#include "resources/ControlIds.h"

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

    // When the controls are built: at once, or once the dialog is first shown or one of its
    // controls is asked for, whichever comes first (for a page that may never be looked at).
    enum class Controls { Now, WhenNeeded };

    // Builds the window as `parent`'s child (child style) or as a window owned by `parent`,
    // then its controls and runs OnInitDialog before the window is first shown. Does nothing the
    // second time.
    bool Create(QWidget* parent = nullptr, Controls when = Controls::Now);
    bool IsCreated() const { return m_created; }
    // Whether the controls are still to be built (Controls::WhenNeeded, nothing asked yet).
    bool ControlsPending() const { return m_controlsPending; }
    // The controls built so far by number, in no particular order: for code that goes over every
    // control of a kind (what was typed into a page), not for finding one.
    const QHash<int, QWidget*>& Items() const { return m_items; }

    // Creates the window when needed and runs it modally; returns the dialog's result.
    int DoModal();

    // Controls by name (resources/ControlIds.h). A name of another template, a number this
    // template lacks or, for Item<T>, a control of another kind stops the program with a message
    // naming the template and the control: a misnamed control is a fault of the code, not of
    // the user's input.
    template <ControlName Ids> QWidget* GetDlgItem(Ids id) const
    {
        return NamedItem(TemplateOf<Ids>::id, TemplateOf<Ids>::name, static_cast<int>(id));
    }
    template <class T, ControlName Ids> T* Item(Ids id) const
    {
        return Checked<T>(GetDlgItem(id), static_cast<int>(id), TemplateOf<Ids>::name);
    }
    template <ControlName Ids> QString GetDlgItemText(Ids id) const
    {
        return TextOf(GetDlgItem(id));
    }
    template <ControlName Ids> double GetDlgItemNumber(Ids id) const
    {
        return NumberOf(GetDlgItem(id));
    }
    template <ControlName Ids> void SetDlgItemText(Ids id, const QString& text)
    {
        SetTextOf(GetDlgItem(id), text);
    }
    template <ControlName Ids> bool IsDlgButtonChecked(Ids id) const
    {
        return Item<QAbstractButton>(id)->isChecked();
    }
    template <ControlName Ids> void CheckDlgButton(Ids id, bool checked)
    {
        SetCheck(Item<QAbstractButton>(id), checked);
    }

    // Builds the controls first when they are still to come.
    void setVisible(bool visible) override;

    QSize BaseUnits() const { return m_baseUnits; }
    QRect MapDialogRect(const QRect& du) const;
    QSize MapDialogSize(const QSize& du) const;

protected:
    virtual bool OnInitDialog() { return true; }
    // The controls and OnInitDialog, when Create left them for later.
    void BuildPendingControls();
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // Controls by number are the layer's own: the rest of the program names its controls, so
    // that a number of another template is caught where it is written.
    friend struct DialogLayerAccess;
    // Controls by number, as the platform looks them up: GetDlgItem gives null and the text
    // functions empty text or 0 for a number the template lacks. Item<T> expects the control to
    // be there and of kind T, and stops the program, naming template and number, when it is not.
    QWidget* GetDlgItem(int id) const;
    template <class T> T* Item(int id) const { return Checked<T>(GetDlgItem(id), id, {}); }

    // A combo's text is its current choice; writing one of its items' texts chooses that item,
    // any other text leaves the choice alone.
    QString GetDlgItemText(int id) const;
    // The control's text read by the numeric field text rule (0 for no number).
    double GetDlgItemNumber(int id) const;
    void SetDlgItemText(int id, const QString& text);

    bool IsDlgButtonChecked(int id) const;
    // Sets a radio button or check box by program: no click is raised. Unchecking a radio
    // button of a group lifts the group's exclusion for the moment of the change.
    void CheckDlgButton(int id, bool checked);

    QWidget* NamedItem(int templateId, std::string_view names, int id) const;
    template <class T> T* Checked(QWidget* w, int id, std::string_view names) const
    {
        T* item = qobject_cast<T*>(w);
        if (!item)
            FailKind(w, id, names, T::staticMetaObject.className());
        return item;
    }
    [[noreturn]] void FailKind(const QWidget* w, int id, std::string_view names,
                               const char* kind) const;
    static QString TextOf(const QWidget* w);
    static double NumberOf(const QWidget* w);
    static void SetTextOf(QWidget* w, const QString& text);
    void SetCheck(QAbstractButton* b, bool checked);

    void BuildControls();
    QWidget* MakeControl(const ControlTemplate& c);

    int m_templateId;
    bool m_created = false;
    bool m_controlsPending = false;
    QSize m_baseUnits{6, 13};
    QHash<int, QWidget*> m_items;
    QHash<QAbstractButton*, QButtonGroup*> m_radioGroups;
};
